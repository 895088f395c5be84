// Inside the objects module: inserting an object when the caller goes on
// to change it.
#pragma once

#include "levels/levels.h"
#include "objects/objects.h"

// InsertObject, and whether the object was made: a full array (32767
// objects) refuses it with a beep, and the caller must then not touch the
// last object, which is an old one.
inline bool InsertedObject(int objtype, int copyfrom, int xpos, int ypos) {
    const int16_t *count = objtype == KIND_THING     ? &NumThings
                           : objtype == KIND_LINEDEF ? &NumLineDefs
                           : objtype == KIND_SIDEDEF ? &NumSideDefs
                           : objtype == KIND_VERTEX  ? &NumVertexes
                           : objtype == KIND_SECTOR  ? &NumSectors
                                                     : nullptr;
    int before = count ? *count : 0;
    InsertObject(objtype, copyfrom, xpos, ypos);
    return count && *count > before;
}
