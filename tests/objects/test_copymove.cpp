// Copying, moving, rotating and scaling, representative positions and the
// polygon of Vertexes.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/objects_fixture.h"

using namespace objfix;
using fixture::LevelData;

namespace {

class CopyMoveTest : public ObjectsTest {};
class CopyMoveDialogTest : public DialogTest {};

const std::string kRange = "A coordinate would leave the map's range (-32768 to 32767).";

std::pair<int, int> Pos(int v) {
    return {Vertexes[v].x, Vertexes[v].y};
}

TEST_F(CopyMoveTest, CopiedThingsAndVertexesLieOnTheirSources) {
    LevelData l;
    l.things = {{13, -3, 90, 2001, 3}, {40, 40, 0, 1, 7}};
    l.vertexes = {{13, -3}, {64, 64}};
    fixture::PutLevel(l);
    SelPtr list = MakeList({0});
    CopyObjects(KIND_THING, list);
    EXPECT_EQ(ListOf(list), (std::vector<int>{2}));
    EXPECT_EQ(Things[2].xpos, 13);
    EXPECT_EQ(Things[2].ypos, -3);
    EXPECT_EQ(Things[2].type, 2001);
    EXPECT_EQ(Things[2].when, 3);
    EXPECT_FALSE(MadeMapChanges);
    ForgetSelection(&list);
    list = MakeList({0, 1});
    CopyObjects(KIND_VERTEX, list);
    EXPECT_EQ(ListOf(list), (std::vector<int>{2, 3}));
    // A copied Vertex is snapped down to multiples of 8.
    EXPECT_EQ(Pos(2), std::make_pair(8, -8));
    EXPECT_EQ(Pos(3), std::make_pair(64, 64));
    EXPECT_TRUE(MadeMapChanges);
    ForgetSelection(&list);
    CopyObjects(KIND_VERTEX, nullptr);
    EXPECT_EQ(NumVertexes, 4);
}

TEST_F(CopyMoveTest, CopiedLineDefsShareTheCopyOfASharedVertex) {
    LevelData l;
    l.vertexes = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}};
    l.sidedefs = {{0, 0, "-", "-", "W", 0}};
    l.linedefs = {{0, 1, 1, 7, 3, 0, -1}, {1, 2, 1, 8, 0, -1, -1}, {2, 3, 1, 9, 0, -1, -1}};
    fixture::PutLevel(l);
    SelPtr list = MakeList({0, 1});
    CopyObjects(KIND_LINEDEF, list);
    EXPECT_EQ(NumVertexes, 7);
    EXPECT_EQ(NumLineDefs, 5);
    std::vector<int> copies = ListOf(list);
    ASSERT_EQ(copies, (std::vector<int>{3, 4}));
    const LineDef &a = LineDefs[3], &b = LineDefs[4];
    EXPECT_EQ(a.type, 7);
    EXPECT_EQ(a.tag, 3);
    EXPECT_EQ(a.sidedef1, -1); // copies have no sides
    EXPECT_GE(a.start, 4);
    EXPECT_GE(a.end, 4);
    EXPECT_EQ(a.end, b.start); // the shared Vertex's copy
    EXPECT_EQ(Pos(a.start), std::make_pair(0, 0));
    EXPECT_EQ(Pos(b.end), std::make_pair(64, 64));
    // The sources are untouched.
    EXPECT_EQ(LineDefs[0].start, 0);
    EXPECT_EQ(LineDefs[0].sidedef1, 0);
    EXPECT_TRUE(fixture::LevelInvariants());
    ForgetSelection(&list);
}

// Copying room B of TwoRooms: the shared wall's copy keeps, on its other
// side, a SideDef copy that still names room A.
TEST_F(CopyMoveTest, CopiedSectorKeepsItsNeighbourOnTheOtherSide) {
    const LevelData l = TwoRooms();
    fixture::PutLevel(l);
    SelPtr list = MakeList({TwoRoomsSector(1)});
    CopyObjects(KIND_SECTOR, list);
    ASSERT_EQ(ListOf(list), (std::vector<int>{3}));
    EXPECT_EQ(NumSectors, 4);
    EXPECT_EQ(Sectors[3].floorh, 10);
    EXPECT_EQ(NumLineDefs, 12);    // B top, B east, B south and the shared wall
    EXPECT_EQ(NumSideDefs, 8 + 5); // one side each, two on the shared wall
    EXPECT_EQ(NumVertexes, 8 + 4);
    EXPECT_TRUE(fixture::LevelInvariants());
    LevelData after = fixture::TakeLevel();
    int sharedcopy = -1;
    for (int i = 8; i < NumLineDefs; i++)
        if (LineDefs[i].type == 2) sharedcopy = i;
    ASSERT_GE(sharedcopy, 0);
    const LineDef &w = LineDefs[sharedcopy];
    ASSERT_GE(w.sidedef1, 8);
    ASSERT_GE(w.sidedef2, 8);
    EXPECT_EQ(SideDefs[w.sidedef1].sector, TwoRoomsSector(0)); // room A, not copied
    EXPECT_EQ(SideDefs[w.sidedef2].sector, 3);                 // the new room
    for (int i = 8; i < NumLineDefs; i++)
        if (i != sharedcopy) {
            EXPECT_EQ(SideDefs[LineDefs[i].sidedef1].sector, 3) << LineKey(after, after.linedefs[i]);
        }
    // The originals still belong to room B.
    View before = ViewOf(l), now = ViewOf(after);
    for (auto &e : before.linedefs)
        EXPECT_TRUE(now.linedefs.count(e)) << e;
    ForgetSelection(&list);
}

