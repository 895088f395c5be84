// The node builder on small levels whose segs, sub-sectors and nodes are
// worked out by hand from the rules: the partition of least cost (larger side
// + SplitFactor per split, a diagonal starting with one split), the earlier
// seg on ties, split points truncated toward zero, no split within 7 units of
// an end of the seg being cut, segs on the line going by their direction.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "levels/save.h"
#include "memory/memory.h"
#include "nodes/save_fixture.h"
#include "objects/objects.h"

using namespace fixture;
using namespace savefix;

namespace {

class NodesTest : public SaveTest {};

// Angles of the axis directions and of the fixtures' diagonals.
constexpr int kNorth = 16384, kEast = 0, kSouth = 49153, kWest = 32768;

} // namespace

TEST_F(NodesTest, ConvexRoomIsOneSubSectorWithoutNodes) {
    Saved s = BuildAndSave(SquareRoom());
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["SEGS"]), W({0, 1, kNorth, 0, 0, 0, 1, 2, kEast, 1, 0, 0, //
                                   2, 3, kSouth, 2, 0, 0, 3, 0, kWest, 3, 0, 0}));
    EXPECT_EQ(Words(s["SSECTORS"]), W({4, 0}));
    EXPECT_TRUE(s["NODES"].empty());
    EXPECT_EQ(s["REJECT"], Bytes(1, 0));
    // Grid from (-64, -64), 4 x 4 blocks of 128; each wall touches the three
    // blocks along it.
    EXPECT_EQ(Words(s["BLOCKMAP"]), W({-64, -64, 4,  4,                                                  //
                                       20,  24,  27, 31, 33, 36, 38, 41, 43, 47, 50, 54, 56, 58, 60, 62, //
                                       0,   0,   3,  -1, 0,  3,  -1, 0,  2,  3,  -1, 0,  -1, // bottom row
                                       0,   0,   -1, 0,  -1, 0,  2,  -1, 0,  -1,             //
                                       0,   0,   1,  -1, 0,  1,  -1, 0,  1,  2,  -1, 0,  -1, //
                                       0,   -1,  0,  -1, 0,  -1, 0,  -1}));                  // top row
}

TEST_F(NodesTest, TwoRoomsSplitAlongTheirCommonWall) {
    // Room A (0..128) and room B (128..256) share the two-sided wall x = 128,
    // drawn southwards with A on its first side.  That wall's first seg cuts
    // 4 / 4 at cost 4; every other wall has all segs on one side.
    Saved s = BuildAndSave(TwoSquareRooms());
    ASSERT_TRUE(saved_ok);
    // The seg on the partition pointing the other way (the wall's second
    // side) goes with room B.
    EXPECT_EQ(Words(s["SEGS"]),
              W({0, 1, kNorth, 0, 0, 0, 1, 2, kEast, 1, 0, 0, 2, 3, kSouth, 2, 0, 0, 3, 0, kWest, 3, 0, 0, //
                 3, 2, kNorth, 2, 1, 0, 2, 4, kEast, 4, 0, 0, 4, 5, kSouth, 5, 0, 0, 5, 3, kWest, 6, 0, 0}));
    EXPECT_EQ(Words(s["SSECTORS"]), W({4, 0, 4, 4}));
    EXPECT_EQ(Words(s["NODES"]), W({128, 128, 0, -128, 128, 0, 0, 128, 128, 0, 128, 256, 0x8000, 0x8001}));
    EXPECT_EQ(s["REJECT"], Bytes(1, 0));
}

