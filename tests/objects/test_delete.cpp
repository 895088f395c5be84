// Deleting objects: dependants, renumbering of every reference, the lists
// being worked through, and the change flags.
#include <gtest/gtest.h>

#include <set>

#include "objects/objects_fixture.h"
#include "swapmem/swapmem.h"

using namespace objfix;
using fixture::LevelData;

namespace {

// What the level must look like after deleting the objects `nums` of the
// kind from l, worked out on the unnumbered view: a Vertex takes its
// LineDefs along, a LineDef its SideDefs unless another LineDef that stays
// uses them, a Sector its SideDefs; a deleted SideDef leaves no side.
View Expected(const LevelData &l, int kind, const std::set<int> &nums) {
    std::set<int> ld, sd, sec, vx, th;
    if (kind == KIND_THING) th = nums;
    if (kind == KIND_VERTEX) {
        vx = nums;
        for (size_t i = 0; i < l.linedefs.size(); i++)
            if (nums.count(l.linedefs[i].start) || nums.count(l.linedefs[i].end)) ld.insert(int(i));
    }
    if (kind == KIND_LINEDEF) ld = nums;
    if (kind == KIND_VERTEX || kind == KIND_LINEDEF) {
        std::set<int> kept;
        for (size_t i = 0; i < l.linedefs.size(); i++)
            if (!ld.count(int(i))) kept.insert({l.linedefs[i].sidedef1, l.linedefs[i].sidedef2});
        for (int i : ld)
            for (int s : {l.linedefs[i].sidedef1, l.linedefs[i].sidedef2})
                if (s >= 0 && !kept.count(s)) sd.insert(s);
    }
    if (kind == KIND_SIDEDEF) sd = nums;
    if (kind == KIND_SECTOR) {
        sec = nums;
        for (size_t i = 0; i < l.sidedefs.size(); i++)
            if (nums.count(l.sidedefs[i].sector)) sd.insert(int(i));
    }
    View v;
    for (size_t i = 0; i < l.linedefs.size(); i++) {
        if (ld.count(int(i))) continue;
        fixture::LineDefRec d = l.linedefs[i];
        if (sd.count(d.sidedef1)) d.sidedef1 = -1;
        if (sd.count(d.sidedef2)) d.sidedef2 = -1;
        v.linedefs.insert(LineKey(l, d));
    }
    for (size_t i = 0; i < l.sidedefs.size(); i++)
        if (!sd.count(int(i))) v.sidedefs.insert(SideKey(l, int(i)));
    for (size_t i = 0; i < l.sectors.size(); i++)
        if (!sec.count(int(i))) v.sectors.insert(SectorKey(l, int(i)));
    for (size_t i = 0; i < l.vertexes.size(); i++)
        if (!vx.count(int(i))) v.vertexes.insert(PosKey(l, int(i)));
    LevelData only = l;
    only.things.clear();
    for (size_t i = 0; i < l.things.size(); i++)
        if (!th.count(int(i))) only.things.push_back(l.things[i]);
    v.things = ViewOf(only).things;
    return v;
}

int CountOf(const LevelData &l, int kind) {
    switch (kind) {
    case KIND_THING:
        return int(l.things.size());
    case KIND_LINEDEF:
        return int(l.linedefs.size());
    case KIND_SIDEDEF:
        return int(l.sidedefs.size());
    case KIND_VERTEX:
        return int(l.vertexes.size());
    default:
        return int(l.sectors.size());
    }
}

const int kKinds[] = {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR};

class DeleteTest : public ObjectsTest {};

// Every object of every kind, deleted alone.
TEST_F(DeleteTest, EachObjectAloneKeepsEveryReference) {
    const LevelData l = TwoRooms();
    for (int kind : kKinds)
        for (int n = 0; n < CountOf(l, kind); n++) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " #" + std::to_string(n));
            fixture::PutLevel(l);
            DeleteObject(kind, n);
            EXPECT_TRUE(fixture::LevelInvariants());
            View got = ViewOf(fixture::TakeLevel()), want = Expected(l, kind, {n});
            EXPECT_EQ(got, want) << "got:\n" << Describe(got) << "want:\n" << Describe(want);
            EXPECT_TRUE(MadeChanges);
        }
}