TEST_F(CopyMoveTest, MovingSnapsToTheGridAndFollowsTheReference) {
    LevelData l;
    l.things = {{100, 100, 0, 1, 7}};
    fixture::PutLevel(l);
    SelPtr list = MakeList({0});
    EXPECT_TRUE(MoveObjectsToCoords(KIND_THING, nullptr, 0, 0, 8));
    EXPECT_TRUE(MoveObjectsToCoords(KIND_THING, list, 3, 12, 8)); // snapped to (0, 16)
    EXPECT_EQ(Things[0].xpos, 100);
    EXPECT_EQ(Things[0].ypos, 116);
    EXPECT_TRUE(MadeChanges);
    EXPECT_FALSE(MadeMapChanges);
    MadeChanges = 0;
    // To the current reference point: nothing moves, no flag.
    EXPECT_FALSE(MoveObjectsToCoords(KIND_THING, list, 1, 19, 8));
    EXPECT_FALSE(MadeChanges);
    // Halfway rounds up; negative values round to the nearest too.
    EXPECT_TRUE(MoveObjectsToCoords(KIND_THING, list, -4, 20, 8));
    EXPECT_EQ(Things[0].xpos, 100);
    EXPECT_EQ(Things[0].ypos, 124);
    EXPECT_TRUE(MoveObjectsToCoords(KIND_THING, list, -5, 20, 8));
    EXPECT_EQ(Things[0].xpos, 92);
    // Without a grid the target is taken as it is.
    EXPECT_TRUE(MoveObjectsToCoords(KIND_THING, nullptr, 7, 7, 0));
    EXPECT_TRUE(MoveObjectsToCoords(KIND_THING, list, 10, 3, 0));
    EXPECT_EQ(Things[0].xpos, 95);
    EXPECT_EQ(Things[0].ypos, 120);
    ForgetSelection(&list);
}

TEST_F(CopyMoveTest, MovingLineDefsAndSectorsMovesEachVertexOnce) {
    const LevelData l = TwoRooms();
    fixture::PutLevel(l);
    SelPtr list = MakeList({1, 2}); // A top and the shared wall share (256, 256)
    MoveObjectsToCoords(KIND_LINEDEF, nullptr, 0, 0, 0);
    EXPECT_TRUE(MoveObjectsToCoords(KIND_LINEDEF, list, 10, 20, 0));
    EXPECT_EQ(Pos(TwoRoomsVertex(1)), std::make_pair(10, 276));
    EXPECT_EQ(Pos(TwoRoomsVertex(2)), std::make_pair(266, 276));
    EXPECT_EQ(Pos(TwoRoomsVertex(3)), std::make_pair(266, 20));
    EXPECT_EQ(Pos(TwoRoomsVertex(0)), std::make_pair(0, 0));
    EXPECT_TRUE(MadeMapChanges);
    ForgetSelection(&list);

    fixture::PutLevel(l);
    list = MakeList({TwoRoomsSector(1)});
    MoveObjectsToCoords(KIND_SECTOR, nullptr, 0, 0, 0);
    EXPECT_TRUE(MoveObjectsToCoords(KIND_SECTOR, list, 0, -8, 0));
    for (int v : {2, 3, 4, 5})
        EXPECT_EQ(Pos(TwoRoomsVertex(v)).second, l.vertexes[TwoRoomsVertex(v)].y - 8) << v;
    for (int v : {0, 1, 6, 7})
        EXPECT_EQ(Pos(TwoRoomsVertex(v)).second, l.vertexes[TwoRoomsVertex(v)].y) << v;
    // The map bounds are not updated by moving.
    EXPECT_EQ(MapMinY, 0);
    ForgetSelection(&list);
}

