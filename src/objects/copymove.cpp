// Copying, moving, rotating and scaling objects, and the representative
// position of an object.
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/geometry.h"
#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "menus/menus.h"
#include "zelk/zelk.h"

namespace {

// The reference point of a move in progress.  Kept in 32 bits so that a
// pointer beyond the map's edge still gives the right distance; the moved
// coordinates themselves are checked against the 16-bit range.
int32_t refx = 0, refy = 0;
// Set when a move of the current drag was refused, so that the message
// box is shown once and not at every pointer move.
bool MoveRefused = false;

bool InRange(int64_t c) {
    return c >= -32768 && c <= 32767;
}

void OutOfRange(const char *what) {
    Beep();
    Notify(-1, -1, what, "A coordinate would leave the map's range (-32768 to 32767).");
}

// The start and end Vertexes, each once, of the listed LineDefs, or of
// every LineDef with a side in one of the listed Sectors.
SelPtr VertexesOf(int objtype, SelPtr obj) {
    SelPtr vlist = nullptr;
    auto add = [&vlist](int ldnum) {
        // SelectObject allocates: the LineDefs are read again each time.
        int start = LineDefs[ldnum].start, end = LineDefs[ldnum].end;
        if (!IsSelected(vlist, start)) SelectObject(&vlist, start);
        if (!IsSelected(vlist, end)) SelectObject(&vlist, end);
    };
    if (objtype == KIND_LINEDEF) {
        for (SelPtr cur = obj; cur; cur = cur->next) {
            ObjectsNeeded(KIND_LINEDEF, 0);
            add(cur->objnum);
        }
    } else {
        for (int n = 0; n < NumLineDefs; n++) {
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
            int s1 = LineDefs[n].sidedef1, s2 = LineDefs[n].sidedef2;
            if ((s1 >= 0 && IsSelected(obj, SideDefs[s1].sector)) ||
                (s2 >= 0 && IsSelected(obj, SideDefs[s2].sector)))
                add(n);
        }
    }
    return vlist;
}

// Whether one of the LineDef's sides belongs to the Sector.
bool BoundsSector(const LineDef &ld, int sector) {
    return (ld.sidedef1 >= 0 && SideDefs[ld.sidedef1].sector == sector) ||
           (ld.sidedef2 >= 0 && SideDefs[ld.sidedef2].sector == sector);
}

// Rotation and scaling of positions about their rounded mean; false when
// a result would not fit in 16 bits.  Vertexes are rounded to multiples
// of 8.
template <typename Get, typename Set>
bool RotatePositions(SelPtr obj, double angle, double scale, bool round8, Get get, Set set) {
    int32_t accx = 0, accy = 0, num = 0;
    for (SelPtr cur = obj; cur; cur = cur->next) {
        int x, y;
        get(cur->objnum, x, y);
        accx += x;
        accy += y;
        num++;
    }
    int32_t centerx = (accx + num / 2) / num, centery = (accy + num / 2) / num;
    std::vector<std::pair<int, int>> result;
    for (SelPtr cur = obj; cur; cur = cur->next) {
        int x, y;
        get(cur->objnum, x, y);
        int dx = x - centerx, dy = y - centery;
        RotateAndScaleCoords(&dx, &dy, angle, scale);
        int64_t nx = int64_t(centerx) + dx, ny = int64_t(centery) + dy;
        if (round8) {
            nx = (nx + 4) & ~int64_t(7);
            ny = (ny + 4) & ~int64_t(7);
        }
        if (!InRange(nx) || !InRange(ny)) return false;
        result.emplace_back(int(nx), int(ny));
    }
    size_t i = 0;
    for (SelPtr cur = obj; cur; cur = cur->next, i++)
        set(cur->objnum, result[i].first, result[i].second);
    return true;
}

} // namespace

