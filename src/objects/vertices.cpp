// Vertex and LineDef operations: free tags, flipping, joining, merging and
// splitting.
#include <cstdio>
#include <utility>

#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "menus/menus.h"
#include "zelk/zelk.h"

namespace {

// Splits LineDef ld at Vertex v: ld ends at v and a copy of it, with
// copies of its SideDefs, runs on from v to ld's old end.  Nothing happens
// when the LineDefs are full.
void SplitLineDefAt(int ld, int v) {
    if (!InsertedObject(KIND_LINEDEF, ld, 0, 0)) return;
    int copy = NumLineDefs - 1;
    ObjectsNeeded(KIND_LINEDEF, 0);
    LineDefs[ld].end = static_cast<int16_t>(v);
    LineDefs[copy].start = static_cast<int16_t>(v);
    int side1 = LineDefs[ld].sidedef1, side2 = LineDefs[ld].sidedef2;
    if (side1 >= 0 && InsertedObject(KIND_SIDEDEF, side1, 0, 0)) {
        ObjectsNeeded(KIND_LINEDEF, 0);
        LineDefs[copy].sidedef1 = static_cast<int16_t>(NumSideDefs - 1);
    }
    if (side2 >= 0 && InsertedObject(KIND_SIDEDEF, side2, 0, 0)) {
        ObjectsNeeded(KIND_LINEDEF, 0);
        LineDefs[copy].sidedef2 = static_cast<int16_t>(NumSideDefs - 1);
    }
    MadeChanges = TRUE;
    MadeMapChanges = TRUE;
}

bool Ask(const char *prompt1, const char *prompt2) {
    return Expert || Confirm(-1, -1, prompt1, prompt2);
}

} // namespace

int FindFreeTag() {
    ObjectsNeeded(KIND_LINEDEF, KIND_SECTOR, 0);
    for (int tag = 1;; tag++) {
        bool used = false;
        for (int n = 0; n < NumLineDefs && !used; n++)
            if (LineDefs[n].tag == tag) used = true;
        for (int n = 0; n < NumSectors && !used; n++)
            if (Sectors[n].tag == tag) used = true;
        if (!used) return tag;
    }
}

void FlipLineDefs(SelPtr obj, Bool swapvertices) {
    if (!obj) return;
    ObjectsNeeded(KIND_LINEDEF, 0);
    for (SelPtr cur = obj; cur; cur = cur->next) {
        LineDef &ld = LineDefs[cur->objnum];
        if (swapvertices) std::swap(ld.start, ld.end);
        std::swap(ld.sidedef1, ld.sidedef2);
    }
    MadeChanges = TRUE;
    MadeMapChanges = TRUE;
}

void DeleteVerticesJoinLineDefs(SelPtr obj) {
    for (SelPtr cur = obj; cur; cur = cur->next) {
        int v = cur->objnum;
        ObjectsNeeded(KIND_LINEDEF, 0);
        int lstart = -1, lend = -1;
        for (int n = 0; n < NumLineDefs; n++) {
            if (LineDefs[n].start == v) lstart = lstart == -1 ? n : -2;
            if (LineDefs[n].end == v) lend = lend == -1 ? n : -2;
        }
        if (lstart < 0 || lend < 0) {
            char msg[80];
            std::snprintf(msg, sizeof msg, "Cannot delete Vertex #%d and join the LineDefs", v);
            Beep();
            Notify(-1, -1, msg, "The Vertex must be the start of one LineDef and the end of another one");
            continue;
        }
        // The joined LineDef keeps the properties and sides of lend.
        LineDefs[lend].end = LineDefs[lstart].end;
        DeleteObject(KIND_LINEDEF, lstart);
        DeleteObject(KIND_VERTEX, v);
        for (SelPtr later = cur->next; later; later = later->next)
            if (later->objnum > v) later->objnum--;
        MadeChanges = TRUE;
        MadeMapChanges = TRUE;
    }
}

void MergeVertices(SelPtr *list) {
    if (!*list) {
        Beep();
        Notify(-1, -1, "You must select at least two vertices", nullptr);
        return;
    }
    int v = (*list)->objnum;
    UnSelectObject(list, v);
    if (!*list) {
        Beep();
        Notify(-1, -1, "You must select at least two vertices", nullptr);
        return;
    }
    ObjectsNeeded(KIND_LINEDEF, 0);
    for (int n = 0; n < NumLineDefs; n++) {
        LineDef &ld = LineDefs[n];
        bool startlisted = IsSelected(*list, ld.start), endlisted = IsSelected(*list, ld.end);
        // LineDefs with both ends listed go with the Vertexes, and none is
        // made to shrink to the single Vertex v.
        if (startlisted && !endlisted) {
            if (ld.end != v) ld.start = static_cast<int16_t>(v);
        } else if (endlisted && !startlisted) {
            if (ld.start != v) ld.end = static_cast<int16_t>(v);
        }
    }
    DeleteObjects(KIND_VERTEX, list);
    MadeChanges = TRUE;
    MadeMapChanges = TRUE;
}

