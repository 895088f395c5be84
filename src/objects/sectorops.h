// Operations on the division of the map into Sectors (splitting, merging,
// joining, spreading heights), offered by the miscellaneous-operations menu;
// texture alignment is in objects/align.h, doors and lifts made from Sectors
// in objects/doors.h.
//
// A problem the user can fix is reported in a message box after a beep and
// leaves the level as it was.  Like the rest of the objects module, these
// operations name the level arrays they need with ObjectsNeeded and read
// the array pointers from the globals again after anything that allocates.
#pragma once

#include "objects/objects.h"

// ---- Sectors (sectorops.cpp) ----------------------------------------------

// Splits the Sector that contains the middle of the two Vertexes along a
// new two-sided LineDef from vertex1 to vertex2.  The part enclosed by the
// boundary walked from vertex1 (with the Sector on the right) to vertex2
// becomes a new Sector copied from the old one; inner structures lying in
// that part move with it.  A walk that cannot reach vertex2 (an open
// Sector, a Vertex on another Sector, a boundary that touches itself) is
// reported and changes nothing.
void SplitSector(int vertex1, int vertex2);
// Splits both LineDefs in their middles and then the Sector they share
// between the two new Vertexes.
void SplitLineDefsAndSector(int linedef1, int linedef2);
// Merges the listed Sectors into the first one, which survives; the others
// are deleted (renumbering the Sectors behind them).  The list then holds
// the surviving Sector's number as it was on entry; the caller discards it.
void MergeSectors(SelPtr *slist);
// Deletes the listed two-sided LineDefs, merging the Sectors on their two
// sides (the first side's Sector survives).  The list is emptied.
void DeleteLineDefsJoinSectors(SelPtr *ldlist);
// Spaces the floor (ceiling) heights of the listed Sectors evenly between
// those of the first and the last listed Sector.  The heights are worked out
// exactly (in 32 bits), so every result lies between the two end heights
// even when their difference times the position does not fit in 16 bits.
void DistributeSectorFloors(SelPtr obj);
void DistributeSectorCeilings(SelPtr obj);
