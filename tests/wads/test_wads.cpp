#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/child.h"
#include "support/levelbuilder.h"
#include "wads/wads.h"

using namespace fixture;

namespace {

// Lists the master directory as one line, with a star after each entry that comes from w. With a
// null w nothing is starred, which is also the result if no patch is left in the list.
std::string Names(WadPtr w = nullptr) {
    std::string s;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        // Directory names are up to 8 bytes and may lack a terminator, hence the ninth byte.
        char n[9];
        EntryName(n, m->dir.name);
        if (!s.empty()) s += ' ';
        s += n;
        if (w && m->wadfile == w) s += '*';
    }
    return s;
}

class WadsTest : public testing::Test {
  protected:
    void SetUp() override { dir = TempDir("wads"); }
    void TearDown() override { CloseWadFiles(); }
    std::string Path(const std::string &n) { return dir + "/" + n; }
    std::string dir;
};

// 26 entries: PLAYPAL, two levels of 11, and a flat between its markers. The fill values 1 and 2
// differ from those the patches use.
Wad MainWithTwoLevels() {
    Wad w("IWAD");
    w.Add("PLAYPAL", Bytes(768, 1));
    w.AddLevel("E1M1", SquareRoom());
    w.AddLevel("E1M2", SquareRoom());
    w.Add("F_START").Add("FLAT1", Bytes(4096, 2)).Add("F_END");
    return w;
}

} // namespace

TEST_F(WadsTest, PatchUpdatesLevelAndEntriesAndAppendsNewOnes) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    Wad p("PWAD");
    // One patch covers three outcomes: a level that exists, a single entry that exists, and a name
    // the main WAD doesn't have.
    p.AddLevel("E1M2", SquareRoom());
    p.Add("FLAT1", Bytes(4096, 3)).Add("NEWONE", Bytes(5, 4));
    p.Write(Path("P.WAD"));
    ChildResult r = RunInChild([&] {
        OpenMainWad(Path("MAIN.WAD").c_str());
        OpenPatchWad(Path("P.WAD").c_str());
        CloseUnusedWadFiles();
        // WadFileList starts with the main WAD, so next is the patch.
        std::printf("%s\n", Names(WadFileList->next).c_str());
    });
    EXPECT_EQ(r.status, 0);
    // Replaced entries keep their places, so FLAT1 stays between F_START and F_END; the new one
    // goes to the end.
    EXPECT_EQ(r.out, "\nLoading main WAD file: " + Path("MAIN.WAD") + "...\n" + "Loading patch WAD file: " +
                         Path("P.WAD") + "...\n" + "   [Updating level E1M2]\n" +
                         "   [Updating entry FLAT1]\n" + "   [Adding new entry NEWONE]\n" +
                         "PLAYPAL E1M1 THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT "
                         "BLOCKMAP E1M2* THINGS* LINEDEFS* SIDEDEFS* VERTEXES* SEGS* SSECTORS* NODES* SECTORS* "
                         "REJECT* BLOCKMAP* F_START FLAT1* F_END NEWONE*\n");
}

TEST_F(WadsTest, NewLevelInPatchIsAppendedWithItsOwnEntries) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    Wad p("PWAD");
    p.AddLevel("E3M1", SquareRoom());
    p.Write(Path("P.WAD"));
    OpenMainWad(Path("MAIN.WAD").c_str());
    OpenPatchWad(Path("P.WAD").c_str());
    WadPtr patch = WadFileList->next;
    // E1M1's entries still come from the main WAD.
    MDirPtr e1m1 = FindMasterDir(MasterDir, "E1M1");
    // Walks from E1M1 up to the E1M2 marker. THINGS and the other level entry names occur once per
    // level, so a patch matched by plain name would have overwritten these.
    for (MDirPtr m = e1m1; m && m != FindMasterDir(MasterDir, "E1M2"); m = m->next)
        EXPECT_EQ(m->wadfile, WadFileList);
    MDirPtr e3m1 = FindMasterDir(MasterDir, "E3M1");
    ASSERT_NE(e3m1, nullptr);
    int n = 0;
    // The new level is the tail of the list, so the walk to its end must meet the patch's nodes
    // and no others: the marker and its ten entries.
    for (MDirPtr m = e3m1; m; m = m->next, n++) EXPECT_EQ(m->wadfile, patch);
    EXPECT_EQ(n, 11);
    // The search starts at the node passed in, not at the head of the list, which is how an entry
    // of one particular level is reached. BLOCKMAP fills all 8 bytes, hence strncmp.
    EXPECT_EQ(std::strncmp(FindMasterDir(e3m1, "BLOCKMAP")->dir.name, "BLOCKMAP", 8), 0);
}

