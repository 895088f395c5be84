// A fatal error while a level with unsaved changes is open first writes the
// level in memory to a rescue patch WAD, names it, and then ends with status
// 5: from memory or from the swap files, when a save fails or the node
// builder runs out of memory, and from the program itself when its input
// script is used up in the editor.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "levels/levels.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "memory/memory.h"
#include "nodes/save_fixture.h"
#include "support/child.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

using namespace fixture;
using namespace savefix;
namespace fs = std::filesystem;

namespace {

const char *const kNames[11] = {"E1M1",     "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};

// The five arrays as bytes (the records have the lumps' layout).
struct Arrays {
    Bytes things, linedefs, sidedefs, vertexes, sectors;
    bool operator==(const Arrays &) const = default;
};

Arrays InMemory() {
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    Arrays a{levelfix::ArrayBytes(Things, size_t(NumThings) * 10),
             levelfix::ArrayBytes(LineDefs, size_t(NumLineDefs) * 14),
             levelfix::ArrayBytes(SideDefs, size_t(NumSideDefs) * 30),
             levelfix::ArrayBytes(Vertexes, size_t(NumVertexes) * 4),
             levelfix::ArrayBytes(Sectors, size_t(NumSectors) * 26)};
    ObjectsNeeded(0);
    return a;
}

// The rescue file: a patch WAD of the marker and the ten entries in order,
// the derived ones empty; its five record entries.
Arrays RescuedArrays(const std::string &path) {
    Saved s = ReadSaved(path);
    EXPECT_EQ(s.type, "PWAD");
    EXPECT_EQ(s.names, std::vector<std::string>(kNames, kNames + 11));
    int32_t at = 12;
    for (size_t i = 0; i < s.names.size(); i++) {
        EXPECT_EQ(s.starts[i], i == 0 ? 12 : at) << s.names[i];
        if (i > 0) at += s.sizes[i];
    }
    EXPECT_EQ(s.dirstart, at);
    EXPECT_EQ(s.filesize, at + 11 * 16);
    for (const char *derived : {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"})
        EXPECT_TRUE(s[derived].empty()) << derived;
    return {s["THINGS"], s["LINEDEFS"], s["SIDEDEFS"], s["VERTEXES"], s["SECTORS"]};
}

// Derived entries that must not reach the rescue.
LevelData WithDerivedData(LevelData l) {
    l.segs = Bytes(24, 1);
    l.ssectors = Bytes(8, 2);
    l.nodes = Bytes(28, 3);
    l.reject = Bytes{0xff};
    l.blockmap = Bytes(12, 4);
    return l;
}

class RescueTest : public SaveTest {
  protected:
    // Edits the loaded level in memory as the editor would.
    void Edit(int vertex = 1) {
        ObjectsNeeded(KIND_THING, KIND_VERTEX, KIND_SECTOR, 0);
        Things[0].xpos = 1234;
        Vertexes[vertex].y = -77;
        Sectors[NumSectors - 1].floorh = 40;
        std::memcpy(Sectors[0].ceilt, "F_SKY1\0\0", 8);
        ObjectsNeeded(0);
        MadeChanges = 1;
    }
    // Runs fn in a child working in the test's folder.
    ChildResult InFolder(const std::function<void()> &fn, const std::string &folder = "") {
        std::string where = folder.empty() ? dir : folder;
        return RunInChild([&] {
            fs::current_path(where);
            fn();
        });
    }
    std::set<std::string> Files(const std::string &folder) {
        std::set<std::string> s;
        for (auto &e : fs::directory_iterator(folder))
            if (!e.is_directory()) s.insert(e.path().filename().string());
        return s;
    }
};

const std::string kRescued = "The unsaved level E1M1 was written to \"E1M1.RESCUE.WAD\".\n";

} // namespace

TEST_F(RescueTest, AFatalErrorWritesTheEditedLevelNamesItAndEnds) {
    LoadLevel(WithDerivedData(levelfix::RowOfRooms(6)));
    Edit();
    Arrays edited = InMemory();
    Debug = 1;
    logfile = std::fopen(Path("LOG").c_str(), "w");
    ChildResult r = InFolder([] { ProgError("BUG: something went wrong (this is a BUG!)"); });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "\nProgram Error: *** BUG: something went wrong (this is a BUG!) ***\n" + kRescued);
    Bytes log = ReadFile(Path("LOG"));
    EXPECT_NE(std::string(log.begin(), log.end()).find(kRescued), std::string::npos);
    EXPECT_EQ(RescuedArrays(Path("E1M1.RESCUE.WAD")), edited);

    // Opened as a patch WAD, the rescue gives back the edited level.
    ForgetLevelData();
    testing::internal::CaptureStdout();
    OpenPatchWad(Path("E1M1.RESCUE.WAD").c_str());
    testing::internal::GetCapturedStdout();
    Load(1, 1);
    EXPECT_EQ(InMemory(), edited);
}

TEST_F(RescueTest, SwappedOutArraysAreCopiedFromTheirSwapFiles) {
    const struct {
        const char *what;
        bool readback; // memory runs out while the SideDefs are read back
    } cases[] = {{"every array on disk", false}, {"SideDefs being read back", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LoadLevel(levelfix::RowOfRooms(8));
        Edit();
        Arrays edited = InMemory();
        FreeSomeMemory(); // nothing needed: all five arrays go to swap files
        ASSERT_EQ(levelfix::SwapFiles(swapdir).size(), 5u);
        ChildResult r = InFolder([&] {
            if (c.readback) {
                SetMemoryLimit(MemoryInUse() + 100);
                ObjectsNeeded(KIND_SIDEDEF, 0);
            }
            ProgError("stop");
        });
        EXPECT_EQ(r.status, 5);
        std::string error = c.readback ? "out of memory (cannot allocate 960 far bytes)" : "stop";
        EXPECT_EQ(r.out, "\nProgram Error: *** " + error + " ***\n" + kRescued);
        EXPECT_EQ(RescuedArrays(Path("E1M1.RESCUE.WAD")), edited);
        // Ending removed the swap files (the child shared them with this process).
        EXPECT_TRUE(levelfix::SwapFiles(swapdir).empty());
        fs::remove(Path("E1M1.RESCUE.WAD"));
        ForgetLevelData();
        CloseWadFiles();
    }
}

TEST_F(RescueTest, ASaveThatFailsToWriteLeavesTheOldFileAndWritesTheRescue) {
    WriteFile(Path("OUT.WAD"), Bytes{'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0});
    LoadLevel(levelfix::RowOfRooms(60));
    Edit();
    Arrays edited = InMemory();
    // Room for the rescue (no derived data), not for the whole save.
    int64_t rescue = 12 + 60 * (10 + 4 * 14 + 4 * 30 + 4 * 4 + 26) + 11 * 16;
    ChildResult r = InFolder([&] {
        struct rlimit rl = {rlim_t(rescue + 16), rlim_t(rescue + 16)};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::signal(SIGXFSZ, SIG_IGN);
        MadeMapChanges = 1;
        SaveLevelData("OUT.WAD");
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("\nProgram Error: *** error writing to file ***\n" + kRescued), std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFile(Path("OUT.WAD")).size(), 12u);
    // The node builder had added vertices where it split segs; they follow
    // the level's own, used by no LineDef (the loader drops them).
    Arrays rescued = RescuedArrays(Path("E1M1.RESCUE.WAD"));
    ASSERT_GE(rescued.vertexes.size(), edited.vertexes.size());
    EXPECT_EQ(int64_t(ReadSaved(Path("E1M1.RESCUE.WAD")).filesize),
              rescue + int64_t(rescued.vertexes.size() - edited.vertexes.size()));
    rescued.vertexes.resize(edited.vertexes.size());
    EXPECT_EQ(rescued, edited);
    EXPECT_EQ(Files(dir), (std::set<std::string>{"MAIN.WAD", "OUT.WAD", "E1M1.RESCUE.WAD"}));
}

TEST_F(RescueTest, TheNodeBuilderRunningOutOfMemoryInASaveWritesTheRescue) {
    // The diagonal split adds a vertex; with 1024 vertices in 4096 bytes the
    // vertex array must grow by a page, which the heap limit refuses even
    // after the other arrays are swapped out.  The builder's own arrays
    // count against the limit too: with less room its first one, the table
    // of line numbers (16 slots of 24 bytes), is refused.
    struct Case {
        uint64_t room;
        std::string error;
    };
    for (const Case &c : {Case{2000, "out of memory (cannot reallocate 8192 far bytes)"},
                          Case{100, "out of memory (cannot allocate 384 far bytes)"}}) {
        SCOPED_TRACE(c.error);
        WriteFile(Path("OUT.WAD"), Bytes{1, 2, 3});
        LoadLevel(MakeLevel({{0, 0}, {64, 32}, {130, 250}, {120, 0}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1));
        ASSERT_TRUE(ResizeLevelArray(KIND_VERTEX, 1024));
        Edit(1023); // a vertex that no LineDef uses: the split is still needed
        Arrays edited = InMemory();
        ChildResult r = InFolder([&] {
            SaveUiBatch = 1;
            MadeMapChanges = 1;
            SetMemoryLimit(MemoryInUse() + c.room);
            SaveLevelData("OUT.WAD");
        });
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.out, "\nProgram Error: *** " + c.error + " ***\n" + kRescued);
        EXPECT_EQ(RescuedArrays(Path("E1M1.RESCUE.WAD")), edited);
        EXPECT_EQ(ReadFile(Path("OUT.WAD")), (Bytes{1, 2, 3}));
        EXPECT_EQ(Files(dir), (std::set<std::string>{"MAIN.WAD", "OUT.WAD", "E1M1.RESCUE.WAD"}));
        fs::remove(Path("E1M1.RESCUE.WAD"));
        ForgetLevelData();
        CloseWadFiles();
    }
}

TEST_F(RescueTest, TheRescueNeverReplacesAFileAndSaysWhereItWent) {
    LoadLevel(SquareRoom());
    const std::string tmp = swapdir + "/E1M1.RESCUE.WAD";
    const struct {
        const char *what;
        bool changes;      // the level has unsaved changes
        bool taken;        // E1M1.RESCUE.WAD exists in the current folder
        bool nofolder;     // the current folder is gone
        bool notemp;       // the temporary folder does not exist
        int64_t sizelimit; // file size limit, 0 none
        std::string after; // printed after the error
        std::string file;  // where the rescue went, empty none
    } cases[] = {
        {"no unsaved changes", false, false, false, false, 0, "", ""},
        {"the name is taken", true, true, false, false, 0,
         "The unsaved level E1M1 was written to \"E1M1.RESCUE2.WAD\".\n", "E1M1.RESCUE2.WAD"},
        {"the current folder is gone", true, false, true, false, 0,
         "The unsaved level E1M1 was written to \"" + tmp + "\".\n", tmp},
        {"no folder can take it", true, false, true, true, 0,
         "The unsaved level E1M1 could not be written to a rescue file.\n", ""},
        {"every write fails", true, false, false, false, 100,
         "The unsaved level E1M1 could not be written to a rescue file.\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.taken) WriteFile(Path("E1M1.RESCUE.WAD"), Bytes{7, 7, 7});
        std::string folder = Path("work");
        fs::create_directory(folder);
        ChildResult r = InFolder(
            [&] {
                if (c.nofolder) fs::remove(folder);
                if (c.notemp) ::setenv("TMPDIR", (dir + "/nosuch").c_str(), 1);
                if (c.sizelimit) {
                    struct rlimit rl = {rlim_t(c.sizelimit), rlim_t(c.sizelimit)};
                    ::setrlimit(RLIMIT_FSIZE, &rl);
                    ::signal(SIGXFSZ, SIG_IGN);
                }
                MadeChanges = c.changes;
                ProgError("level %s is broken", "E1M1");
            },
            c.taken ? dir : folder);
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.out, "\nProgram Error: *** level E1M1 is broken ***\n" + c.after);
        std::string where = c.file.empty() ? "" : c.file[0] == '/' ? c.file : Path(c.file);
        if (!where.empty()) {
            EXPECT_EQ(ReadSaved(where).names.size(), 11u);
        }
        if (c.taken) {
            EXPECT_EQ(ReadFile(Path("E1M1.RESCUE.WAD")), (Bytes{7, 7, 7}));
        }
        // Nothing else is left anywhere, not even a partial file.
        std::set<std::string> left = Files(dir);
        left.erase("MAIN.WAD");
        if (c.taken) left.erase("E1M1.RESCUE.WAD"), left.erase("E1M1.RESCUE2.WAD");
        EXPECT_TRUE(left.empty()) << *left.begin();
        if (fs::exists(folder)) {
            EXPECT_TRUE(fs::is_empty(folder));
        }
        EXPECT_EQ(Files(swapdir).size(), where == tmp ? 1u : 0u);
        fs::remove_all(folder);
        fs::remove(tmp);
        fs::remove(Path("E1M1.RESCUE.WAD"));
        fs::remove(Path("E1M1.RESCUE2.WAD"));
    }
}

// The program itself: an edit in the editor, then the input script runs out
// while the editor waits for a key.
TEST(RescueProgram, AnEditorRunEndingInAFatalErrorLeavesTheRescueInTheCurrentFolder) {
    for (bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "a Thing inserted" : "nothing changed");
        std::string dir = TempDir("rescue-e2e");
        Wad main("IWAD");
        main.AddLevel("E1M1", SquareRoom());
        main.Write(dir + "/MAIN.WAD");
        {
            std::ofstream s(dir + "/input.txt");
            s << "poll 2\n" << (edit ? "key Ins\n" : "") << "poll 2\n";
        }
        std::string cmd = "TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir + "/input.txt " +
                          TALVERIN_BINARY_DIR + "/talverin +reminder1 -w MAIN.WAD -v 0";
        ChildResult r = RunCommand(cmd, "E 1 1\n", dir);
        EXPECT_EQ(r.status, 5);
        std::string error = "Program Error: *** The input script " + dir +
                            "/input.txt is used up while the program waits for input ***\n";
        EXPECT_NE(r.out.find(error + (edit ? kRescued : "")), std::string::npos) << r.out;
        if (edit) {
            Saved s = ReadSaved(dir + "/E1M1.RESCUE.WAD");
            EXPECT_EQ(s.names, std::vector<std::string>(kNames, kNames + 11));
            EXPECT_EQ(s["THINGS"].size(), (SquareRoom().things.size() + 1) * 10);
            EXPECT_EQ(s["LINEDEFS"], PackLineDefs(SquareRoom().linedefs));
            EXPECT_EQ(s["SECTORS"], PackSectors(SquareRoom().sectors));
        } else {
            EXPECT_EQ(r.out.find("RESCUE"), std::string::npos) << r.out;
            EXPECT_FALSE(fs::exists(dir + "/E1M1.RESCUE.WAD"));
        }
        fs::remove_all(dir);
    }
}
