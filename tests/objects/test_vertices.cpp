// Vertex and LineDef operations: free tags, flipping, joining, merging,
// automatic merging after a drag, and splitting.
#include <gtest/gtest.h>

#include "objects/objects_fixture.h"

using namespace objfix;
using fixture::LevelData;

namespace {

class VerticesTest : public DialogTest {};

const std::pair<std::string, std::string> kSamePlace = {"Some Vertices occupy the same position",
                                                        "Do you want to merge them into one?"};
const std::pair<std::string, std::string> kOnLineDef = {"Some Vertices are on a LineDef",
                                                        "Do you want to split the LineDef there?"};
const std::pair<std::string, std::string> kSuperimposed = {"Some LineDefs are superimposed",
                                                           "Do you want to merge them into one?"};

std::pair<int, int> Pos(int v) {
    return {Vertexes[v].x, Vertexes[v].y};
}

TEST_F(VerticesTest, FreeTags) {
    LevelData l;
    l.vertexes = {{0, 0}, {8, 0}};
    for (int16_t tag : {2, 1, 4, 0})
        l.linedefs.push_back({0, 1, 1, 0, tag, -1, -1});
    l.sectors = {{0, 128, "F", "C", 160, 0, 3}, {0, 128, "F", "C", 160, 0, 0}};
    fixture::PutLevel(l);
    EXPECT_EQ(FindFreeTag(), 5);
    EXPECT_FALSE(MadeChanges);
    fixture::PutLevel({});
    EXPECT_EQ(FindFreeTag(), 1);
    l.sectors[0].tag = 6;
    fixture::PutLevel(l);
    EXPECT_EQ(FindFreeTag(), 3);
}

TEST_F(VerticesTest, FlipAndSwap) {
    LevelData l;
    l.vertexes = {{0, 0}, {64, 0}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}};
    l.sidedefs = {{0, 0, "-", "-", "W", 0}, {0, 0, "-", "-", "W", 0}};
    l.linedefs = {{0, 1, 1, 0, 0, 0, -1}, {0, 1, 4, 0, 0, 0, 1}};
    fixture::PutLevel(l);
    SelPtr list = MakeList({0});
    FlipLineDefs(list, TRUE);
    EXPECT_EQ(LineDefs[0].start, 1);
    EXPECT_EQ(LineDefs[0].end, 0);
    EXPECT_EQ(LineDefs[0].sidedef1, -1);
    EXPECT_EQ(LineDefs[0].sidedef2, 0);
    EXPECT_TRUE(MadeMapChanges);
    ForgetSelection(&list);
    list = MakeList({1});
    FlipLineDefs(list, FALSE);
    EXPECT_EQ(LineDefs[1].start, 0);
    EXPECT_EQ(LineDefs[1].sidedef1, 1);
    EXPECT_EQ(LineDefs[1].sidedef2, 0);
    ForgetSelection(&list);
}

// A chain of Vertexes 0..11 joined by LineDefs i -> i + 1, one SideDef each.
LevelData Chain() {
    LevelData l;
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}};
    for (int i = 0; i < 12; i++)
        l.vertexes.push_back({static_cast<int16_t>(i * 64), static_cast<int16_t>(i % 2 * 32)});
    for (int i = 0; i < 11; i++) {
        l.sidedefs.push_back({static_cast<int16_t>(i), 0, "-", "-", "W", 0});
        l.linedefs.push_back({static_cast<int16_t>(i), static_cast<int16_t>(i + 1), 1,
                              static_cast<int16_t>(i), 0, static_cast<int16_t>(i), -1});
    }
    return l;
}