// Lists in several orders: each entry is renumbered as the ones before it
// go, so every order must delete exactly the same objects.
TEST_F(DeleteTest, ListsInAnyOrderDeleteExactlyTheirObjects) {
    const LevelData l = TwoRooms();
    const std::vector<std::vector<int>> lists = {
        {0, 1},
        {1, 0},
        {7, 6, 5},
        {5, 6, 7},
        {3, 0, 7, 1},
        {2, 4, 6, 1, 3},
        {0, 1, 2, 3, 4, 5, 6, 7},
        {7, 0, 6, 1, 5, 2},
    };
    for (int kind : kKinds)
        for (auto &nums : lists) {
            std::vector<int> valid;
            for (int n : nums)
                if (n < CountOf(l, kind)) valid.push_back(n);
            if (valid.empty()) continue;
            std::string name;
            for (int n : valid)
                name += std::to_string(n) + " ";
            SCOPED_TRACE("kind " + std::to_string(kind) + " list " + name);
            fixture::PutLevel(l);
            SelPtr list = MakeList(valid);
            DeleteObjects(kind, &list);
            EXPECT_EQ(list, nullptr);
            EXPECT_TRUE(fixture::LevelInvariants());
            View got = ViewOf(fixture::TakeLevel()),
                 want = Expected(l, kind, std::set<int>(valid.begin(), valid.end()));
            EXPECT_EQ(got, want) << "got:\n" << Describe(got) << "want:\n" << Describe(want);
        }
}

TEST_F(DeleteTest, DeletingTheOnlyThingReleasesTheArray) {
    LevelData l;
    l.things = {{8, 8, 0, 1, 7}};
    fixture::PutLevel(l);
    DeleteObject(KIND_THING, 0);
    EXPECT_EQ(NumThings, 0);
    EXPECT_EQ(Things, nullptr);
    InsertObject(KIND_THING, -1, 16, 24);
    ASSERT_EQ(NumThings, 1);
    ASSERT_NE(Things, nullptr);
    EXPECT_EQ(Things[0].xpos, 16);
    EXPECT_EQ(Things[0].type, 66);
}

TEST_F(DeleteTest, ThingsFiveAndSix) {
    LevelData l;
    for (int i = 0; i < 9; i++)
        l.things.push_back({static_cast<int16_t>(i * 10), 0, 0, 1, 7});
    fixture::PutLevel(l);
    SelPtr list = MakeList({5, 6});
    DeleteObjects(KIND_THING, &list);
    ASSERT_EQ(NumThings, 7);
    std::vector<int> xs;
    for (int i = 0; i < NumThings; i++)
        xs.push_back(Things[i].xpos);
    EXPECT_EQ(xs, (std::vector<int>{0, 10, 20, 30, 40, 70, 80}));
    EXPECT_FALSE(MadeMapChanges);
}

// A LineDef whose two sides are SideDefs 7 and 8: the second is SideDef 7
// by the time it is deleted.
TEST_F(DeleteTest, LineDefWithSidesSevenAndEight) {
    LevelData l;
    l.vertexes = {{0, 0}, {64, 0}, {0, 64}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}};
    for (int i = 0; i < 10; i++)
        l.sidedefs.push_back({static_cast<int16_t>(i), 0, "-", "-", "W", 0});
    l.linedefs = {{0, 1, 4, 0, 0, 7, 8}, {1, 2, 4, 0, 0, 0, 9}, {2, 0, 1, 0, 0, 6, -1}};
    fixture::PutLevel(l);
    DeleteObject(KIND_LINEDEF, 0);
    ASSERT_EQ(NumSideDefs, 8);
    EXPECT_TRUE(fixture::LevelInvariants());
    std::vector<int> xoffs;
    for (int i = 0; i < NumSideDefs; i++)
        xoffs.push_back(SideDefs[i].xoff);
    EXPECT_EQ(xoffs, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(LineDefs[0].sidedef2, 7); // was 9
    EXPECT_EQ(LineDefs[1].sidedef1, 6);
}

