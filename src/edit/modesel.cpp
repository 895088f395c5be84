// The selection carried over from one edit mode to the next by Tab and
// Shift+Tab.
#include <vector>

#include "edit/edit.h"
#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"

namespace {

// Membership by object number: the rules below test every LineDef against
// the selection, which on large levels is too slow with list scans.
std::vector<char> Members(SelPtr sel, int count) {
    std::vector<char> in(count > 0 ? count : 0, 0);
    for (SelPtr p = sel; p; p = p->next)
        if (p->objnum >= 0 && p->objnum < count) in[p->objnum] = 1;
    return in;
}

// The Sector of a side, or -1 when there is no side or it has no Sector.
int SideSector(int sidedef) {
    if (sidedef < 0 || sidedef >= NumSideDefs) return -1;
    return SideDefs[sidedef].sector;
}

} // namespace

SelPtr CarrySelection(int oldmode, int newmode, SelPtr sel) {
    SelPtr result = nullptr;
    if (!sel) return nullptr;
    if (oldmode == KIND_SECTOR && newmode == KIND_LINEDEF) {
        // Every LineDef with a side in a selected Sector.
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        std::vector<char> in = Members(sel, NumSectors);
        for (int n = 0; n < NumLineDefs; n++) {
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
            int s1 = SideSector(LineDefs[n].sidedef1), s2 = SideSector(LineDefs[n].sidedef2);
            if ((s1 >= 0 && s1 < NumSectors && in[s1]) || (s2 >= 0 && s2 < NumSectors && in[s2]))
                SelectObject(&result, n);
        }
    } else if (oldmode == KIND_LINEDEF && newmode == KIND_VERTEX) {
        // The ends of the selected LineDefs, each once.
        ObjectsNeeded(KIND_LINEDEF, 0);
        std::vector<char> in(NumVertexes > 0 ? NumVertexes : 0, 0);
        for (SelPtr p = sel; p; p = p->next) {
            ObjectsNeeded(KIND_LINEDEF, 0);
            int ends[2] = {LineDefs[p->objnum].start, LineDefs[p->objnum].end};
            for (int v : ends)
                if (v >= 0 && v < NumVertexes && !in[v]) {
                    in[v] = 1;
                    SelectObject(&result, v);
                }
        }
    } else if (oldmode == KIND_LINEDEF && newmode == KIND_SECTOR) {
        // Every Sector that no side of an unselected LineDef belongs to.  A
        // side without a Sector (-1) belongs to none and is passed over.
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        std::vector<char> in = Members(sel, NumLineDefs);
        std::vector<char> out(NumSectors > 0 ? NumSectors : 0, 0);
        for (int n = 0; n < NumLineDefs; n++) {
            if (in[n]) continue;
            int s1 = SideSector(LineDefs[n].sidedef1), s2 = SideSector(LineDefs[n].sidedef2);
            if (s1 >= 0 && s1 < NumSectors) out[s1] = 1;
            if (s2 >= 0 && s2 < NumSectors) out[s2] = 1;
        }
        for (int s = 0; s < NumSectors; s++)
            if (!out[s]) SelectObject(&result, s);
    } else if (oldmode == KIND_VERTEX && newmode == KIND_LINEDEF) {
        // Every LineDef whose two ends are selected.
        ObjectsNeeded(KIND_LINEDEF, 0);
        std::vector<char> in = Members(sel, NumVertexes);
        for (int n = 0; n < NumLineDefs; n++) {
            ObjectsNeeded(KIND_LINEDEF, 0);
            int s = LineDefs[n].start, e = LineDefs[n].end;
            if (s >= 0 && s < NumVertexes && e >= 0 && e < NumVertexes && in[s] && in[e])
                SelectObject(&result, n);
        }
    }
    return result;
}