// Mend: a move that would take a coordinate past the 16-bit range is
// refused whole; the message comes once per drag.
TEST_F(CopyMoveDialogTest, MovingPastTheCoordinateRangeIsRefused) {
    LevelData l;
    l.vertexes = {{32000, 0}, {0, 0}};
    fixture::PutLevel(l);
    SelPtr list = MakeList({0, 1});
    MoveObjectsToCoords(KIND_VERTEX, nullptr, 0, 0, 0);
    Answer(" ");
    EXPECT_TRUE(MoveObjectsToCoords(KIND_VERTEX, list, 800, 0, 0)); // refused, message shown: redraw
    EXPECT_TRUE(Boxes({{"Cannot move the objects there.", kRange}}));
    EXPECT_EQ(Pos(0), std::make_pair(32000, 0));
    EXPECT_EQ(Pos(1), std::make_pair(0, 0));
    EXPECT_FALSE(MadeChanges);
    EXPECT_FALSE(MoveObjectsToCoords(KIND_VERTEX, list, 900, 0, 0)); // again: quiet
    EXPECT_TRUE(Boxes({}));
    // The reference point has not moved: the objects follow from it again.
    EXPECT_TRUE(MoveObjectsToCoords(KIND_VERTEX, list, 767, -5, 0));
    EXPECT_EQ(Pos(0), std::make_pair(32767, -5));
    EXPECT_EQ(Pos(1), std::make_pair(767, -5));
    // Snapping beyond 32767 does not wrap to the west of the map.
    Answer(" ");
    EXPECT_TRUE(MoveObjectsToCoords(KIND_VERTEX, list, 32767, 0, 8));
    EXPECT_EQ(Pos(0), std::make_pair(32767, -5));
    EXPECT_TRUE(Boxes({{"Cannot move the objects there.", kRange}}));
    // Things too, and a new drag explains again.
    l.things = {{-32000, 5, 0, 1, 7}};
    fixture::PutLevel(l);
    ForgetSelection(&list);
    list = MakeList({0});
    MoveObjectsToCoords(KIND_THING, nullptr, 0, 0, 0);
    Answer(" ");
    EXPECT_TRUE(MoveObjectsToCoords(KIND_THING, list, -769, 0, 0));
    EXPECT_EQ(Things[0].xpos, -32000);
    EXPECT_TRUE(MoveObjectsToCoords(KIND_THING, list, -768, 0, 0));
    EXPECT_EQ(Things[0].xpos, -32768);
    EXPECT_TRUE(Boxes({{"Cannot move the objects there.", kRange}}));
    ForgetSelection(&list);
}

TEST_F(CopyMoveTest, RepresentativePositions) {
    const LevelData l = TwoRooms();
    fixture::PutLevel(l);
    int x = 1, y = 1;
    GetObjectCoords(KIND_THING, 1, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(300, 100));
    GetObjectCoords(KIND_VERTEX, TwoRoomsVertex(4), &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(512, 256));
    GetObjectCoords(KIND_LINEDEF, 7, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1000, 32));
    // A SideDef: the middle of the lowest-numbered LineDef that uses it.
    GetObjectCoords(KIND_SIDEDEF, TwoRoomsSideDef(0), &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 128));
    // Room B: four LineDefs, 8 end points summed with rounding.
    GetObjectCoords(KIND_SECTOR, TwoRoomsSector(1), &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair((256 * 3 + 512 * 4 + 256 + 4) / 8, (256 * 4 + 4) / 8));
    // Unused Sector and unused SideDef: the centre of the map.
    GetObjectCoords(KIND_SECTOR, TwoRoomsSector(2), &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(500, 128));
    InsertObject(KIND_SIDEDEF, -1, 0, 0);
    GetObjectCoords(KIND_SIDEDEF, NumSideDefs - 1, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(500, 128));
    x = y = 77;
    GetObjectCoords(KIND_NODE, 0, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(77, 77));
}

// Mend: midpoints are summed in 32 bits.
TEST_F(CopyMoveTest, RepresentativePositionsFarOut) {
    fixture::PutLevel(TwoRooms(20000, 20000));
    int x, y;
    GetObjectCoords(KIND_LINEDEF, 7, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(21000, 20032));
    GetObjectCoords(KIND_SECTOR, TwoRoomsSector(2), &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(20500, 20128));
}

