// Doors and lifts made from a Sector between rooms: which LineDefs are
// turned, their types, flags, tags and textures, the Sector's heights, the
// question about a door of more than two sides and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "objects/doors.h"
#include "objects/test_sectorops_rooms.h"

using namespace objfix;
using rooms::Builder;
using rooms::SectorsMatchGeometry;
using rooms::Tex;

namespace {

class DoorsTest : public DialogTest {};

// Room A (0..256), the middle Sector M (256..320) and room B (320..576),
// side by side.  The wall A|M (LineDef 3) has M on its first side unless
// mfirst is false; the wall M|B (LineDef 6) has M on its second side.  With
// south, M's south wall leads into a room C below it (LineDef 5).
struct Rooms {
    Builder b;
    int a, m, bb, c = -1;
    int wallAM = 3, wallMB = 6;
};

Rooms ThreeRooms(int floora, int floorm, int ceilm, int floorb, int ceilb, bool mfirst = true,
                 bool south = false) {
    Rooms r;
    Builder &b = r.b;
    r.a = b.Sec(floora, 128);
    r.m = b.Sec(floorm, ceilm);
    r.bb = b.Sec(floorb, ceilb);
    b.Line(0, 0, 0, 256, r.a);
    b.Line(0, 256, 256, 256, r.a);
    b.Line(256, 0, 0, 0, r.a);
    if (mfirst)
        b.Line(256, 0, 256, 256, r.m, r.a); // 3
    else
        b.Line(256, 256, 256, 0, r.a, r.m);
    b.Line(256, 256, 320, 256, r.m);
    if (south) {
        r.c = b.Sec(-8, 128);
        b.Line(320, 0, 256, 0, r.m, r.c); // 5
    } else {
        b.Line(320, 0, 256, 0, r.m);
    }
    b.Line(320, 0, 320, 256, r.bb, r.m); // 6
    b.Line(320, 256, 576, 256, r.bb);
    b.Line(576, 256, 576, 0, r.bb);
    b.Line(576, 0, 320, 0, r.bb);
    if (south) {
        b.Line(256, -256, 256, 0, r.c);
        b.Line(320, 0, 320, -256, r.c);
        b.Line(320, -256, 256, -256, r.c);
    }
    return r;
}

const SideDef &Side(int ld, int side) {
    return SideDefs[side == 1 ? LineDefs[ld].sidedef1 : LineDefs[ld].sidedef2];
}

TEST_F(DoorsTest, DoorBetweenTwoRooms) {
    Rooms r = ThreeRooms(0, 0, 120, 8, 128);
    // The outside of the wall to B has a normal texture and no upper one:
    // the normal texture moves up.  The wall to A keeps its upper texture.
    r.b.l.sidedefs[r.b.l.linedefs[r.wallMB].sidedef1].middle = "BRICK";
    r.b.l.sidedefs[r.b.l.linedefs[r.wallAM].sidedef2].upper = "UPPER";
    r.b.l.sidedefs[r.b.l.linedefs[4].sidedef1].middle = "-"; // a door wall without texture
    fixture::PutLevel(r.b.l);
    int amstart = LineDefs[r.wallAM].start;
    MakeDoorFromSector(r.m);
    EXPECT_TRUE(Boxes({}));
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_TRUE(SectorsMatchGeometry());
    // Turned so that the door lies on the second side.
    EXPECT_EQ(LineDefs[r.wallAM].end, amstart);
    EXPECT_EQ(Side(r.wallAM, 2).sector, r.m);
    EXPECT_EQ(Side(r.wallMB, 2).sector, r.m);
    for (int ld : {r.wallAM, r.wallMB}) {
        EXPECT_EQ(LineDefs[ld].type, 1);
        EXPECT_EQ(LineDefs[ld].flags, 4);
        EXPECT_EQ(Tex(Side(ld, 1).tex3), "-");
        EXPECT_EQ(Tex(Side(ld, 2).tex3), "-");
    }
    EXPECT_EQ(Tex(Side(r.wallAM, 1).tex1), "UPPER");
    EXPECT_EQ(Tex(Side(r.wallMB, 1).tex1), "BRICK");
    // The door's side walls: impassible, lower unpegged, door tracks.
    for (int ld : {4, 5}) {
        EXPECT_EQ(LineDefs[ld].flags, 17);
        EXPECT_EQ(Tex(Side(ld, 1).tex1), "-");
        EXPECT_EQ(Tex(Side(ld, 1).tex2), "-");
    }
    EXPECT_EQ(Tex(Side(4, 1).tex3), "DOORTRAK");
    EXPECT_EQ(Tex(Side(5, 1).tex3), "WALL");
    EXPECT_EQ(Sectors[r.m].ceilh, 0); // closed
    EXPECT_EQ(Sectors[r.m].floorh, 0);
    EXPECT_TRUE(MadeChanges);

    // Nothing to turn: still a change, and upper textures become BIGDOOR2.
    r = ThreeRooms(0, 0, 120, 8, 128, false);
    fixture::PutLevel(r.b.l);
    int start = LineDefs[r.wallAM].start;
    MakeDoorFromSector(r.m);
    EXPECT_EQ(LineDefs[r.wallAM].start, start);
    EXPECT_EQ(Tex(Side(r.wallAM, 1).tex1), "BIGDOOR2");
    EXPECT_EQ(Tex(Side(r.wallMB, 1).tex1), "BIGDOOR2");
    EXPECT_TRUE(MadeChanges);
    EXPECT_TRUE(SectorsMatchGeometry());
}

TEST_F(DoorsTest, DoorOfThreeSidesAsksUnlessExpert) {
    Rooms r = ThreeRooms(0, 0, 120, 8, 128, true, true);
    const std::pair<std::string, std::string> q = {"The door will have more than two sides.",
                                                   "Do you still want to create it?"};
    fixture::PutLevel(r.b.l);
    ASSERT_TRUE(SectorsMatchGeometry());
    Answer("n");
    MakeDoorFromSector(r.m);
    EXPECT_TRUE(Boxes({q}));
    EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(r.b.l));
    EXPECT_FALSE(MadeChanges);