TEST_F(NodesTest, EqualCostGoesToTheEarlierSegAndBothDirectionsOfTheLineAreSorted) {
    // Three rooms A | B | C.  The walls x = 128 and x = 256 both cut 4 / 8 at
    // cost 8; the wall B|C is drawn first, so it is the root.  Each wall's
    // second-side seg lies on the partition pointing the other way.
    Saved s = BuildAndSave(
        MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}, {384, 128}, {384, 0}},
                  {{4, 5, 1, 2},
                   {2, 3, 0, 1},
                   {0, 1, 0, -1},
                   {1, 2, 0, -1},
                   {3, 0, 0, -1},
                   {2, 4, 1, -1},
                   {5, 3, 1, -1},
                   {4, 6, 2, -1},
                   {6, 7, 2, -1},
                   {7, 5, 2, -1}},
                  3));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["SEGS"]), W({2, 3, kSouth, 1, 0, 0, 0, 1, kNorth, 2, 0, 0,
                                   1, 2, kEast,  3, 0, 0, 3, 0, kWest,  4, 0, 0, // room A
                                   4, 5, kSouth, 0, 0, 0, 3, 2, kNorth, 1, 1, 0,
                                   2, 4, kEast,  5, 0, 0, 5, 3, kWest,  6, 0, 0, // room B
                                   5, 4, kNorth, 0, 1, 0, 4, 6, kEast,  7, 0, 0,
                                   6, 7, kSouth, 8, 0, 0, 7, 5, kWest,  9, 0, 0})); // room C
    EXPECT_EQ(Words(s["SSECTORS"]), W({4, 0, 4, 4, 4, 8}));
    // Post-order: the node of wall A|B is 0, the root (wall B|C) is last.
    EXPECT_EQ(Words(s["NODES"]), W({128, 128, 0, -128, 128, 0, 0, 128, 128, 0, 128, 256, 0x8000, 0x8001, //
                                    256, 128, 0, -128, 128, 0, 0, 256, 128, 0, 256, 384, 0,      0x8002}));
    EXPECT_EQ(s["REJECT"], Bytes(2, 0)); // 3 sectors: 9 bits
}