TEST_F(CopyMoveTest, RotatingAndScaling) {
    LevelData l;
    l.things = {{100, 50, 0, 1, 7}, {0, 0, 0, 1, 7}, {-100, -50, 0, 1, 7}};
    fixture::PutLevel(l);
    // A single Thing turns about itself.
    SelPtr list = MakeList({0});
    RotateAndScaleObjects(KIND_THING, list, 1.0, 2.0);
    EXPECT_EQ(Things[0].xpos, 100);
    EXPECT_EQ(Things[0].ypos, 50);
    ForgetSelection(&list);
    // A quarter turn about the mean (0, 0).
    list = MakeList({0, 1, 2});
    RotateAndScaleObjects(KIND_THING, list, 90 * 0.0174533, 1.0);
    // Negative results are not rounded to nearest: -50.00007 gives -49.
    EXPECT_EQ(Things[0].xpos, -49);
    EXPECT_EQ(Things[0].ypos, 100);
    EXPECT_EQ(Things[2].xpos, 50);
    EXPECT_EQ(Things[2].ypos, -99);
    EXPECT_TRUE(MadeChanges);
    EXPECT_FALSE(MadeMapChanges);
    ForgetSelection(&list);

    // Vertexes are rounded to the nearest multiple of 8.
    l = {};
    l.vertexes = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    fixture::PutLevel(l);
    list = MakeList({0, 1, 2, 3});
    RotateAndScaleObjects(KIND_VERTEX, list, 0.0, 1.5);
    EXPECT_EQ(Pos(0), std::make_pair(-24, -24)); // centre 50: -75 + 50 + 4 = -21, down to -24
    EXPECT_EQ(Pos(3), std::make_pair(128, 128)); // 75 + 50 + 4 = 129, down to 128
    EXPECT_TRUE(MadeMapChanges);
    ForgetSelection(&list);
}

// Mend: rotating or scaling that would take a coordinate past the 16-bit
// range is refused with a message and changes nothing.
TEST_F(CopyMoveDialogTest, RotatingPastTheCoordinateRangeIsRefused) {
    LevelData l;
    l.vertexes = {{-20000, 0}, {20000, 0}};
    l.things = {{-20000, 0, 0, 1, 7}, {20000, 0, 0, 1, 7}};
    l.linedefs = {{0, 1, 1, 0, 0, -1, -1}};
    fixture::PutLevel(l);
    const LevelData before = fixture::TakeLevel();
    struct {
        int kind;
        double angle, scale;
    } cases[] = {{KIND_THING, 0.0, 2.0},
                 {KIND_VERTEX, 0.0, 2.0},
                 {KIND_LINEDEF, 0.5, 2.0},
                 {KIND_VERTEX, NAN, 1.0},
                 {KIND_THING, 0.0, INFINITY},
                 {KIND_VERTEX, 0.0, 1e300},
                 {KIND_VERTEX, 0.0, 32767.0 / 20000.0 + 0.0001}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.kind);
        SelPtr list = c.kind == KIND_LINEDEF ? MakeList({0}) : MakeList({0, 1});
        Answer(" ");
        RotateAndScaleObjects(c.kind, list, c.angle, c.scale);
        EXPECT_TRUE(Boxes({{"Cannot rotate and scale these objects.", kRange}}));
        EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(before));
        EXPECT_FALSE(MadeChanges);
        ForgetSelection(&list);
    }
    // Up to the edge is fine: 20000 * 1.6 = 32000.
    SelPtr list = MakeList({0, 1});
    RotateAndScaleObjects(KIND_THING, list, 0.0, 1.6);
    EXPECT_EQ(Things[1].xpos, 32000);
    EXPECT_EQ(Things[0].xpos, -31999); // -32000 + 0.5 truncated
    ForgetSelection(&list);
}

TEST_F(CopyMoveDialogTest, PolygonVertexes) {
    fixture::PutLevel({});
    EXPECT_TRUE(InsertPolygonVertices(0, 0, 4, 100));
    // (100, 0), (0, 99), (-99, 0), (0, -99), each rounded down to 8.
    ASSERT_EQ(NumVertexes, 4);
    EXPECT_EQ(Pos(0), std::make_pair(96, 0));
    EXPECT_EQ(Pos(1), std::make_pair(0, 96));
    EXPECT_EQ(Pos(2), std::make_pair(-104, 0));
    EXPECT_EQ(Pos(3), std::make_pair(0, -104));
    // Mend: a polygon reaching past the coordinate range is refused whole.
    Answer(" ");
    EXPECT_FALSE(InsertPolygonVertices(32700, 0, 8, 128));
    EXPECT_TRUE(Boxes({{"Cannot insert the polygon here.", kRange}}));
    EXPECT_EQ(NumVertexes, 4);
    EXPECT_TRUE(InsertPolygonVertices(32767 - 128, -32768 + 128, 8, 128));
    EXPECT_EQ(NumVertexes, 12);
}

} // namespace