// Mend: a SideDef shared by two LineDefs stays while one of them remains.
TEST_F(DeleteTest, SharedSideDefStaysWithTheOtherLineDef) {
    fixture::PutLevel(TwoRooms());
    int west = -1, south = -1;
    for (int i = 0; i < NumLineDefs; i++) {
        if (LineDefs[i].type == 0) west = i;
        if (LineDefs[i].type == 3) south = i;
    }
    ASSERT_EQ(LineDefs[west].sidedef1, LineDefs[south].sidedef1);
    int xoff = SideDefs[LineDefs[west].sidedef1].xoff;
    DeleteObject(KIND_LINEDEF, west);
    for (int i = 0; i < NumLineDefs; i++)
        if (LineDefs[i].type == 3) {
            ASSERT_GE(LineDefs[i].sidedef1, 0);
            EXPECT_EQ(SideDefs[LineDefs[i].sidedef1].xoff, xoff);
        }
    EXPECT_EQ(NumSideDefs, 8);
}

// Deleting a Vertex used by three LineDefs.
TEST_F(DeleteTest, VertexOfThreeLineDefs) {
    const LevelData l = TwoRooms();
    fixture::PutLevel(l);
    int v = TwoRoomsVertex(2); // (256, 256): A top, shared wall, B top
    DeleteObject(KIND_VERTEX, v);
    EXPECT_EQ(NumLineDefs, 5);
    EXPECT_EQ(NumSideDefs, 4); // A top, both sides of the shared wall, B top
    EXPECT_EQ(NumSectors, 3);
    EXPECT_TRUE(fixture::LevelInvariants());
}

TEST_F(DeleteTest, SectorLeavesItsLineDefsWithoutSides) {
    const LevelData l = TwoRooms();
    fixture::PutLevel(l);
    DeleteObject(KIND_SECTOR, TwoRoomsSector(1)); // room B
    EXPECT_TRUE(MadeMapChanges);
    EXPECT_EQ(NumLineDefs, 8);
    int sideless = 0;
    for (int i = 0; i < NumLineDefs; i++)
        if (LineDefs[i].sidedef1 < 0 && LineDefs[i].sidedef2 < 0) sideless++;
    EXPECT_EQ(sideless, 3);
    EXPECT_TRUE(fixture::LevelInvariants());
}

// Mend: the level's SEGS and BLOCKMAP name Vertexes and LineDefs by number,
// so deleting either counts as a change of the geometry even when no
// SideDef goes with it.
TEST_F(DeleteTest, ChangeFlags) {
    LevelData l;
    l.vertexes = {{0, 0}, {64, 0}, {128, 0}};
    l.linedefs = {{0, 1, 1, 0, 0, -1, -1}};
    l.things = {{0, 0, 0, 1, 7}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}};
    struct {
        int kind, num;
        bool mapchange;
    } cases[] = {{KIND_THING, 0, false},
                 {KIND_LINEDEF, 0, true},
                 {KIND_VERTEX, 2, true},
                 {KIND_SECTOR, 0, false},
                 {KIND_VERTEX, 0, true}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.kind);
        fixture::PutLevel(l);
        DeleteObject(c.kind, c.num);
        EXPECT_TRUE(MadeChanges);
        EXPECT_EQ(bool(MadeMapChanges), c.mapchange);
    }
    fixture::PutLevel(l);
    SelPtr empty = nullptr;
    DeleteObjects(KIND_NODE, &empty);
    EXPECT_TRUE(MadeChanges);
}

} // namespace
