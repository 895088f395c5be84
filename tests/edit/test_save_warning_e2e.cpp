// Saving warns before it writes a level the game would refuse: a SideDef's
// wall texture or a Sector's flat that no open WAD has, or a Thing of a
// type the game does not know.  One box names the first such object and
// asks whether to save anyway; Expert saves without asking; debug mode logs
// the message.  The program runs headless on a fixture main WAD.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/levelbuilder.h"
#include "support/screentext.h"
#include "support/wadwriter.h"

using namespace fixture;

namespace {

// A room with every player start and four deathmatch starts, so that the
// check of the starting positions asks nothing, and a weapon that both games
// know (Thing #8); its names are all in the main WAD below.
LevelData Room() {
    LevelData l = RectangleRoom(-128, -128, 128, 128, {0, 128, "FLOOR01", "CEIL01", 160, 0, 0}, "WALL");
    AddStarts(l, -96, 64);
    l.things.push_back({0, -64, 0, 2001, 7});
    return l;
}

// A main WAD with the wall textures WALL and STONE and the flats FLOOR01 and
// CEIL01 (with lists), or only the level (without).
void WriteMain(const std::string &path, const LevelData &level, bool lists) {
    Wad main("IWAD");
    main.Add("PLAYPAL", MakePalette());
    if (lists) {
        main.Add("PNAMES", PackPNames({"P1"}));
        main.Add("TEXTURE1", PackTextures({{"WALL", 64, 128, {{0, 0, 0}}}, {"STONE", 64, 128, {{0, 0, 0}}}}));
        main.Add("F1_START").Add("FLOOR01", Bytes(4096, 1)).Add("CEIL01", Bytes(4096, 2)).Add("F1_END");
    }
    main.AddLevel("E1M1", level);
    main.Write(path);
}

} // namespace

TEST(SaveWarning, NamesTheFirstObjectTheGameLacksAndAsks) {
    struct Case {
        const char *what;
        std::function<void(LevelData &)> change;
        std::string options;
        std::string warning; // the box's first line; empty: no box
        bool lists = true;
    } cases[] = {
        {"all known", [](LevelData &) {}, "", ""},
        {"a lower-case name is the same name", [](LevelData &l) { l.sidedefs[1].middle = "stone"; }, "", ""},
        {"wall texture", [](LevelData &l) { l.sidedefs[2].upper = "NOPE"; }, "",
         "Warning: SideDef #2: no open WAD has the wall texture \"NOPE\"."},
        {"floor", [](LevelData &l) { l.sectors[0].floort = "LAVA"; }, "",
         "Warning: Sector #0: no open WAD has the floor texture \"LAVA\"."},
        {"ceiling", [](LevelData &l) { l.sectors[0].ceilt = "FLOOR03"; }, "",
         "Warning: Sector #0: no open WAD has the ceiling texture \"FLOOR03\"."},
        {"thing", [](LevelData &l) { l.things[8].type = 3004; }, "",
         "Warning: Thing #8 has the type 3004, which Heretic does not know."},
        {"doom thing", [](LevelData &l) { l.things[8].type = 66; }, "-game doom",
         "Warning: Thing #8 has the type 66, which Doom does not know."},
        // The SideDefs are looked at first, then the Sectors, then the Things.
        {"first of several",
         [](LevelData &l) {
             l.things[8].type = 9999;
             l.sectors[0].floort = "LAVA";
             l.sidedefs[3].middle = "GRSTNPB";
             l.sidedefs[1].lower = "ABCDEFGH";
         },
         "", "Warning: SideDef #1: no open WAD has the wall texture \"ABCDEFGH\"."},
        // Without texture lists nothing tells what the game has.
        {"no lists", [](LevelData &l) { l.sidedefs[2].upper = "NOPE"; }, "", "", false},
    };
    for (const Case &c : cases) {
        for (char answer : {'n', 'y'}) {
            std::string dir = TempDir("save-warning");
            LevelData level = Room();
            c.change(level);
            WriteMain(dir + "/MAIN.WAD", level, c.lists);
            std::vector<std::string> script = {"key F2", "poll 1", "shot box.png"};
            bool asked = !c.warning.empty();
            if (asked) script.push_back(std::string("key ") + answer);
            bool saves = !asked || answer == 'y';
            if (saves) script.push_back("key Enter"); // the proposed E1M1.WAD
            script.push_back("key Esc");              // nothing changed: leaves at once
            std::ofstream s(dir + "/input.txt");
            for (const std::string &l : script)
                s << l << "\n";
            s.close();
            ChildResult r = RunCommand("TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir + "/input.txt " +
                                           std::string(TALVERIN_BINARY_DIR) +
                                           "/talverin +reminder1 -w MAIN.WAD " + c.options,
                                       "E 1 1\nQ\n", dir);
            EXPECT_EQ(r.status, 0) << c.what << r.out;
            ScreenPicture box = ReadScreenShot(dir + "/box.png");
            if (asked) {
                EXPECT_TRUE(ShowsText(box, c.warning)) << c.what;
                EXPECT_TRUE(ShowsText(box, c.options.empty() ? "Heretic may refuse to play this level."
                                                             : "Doom may refuse to play this level."))
                    << c.what;
            } else {
                EXPECT_FALSE(ShowsText(box, "Warning")) << c.what;
            }
            EXPECT_EQ(std::filesystem::exists(dir + "/E1M1.WAD"), saves) << c.what << " " << answer;
            std::filesystem::remove_all(dir);
        }
    }
}

TEST(SaveWarning, ExpertSavesWithoutAskingAndDebugModeLogs) {
    // Q after a change: the unknown Thing is only logged, and the level saved.
    std::string dir = TempDir("save-warning");
    LevelData level = Room();
    level.things[2].type = 3004;
    WriteMain(dir + "/MAIN.WAD", level, true);
    std::ofstream(dir + "/input.txt") << "key T\nmouse 200 100 0\nkey Ins\nkey Q\nkey Enter\n";
    ChildResult r =
        RunCommand("TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir + "/input.txt " +
                       std::string(TALVERIN_BINARY_DIR) + "/talverin +reminder1 -e -d -w MAIN.WAD",
                   "E 1 1\nQ\n", dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/E1M1.WAD"));
    Bytes log = ReadFile(dir + "/TALVERIN.LOG");
    EXPECT_NE(std::string(log.begin(), log.end())
                  .find(": Warning: Thing #2 has the type 3004, which Heretic does not know.\n"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}
