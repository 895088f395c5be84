// The game accepts the saved levels: Debian's chocolate-doom loads
// freedoom1.wad with the patch WADs talverin-bsp wrote for E1M4, E2M3, E3M3
// and E4M6 and plays freedoom1's demos DEMO1 to DEMO4 on them to the end,
// with the levels built in the written mode and in the precise mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include <unistd.h>

#include "support/child.h"
#include "support/wadwriter.h"

using namespace fixture;

namespace {

const char *const kFreedoom = "/usr/share/games/doom/freedoom1.wad";
const char *const kEngine = "/usr/games/chocolate-doom";

void PlayDemos(const std::string &options) {
    ASSERT_TRUE(std::filesystem::exists(kFreedoom)) << "Debian package freedoom is missing";
    ASSERT_TRUE(std::filesystem::exists(kEngine)) << "Debian package chocolate-doom is missing";
    ASSERT_EQ(RunCommand("command -v xvfb-run").status, 0) << "Debian package xvfb is missing";

    std::string dir = std::string(TALVERIN_BINARY_DIR) + "/game-test-" + std::to_string(::getpid()) +
                      (options.empty() ? "" : "-precise");
    std::filesystem::create_directories(dir + "/home");
    ChildResult bsp = RunCommand(std::string(TALVERIN_BINARY_DIR) + "/talverin-bsp " + options + " " +
                                 kFreedoom + " -o " + dir + " E1M4 E2M3 E3M3 E4M6");
    ASSERT_EQ(bsp.status, 0) << bsp.out;

    // Without -nogui the engine shows its closing message in a dialog and
    // waits; a home of its own keeps its configuration out of the user's.
    // The engine ends a timed demo through its error exit, with the message
    // "timed N gametics ..."; any other engine error ends it without that
    // message.
    std::string files = dir + "/E1M4.WAD " + dir + "/E2M3.WAD " + dir + "/E3M3.WAD " + dir + "/E4M6.WAD";
    std::string script;
    for (int demo = 1; demo <= 4; demo++)
        script += std::string("echo DEMO") + std::to_string(demo) + "; timeout 300 " + kEngine + " -iwad " +
                  kFreedoom + " -file " + files + " -timedemo demo" + std::to_string(demo) +
                  " -nogui -nosound -nomusic -width 320 -height 200; echo STATUS $?; ";
    ChildResult game =
        RunCommand("HOME=" + dir + "/home xvfb-run -a -s '-screen 0 640x480x24' sh -c '" + script + "'");
    ASSERT_EQ(game.status, 0) << game.out;
    for (int demo = 1; demo <= 4; demo++) {
        size_t from = game.out.find("DEMO" + std::to_string(demo) + "\n");
        ASSERT_NE(from, std::string::npos) << game.out;
        size_t to = game.out.find("STATUS", from);
        std::string run = game.out.substr(from, to == std::string::npos ? std::string::npos : to - from);
        // Each level comes from its patch WAD, and the demo runs to its end.
        for (const char *level : {"E1M4", "E2M3", "E3M3", "E4M6"})
            EXPECT_NE(run.find(" adding " + dir + "/" + level + ".WAD"), std::string::npos) << run;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run, m, std::regex("timed ([0-9]+) gametics")))
            << "demo " << demo << ":\n"
            << run;
        EXPECT_GT(std::stoi(m[1]), 0);
    }
    std::filesystem::remove_all(dir);
}

} // namespace

TEST(GameEngineTest, ChocolateDoomPlaysTheDemosOnTheSavedLevels) {
    PlayDemos("");
}

TEST(GameEngineTest, ChocolateDoomPlaysTheDemosOnLevelsBuiltPrecisely) {
    PlayDemos("-precise");
}