TEST_F(NodesTest, DiagonalPartitionSplitsAtTheTruncatedPoint) {
    // The diagonal (0,0)-(64,32) is the only seg with segs on both sides: it
    // cuts (130,250)-(120,0) at (122.45, 61.22), stored as (122, 61).  The
    // second piece's dist is the rounded length of the first, 189.17.
    Saved s =
        BuildAndSave(MakeLevel({{0, 0}, {64, 32}, {130, 250}, {120, 0}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["VERTEXES"]), W({0, 0, 64, 32, 130, 250, 120, 0, 122, 61}));
    EXPECT_EQ(Words(s["SEGS"]), W({0, 1, 4836, 0, 0, 0, 4, 3, 48736, 1, 0, 189, //
                                   2, 4, 48736, 1, 0, 0}));
    EXPECT_EQ(Words(s["SSECTORS"]), W({2, 0, 1, 2}));
    EXPECT_EQ(Words(s["NODES"]), W({0, 0, 64, 32, 61, 0, 0, 122, 250, 61, 122, 130, 0x8000, 0x8001}));
    // The added vertex exists only in the saved file.
    EXPECT_EQ(NumVertexes, 4);
}

TEST_F(NodesTest, SplitFactorBeyondSixteenBitsStillSplits) {
    // The only partition costs 2 + 2 x 32767, beyond 16 bits: with a 16-bit
    // cost starting at 32767 the region would stay one (non-convex) sub-sector.
    SplitFactor = 32767;
    Saved s =
        BuildAndSave(MakeLevel({{0, 0}, {64, 32}, {130, 250}, {120, 0}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["SSECTORS"]), W({2, 0, 1, 2}));
    EXPECT_EQ(Words(s["NODES"]), W({0, 0, 64, 32, 61, 0, 0, 122, 250, 61, 122, 130, 0x8000, 0x8001}));
}

TEST_F(NodesTest, SegCrossingNearThePartitionsEndIsSplit) {
    // (0,0)-(0,100) partitions; (-200,103)-(200,103) crosses its line at
    // (0,103), 3 units from the partition's end but 200 from its own.  Were the
    // partition's ends refused too, the seg would stay whole on the west,
    // 200 units across the line.
    Saved s = BuildAndSave(
        MakeLevel({{0, 0}, {0, 100}, {-200, 103}, {200, 103}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["VERTEXES"]), W({0, 0, 0, 100, -200, 103, 200, 103, 0, 103}));
    EXPECT_EQ(Words(s["SEGS"]), W({0, 1, kNorth, 0, 0, 0, 4, 3, kEast, 1, 0, 200, 2, 4, kEast, 1, 0, 0}));
    EXPECT_EQ(Words(s["SSECTORS"]), W({2, 0, 1, 2}));
    EXPECT_EQ(Words(s["NODES"]), W({0, 0, 0, 100, 103, 0, 0, 200, 103, 103, -200, 0, 0x8000, 0x8001}));
}

TEST_F(NodesTest, SegRefusedNearItsStartGoesToTheSideOfItsEnd) {
    // (0,0)-(0,256) partitions; (-5,100)-(300,100) crosses it 5 units from its
    // own start, so it is not cut, and it counts on the east with its 300
    // units there (whole on the side of its start it would lie west, with
    // the wall x = -100).  In the east region it then cuts the partition seg
    // at (0,100).
    Saved s = BuildAndSave(MakeLevel({{0, 0}, {0, 256}, {-5, 100}, {300, 100}, {-100, 0}, {-100, 256}},
                                     {{0, 1, 0, -1}, {2, 3, 0, -1}, {4, 5, 0, -1}}, 1));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["VERTEXES"]).size(), 14u);
    EXPECT_EQ(Words(s["VERTEXES"])[12], 0);
    EXPECT_EQ(Words(s["VERTEXES"])[13], 100);
    EXPECT_EQ(Words(s["SEGS"]), W({0, 6, kNorth, 0, 0, 0,   2, 3, kEast, 1, 0, 0, //
                                   6, 1, kNorth, 0, 0, 100,                       //
                                   4, 5, kNorth, 2, 0, 0}));
    EXPECT_EQ(Words(s["SSECTORS"]), W({2, 0, 1, 2, 1, 3}));
    EXPECT_EQ(Words(s["NODES"]),
              W({-5, 100, 305, 0,   100, 0, -5, 300, 256, 100, 0,    0,    0x8000, 0x8001, //
                 0,  0,   0,   256, 256, 0, -5, 300, 256, 0,   -100, -100, 0,      0x8002}));
}

TEST_F(NodesTest, ChoosingThePartitionAgainInTheChildIsNotAFault) {
    // The root cuts along (-74,-97)-(65,-76).  In the region above it,
    // (0,0)-(3,90) cuts (5,85)-(-42,-57) at (2.59, 77.72), stored as (2, 77):
    // a fraction of a unit across the partition.  The piece (5,85)-(2,77) thus
    // still reaches the other side; its crossing lies near its start, so it
    // counts there, and the child region chooses (0,0)-(3,90) once more.
    Saved s = BuildAndSave(MakeLevel({{0, 0}, {3, 90}, {-74, -97}, {65, -76}, {5, 85}, {-42, -57}},
                                     {{0, 1, 0, -1}, {2, 3, 0, -1}, {4, 5, 0, -1}}, 1));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["SEGS"]), W({2, 3, 1564,  1, 0, 0, 0, 1, 16036, 0, 0, 0, 4, 6, 45819, 2, 0, 0, //
                                   6, 5, 45819, 2, 0, 9}));
    EXPECT_EQ(Words(s["SSECTORS"]), W({1, 0, 1, 1, 1, 2, 1, 3}));
    EXPECT_EQ(Words(s["NODES"]), W({0,   0,   3,   90, 90,  0,   0,   3,  85, 77,  2,   5, 0x8001, 0x8002, //
                                    0,   0,   3,   90, 90,  0,   0,   5,  77, -57, -42, 2, 0,      0x8003, //
                                    -74, -97, 139, 21, -76, -97, -74, 65, 90, -57, -42, 5, 0x8000, 1}));
}

