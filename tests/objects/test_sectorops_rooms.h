// Small rooms for the Sector, alignment, door and lift tests, built wall by
// wall, and a check that every SideDef names the Sector that geometry finds
// on its side.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "objects/objects_fixture.h"
#include "swapmem/swapmem.h"

namespace rooms {

using fixture::LevelData;

struct Builder {
    LevelData l;
    // The Vertex at (x, y), made when there is none yet.
    int V(int x, int y) {
        for (size_t i = 0; i < l.vertexes.size(); i++)
            if (l.vertexes[i].x == x && l.vertexes[i].y == y) return int(i);
        l.vertexes.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
        return int(l.vertexes.size()) - 1;
    }
    // A Sector identified by its floor height.
    int Sec(int floorh, int ceilh = 128, int tag = 0) {
        l.sectors.push_back({static_cast<int16_t>(floorh), static_cast<int16_t>(ceilh),
                             "FLOOR" + std::to_string(floorh), "CEIL", 160, 0, static_cast<int16_t>(tag)});
        return int(l.sectors.size()) - 1;
    }
    int Side(int sector, const std::string &middle = "WALL", const std::string &upper = "-",
             const std::string &lower = "-") {
        l.sidedefs.push_back(
            {static_cast<int16_t>(l.sidedefs.size()), 0, upper, lower, middle, static_cast<int16_t>(sector)});
        return int(l.sidedefs.size()) - 1;
    }
    // A LineDef from (x1, y1) to (x2, y2); right names the Sector of its first
    // side, left that of its second (-2: no such side).  Two-sided walls get
    // no middle texture and flags 4, walls flags 1.
    int Line(int x1, int y1, int x2, int y2, int right, int left = -2) {
        int s1 = right == -2 ? -1 : Side(right, left == -2 ? "WALL" : "-");
        int s2 = left == -2 ? -1 : Side(left, "-");
        l.linedefs.push_back({static_cast<int16_t>(V(x1, y1)), static_cast<int16_t>(V(x2, y2)),
                              static_cast<int16_t>(left == -2 ? 1 : 4), 0, 0, static_cast<int16_t>(s1),
                              static_cast<int16_t>(s2)});
        return int(l.linedefs.size()) - 1;
    }
    // A closed loop through the points; with the points in clockwise order
    // the first sides face in.
    void Loop(const std::vector<std::pair<int, int>> &pts, int right) {
        for (size_t i = 0; i < pts.size(); i++) {
            auto [x1, y1] = pts[i];
            auto [x2, y2] = pts[(i + 1) % pts.size()];
            Line(x1, y1, x2, y2, right);
        }
    }
    // A square room from (x, y) to (x + w, y + w), walls clockwise.
    void Square(int x, int y, int w, int sector) {
        Loop({{x, y}, {x, y + w}, {x + w, y + w}, {x + w, y}}, sector);
    }
    // A pillar: a square block with its first sides facing out into sector.
    void Pillar(int x, int y, int w, int sector) {
        Loop({{x, y}, {x + w, y}, {x + w, y + w}, {x, y + w}}, sector);
    }
};

// Whether every side of every LineDef names the Sector that a ray from the
// LineDef's middle finds on that side.
inline testing::AssertionResult SectorsMatchGeometry() {
    std::string bad;
    for (int n = 0; n < NumLineDefs; n++) {
        int sd[2] = {LineDefs[n].sidedef1, LineDefs[n].sidedef2};
        for (int side = 0; side < 2; side++) {
            if (sd[side] < 0) continue;
            int found = GetOppositeSector(n, side == 0 ? 1 : 0);
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
            if (found != SideDefs[sd[side]].sector)
                bad += " LineDef #" + std::to_string(n) + (side == 0 ? " first" : " second") +
                       " side names " + std::to_string(SideDefs[sd[side]].sector) + ", geometry gives " +
                       std::to_string(found) + ";";
        }
    }
    if (bad.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << bad;
}

// The floor height (identity) of the Sector on a side of a LineDef, or
// -1000 for no side and -2000 for a side without a Sector.
inline int FloorOn(int ld, int side) {
    int sd = side == 1 ? LineDefs[ld].sidedef1 : LineDefs[ld].sidedef2;
    if (sd < 0) return -1000;
    int s = SideDefs[sd].sector;
    return s < 0 ? -2000 : Sectors[s].floorh;
}

inline std::string Tex(const char t[8]) {
    size_t n = 0;
    while (n < 8 && t[n])
        n++;
    return std::string(t, n);
}

} // namespace rooms