void CopyObjects(int objtype, SelPtr obj) {
    if (!obj) return;
    // A full array stops the copying (with a beep); what was copied stays
    // consistent, and nothing is ever done to an object that was not made.
    switch (objtype) {
    case KIND_THING:
        for (SelPtr cur = obj; cur; cur = cur->next) {
            ObjectsNeeded(KIND_THING, 0);
            int x = Things[cur->objnum].xpos, y = Things[cur->objnum].ypos;
            if (!InsertedObject(KIND_THING, cur->objnum, x, y)) break;
            cur->objnum = static_cast<int16_t>(NumThings - 1);
        }
        MadeChanges = TRUE;
        break;
    case KIND_VERTEX:
        for (SelPtr cur = obj; cur; cur = cur->next) {
            ObjectsNeeded(KIND_VERTEX, 0);
            int x = Vertexes[cur->objnum].x, y = Vertexes[cur->objnum].y;
            if (!InsertedObject(KIND_VERTEX, cur->objnum, x, y)) break;
            cur->objnum = static_cast<int16_t>(NumVertexes - 1);
        }
        MadeChanges = TRUE;
        MadeMapChanges = TRUE;
        break;
    case KIND_LINEDEF: {
        // list1 keeps the Vertexes of the copies, list2 gets their copies.
        SelPtr list1 = nullptr, list2 = nullptr;
        int copied = 0;
        for (SelPtr cur = obj; cur; cur = cur->next, copied++) {
            if (!InsertedObject(KIND_LINEDEF, cur->objnum, 0, 0)) break;
            cur->objnum = static_cast<int16_t>(NumLineDefs - 1);
            ObjectsNeeded(KIND_LINEDEF, 0);
            int start = LineDefs[cur->objnum].start, end = LineDefs[cur->objnum].end;
            if (!IsSelected(list1, start)) {
                SelectObject(&list1, start);
                SelectObject(&list2, start);
            }
            if (!IsSelected(list1, end)) {
                SelectObject(&list1, end);
                SelectObject(&list2, end);
            }
        }
        CopyObjects(KIND_VERTEX, list2);
        // The new Vertex numbers lie above every old one, so a copy that got
        // its new Vertex is never matched again (and a Vertex left uncopied
        // maps to itself).
        ObjectsNeeded(KIND_LINEDEF, 0);
        for (SelPtr o = list1, n = list2; o && n; o = o->next, n = n->next) {
            int i = 0;
            for (SelPtr cur = obj; cur && i < copied; cur = cur->next, i++) {
                LineDef &ld = LineDefs[cur->objnum];
                if (ld.start == o->objnum) ld.start = n->objnum;
                if (ld.end == o->objnum) ld.end = n->objnum;
            }
        }
        ForgetSelection(&list1);
        ForgetSelection(&list2);
        break;
    }
    case KIND_SECTOR: {
        SelPtr list1 = nullptr, list2 = nullptr;
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        for (int n = 0; n < NumLineDefs; n++) {
            int s1 = LineDefs[n].sidedef1, s2 = LineDefs[n].sidedef2;
            if ((s1 >= 0 && IsSelected(obj, SideDefs[s1].sector)) ||
                (s2 >= 0 && IsSelected(obj, SideDefs[s2].sector))) {
                if (!IsSelected(list1, n)) {
                    SelectObject(&list1, n);
                    SelectObject(&list2, n);
                }
                ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
            }
        }
        CopyObjects(KIND_LINEDEF, list2);
        // Each LineDef copy gets copies of its source's SideDefs; the two
        // lists then hold the new first and second sides (-1 for none).
        for (SelPtr o = list1, n = list2; o && n; o = o->next, n = n->next) {
            int new1 = -1, new2 = -1;
            if (n->objnum != o->objnum) { // not copied when the array was full
                ObjectsNeeded(KIND_LINEDEF, 0);
                int old1 = LineDefs[o->objnum].sidedef1, old2 = LineDefs[o->objnum].sidedef2;
                if (old1 >= 0 && InsertedObject(KIND_SIDEDEF, old1, 0, 0)) {
                    new1 = NumSideDefs - 1;
                    ObjectsNeeded(KIND_LINEDEF, 0);
                    LineDefs[n->objnum].sidedef1 = static_cast<int16_t>(new1);
                }
                if (old2 >= 0 && InsertedObject(KIND_SIDEDEF, old2, 0, 0)) {
                    new2 = NumSideDefs - 1;
                    ObjectsNeeded(KIND_LINEDEF, 0);
                    LineDefs[n->objnum].sidedef2 = static_cast<int16_t>(new2);
                }
            }
            o->objnum = static_cast<int16_t>(new1);
            n->objnum = static_cast<int16_t>(new2);
        }
        for (SelPtr cur = obj; cur; cur = cur->next) {
            if (!InsertedObject(KIND_SECTOR, cur->objnum, 0, 0)) break;
            int16_t newsector = static_cast<int16_t>(NumSectors - 1);
            ObjectsNeeded(KIND_SIDEDEF, 0);
            for (SelPtr l : {list1, list2})
                for (SelPtr e = l; e; e = e->next)
                    if (e->objnum >= 0 && SideDefs[e->objnum].sector == cur->objnum)
                        SideDefs[e->objnum].sector = newsector;
            cur->objnum = newsector;
        }
        // The lists may hold -1, which ForgetSelection does not mind.
        ForgetSelection(&list1);
        ForgetSelection(&list2);
        break;
    }
    default:
        break;
    }
}

