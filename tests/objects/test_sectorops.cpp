// Sector operations: splitting along a new LineDef (the diagonal of a square
// room, pillars moving to the new part, every walk that cannot reach the
// second Vertex), splitting two LineDefs and the Sector between them,
// merging, deleting LineDefs while joining Sectors, spreading heights.
#include <gtest/gtest.h>

#include <cstring>

#include "objects/sectorops.h"
#include "objects/test_sectorops_rooms.h"

using namespace objfix;
using rooms::Builder;
using rooms::SectorsMatchGeometry;

namespace {

class SectorOpsTest : public DialogTest {
  protected:
    // The level must be exactly as it was put in.
    void ExpectUnchanged(const LevelData &l) {
        EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(l));
        EXPECT_FALSE(MadeChanges);
        EXPECT_FALSE(MadeMapChanges);
    }
};

TEST_F(SectorOpsTest, DiagonalSplitOfASquareRoom) {
    Builder b;
    int s = b.Sec(8, 120, 7);
    b.Square(0, 0, 256, s);
    b.l.sectors[s].special = 9;
    b.l.sectors[s].light = 144;
    fixture::PutLevel(b.l);
    ASSERT_TRUE(SectorsMatchGeometry());

    SplitSector(b.V(0, 0), b.V(256, 256));
    EXPECT_TRUE(Boxes({}));
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_TRUE(MadeChanges);
    EXPECT_TRUE(MadeMapChanges);
    ASSERT_EQ(NumSectors, 2);
    ASSERT_EQ(NumLineDefs, 5);
    ASSERT_EQ(NumSideDefs, 6);
    // The new Sector copies the room's heights, textures, light, type, tag.
    EXPECT_EQ(std::memcmp(&Sectors[0], &Sectors[1], sizeof(Sector)), 0);
    // The diagonal: old Sector on its first side, new one on its second,
    // no textures, two-sided.
    const LineDef &d = LineDefs[4];
    EXPECT_EQ(d.start, b.V(0, 0));
    EXPECT_EQ(d.end, b.V(256, 256));
    EXPECT_EQ(d.flags, 4);
    EXPECT_EQ(d.type, 0);
    EXPECT_EQ(d.tag, 0);
    EXPECT_EQ(SideDefs[d.sidedef1].sector, 0);
    EXPECT_EQ(SideDefs[d.sidedef2].sector, 1);
    for (int sd : {d.sidedef1, d.sidedef2})
        for (const char *t : {SideDefs[sd].tex1, SideDefs[sd].tex2, SideDefs[sd].tex3})
            EXPECT_EQ(rooms::Tex(t), "-");
    // The triangle walked from (0, 0) with the room on the right, west and
    // top walls, is the new Sector.
    EXPECT_EQ(SideDefs[LineDefs[0].sidedef1].sector, 1);
    EXPECT_EQ(SideDefs[LineDefs[1].sidedef1].sector, 1);
    EXPECT_EQ(SideDefs[LineDefs[2].sidedef1].sector, 0);
    EXPECT_EQ(SideDefs[LineDefs[3].sidedef1].sector, 0);
    EXPECT_TRUE(SectorsMatchGeometry());
}

TEST_F(SectorOpsTest, PillarInTheNewPartMovesWithItTheOtherStays) {
    Builder b;
    int s = b.Sec(0);
    b.Square(0, 0, 512, s);
    b.Pillar(64, 320, 64, s); // above the diagonal: in the new part
    b.Pillar(384, 64, 64, s); // below it: stays
    fixture::PutLevel(b.l);
    ASSERT_TRUE(SectorsMatchGeometry());

    SplitSector(b.V(0, 0), b.V(512, 512));
    EXPECT_TRUE(Boxes({}));
    EXPECT_TRUE(fixture::LevelInvariants());
    ASSERT_EQ(NumSectors, 2);
    for (int ld = 4; ld < 8; ld++)
        EXPECT_EQ(SideDefs[LineDefs[ld].sidedef1].sector, 1) << "upper pillar LineDef " << ld;
    for (int ld = 8; ld < 12; ld++)
        EXPECT_EQ(SideDefs[LineDefs[ld].sidedef1].sector, 0) << "lower pillar LineDef " << ld;
    EXPECT_TRUE(SectorsMatchGeometry());
}

