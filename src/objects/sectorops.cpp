// Sector operations: splitting a Sector along a new LineDef, merging
// Sectors, deleting LineDefs while joining the Sectors on their sides, and
// spreading floor or ceiling heights over a row of Sectors.
//
// A Sector is an area only through the SideDefs that name it, so splitting
// means re-pointing the right SideDefs at a new Sector, and merging means
// re-pointing SideDefs and deleting the emptied Sectors.
#include <cstdio>
#include <cstring>
#include <vector>

#include "levels/levels.h"
#include "menus/menus.h"
#include "objects/sectorops.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

void Tell(const char *line1, const char *line2) {
    Beep();
    Notify(-1, -1, line1, line2);
}

void NeedSectorArrays() {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
}

// The Sector of a side (a SideDef number or -1), or -1.
int SideSector(int sidedef) {
    return sidedef >= 0 ? SideDefs[sidedef].sector : -1;
}

void SetNoTexture(char tex[8]) {
    std::memset(tex, 0, 8);
    tex[0] = '-';
}

} // namespace

void SplitSector(int vertex1, int vertex2) {
    char line1[100], line2[100];
    ObjectsNeeded(KIND_VERTEX, 0);
    int s = GetCurObject(KIND_SECTOR, Vertexes[vertex1].x, Vertexes[vertex1].y, Vertexes[vertex2].x,
                         Vertexes[vertex2].y);
    if (s < 0) {
        std::snprintf(line1, sizeof line1, "There is no Sector between Vertex #%d and Vertex #%d", vertex1,
                      vertex2);
        Tell(line1, nullptr);
        return;
    }
    // Every object made below must fit, or the LineDef would join old ones.
    if (NumSectors > 32766 || NumLineDefs > 32766 || NumSideDefs > 32765) {
        Beep();
        return;
    }

    // Walk along the boundary with the Sector on the right.  The next
    // LineDef depends only on the Vertex reached, so a walk that reaches a
    // Vertex a second time goes round in circles: coming back to vertex1
    // means vertex2 lies elsewhere, and any other repeated Vertex is a
    // boundary that touches itself and never leads to vertex2.
    NeedSectorArrays();
    std::vector<int> path;
    std::vector<bool> visited(NumVertexes, false);
    visited[vertex1] = true;
    int curv = vertex1;
    while (curv != vertex2) {
        int found = -1;
        for (int n = 0; n < NumLineDefs && found < 0; n++) {
            const LineDef &ld = LineDefs[n];
            if (ld.sidedef1 >= 0 && SideDefs[ld.sidedef1].sector == s && ld.start == curv) {
                curv = ld.end;
                found = n;
            } else if (ld.sidedef2 >= 0 && SideDefs[ld.sidedef2].sector == s && ld.end == curv) {
                curv = ld.start;
                found = n;
            }
        }
        if (found < 0 || (curv != vertex1 && curv != vertex2 && visited[curv])) {
            std::snprintf(line1, sizeof line1, "Cannot find a closed path from Vertex #%d to Vertex #%d",
                          vertex1, vertex2);
            if (found < 0 && curv == vertex1)
                std::snprintf(line2, sizeof line2,
                              "There is no SideDef starting from Vertex #%d on Sector #%d", vertex1, s);
            else
                std::snprintf(line2, sizeof line2,
                              "Check if Sector #%d is closed (cannot go past Vertex #%d)", s, curv);
            Tell(line1, line2);
            return;
        }
        path.push_back(found);
        if (curv == vertex1) {
            std::snprintf(line1, sizeof line1, "Vertex #%d is not on the same Sector (#%d) as Vertex #%d",
                          vertex2, s, vertex1);
            Tell(line1, nullptr);
            return;
        }
        visited[curv] = true;
    }

    // The new Sector, and the LineDef between the two Vertexes with the old
    // Sector on its first side and the new one on its second.
    InsertObject(KIND_SECTOR, s, 0, 0);
    int news = NumSectors - 1;
    InsertObject(KIND_LINEDEF, -1, 0, 0);
    int ldnum = NumLineDefs - 1;
    InsertObject(KIND_SIDEDEF, -1, 0, 0);
    int side1 = NumSideDefs - 1;
    InsertObject(KIND_SIDEDEF, -1, 0, 0);
    int side2 = NumSideDefs - 1;
    NeedSectorArrays();
    LineDef &ld = LineDefs[ldnum];
    ld.start = static_cast<int16_t>(vertex1);
    ld.end = static_cast<int16_t>(vertex2);
    ld.flags = 4;
    ld.sidedef1 = static_cast<int16_t>(side1);
    ld.sidedef2 = static_cast<int16_t>(side2);
    SideDefs[side1].sector = static_cast<int16_t>(s);
    SetNoTexture(SideDefs[side1].tex3);
    SideDefs[side2].sector = static_cast<int16_t>(news);
    SetNoTexture(SideDefs[side2].tex3);

    // The walked boundary faces the new part.  A LineDef walked twice (one
    // with the Sector on both sides, gone out and back) has both sides there.
    for (int n : path) {
        LineDef &w = LineDefs[n];
        if (w.sidedef1 >= 0 && SideDefs[w.sidedef1].sector == s)
            SideDefs[w.sidedef1].sector = static_cast<int16_t>(news);
        else
            SideDefs[w.sidedef2].sector = static_cast<int16_t>(news);
    }

    // Inner structures (pillars, holes) in the new part follow it.
    for (int n = 0; n < NumLineDefs; n++) {
        if (SideSector(LineDefs[n].sidedef1) == s) {
            int opposite = GetOppositeSector(n, 1);
            NeedSectorArrays();
            if (opposite == news) SideDefs[LineDefs[n].sidedef1].sector = static_cast<int16_t>(news);
        }
        if (SideSector(LineDefs[n].sidedef2) == s) {
            int opposite = GetOppositeSector(n, 0);
            NeedSectorArrays();
            if (opposite == news) SideDefs[LineDefs[n].sidedef2].sector = static_cast<int16_t>(news);
        }
    }
    MadeChanges = TRUE;
    MadeMapChanges = TRUE;
}