    Answer("y");
    MakeDoorFromSector(r.m);
    EXPECT_TRUE(Boxes({q}));
    EXPECT_EQ(LineDefs[5].type, 1);
    EXPECT_EQ(Sectors[r.m].ceilh, 0);

    Expert = 1;
    fixture::PutLevel(r.b.l);
    MakeDoorFromSector(r.m);
    EXPECT_TRUE(Boxes({}));
    for (int ld : {3, 5, 6})
        EXPECT_EQ(LineDefs[ld].type, 1);
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_TRUE(SectorsMatchGeometry());
}

TEST_F(DoorsTest, DoorAndLiftRefusals) {
    // Only the wall to A is two-sided.
    Rooms r = ThreeRooms(0, 0, 120, 8, 128);
    r.b.l.linedefs[r.wallMB].sidedef1 = -1;
    std::swap(r.b.l.linedefs[r.wallMB].start, r.b.l.linedefs[r.wallMB].end);
    std::swap(r.b.l.linedefs[r.wallMB].sidedef1, r.b.l.linedefs[r.wallMB].sidedef2);
    fixture::PutLevel(r.b.l);
    Answer(" ");
    MakeDoorFromSector(r.m);
    EXPECT_TRUE(Boxes({{"The door must be connected to two other Sectors.", ""}}));
    EXPECT_FALSE(MadeChanges);

    // A room alone, and a room whose only neighbour side has no Sector.
    Builder alone;
    alone.Square(0, 0, 256, alone.Sec(0));
    Builder nosector = alone;
    nosector.Line(64, 64, 64, 192, -1, 0);
    for (Builder *b : {&alone, &nosector}) {
        fixture::PutLevel(b->l);
        Answer(" ");
        MakeLiftFromSector(0);
        EXPECT_TRUE(Boxes({{"The lift must be connected to at least one other Sector.", ""}}));
        EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(b->l));
        EXPECT_FALSE(MadeChanges);
    }
}

