// Test play from the level in memory: the engine's argument list for either
// game with and without patch WADs and engine arguments, the temporary WAD
// holding exactly what a save writes, the level, the flags and the open WADs
// left as they were, the temporary WAD removed in every case, and engines
// that are missing, cannot run or fail.
#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "levels/levels.h"
#include "levels/records.h"
#include "levels/save.h"
#include "levels/testplay.h"
#include "gfx/gfx.h"
#include "nodes/save_fixture.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"
#include "support/usegame.h"
#include "support/xvfb.h"
#include "wads/wads.h"
#include "zelk/game.h"
#include "zelk/options.h"

using namespace fixture;
using namespace savefix;

namespace {

// A stand-in engine: records its name and arguments one a line in
// FOLDER/args and copies the WAD before -warp (the temporary WAD) to
// FOLDER/played.wad; then ends with the given shell command.
std::string StandInEngine(const std::string &path, const std::string &folder,
                          const std::string &end = "exit 0") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path);
    f << "#!/bin/sh\n"
      << "out='" << folder << "'\n"
      << "printf '%s\\n' \"$0\" > \"$out/args\"\n"
      << "prev=\n"
      << "for a in \"$@\"; do\n"
      << "  printf '%s\\n' \"$a\" >> \"$out/args\"\n"
      << "  if [ \"$a\" = -warp ]; then cp \"$prev\" \"$out/played.wad\"; fi\n"
      << "  prev=$a\n"
      << "done\n"
      << end << "\n";
    f.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

// The level arrays and counts, byte for byte.
struct LevelSnapshot {
    Bytes things, linedefs, sidedefs, vertexes, sectors;
    int16_t minx, miny, maxx, maxy;
    Bool changes, mapchanges;
    bool operator==(const LevelSnapshot &) const = default;
};

LevelSnapshot Snapshot() {
    return {levelfix::ArrayBytes(Things, size_t(NumThings) * sizeof(Thing)),
            levelfix::ArrayBytes(LineDefs, size_t(NumLineDefs) * sizeof(LineDef)),
            levelfix::ArrayBytes(SideDefs, size_t(NumSideDefs) * sizeof(SideDef)),
            levelfix::ArrayBytes(Vertexes, size_t(NumVertexes) * sizeof(Vertex)),
            levelfix::ArrayBytes(Sectors, size_t(NumSectors) * sizeof(Sector)),
            MapMinX,
            MapMinY,
            MapMaxX,
            MapMaxY,
            MadeChanges,
            MadeMapChanges};
}

std::vector<std::string> OpenWadNames() {
    std::vector<std::string> v;
    for (WadPtr w = WadFileList; w; w = w->next)
        v.push_back(w->filename);
    return v;
}

class TestPlayTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        const char *path = std::getenv("PATH");
        oldpath = path ? path : "";
        EngineProgram = EngineArgs = nullptr;
    }
    void TearDown() override {
        ::setenv("PATH", oldpath.c_str(), 1);
        EngineProgram = EngineArgs = nullptr;
        PlatformResetInput();
        SaveTest::TearDown();
    }
    void StartLog() {
        Debug = 1;
        logfile = std::fopen(Path("LOG").c_str(), "w");
    }
    std::string Log() {
        std::fflush(logfile);
        Bytes b = ReadFile(Path("LOG"));
        return std::string(b.begin(), b.end());
    }
    // Plays the level loaded as E<episode>M<mission>; returns what the engine was
    // given, with the temporary WAD's name as TEMP after checking it.
    std::vector<std::string> Play(int episode = 1, int mission = 1) {
        std::filesystem::remove(Path("args"));
        std::filesystem::remove(Path("played.wad"));
        testing::internal::CaptureStdout();
        played_ok = TestPlayLevel(episode, mission);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(TempWads().empty()) << "the temporary WAD outlived the test play";
        std::vector<std::string> args;
        std::ifstream in(Path("args"));
        for (std::string line; std::getline(in, line);)
            args.push_back(line);
        char marker[9];
        EntryName(marker, Level->dir.name);
        for (std::string &a : args)
            if (a.rfind(swapdir + "/TALVERIN-" + marker + "-", 0) == 0 && a.size() > 4 &&
                a.substr(a.size() - 4) == ".wad")
                a = "TEMP";
        return args;
    }
    // The files of test play left in the temporary folder.
    std::vector<std::string> TempWads() const {
        std::vector<std::string> v;
        for (auto &e : std::filesystem::directory_iterator(swapdir))
            if (e.path().filename().string().rfind("TALVERIN-", 0) == 0) v.push_back(e.path().string());
        return v;
    }
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> v;
        for (auto &e : std::filesystem::directory_iterator(dir))
            if (e.path().filename() != "args" && e.path().filename() != "played.wad" &&
                e.path().filename() != "LOG")
                v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string oldpath;
    bool played_ok = false;
};

} // namespace