TEST_F(WadsTest, LaterPatchWinsAndUnusedWadIsClosed) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    Wad a("PWAD"), b("PWAD");
    a.Add("FLAT1", Bytes(4096, 5));
    b.Add("FLAT1", Bytes(4096, 6));
    a.Write(Path("A.WAD"));
    b.Write(Path("B.WAD"));
    testing::internal::CaptureStdout();
    OpenMainWad(Path("MAIN.WAD").c_str());
    OpenPatchWad(Path("A.WAD").c_str());
    // B takes over the node that A had replaced, leaving A without any entry in the master
    // directory.
    OpenPatchWad(Path("B.WAD").c_str());
    // A missing patch gives a warning and loading goes on, whereas a missing main WAD is fatal.
    OpenPatchWad(Path("MISSING.WAD").c_str());
    // Closes A, which no node refers to any more, so B must directly follow the main WAD.
    CloseUnusedWadFiles();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Warning: patch WAD file \"" + Path("MISSING.WAD") + "\" doesn't exist.  Ignored.\n"),
              std::string::npos);
    ASSERT_NE(WadFileList->next, nullptr);
    EXPECT_EQ(std::string(WadFileList->next->filename), Path("B.WAD"));
    EXPECT_EQ(WadFileList->next->next, nullptr);
}

// The files still open are those that some master entry names, in the order
// they were opened, however late in the directory their first entry lies;
// a second pass judges afresh.
TEST_F(WadsTest, ClosingUnusedFilesKeepsThoseThatAnEntryNames) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    Wad a("PWAD"), b("PWAD"), c("PWAD"), d("PWAD");
    a.Add("FLAT1", Bytes(4096, 5));
    b.Add("NEWLUMP", Bytes(8, 6)); // appended: names only the last entry
    c.Add("FLAT1", Bytes(4096, 7));
    d.Add("NEWLUMP", Bytes(8, 8));
    for (auto [wad, name] : {std::pair{&a, "A.WAD"}, {&b, "B.WAD"}, {&c, "C.WAD"}, {&d, "D.WAD"}})
        wad->Write(Path(name));
    auto openfiles = [&] {
        std::string s;
        for (WadPtr w = WadFileList; w; w = w->next)
            s += std::string(w->filename).substr(dir.size() + 1) + " ";
        return s;
    };
    testing::internal::CaptureStdout();
    OpenMainWad(Path("MAIN.WAD").c_str());
    for (const char *name : {"A.WAD", "B.WAD", "C.WAD"})
        OpenPatchWad(Path(name).c_str());
    CloseUnusedWadFiles();
    std::string first = openfiles();
    OpenPatchWad(Path("D.WAD").c_str());
    CloseUnusedWadFiles();
    std::string second = openfiles();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, "MAIN.WAD B.WAD C.WAD ");
    EXPECT_EQ(second, "MAIN.WAD C.WAD D.WAD ");
}