TEST_F(NodesTest, ZeroLengthSegIsNeverThePartition) {
    // A LineDef between two vertices at one place inside a square room.  As a
    // partition it would have no direction: every seg would sit "on" it and
    // go by the signs of its direction, 3 / 2, making a node the game cannot
    // use.  The room stays one sub-sector with the zero-length seg in it.
    LevelData l = SquareRoom();
    l.vertexes.push_back({128, 128});
    l.vertexes.push_back({128, 128});
    l.sidedefs.push_back({0, 0, "-", "-", "WALL", 0});
    l.linedefs.push_back({4, 5, 1, 0, 0, 4, -1});
    Saved s = BuildAndSave(l);
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["SSECTORS"]), W({5, 0}));
    EXPECT_TRUE(s["NODES"].empty());
    std::vector<int> segs = Words(s["SEGS"]);
    ASSERT_EQ(segs.size(), 30u);
    EXPECT_EQ(std::vector<int>(segs.begin() + 24, segs.end()), W({4, 5, 0, 4, 0, 0}));
}

TEST_F(NodesTest, NoSideDefsDrawsTheMeterFullAndPlacesTheBlockmapAtTheOrigin) {
    // No SideDefs: no segs, and the meter's denominator is 0.
    Saved s = BuildAndSave(MakeLevel({{0, 0}, {64, 0}}, {{0, 1, -1, -1}}, 0));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(SaveUiMeterValue[SAVEUI_NODES], 1.0);
    EXPECT_EQ(Words(s["SSECTORS"]), W({0, 0}));
    EXPECT_TRUE(s["SEGS"].empty());
    EXPECT_TRUE(s["REJECT"].empty());

    // No vertices at all: the grid of a single point at (0, 0).
    ForgetLevelData();
    MadeMapChanges = 1;
    s = Save();
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(SaveUiMeterValue[SAVEUI_NODES], 1.0);
    EXPECT_EQ(Words(s["BLOCKMAP"]), W({-64, -64, 2, 2, 8, 10, 12, 14, 0, -1, 0, -1, 0, -1, 0, -1}));
}

TEST_F(NodesTest, MapWiderThan32767UnitsIsSplitWithoutWrapping) {
    // Two square rooms 59744 units apart: differences of coordinates leave 16
    // bits, and wrapped they would put the rooms on the same side of each
    // other's walls.  Formed in 32 bits, the first room's east wall divides
    // them.
    Saved s = BuildAndSave(MakeLevel({{-30000, 0},
                                      {-30000, 256},
                                      {-29744, 256},
                                      {-29744, 0}, //
                                      {29744, 0},
                                      {29744, 256},
                                      {30000, 256},
                                      {30000, 0}},
                                     {{0, 1, 0, -1},
                                      {1, 2, 0, -1},
                                      {2, 3, 0, -1},
                                      {3, 0, 0, -1}, //
                                      {4, 5, 1, -1},
                                      {5, 6, 1, -1},
                                      {6, 7, 1, -1},
                                      {7, 4, 1, -1}},
                                     2));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["SSECTORS"]), W({4, 0, 4, 4}));
    std::vector<int> segs = Words(s["SEGS"]);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(segs[size_t(6 * k + 3)] / 4, k / 4) << "seg " << k; // LineDef's room
    EXPECT_EQ(Words(s["NODES"]), W({-29744, 256, 0, -256, 256, 0, -30000, -29744, 256, 0, 29744, 30000, //
                                    0x8000, 0x8001}));
}

// ComputeIntersection on two segs: the partition (seg1) and the seg cut.
namespace {

struct Cut {
    const char *what;
    int px0, py0, px1, py1; // partition
    int sx0, sy0, sx1, sy1; // seg to cut
    int ok, x, y;
};

} // namespace

