// Deleting objects with everything that depends on them, renumbering every
// reference to the objects behind them.
#include <cstring>

#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

// Removes record objnum of the kind: the records behind it move down one
// place and the array shrinks by one record (released at count 0).
template <typename T> void RemoveRecord(int objtype, T *array, int16_t count, int objnum) {
    std::memmove(array + objnum, array + objnum + 1, sizeof(T) * size_t(count - objnum - 1));
    ResizeLevelArray(objtype, count - 1);
}

void DeleteSideDef(int objnum) {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    for (int n = 0; n < NumLineDefs; n++) {
        LineDef &ld = LineDefs[n];
        if (ld.sidedef1 == objnum)
            ld.sidedef1 = -1;
        else if (ld.sidedef1 > objnum)
            ld.sidedef1--;
        if (ld.sidedef2 == objnum)
            ld.sidedef2 = -1;
        else if (ld.sidedef2 > objnum)
            ld.sidedef2--;
    }
    RemoveRecord(KIND_SIDEDEF, SideDefs, NumSideDefs, objnum);
    MadeMapChanges = TRUE;
}

// Whether a LineDef other than ldnum has sidedef as one of its sides.
bool SideDefShared(int ldnum, int sidedef) {
    for (int n = 0; n < NumLineDefs; n++)
        if (n != ldnum && (LineDefs[n].sidedef1 == sidedef || LineDefs[n].sidedef2 == sidedef)) return true;
    return false;
}

void DeleteLineDef(int objnum) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    // A SideDef that another LineDef also uses (packed levels) stays, or
    // that other wall would lose its side.
    int side = LineDefs[objnum].sidedef1;
    if (side >= 0 && !SideDefShared(objnum, side)) {
        DeleteSideDef(side);
        ObjectsNeeded(KIND_LINEDEF, 0);
    }
    // Read only now: the deletion above has renumbered it.
    side = LineDefs[objnum].sidedef2;
    if (side >= 0 && !SideDefShared(objnum, side)) {
        DeleteSideDef(side);
        ObjectsNeeded(KIND_LINEDEF, 0);
    }
    RemoveRecord(KIND_LINEDEF, LineDefs, NumLineDefs, objnum);
    // The level's SEGS and BLOCKMAP name LineDefs by number.
    MadeMapChanges = TRUE;
}

void DeleteVertex(int objnum) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    for (int n = 0; n < NumLineDefs;) {
        if (LineDefs[n].start == objnum || LineDefs[n].end == objnum) {
            // Another LineDef moves into number n: look at n again.
            DeleteLineDef(n);
            ObjectsNeeded(KIND_LINEDEF, 0);
            continue;
        }
        if (LineDefs[n].start > objnum) LineDefs[n].start--;
        if (LineDefs[n].end > objnum) LineDefs[n].end--;
        n++;
    }
    ObjectsNeeded(KIND_VERTEX, 0);
    RemoveRecord(KIND_VERTEX, Vertexes, NumVertexes, objnum);
    MadeMapChanges = TRUE;
}

void DeleteSector(int objnum) {
    ObjectsNeeded(KIND_SIDEDEF, 0);
    for (int n = 0; n < NumSideDefs;) {
        if (SideDefs[n].sector == objnum) {
            DeleteSideDef(n);
            ObjectsNeeded(KIND_SIDEDEF, 0);
            continue;
        }
        if (SideDefs[n].sector > objnum) SideDefs[n].sector--;
        n++;
    }
    ObjectsNeeded(KIND_SECTOR, 0);
    RemoveRecord(KIND_SECTOR, Sectors, NumSectors, objnum);
}

void DeleteThing(int objnum) {
    ObjectsNeeded(KIND_THING, 0);
    RemoveRecord(KIND_THING, Things, NumThings, objnum);
}

} // namespace

void DeleteObjects(int objtype, SelPtr *list) {
    MadeChanges = TRUE;
    if (objtype != KIND_THING && objtype != KIND_LINEDEF && objtype != KIND_SIDEDEF &&
        objtype != KIND_VERTEX && objtype != KIND_SECTOR) {
        Beep();
        ForgetSelection(list);
        return;
    }
    while (*list) {
        int objnum = (*list)->objnum;
        switch (objtype) {
        case KIND_THING:
            DeleteThing(objnum);
            break;
        case KIND_LINEDEF:
            DeleteLineDef(objnum);
            break;
        case KIND_SIDEDEF:
            DeleteSideDef(objnum);
            break;
        case KIND_VERTEX:
            DeleteVertex(objnum);
            break;
        case KIND_SECTOR:
            DeleteSector(objnum);
            break;
        }
        // The entries behind keep naming the same objects.
        for (SelPtr cur = (*list)->next; cur; cur = cur->next)
            if (cur->objnum > objnum) cur->objnum--;
        // Only the front entry goes, even if a later one now holds objnum.
        UnSelectObject(list, objnum);
    }
}

void DeleteObject(int objtype, int objnum) {
    SelPtr list = nullptr;
    SelectObject(&list, objnum);
    DeleteObjects(objtype, &list);
}
