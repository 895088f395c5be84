// Saving a level: the eleven entries and the directory, copying the derived
// entries when the geometry did not change, the rebuild question, the flags,
// the reopened patch WAD, and the refusals and warnings for levels the game
// cannot take.
#include <gtest/gtest.h>

#include "platform/input.h"

#include <cstdio>
#include <filesystem>

#include "levels/levels.h"
#include "levels/save.h"
#include "nodes/save_fixture.h"
#include "platform/system.h"
#include "support/child.h"

using namespace fixture;
using namespace savefix;

namespace {

class SaveLevelTest : public SaveTest {
  protected:
    // Sends the log to a file of its own.
    void StartLog() {
        Debug = 1;
        logfile = std::fopen(Path("LOG").c_str(), "w");
    }
    std::string Log() {
        std::fflush(logfile);
        Bytes b = ReadFile(Path("LOG"));
        return std::string(b.begin(), b.end());
    }
};

const char *const kNames[11] = {"E1M1",     "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};

// Derived entries that no node builder would make, to see them copied.
LevelData WithOddDerivedData(LevelData l) {
    l.vertexes.push_back({1000, 1000}); // a vertex only the segs use
    l.segs = Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    l.ssectors = Bytes{9, 8, 7, 6};
    l.nodes = Bytes(28, 0x5a);
    l.reject = Bytes{0xff};
    l.blockmap = Bytes{1, 0, 2, 0, 3, 0};
    return l;
}

} // namespace

TEST_F(SaveLevelTest, WritesElevenEntriesBackToBackAndTheDirectoryAfterThem) {
    LevelData l = levelfix::RowOfRooms(5);
    Saved s = BuildAndSave(l);
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(s.type, "PWAD");
    ASSERT_EQ(s.count, 11);
    int32_t pos = 12;
    for (int i = 0; i < 11; i++) {
        EXPECT_EQ(s.names[i], kNames[i]);
        EXPECT_EQ(s.starts[i], i == 0 ? 12 : pos) << kNames[i];
        if (i > 0) pos += s.sizes[i];
    }
    EXPECT_EQ(s.sizes[0], 0);
    EXPECT_EQ(s.dirstart, pos);
    EXPECT_EQ(s.filesize, pos + 11 * 16);
    EXPECT_EQ(s["THINGS"], PackThings(l.things));
    EXPECT_EQ(s["LINEDEFS"], PackLineDefs(l.linedefs));
    EXPECT_EQ(s["SIDEDEFS"], PackSideDefs(l.sidedefs));
    EXPECT_EQ(s["SECTORS"], PackSectors(l.sectors));
    EXPECT_EQ(s["SEGS"].size() % 12, 0u);
    EXPECT_EQ(s["SSECTORS"].size() % 4, 0u);
    EXPECT_EQ(s["NODES"].size(), 28 * (s["SSECTORS"].size() / 4 - 1)); // root last, one node fewer
    EXPECT_EQ(s["REJECT"].size(), (l.sectors.size() * l.sectors.size() + 7) / 8);
    // The flags are cleared, the added vertices are gone from memory.
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 0);
    EXPECT_EQ(NumVertexes, int(l.vertexes.size()));
    EXPECT_EQ(NumSegs, 0);
    EXPECT_EQ(NumSSectors, 0);
    EXPECT_EQ(NumNodes, 0);
    EXPECT_EQ(Segs, nullptr);
    EXPECT_EQ(SSectors, nullptr);
    EXPECT_EQ(Nodes, nullptr);
    // The master directory now takes the level from the new file.
    for (const char *n : kNames) {
        MDirPtr m = std::string(n) == "E1M1" ? Level : FindLevelEntry(Level, n);
        ASSERT_NE(m, nullptr) << n;
        EXPECT_TRUE(PlatformSameFile(m->wadfile->filename, Path("OUT.WAD").c_str())) << n;
    }
    EXPECT_NE(printed.find("Loading patch WAD file: " + Path("OUT.WAD")), std::string::npos);
}

TEST_F(SaveLevelTest, UnchangedGeometryCopiesTheSixDerivedEntriesByteForByte) {
    LevelData l = WithOddDerivedData(SquareRoom());
    LoadLevel(l);
    Things[0].xpos = 99; // an edit that leaves the geometry alone
    MadeChanges = 1;
    Saved s = Save(false);
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(s["VERTEXES"], PackVertexes(l.vertexes)); // with the vertex the loader dropped
    EXPECT_EQ(s["SEGS"], l.segs);
    EXPECT_EQ(s["SSECTORS"], l.ssectors);
    EXPECT_EQ(s["NODES"], l.nodes);
    EXPECT_EQ(s["REJECT"], l.reject);
    EXPECT_EQ(s["BLOCKMAP"], l.blockmap);
    LevelData edited = l;
    edited.things[0].x = 99;
    EXPECT_EQ(s["THINGS"], PackThings(edited.things));
    EXPECT_EQ(MadeChanges, 0);
}