TEST_F(NodesTest, IntersectionTruncatesAndRefusesOnlyNearTheCutSegsEnds) {
    const Cut cases[] = {
        {"parallel", 0, 0, 0, 100, 10, 0, 10, 100, 0, 0, 0},
        {"far from every end", 0, 0, 0, 100, -50, 50, 50, 50, 1, 0, 50},
        {"7 units from the cut seg's start", 0, 0, 0, 100, -7, 50, 50, 50, 0, 0, 0},
        {"8 units from the cut seg's start", 0, 0, 0, 100, -8, 50, 50, 50, 1, 0, 50},
        {"7 units from the cut seg's end", 0, 0, 0, 100, -50, 50, 7, 50, 0, 0, 0},
        {"within 7 in x only", 0, 0, 0, 100, -5, 0, 50, 110, 1, 0, 10},
        {"at the partition's end", 0, 0, 0, 100, -50, 100, 50, 100, 1, 0, 100},
        {"beyond the partition's end", 0, 0, 0, 100, -50, 300, 50, 300, 1, 0, 300},
        // (-26.67, -13.33) and (25.33, 12.67) truncate toward zero.
        {"negative point", 0, 0, 2, 1, -40, 0, -10, -30, 1, -26, -13},
        {"positive point", 0, 0, 2, 1, 0, 38, 38, 0, 1, 25, 12},
    };
    std::vector<VertexRec> v;
    for (const Cut &c : cases) {
        v.push_back({int16_t(c.px0), int16_t(c.py0)}), v.push_back({int16_t(c.px1), int16_t(c.py1)});
        v.push_back({int16_t(c.sx0), int16_t(c.sy0)}), v.push_back({int16_t(c.sx1), int16_t(c.sy1)});
    }
    ResizeLevelArray(KIND_VERTEX, int32_t(v.size()));
    for (size_t i = 0; i < v.size(); i++)
        Vertexes[i] = {v[i].x, v[i].y};
    int16_t k = 0;
    for (const Cut &c : cases) {
        Seg seg1 = {nullptr, k, int16_t(k + 1), 0, 0, 0, 0};
        Seg seg2 = {nullptr, int16_t(k + 2), int16_t(k + 3), 0, 0, 0, 0};
        k = int16_t(k + 4);
        int16_t x = -1, y = -1;
        EXPECT_EQ(ComputeIntersection(&x, &y, &seg1, &seg2), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(std::make_pair(int(x), int(y)), std::make_pair(c.x, c.y)) << c.what;
        }
    }
}

TEST_F(NodesTest, StoreInSegListAndBoundingBox) {
    ResizeLevelArray(KIND_VERTEX, 4);
    Vertexes[0] = {-10, 5}, Vertexes[1] = {30, -7}, Vertexes[2] = {4, 44}, Vertexes[3] = {0, 0};
    Seg a = {nullptr, 0, 1, 0, 0, 0, 0}, b = {&a, 2, 3, 0, 0, 0, 0};
    SEPtr list = nullptr, last = nullptr;
    StoreInSegList(&a, &list, &last);
    StoreInSegList(&b, &list, &last);
    EXPECT_EQ(list, &a);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(last, &b);
    int16_t minx, maxx, miny, maxy;
    ComputeBoundingBox(list, &minx, &maxx, &miny, &maxy);
    EXPECT_EQ(std::vector<int>({minx, maxx, miny, maxy}), std::vector<int>({-10, 30, -7, 44}));
    ComputeBoundingBox(nullptr, &minx, &maxx, &miny, &maxy);
    EXPECT_EQ(std::vector<int>({minx, maxx, miny, maxy}), std::vector<int>({32767, -32767, 32767, -32767}));
}

