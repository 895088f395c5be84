// The Sector closure check: open Sectors found at their Vertexes and across
// their sides, going to the object, the working table released on every way
// out, and the fast lookups against the written algorithm.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "editobj/check_fixture.h"
#include "support/sectorcheck.h"

namespace {

using checkfix::OneRoom;
using checkfix::TwoRooms;
using fixture::LevelData;

// Runs CheckSectors on small levels built in memory and compares the boxes, the log, the view and
// the level afterwards with what is expected. Keys are queued before the call, because the check
// reads its answers while it runs. The later tests set slow and plain lookups beside the fast
// ones: WrittenSectorCheck rebuilds the expected log, GetOppositeSector answers for the indexed
// OppositeSector, and RandomLevel supplies levels for both. The index is built from the arrays of
// the current level, so a new level needs a new index.
class CheckSectorsTest : public checkfix::CheckTest {};

// The room of four LineDefs with the first one running 1->0 instead, its
// first side still naming Sector 0 (so it faces out of the room).
LevelData RoomWithReversedWall() {
    // Vertex #0 now has LineDefs 3 and 0 ending there and none starting, and Vertex #1 has
    // LineDefs 0 and 1 starting and none ending.
    LevelData l = OneRoom();
    l.linedefs[0].start = 1;
    l.linedefs[0].end = 0;
    return l;
}

// In the order the check raises them: Vertexes by number, then LineDefs by number. LineDef #2
// appears although it was not touched, because across the room it now faces the empty second side
// of LineDef #0.
const std::vector<std::pair<std::string, std::string>> ReversedWallBoxes = {
    {"Sector #0 is not closed!", "There is no SideDef starting at Vertex #0"},
    {"Sector #0 is not closed!", "There is no SideDef ending at Vertex #1"},
    {"Sector #0 is not closed!", "Check LineDef #0 (first SideDef: #0)"},
    {"Sector #0 is not closed!", "Check LineDef #2 (first SideDef: #2)"},
};

TEST_F(CheckSectorsTest, ClosedRoomsPassAndTheTableIsReleased) {
    for (const LevelData &l : {OneRoom(), TwoRooms()}) {
        fixture::PutLevel(l);
        // Taken after the level is loaded, so a difference later is memory that the check kept.
        uint64_t inuse = MemoryInUse();
        CheckSectors();
        EXPECT_EQ(MemoryInUse(), inuse);
        EXPECT_TRUE(Boxes({}));
        EXPECT_TRUE(checkfix::SameLevel(fixture::TakeLevel(), l));
    }
    EXPECT_EQ(Log(), "\nVerifying Sectors...\n\nVerifying Sectors...\n");
    EXPECT_FALSE(ViewMoved());
}

TEST_F(CheckSectorsTest, AReversedWallIsReportedAtBothVertexesThenAcrossTwoSides) {
    fixture::PutLevel(RoomWithReversedWall());
    uint64_t inuse = MemoryInUse();
    Answer("    ");
    CheckSectors();
    EXPECT_TRUE(Boxes(ReversedWallBoxes));
    EXPECT_EQ(MemoryInUse(), inuse);
    EXPECT_FALSE(ViewMoved()) << "going on never moves the view";
    std::string want = "\nVerifying Sectors...\n";
    for (auto &b : ReversedWallBoxes)
        want += "\t" + b.first + "\n\t" + b.second + "\n";
    EXPECT_EQ(Log(), want);
    EXPECT_FALSE(MadeChanges);
    EXPECT_TRUE(checkfix::SameLevel(fixture::TakeLevel(), RoomWithReversedWall()));
}

TEST_F(CheckSectorsTest, EscGoesToTheObjectAndEndsTheCheckWithTheTableReleased) {
    // box counts the boxes passed with Space before Esc, and is thus also the index of the box
    // where Esc is pressed.
    struct Case {
        int box, objtype, objnum;
    } cases[] = {
        {0, KIND_VERTEX, 0},
        {1, KIND_VERTEX, 1},
        {2, KIND_LINEDEF, 0},
        {3, KIND_LINEDEF, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        fixture::PutLevel(RoomWithReversedWall());
        // Puts the view far away, since the preceding case left it at an object and ViewedAt could
        // pass on that old position.
        OrigX = OrigY = -5000;
        uint64_t inuse = MemoryInUse();
        Answer(std::string(static_cast<size_t>(c.box), ' ') + "e");
        CheckSectors();
        // The boxes up to and including the one answered with Esc: box 2 expects three, and a
        // fourth would mean that the check went on.
        EXPECT_TRUE(Boxes({ReversedWallBoxes.begin(), ReversedWallBoxes.begin() + c.box + 1}));
        EXPECT_TRUE(ViewedAt(c.objtype, c.objnum));
        EXPECT_EQ(MemoryInUse(), inuse);
    }
}

TEST_F(CheckSectorsTest, ASideNamingTheWrongSector) {
    // The wall between the rooms names room A on both sides.
    LevelData l = TwoRooms();
    // SideDef 3 is the second side of LineDef 2, which runs from Vertex 2 to 3, so the side itself
    // starts at 3 and ends at 2. Sector 1 loses both marks, while Sector 0 has both already at
    // these Vertexes and passes the first half.
    l.sidedefs[3].sector = 0;
    fixture::PutLevel(l);
    Answer("    ");
    CheckSectors();
    EXPECT_TRUE(Boxes({
        {"Sector #1 is not closed!", "There is no SideDef ending at Vertex #2"},
        {"Sector #1 is not closed!", "There is no SideDef starting at Vertex #3"},
        {"Sectors #0 and #1 are not closed!", "Check LineDef #2 (second SideDef: #3) and the one facing it"},
        {"Sectors #1 and #0 are not closed!", "Check LineDef #5 (first SideDef: #6) and the one facing it"},
    }));
}

TEST_F(CheckSectorsTest, ASideWithoutSector) {
    // A SideDef made before any Sector existed has Sector -1.
    LevelData l = TwoRooms();
    // No Sector has number -1, so the Vertex reports are those of a wrong Sector. Across the room
    // the place matters: as a side's own Sector it is printed as #-1, but as the facing Sector it
    // counts as nothing there, so LineDef #5 gets the message with one Sector.
    l.sidedefs[3].sector = -1;
    fixture::PutLevel(l);
    Answer("    ");
    CheckSectors();
    EXPECT_TRUE(Boxes({
        {"Sector #1 is not closed!", "There is no SideDef ending at Vertex #2"},
        {"Sector #1 is not closed!", "There is no SideDef starting at Vertex #3"},
        {"Sectors #-1 and #1 are not closed!", "Check LineDef #2 (second SideDef: #3) and the one facing it"},
        {"Sector #1 is not closed!", "Check LineDef #5 (first SideDef: #6)"},
    }));
}

TEST_F(CheckSectorsTest, SwappedOutArraysGiveTheSameReports) {
    fixture::PutLevel(RoomWithReversedWall());
    ObjectsNeeded(0);
    FreeSomeMemory();
    ASSERT_EQ(LineDefs, nullptr);
    Answer("    ");
    CheckSectors();
    EXPECT_TRUE(Boxes(ReversedWallBoxes));
}

// ---- The fast lookups against the written algorithm ---------------------------

// A tangle of LineDefs on few coordinates, with zero-length LineDefs, rays
// through Vertexes, coordinates on the edges of the bands and of the 16-bit
// range, missing sides and SideDefs without Sector.
LevelData RandomLevel(std::mt19937 &rng, bool extremes) {
    LevelData l;
    // Sixteen values for the range 0 to 15 of pick. From -32768 to 32767 the difference is 65535,
    // which does not fit in a signed 16-bit number.
    const int16_t coords[] = {-32768, -32767, -129, -128, -64, -63, -1,  0,
                              1,      63,     64,   65,   127, 128, 200, 32767};
    // grid is multiplied by 32, so plain levels lie between -192 and 192 on 13 steps and often
    // share rows and columns. small drops the first side for 0 alone, about one time in ten, and
    // the second for 0 to 4, about half the time.
    std::uniform_int_distribution<int> pick(0, 15), grid(-6, 6), small(0, 9);
    int nv = 12, nsec = 4;
    for (int i = 0; i < nv; i++) {
        if (extremes)
            l.vertexes.push_back({coords[pick(rng)], coords[pick(rng)]});
        else
            l.vertexes.push_back(
                {static_cast<int16_t>(32 * grid(rng)), static_cast<int16_t>(32 * grid(rng))});
    }
    for (int i = 0; i < nsec; i++)
        l.sectors.push_back({0, 128, "FLOOR01", "FLOOR03", 160, 0, 0});
    // Both ends of a LineDef are drawn from the same twelve Vertexes and may be equal, which gives
    // a zero-length one.
    std::uniform_int_distribution<int> vertex(0, nv - 1), sector(-1, nsec - 1);
    for (int i = 0; i < 40; i++) {
        int16_t sd1 = -1, sd2 = -1;
        if (small(rng) > 0) {
            sd1 = static_cast<int16_t>(l.sidedefs.size());
            l.sidedefs.push_back({0, 0, "-", "-", "-", static_cast<int16_t>(sector(rng))});
        }
        if (small(rng) > 4) {
            sd2 = static_cast<int16_t>(l.sidedefs.size());
            l.sidedefs.push_back({0, 0, "-", "-", "-", static_cast<int16_t>(sector(rng))});
        }
        l.linedefs.push_back(
            {static_cast<int16_t>(vertex(rng)), static_cast<int16_t>(vertex(rng)), 1, 0, 0, sd1, sd2});
    }
    return l;
}

TEST_F(CheckSectorsTest, BandedOppositeSectorsAreThoseOfTheWrittenLookup) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; round++) {
        fixture::PutLevel(RandomLevel(rng, round % 2 == 1));
        checks::OppositeSectorIndex index;
        checks::BuildOppositeSectorIndex(&index);
        // Side 2 is asked too, a number that WrittenSectorCheck never passes, so the lookups must
        // agree beyond 0 and 1.
        for (int n = 0; n < NumLineDefs; n++)
            for (int side : {1, 0, 2})
                ASSERT_EQ(checks::OppositeSector(index, n, side), GetOppositeSector(n, side))
                    << "round " << round << ", LineDef " << n << ", side " << side;
    }
}

