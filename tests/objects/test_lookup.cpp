// LineDef and Sector lookup: a LineDef against a rectangle, and the Sector
// found by a ray from a LineDef's middle.
#include <gtest/gtest.h>

#include <vector>

#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"

namespace {

struct L {
    int x0, y0, x1, y1;
    int sector1 = -1, sector2 = -1; // Sectors of its sides, -1 none
};

class LookupTest : public testing::Test {
  protected:
    void SetUp() override { InitSwap(); }
    void TearDown() override { ForgetLevelData(); }
    // Each LineDef gets its own two vertices and a SideDef per side.
    void Set(const std::vector<L> &lines) {
        ForgetLevelData();
        int sides = 0, sectors = 0;
        for (const L &l : lines) {
            sides += (l.sector1 >= 0) + (l.sector2 >= 0);
            sectors = std::max({sectors, l.sector1 + 1, l.sector2 + 1});
        }
        ResizeLevelArray(KIND_VERTEX, int32_t(2 * lines.size()));
        ResizeLevelArray(KIND_LINEDEF, int32_t(lines.size()));
        ResizeLevelArray(KIND_SIDEDEF, sides);
        ResizeLevelArray(KIND_SECTOR, sectors);
        int sd = 0;
        for (size_t i = 0; i < lines.size(); i++) {
            const L &l = lines[i];
            Vertexes[2 * i] = {int16_t(l.x0), int16_t(l.y0)};
            Vertexes[2 * i + 1] = {int16_t(l.x1), int16_t(l.y1)};
            LineDef &ld = LineDefs[i];
            ld = {int16_t(2 * i), int16_t(2 * i + 1), 1, 0, 0, -1, -1};
            if (l.sector1 >= 0) SideDefs[sd].sector = int16_t(l.sector1), ld.sidedef1 = int16_t(sd++);
            if (l.sector2 >= 0) SideDefs[sd].sector = int16_t(l.sector2), ld.sidedef2 = int16_t(sd++);
        }
    }
};

} // namespace

TEST_F(LookupTest, LineDefInsideRectangle) {
    struct Case {
        const char *what;
        L line;
        bool inside;
    };
    // The rectangle (0, 0)-(100, 100), edges included.
    const Case cases[] = {
        {"through it, both ends outside", {-50, 50, 150, 50}, true},
        {"touching only a corner", {90, 110, 110, 90}, true},
        {"passing a unit beyond the corner", {90, 111, 111, 90}, false},
        {"along an edge", {-50, 0, 150, 0}, true},
        {"end on an edge", {50, 100, 50, 200}, true},
        {"start inside", {50, 50, 500, 500}, true},
        {"horizontal just above", {-1000, 101, 1000, 101}, false},
        {"vertical just right", {101, -50, 101, 150}, false},
        {"wholly left", {-30, -30, -1, 200}, false},
        // The differences exceed 16 bits: no wrapping.
        {"across the whole map", {-30000, -30000, 30000, 30000}, true},
        {"across the whole map, missing", {-30000, 30000, 30000, 29000}, false},
    };
    std::vector<L> lines;
    for (const Case &c : cases)
        lines.push_back(c.line);
    Set(lines);
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(IsLineDefInside(int(i), 0, 0, 100, 100), cases[i].inside) << cases[i].what;
}

TEST_F(LookupTest, OppositeSectorOfASquareRoom) {
    // Drawn clockwise: first sides face inwards, Sector 0.
    Set({{0, 0, 0, 256, 0}, {0, 256, 256, 256, 0}, {256, 256, 256, 0, 0}, {256, 0, 0, 0, 0}});
    for (int ld = 0; ld < 4; ld++) {
        EXPECT_EQ(GetOppositeSector(ld, 1), 0) << ld;
        EXPECT_EQ(GetOppositeSector(ld, 0), -1) << ld; // outside: nothing
        EXPECT_EQ(GetOppositeSector(ld, 2), -1) << ld; // 2 is the second side too
    }
}

TEST_F(LookupTest, OppositeSectorFacingTheBackOfAOneSidedLineDef) {
    // Looking west from the west wall of one room meets the east wall of the
    // next room from behind, where it has no side.
    Set({{0, 0, 0, 256, 0}, {-100, 256, -100, 0, 1}});
    EXPECT_EQ(GetOppositeSector(0, 0), -1);
    EXPECT_EQ(GetOppositeSector(1, 0), -1);
}

TEST_F(LookupTest, OppositeSectorRayDirections) {
    // A 45-degree LineDef casts its ray along x: it finds the wall at x = 200
    // (second side facing the ray), not the one above.
    Set({{0, 0, 100, 100, 0}, {200, 0, 200, 100, 3, 4}, {0, 300, 100, 300, 5, 6}});
    EXPECT_EQ(GetOppositeSector(0, 1), 4);
    // A LineDef of no length casts towards falling x, from either side.
    Set({{50, 50, 50, 50, 0}, {0, 0, 0, 100, 5, 6}, {100, 0, 100, 100, 7, 8}});
    EXPECT_EQ(GetOppositeSector(0, 1), 5);
    EXPECT_EQ(GetOppositeSector(0, 0), 5);
}

TEST_F(LookupTest, OppositeSectorThroughASharedVertex) {
    // The ray along y = 0 passes the vertex (100, 0).  The LineDef ending
    // there from below is not crossed (its other end is not above the ray);
    // of the two crossed there, the one whose middle is nearer wins although
    // the other comes first.
    Set({{0, -50, 0, 50, 0}, {100, 0, 200, 100, 3, 4}, {100, -100, 100, 0, 5, 6}, {100, 0, 100, 100, 1, 2}});
    EXPECT_EQ(GetOppositeSector(0, 1), 2);
}

TEST_F(LookupTest, OppositeSectorFarFromTheOrigin) {
    // Beyond 16383 the sum x0 + x0 + dx0 leaves 16 bits: the middle is
    // formed in 32 bits.
    Set({{20000, 20000, 20000, 20256, 0},
         {20000, 20256, 20256, 20256, 0},
         {20256, 20256, 20256, 20000, 0},
         {20256, 20000, 20000, 20000, 0}});
    for (int ld = 0; ld < 4; ld++)
        EXPECT_EQ(GetOppositeSector(ld, 1), 0) << ld;
}