// The fast search must give the plain search's answer on every region: random
// sets of segs with shared lines in both directions, collinear runs,
// zero-length segs, crossings near ends, under several split factors.
namespace {

struct Region {
    std::vector<VertexRec> v;
    std::vector<std::pair<int, int>> segs; // vertex numbers
};

// Coordinates lie on a grid of 'unit' (diagonals a little off it).
Region RandomRegion(std::mt19937 &rng, int most, int unit) {
    Region r;
    std::uniform_int_distribution<int> coord(-6, 6), count(2, most), kind(0, 9);
    int n = count(rng);
    auto vertex = [&](int x, int y) {
        r.v.push_back({int16_t(x), int16_t(y)});
        return int(r.v.size()) - 1;
    };
    for (int i = 0; i < n; i++) {
        int k = kind(rng);
        if (k == 0 && !r.segs.empty()) {
            // The other side of an existing seg.
            auto s = r.segs[rng() % r.segs.size()];
            r.segs.push_back({s.second, s.first});
        } else if (k == 1 && !r.segs.empty()) {
            // Collinear with an existing seg, further along or backwards.
            auto s = r.segs[rng() % r.segs.size()];
            int dx = r.v[s.second].x - r.v[s.first].x, dy = r.v[s.second].y - r.v[s.first].y;
            int a = std::uniform_int_distribution<int>(-3, 3)(rng),
                b = std::uniform_int_distribution<int>(-3, 3)(rng);
            if (a == b) b = a + 1;
            int x0 = r.v[s.first].x, y0 = r.v[s.first].y;
            r.segs.push_back({vertex(x0 + a * dx, y0 + a * dy), vertex(x0 + b * dx, y0 + b * dy)});
        } else if (k == 2) {
            int x = coord(rng) * unit, y = coord(rng) * unit;
            r.segs.push_back({vertex(x, y), vertex(x, y)});
        } else if (k <= 5) {
            // Axis-parallel.
            int x = coord(rng) * unit, y = coord(rng) * unit, l = coord(rng) * unit;
            if (l == 0) l = unit;
            if (k == 3)
                r.segs.push_back({vertex(x, y), vertex(x + l, y)});
            else
                r.segs.push_back({vertex(x, y), vertex(x, y + l)});
        } else {
            r.segs.push_back({vertex(coord(rng) * unit + coord(rng), coord(rng) * unit + coord(rng)),
                              vertex(coord(rng) * unit + coord(rng), coord(rng) * unit + coord(rng))});
        }
    }
    return r;
}

// The cut points appended to the level's vertices, as the saver adds them.
int32_t AppendVertex(int16_t x, int16_t y) {
    if (!ResizeLevelArray(KIND_VERTEX, int32_t(NumVertexes) + 1)) return -1;
    Vertexes[NumVertexes - 1] = {x, y};
    return NumVertexes - 1;
}

} // namespace

