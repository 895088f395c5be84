// Two rooms worked out by hand, every byte of the derived entries: an
// L-shaped room (one split, two sub-sectors) and a square room with a pillar
// (four candidates of equal cost, three nodes, a wall cut twice).
#include <gtest/gtest.h>

#include "nodes/save_fixture.h"

using namespace fixture;
using namespace savefix;

namespace {

class RoomsTest : public SaveTest {};

constexpr int kNorth = 16384, kEast = 0, kSouth = 49153, kWest = 32768;

} // namespace

TEST_F(RoomsTest, LShapedRoomIsCutAlongItsInnerCorner) {
    // Clockwise: x = 0 up, y = 256 east, x = 128 down, y = 128 east,
    // x = 256 down, y = 0 west.  The walls x = 0, y = 256, x = 256 and y = 0
    // have every seg on one side.  x = 128 (seg 2) cuts the south wall at
    // (128, 0): 4 / 3 and one split, cost 12.  y = 128 (seg 3) cuts the west
    // wall at (0, 128) and costs 12 too: the earlier seg 2 is the partition.
    Saved s = BuildAndSave(MakeLevel(
        {{0, 0}, {0, 256}, {128, 256}, {128, 128}, {256, 128}, {256, 0}},
        {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 4, 0, -1}, {4, 5, 0, -1}, {5, 0, 0, -1}}, 1));
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["VERTEXES"]), W({0, 0, 0, 256, 128, 256, 128, 128, 256, 128, 256, 0, 128, 0}));
    // The south wall's piece west of the cut starts 128 units along it.
    EXPECT_EQ(Words(s["SEGS"]), W({0, 1, kNorth, 0, 0, 0, 1, 2, kEast,  1, 0, 0,   //
                                   2, 3, kSouth, 2, 0, 0, 6, 0, kWest,  5, 0, 128, //
                                   3, 4, kEast,  3, 0, 0, 4, 5, kSouth, 4, 0, 0,   //
                                   5, 6, kWest,  5, 0, 0}));
    EXPECT_EQ(Words(s["SSECTORS"]), W({4, 0, 3, 4}));
    EXPECT_EQ(Words(s["NODES"]), W({128, 256, 0, -128, 256, 0, 0, 128, 128, 0, 128, 256, 0x8000, 0x8001}));
    EXPECT_EQ(s["REJECT"], Bytes(1, 0));
    // The grid of the 256 x 256 bounds from (-64, -64), 4 x 4 blocks.
    EXPECT_EQ(Words(s["BLOCKMAP"]), W({-64, -64, 4,  4,                                                  //
                                       20,  24,  27, 31, 33, 36, 40, 44, 46, 50, 54, 56, 58, 60, 62, 64, //
                                       0,   0,   5,  -1, 0,  5,  -1, 0,  4,  5,  -1, 0,  -1, // row 0
                                       0,   0,   -1, 0,  2,  3,  -1, 0,  3,  4,  -1, 0,  -1, // row 1
                                       0,   0,   1,  -1, 0,  1,  2,  -1, 0,  -1, 0,  -1,     // row 2
                                       0,   -1,  0,  -1, 0,  -1, 0,  -1}));                  // row 3
}

TEST_F(RoomsTest, RoomWithAPillarIsCutAroundThePillar) {
    // A square room 0..256 drawn clockwise, a pillar 96..160 drawn
    // anticlockwise (its walls face the room).  Each pillar wall cuts two
    // outer walls, 4 / 6 at cost 22: the first, y = 96 (seg 4), is the root.
    // Above it, x = 160 (seg 5) cuts the north wall, 3 / 4 at cost 12, as
    // x = 96 would; left of that, y = 160 (seg 6) cuts the west wall's upper
    // piece once more, 3 / 2 at cost 11.
    Saved s = BuildAndSave(MakeLevel({{0, 0},
                                      {0, 256},
                                      {256, 256},
                                      {256, 0}, //
                                      {96, 96},
                                      {160, 96},
                                      {160, 160},
                                      {96, 160}},
                                     {{0, 1, 0, -1},
                                      {1, 2, 0, -1},
                                      {2, 3, 0, -1},
                                      {3, 0, 0, -1}, //
                                      {4, 5, 0, -1},
                                      {5, 6, 0, -1},
                                      {6, 7, 0, -1},
                                      {7, 4, 0, -1}},
                                     1));
    ASSERT_TRUE(saved_ok);
    // Split points in the order made: (0, 96) and (256, 96) by the root,
    // (160, 256) below node 1, (0, 160) below node 0.
    EXPECT_EQ(Words(s["VERTEXES"]),
              W({0, 0,  0,   256, 256, 256, 256, 0,  96, 96, 160, 96, 160, 160, 96, 160, //
                 0, 96, 256, 96,  160, 256, 0,   160}));
    // The west wall is cut twice: its top piece starts 96 + 64 units along.
    EXPECT_EQ(Words(s["SEGS"]), W({0,  8,  kNorth, 0, 0, 0,   9, 3,  kSouth, 2, 0, 160,  //
                                   3,  0,  kWest,  3, 0, 0,   4, 5,  kEast,  4, 0, 0,    // below y = 96
                                   10, 2,  kEast,  1, 0, 160, 2, 9,  kSouth, 2, 0, 0,    //
                                   5,  6,  kNorth, 5, 0, 0,                              // east of x = 160
                                   11, 1,  kNorth, 0, 0, 160, 1, 10, kEast,  1, 0, 0,    //
                                   6,  7,  kWest,  6, 0, 0,                              // above y = 160
                                   8,  11, kNorth, 0, 0, 96,  7, 4,  kSouth, 7, 0, 0})); // west of the pillar
    EXPECT_EQ(Words(s["SSECTORS"]), W({4, 0, 3, 4, 3, 7, 2, 10}));
    // Post-order: the deepest node first, the root last.
    EXPECT_EQ(Words(s["NODES"]), W({160, 160, -64, 0,  256, 160, 0,   160, 160, 96, 0, 96,  0x8002, 0x8003, //
                                    160, 96,  0,   64, 256, 96,  160, 256, 256, 96, 0, 160, 0x8001, 0,      //
                                    96,  96,  64,  0,  96,  0,   0,   256, 256, 96, 0, 256, 0x8000, 1}));
    EXPECT_EQ(s["REJECT"], Bytes(1, 0));
    EXPECT_EQ(Words(s["BLOCKMAP"]), W({-64, -64, 4,  4,                                                  //
                                       20,  24,  27, 31, 33, 36, 42, 45, 47, 51, 54, 58, 60, 62, 64, 66, //
                                       0,   0,   3,  -1, 0,  3,  -1, 0,  2,  3,  -1, 0,  -1,     // row 0
                                       0,   0,   -1, 0,  4,  5,  6,  7,  -1, 0,  2,  -1, 0,  -1, // row 1
                                       0,   0,   1,  -1, 0,  1,  -1, 0,  1,  2,  -1, 0,  -1,     // row 2
                                       0,   -1,  0,  -1, 0,  -1, 0,  -1}));                      // row 3
    EXPECT_EQ(NumVertexes, 8);
}