void SplitLineDefsAndSector(int linedef1, int linedef2) {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    int s1 = SideSector(LineDefs[linedef1].sidedef1), s2 = SideSector(LineDefs[linedef1].sidedef2);
    int s3 = SideSector(LineDefs[linedef2].sidedef1), s4 = SideSector(LineDefs[linedef2].sidedef2);
    if (!((s1 >= 0 && (s1 == s3 || s1 == s4)) || (s2 >= 0 && (s2 == s3 || s2 == s4)))) {
        char line1[100];
        std::snprintf(line1, sizeof line1, "LineDefs #%d and #%d are not adjacent to the same Sector",
                      linedef1, linedef2);
        Tell(line1, nullptr);
        return;
    }
    // Both splits and the Sector split must fit, or the Vertexes named
    // below would be old ones.
    if (NumVertexes > 32765 || NumLineDefs > 32764 || NumSideDefs > 32761 || NumSectors > 32766) {
        Beep();
        return;
    }
    // linedef2 first: its middle Vertex is NumVertexes - 2, linedef1's the last.
    SelPtr list = nullptr;
    SelectObject(&list, linedef1);
    SelectObject(&list, linedef2);
    SplitLineDefs(list);
    ForgetSelection(&list);
    SplitSector(NumVertexes - 1, NumVertexes - 2);
}

void MergeSectors(SelPtr *slist) {
    if (!*slist) return;
    int news = (*slist)->objnum;
    UnSelectObject(slist, news);
    ObjectsNeeded(KIND_SIDEDEF, 0);
    for (int n = 0; n < NumSideDefs; n++)
        if (SideDefs[n].sector >= 0 && IsSelected(*slist, SideDefs[n].sector))
            SideDefs[n].sector = static_cast<int16_t>(news);
    DeleteObjects(KIND_SECTOR, slist);
    SelectObject(slist, news);
}

void DeleteLineDefsJoinSectors(SelPtr *ldlist) {
    char line1[100];
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    for (SelPtr cur = *ldlist; cur; cur = cur->next) {
        const LineDef &ld = LineDefs[cur->objnum];
        if (ld.sidedef1 < 0 || ld.sidedef2 < 0) {
            std::snprintf(line1, sizeof line1, "ERROR: LineDef #%d has only one side", cur->objnum);
            Tell(line1, nullptr);
            return;
        }
        if (SideDefs[ld.sidedef1].sector < 0 || SideDefs[ld.sidedef2].sector < 0) {
            std::snprintf(line1, sizeof line1, "ERROR: LineDef #%d has two sides, but one", cur->objnum);
            Tell(line1, "side is not bound to any Sector");
            return;
        }
    }
    for (SelPtr cur = *ldlist; cur; cur = cur->next) {
        // Read afresh: the merges before renumber the Sectors.
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        int s1 = SideDefs[LineDefs[cur->objnum].sidedef1].sector;
        int s2 = SideDefs[LineDefs[cur->objnum].sidedef2].sector;
        if (s1 == s2) continue;
        SelPtr slist = nullptr;
        SelectObject(&slist, s2);
        SelectObject(&slist, s1);
        MergeSectors(&slist);
        ForgetSelection(&slist);
    }
    DeleteObjects(KIND_LINEDEF, ldlist);
}

namespace {

void Distribute(SelPtr obj, int16_t Sector::*height) {
    ObjectsNeeded(KIND_SECTOR, 0);
    int num = -1;
    SelPtr last = obj;
    for (SelPtr cur = obj; cur; cur = cur->next) {
        num++;
        last = cur;
    }
    if (num < 1) return;
    int32_t h1 = Sectors[obj->objnum].*height, h2 = Sectors[last->objnum].*height;
    // In 32 bits the product cannot wrap (at most 65535 x 32766), and the
    // quotient keeps every result between h1 and h2, so it fits in 16 bits.
    int32_t n = 0;
    for (SelPtr cur = obj; cur; cur = cur->next, n++)
        Sectors[cur->objnum].*height = static_cast<int16_t>(h1 + (h2 - h1) * n / num);
    MadeChanges = TRUE;
}

} // namespace

void DistributeSectorFloors(SelPtr obj) {
    Distribute(obj, &Sector::floorh);
}

void DistributeSectorCeilings(SelPtr obj) {
    Distribute(obj, &Sector::ceilh);
}
