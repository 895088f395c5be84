// The choice of the game: the option game (command line or configuration
// file), else the main WAD's ENDOOM entry; the game's defaults in the option
// variables not given explicitly; the start-up line; the level range of E
// and C.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/levelbuilder.h"
#include "support/screentext.h"
#include "support/wadwriter.h"
#include "wads/wads.h"
#include "zelk/game.h"
#include "zelk/options.h"
#include "zelk/zelk.h"

using namespace fixture;

namespace {

Bytes Text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

class GameChoice : public testing::Test {
  protected:
    void SetUp() override {
        dir = TempDir("game");
        // A Heretic-like main WAD and a Doom-like one: only ENDOOM tells them apart.
        Wad heretic("IWAD");
        heretic.Add("PLAYPAL", MakePalette()).AddLevel("E1M1", SquareRoom()).AddLevel("E4M2", SquareRoom());
        heretic.Add("ENDTEXT", Bytes(4000, ' '));
        heretic.Write(dir + "/HERETIC.WAD");
        Wad doom("IWAD");
        doom.Add("PLAYPAL", MakePalette()).AddLevel("E1M1", SquareRoom()).AddLevel("E4M2", SquareRoom());
        doom.Add("ENDOOM", Bytes(4000, ' '));
        doom.Write(dir + "/DOOM.WAD");
        Wad patch("PWAD");
        patch.Add("ENDOOM", Bytes(4000, 'x'));
        patch.Write(dir + "/ENDOOM.WAD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Reads the configuration text and the command line as start-up does,
    // opens the main WAD and chooses the game; prints the game and the
    // seven defaults.
    ChildResult Choose(const std::string &config, std::vector<std::string> words) {
        WriteFile(dir + "/TALVERIN.INI", Text(config));
        return RunInChild([&] {
            if (::chdir(dir.c_str()) != 0) std::_Exit(99);
            std::vector<char *> argv;
            for (std::string &w : words)
                argv.push_back(w.data());
            ParseConfigFileOptions("TALVERIN.INI");
            ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data());
            OpenMainWad(MainWad);
            ChooseGame();
            std::printf("=> %s %s %s %s %s %s %d %d\n", CurrentGame().name, DefaultWallTexture,
                        DefaultUpperTexture, DefaultLowerTexture, DefaultFloorTexture, DefaultCeilingTexture,
                        DefaultFloorHeight, DefaultCeilingHeight);
        });
    }
    std::string dir;
};

std::string Last(const std::string &out) {
    size_t at = out.rfind("=> ");
    return at == std::string::npos ? out : out.substr(at + 3);
}

} // namespace

TEST_F(GameChoice, OptionOrEndoomChoosesAndExplicitOptionsStay) {
    const std::string heretic = "Heretic GRSTNPB GRSTNPB GRSTNPB FLOOR03 FLOOR03 0 128\n";
    const std::string doom = "Doom STARTAN3 STARTAN3 STARTAN3 FLOOR4_8 CEIL3_5 0 128\n";
    struct Case {
        std::string config;
        std::vector<std::string> words;
        std::string want;
    } cases[] = {
        {"", {"-w", "HERETIC.WAD"}, heretic},
        {"", {"-w", "DOOM.WAD"}, doom},
        {"", {"-w", "HERETIC.WAD", "-game", "doom"}, doom},
        {"", {"-w", "DOOM.WAD", "-GAME", "HERETIC"}, heretic},
        {"game = heretic\n", {"-w", "DOOM.WAD"}, heretic},
        {"game = Doom\n", {"-w", "HERETIC.WAD"}, doom},
        // The command line wins over the file.
        {"game = doom\n", {"-w", "DOOM.WAD", "-game", "heretic"}, heretic},
        // Given options keep their values, also when they equal another
        // game's defaults; the others take the game's.
        {"",
         {"-w", "DOOM.WAD", "-walltexture", "GRSTNPB"},
         "Doom GRSTNPB STARTAN3 STARTAN3 FLOOR4_8 CEIL3_5 0 128\n"},
        {"floortexture = FLOOR03\nceilheight = 200\n",
         {"-w", "DOOM.WAD", "-uppertexture", "BIGDOOR2"},
         "Doom STARTAN3 BIGDOOR2 STARTAN3 FLOOR03 CEIL3_5 0 200\n"},
        {"lowertexture = STONE\nfloorheight = -8\nceiltexture = F_SKY1\n",
         {"-w", "DOOM.WAD"},
         "Doom STARTAN3 STARTAN3 STONE FLOOR4_8 F_SKY1 -8 128\n"},
        {"walltexture = MYWALL\n",
         {"-w", "HERETIC.WAD"},
         "Heretic MYWALL GRSTNPB GRSTNPB FLOOR03 FLOOR03 0 128\n"},
    };
    for (const Case &c : cases) {
        ChildResult r = Choose(c.config, c.words);
        std::string label = c.config + " " + c.words.back();
        EXPECT_EQ(r.status, 0) << label << r.out;
        EXPECT_EQ(Last(r.out), c.want) << label;
    }
    ChildResult r = Choose("", {"-w", "DOOM.WAD", "-game", "quake"});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("\nProgram Error: *** unknown game \"quake\" (heretic or doom) ***\n"),
              std::string::npos)
        << r.out;
}