TEST_F(CheckSectorsTest, TheCheckReportsWhatTheWrittenAlgorithmReports) {
    std::mt19937 rng(777);
    for (int round = 0; round < 40; round++) {
        fixture::PutLevel(RandomLevel(rng, round % 2 == 1));
        std::string want = "\nVerifying Sectors...\n" + fixture::WrittenSectorCheck();
        PlatformResetInput();
        for (int i = 0; i < 400; i++)
            PlatformPushInputLine("key Space");
        std::fclose(logfile);
        logfile = std::tmpfile();
        CheckSectors();
        PlatformResetInput();
        ASSERT_EQ(Log(), want) << "round " << round;
        ASSERT_TRUE(want.find("not closed") != std::string::npos);
    }
}

TEST_F(CheckSectorsTest, OnEveryLevelOfFreedoomTheBandedLookupAgrees) {
    const char *wad = "/usr/share/games/doom/freedoom1.wad";
    // Skipping leaves the test at once, so it must come before the capture of stdout is started.
    if (!std::filesystem::exists(wad)) GTEST_SKIP() << wad << " is not installed";
    testing::internal::CaptureStdout();
    OpenMainWad(wad);
    int levels = 0;
    for (int episode = 1; episode <= 4; episode++)
        for (int mission = 1; mission <= 9; mission++) {
            ReadLevelData(episode, mission);
            levels++;
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
            checks::OppositeSectorIndex index;
            checks::BuildOppositeSectorIndex(&index);
            // Counting first gives one failure for a map instead of one for each side that
            // differs.
            int differ = 0;
            for (int n = 0; n < NumLineDefs; n++)
                for (int side : {1, 0})
                    differ += checks::OppositeSector(index, n, side) != GetOppositeSector(n, side);
            EXPECT_EQ(differ, 0) << "E" << episode << "M" << mission;
            ForgetLevelData();
        }
    CloseWadFiles();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(levels, 36);
}

} // namespace