TEST_F(NodesTest, FastSearchChoosesExactlyAsThePlainOne) {
    std::mt19937 rng(20240601);
    NodesNewVertex = AppendVertex;
    for (int iter = 0; iter < 1500; iter++) {
        // Every tenth region is large and wide enough for the searches that
        // count whole boxes of segs, keep sorted ends from region to region
        // and set long segs apart.
        Region r = iter % 10 == 9 ? RandomRegion(rng, 240, 64) : RandomRegion(rng, 40, 16);
        SplitFactor = int16_t(std::vector<int>{0, 1, 8, 8, 17}[iter % 5]);
        ResizeLevelArray(KIND_VERTEX, 0);
        ResizeLevelArray(KIND_VERTEX, int32_t(r.v.size()));
        for (size_t i = 0; i < r.v.size(); i++)
            Vertexes[i] = {r.v[i].x, r.v[i].y};

        // The choice for the whole region.
        std::vector<Seg> segs(r.segs.size());
        for (size_t i = 0; i < segs.size(); i++)
            segs[i] = {i + 1 < segs.size() ? &segs[i + 1] : nullptr,
                       int16_t(r.segs[i].first),
                       int16_t(r.segs[i].second),
                       0,
                       int16_t(i),
                       0,
                       0};
        ASSERT_EQ(FindNodeLine(&segs[0]), FindNodeLinePlain(&segs[0])) << "iteration " << iter;

        // The whole tree built both ways; the fast build of every other
        // large region on three threads.
        std::vector<int> out[2];
        for (int plain = 0; plain < 2; plain++) {
            NodesPlainSearch = Bool(plain);
            NodesThreads = (!plain && iter % 20 == 9) ? 3 : 1;
            ResizeLevelArray(KIND_VERTEX, int32_t(r.v.size()));
            SEPtr list = nullptr, last = nullptr;
            for (size_t i = 0; i < r.segs.size(); i++) {
                SEPtr s = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
                *s = {nullptr, int16_t(r.segs[i].first), int16_t(r.segs[i].second), 0, int16_t(i), 0, 0};
                StoreInSegList(s, &list, &last);
            }
            NPtr root = nullptr;
            uint16_t child;
            CreateNodes(&root, &child, list);
            for (SEPtr s = Segs; s;) {
                out[plain].insert(out[plain].end(), {s->start, s->end, s->linedef, s->dist});
                SEPtr next = s->next;
                FreeFarMemory(s);
                s = next;
            }
            for (SSPtr s = SSectors; s;) {
                out[plain].insert(out[plain].end(), {s->num, s->first});
                SSPtr next = s->next;
                FreeMemory(s);
                s = next;
            }
            for (int i = int(r.v.size()); i < NumVertexes; i++)
                out[plain].insert(out[plain].end(), {Vertexes[i].x, Vertexes[i].y});
            std::function<void(NPtr)> walk = [&](NPtr n) {
                if (!n) return;
                out[plain].insert(out[plain].end(), {n->x, n->y, n->dx, n->dy, n->child1, n->child2});
                walk(n->node1);
                walk(n->node2);
            };
            walk(root);
            ForgetNodes(root);
            Segs = LastSeg = nullptr;
            SSectors = LastSSector = nullptr;
            NumSegs = NumSSectors = 0;
        }
        NodesPlainSearch = 0;
        NodesThreads = 1;
        ASSERT_EQ(out[0], out[1]) << "iteration " << iter;
    }
}

// A star of 32 long two-sided LineDefs crossing each other: 64 segs and
// many cuts, enough for the node builder's threads.
namespace {

fixture::LevelData Star() {
    std::vector<VertexRec> v;
    std::vector<Wall> w;
    for (int i = 0; i < 32; i++) {
        double a = 3.14159265358979 * i / 32;
        int x = int(std::lround(1000 * std::cos(a))), y = int(std::lround(1000 * std::sin(a)));
        v.push_back({int16_t(x + 7 * i), int16_t(y - 3 * i)});
        v.push_back({int16_t(-x + 5 * i), int16_t(-y + 2 * i)});
        w.push_back({int16_t(2 * i), int16_t(2 * i + 1), 0, 0});
    }
    return MakeLevel(v, w, 1);
}

} // namespace

TEST_F(NodesTest, ThreadsSaveTheSameFileAndRefuseALevelOutOfVertexNumbersAlike) {
    LoadLevel(Star());
    Saved one = Save();
    ASSERT_TRUE(saved_ok);
    ASSERT_GT(one["VERTEXES"].size() / 4, 64u + 100u) << "the star should need many cuts";
    for (int threads : {2, 5}) {
        NodesThreads = threads;
        Saved many = Save();
        ASSERT_TRUE(saved_ok);
        EXPECT_EQ(many.data, one.data) << threads << " threads";
    }
    // With room for only a few cut points the level is refused part way
    // through, and everything the builder made is released.
    for (int threads : {1, 4}) {
        NodesThreads = threads;
        ASSERT_TRUE(ResizeLevelArray(KIND_VERTEX, 32767 - 20));
        uint64_t before = MemoryInUse();
        SaveUiBatch = 1;
        Save();
        EXPECT_FALSE(saved_ok) << threads << " threads";
        EXPECT_NE(printed.find("its nodes need more than 32767 vertices or segs"), std::string::npos);
        EXPECT_EQ(NumVertexes, 32767 - 20);
        EXPECT_EQ(Segs, nullptr);
        EXPECT_EQ(NumSegs, 0);
        EXPECT_EQ(MemoryInUse(), before) << threads << " threads";
        ResizeLevelArray(KIND_VERTEX, 64);
    }
}