TEST_F(SectorOpsTest, WalksThatCannotReachTheSecondVertexChangeNothing) {
    struct Case {
        const char *what;
        Builder b;
        int v1, v2;
        std::pair<std::string, std::string> box;
    };
    std::vector<Case> cases;
    {
        // The second Vertex is a pillar's corner: the walk goes round the
        // outer wall back to the first.
        Builder b;
        b.Square(0, 0, 512, b.Sec(0));
        b.Pillar(192, 192, 128, 0);
        cases.push_back({"pillar",
                         b,
                         b.V(0, 0),
                         b.V(192, 192),
                         {"Vertex #4 is not on the same Sector (#0) as Vertex #0", ""}});
    }
    {
        // No Sector around the middle of the two Vertexes.
        Builder b;
        b.Square(0, 0, 256, b.Sec(0));
        b.Square(1000, 0, 256, b.Sec(10));
        cases.push_back({"apart",
                         b,
                         b.V(0, 0),
                         b.V(1256, 256),
                         {"There is no Sector between Vertex #0 and Vertex #6", ""}});
    }
    {
        // A room whose south wall is missing from (128, 0) to (0, 0).
        Builder b;
        int s = b.Sec(0);
        b.Line(0, 0, 0, 256, s);
        b.Line(0, 256, 256, 256, s);
        b.Line(256, 256, 256, 0, s);
        b.Line(256, 0, 128, 0, s);
        cases.push_back({"open",
                         b,
                         b.V(256, 256),
                         b.V(0, 0),
                         {"Cannot find a closed path from Vertex #2 to Vertex #0",
                          "Check if Sector #0 is closed (cannot go past Vertex #4)"}});
        cases.push_back({"dead start",
                         b,
                         b.V(128, 0),
                         b.V(0, 256),
                         {"Cannot find a closed path from Vertex #4 to Vertex #1",
                          "There is no SideDef starting from Vertex #4 on Sector #0"}});
    }
    {
        // One Sector of two squares touching at (256, 256).  From (0, 0) the
        // walk reaches the shared corner, takes the lower-numbered LineDef
        // into the upper square and would go round it for ever.
        Builder b;
        int s = b.Sec(0);
        b.Square(256, 256, 256, s);
        b.Square(0, 0, 256, s);
        cases.push_back({"self-touching",
                         b,
                         b.V(0, 0),
                         b.V(256, 0),
                         {"Cannot find a closed path from Vertex #4 to Vertex #6",
                          "Check if Sector #0 is closed (cannot go past Vertex #0)"}});
    }
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixture::PutLevel(c.b.l);
        Answer(" ");
        SplitSector(c.v1, c.v2);
        EXPECT_TRUE(Boxes({c.box}));
        ExpectUnchanged(c.b.l);
    }
}