TEST_F(SaveLevelTest, CopiesEachEntryFromTheFileThatSuppliesIt) {
    LevelData l = WithOddDerivedData(SquareRoom());
    Wad w("IWAD");
    w.AddLevel("E1M1", l);
    OpenMain(w);
    // A patch replaces the level; its NODES differ.
    LevelData p = l;
    p.nodes = Bytes(28, 0x33);
    OpenPatch(Wad("PWAD").AddLevel("E1M1", p), "PATCH.WAD");
    Load(1, 1);
    Saved s = Save(false);
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(s["NODES"], p.nodes);
    EXPECT_EQ(s["SEGS"], l.segs);
}

TEST_F(SaveLevelTest, CopyFindsEntriesOutOfOrderByNameAndLeavesMissingOnesEmpty) {
    // E1M1 has SSECTORS before SEGS and no BLOCKMAP; the BLOCKMAP that follows
    // belongs to E1M2 and must not be taken.  By position alone SEGS would
    // get SSECTORS' bytes and the level's BLOCKMAP would be E1M2's REJECT.
    LevelData l = WithOddDerivedData(SquareRoom());
    Wad w("IWAD");
    w.Add("E1M1");
    w.Add("THINGS", PackThings(l.things));
    w.Add("LINEDEFS", PackLineDefs(l.linedefs));
    w.Add("SIDEDEFS", PackSideDefs(l.sidedefs));
    w.Add("VERTEXES", PackVertexes(l.vertexes));
    w.Add("SSECTORS", l.ssectors);
    w.Add("SEGS", l.segs);
    w.Add("NODES", l.nodes);
    w.Add("SECTORS", PackSectors(l.sectors));
    w.Add("REJECT", l.reject);
    LevelData other = l;
    other.blockmap = Bytes{7, 7};
    w.AddLevel("E1M2", other);
    OpenMain(w);
    Load(1, 1);
    // The file is complete before it is reopened; reopening a level whose
    // entries are out of order is the WAD merge's matter, so the save runs
    // apart.
    RunInChild([&] { SaveLevelData(Path("OUT.WAD").c_str()); });
    Saved s = ReadSaved(Path("OUT.WAD"));
    EXPECT_EQ(s["SEGS"], l.segs);
    EXPECT_EQ(s["SSECTORS"], l.ssectors);
    EXPECT_EQ(s["NODES"], l.nodes);
    EXPECT_EQ(s["REJECT"], l.reject);
    EXPECT_TRUE(s["BLOCKMAP"].empty());
}

TEST_F(SaveLevelTest, CopyNeverTakesAnEntryOfTheNextLevelAtTheRightPlace) {
    // E1M1 lacks REJECT and BLOCKMAP, and the irregular E1M2 after it begins
    // with its BLOCKMAP: that entry stands where E1M1's BLOCKMAP would, with
    // the right name, but past E1M2's marker.
    LevelData l = WithOddDerivedData(SquareRoom());
    Wad w("IWAD");
    w.Add("E1M1");
    w.Add("THINGS", PackThings(l.things));
    w.Add("LINEDEFS", PackLineDefs(l.linedefs));
    w.Add("SIDEDEFS", PackSideDefs(l.sidedefs));
    w.Add("VERTEXES", PackVertexes(l.vertexes));
    w.Add("SEGS", l.segs);
    w.Add("SSECTORS", l.ssectors);
    w.Add("NODES", l.nodes);
    w.Add("SECTORS", PackSectors(l.sectors));
    w.Add("E1M2");
    w.Add("BLOCKMAP", Bytes{7, 7});
    w.Add("THINGS", PackThings(l.things));
    OpenMain(w);
    Load(1, 1);
    RunInChild([&] { SaveLevelData(Path("OUT.WAD").c_str()); });
    Saved s = ReadSaved(Path("OUT.WAD"));
    ASSERT_EQ(s.count, 11);
    EXPECT_EQ(s["NODES"], l.nodes);
    EXPECT_TRUE(s["REJECT"].empty());
    EXPECT_TRUE(s["BLOCKMAP"].empty());
}

