// F7 in the editor, as a mapper uses it: the program runs headless on a
// fixture main WAD of either game and starts a stand-in engine, which
// records its arguments and keeps a copy of the WAD it is given.  The level
// it gets is the one a save writes afterwards, the editor goes on as it was,
// and an engine that cannot run or fails is shown in a message box.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/levelbuilder.h"
#include "support/screentext.h"
#include "support/wadwriter.h"

using namespace fixture;

namespace {

// A room with every player start and four deathmatch starts.
LevelData Room() {
    LevelData l = RectangleRoom(-128, -128, 128, 128, {0, 128, "FLOOR01", "CEIL01", 160, 0, 0}, "WALL");
    AddStarts(l, -96, 64);
    return l;
}

// A main WAD of the game: Doom's holds ENDOOM.
void WriteMain(const std::string &path, bool doom) {
    Wad main("IWAD");
    main.Add("PLAYPAL", MakePalette());
    if (doom) main.Add("ENDOOM", Bytes(4000, 7));
    main.AddLevel("E1M1", Room());
    main.Write(path);
}

// The stand-in engine: its name and arguments one a line in FOLDER/args, the
// WAD before -warp copied to FOLDER/played.wad, then the end command.
void WriteEngine(const std::string &path, const std::string &folder, const std::string &end = "exit 0",
                 unsigned mode = 0755) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path);
    f << "#!/bin/sh\nout='" << folder << "'\nprintf '%s\\n' \"$0\" > \"$out/args\"\nprev=\n"
      << "for a in \"$@\"; do\n  printf '%s\\n' \"$a\" >> \"$out/args\"\n"
      << "  if [ \"$a\" = -warp ]; then cp \"$prev\" \"$out/played.wad\"; fi\n  prev=$a\ndone\n"
      << end << "\n";
    f.close();
    ::chmod(path.c_str(), mode);
}

