// Selection lists, picking and rectangle selection on a small map.
#include <gtest/gtest.h>

#include "objects/objects_fixture.h"
#include "support/child.h"

using namespace objfix;

namespace {

class SelectionTest : public ObjectsTest {};

TEST_F(SelectionTest, ListsKeepNewestFirstAndRemoveTheFrontmostMatch) {
    SelPtr list = nullptr;
    EXPECT_FALSE(IsSelected(list, 0));
    SelectObject(&list, 3);
    SelectObject(&list, 0);
    SelectObject(&list, 7);
    EXPECT_EQ(ListOf(list), (std::vector<int>{7, 0, 3}));
    EXPECT_TRUE(IsSelected(list, 0));
    EXPECT_FALSE(IsSelected(list, 4));
    UnSelectObject(&list, 4); // not there: unchanged
    EXPECT_EQ(ListOf(list), (std::vector<int>{7, 0, 3}));
    // The transient duplicate of a deletion: only the front one goes.
    SelectObject(&list, 3);
    UnSelectObject(&list, 3);
    EXPECT_EQ(ListOf(list), (std::vector<int>{7, 0, 3}));
    UnSelectObject(&list, 0);
    EXPECT_EQ(ListOf(list), (std::vector<int>{7, 3}));
    ForgetSelection(&list);
    EXPECT_EQ(list, nullptr);
    SelectObject(&list, 5);
    UnSelectObject(&list, 5);
    EXPECT_EQ(list, nullptr);
}

TEST_F(SelectionTest, NegativeNumbersAreFatal) {
    auto r = fixture::RunInChild([] {
        SelPtr list = nullptr;
        SelectObject(&list, -1);
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("BUG: SelectObject called with -1"), std::string::npos) << r.out;
    r = fixture::RunInChild([] {
        SelPtr list = nullptr;
        UnSelectObject(&list, -3);
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("BUG: UnSelectObject called with -3"), std::string::npos) << r.out;
}

TEST_F(SelectionTest, MaxObjectNumbers) {
    fixture::PutLevel(TwoRooms());
    EXPECT_EQ(GetMaxObjectNum(KIND_THING), 3);
    EXPECT_EQ(GetMaxObjectNum(KIND_LINEDEF), 7);
    EXPECT_EQ(GetMaxObjectNum(KIND_SIDEDEF), 7);
    EXPECT_EQ(GetMaxObjectNum(KIND_VERTEX), 7);
    EXPECT_EQ(GetMaxObjectNum(KIND_SECTOR), 2);
    EXPECT_EQ(GetMaxObjectNum(KIND_NODE), -1);
    EXPECT_EQ(GetMaxObjectNum(KIND_REJECT), -1);
    EXPECT_EQ(GetMaxObjectNum(0), -1);
    ForgetLevelData();
    EXPECT_EQ(GetMaxObjectNum(KIND_LINEDEF), -1);
}

struct Pick {
    int kind, x0, y0, x1, y1;
    int want; // logical object of TwoRooms (see below), -1 none
};

// The stored number of a logical object of TwoRooms: Things and LineDefs
// are stored in logical order, Vertexes and Sectors shuffled.
int Stored(int kind, int logical) {
    if (logical < 0) return -1;
    if (kind == KIND_VERTEX) return TwoRoomsVertex(logical);
    if (kind == KIND_SECTOR) return TwoRoomsSector(logical);
    return logical;
}

void RunPicks(const std::vector<Pick> &picks, int dx, int dy) {
    for (auto &p : picks) {
        SCOPED_TRACE("kind " + std::to_string(p.kind) + " box (" + std::to_string(p.x0) + "," +
                     std::to_string(p.y0) + ")-(" + std::to_string(p.x1) + "," + std::to_string(p.y1) + ")");
        EXPECT_EQ(GetCurObject(p.kind, p.x0 + dx, p.y0 + dy, p.x1 + dx, p.y1 + dy), Stored(p.kind, p.want));
        // The corners in the other order pick the same.
        EXPECT_EQ(GetCurObject(p.kind, p.x1 + dx, p.y1 + dy, p.x0 + dx, p.y0 + dy), Stored(p.kind, p.want));
    }
}

const std::vector<Pick> kPicks = {
    // Things: inclusive borders, lowest number among overlapping ones.
    {KIND_THING, 60, 60, 68, 68, 0},
    {KIND_THING, 64, 64, 70, 70, 0}, // on the corner
    {KIND_THING, 56, 56, 64, 64, 0},
    {KIND_THING, 65, 65, 70, 70, -1},
    {KIND_THING, 296, 96, 304, 104, 1}, // Things 1 and 2 share a place
    {KIND_THING, 0, 0, 1000, 1000, 0},
    {KIND_THING, 600, 600, 700, 700, -1},
    // Vertexes.
    {KIND_VERTEX, 252, 252, 260, 260, 2},
    {KIND_VERTEX, 256, 256, 256, 256, 2},
    {KIND_VERTEX, 257, 252, 265, 260, -1},
    {KIND_VERTEX, -4, -4, 4, 4, 0},
    // LineDefs: an end inside, an edge crossed with both ends outside, a
    // corner touched, a miss; the lowest number where several qualify.
    {KIND_LINEDEF, 252, 252, 260, 260, 1},  // the corner of A top, shared wall, B top
    {KIND_LINEDEF, 124, 252, 132, 260, 1},  // crosses A top between its ends
    {KIND_LINEDEF, 124, 257, 132, 265, -1}, // just above A top
    {KIND_LINEDEF, 252, 124, 260, 132, 2},  // the shared wall
    {KIND_LINEDEF, 1000, 30, 1010, 40, 7},  // the stray LineDef's edge
    {KIND_LINEDEF, 1000, 64, 1010, 70, 7},  // its end on the box's corner
    {KIND_LINEDEF, 100, 100, 150, 150, -1},
    // Sectors: the room around the box's centre.
    {KIND_SECTOR, 124, 124, 132, 132, 0},
    {KIND_SECTOR, 296, 124, 304, 132, 1},
    {KIND_SECTOR, 596, 124, 604, 132, -1}, // east of everything: no LineDef met
    {KIND_SECTOR, -54, 124, -46, 132, -1}, // west of A: meets A's west wall from outside, side -1
    {KIND_SECTOR, 124, 0, 132, 0, 0},      // ray along A's south wall: only LineDefs going up count
    {KIND_SECTOR, 124, 256, 132, 256, -1}, // ray along the top: nothing lies strictly above
    {KIND_SECTOR, 900, 20, 910, 40, -1},   // meets the stray LineDef, whose side has no Sector
    {KIND_SECTOR, 255, 124, 257, 132, 0},  // centre on the shared wall: counted (m >= midx), A faces it
};

TEST_F(SelectionTest, PickingOnTheSmallMap) {
    fixture::PutLevel(TwoRooms());
    RunPicks(kPicks, 0, 0);
}

// Mend: centres and crossings are worked out in 32 bits, so the same map
// far from the origin picks the same objects.
TEST_F(SelectionTest, PickingFarFromTheOrigin) {
    fixture::PutLevel(TwoRooms(20000, 20000));
    RunPicks(kPicks, 20000, 20000);
    fixture::PutLevel(TwoRooms(-30000, -30000));
    RunPicks(kPicks, -30000, -30000);
}

// Mend: the Sector ray starts beyond every 16-bit coordinate, whatever the
// map bounds say (moving does not update them; 32767 + 1 would wrap).
TEST_F(SelectionTest, SectorPickingIgnoresStaleBounds) {
    fixture::PutLevel(TwoRooms());
    for (int16_t maxx : {int16_t(100), int16_t(32767), int16_t(-32767)}) {
        MapMaxX = maxx;
        EXPECT_EQ(GetCurObject(KIND_SECTOR, 296, 124, 304, 132), TwoRoomsSector(1)) << maxx;
    }
    // A wall at the very edge of the map.
    fixture::LevelData l;
    l.vertexes = {{32767, 100}, {32767, -100}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}};
    l.sidedefs = {{0, 0, "-", "-", "W", 0}};
    l.linedefs = {{0, 1, 1, 0, 0, 0, -1}};
    fixture::PutLevel(l);
    EXPECT_EQ(GetCurObject(KIND_SECTOR, 32000, 0, 32000, 0), 0);
}

// The ray through a Vertex where two LineDefs both go up: both cross at
// the same abscissa and the lower-numbered one is chosen.
TEST_F(SelectionTest, SectorRayThroughASharedVertex) {
    fixture::LevelData l;
    l.vertexes = {{100, 0}, {150, 100}, {50, 100}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}, {8, 128, "F", "C", 160, 0, 0}};
    l.sidedefs = {{0, 0, "-", "-", "W", 0}, {0, 0, "-", "-", "W", 1}};
    // LineDef 0 runs down (its first side faces the ray's origin), LineDef 1
    // runs up (its second side does).
    l.linedefs = {{1, 0, 1, 0, 0, 0, -1}, {0, 2, 1, 0, 0, -1, 1}};
    fixture::PutLevel(l);
    EXPECT_EQ(GetCurObject(KIND_SECTOR, 0, 0, 0, 0), 0);
    std::swap(LineDefs[0], LineDefs[1]);
    EXPECT_EQ(GetCurObject(KIND_SECTOR, 0, 0, 0, 0), 1);
}

TEST_F(SelectionTest, EmptyLevel) {
    for (int kind : {KIND_THING, KIND_LINEDEF, KIND_VERTEX, KIND_SECTOR, KIND_SIDEDEF, KIND_NODE}) {
        EXPECT_EQ(GetCurObject(kind, -100, -100, 100, 100), -1) << kind;
        EXPECT_EQ(SelectObjectsInBox(kind, -100, -100, 100, 100), nullptr) << kind;
    }
    // Sectors that no LineDef refers to are always inside the box.
    fixture::LevelData l;
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}, {8, 128, "F", "C", 160, 0, 0}};
    fixture::PutLevel(l);
    SelPtr list = SelectObjectsInBox(KIND_SECTOR, 0, 0, 1, 1);
    EXPECT_EQ(ListOf(list), (std::vector<int>{1, 0}));
    ForgetSelection(&list);
}