// Names compare up to their first NUL: bytes after it, which some tools
// leave, make no other name.
TEST_F(WadsTest, BytesAfterANamesNulDoNotCount) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    Wad p("PWAD");
    p.Add(std::string("FLAT1\0XY", 8), Bytes(4096, 5));
    p.Add(std::string("NEW\0\0\0ZZ", 8), Bytes(4, 1));
    p.Add("NEW", Bytes(4, 2));
    p.Write(Path("P.WAD"));
    testing::internal::CaptureStdout();
    OpenMainWad(Path("MAIN.WAD").c_str());
    OpenPatchWad(Path("P.WAD").c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("   [Updating entry FLAT1]\n   [Adding new entry NEW]\n   [Updating entry NEW]\n"),
              std::string::npos)
        << out;
    std::string names = Names(WadFileList->next);
    EXPECT_EQ(names.substr(names.find("F_START")), "F_START FLAT1* F_END NEW*");
}

TEST_F(WadsTest, ReopeningAPatchReusesItsRecord) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    Wad a("PWAD");
    a.Add("FLAT1", Bytes(4096, 5));
    a.Write(Path("A.WAD"));
    testing::internal::CaptureStdout();
    OpenMainWad(Path("MAIN.WAD").c_str());
    OpenPatchWad(Path("A.WAD").c_str());
    OpenPatchWad(Path("A.WAD").c_str());
    testing::internal::GetCapturedStdout();
    int n = 0;
    for (WadPtr w = WadFileList; w; w = w->next) n++;
    // The main WAD and A; the second opening adds no further record.
    EXPECT_EQ(n, 2);
}

TEST_F(WadsTest, FileNamesAreFoundWhateverTheirCase) {
    MainWithTwoLevels().Write(Path("main.wad"));
    // The file on disk is main.wad, so on a case-sensitive file system the name as given doesn't
    // match.
    EXPECT_EQ(Exists(Path("MAIN.WAD").c_str()), 1);
    EXPECT_EQ(Exists(Path("NOPE.WAD").c_str()), 0);
}

TEST_F(WadsTest, DamagedAndWrongFilesAreFatalWithTheirMessage) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    Bytes good = MainWithTwoLevels().Build();
    Bytes shortfile(good.begin(), good.begin() + 6);
    Bytes badtype = good;
    std::memcpy(badtype.data(), "JUNK", 4);
    Bytes negative = good;
    negative[7] = 0x80; // dirsize < 0
    Bytes absurd = good;
    absurd[6] = 0x7f;   // directory far past the end of the file
    Bytes pastend = good;
    pastend[8] += 1;    // directory runs one byte past the end
    Bytes entryout = good;
    // The header is read in one go, but a file too short for it is still
    // judged by its type first.
    Bytes shortjunk(badtype.begin(), badtype.begin() + 6);
    Bytes tiny(good.begin(), good.begin() + 3);
    WriteFile(Path("SHORT.WAD"), shortfile);
    WriteFile(Path("SHORTJUNK.WAD"), shortjunk);
    WriteFile(Path("TINY.WAD"), tiny);
    WriteFile(Path("TYPE.WAD"), badtype);
    WriteFile(Path("NEG.WAD"), negative);
    WriteFile(Path("ABSURD.WAD"), absurd);
    WriteFile(Path("PAST.WAD"), pastend);
    Wad p("PWAD");
    p.Add("X", Bytes(3, 1));
    p.Write(Path("P.WAD"));
    struct Case { std::string file; bool main; std::string message; } cases[] = {
        {"SHORT.WAD", true, "error reading from \"" + Path("SHORT.WAD") + "\""},
        {"SHORTJUNK.WAD", true, "\"" + Path("SHORTJUNK.WAD") + "\" is not a valid WAD file"},
        {"TINY.WAD", true, "error reading from \"" + Path("TINY.WAD") + "\""},
        {"TYPE.WAD", true, "\"" + Path("TYPE.WAD") + "\" is not a valid WAD file"},
        {"NEG.WAD", true, "\"" + Path("NEG.WAD") + "\" is not a valid WAD file (its directory lies outside the file)"},
        {"ABSURD.WAD", true, "\"" + Path("ABSURD.WAD") + "\" is not a valid WAD file (its directory lies outside the file)"},
        {"PAST.WAD", true, "\"" + Path("PAST.WAD") + "\" is not a valid WAD file (its directory lies outside the file)"},
        {"P.WAD", true, "\"" + Path("P.WAD") + "\" is not the main WAD file"},
        {"NONE.WAD", true, "error opening \"" + Path("NONE.WAD") + "\""},
        {"MAIN.WAD", false, "\"" + Path("MAIN.WAD") + "\" is not a patch WAD file"},
    };
    for (const Case &c : cases) {
        ChildResult r = RunInChild([&] {
            if (c.main)
                OpenMainWad(Path(c.file).c_str());
            else {
                OpenMainWad(Path("MAIN.WAD").c_str());
                OpenPatchWad(Path(c.file).c_str());
            }
        });
        EXPECT_EQ(r.status, 5) << c.file;
        EXPECT_NE(r.out.find("\nProgram Error: *** " + c.message + " ***\n"), std::string::npos) << r.out;
    }
}