TEST_F(VerticesTest, DeletingVertexesFiveAndNineJoinsTheirLineDefs) {
    fixture::PutLevel(Chain());
    SelPtr list = MakeList({5, 9});
    DeleteVerticesJoinLineDefs(list);
    ForgetSelection(&list);
    EXPECT_TRUE(Boxes({}));
    ASSERT_EQ(NumVertexes, 10);
    EXPECT_EQ(NumLineDefs, 9);
    EXPECT_TRUE(fixture::LevelInvariants());
    std::vector<int> xs;
    for (int i = 0; i < NumVertexes; i++)
        xs.push_back(Vertexes[i].x / 64);
    EXPECT_EQ(xs, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 10, 11}));
    // Still one chain; the joined LineDefs keep the properties of the one
    // that ended at the deleted Vertex.
    for (int i = 0; i < NumLineDefs; i++) {
        EXPECT_EQ(LineDefs[i].start, i);
        EXPECT_EQ(LineDefs[i].end, i + 1);
    }
    EXPECT_EQ(LineDefs[4].type, 4);
    EXPECT_EQ(SideDefs[LineDefs[4].sidedef1].xoff, 4);
    EXPECT_EQ(LineDefs[5].type, 6);
    EXPECT_EQ(NumSideDefs, 9);
    EXPECT_TRUE(MadeMapChanges);
}

TEST_F(VerticesTest, JoiningRefusesVertexesNotBetweenTwoLineDefs) {
    const LevelData l = TwoRooms();
    fixture::PutLevel(l);
    // (256, 256) is shared by three LineDefs; the stray's start begins one
    // LineDef and ends none.  Then (0, 256), between A west and A top, goes.
    SelPtr list = MakeList({TwoRoomsVertex(2), TwoRoomsVertex(6), TwoRoomsVertex(1)});
    Answer("  ");
    DeleteVerticesJoinLineDefs(list);
    ForgetSelection(&list);
    const std::string why = "The Vertex must be the start of one LineDef and the end of another one";
    EXPECT_TRUE(Boxes(
        {{"Cannot delete Vertex #" + std::to_string(TwoRoomsVertex(2)) + " and join the LineDefs", why},
         {"Cannot delete Vertex #" + std::to_string(TwoRoomsVertex(6)) + " and join the LineDefs", why}}));
    EXPECT_EQ(NumVertexes, 7);
    EXPECT_EQ(NumLineDefs, 7);
    EXPECT_EQ(NumSideDefs, 7);
    EXPECT_TRUE(fixture::LevelInvariants());
    LevelData after = fixture::TakeLevel();
    for (auto &d : after.linedefs)
        if (d.type == 0) {
            EXPECT_EQ(PosKey(after, d.start) + PosKey(after, d.end), "(0,0)(256,256)");
        }
    // Refusals alone change nothing.
    fixture::PutLevel(l);
    list = MakeList({TwoRoomsVertex(2)});
    Answer(" ");
    DeleteVerticesJoinLineDefs(list);
    EXPECT_TRUE(Boxes(
        {{"Cannot delete Vertex #" + std::to_string(TwoRoomsVertex(2)) + " and join the LineDefs", why}}));
    ForgetSelection(&list);
    EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(l));
    EXPECT_FALSE(MadeChanges);
}

TEST_F(VerticesTest, MergingNeedsTwoVertexes) {
    fixture::PutLevel(Chain());
    SelPtr list = MakeList({3});
    Answer(" ");
    MergeVertices(&list);
    EXPECT_TRUE(Boxes({{"You must select at least two vertices", ""}}));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(NumVertexes, 12);
    EXPECT_FALSE(MadeChanges);
}