struct Box {
    int kind, x0, y0, x1, y1;
    std::vector<int> want; // logical objects
};

TEST_F(SelectionTest, BoxSelection) {
    const std::vector<Box> boxes = {
        {KIND_THING, 0, 0, 300, 200, {3, 2, 1, 0}},
        {KIND_THING, 64, 64, 300, 100, {2, 1, 0}}, // borders inclusive
        {KIND_THING, 65, 64, 299, 199, {}},
        {KIND_VERTEX, 0, 0, 256, 256, {3, 2, 1, 0}},
        {KIND_VERTEX, 256, -10, 600, 10, {5, 3}},
        // LineDefs need both ends inside.
        {KIND_LINEDEF, 0, 0, 256, 256, {3, 2, 1, 0}},
        {KIND_LINEDEF, 0, 0, 255, 256, {0}},
        {KIND_LINEDEF, 0, 0, 1000, 64, {7, 6, 3}},
        // Sectors: those whose LineDefs all lie inside, and the unused one.
        {KIND_SECTOR, 0, 0, 256, 256, {2, 0}},
        {KIND_SECTOR, 0, 0, 512, 256, {2, 1, 0}},
        {KIND_SECTOR, 256, 0, 512, 256, {2, 1}},
        {KIND_SECTOR, 10, 10, 20, 20, {2}},
        // The stray LineDef's SideDef names no Sector: skipped, not fatal.
        {KIND_SECTOR, 900, 0, 950, 10, {2}},
    };
    fixture::PutLevel(TwoRooms());
    for (auto &b : boxes) {
        SCOPED_TRACE("kind " + std::to_string(b.kind) + " box (" + std::to_string(b.x0) + "," +
                     std::to_string(b.y0) + ")-(" + std::to_string(b.x1) + "," + std::to_string(b.y1) + ")");
        std::vector<int> want;
        for (int w : b.want)
            want.push_back(Stored(b.kind, w));
        // Scanned by stored number, so the newest (first) is the highest.
        std::sort(want.rbegin(), want.rend());
        for (bool reversed : {false, true}) {
            SelPtr list = reversed ? SelectObjectsInBox(b.kind, b.x1, b.y1, b.x0, b.y0)
                                   : SelectObjectsInBox(b.kind, b.x0, b.y0, b.x1, b.y1);
            EXPECT_EQ(ListOf(list), want);
            ForgetSelection(&list);
        }
    }
}

} // namespace