TEST_F(TestPlayTest, TheEngineGetsTheOpenWadsTheTemporaryWadAndTheLevel) {
    // The default engines are found on the PATH.
    std::string bin = Path("bin");
    StandInEngine(bin + "/chocolate-heretic", dir);
    StandInEngine(bin + "/chocolate-doom", dir);
    ::setenv("PATH", (bin + ":" + oldpath).c_str(), 1);
    std::string named = StandInEngine(Path("my engines/play it;now.sh"), dir);

    struct Case {
        const char *what;
        GameId game;
        int patches;        // how many of the three patch WADs are open
        const char *engine; // the option, or null
        const char *engineargs;
        int mission;
        std::vector<std::string> words;
    } cases[] = {
        {"Heretic alone", GAME_HERETIC, 0, nullptr, nullptr, 1, {}},
        {"Doom alone", GAME_DOOM, 0, nullptr, nullptr, 1, {}},
        {"Heretic with patches", GAME_HERETIC, 3, nullptr, nullptr, 1, {}},
        {"Doom with patches and words",
         GAME_DOOM,
         3,
         nullptr,
         "  -skill 4\t-nomonsters  ",
         1,
         {"-skill", "4", "-nomonsters"}},
        {"words as they are",
         GAME_DOOM,
         1,
         nullptr,
         "-config 'a b' $HOME;x \"q\"",
         9,
         {"-config", "'a", "b'", "$HOME;x", "\"q\""}},
        {"an engine named", GAME_HERETIC, 2, named.c_str(), "-nosound", 9, {"-nosound"}},
        {"blank words", GAME_HERETIC, 0, nullptr, "   ", 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UseGame game(c.game);
        LoadLevel(SquareRoom());
        // Patch WADs with blanks and shell characters in their names; the
        // third found on disk whatever the case of its name.
        std::vector<std::string> patches;
        const char *names[3] = {"PATCH ONE.WAD", "it's;$X.WAD", "lower.wad"};
        for (int i = 0; i < c.patches; i++) {
            Wad p("PWAD");
            p.Add("DEMO" + std::to_string(i + 1), Bytes(4, 1));
            p.Write(Path(names[i]));
            testing::internal::CaptureStdout();
            OpenPatchWad(Path(i == 2 ? "LOWER.WAD" : names[i]).c_str());
            testing::internal::GetCapturedStdout();
            patches.push_back(Path(names[i]));
        }
        if (c.mission != 1) {
            ForgetLevelData();
            Load(1, c.mission);
        }
        EngineProgram = c.engine;
        EngineArgs = c.engineargs;

        std::vector<std::string> expected = {
            c.engine ? c.engine : bin + (c.game == GAME_DOOM ? "/chocolate-doom" : "/chocolate-heretic"),
            "-iwad", Path("MAIN.WAD"), "-file"};
        expected.insert(expected.end(), patches.begin(), patches.end());
        expected.insert(expected.end(), {"TEMP", "-warp", "1", std::to_string(c.mission)});
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(Play(1, c.mission), expected);
        EXPECT_TRUE(played_ok);
        EXPECT_EQ(TestPlayEngine(), std::string(c.engine              ? c.engine
                                                : c.game == GAME_DOOM ? "chocolate-doom"
                                                                      : "chocolate-heretic"));
        fixture::ForgetLevelAndWads();
    }
}

TEST_F(TestPlayTest, TheTemporaryWadHoldsWhatASaveWritesAndNothingElseChanges) {
    EngineProgram = nullptr;
    std::string engine = StandInEngine(Path("engine"), dir);
    struct Case {
        const char *what;
        bool movevertex, movething;
        Bool changes, mapchanges;
    } cases[] = {
        // The derived data rebuilt: the node builder adds vertices, which
        // must be gone again, and marks the level changed, which must not stay.
        {"geometry changed", true, false, 1, 1},
        {"geometry changed, saved without the rebuild", true, false, 0, 1},
        // The six derived entries copied from the main WAD.
        {"a Thing moved", false, true, 1, 0},
        {"nothing changed", false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixture::ForgetLevelAndWads();
        std::filesystem::remove(Path("OUT.WAD"));
        Expert = 0; // test play asks nothing, whatever Expert says
        EngineProgram = engine.c_str();
        LoadLevel(TwoSquareRooms());
        if (c.movevertex) Vertexes[4].x = 300;
        if (c.movething) Things[0].xpos = 99;
        MadeChanges = c.changes;
        MadeMapChanges = c.mapchanges;
        // Bounds wider than the level, as inserting and deleting leave them.
        MapMinX = -4000, MapMaxY = 4000;
        LevelSnapshot before = Snapshot();
        std::vector<std::string> wads = OpenWadNames();
        MDirPtr level = Level;
        std::vector<std::string> files = FilesInDir();

        Play();
        ASSERT_TRUE(played_ok);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(OpenWadNames(), wads);
        EXPECT_EQ(Level, level);
        EXPECT_EQ(FilesInDir(), files);
        EXPECT_EQ(NumSegs, 0);
        EXPECT_EQ(Segs, nullptr);
        EXPECT_EQ(Nodes, nullptr);
        Bytes played = ReadFile(Path("played.wad"));

        // A save of the same level, rebuilding as the test play did.
        Expert = 1;
        Save(false);
        ASSERT_TRUE(saved_ok);
        EXPECT_EQ(ReadFile(Path("OUT.WAD")), played);
        if (c.mapchanges) {
            EXPECT_GT(ReadSaved(Path("OUT.WAD"))["SEGS"].size(), 0u);
        }
    }
}

TEST_F(TestPlayTest, ALevelTheGameCannotTakeIsNotPlayed) {
    StartLog();
    std::string engine = StandInEngine(Path("engine"), dir);
    EngineProgram = engine.c_str();
    LoadLevel(SquareRoom());
    LineDefs[2].end = 77; // no such vertex
    MadeChanges = MadeMapChanges = 1;
    LevelSnapshot before = Snapshot();
    PlatformPushInputLine("key Enter"); // the message
    EXPECT_TRUE(Play().empty());
    EXPECT_FALSE(played_ok);
    EXPECT_FALSE(std::filesystem::exists(Path("played.wad")));
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_NE(
        Log().find("Cannot save E1M1: LineDef #2 has no valid vertices. The game has not been started."),
        std::string::npos)
        << Log();
}

TEST_F(TestPlayTest, AnEngineThatCannotRunOrFailsIsToldAndTheLevelStays) {
    StartLog();
    struct Case {
        const char *what;
        std::string engine;
        std::string message;
        bool ran;
    } cases[] = {
        {"missing", Path("no such engine"),
         "The game could not be started: " + Path("no such engine") + ": No such file or directory", false},
        {"missing from the PATH", "no-such-engine-anywhere",
         "The game could not be started: no-such-engine-anywhere: No such file or directory", false},
        {"not executable", StandInEngine(Path("plain"), dir), "", false},
        {"failing", StandInEngine(Path("failing"), dir, "exit 3"),
         "The game ended with exit status 3. " + Path("failing"), true},
        {"killed", StandInEngine(Path("killed"), dir, "kill -KILL $$"),
         "The game was ended by signal 9. " + Path("killed"), true},
    };
    ::chmod(Path("plain").c_str(), 0644);
    cases[2].message = "The game could not be started: " + Path("plain") + ": Permission denied";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LoadLevel(TwoSquareRooms());
        Vertexes[4].x = 300;
        MadeChanges = MadeMapChanges = 1;
        LevelSnapshot before = Snapshot();
        EngineProgram = c.engine.c_str();
        PlatformPushInputLine("key Enter"); // the message
        Play();
        EXPECT_FALSE(played_ok);
        EXPECT_EQ(std::filesystem::exists(Path("played.wad")), c.ran);
        EXPECT_NE(Log().find(c.message + "\n"), std::string::npos) << Log();
        EXPECT_TRUE(Snapshot() == before);
        // Nothing of the level is lost: it saves as ever.
        Save(false);
        ASSERT_TRUE(saved_ok);
        EXPECT_EQ(MadeChanges, 0);
        EXPECT_EQ(MadeMapChanges, 0);
        fixture::ForgetLevelAndWads();
    }
}

TEST_F(TestPlayTest, KeysTypedIntoTheWindowWhileTheGameRunsAreNotTakenAfter) {
    XServer x("1024x768x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb (Debian package xvfb) cannot be started";
    // The engine runs until the keys have been typed into the editor's window.
    std::string engine =
        StandInEngine(Path("engine"), dir, "while [ ! -e '" + Path("typed") + "' ]; do sleep 0.01; done");
    LoadLevel(SquareRoom());
    ChildResult r = RunInChild([&] {
        ::setenv("DISPLAY", x.display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        PlatformSelectHeadless(false);
        PlatformResetInput();
        VideoMode = 0;
        InitGfx();
        if (!PlatformTestWindowExists()) std::exit(2);
        EngineProgram = engine.c_str();
        std::string typed = Path("typed");
        std::thread typist([typed] {
            // Once the engine is running: F1 and "a".
            while (!std::filesystem::exists(std::filesystem::path(typed).parent_path() / "played.wad"))
                SDL_Delay(5);
            for (SDL_Scancode sc : {SDL_SCANCODE_F1, SDL_SCANCODE_A}) {
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.scancode = sc;
                SDL_PushEvent(&e);
            }
            std::ofstream(typed) << "done";
        });
        bool played = TestPlayLevel(1, 1);
        typist.join();
        if (!played) std::exit(3);
        if (!PlatformTestWindowExists()) std::exit(4);
        if (PlatformKeyWaiting()) std::exit(5); // the keys of the game's time
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F7;
        SDL_PushEvent(&e);
        if (!PlatformKeyWaiting() || PlatformGetKey() != PCKEY_F7) std::exit(6); // and later keys count
        TermGfx();
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(Path("typed")));
    EXPECT_TRUE(TempWads().empty());
}

TEST(TestPlayOptions, EngineAndEngineArgsComeFromTheFileAndTheCommandLine) {
    std::string dir = TempDir("testplay-options");
    struct Case {
        std::string config;
        std::vector<std::string> words;
        GameId game;
        std::string want; // the engine, then each word in brackets
    } cases[] = {
        {"", {}, GAME_HERETIC, "chocolate-heretic"},
        {"", {}, GAME_DOOM, "chocolate-doom"},
        {"engine = /opt/my engine\nengineargs = -skill 2  -fast \n",
         {},
         GAME_DOOM,
         "/opt/my engine[-skill][2][-fast]"},
        // The command line wins; a value may start with "-"; names in any case.
        {"engine = a\nengineargs = -x\n",
         {"-ENGINE", "b", "-EngineArgs", "-skill 4 -nomonsters"},
         GAME_HERETIC,
         "b[-skill][4][-nomonsters]"},
        {"", {"-engineargs", "-warp 2 2"}, GAME_HERETIC, "chocolate-heretic[-warp][2][2]"},
        // An empty engine is the game's own.
        {"", {"-engine", ""}, GAME_DOOM, "chocolate-doom"},
    };
    for (const Case &c : cases) {
        WriteFile(dir + "/TALVERIN.INI", Bytes(c.config.begin(), c.config.end()));
        ChildResult r = RunInChild([&] {
            UseGame game(c.game);
            std::vector<std::string> words = c.words;
            std::vector<char *> argv;
            for (std::string &w : words)
                argv.push_back(w.data());
            ParseConfigFileOptions((dir + "/TALVERIN.INI").c_str());
            ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data());
            std::string got = TestPlayEngine();
            for (const std::string &w : EngineArgWords(EngineArgs))
                got += "[" + w + "]";
            std::printf("=> %s\n", got.c_str());
        });
        EXPECT_EQ(r.status, 0) << r.out;
        size_t at = r.out.rfind("=> ");
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(at + 3), c.want + "\n") << c.config;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(TestPlayTest, AFatalErrorWhileWritingLeavesNoTemporaryWad) {
    LoadLevel(RowOfRooms(60));
    // Nothing to rescue, so that the fatal error writes no file of its own.
    MadeChanges = 0;
    MadeMapChanges = 1;
    ChildResult r = RunInChild([&] {
        // The file may not grow beyond a few bytes: the writing fails.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EngineProgram = "/bin/true";
        TestPlayLevel(1, 1);
        std::exit(0);
    });
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("error writing to file"), std::string::npos) << r.out;
    EXPECT_TRUE(TempWads().empty());
}