TEST_F(GameChoice, StartUpLineSaysWhichGameAndWhy) {
    struct Case {
        std::string args, line;
    } cases[] = {
        {"-w HERETIC.WAD", "Game definitions: Heretic (the main WAD holds no ENDOOM).\n"},
        {"-w DOOM.WAD", "Game definitions: Doom (the main WAD holds ENDOOM).\n"},
        {"-w DOOM.WAD -game heretic", "Game definitions: Heretic (the option game).\n"},
        // A patch WAD's ENDOOM does not make the main WAD Doom's.
        {"-w HERETIC.WAD -file ENDOOM.WAD", "Game definitions: Heretic (the main WAD holds no ENDOOM).\n"},
    };
    for (const Case &c : cases) {
        ChildResult r =
            RunCommand(std::string(TALVERIN_BINARY_DIR) + "/talverin +reminder1 " + c.args, "Q\n", dir);
        EXPECT_EQ(r.status, 0) << c.args;
        // The line comes after the WAD files are loaded, just before the first prompt.
        size_t at = r.out.find(c.line + "\n[? for help]> ");
        EXPECT_NE(at, std::string::npos) << c.args << r.out;
        EXPECT_LT(r.out.rfind("Loading", at), at) << c.args;
    }
}

TEST_F(GameChoice, EditAndCreateTakeTheGamesLevels) {
    // The editor opens E4M2 and Esc leaves it unchanged; the screen shows the
    // level's name.
    std::ofstream(dir + "/input.txt") << "poll 1\nshot e4m2.png\nkey Esc\n";
    struct Case {
        std::string main, prompt;
        bool edits;      // whether the editor opens
        std::string out; // the refusal, when not
    } cases[] = {
        {"HERETIC.WAD", "E 4 2\n", false, "[Invalid game episode and level numbers (4) (2)\n"},
        {"HERETIC.WAD", "C 4 9\n", false, "[Invalid game episode and level numbers (4) (9)\n"},
        {"DOOM.WAD", "E 4 2\n", true, ""},
        {"DOOM.WAD", "E 5 1\n", false, "[Invalid game episode number (5).]\n"},
        {"DOOM.WAD", "E 4 10\n", false, "[Invalid game level number (10).]\n"},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(dir + "/e4m2.png");
        ChildResult r = RunCommand("TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir + "/input.txt " +
                                       std::string(TALVERIN_BINARY_DIR) + "/talverin +reminder1 -w " + c.main,
                                   c.prompt + "Q\n", dir);
        EXPECT_EQ(r.status, 0) << c.main << " " << c.prompt << r.out;
        if (c.edits) {
            EXPECT_TRUE(ShowsText(ReadScreenShot(dir + "/e4m2.png"), "E4M2")) << c.prompt;
        } else {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << c.main << " " << c.prompt << r.out;
            EXPECT_FALSE(std::filesystem::exists(dir + "/e4m2.png")) << c.prompt;
        }
    }
    struct Range {
        GameId game;
        int episode, mission;
        Bool is;
    } ranges[] = {
        {GAME_HERETIC, 1, 1, 1}, {GAME_HERETIC, 3, 9, 1}, {GAME_HERETIC, 4, 1, 1}, {GAME_HERETIC, 4, 2, 0},
        {GAME_HERETIC, 0, 1, 0}, {GAME_HERETIC, 5, 1, 0}, {GAME_DOOM, 4, 9, 1},    {GAME_DOOM, 4, 10, 0},
        {GAME_DOOM, 1, 0, 0},    {GAME_DOOM, 5, 1, 0},
    };
    GameId old = Game;
    for (const Range &r : ranges) {
        Game = r.game;
        EXPECT_EQ(IsGameLevel(r.episode, r.mission), r.is) << r.game << " E" << r.episode << "M" << r.mission;
    }
    Game = old;
}
