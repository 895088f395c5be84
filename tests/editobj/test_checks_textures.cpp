// The missing-texture check (Sector textures and heights, wall textures with
// their repairs) and the texture-name check.
#include <functional>
#include <string>
#include <vector>

#include "editobj/check_fixture.h"

namespace {

using checkfix::OneRoom;
using checkfix::SameLevel;
using checkfix::TwoRooms;
using fixture::LevelData;

// Runs CheckTextures and CheckTextureNames on small levels spoiled in known ways and compares
// boxes, log, view and level afterwards. CheckTextures looks at the Sectors first and ends at a
// fault there; then it goes through the LineDefs, where Space writes the default texture into the
// SideDef and goes on, while Esc shows the LineDef and ends the check. CheckTextureNames offers no
// repair: Space goes on to the next name and Esc goes to the object. Keys have to be queued before
// the call, since the boxes are answered while the check runs.
class CheckTexturesTest : public checkfix::CheckTest {};

TEST_F(CheckTexturesTest, ConsistentRoomsPass) {
    for (const LevelData &l : {OneRoom(), TwoRooms()}) {
        fixture::PutLevel(l);
        CheckTextures();
        CheckTextureNames();
        EXPECT_TRUE(Boxes({}));
    }
    // Both levels write to the same log, so the two headers come twice; a level without faults
    // adds nothing to them.
    EXPECT_EQ(Log(), "\nVerifying textures...\n\nVerifying texture names...\n"
                     "\nVerifying textures...\n\nVerifying texture names...\n");
}

TEST_F(CheckTexturesTest, SectorProblemsAreFatalAndEndTheCheckAtTheSector) {
    const char *brain = "You probaly used a brain-damaged editor to do that...";
    // Each case spoils Sector 1 and gives the two lines of its box. With both textures missing
    // only the ceiling is reported, as it is tested first and the check ends there.
    struct Case {
        const char *what;
        std::function<void(fixture::SectorRec &)> spoil;
        const char *line1, *line2;
    } cases[] = {
        {"no ceiling", [](fixture::SectorRec &s) { s.ceilt = "-"; },
         "Error: Sector #1 has no ceiling texture", brain},
        {"no floor", [](fixture::SectorRec &s) { s.floort = "-"; }, "Error: Sector #1 has no floor texture",
         brain},
        {"no ceiling nor floor", [](fixture::SectorRec &s) { s.floort = s.ceilt = "-"; },
         "Error: Sector #1 has no ceiling texture", brain},
        {"ceiling below the floor",
         [](fixture::SectorRec &s) {
             s.floorh = 100;
             s.ceilh = 99;
         },
         "Error: Sector #1 has its ceiling lower than its floor",
         "The textures will never be displayed if you cannot go there"},
        {"ceiling 1024 above the floor",
         [](fixture::SectorRec &s) {
             // The difference is 1024, one more than the limit that the message names.
             s.floorh = 0;
             s.ceilh = 1024;
         },
         "Error: Sector #1 has its ceiling too high",
         "The maximum difference allowed is 1023 (ceiling - floor)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LevelData l = TwoRooms();
        c.spoil(l.sectors[1]);
        // Later faults that the fatal problem leaves unreported.
        l.sectors[1].tag = 0;
        // SideDef 0 belongs to a one-sided LineDef and would ask for a normal texture if the check
        // still went on to the walls.
        l.sidedefs[0].middle = "-";
        fixture::PutLevel(l);
        OrigX = OrigY = -5000;
        // A new log for each case, because the text expected below covers a single run.
        std::fclose(logfile);
        logfile = std::tmpfile();
        Answer(" ");
        CheckTextures();
        EXPECT_TRUE(Boxes({{c.line1, c.line2}}));
        // A fatal fault moves the view even when the box is answered with Space; a missing wall
        // texture does so only on Esc.
        EXPECT_TRUE(ViewedAt(KIND_SECTOR, 1));
        EXPECT_TRUE(SameLevel(fixture::TakeLevel(), l));
        EXPECT_FALSE(MadeChanges);
        // The entry of a fatal problem ends with an empty line, which the repair questions do not
        // have.
        EXPECT_EQ(Log(), std::string("\nVerifying textures...\n\t") + c.line1 + "\n\t" + c.line2 + "\n\n");
    }
}

TEST_F(CheckTexturesTest, ACeilingExactly1023AboveTheFloorPasses) {
    LevelData l = OneRoom();
    // 1000 - (-23) = 1023, the largest difference allowed. The negative floor makes sure that the
    // difference is tested and not the ceiling height alone.
    l.sectors[0].floorh = -23;
    l.sectors[0].ceilh = 1000;
    fixture::PutLevel(l);
    CheckTextures();
    EXPECT_TRUE(Boxes({}));
}

// A wall texture that a LineDef needs and lacks: the fault, the box's
// first line, and the texture field the repair fills with its default.
struct WallCase {
    const char *what;
    std::function<void(LevelData &)> spoil;
    const char *line1, *deflt;
    // Index of the SideDef that the repair changes; the Esc test also works out the LineDef from
    // it.
    int sidedef;
    // A pointer to member, so that one loop can fill in the upper, lower or normal texture of the
    // expected level.
    std::string fixture::SideDefRec::*field;
};

// The cases edit TwoRooms, where LineDef 2 is the wall between the rooms, with SideDef 2 in Sector
// 0 and SideDef 3 in Sector 1. A height changed in one Sector faults the side that lies in the
// other: a ceiling of 96 in Sector 1 makes SideDef 2 lack its upper texture, and the same in
// Sector 0 makes it SideDef 3.
std::vector<WallCase> WallCases() {
    return {
        {"one-sided without normal texture", [](LevelData &l) { l.sidedefs[4].middle = "-"; },
         "Error in one-sided Linedef #3: SideDef #4 has no normal texture", "WALLDEF", 4,
         &fixture::SideDefRec::middle},
        {"first side below a higher ceiling", [](LevelData &l) { l.sectors[1].ceilh = 96; },
         "Error in first SideDef of Linedef #2: SideDef #2 has no upper texture", "UPPERDEF", 2,
         &fixture::SideDefRec::upper},
        {"first side above a higher floor", [](LevelData &l) { l.sectors[1].floorh = 16; },
         "Error in first SideDef of Linedef #2: SideDef #2 has no lower texture", "LOWERDEF", 2,
         &fixture::SideDefRec::lower},
        {"second side below a higher ceiling", [](LevelData &l) { l.sectors[0].ceilh = 96; },
         "Error in second SideDef of Linedef #2: SideDef #3 has no upper texture", "UPPERDEF", 3,
         &fixture::SideDefRec::upper},
        {"second side above a higher floor", [](LevelData &l) { l.sectors[0].floorh = 16; },
         "Error in second SideDef of Linedef #2: SideDef #3 has no lower texture", "LOWERDEF", 3,
         &fixture::SideDefRec::lower},
        {"one sky ceiling",
         [](LevelData &l) {
             // Sky on one side alone does not lift the need for an upper texture.
             l.sectors[1].ceilh = 96;
             l.sectors[0].ceilt = "F_SKY1";
         },
         "Error in first SideDef of Linedef #2: SideDef #2 has no upper texture", "UPPERDEF", 2,
         &fixture::SideDefRec::upper},
        {"sky ceilings in lower case",
         [](LevelData &l) {
             // The sky name is compared in exact case, so f_sky1 on both sides counts as an
             // ordinary ceiling and the upper texture is still asked for.
             l.sectors[1].ceilh = 96;
             l.sectors[0].ceilt = l.sectors[1].ceilt = "f_sky1";
         },
         "Error in first SideDef of Linedef #2: SideDef #2 has no upper texture", "UPPERDEF", 2,
         &fixture::SideDefRec::upper},
        {"a second side without Sector",
         [](LevelData &l) {
             // Sector -1 (made before any Sector existed): as if one-sided.
             l.sidedefs[3].sector = -1;
             // With a second side that counted, this height would ask for an upper texture on
             // SideDef 2. The box asks for a normal one instead, which shows that the heights were
             // not compared.
             l.sectors[1].ceilh = 96;
         },
         "Error in one-sided Linedef #2: SideDef #2 has no normal texture", "WALLDEF", 2,
         &fixture::SideDefRec::middle},
    };
}

TEST_F(CheckTexturesTest, MissingWallTexturesAreSetToTheDefaultOnAnyKey) {
    for (const WallCase &c : WallCases()) {
        SCOPED_TRACE(c.what);
        LevelData l = TwoRooms();
        c.spoil(l);
        fixture::PutLevel(l);
        Answer(" ");
        CheckTextures();
        EXPECT_TRUE(Boxes(
            {{c.line1, std::string("Do you want to set the texture to \"") + c.deflt + "\" and continue?"}}));
        // The repair fills in one name and leaves the cause, such as the changed height, as it
        // was.
        LevelData want = l;
        want.sidedefs[static_cast<size_t>(c.sidedef)].*c.field = c.deflt;
        EXPECT_TRUE(fixture::LevelInvariants());
        EXPECT_TRUE(SameLevel(fixture::TakeLevel(), want));
        EXPECT_TRUE(MadeChanges) << "an applied repair is a change";
        EXPECT_FALSE(ViewMoved());
        // The please-wait box is drawn again after the repair.
        EXPECT_TRUE(fixture::ShowsText(fixture::CurrentScreen(), "Checking objects..."));
    }
}

TEST_F(CheckTexturesTest, EscGoesToTheLineDefAndRepairsNothing) {
    for (const WallCase &c : WallCases()) {
        SCOPED_TRACE(c.what);
        LevelData l = TwoRooms();
        c.spoil(l);
        // A later LineDef's fault stays unreported.
        l.sidedefs[7].middle = "-";
        fixture::PutLevel(l);
        OrigX = OrigY = -5000;
        Answer("e");
        CheckTextures();
        EXPECT_TRUE(Boxes(
            {{c.line1, std::string("Do you want to set the texture to \"") + c.deflt + "\" and continue?"}}));
        // SideDef 4 is on LineDef 3; the other cases use SideDefs 2 and 3, the two sides of
        // LineDef 2.
        int linedef = c.sidedef == 4 ? 3 : 2;
        EXPECT_TRUE(ViewedAt(KIND_LINEDEF, linedef));
        EXPECT_TRUE(SameLevel(fixture::TakeLevel(), l));
        EXPECT_FALSE(MadeChanges);
    }
}

TEST_F(CheckTexturesTest, BothCeilingsSkyNeedNoUpperTexture) {
    LevelData l = TwoRooms();
    l.sectors[1].ceilh = 96;
    // The heights are those of the case with one sky ceiling, which asks for an upper texture; the
    // second sky name alone makes the difference.
    l.sectors[0].ceilt = l.sectors[1].ceilt = "F_SKY1";
    fixture::PutLevel(l);
    CheckTextures();
    EXPECT_TRUE(Boxes({}));
}

TEST_F(CheckTexturesTest, AFirstSideWithoutSectorIsNotLookedAt) {
    // Sector -1 (a SideDef made before any Sector existed) counts as no side.
    LevelData l = TwoRooms();
    l.sidedefs[2].sector = -1;
    l.sidedefs[2].middle = "-";
    // This height makes SideDef 3 ask for an upper texture when both sides count. No box comes, so
    // a first side without Sector takes the whole LineDef out of the check, its second side
    // included.
    l.sectors[0].ceilh = 96;
    l.sidedefs[0].sector = -1;
    l.sidedefs[0].middle = "-";
    fixture::PutLevel(l);
    CheckTextures();
    EXPECT_TRUE(Boxes({}));
    EXPECT_FALSE(MadeChanges);
}

TEST_F(CheckTexturesTest, TheTestsOfOneLineDefRunInOrderAndGoOnAfterEachRepair) {
    LevelData l = TwoRooms();
    l.sectors[1].ceilh = 96;    // first upper
    l.sectors[1].floorh = 16;   // first lower
    l.sidedefs[7].middle = "-"; // LineDef 6, one-sided
    // A long default is offered whole and stored as its first 8 characters.
    DefaultLowerTexture = "LOWERDEFAULT";
    fixture::PutLevel(l);
    // One key for each of the three boxes. Both changes to Sector 1 fault SideDef 2, so the check
    // must go on with the lower texture of the same LineDef after repairing the upper one.
    Answer("   ");
    CheckTextures();
    EXPECT_TRUE(Boxes({
        {"Error in first SideDef of Linedef #2: SideDef #2 has no upper texture",
         "Do you want to set the texture to \"UPPERDEF\" and continue?"},
        {"Error in first SideDef of Linedef #2: SideDef #2 has no lower texture",
         "Do you want to set the texture to \"LOWERDEFAULT\" and continue?"},
        {"Error in one-sided Linedef #6: SideDef #7 has no normal texture",
         "Do you want to set the texture to \"WALLDEF\" and continue?"},
    }));
    LevelData got = fixture::TakeLevel();
    EXPECT_EQ(got.sidedefs[2].upper, "UPPERDEF");
    // The first 8 characters equal the default that the other cases expect, so it is the box text
    // that shows the longer name was in use.
    EXPECT_EQ(got.sidedefs[2].lower, "LOWERDEF");
    EXPECT_EQ(got.sidedefs[7].middle, "WALLDEF");
    EXPECT_EQ(Log(), "\nVerifying textures...\n"
                     "\tError in first SideDef of Linedef #2: SideDef #2 has no upper texture\n"
                     "\tDo you want to set the texture to \"UPPERDEF\" and continue?\n"
                     "\tError in first SideDef of Linedef #2: SideDef #2 has no lower texture\n"
                     "\tDo you want to set the texture to \"LOWERDEFAULT\" and continue?\n"
                     "\tError in one-sided Linedef #6: SideDef #7 has no normal texture\n"
                     "\tDo you want to set the texture to \"WALLDEF\" and continue?\n");
}

TEST_F(CheckTexturesTest, RepairsWorkOnSwappedOutArrays) {
    LevelData l = TwoRooms();
    l.sectors[0].floorh = 16;
    fixture::PutLevel(l);
    // Asking for no objects lets FreeSomeMemory swap the arrays out, and the assertion makes sure
    // that it did. The repair must then write to the SideDefs where they came back.
    ObjectsNeeded(0);
    FreeSomeMemory();
    ASSERT_EQ(SideDefs, nullptr);
    Answer(" ");
    CheckTextures();
    EXPECT_TRUE(Boxes({{"Error in second SideDef of Linedef #2: SideDef #3 has no lower texture",
                        "Do you want to set the texture to \"LOWERDEF\" and continue?"}}));
    EXPECT_EQ(fixture::TakeLevel().sidedefs[3].lower, "LOWERDEF");
}

// ---- Texture names --------------------------------------------------------------

TEST_F(CheckTexturesTest, NameLookupIgnoresCaseOverEightCharacters) {
    // LONGNAME fills all 8 characters and leaves the ninth byte for the terminator.
    char a[9] = "FLOOR01", b[9] = "LONGNAME";
    char *list[] = {a, b};
    EXPECT_TRUE(IsTextureNameInList("floor01", list, 2));
    EXPECT_TRUE(IsTextureNameInList("LongName", list, 2));
    // An unterminated 8-character field.
    char field[8] = {'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E'};
    // Nothing ends this field, so the comparison has to stop after 8 characters or it would read
    // past the array.
    EXPECT_TRUE(IsTextureNameInList(field, list, 2));
    // The start of a listed name is not a match.
    EXPECT_FALSE(IsTextureNameInList("FLOOR0", list, 2));
    // The count is 0, so the list is empty and the name is not found although the first entry
    // holds it.
    EXPECT_FALSE(IsTextureNameInList("FLOOR01", list, 1 - 1));
}

TEST_F(CheckTexturesTest, UnknownNamesAreReportedInOrder) {
    LevelData l = OneRoom();
    l.sectors[0].ceilt = "floor03"; // lower case: still a flat
    // The record holds the floor name before the ceiling name, but the check takes the ceiling
    // first, so NOCEIL is reported before NOFLAT. No SideDef uses this Sector, and its names are
    // checked all the same.
    l.sectors.push_back({0, 128, "NOFLAT", "NOCEIL", 160, 0, 0});
    // Upper, lower and normal texture are all unknown, so one SideDef gives three boxes in that
    // order. The lower-case name shows that a box quotes a name as it is spelt.
    l.sidedefs[1] = {0, 0, "BADUPPER", "badlower", "BADMID", 0};
    l.sidedefs[2].middle = "grstnpb"; // lower case: still a texture
    fixture::PutLevel(l);
    Answer("     ");
    CheckTextureNames();
    EXPECT_TRUE(Boxes({
        {"Invalid ceiling texture in Sector #1", "The name \"NOCEIL\" is not a floor/ceiling texture"},
        {"Invalid floor texture in Sector #1", "The name \"NOFLAT\" is not a floor/ceiling texture"},
        {"Invalid upper texture in SideDef #1", "The name \"BADUPPER\" is not a wall texture"},
        {"Invalid lower texture in SideDef #1", "The name \"badlower\" is not a wall texture"},
        {"Invalid normal texture in SideDef #1", "The name \"BADMID\" is not a wall texture"},
    }));
    EXPECT_FALSE(ViewMoved());
    EXPECT_TRUE(SameLevel(fixture::TakeLevel(), l)) << "no repair is offered";
    EXPECT_FALSE(MadeChanges);
    EXPECT_TRUE(fixture::ShowsText(fixture::CurrentScreen(), "Checking objects..."));
    std::string log = Log();
    // The header has 28 characters, its two newlines included.
    EXPECT_EQ(log.substr(0, 28), "\nVerifying texture names...\n");
    EXPECT_NE(
        log.find("\tInvalid lower texture in SideDef #1\n\tThe name \"badlower\" is not a wall texture\n"),
        std::string::npos);
}

TEST_F(CheckTexturesTest, EscAtANameGoesToItsObject) {
    LevelData l = OneRoom();
    l.sidedefs[2].upper = "NOSUCH";
    fixture::PutLevel(l);
    Answer("e");
    CheckTextureNames();
    EXPECT_TRUE(
        Boxes({{"Invalid upper texture in SideDef #2", "The name \"NOSUCH\" is not a wall texture"}}));
    EXPECT_TRUE(ViewedAt(KIND_SIDEDEF, 2));

    // A second run with a bad name in a Sector and another in a SideDef. Sectors come first, so
    // Esc at the floor name leaves the SideDef unreported.
    l = OneRoom();
    l.sectors[0].floort = "NOSUCH";
    l.sidedefs[2].upper = "NOSUCH";
    fixture::PutLevel(l);
    // The first run left the view at SideDef 2, so it is moved away before the Sector is expected
    // there.
    OrigX = OrigY = -5000;
    Answer("e");
    CheckTextureNames();
    EXPECT_TRUE(Boxes(
        {{"Invalid floor texture in Sector #0", "The name \"NOSUCH\" is not a floor/ceiling texture"}}));
    EXPECT_TRUE(ViewedAt(KIND_SECTOR, 0));
}

} // namespace