// Merging A (first), B and C where a LineDef runs from B to C.
TEST_F(VerticesTest, MergingIntoTheFirstVertex) {
    fixture::PutLevel(Chain());
    SelPtr list = MakeList({2, 7, 8}); // A = 2, B = 7, C = 8
    MergeVertices(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(NumVertexes, 10);
    EXPECT_TRUE(fixture::LevelInvariants());
    LevelData after = fixture::TakeLevel();
    // 6 -> 7 now runs to A; 8 -> 9 now starts at A; 7 -> 8 is gone; the
    // LineDefs of A itself stay as they were.
    for (auto &d : after.linedefs) {
        if (d.type == 6) {
            EXPECT_EQ(PosKey(after, d.end), "(128,0)");
        }
        if (d.type == 8) {
            EXPECT_EQ(PosKey(after, d.start), "(128,0)");
        }
        if (d.type == 2) {
            EXPECT_EQ(PosKey(after, d.start) + PosKey(after, d.end), "(128,0)(192,32)");
        }
    }
    EXPECT_EQ(NumLineDefs, 10);
    for (int i = 0; i < NumLineDefs; i++)
        EXPECT_NE(LineDefs[i].type, 7);
    for (int i = 0; i < NumLineDefs; i++)
        if (LineDefs[i].type == 8) {
            EXPECT_EQ(Pos(LineDefs[i].start), std::make_pair(128, 0));
        }
    EXPECT_TRUE(MadeMapChanges);
}

// A merge never shrinks a LineDef to the surviving Vertex: 1 -> 2 stays
// attached to 1 and goes with it, while 0 -> 1 now runs to 2.
TEST_F(VerticesTest, MergingNeighboursDeletesTheLineDefBetweenThem) {
    fixture::PutLevel(Chain());
    SelPtr list = MakeList({2, 1});
    MergeVertices(&list);
    EXPECT_EQ(NumVertexes, 11);
    ASSERT_EQ(NumLineDefs, 10);
    EXPECT_EQ(LineDefs[0].start, 0);
    EXPECT_EQ(LineDefs[0].end, 1); // Vertex 2 is number 1 now
    EXPECT_EQ(Vertexes[1].x, 128);
    EXPECT_EQ(LineDefs[1].type, 2);
    EXPECT_TRUE(fixture::LevelInvariants());
}

LevelData TwoSquares() {
    // Two separate one-sided squares, drawn clockwise: left (0..64) and
    // right (128..192); Vertexes 0..3 and 4..7.
    LevelData l;
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}, {8, 128, "F", "C", 160, 0, 0}};
    int16_t xs[] = {0, 128};
    for (int s = 0; s < 2; s++) {
        int16_t x = xs[s];
        l.vertexes.push_back({x, 0});
        l.vertexes.push_back({x, 64});
        l.vertexes.push_back({static_cast<int16_t>(x + 64), 64});
        l.vertexes.push_back({static_cast<int16_t>(x + 64), 0});
        for (int i = 0; i < 4; i++) {
            l.sidedefs.push_back(
                {static_cast<int16_t>(s * 4 + i), 0, "-", "-", "W", static_cast<int16_t>(s)});
            l.linedefs.push_back({static_cast<int16_t>(s * 4 + i), static_cast<int16_t>(s * 4 + (i + 1) % 4),
                                  1, static_cast<int16_t>(s * 4 + i), 0, static_cast<int16_t>(s * 4 + i),
                                  -1});
        }
    }
    return l;
}

TEST_F(VerticesTest, AutoMergeOfAVertexDroppedOnAnother) {
    fixture::PutLevel(Chain());
    Vertexes[9] = Vertexes[4]; // dragged 9 onto 4
    SelPtr list = MakeList({9});
    Answer("y");
    EXPECT_TRUE(AutoMergeVertices(&list));
    EXPECT_TRUE(Boxes({kSamePlace}));
    // The moved one is deleted; the list now holds the survivor.
    EXPECT_EQ(NumVertexes, 11);
    EXPECT_EQ(ListOf(list), (std::vector<int>{4}));
    for (int i = 0; i < NumVertexes; i++)
        EXPECT_NE(Vertexes[i].x, 9 * 64);
    EXPECT_TRUE(fixture::LevelInvariants());
    ForgetSelection(&list);

    // "No" stops everything at once.
    fixture::PutLevel(Chain());
    Vertexes[9] = Vertexes[4];
    list = MakeList({9});
    Answer("n");
    EXPECT_TRUE(AutoMergeVertices(&list));
    EXPECT_TRUE(Boxes({kSamePlace}));
    EXPECT_EQ(NumVertexes, 12);
    EXPECT_EQ(ListOf(list), (std::vector<int>{9}));
    EXPECT_FALSE(MadeChanges);
    ForgetSelection(&list);

    // Nothing to merge: no question, false.
    fixture::PutLevel(Chain());
    list = MakeList({9});
    EXPECT_FALSE(AutoMergeVertices(&list));
    EXPECT_TRUE(Boxes({}));
    ForgetSelection(&list);
}