Bool MoveObjectsToCoords(int objtype, SelPtr obj, int newx, int newy, int grid) {
    int32_t x = newx, y = newy;
    if (grid > 0) {
        x = (x + grid / 2) & ~int32_t(grid - 1);
        y = (y + grid / 2) & ~int32_t(grid - 1);
    }
    if (!obj) {
        refx = x;
        refy = y;
        MoveRefused = false;
        return TRUE;
    }
    int32_t dx = x - refx, dy = y - refy;
    if (dx == 0 && dy == 0) return FALSE;
    switch (objtype) {
    case KIND_THING:
    case KIND_VERTEX: {
        bool things = objtype == KIND_THING;
        ObjectsNeeded(objtype, 0);
        // All or nothing: a coordinate beyond 16 bits would wrap to the
        // other side of the map.
        for (SelPtr cur = obj; cur; cur = cur->next) {
            int ox = things ? Things[cur->objnum].xpos : Vertexes[cur->objnum].x;
            int oy = things ? Things[cur->objnum].ypos : Vertexes[cur->objnum].y;
            if (!InRange(int64_t(ox) + dx) || !InRange(int64_t(oy) + dy)) {
                // Explained once per drag; the pointer usually stays out
                // there for many passes of the editor loop.
                if (MoveRefused) return FALSE;
                MoveRefused = true;
                OutOfRange("Cannot move the objects there.");
                return TRUE;
            }
        }
        for (SelPtr cur = obj; cur; cur = cur->next)
            if (things) {
                Things[cur->objnum].xpos = static_cast<int16_t>(Things[cur->objnum].xpos + dx);
                Things[cur->objnum].ypos = static_cast<int16_t>(Things[cur->objnum].ypos + dy);
            } else {
                Vertexes[cur->objnum].x = static_cast<int16_t>(Vertexes[cur->objnum].x + dx);
                Vertexes[cur->objnum].y = static_cast<int16_t>(Vertexes[cur->objnum].y + dy);
            }
        refx = x;
        refy = y;
        MoveRefused = false;
        MadeChanges = TRUE;
        if (!things) MadeMapChanges = TRUE;
        return TRUE;
    }
    case KIND_LINEDEF:
    case KIND_SECTOR: {
        SelPtr vlist = VertexesOf(objtype, obj);
        // The same target and grid as given: snapping again is the same
        // snapping.
        Bool moved = MoveObjectsToCoords(KIND_VERTEX, vlist, newx, newy, grid);
        ForgetSelection(&vlist);
        return moved;
    }
    default:
        return TRUE;
    }
}

