// Inserting objects: blank and copied objects of every kind, exact vertices
// for the node builder, the arrays growing, and the change flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "levels/levels.h"
#include "memory/memory.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

// Each test starts with no level data, both change flags clear and an empty swap history. TearDown
// also resets the globals the tests touch, so that nothing carries over to the next test.
class InsertTest : public testing::Test {
  protected:
    void SetUp() override {
        InitSwap();
        TakeSwapHistory();
        Quieter = 1;
        MadeChanges = MadeMapChanges = 0;
        // The bounds start inside out, minimum above maximum, so the first snapped Vertex sets all
        // four of them.
        MapMinX = MapMinY = 32767;
        MapMaxX = MapMaxY = -32767;
    }
    void TearDown() override {
        ForgetLevelData();
        Quieter = 0;
        MadeChanges = MadeMapChanges = 0;
        // One test replaces this global, and later tests would otherwise inherit its name.
        DefaultWallTexture = "GRSTNPB";
    }
};

// A name of eight characters fills its field and has no terminator, so the length is capped at 8.
std::string Name(const char n[8]) {
    return std::string(n, strnlen(n, 8));
}

} // namespace

TEST_F(InsertTest, BlankAndCopiedThings) {
    // Object -1 asks for a blank object. A Thing keeps the coordinates given, without the snapping
    // to 8 that Vertices get.
    InsertObject(KIND_THING, -1, 10, -20);
    ASSERT_EQ(NumThings, 1);
    EXPECT_EQ(
        std::vector<int>({Things[0].xpos, Things[0].ypos, Things[0].type, Things[0].angle, Things[0].when}),
        std::vector<int>({10, -20, 66, 0, 7}));
    // The record holds angle before type, unlike the vectors compared here: 270 is the angle, 2004
    // the type.
    Things[0] = {1, 2, 270, 2004, 0x13};
    InsertObject(KIND_THING, 0, 300, 400);
    ASSERT_EQ(NumThings, 2);
    EXPECT_EQ(
        std::vector<int>({Things[1].xpos, Things[1].ypos, Things[1].type, Things[1].angle, Things[1].when}),
        std::vector<int>({300, 400, 2004, 270, 0x13}));
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(InsertTest, BlankAndCopiedLineDefs) {
    InsertObject(KIND_VERTEX, -1, 0, 0);
    InsertObject(KIND_VERTEX, -1, 64, 0);
    InsertObject(KIND_VERTEX, -1, 64, 64);
    // The three Vertex inserts raise this flag, so it is cleared to show that LineDef inserts
    // leave it alone.
    MadeMapChanges = 0;
    // The blank LineDef runs from Vertex 0 to Vertex 2, the last of the three. The coordinates
    // 999, 999 leave no trace in it.
    InsertObject(KIND_LINEDEF, -1, 999, 999);
    ASSERT_EQ(NumLineDefs, 1);
    const LineDef &l = LineDefs[0];
    EXPECT_EQ(std::vector<int>({l.start, l.end, l.flags, l.type, l.tag, l.sidedef1, l.sidedef2}),
              std::vector<int>({0, 2, 1, 0, 0, -1, -1}));
    // A copy keeps everything but the SideDefs: 0 and 1 become -1, so two LineDefs never share a
    // SideDef through copying.
    LineDefs[0] = {1, 2, 0x24, 97, 5, 0, 1};
    InsertObject(KIND_LINEDEF, 0, 0, 0);
    const LineDef &c = LineDefs[1];
    EXPECT_EQ(std::vector<int>({c.start, c.end, c.flags, c.type, c.tag, c.sidedef1, c.sidedef2}),
              std::vector<int>({1, 2, 0x24, 97, 5, -1, -1}));
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(InsertTest, BlankAndCopiedSideDefsAndSectors) {
    DefaultWallTexture = "LONGNAME12"; // only 8 characters are kept
    InsertObject(KIND_SECTOR, -1, 0, 0);
    InsertObject(KIND_SIDEDEF, -1, 0, 0);
    ASSERT_EQ(NumSideDefs, 1);
    EXPECT_EQ(Name(SideDefs[0].tex1), "-");
    EXPECT_EQ(Name(SideDefs[0].tex2), "-");
    EXPECT_EQ(Name(SideDefs[0].tex3), "LONGNAME");
    EXPECT_EQ(SideDefs[0].sector, 0); // the Sector just made
    EXPECT_EQ(std::vector<int>({SideDefs[0].xoff, SideDefs[0].yoff}), std::vector<int>({0, 0}));
    EXPECT_EQ(MadeMapChanges, 1);

    // Eight letters need the brace form, because C++ rejects a string literal whose terminator
    // does not fit the array.
    SideDefs[0] = {-4, 9, {'U', 'P', 'P', 'E', 'R', 'T', 'E', 'X'}, "LOW", "MID", 0};
    InsertObject(KIND_SIDEDEF, 0, 0, 0);
    const SideDef &s = SideDefs[1];
    EXPECT_EQ(std::vector<int>({s.xoff, s.yoff, s.sector}), std::vector<int>({-4, 9, 0}));
    EXPECT_EQ(Name(s.tex1), "UPPERTEX");
    EXPECT_EQ(Name(s.tex2), "LOW");
    EXPECT_EQ(Name(s.tex3), "MID");

    const Sector &b = Sectors[0];
    EXPECT_EQ(std::vector<int>({b.floorh, b.ceilh, b.light, b.special, b.tag}),
              std::vector<int>({DefaultFloorHeight, DefaultCeilingHeight, 255, 0, 0}));
    EXPECT_EQ(Name(b.floort), DefaultFloorTexture);
    EXPECT_EQ(Name(b.ceilt), DefaultCeilingTexture);
    // The five numbers all differ, so a copy that mixed up two fields would show.
    Sectors[0] = {-8, 200, {'F', 'L', 'A', 'T', 'N', 'A', 'M', '8'}, "F_SKY1", 144, 9, 77};
    InsertObject(KIND_SECTOR, 0, 0, 0);
    const Sector &c = Sectors[1];
    EXPECT_EQ(std::vector<int>({c.floorh, c.ceilh, c.light, c.special, c.tag}),
              std::vector<int>({-8, 200, 144, 9, 77}));
    EXPECT_EQ(Name(c.floort), "FLATNAM8");
    EXPECT_EQ(Name(c.ceilt), "F_SKY1");
}

TEST_F(InsertTest, VerticesSnapToEightUnlessPlacedExactly) {
    // Snapping goes down to a multiple of 8, not to the nearest one or towards zero: 13 becomes 8
    // rather than 16, and -3 becomes -8 rather than 0.
    InsertObject(KIND_VERTEX, -1, 13, -3);
    ASSERT_EQ(NumVertexes, 1);
    EXPECT_EQ(std::make_pair(int(Vertexes[0].x), int(Vertexes[0].y)), std::make_pair(8, -8));
    // The bounds take the snapped position, not the one passed in.
    EXPECT_EQ(std::vector<int>({MapMinX, MapMinY, MapMaxX, MapMaxY}), std::vector<int>({8, -8, 8, -8}));
    EXPECT_EQ(MadeMapChanges, 1);
    InsertObject(KIND_VERTEX, 0, 100, 100); // a copy snaps too
    EXPECT_EQ(std::make_pair(int(Vertexes[1].x), int(Vertexes[1].y)), std::make_pair(96, 96));
    EXPECT_EQ(MapMaxX, 96);

    // The node builder's split points: exact, bounds and geometry flag alone.
    MadeMapChanges = 0;
    MadeChanges = 0;
    InsertObject(KIND_VERTEX, -2, 13, -3);
    EXPECT_EQ(std::make_pair(int(Vertexes[2].x), int(Vertexes[2].y)), std::make_pair(13, -3));
    EXPECT_EQ(std::vector<int>({MapMinX, MapMinY, MapMaxX, MapMaxY}), std::vector<int>({8, -8, 96, 96}));
    EXPECT_EQ(MadeMapChanges, 0);
    EXPECT_EQ(MadeChanges, 1);
}

TEST_F(InsertTest, OtherKindsAndFullArraysInsertNothing) {
    // A kind that cannot be inserted still raises MadeChanges, whereas the full array below leaves
    // it at 0.
    InsertObject(KIND_SEG, -1, 0, 0);
    EXPECT_EQ(MadeChanges, 1);
    MadeChanges = 0;
    // 32767 is the largest number a signed 16-bit field can hold, and LineDefs store their Vertex
    // and SideDef numbers in such fields.
    ASSERT_TRUE(ResizeLevelArray(KIND_THING, 32767));
    InsertObject(KIND_THING, -1, 0, 0);
    EXPECT_EQ(NumThings, 32767);
    EXPECT_EQ(MadeChanges, 0);
}

TEST_F(InsertTest, ArrayIsEnlargedBeforeItsCountIsRaised) {
    // The growth fails once: the swapper writes the arrays out and the
    // growth is retried.  What it writes is the records that exist.
    for (int i = 0; i < 5; i++)
        InsertObject(KIND_VERTEX, -2, i, i);
    InsertObject(KIND_THING, -1, 0, 0);
    // Drops earlier entries, so the search below sees only what the next insert causes.
    TakeSwapHistory();
    FailNextAllocations(1);
    InsertObject(KIND_VERTEX, -2, 77, 88);
    std::string history = TakeSwapHistory();
    // A Vertex is two 16-bit numbers, 4 bytes, so five make 20. A count raised too early would
    // give 24 and write out a record that has no memory yet.
    EXPECT_NE(history.find("out 4 20"), std::string::npos) << history; // 5 vertices, not 6
    ASSERT_EQ(NumVertexes, 6);
    // Exact placement gave these Vertices x from 0 to 4. Snapped, they would all be 0, and records
    // lost or shuffled by the swap would go unnoticed.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(Vertexes[i].x, i);
    EXPECT_EQ(std::make_pair(int(Vertexes[5].x), int(Vertexes[5].y)), std::make_pair(77, 88));
}