TEST_F(DoorsTest, LiftBetweenALowAndAHighRoom) {
    // A at floor 0, the lift at 0 with a ceiling of 100, B at 64 with a
    // ceiling of 110.  Tags 1 (a LineDef) and 2 (a Sector) are taken.
    Rooms r = ThreeRooms(0, 0, 100, 64, 110);
    r.b.l.linedefs[0].tag = 1;
    r.b.l.sectors[r.a].tag = 2;
    r.b.l.sidedefs[r.b.l.linedefs[r.wallAM].sidedef1].lower = "JUNK"; // the lift's side of A|M
    r.b.l.sidedefs[r.b.l.linedefs[4].sidedef1].middle = "-";
    fixture::PutLevel(r.b.l);
    int amstart = LineDefs[r.wallAM].start, mbstart = LineDefs[r.wallMB].start;
    MakeLiftFromSector(r.m);
    EXPECT_TRUE(Boxes({}));
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_TRUE(SectorsMatchGeometry());
    const Sector &lift = Sectors[r.m];
    EXPECT_EQ(lift.floorh, 64);
    EXPECT_EQ(lift.ceilh, 120);
    EXPECT_EQ(lift.tag, 3);
    // To the low room: type 62, turned once so that the lift is inside;
    // the lowest neighbour gets no lower texture inside.
    EXPECT_EQ(LineDefs[r.wallAM].type, 62);
    EXPECT_EQ(LineDefs[r.wallAM].end, amstart);
    EXPECT_EQ(Side(r.wallAM, 2).sector, r.m);
    EXPECT_EQ(Tex(Side(r.wallAM, 2).tex2), "-");
    EXPECT_EQ(Tex(Side(r.wallAM, 2).tex1), "-"); // A's ceiling is above the lift's
    // To the high room: type 88 and turned, so the lift is on its first side.
    EXPECT_EQ(LineDefs[r.wallMB].type, 88);
    EXPECT_EQ(LineDefs[r.wallMB].end, mbstart);
    EXPECT_EQ(Side(r.wallMB, 1).sector, r.m);
    EXPECT_EQ(Tex(Side(r.wallMB, 1).tex2), "SHAWN2");
    EXPECT_EQ(Tex(Side(r.wallMB, 1).tex1), DefaultUpperTexture); // B's ceiling is lower
    for (int ld : {r.wallAM, r.wallMB}) {
        EXPECT_EQ(LineDefs[ld].flags, 4);
        EXPECT_EQ(LineDefs[ld].tag, 3);
        for (int side : {1, 2})
            EXPECT_EQ(Tex(Side(ld, side).tex3), "-");
    }
    // Outside, the lower textures show the lift's side.
    EXPECT_EQ(Tex(Side(r.wallAM, 1).tex2), "SHAWN2");
    EXPECT_EQ(Tex(Side(r.wallMB, 2).tex2), "SHAWN2");
    // The lift's walls: impassible only.
    for (int ld : {4, 5}) {
        EXPECT_EQ(LineDefs[ld].flags, 1);
        EXPECT_EQ(Tex(Side(ld, 1).tex1), "-");
        EXPECT_EQ(Tex(Side(ld, 1).tex2), "-");
    }
    EXPECT_EQ(Tex(Side(4, 1).tex3), DefaultWallTexture);
    EXPECT_EQ(Tex(Side(5, 1).tex3), "WALL");
    EXPECT_TRUE(MadeChanges);
}

TEST_F(DoorsTest, LiftBesideASideWithoutSector) {
    // A two-sided LineDef inside the lift whose other side names no Sector
    // is neither a neighbour nor a height to compare.
    Rooms r = ThreeRooms(0, 0, 200, 64, 128);
    int odd = r.b.Line(280, 64, 280, 192, -1, r.m);
    fixture::PutLevel(r.b.l);
    MakeLiftFromSector(r.m);
    EXPECT_TRUE(Boxes({}));
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_EQ(Sectors[r.m].floorh, 64);
    EXPECT_EQ(Sectors[r.m].ceilh, 200);
    EXPECT_EQ(LineDefs[odd].type, 62);
    EXPECT_EQ(LineDefs[odd].tag, Sectors[r.m].tag);
    EXPECT_EQ(Side(odd, 1).sector, -1);
}

} // namespace
