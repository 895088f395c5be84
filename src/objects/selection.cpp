// Selection lists, picking the object under the pointer and selecting the
// objects inside a rectangle.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "levels/levels.h"
#include "memory/memory.h"
#include "nodes/nodes.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

Bool IsSelected(SelPtr list, int objnum) {
    for (SelPtr cur = list; cur; cur = cur->next)
        if (cur->objnum == objnum) return TRUE;
    return FALSE;
}

void SelectObject(SelPtr *list, int objnum) {
    if (objnum < 0) ProgError("BUG: SelectObject called with %d", objnum);
    SelPtr cur = static_cast<SelPtr>(GetMemory(sizeof(SelectionList)));
    cur->next = *list;
    cur->objnum = static_cast<int16_t>(objnum);
    *list = cur;
}

void UnSelectObject(SelPtr *list, int objnum) {
    if (objnum < 0) ProgError("BUG: UnSelectObject called with %d", objnum);
    for (SelPtr *link = list; *link; link = &(*link)->next)
        if ((*link)->objnum == objnum) {
            SelPtr cur = *link;
            *link = cur->next;
            FreeMemory(cur);
            return;
        }
}

void ForgetSelection(SelPtr *list) {
    SelPtr cur = *list;
    while (cur) {
        SelPtr next = cur->next;
        FreeMemory(cur);
        cur = next;
    }
    *list = nullptr;
}

int GetMaxObjectNum(int objtype) {
    switch (objtype) {
    case KIND_THING:
        return NumThings - 1;
    case KIND_LINEDEF:
        return NumLineDefs - 1;
    case KIND_SIDEDEF:
        return NumSideDefs - 1;
    case KIND_VERTEX:
        return NumVertexes - 1;
    case KIND_SEG:
        return static_cast<int>(NumSegs - 1);
    case KIND_SSECTOR:
        return static_cast<int>(NumSSectors - 1);
    case KIND_SECTOR:
        return NumSectors - 1;
    default:
        return -1;
    }
}

namespace {

bool InBox(int x, int y, int x0, int y0, int x1, int y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// The Sector around (midx, midy): the nearest LineDef crossed by a ray
// towards growing x, and its side that faces the point.
int SectorAt(int midx, int midy) {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
    // The ray starts beyond every 16-bit coordinate: the map bounds are not
    // kept up to date by moving, and MapMaxX + 1 would wrap at 32767.
    int32_t curx = 32768;
    int best = -1;
    const LineDef *ld = LineDefs;
    const Vertex *vx = Vertexes;
    for (int n = 0; n < NumLineDefs; n++) {
        int ly0 = vx[ld[n].start].y, ly1 = vx[ld[n].end].y;
        if ((ly0 > midy) == (ly1 > midy)) continue;
        int lx0 = vx[ld[n].start].x, lx1 = vx[ld[n].end].x;
        // The crossing lies between the two ends (the division rounds it
        // towards the start), so it fits in 16 bits, and a LineDef wholly
        // left of the point or beyond the nearest crossing so far is passed
        // over without dividing.
        if (std::max(lx0, lx1) < midx || std::min(lx0, lx1) >= curx) continue;
        int32_t m = lx0 + static_cast<int32_t>(int64_t(lx1 - lx0) * (midy - ly0) / (ly1 - ly0));
        if (m >= midx && m < curx) {
            best = n;
            curx = m;
        }
    }
    if (best < 0) return -1;
    int side = vx[ld[best].start].y > vx[ld[best].end].y ? ld[best].sidedef1 : ld[best].sidedef2;
    if (side < 0) return -1;
    return SideDefs[side].sector < 0 ? -1 : SideDefs[side].sector;
}

} // namespace

int GetCurObject(int objtype, int x0, int y0, int x1, int y1) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    switch (objtype) {
    case KIND_THING:
        ObjectsNeeded(KIND_THING, 0);
        for (int n = 0; n < NumThings; n++)
            if (InBox(Things[n].xpos, Things[n].ypos, x0, y0, x1, y1)) return n;
        return -1;
    case KIND_VERTEX:
        ObjectsNeeded(KIND_VERTEX, 0);
        for (int n = 0; n < NumVertexes; n++)
            if (InBox(Vertexes[n].x, Vertexes[n].y, x0, y0, x1, y1)) return n;
        return -1;
    case KIND_LINEDEF: {
        ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
        const LineDef *ld = LineDefs;
        const Vertex *vx = Vertexes;
        for (int n = 0; n < NumLineDefs; n++) {
            // Only a LineDef whose box meets the pick box can be inside it.
            const Vertex &s = vx[ld[n].start], &e = vx[ld[n].end];
            if (std::max(s.x, e.x) < x0 || std::min(s.x, e.x) > x1 || std::max(s.y, e.y) < y0 ||
                std::min(s.y, e.y) > y1)
                continue;
            if (IsLineDefInside(n, x0, y0, x1, y1)) return n;
        }
        return -1;
    }
    case KIND_SECTOR:
        // The centre is summed in 32 bits: 16-bit sums wrap beyond 16383.
        return SectorAt((x0 + x1) / 2, (y0 + y1) / 2);
    default:
        return -1;
    }
}

SelPtr SelectObjectsInBox(int objtype, int x0, int y0, int x1, int y1) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    SelPtr list = nullptr;
    // Adding an entry allocates, so the arrays are read through the globals
    // again after every SelectObject.
    switch (objtype) {
    case KIND_THING:
        ObjectsNeeded(KIND_THING, 0);
        for (int n = 0; n < NumThings; n++)
            if (InBox(Things[n].xpos, Things[n].ypos, x0, y0, x1, y1)) SelectObject(&list, n);
        break;
    case KIND_VERTEX:
        ObjectsNeeded(KIND_VERTEX, 0);
        for (int n = 0; n < NumVertexes; n++)
            if (InBox(Vertexes[n].x, Vertexes[n].y, x0, y0, x1, y1)) SelectObject(&list, n);
        break;
    case KIND_LINEDEF:
        ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
        for (int n = 0; n < NumLineDefs; n++) {
            const Vertex &s = Vertexes[LineDefs[n].start], &e = Vertexes[LineDefs[n].end];
            if (InBox(s.x, s.y, x0, y0, x1, y1) && InBox(e.x, e.y, x0, y0, x1, y1)) SelectObject(&list, n);
        }
        break;
    case KIND_SECTOR:
        // Every Sector, less those bounded by a LineDef that leaves the box.
        for (int n = 0; n < NumSectors; n++)
            SelectObject(&list, n);
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
        for (int n = 0; n < NumLineDefs; n++) {
            const LineDef &ld = LineDefs[n];
            const Vertex &s = Vertexes[ld.start], &e = Vertexes[ld.end];
            if (InBox(s.x, s.y, x0, y0, x1, y1) && InBox(e.x, e.y, x0, y0, x1, y1)) continue;
            // A SideDef made before any Sector existed names none.
            for (int side : {ld.sidedef1, ld.sidedef2})
                if (side >= 0 && SideDefs[side].sector >= 0) UnSelectObject(&list, SideDefs[side].sector);
        }
        break;
    default:
        break;
    }
    return list;
}
