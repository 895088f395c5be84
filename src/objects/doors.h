// Doors and lifts made from Sectors, offered by the miscellaneous-operations
// menu.  As for the Sector operations (objects/sectorops.h), a problem the
// user can fix is reported in a message box after a beep.
#pragma once

#include "objects/objects.h"

// Turns the Sector into a door (type 1 on its two-sided LineDefs, the
// Sector closed) that opens between two (or, after a question, more)
// neighbouring Sectors.
void MakeDoorFromSector(int sector);
// Turns the Sector into a lift (types 62 and 88, a fresh tag) that lowers
// to the lowest of its neighbours.
void MakeLiftFromSector(int sector);