void GetObjectCoords(int objtype, int objnum, int *xpos, int *ypos) {
    // Midpoints are summed in 32 bits: 16-bit sums wrap beyond 16383.
    auto middle = [&](int ldnum) {
        const Vertex &s = Vertexes[LineDefs[ldnum].start], &e = Vertexes[LineDefs[ldnum].end];
        *xpos = (s.x + e.x) / 2;
        *ypos = (s.y + e.y) / 2;
    };
    auto mapcentre = [&]() {
        *xpos = (MapMinX + MapMaxX) / 2;
        *ypos = (MapMinY + MapMaxY) / 2;
    };
    switch (objtype) {
    case KIND_THING:
        ObjectsNeeded(KIND_THING, 0);
        *xpos = Things[objnum].xpos;
        *ypos = Things[objnum].ypos;
        break;
    case KIND_VERTEX:
        ObjectsNeeded(KIND_VERTEX, 0);
        *xpos = Vertexes[objnum].x;
        *ypos = Vertexes[objnum].y;
        break;
    case KIND_LINEDEF:
        ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
        middle(objnum);
        break;
    case KIND_SIDEDEF:
        ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
        for (int n = 0; n < NumLineDefs; n++)
            if (LineDefs[n].sidedef1 == objnum || LineDefs[n].sidedef2 == objnum) {
                middle(n);
                return;
            }
        mapcentre();
        break;
    case KIND_SECTOR: {
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
        int32_t accx = 0, accy = 0, num = 0;
        for (int n = 0; n < NumLineDefs; n++)
            if (BoundsSector(LineDefs[n], objnum)) {
                accx += Vertexes[LineDefs[n].start].x + Vertexes[LineDefs[n].end].x;
                accy += Vertexes[LineDefs[n].start].y + Vertexes[LineDefs[n].end].y;
                num += 2;
            }
        if (num > 0) {
            *xpos = (accx + num / 2) / num;
            *ypos = (accy + num / 2) / num;
        } else {
            mapcentre();
        }
        break;
    }
    default:
        break;
    }
}

void RotateAndScaleObjects(int objtype, SelPtr obj, double angle, double scale) {
    if (!obj) return;
    // Offsets are below 92682 units (the diagonal of the map): with this
    // bound on the factor every rotated offset fits in an int.
    if (!std::isfinite(angle) || !std::isfinite(scale) || std::fabs(scale) > 20000.0) {
        OutOfRange("Cannot rotate and scale these objects.");
        return;
    }
    switch (objtype) {
    case KIND_THING:
        ObjectsNeeded(KIND_THING, 0);
        if (!RotatePositions(
                obj, angle, scale, false,
                [](int n, int &x, int &y) {
                    x = Things[n].xpos;
                    y = Things[n].ypos;
                },
                [](int n, int x, int y) {
                    Things[n].xpos = static_cast<int16_t>(x);
                    Things[n].ypos = static_cast<int16_t>(y);
                })) {
            OutOfRange("Cannot rotate and scale these objects.");
            return;
        }
        MadeChanges = TRUE;
        break;
    case KIND_VERTEX:
        ObjectsNeeded(KIND_VERTEX, 0);
        if (!RotatePositions(
                obj, angle, scale, true,
                [](int n, int &x, int &y) {
                    x = Vertexes[n].x;
                    y = Vertexes[n].y;
                },
                [](int n, int x, int y) {
                    Vertexes[n].x = static_cast<int16_t>(x);
                    Vertexes[n].y = static_cast<int16_t>(y);
                })) {
            OutOfRange("Cannot rotate and scale these objects.");
            return;
        }
        MadeChanges = TRUE;
        MadeMapChanges = TRUE;
        break;
    case KIND_LINEDEF:
    case KIND_SECTOR: {
        SelPtr vlist = VertexesOf(objtype, obj);
        RotateAndScaleObjects(KIND_VERTEX, vlist, angle, scale);
        ForgetSelection(&vlist);
        break;
    }
    default:
        break;
    }
}

Bool InsertPolygonVertices(int centerx, int centery, int sides, int radius) {
    // 6.2832 rather than 2 pi: the corners of the standard shapes depend on it.
    std::vector<std::pair<int, int>> corners;
    for (int n = 0; n < sides; n++) {
        int64_t x = centerx + static_cast<int64_t>(std::cos(6.2832 * n / sides) * radius);
        int64_t y = centery + static_cast<int64_t>(std::sin(6.2832 * n / sides) * radius);
        if (!InRange(x) || !InRange(y)) {
            OutOfRange("Cannot insert the polygon here.");
            return FALSE;
        }
        corners.emplace_back(int(x), int(y));
    }
    // All or none: the caller joins the last `sides` Vertexes.
    if (NumVertexes + sides > 32767) {
        Beep();
        return FALSE;
    }
    for (auto [x, y] : corners)
        InsertObject(KIND_VERTEX, -1, x, y);
    return TRUE;
}
