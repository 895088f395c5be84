// The quick start as a new user tries it: freedoom1.wad, a new level made
// with the defaults only (a room from F9, a Thing inserted with the default
// type), saved with Q; the program chose Doom from the main WAD, so the
// level names what the game has, and Debian's chocolate-doom plays it.
// Told to edit for Heretic instead, the same session meets the save
// warning about the Heretic wall texture that freedoom1 lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qa/qa_fixture.h"
#include "support/screentext.h"

using namespace qafix;

namespace {

// At the scale 1/4 with the view centred on (0, 0): a 512 x 384 room about
// the centre and a Thing in its middle.
const std::vector<std::string> kRoomAndThing = {
    "key 4",     "mouse 319 239 0", "poll 1",         "key F9", "key 1",           "type 512",
    "key Enter", "type 384",        "key Enter",      "key T",  "mouse 319 239 0", "poll 1",
    "key Ins",   "poll 1",          "shot thing.png", "key Q",
};

} // namespace

TEST(QuickStart, DefaultsOnFreedoomMakeALevelThatPlays) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    std::string dir = fixture::TempDir("qa-quick");
    std::vector<std::string> script = kRoomAndThing;
    // No player 2 start: go on; the proposed E1M1.WAD; rebuild the nodes.
    script.insert(script.end(), {"key n", "poll 1", "shot file.png", "key Enter", "key Y"});
    fixture::ChildResult run = RunEditor(dir, script, "C 1 1\nQ\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Game definitions: Doom (the main WAD holds ENDOOM).\n"), std::string::npos)
        << run.out;
    EXPECT_TRUE(fixture::ShowsText(fixture::ReadScreenShot(dir + "/thing.png"), "Player 1 Start"));
    EXPECT_FALSE(fixture::ShowsText(fixture::ReadScreenShot(dir + "/file.png"), "no open WAD has"));

    SavedLevel l = ReadSavedLevel(dir + "/E1M1.WAD", "E1M1");
    ASSERT_EQ(l.linedefs.size(), 4u);
    for (const auto &s : l.sidedefs)
        EXPECT_EQ(s.middle, "STARTAN3");
    ASSERT_EQ(l.sectors.size(), 1u);
    EXPECT_EQ(l.sectors[0].floort, "FLOOR4_8");
    EXPECT_EQ(l.sectors[0].ceilt, "CEIL3_5");
    ASSERT_EQ(l.things.size(), 1u);
    EXPECT_EQ(l.things[0].type, 1);

    // The player walks east and turns; the game loads the level and plays
    // every tic of the demo.
    std::vector<Tic> tics(40, Tic{25, 0, 0, 0});
    tics.insert(tics.end(), 20, Tic{0, 0, 8, 0});
    GameRun game = PlayDemo(dir, dir + "/E1M1.WAD", Demo(1, 1, tics));
    if (!game.skipped.empty()) GTEST_SKIP() << game.skipped;
    EXPECT_NE(game.out.find(" adding " + dir + "/E1M1.WAD"), std::string::npos) << game.out;
    EXPECT_EQ(game.gametics, static_cast<int>(tics.size())) << game.out;
    std::filesystem::remove_all(dir);
}

TEST(QuickStart, HereticDefaultsOnFreedoomAreWarnedAboutBeforeSaving) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    std::string dir = fixture::TempDir("qa-quick");
    std::vector<std::string> script = kRoomAndThing;
    // The new Thing is Heretic's Gargoyle, so no player 1 start: save anyway;
    // the warning: do not save; leave without saving.
    script.insert(script.end(), {"key y", "poll 1", "shot warning.png", "key n", "key Esc", "key y"});
    fixture::ChildResult run = RunEditor(dir, script, "C 1 1\nQ\n", "-game heretic");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Game definitions: Heretic (the option game).\n"), std::string::npos) << run.out;
    fixture::ScreenPicture warning = fixture::ReadScreenShot(dir + "/warning.png");
    EXPECT_TRUE(
        fixture::ShowsText(warning, "Warning: SideDef #0: no open WAD has the wall texture \"GRSTNPB\"."));
    EXPECT_TRUE(fixture::ShowsText(warning, "Heretic may refuse to play this level.  Save it anyway?"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/E1M1.WAD"));
    std::filesystem::remove_all(dir);
}