// Several moved Vertexes in one list: every entry keeps naming its Vertex
// while the others are merged and deleted.
TEST_F(VerticesTest, AutoMergeRenumbersTheCallersList) {
    fixture::PutLevel(Chain());
    Vertexes[3] = Vertexes[10];
    Vertexes[6] = Vertexes[1];
    Vertexes[5].x = 1000; // moved, but onto nothing
    Vertexes[5].y = 1000;
    SelPtr list = MakeList({3, 5, 6});
    Answer("y");
    EXPECT_TRUE(AutoMergeVertices(&list));
    EXPECT_TRUE(Boxes({kSamePlace})); // once per pass
    EXPECT_EQ(NumVertexes, 10);
    std::vector<std::pair<int, int>> listed;
    for (int v : ListOf(list))
        listed.push_back(Pos(v));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::pair<int, int>>{{64, 32}, {640, 0}, {1000, 1000}}));
    EXPECT_TRUE(fixture::LevelInvariants());
    ForgetSelection(&list);
}

TEST_F(VerticesTest, AutoMergeSplitsALineDefUnderADroppedVertex) {
    LevelData l = TwoSquares();
    fixture::PutLevel(l);
    // The right square's corner (128, 0) dropped 2 units from the middle of
    // the left square's top wall (0, 64)-(64, 64).
    Vertexes[4] = {30, 62};
    SelPtr list = MakeList({4});
    Expert = 1;
    EXPECT_TRUE(AutoMergeVertices(&list));
    EXPECT_TRUE(Boxes({}));
    EXPECT_EQ(NumLineDefs, 9);
    EXPECT_EQ(NumSideDefs, 9);
    const LineDef &top = LineDefs[1], &rest = LineDefs[8];
    EXPECT_EQ(top.end, 4);
    EXPECT_EQ(rest.start, 4);
    EXPECT_EQ(rest.end, 2);
    EXPECT_EQ(rest.type, top.type);
    ASSERT_EQ(rest.sidedef1, 8);
    EXPECT_EQ(SideDefs[8].xoff, SideDefs[top.sidedef1].xoff);
    EXPECT_EQ(rest.sidedef2, -1);
    EXPECT_TRUE(MadeMapChanges);
    EXPECT_TRUE(fixture::LevelInvariants());
    ForgetSelection(&list);

    // Further than 3 units: nothing.
    fixture::PutLevel(l);
    Vertexes[4] = {30, 60};
    list = MakeList({4});
    EXPECT_FALSE(AutoMergeVertices(&list));
    EXPECT_EQ(NumLineDefs, 8);
    ForgetSelection(&list);

    // Asked when not Expert; "no" changes nothing.
    Expert = 0;
    fixture::PutLevel(l);
    Vertexes[4] = {30, 64};
    list = MakeList({4});
    Answer("n");
    EXPECT_TRUE(AutoMergeVertices(&list));
    EXPECT_TRUE(Boxes({kOnLineDef}));
    EXPECT_EQ(NumLineDefs, 8);
    ForgetSelection(&list);
}