std::vector<std::string> Lines(const std::string &path) {
    std::vector<std::string> v;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

std::vector<std::string> Entries(const std::string &dir) {
    std::vector<std::string> v;
    for (auto &e : std::filesystem::directory_iterator(dir))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// The picture without the status bar, whose free-memory figure may change.
std::vector<uint32_t> Map(const ScreenPicture &p) {
    return std::vector<uint32_t>(p.pixels.begin(), p.pixels.end() - 12 * p.width);
}

ChildResult RunSession(const std::string &dir, const std::vector<std::string> &script,
                       const std::string &options) {
    std::ofstream s(dir + "/input.txt");
    for (const std::string &l : script)
        s << l << "\n";
    s.close();
    std::filesystem::create_directories(dir + "/tmp");
    return RunCommand("PATH='" + dir + "/bin':\"$PATH\" TMPDIR='" + dir +
                          "/tmp' TALVERIN_DISPLAY=headless TALVERIN_INPUT=input.txt " +
                          std::string(TALVERIN_BINARY_DIR) + "/talverin +reminder1 -e -w MAIN.WAD " + options,
                      "E 1 1\nQ\n", dir);
}

} // namespace

TEST(TestPlaySession, F7PlaysTheLevelInMemoryAndASaveAfterWritesTheSame) {
    struct Case {
        const char *what;
        bool doom;
        bool patch;
        std::string options, config;
        std::vector<std::string> words;
    } cases[] = {
        {"Heretic", false, false, "", "", {}},
        {"Doom", true, false, "", "", {}},
        {"Heretic with a patch WAD and words",
         false,
         true,
         "-engineargs '-skill 4 -nomonsters'",
         "",
         {"-skill", "4", "-nomonsters"}},
        {"Doom with a patch WAD and words from the configuration file",
         true,
         true,
         "",
         "engineargs = -skill 1  -timer 5 \n",
         {"-skill", "1", "-timer", "5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = TempDir("testplay");
        WriteMain(dir + "/MAIN.WAD", c.doom);
        WriteEngine(dir + "/bin/chocolate-doom", dir);
        WriteEngine(dir + "/bin/chocolate-heretic", dir);
        std::string options = c.options;
        if (c.patch) {
            Wad p("PWAD");
            p.Add("DEMO1", Bytes(16, 1));
            p.Write(dir + "/MY PATCH;1.WAD");
            options += " -pw 'MY PATCH;1.WAD'";
        }
        if (!c.config.empty()) std::ofstream(dir + "/TALVERIN.INI") << c.config;
        std::vector<std::string> before = Entries(dir);

        // A new room changes the geometry; F7 plays; F2 saves as E1M1.WAD.
        ChildResult r = RunSession(dir,
                                   {"mouse 100 100 0", "poll 1", "key F9", "key 1", "type 128", "key Enter",
                                    "type 128", "key Enter", "poll 1", "shot before.png", "key F7", "poll 1",
                                    "shot after.png", "key F2", "key Enter", "key Esc"},
                                   options);
        ASSERT_EQ(r.status, 0) << r.out;

        std::vector<std::string> args = Lines(dir + "/args");
        ASSERT_FALSE(args.empty()) << r.out;
        std::vector<std::string> expected = {
            dir + "/bin/" + (c.doom ? "chocolate-doom" : "chocolate-heretic"), "-iwad", "MAIN.WAD", "-file"};
        if (c.patch) expected.push_back("MY PATCH;1.WAD");
        size_t temp = expected.size();
        expected.insert(expected.end(), {"TEMP", "-warp", "1", "1"});
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        ASSERT_EQ(args.size(), expected.size());
        EXPECT_EQ(args[temp].rfind(dir + "/tmp/TALVERIN-E1M1-", 0), 0u) << args[temp];
        EXPECT_EQ(args[temp].substr(args[temp].size() - 4), ".wad");
        args[temp] = "TEMP";
        EXPECT_EQ(args, expected);

        // The game got what the save wrote afterwards, nodes and all.
        Bytes played = ReadFile(dir + "/played.wad");
        EXPECT_GT(played.size(), 12u);
        EXPECT_EQ(ReadFile(dir + "/E1M1.WAD"), played);
        // The temporary WAD is gone; besides the save and the screenshots
        // the program wrote nothing; the view and the change marks are as
        // before.
        EXPECT_TRUE(Entries(dir + "/tmp").empty());
        std::vector<std::string> after = Entries(dir);
        std::set<std::string> added(after.begin(), after.end());
        for (const std::string &e : before)
            added.erase(e);
        EXPECT_EQ(added, (std::set<std::string>{"E1M1.WAD", "after.png", "args", "before.png", "input.txt",
                                                "played.wad", "tmp"}));
        ScreenPicture b = ReadScreenShot(dir + "/before.png"), a = ReadScreenShot(dir + "/after.png");
        EXPECT_TRUE(ShowsText(b, "Editing LineDefs & SideDefs on E1M1 #"));
        EXPECT_TRUE(ShowsText(a, "Editing LineDefs & SideDefs on E1M1 #"));
        EXPECT_TRUE(Map(a) == Map(b)) << "the view changed";
        std::filesystem::remove_all(dir);
    }
}

TEST(TestPlaySession, AnEngineThatCannotRunOrFailsIsShownAndEditingGoesOn) {
    struct Case {
        const char *what;
        std::string engine; // in the test's folder
        std::string end;
        unsigned mode;
        std::string line1, line2; // the message; the second line after the folder
    } cases[] = {
        {"missing", "no such engine", "", 0,
         "The game could not be started:", "no such engine: No such file or directory"},
        {"not executable", "plain", "exit 0", 0644,
         "The game could not be started:", "plain: Permission denied"},
        {"failing", "failing", "exit 3", 0755, "The game ended with exit status 3.", "failing"},
        {"killed", "killed", "kill -TERM $$", 0755, "The game was ended by signal 15.", "killed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = TempDir("testplay");
        WriteMain(dir + "/MAIN.WAD", false);
        if (c.mode) WriteEngine(dir + "/" + c.engine, dir, c.end, c.mode);
        // A new Thing, F7, the message, then leaving without saving.
        ChildResult r =
            RunSession(dir,
                       {"mouse 100 100 0", "poll 1", "key Ins", "key F7", "shot message.png", "key Enter",
                        "poll 1", "shot after.png", "key Esc", "shot quit.png", "key y"},
                       "-engine '" + dir + "/" + c.engine + "'");
        ASSERT_EQ(r.status, 0) << r.out;
        ScreenPicture m = ReadScreenShot(dir + "/message.png");
        EXPECT_TRUE(ShowsText(m, c.line1));
        EXPECT_TRUE(ShowsText(m, dir + "/" + c.line2));
        EXPECT_TRUE(ShowsText(ReadScreenShot(dir + "/after.png"), "Editing Things on E1M1 *"));
        // The unsaved change is still there: leaving asks.
        EXPECT_TRUE(ShowsText(ReadScreenShot(dir + "/quit.png"), "You have unsaved changes."));
        EXPECT_TRUE(Entries(dir + "/tmp").empty());
        EXPECT_FALSE(std::filesystem::exists(dir + "/E1M1.WAD"));
        std::filesystem::remove_all(dir);
    }
}
