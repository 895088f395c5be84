// talverin-bsp's command line: the levels it saves, where, what it prints,
// and its refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "nodes/save_fixture.h"
#include "support/child.h"
#include "support/fulldisk.h"

using namespace fixture;
using namespace savefix;

namespace {

class BspToolTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = TempDir("bsptool");
        Wad w("IWAD");
        w.Add("PLAYPAL", Bytes(768, 1));
        w.AddLevel("E1M1", SquareRoom());
        w.AddLevel("E1M2", TwoSquareRooms());
        w.Write(dir + "/MAIN.WAD");
        // A patch that brings a level of its own.
        Wad p("PWAD");
        p.AddLevel("E2M1", SquareRoom());
        p.Write(dir + "/PATCH.WAD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    ChildResult Tool(const std::string &args) {
        return RunCommand(std::string(TALVERIN_BINARY_DIR) + "/talverin-bsp " + args, "", dir);
    }
    std::string dir;
};

} // namespace

TEST_F(BspToolTest, SavesEveryLevelByDefault) {
    ChildResult r = Tool("MAIN.WAD PATCH.WAD -o out");
    EXPECT_EQ(r.status, 0) << r.out;
    // The match ends after the node count, because the time printed next differs from run to run.
    EXPECT_NE(r.out.find("E1M1: 4 LineDefs, 4 segs, 1 sub-sectors, 0 nodes, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("E1M2: 7 LineDefs, 8 segs, 2 sub-sectors, 1 nodes, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("E2M1: 4 LineDefs, 4 segs, 1 sub-sectors, 0 nodes, "), std::string::npos) << r.out;
    for (const char *l : {"E1M1", "E1M2", "E2M1"}) {
        Saved s = ReadSaved(dir + "/out/" + l + ".WAD");
        EXPECT_EQ(s.names[0], l);
        // Eleven entries are the level's marker and its ten data entries.
        EXPECT_EQ(s.count, 11);
    }
    // Pairs of seg count and first seg: four segs from 0, then four from 4, one run for each room.
    EXPECT_EQ(Words(ReadSaved(dir + "/out/E1M2.WAD")["SSECTORS"]), W({4, 0, 4, 4}));
}

// The same level is given in lower and upper case, so this covers both matching without regard to
// case and dropping the repeat.
TEST_F(BspToolTest, SavesTheNamedLevelsOnce) {
    ChildResult r = Tool("MAIN.WAD -o out e1m2 E1M2");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/E1M2.WAD"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/E1M1.WAD"));
    size_t first = r.out.find("E1M2: ");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(r.out.find("E1M2: ", first + 1), std::string::npos) << r.out;
}

TEST_F(BspToolTest, RefusesBadCommandLines) {
    // In order: nothing at all, no output folder, -o without a value, no WAD, a malformed level
    // name, a name not of the ExMy form, -o given twice, and a well-formed level that the WAD
    // lacks.
    const char *cases[] = {"",
                           "MAIN.WAD",
                           "MAIN.WAD -o",
                           "-o out",
                           "MAIN.WAD -o out E1M",
                           "MAIN.WAD -o out MAP01",
                           "MAIN.WAD -o out -o other",
                           "MAIN.WAD -o out E3M3"};
    for (const char *c : cases) {
        ChildResult r = Tool(c);
        EXPECT_EQ(r.status, 2) << c << ": " << r.out;
    }
    EXPECT_NE(Tool("MAIN.WAD -o out E3M3").out.find("level E3M3 is not in the WAD files"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/E3M3.WAD"));
}

TEST_F(BspToolTest, NeverWritesOverAWadItReads) {
    // The patch E2M1.WAD lies where E2M1 would be saved: refused, untouched.
    std::filesystem::copy_file(dir + "/PATCH.WAD", dir + "/E2M1.WAD");
    // Read before the run, so that the comparison at the end covers the whole content and not just
    // that the file still exists.
    Bytes before = ReadFile(dir + "/E2M1.WAD");
    ChildResult r = Tool("MAIN.WAD E2M1.WAD -o . E2M1");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("is one of the WAD files read"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir + "/E2M1.WAD"), before);
}

TEST_F(BspToolTest, FatalErrorsEndWithStatusFive) {
    // Four bytes are too few for a WAD header and do not spell a WAD type. The command line itself
    // is well formed, so the status is 5 and not the 2 of a refused one.
    WriteFile(dir + "/BROKEN.WAD", Bytes{'J', 'U', 'N', 'K'});
    ChildResult r = Tool("BROKEN.WAD -o out");
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("Program Error: ***"), std::string::npos) << r.out;
}