// Two squares side by side: dragging the right one's two left corners onto
// the left one's right corners makes two LineDefs that join the same two
// Vertexes in opposite directions; they become one two-sided LineDef with
// flags exactly 4.
TEST_F(VerticesTest, AutoMergeJoinsSuperimposedLineDefs) {
    LevelData l = TwoSquares();
    l.linedefs[6].flags = 1 | 16 | 64; // the one about to go
    l.linedefs[2].flags = 1 | 8;       // the one that stays
    fixture::PutLevel(l);
    Vertexes[4] = Vertexes[3]; // (128, 0) onto (64, 0)
    Vertexes[5] = Vertexes[2]; // (128, 64) onto (64, 64)
    SelPtr list = MakeList({4, 5});
    Answer("yy");
    EXPECT_TRUE(AutoMergeVertices(&list));
    EXPECT_TRUE(Boxes({kSamePlace, kSuperimposed}));
    EXPECT_EQ(NumVertexes, 6);
    EXPECT_EQ(NumLineDefs, 7);
    EXPECT_EQ(NumSideDefs, 8);
    EXPECT_TRUE(fixture::LevelInvariants());
    // The left square's east wall, (64, 64) -> (64, 0), now has the right
    // square's west side as its second side.
    const LineDef &wall = LineDefs[2];
    EXPECT_EQ(Pos(wall.start), std::make_pair(64, 64));
    EXPECT_EQ(Pos(wall.end), std::make_pair(64, 0));
    EXPECT_EQ(wall.flags, 4);
    ASSERT_GE(wall.sidedef2, 0);
    EXPECT_EQ(SideDefs[wall.sidedef1].sector, 0);
    EXPECT_EQ(SideDefs[wall.sidedef2].sector, 1);
    ForgetSelection(&list);

    // A "no" in the third pass skips only that pair; the merge stays done.
    fixture::PutLevel(l);
    Vertexes[4] = Vertexes[3];
    Vertexes[5] = Vertexes[2];
    list = MakeList({4, 5});
    Answer("yn");
    EXPECT_TRUE(AutoMergeVertices(&list));
    EXPECT_TRUE(Boxes({kSamePlace, kSuperimposed}));
    EXPECT_EQ(NumVertexes, 6);
    EXPECT_EQ(NumLineDefs, 8);
    ForgetSelection(&list);
}

TEST_F(VerticesTest, SplittingLineDefs) {
    LevelData l;
    l.vertexes = {{0, 0}, {100, 30}, {20000, 20000}, {20100, 20030}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}};
    l.sidedefs = {{1, 0, "-", "-", "W", 0}, {2, 0, "-", "-", "W", 0}};
    l.linedefs = {{0, 1, 4, 9, 3, 0, 1}, {2, 3, 1, 0, 0, -1, -1}};
    fixture::PutLevel(l);
    SelPtr list = MakeList({0, 1});
    SplitLineDefs(list);
    EXPECT_EQ(ListOf(list), (std::vector<int>{0, 1})); // the new halves are not listed
    ForgetSelection(&list);
    ASSERT_EQ(NumVertexes, 6);
    EXPECT_EQ(Pos(4), std::make_pair(48, 8));
    // Mend: the middle is summed in 32 bits.
    EXPECT_EQ(Pos(5), std::make_pair(20048, 20008));
    ASSERT_EQ(NumLineDefs, 4);
    EXPECT_EQ(LineDefs[0].end, 4);
    EXPECT_EQ(LineDefs[2].start, 4);
    EXPECT_EQ(LineDefs[2].end, 1);
    EXPECT_EQ(LineDefs[2].type, 9);
    EXPECT_EQ(LineDefs[2].tag, 3);
    EXPECT_EQ(SideDefs[LineDefs[2].sidedef1].xoff, 1);
    EXPECT_EQ(SideDefs[LineDefs[2].sidedef2].xoff, 2);
    EXPECT_EQ(NumSideDefs, 4);
    EXPECT_EQ(LineDefs[3].sidedef1, -1);
    EXPECT_EQ(MapMaxX, 20100);
    EXPECT_TRUE(MadeMapChanges);
    EXPECT_TRUE(fixture::LevelInvariants());
}

} // namespace
