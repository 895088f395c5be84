// Test play with the real engine: a new level made on freedoom1.wad (C 1 1,
// a room from F9 whose floor ends the level, as Doom's sector type 11 does
// when the player's health runs low, and the player 1 start) is played with
// F7 by Debian's chocolate-doom under an Xvfb of the test's own, without
// being saved.  The engine says that it read the temporary WAD and warped to
// E1M1 at the skill given with -engineargs; its statistics show that E1M1
// ended, which only the edited level does by itself; the demo it recorded
// (its size limit ends the engine) starts on E1M1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qa/qa_fixture.h"
#include "support/child.h"
#include "support/screentext.h"
#include "support/xvfb.h"

using namespace qafix;

namespace {

// At the scale 1/4 with the view centred on (0, 0).
// clang-format off
const std::vector<std::string> kSession = {
    "key 4",
    "mouse 319 239 0", "poll 1", "key F9", "key 1",         // a room about (0, 0)
    "type 256", "key Enter", "type 256", "key Enter",
    "key S", "mouse 319 239 0", "poll 1",                   // its floor: type 11
    "key Enter", "key 6", "key End", "key Enter", "type 11", "key Enter",
    "key T", "key Ins",                                     // the player 1 start
    "poll 1", "shot before.png",
    "key F7", "key n",                                      // no player 2 start: go on
    // The engine's demo limit ends it through its error exit.
    "shot ended.png", "key Enter",
    "poll 1", "shot after.png",
    "key Esc", "key y",                                     // leave without saving
};
// clang-format on

} // namespace

TEST(TestPlayGame, ChocolateDoomPlaysTheEditedLevelFromTheEditor) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    if (!std::filesystem::exists(kEngine))
        GTEST_SKIP() << kEngine << " is missing (Debian package chocolate-doom)";
    fixture::XServer x("640x480x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb (Debian package xvfb) cannot be started";

    std::string dir = fixture::TempDir("qa-testplay");
    std::filesystem::create_directories(dir + "/home");
    std::filesystem::create_directories(dir + "/tmp");
    std::ofstream s(dir + "/session.txt");
    for (const std::string &l : kSession)
        s << l << "\n";
    s.close();
    // The engine by its name, from the games folder where Debian puts it.
    std::string words = "-skill 4 -nogui -nosound -nomusic -width 320 -height 200 -record " + dir +
                        "/rec -maxdemo 1 -statdump " + dir + "/stats.txt";
    fixture::ChildResult r =
        fixture::RunCommand("HOME=" + dir + "/home DISPLAY=" + x.display() + " TMPDIR=" + dir +
                                "/tmp TALVERIN_DISPLAY=headless TALVERIN_INPUT=session.txt timeout 300 " +
                                std::string(TALVERIN_BINARY_DIR) + "/talverin +reminder1 -w " + kFreedoom +
                                " -engine chocolate-doom -engineargs '" + words + "'",
                            "C 1 1\nQ\n", dir);
    ASSERT_EQ(r.status, 0) << r.out;

    // The engine read the temporary WAD last and started on E1M1 at skill 4.
    std::string temp = " adding " + dir + "/tmp/TALVERIN-E1M1-";
    EXPECT_NE(r.out.find(temp), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" adding " + std::string(kFreedoom)), std::string::npos) << r.out;
    EXPECT_LT(r.out.find(" adding " + std::string(kFreedoom)), r.out.find(temp));
    EXPECT_NE(r.out.find("startskill 3  deathmatch: 0  startmap: 1  startepisode: 1"), std::string::npos)
        << r.out;
    // The floor of the edited room ended the level.
    fixture::Bytes stats = fixture::ReadFile(dir + "/stats.txt");
    std::string statdump(stats.begin(), stats.end());
    EXPECT_NE(statdump.find("E1M1"), std::string::npos) << statdump << r.out;
    fixture::Bytes demo = fixture::ReadFile(dir + "/rec.lmp");
    ASSERT_GE(demo.size(), 13u) << r.out;
    EXPECT_EQ(demo[1], 3); // skill 4
    EXPECT_EQ(demo[2], 1); // E1
    EXPECT_EQ(demo[3], 1); // M1

    // The engine's ending is shown, editing goes on with the level unsaved,
    // and the temporary WAD is gone.
    fixture::ScreenPicture ended = fixture::ReadScreenShot(dir + "/ended.png");
    EXPECT_TRUE(fixture::ShowsText(ended, "The game ended with exit status 255."));
    EXPECT_TRUE(fixture::ShowsText(fixture::ReadScreenShot(dir + "/after.png"), "Editing Things on E1M1 #"));
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/E1M1.WAD"));
    std::filesystem::remove_all(dir);
}