TEST_F(SectorOpsTest, SplittingTwoOppositeWallsAndTheRoomBetween) {
    Builder b;
    int s = b.Sec(0);
    b.Square(0, 0, 200, s); // middles (0, 100) and (200, 100) snap to y 96
    fixture::PutLevel(b.l);
    SplitLineDefsAndSector(0, 2);
    EXPECT_TRUE(Boxes({}));
    EXPECT_TRUE(fixture::LevelInvariants());
    ASSERT_EQ(NumVertexes, 6);
    EXPECT_EQ(Vertexes[4].x, 200); // the second LineDef's middle comes first
    EXPECT_EQ(Vertexes[4].y, 96);
    EXPECT_EQ(Vertexes[5].x, 0);
    EXPECT_EQ(Vertexes[5].y, 96);
    ASSERT_EQ(NumLineDefs, 7);
    EXPECT_EQ(LineDefs[6].start, 5);
    EXPECT_EQ(LineDefs[6].end, 4);
    ASSERT_EQ(NumSectors, 2);
    // The part walked from the west middle, with the room on the right, is
    // the upper one.
    for (int n = 0; n < 6; n++) {
        int ymin = std::min(Vertexes[LineDefs[n].start].y, Vertexes[LineDefs[n].end].y);
        EXPECT_EQ(SideDefs[LineDefs[n].sidedef1].sector, ymin >= 96 ? 1 : 0) << "LineDef " << n;
    }
    EXPECT_TRUE(SectorsMatchGeometry());
    EXPECT_TRUE(MadeMapChanges);

    // LineDefs of two rooms apart: refused before anything is split.
    Builder apart;
    apart.Square(0, 0, 256, apart.Sec(0));
    apart.Square(1000, 0, 256, apart.Sec(10));
    fixture::PutLevel(apart.l);
    Answer(" ");
    SplitLineDefsAndSector(1, 5);
    EXPECT_TRUE(Boxes({{"LineDefs #1 and #5 are not adjacent to the same Sector", ""}}));
    ExpectUnchanged(apart.l);
}

TEST_F(SectorOpsTest, MergingRenumbersTheSectorsBehindTheDeletedOnes) {
    LevelData l;
    for (int i = 0; i < 5; i++)
        l.sectors.push_back({static_cast<int16_t>(10 * i), 128, "F", "C", 160, 0, 0});
    for (int s : {0, 1, 2, 3, 4, 2, 0, -1})
        l.sidedefs.push_back({0, 0, "-", "-", "W", static_cast<int16_t>(s)});
    fixture::PutLevel(l);
    SelPtr list = MakeList({3, 0, 4});
    MergeSectors(&list);
    EXPECT_EQ(ListOf(list), (std::vector<int>{3}));
    ForgetSelection(&list);
    EXPECT_TRUE(fixture::LevelInvariants());
    ASSERT_EQ(NumSectors, 3);
    std::vector<int> floors;
    for (int n = 0; n < NumSideDefs; n++)
        floors.push_back(SideDefs[n].sector < 0 ? -1 : Sectors[SideDefs[n].sector].floorh);
    EXPECT_EQ(floors, (std::vector<int>{30, 10, 20, 30, 30, 20, 30, -1}));
    EXPECT_TRUE(MadeChanges);
}

// Three rooms in a row with Sectors 3, 7 and 8 (0..8 exist, the others
// unused), joined by two-sided walls with their first sides west.
Builder ThreeRooms() {
    Builder b;
    for (int i = 0; i < 9; i++)
        b.Sec(10 * i);
    b.Line(0, 0, 0, 256, 3);
    b.Line(0, 256, 256, 256, 3);
    b.Line(256, 0, 0, 0, 3);
    b.Line(256, 256, 256, 0, 3, 7); // LineDef 3
    b.Line(256, 256, 512, 256, 7);
    b.Line(512, 0, 256, 0, 7);
    b.Line(512, 256, 512, 0, 7, 8); // LineDef 6
    b.Line(512, 256, 768, 256, 8);
    b.Line(768, 256, 768, 0, 8);
    b.Line(768, 0, 512, 0, 8);
    return b;
}

