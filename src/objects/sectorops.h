// Operations on the division of the map into Sectors (splitting, merging,
// joining, spreading heights), texture alignment, and doors and lifts made
// from Sectors.  All are offered by the miscellaneous-operations menu.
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

// ---- Texture alignment (align.cpp) ----------------------------------------

// The ceiling height from which the SideDef's textures hang: that of its
// own Sector, or of the Sector on the other side of its LineDef when that
// ceiling lies strictly between the own floor and ceiling.  0 when the
// SideDef has no Sector; another side without a Sector is ignored.
int GetTextureRefHeight(int sidedef);
// Sets the vertical offsets of the listed SideDefs so that their textures
// line up with those of the first one.  The list is emptied.
void AlignTexturesY(SelPtr *sdlist);
// Asks how to align (menu, and the initial offset for some choices), then
// sets the horizontal offsets along the chain of LineDefs whose sides are
// listed, carrying the length of the wall modulo the texture's width.  The
// list is consumed as far as the alignment got; the caller discards the
// rest.
void AlignTexturesX(SelPtr *sdlist);

// ---- Doors and lifts (doors.cpp) ------------------------------------------

// Turns the Sector into a door (type 1 on its two-sided LineDefs, the
// Sector closed) that opens between two (or, after a question, more)
// neighbouring Sectors.
void MakeDoorFromSector(int sector);
// Turns the Sector into a lift (types 62 and 88, a fresh tag) that lowers
// to the lowest of its neighbours.
void MakeLiftFromSector(int sector);