TEST_F(BspToolTest, AFullDiskLeavesTheOldFileAndRescuesNothing) {
    // An L-shaped room: the builder must cut a wall, and the vertex it adds
    // marks the level changed as an edit would.
    Wad w("IWAD");
    w.AddLevel(
        "E1M2",
        MakeLevel({{0, 0}, {0, 256}, {128, 256}, {128, 128}, {256, 128}, {256, 0}},
                  {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 4, 0, -1}, {4, 5, 0, -1}, {5, 0, 0, -1}},
                  1));
    w.Write(dir + "/L.WAD");
    ChildResult r = Tool("L.WAD -o ok E1M2");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_GT(ReadSaved(dir + "/ok/E1M2.WAD")["VERTEXES"].size(), 6u * 4);

    FullDisk disk(dir + "/out");
    if (!disk.Mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    Bytes old = ReadFile(dir + "/MAIN.WAD");
    WriteFile(dir + "/out/E1M2.WAD", old);
    disk.Fill();
    std::filesystem::create_directory(dir + "/tmp");
    r = RunCommand("TMPDIR=" + dir + "/tmp " + TALVERIN_BINARY_DIR + "/talverin-bsp L.WAD -o out E1M2", "",
                   dir);
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("\nProgram Error: *** error writing to file ***\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("unsaved level"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir + "/out/E1M2.WAD"), old);
    EXPECT_EQ(FolderNames(dir + "/out"), (std::set<std::string>{"E1M2.WAD", FullDisk::kFiller}));
    EXPECT_EQ(FolderNames(dir),
              (std::set<std::string>{"L.WAD", "MAIN.WAD", "PATCH.WAD", "ok", "out", "tmp"}));
    EXPECT_TRUE(FolderNames(dir + "/tmp").empty());
}

TEST_F(BspToolTest, SavesLevelsNamedMapxx) {
    Wad w("IWAD");
    w.Add("PLAYPAL", Bytes(768, 1));
    w.AddLevel("MAP01", SquareRoom());
    w.AddLevel("MAP02", TwoSquareRooms());
    w.Write(dir + "/DOOM2.WAD");
    ChildResult r = Tool("DOOM2.WAD -o out");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("MAP01: 4 LineDefs, 4 segs, 1 sub-sectors, 0 nodes, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("MAP02: 7 LineDefs, 8 segs, 2 sub-sectors, 1 nodes, "), std::string::npos) << r.out;
    // By name, in any case and in any order: each level's own entries, also
    // after an earlier saved level has been opened as a patch WAD.
    r = Tool("DOOM2.WAD -o named map02 MAP01");
    EXPECT_EQ(r.status, 0) << r.out;
    for (const char *l : {"MAP01", "MAP02"}) {
        Saved s = ReadSaved(dir + "/named/" + l + ".WAD");
        EXPECT_EQ(s.names[0], l);
        EXPECT_EQ(s.count, 11);
        EXPECT_EQ(ReadFile(dir + "/named/" + l + ".WAD"), ReadFile(dir + "/out/" + l + ".WAD")) << l;
    }
    EXPECT_EQ(ReadSaved(dir + "/named/MAP02.WAD")["LINEDEFS"].size(), 7u * 14);
    for (const char *bad : {"MAP00", "MAP1", "MAP100", "MAPAB"}) {
        r = Tool(std::string("DOOM2.WAD -o out ") + bad);
        EXPECT_EQ(r.status, 2) << bad << ": " << r.out;
    }
}

TEST_F(BspToolTest, SaysSoWhenItFindsNoLevel) {
    Wad w("IWAD");
    w.Add("PLAYPAL", Bytes(768, 1));
    w.Add("MAP", Bytes(4, 0));
    w.Write(dir + "/EMPTY.WAD");
    ChildResult r = Tool("EMPTY.WAD -o out");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("no levels found"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/out"));
}

TEST_F(BspToolTest, PreciseModeOnTheCommandLine) {
    for (const char *opt : {"-precise", "-precisenodes"}) {
        ChildResult r = Tool(std::string(opt) + " MAIN.WAD -o " + opt + " E1M2");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("E1M2: 7 LineDefs, 8 segs, 2 sub-sectors, 1 nodes, "), std::string::npos)
            << r.out;
    }
}

TEST_F(BspToolTest, WarningsArePrintedLines) {
    // A map too wide for the game's BLOCKMAP: the warning is a line of the
    // output, and the level is saved all the same.
    Wad w("IWAD");
    w.Add("PLAYPAL", Bytes(768, 1));
    w.AddLevel("E1M1", MakeLevel({{0, 0}, {30000, 30000}}, {{0, 1, 0, -1}}, 1));
    w.Write(dir + "/WIDE.WAD");
    ChildResult r = Tool("WIDE.WAD -o out");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\nWarning: E1M1 is too large for the game's BLOCKMAP. Parts of the level may not "
                         "work in the game.\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/E1M1.WAD"));
}