Bool AutoMergeVertices(SelPtr *list) {
    Bool redraw = FALSE, mergedone = FALSE, isldend = FALSE;
    bool confirmed = false;

    // Vertexes moved exactly onto another one: the other one stays.
    for (SelPtr cur = *list, next; cur; cur = next) {
        next = cur->next;
        int refv = cur->objnum;
        ObjectsNeeded(KIND_VERTEX, 0);
        for (int v = 0; v < NumVertexes; v++) {
            if (v == refv || Vertexes[v].x != Vertexes[refv].x || Vertexes[v].y != Vertexes[refv].y) continue;
            redraw = TRUE;
            if (!confirmed &&
                !Ask("Some Vertices occupy the same position", "Do you want to merge them into one?"))
                return redraw;
            confirmed = true;
            mergedone = TRUE;
            SelPtr pair = nullptr;
            SelectObject(&pair, refv);
            SelectObject(&pair, v);
            MergeVertices(&pair);
            for (SelPtr e = *list; e; e = e->next)
                if (e->objnum > refv) e->objnum--;
            if (v > refv) v--;
            // The first entry holding refv is at or before cur, never next.
            UnSelectObject(list, refv);
            if (!IsSelected(*list, v)) SelectObject(list, v);
            break;
        }
    }

    // Vertexes dropped onto a LineDef (within 3 units): split it there.
    confirmed = false;
    for (SelPtr cur = *list; cur; cur = cur->next) {
        int refv = cur->objnum;
        // LineDefs made while handling this Vertex are not looked at for it.
        int oldnumld = NumLineDefs;
        for (int ld = 0; ld < oldnumld; ld++) {
            ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
            if (LineDefs[ld].start == refv || LineDefs[ld].end == refv) {
                isldend = TRUE;
                continue;
            }
            int x = Vertexes[refv].x, y = Vertexes[refv].y;
            if (!IsLineDefInside(ld, x - 3, y - 3, x + 3, y + 3)) continue;
            redraw = TRUE;
            if (!confirmed &&
                !Ask("Some Vertices are on a LineDef", "Do you want to split the LineDef there?"))
                return redraw;
            confirmed = true;
            mergedone = TRUE;
            SplitLineDefAt(ld, refv);
        }
    }

    // LineDefs that now join the same two Vertexes become one.
    if (isldend && mergedone) {
        confirmed = false;
        for (int ld1 = 0; ld1 < NumLineDefs - 1; ld1++)
            for (int ld2 = ld1 + 1; ld2 < NumLineDefs; ld2++) {
                ObjectsNeeded(KIND_LINEDEF, 0);
                const LineDef &a = LineDefs[ld1], &b = LineDefs[ld2];
                if (!((a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start)))
                    continue;
                redraw = TRUE;
                // A no skips only this pair; the question comes again.
                if (!confirmed &&
                    !Ask("Some LineDefs are superimposed", "Do you want to merge them into one?"))
                    continue;
                confirmed = true;
                ObjectsNeeded(KIND_LINEDEF, 0);
                LineDef &l1 = LineDefs[ld1], &l2 = LineDefs[ld2];
                bool flipped = l1.start == l2.end;
                if (l1.sidedef1 == -1) {
                    int16_t &from = flipped ? l2.sidedef2 : l2.sidedef1;
                    l1.sidedef1 = from;
                    from = -1;
                }
                if (l1.sidedef2 == -1) {
                    int16_t &from = flipped ? l2.sidedef1 : l2.sidedef2;
                    l1.sidedef2 = from;
                    from = -1;
                }
                if (l1.sidedef1 >= 0 && l1.sidedef2 >= 0 && !(l1.flags & 4)) l1.flags = 4;
                DeleteObject(KIND_LINEDEF, ld2);
                MadeChanges = TRUE;
                MadeMapChanges = TRUE;
            }
    }
    return redraw;
}

void SplitLineDefs(SelPtr obj) {
    for (SelPtr cur = obj; cur; cur = cur->next) {
        ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
        const Vertex &s = Vertexes[LineDefs[cur->objnum].start], &e = Vertexes[LineDefs[cur->objnum].end];
        // Summed in 32 bits: 16-bit sums wrap beyond 16383.
        int mx = (s.x + e.x) / 2, my = (s.y + e.y) / 2;
        // A blank Vertex: rounded down to multiples of 8, the bounds widened.
        if (!InsertedObject(KIND_VERTEX, -1, mx, my)) break;
        SplitLineDefAt(cur->objnum, NumVertexes - 1);
    }
}