TEST_F(SaveLevelTest, LastLevelWithFewEntriesSavesWithoutRunningOffTheDirectory) {
    LevelData l = SquareRoom();
    Wad w("IWAD");
    w.Add("E1M1");
    w.Add("THINGS", PackThings(l.things));
    w.Add("LINEDEFS", PackLineDefs(l.linedefs));
    w.Add("SIDEDEFS", PackSideDefs(l.sidedefs));
    w.Add("VERTEXES", PackVertexes(l.vertexes));
    w.Add("SECTORS", PackSectors(l.sectors));
    OpenMain(w);
    Load(1, 1);
    RunInChild([&] { SaveLevelData(Path("OUT.WAD").c_str()); });
    Saved s = ReadSaved(Path("OUT.WAD"));
    ASSERT_EQ(s.count, 11);
    for (const char *n : {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"})
        EXPECT_TRUE(s[n].empty()) << n;
    EXPECT_EQ(s["SECTORS"], PackSectors(l.sectors));
}

TEST_F(SaveLevelTest, DecliningTheRebuildWritesVertexesButCopiesTheRest) {
    LevelData l = WithOddDerivedData(SquareRoom());
    LoadLevel(l);
    Vertexes[2].x = 300; // moved: the geometry changed
    Expert = 0;
    PlatformPushInputLine("key n");
    Saved s = Save();
    ASSERT_TRUE(saved_ok);
    LevelData moved = SquareRoom();
    moved.vertexes[2].x = 300;
    EXPECT_EQ(s["VERTEXES"], PackVertexes(moved.vertexes));
    EXPECT_EQ(s["SEGS"], l.segs);
    EXPECT_EQ(s["BLOCKMAP"], l.blockmap);
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 1);

    // Asked again and answered yes, it rebuilds.
    PlatformPushInputLine("key y");
    s = Save();
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(s["SEGS"].size(), 4u * 12);
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(SaveLevelTest, LogsTheBuildAndTheFailureToMakeNodes) {
    StartLog();
    LoadLevel(SquareRoom());
    Save();
    ASSERT_TRUE(saved_ok);
    std::string log = Log();
    // Each line starting with ':' carries a time stamp before it.
    auto has = [&](const std::string &t) { return log.find(t) != std::string::npos; };
    EXPECT_TRUE(has(": Saving data to \"" + Path("OUT.WAD") + "\"...\n"));
    EXPECT_TRUE(has(": Starting Nodes builder...\n\tNumber of Vertices: 4\n\tNumber of Segs:     0\n"));
    EXPECT_TRUE(has("\nError: CreateNodes failed!\n\n"));
    EXPECT_TRUE(has(": Nodes created OK.\n\tNumber of Vertices: 4\n\tNumber of SideDefs: 4\n"
                    "\tNumber of Segs:     4\n\tNumber of SSectors: 1\n"));
}

TEST_F(SaveLevelTest, OutputThatCannotBeOpenedIsFatal) {
    LoadLevel(SquareRoom());
    ChildResult r = RunInChild([&] { SaveLevelData(Path("no/such/folder/OUT.WAD").c_str()); });
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(
        r.out.find("Program Error: *** Unable to open file \"" + Path("no/such/folder/OUT.WAD") + "\" ***"),
        std::string::npos);
}

TEST_F(SaveLevelTest, RefusesALevelNeedingMoreThan32767Vertices) {
    // The diagonal split needs one vertex more than a 16-bit count allows.
    LoadLevel(MakeLevel({{0, 0}, {64, 32}, {130, 250}, {120, 0}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1));
    ASSERT_TRUE(ResizeLevelArray(KIND_VERTEX, 32767));
    SaveUiBatch = 1;
    MadeChanges = 1;
    Save();
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(printed, "Cannot save E1M1: its nodes need more than 32767 vertices or segs. "
                       "The file has not been written.\n");
    EXPECT_FALSE(std::filesystem::exists(Path("OUT.WAD")));
    EXPECT_EQ(NumVertexes, 32767);
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 1);
    EXPECT_EQ(Segs, nullptr);
    EXPECT_EQ(SSectors, nullptr);
    EXPECT_EQ(Nodes, nullptr);
    EXPECT_EQ(NumSegs, 0);
}

TEST_F(SaveLevelTest, RefusesALevelOfMoreThan32767Segs) {
    // 16384 two-sided LineDefs end to end (sharing two SideDefs): 32768 segs.
    LevelData l = MakeLevel({}, {}, 1);
    for (int i = 0; i <= 16384; i++)
        l.vertexes.push_back({int16_t(-16384 + 2 * i), 0});
    l.sidedefs = {{0, 0, "-", "-", "-", 0}, {0, 0, "-", "-", "-", 0}};
    for (int i = 0; i < 16384; i++)
        l.linedefs.push_back({int16_t(i), int16_t(i + 1), 4, 0, 0, 0, 1});
    LoadLevel(l);
    SaveUiBatch = 1;
    Save();
    EXPECT_FALSE(saved_ok);
    EXPECT_NE(printed.find("Cannot save E1M1"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("OUT.WAD")));
    EXPECT_EQ(NumSegs, 0);
    EXPECT_EQ(Segs, nullptr);
}

TEST_F(SaveLevelTest, WarnsWhenTheBlockmapIsTooLargeForTheGameButKeepsIt) {
    StartLog();
    // A map 30000 units across: 236 x 236 blocks, offsets beyond 32767.
    LoadLevel(MakeLevel({{0, 0}, {30000, 30000}}, {{0, 1, 0, -1}}, 1));
    SaveUiBatch = 1;
    Saved s = Save();
    ASSERT_TRUE(saved_ok);
    std::vector<int> bm = Words(s["BLOCKMAP"]);
    ASSERT_GE(bm.size(), 4u);
    EXPECT_EQ(W({bm[0], bm[1], bm[2], bm[3]}), W({-64, -64, 236, 236}));
    // Blocks 0 to 234 of the diagonal hold the LineDef.
    EXPECT_EQ(bm.size(), 4u + 3 * 236 * 236 + 235);
    EXPECT_NE(printed.find("Warning: E1M1 is too large for the game's BLOCKMAP."), std::string::npos);
    EXPECT_NE(Log().find("Warning: E1M1 is too large for the game's BLOCKMAP.\n"), std::string::npos);

    // An origin below -32768 is as bad.
    ForgetLevelData();
    ResizeLevelArray(KIND_VERTEX, 2);
    Vertexes[0] = {-32767, 0}, Vertexes[1] = {-32000, 10};
    printed.clear();
    s = Save();
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Words(s["BLOCKMAP"])[0], (-32760 - 64) & 0xffff);
    EXPECT_NE(printed.find("too large for the game's BLOCKMAP"), std::string::npos);
}

TEST_F(SaveLevelTest, RenumberedVerticesNeverMeetCopiedDerivedData) {
    // VERTEXES starts with a vertex no LineDef uses: the loader drops it and
    // renumbers the others, so the level counts as changed geometry.  Moving a
    // Thing and saving must leave every LineDef joining its old coordinates,
    // whether the derived data is rebuilt or (declined) copied.
    LevelData l = WithOddDerivedData(SquareRoom());
    l.vertexes.insert(l.vertexes.begin(), VertexRec{-500, -500});
    for (auto &ld : l.linedefs)
        ld.start++, ld.end++;
    for (Bool rebuild : {1, 0}) {
        LoadLevel(l);
        ASSERT_EQ(MadeMapChanges, 1);
        Things[0].xpos = 40;
        MadeChanges = 1;
        Expert = rebuild;
        if (!rebuild) PlatformPushInputLine("key n");
        Saved s = Save(false);
        ASSERT_TRUE(saved_ok);
        std::vector<int> v = Words(s["VERTEXES"]), ld = Words(s["LINEDEFS"]);
        for (size_t i = 0; i < l.linedefs.size(); i++) {
            int a = ld[7 * i], b = ld[7 * i + 1];
            EXPECT_EQ(std::make_pair(v[2 * a], v[2 * a + 1]),
                      std::make_pair(int(l.vertexes[l.linedefs[i].start].x),
                                     int(l.vertexes[l.linedefs[i].start].y)));
            EXPECT_EQ(
                std::make_pair(v[2 * b], v[2 * b + 1]),
                std::make_pair(int(l.vertexes[l.linedefs[i].end].x), int(l.vertexes[l.linedefs[i].end].y)));
        }
        if (rebuild) {
            EXPECT_NE(s["SEGS"], l.segs);
        }
        ForgetLevelData();
        CloseWadFiles();
    }
}

TEST_F(SaveLevelTest, SavesTheSameFileWhenMemoryRunsShort) {
    // With a heap limit the builder's allocations push the level arrays out
    // to swap files again and again; every pointer must be read anew.  The
    // builder's own arrays count too: the limit leaves room for them with
    // the level arrays swapped out, not with them in memory.
    LevelData l = levelfix::RowOfRooms(1000);
    LoadLevel(l);
    Save();
    ASSERT_TRUE(saved_ok);
    Bytes free_run = ReadFile(Path("OUT.WAD"));
    ForgetLevelData();
    CloseWadFiles();

    LoadLevel(l);
    TakeSwapHistory();
    SetMemoryLimit(MemoryInUse() + 650000);
    Save();
    SetMemoryLimit(0);
    ASSERT_TRUE(saved_ok);
    EXPECT_NE(TakeSwapHistory(), "");
    EXPECT_EQ(ReadFile(Path("OUT.WAD")), free_run);
    EXPECT_EQ(NumVertexes, int(l.vertexes.size()));
}