TEST_F(SectorOpsTest, DeletingWallsJoinsTheRoomsThroughRenumberedSectors) {
    Builder b = ThreeRooms();
    fixture::PutLevel(b.l);
    ASSERT_TRUE(SectorsMatchGeometry());
    // After the first join Sector 8 has become 7: the second LineDef's
    // Sectors must be read afresh.
    SelPtr list = MakeList({3, 6});
    DeleteLineDefsJoinSectors(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(Boxes({}));
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_EQ(NumLineDefs, 8);
    EXPECT_EQ(NumSideDefs, 8);
    ASSERT_EQ(NumSectors, 7);
    for (int n = 0; n < 7; n++)
        EXPECT_EQ(Sectors[n].floorh, 10 * n);
    for (int n = 0; n < NumSideDefs; n++)
        EXPECT_EQ(SideDefs[n].sector, 3);
    EXPECT_TRUE(SectorsMatchGeometry());
    EXPECT_TRUE(MadeChanges);
    EXPECT_TRUE(MadeMapChanges);
}

TEST_F(SectorOpsTest, DeletingALineDefWithOneSectorOnBothSidesOnlyDeletesIt) {
    Builder b;
    int s = b.Sec(0);
    b.Square(0, 0, 256, s);
    b.Line(64, 64, 128, 192, s, s);
    fixture::PutLevel(b.l);
    SelPtr list = MakeList({4});
    DeleteLineDefsJoinSectors(&list);
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_EQ(NumLineDefs, 4);
    EXPECT_EQ(NumSideDefs, 4);
    EXPECT_EQ(NumSectors, 1);
}

TEST_F(SectorOpsTest, DeletingAndJoiningRefusesLineDefsWithoutTwoBoundSides) {
    Builder b = ThreeRooms();
    b.Line(100, 100, 100, 200, 3, -1); // LineDef 10: its second side has no Sector
    fixture::PutLevel(b.l);
    // The first LineDef is fine; the check of the whole list comes first.
    SelPtr list = MakeList({3, 0});
    Answer(" ");
    DeleteLineDefsJoinSectors(&list);
    ForgetSelection(&list);
    EXPECT_TRUE(Boxes({{"ERROR: LineDef #0 has only one side", ""}}));
    ExpectUnchanged(b.l);
    list = MakeList({6, 10});
    Answer(" ");
    DeleteLineDefsJoinSectors(&list);
    ForgetSelection(&list);
    EXPECT_TRUE(Boxes({{"ERROR: LineDef #10 has two sides, but one", "side is not bound to any Sector"}}));
    ExpectUnchanged(b.l);
}

TEST_F(SectorOpsTest, SpreadingHeightsInListOrder) {
    struct Case {
        std::vector<int> order;    // the list, front to back
        std::vector<int> heights;  // by Sector number, before
        std::vector<int> expected; // by Sector number, after
    } cases[] = {
        {{0, 1, 2, 3, 4}, {0, 7, -3, 99, 100}, {0, 25, 50, 75, 100}},
        {{2, 0, 4, 1, 3}, {5, 5, -40, 80, 5}, {-10, 50, -40, 80, 20}},
        // Truncation towards zero, not downwards.
        {{0, 1, 2, 3}, {0, 9, 9, -10}, {0, -3, -6, -10}},
        // The whole 16-bit range: the difference does not fit in 16 bits,
        // yet the middle lies between the ends.
        {{0, 1, 2}, {-32768, 0, 32767}, {-32768, -1, 32767}},
        {{0, 1, 2, 3, 4}, {32767, 0, 0, 0, -32768}, {32767, 16384, 0, -16384, -32768}},
    };
    for (auto &c : cases) {
        for (bool ceilings : {false, true}) {
            LevelData l;
            for (int h : c.heights)
                l.sectors.push_back({static_cast<int16_t>(ceilings ? 1 : h),
                                     static_cast<int16_t>(ceilings ? h : 2), "F", "C", 160, 0, 0});
            fixture::PutLevel(l);
            SelPtr list = MakeList(c.order);
            if (ceilings)
                DistributeSectorCeilings(list);
            else
                DistributeSectorFloors(list);
            ForgetSelection(&list);
            std::vector<int> got, other;
            for (int n = 0; n < NumSectors; n++) {
                got.push_back(ceilings ? Sectors[n].ceilh : Sectors[n].floorh);
                other.push_back(ceilings ? Sectors[n].floorh : Sectors[n].ceilh);
            }
            EXPECT_EQ(got, c.expected) << (ceilings ? "ceilings" : "floors");
            EXPECT_EQ(other, std::vector<int>(c.heights.size(), ceilings ? 1 : 2));
            EXPECT_TRUE(MadeChanges);
        }
    }
}

} // namespace