TEST_F(WadsTest, LevelOutOfStepIsFatalNamingTheEntry) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    Wad p("PWAD");
    p.AddLevel("E1M1", SquareRoom());
    // Entry 0 is the marker and 1 is THINGS, so this puts SIDEDEFS where LINEDEFS belongs. The
    // message names the entry that was found there.
    std::swap(p.entries[2], p.entries[3]);
    p.Write(Path("P.WAD"));
    ChildResult r = RunInChild([&] {
        OpenMainWad(Path("MAIN.WAD").c_str());
        OpenPatchWad(Path("P.WAD").c_str());
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find(Path("P.WAD") + "\" is not an understandable PWAD file (error with SIDEDEFS) ***"),
              std::string::npos)
        << r.out;
}

TEST_F(WadsTest, EntryOutsideTheFileIsRefusedBeforeReading) {
    MainWithTwoLevels().Write(Path("MAIN.WAD"));
    ChildResult r = RunInChild([&] {
        OpenMainWad(Path("MAIN.WAD").c_str());
        // 100 plus 1 << 30 runs far past the end of this file of a few kilobytes.
        CheckEntryInFile(WadFileList, 100, 1 << 30);
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("error reading from \"" + Path("MAIN.WAD") + "\""), std::string::npos);
}

TEST_F(WadsTest, LevelWithIrregularEntriesIsUpdatedByName) {
    // The main WAD's E1M1 has its entries out of order and no REJECT; a
    // patch with the usual eleven entries (as the editor saves them) must
    // replace each by name and add the missing one inside the level.
    Wad m("IWAD");
    m.AddLevel("E1M1", SquareRoom());
    m.AddLevel("E1M2", SquareRoom());
    // Index 0 is E1M1 here, as this WAD has no PLAYPAL. Unlike a patch, the main WAD may have its
    // level entries out of order.
    std::swap(m.entries[1], m.entries[2]);          // LINEDEFS before THINGS
    // Index 9 is REJECT: the marker, then THINGS to SECTORS at 1 to 8.
    m.entries.erase(m.entries.begin() + 9);         // no REJECT
    m.Write(Path("MAIN.WAD"));
    Wad p("PWAD");
    p.AddLevel("E1M1", SquareRoom());
    p.Write(Path("P.WAD"));
    ChildResult r = RunInChild([&] {
        OpenMainWad(Path("MAIN.WAD").c_str());
        OpenPatchWad(Path("P.WAD").c_str());
        CloseUnusedWadFiles();
        std::printf("%s\n", Names(WadFileList->next).c_str());
    });
    EXPECT_EQ(r.status, 0) << r.out;
    // Replaced entries keep the main WAD's order. REJECT finds no match and goes after BLOCKMAP,
    // the level's last entry, and still before E1M2, whose entries stay unstarred.
    EXPECT_NE(r.out.find("E1M1* LINEDEFS* THINGS* SIDEDEFS* VERTEXES* SEGS* SSECTORS* NODES* SECTORS* BLOCKMAP* "
                         "REJECT* E1M2 THINGS LINEDEFS"),
              std::string::npos)
        << r.out;
}
