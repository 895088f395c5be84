// The command prompt: every command, its argument checks and the files it
// writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "support/child.h"
#include "support/fulldisk.h"
#include "support/levelbuilder.h"
#include "wads/wads.h"
#include "zelk/prompt.h"
#include "zelk/zelk.h"

using namespace fixture;

namespace {

// Drives the command prompt with scripts and checks its answers, the files it writes and its exit
// status. Run calls the program's own functions in a child process: it opens the main WAD and the
// requested patches, then gives MainLoop the script as standard input. Fatal errors and the change
// of folder therefore stay out of the test process. Expected output is mostly put together from
// the prompt and the answer to each command, and written files are compared with hand-built bytes
// or with WADs from the fixture's writer.
const std::string kPrompt = "\n[? for help]> \n";

Bytes Text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}
std::string Str(const Bytes &b) {
    return std::string(b.begin(), b.end());
}

class PromptTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = TempDir("prompt");
        Wad main("IWAD");
        main.Add("PLAYPAL", Bytes(20, 'p'));
        main.AddLevel("E1M1", SquareRoom());
        main.Add("TITLE", Bytes(5, 't'));
        main.Write(dir + "/MAIN.WAD");
        Wad patch("PWAD");
        patch.AddLevel("E1M1", SquareRoom());
        patch.Write(dir + "/P.WAD");
        Wad other("PWAD");
        other.Add("TITLE", Bytes(3, 'o'));
        other.Write(dir + "/OTHER.WAD");
        WriteFile(dir + "/RAW.BIN", Bytes(40000, 'r'));
    }
    // Starts the program's WAD files in the test folder and runs the prompt
    // on the script; returns everything printed from the first prompt on.
    // Then, when given, runs before in the child just before the prompt.
    ChildResult Run(const std::string &script, const std::vector<std::string> &patches = {},
                    const std::function<void()> &before = nullptr) {
        WriteFile(dir + "/script.txt", Text(script));
        ChildResult r = RunInChild([&] {
            if (::chdir(dir.c_str()) != 0 || !std::freopen("script.txt", "r", stdin)) std::_Exit(99);
            OpenMainWad("MAIN.WAD");
            for (const std::string &p : patches)
                OpenPatchWad(p.c_str());
            CloseUnusedWadFiles();
            if (before) before();
            std::printf("<<start>>");
            MainLoop();
            CloseWadFiles();
        });
        size_t start = r.out.find("<<start>>");
        if (start != std::string::npos) r.out = r.out.substr(start + 9);
        return r;
    }
    std::string Path(const std::string &n) { return dir + "/" + n; }
    std::string dir;
};

} // namespace

TEST_F(PromptTest, ArgumentChecksGiveTheirBracketedMessages) {
    // The rows run in one session, so a row must not open a WAD or otherwise change the answer to
    // a later one. The last row checks this, as MAIN.WAD must still be the only open file.
    struct Case {
        // Answers repeat arguments in upper case, as "wadz" gives WADZ. A number too large for an
        // int is repeated as typed, and ./MAIN.WAD must be recognised as the open MAIN.WAD despite
        // the different spelling.
        std::string line, answer;
    } cases[] = {
        {"", "[Please enter a command or ? for help.]\n"},
        {"     ", "[Please enter a command or ? for help.]\n"},
        {"ED 1 1", "[Unknown command \"ED\"!]\n"},
        {"wadz", "[Unknown command \"WADZ\"!]\n"},
        {"E 5", "[Invalid game episode number (5).]\n"},
        {"edit 0", "[Invalid game episode number (0).]\n"},
        {"E x", "[Invalid game episode number (X).]\n"},
        {"E 99999999999", "[Invalid game episode number (99999999999).]\n"},
        {"E 1 0", "[Invalid game level number (0).]\n"},
        {"C 1 10", "[Invalid game level number (10).]\n"},
        {"E 4 2", "[Invalid game episode and level numbers (4) (2)\n"},
        {"B", "[Wad file name argument missing.]\n"},
        {"build main.wad", "[File \"MAIN.WAD\" is opened and cannot be overwritten.]\n"},
        {"B ./MAIN.WAD", "[File \"./MAIN.WAD\" is opened and cannot be overwritten.]\n"},
        {"G", "[You need at least two open wad files if you want to group them.]\n"},
        {"GROUP NEW.WAD", "[You need at least two open wad files if you want to group them.]\n"},
        {"L", "[Wad file name argument missing.]\n"},
        {"L OTHER.WAD", "[Wad file \"OTHER.WAD\" is not open.]\n"},
        {"L MAIN.WAD MAIN.WAD", "[File \"MAIN.WAD\" is opened and cannot be overwritten.]\n"},
        {"M MAIN.WAD", "[File \"MAIN.WAD\" is opened and cannot be overwritten.]\n"},
        {"M ./main.wad", "[File \"./MAIN.WAD\" is opened and cannot be overwritten.]\n"},
        {"D", "[Object name argument missing.]\n"},
        {"D PLAYPAL MAIN.WAD", "[File \"MAIN.WAD\" is opened and cannot be overwritten.]\n"},
        {"D NOSUCH", "[Entry not in master directory]\n"},
        {"R", "[Wad file name argument missing.]\n"},
        {"R NONE.WAD", "Warning: patch WAD file \"NONE.WAD\" doesn't exist.  Ignored.\n"},
        {"S", "[Object name argument missing.]\n"},
        {"S LONGNAME9 X.WAD", "[Invalid object name.]\n"},
        {"S A.B X.WAD", "[Invalid object name.]\n"},
        {"S PLAYPAL", "[Wad file name argument missing.]\n"},
        {"S PLAYPAL MAIN.WAD", "[This Wad file is already in use.  You may not overwrite it.]\n"},
        {"X", "[Object name argument missing.]\n"},
        {"XTRACT LONGNAME9 X.BIN", "[Invalid object name.]\n"},
        {"extract PLAYPAL", "[Raw file name argument missing.]\n"},
        {"X PLAYPAL ./MAIN.WAD", "[You may not overwrite an opened Wad file with raw data.]\n"},
        {"I", "[Raw file name argument missing.]\n"},
        {"I RAW.BIN", "[Object name argument missing.]\n"},
        {"INSERT RAW.BIN NAME.WAD", "[Invalid object name.]\n"},
        {"w", "MAIN.WAD              IWAD  (Main wad file)\n"},
    };
    std::string script, want;
    // Builds script and expected output side by side, so a new row needs no other change. Each
    // answer carries its own line end and follows one prompt.
    for (const Case &c : cases) {
        script += c.line + "\n";
        want += kPrompt + c.answer;
    }
    // The W after Q must get no answer, which shows that the loop stops at Q and leaves the
    // remaining input alone.
    ChildResult r = Run(script + "Q\nW\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want + kPrompt + "Goodbye...\n");
    // NEW.WAD and X.WAD were named in refused commands. A refusal must come before the output file
    // is created.
    EXPECT_FALSE(Exists(Path("NEW.WAD").c_str()));
    EXPECT_FALSE(Exists(Path("X.WAD").c_str()));
}

TEST_F(PromptTest, HelpListsEveryCommand) {
    // The quit command is given in lower case here and must work as well.
    ChildResult r = Run("?\nq\n");
    EXPECT_EQ(r.out, kPrompt +
                         "?                                 -- to display this text\n"
                         "B[uild] <WadFile>                 -- to build a new main WAD file\n"
                         "C[reate] [episode [level]]        -- to create and edit a new (empty) level\n"
                         "D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n"
                         "E[dit] [episode [level]]          -- to edit a game level saving results to\n"
                         "                                          a patch wad file\n"
                         "G[roup] <WadFile>                 -- to group all patch wads in a file\n"
                         "I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n"
                         "L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n"
                         "M[aster] [outfile]                -- to list the master directory\n"
                         "Q[uit]                            -- to quit\n"
                         "R[ead] <WadFile>                  -- to read a new wad patch file\n"
                         "S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n"
                         "V[iew] [SpriteName]               -- to display the sprites\n"
                         "W[ads]                            -- to display the open wads\n"
                         "X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n" +
                         kPrompt + "Goodbye...\n");
}

TEST_F(PromptTest, EndOfInputQuitsAndLongLinesAreCut) {
    // 119 characters are kept: the entry name is cut to its first letter.
    std::string line = "D" + std::string(117, ' ') + "PLAYPAL";
    // D and 117 blanks make 118 characters, so P is the last one kept. The rest of the line must
    // be thrown away, or LAYPAL would be taken as the next command. The QUIT line shows that a
    // further word and a carriage return do no harm.
    ChildResult r = Run(line + "\nQUIT extra\r\n");
    EXPECT_EQ(r.out, kPrompt + "[Entry not in master directory]\n" + kPrompt + "Goodbye...\n");
    // The last line has no line end and must still be carried out. The end of input then acts as
    // Q, with the same farewell and status 0.
    r = Run("W");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kPrompt + "MAIN.WAD              IWAD  (Main wad file)\n" + kPrompt + "Goodbye...\n");
}

TEST_F(PromptTest, ReadAndWadsShowThePatchWads) {
    // The two R commands come first so that G has two patches to group. Its check on the number of
    // files then passes, and the refusals are about the names.
    ChildResult r = Run("R p.wad\nR OTHER.WAD\nW\nG MAIN.WAD\nG P.WAD\nQ\n");
    // A replaced level is reported once under its name and not for each of its parts. The W
    // listing describes it by episode and level number, but a single entry by its name.
    EXPECT_EQ(r.out, kPrompt + "Loading patch WAD file: P.WAD...\n   [Updating level E1M1]\n" + kPrompt +
                         "Loading patch WAD file: OTHER.WAD...\n   [Updating entry TITLE]\n" + kPrompt +
                         "MAIN.WAD              IWAD  (Main wad file)\n"
                         "P.WAD                 PWAD  (Patch wad file for episode 1 level 1)\n"
                         "OTHER.WAD             PWAD  (Patch wad file for TITLE)\n" +
                         kPrompt + "[File \"MAIN.WAD\" is opened and cannot be overwritten.]\n" + kPrompt +
                         "[File \"P.WAD\" is opened and cannot be overwritten.]\n" + kPrompt +
                         "Goodbye...\n");
}

TEST_F(PromptTest, ListingsToFilesAreFramedByTheBanner) {
    // Captures the banner so that the files can be compared with it. Its length n is also the
    // offset at which the listing itself begins.
    FILE *mem = std::tmpfile();
    Credits(mem);
    std::rewind(mem);
    char banner[1024] = "";
    // One byte is left free for the terminating zero set below, because the array is later used as
    // a C string.
    size_t n = std::fread(banner, 1, sizeof banner - 1, mem);
    banner[n] = '\0';
    std::fclose(mem);
    // The last D names an entry that does not exist while giving an output file, which separates
    // opening the file from finding the entry.
    ChildResult r = Run("M master.txt\nL MAIN.WAD LIST.TXT\nD TITLE DUMP.TXT\nD NOSUCH NONE.TXT\nQ\n");
    EXPECT_EQ(r.out,
              kPrompt + "Outputting master directory to \"MASTER.TXT\".\n" + kPrompt +
                  "Outputting directory of \"MAIN.WAD\" to \"LIST.TXT\".\n" + kPrompt +
                  "Outputting directory entry data to \"DUMP.TXT\".\n" + kPrompt +
                  "Outputting directory entry data to \"NONE.TXT\".\n[Entry not in master directory]\n" +
                  kPrompt + "Goodbye...\n");
    std::string master = Str(ReadFile(Path("MASTER.TXT")));
    EXPECT_EQ(master.substr(0, n), banner);
    // The title and its line end make 21 characters, directly after the banner.
    EXPECT_EQ(master.substr(n, 21), "The Master Directory\n");
    EXPECT_NE(master.find("TITLE     MAIN.WAD                   5  x"), std::string::npos);
    // The closing line with the line ends around it is 14 characters, and nothing may follow it.
    EXPECT_EQ(master.substr(master.size() - 14), "\nEnd of file.\n");
    std::string list = Str(ReadFile(Path("LIST.TXT")));
    EXPECT_EQ(list.substr(n, 19), "WAD File Directory\n");
    EXPECT_EQ(Str(ReadFile(Path("DUMP.TXT"))), std::string(banner) +
                                                   "Contents of entry TITLE (size = 5 bytes):\n" +
                                                   "0000:  74 74 74 74 74   ttttt\n" + "\nEnd of file.\n");
    // For a dump, the file is created before the entry is looked up. An unknown name therefore
    // still leaves a file with the banner and the closing line, unlike the save and extract
    // commands.
    EXPECT_EQ(Str(ReadFile(Path("NONE.TXT"))), std::string(banner) + "\nEnd of file.\n");
}

TEST_F(PromptTest, SaveExtractAndInsertWriteTheirFiles) {
    WriteFile(Path("KEEP.WAD"), Text("keep me"));
    WriteFile(Path("keep.bin"), Text("keep me too"));
    WriteFile(Path("T.BIN"), Text("an old file, longer than the new one"));
    ChildResult r = Run("S title T.WAD\nX TITLE T.BIN\nS NOSUCH KEEP.WAD\nX NOSUCH keep.bin\n"
                        "I RAW.BIN RAWDATA\nQ\n");
    EXPECT_EQ(r.out, kPrompt + "Saving directory entry data to \"T.WAD\".\n" + kPrompt +
                         "Saving directory entry data to \"T.BIN\".\n" + kPrompt +
                         "Saving directory entry data to \"KEEP.WAD\".\n[Entry not in master directory]\n" +
                         kPrompt +
                         "Saving directory entry data to \"KEEP.BIN\".\n[Entry not in master directory]\n" +
                         kPrompt + "Including new object RAWDATA in \"RAWDATA.WAD\".\n" + kPrompt +
                         "Goodbye...\n");
    Bytes t;
    for (char c : std::string("PWAD"))
        t.push_back(static_cast<uint8_t>(c));
    Put32(t, 1), Put32(t, 12), Put32(t, 28), Put32(t, 5), PutName(t, "TITLE");
    for (int i = 0; i < 5; i++)
        t.push_back('t');
    EXPECT_EQ(ReadFile(Path("T.WAD")), t);
    EXPECT_EQ(ReadFile(Path("T.BIN")), Bytes(5, 't'));
    // A mistyped entry leaves an existing file as it was.
    EXPECT_EQ(Str(ReadFile(Path("KEEP.WAD"))), "keep me");
    EXPECT_EQ(Str(ReadFile(Path("keep.bin"))), "keep me too");
    Bytes raw = ReadFile(Path("RAWDATA.WAD"));
    ASSERT_EQ(raw.size(), 28u + 40000);
    EXPECT_EQ(Bytes(raw.begin() + 28, raw.end()), Bytes(40000, 'r'));
    EXPECT_EQ(std::string(raw.begin() + 20, raw.begin() + 28), std::string("RAWDATA\0", 8));
    // The new files went in under their names; no temporary file is left.
    EXPECT_EQ(FolderNames(dir),
              (std::set<std::string>{"KEEP.WAD", "MAIN.WAD", "OTHER.WAD", "P.WAD", "RAW.BIN", "RAWDATA.WAD",
                                     "T.BIN", "T.WAD", "keep.bin", "script.txt"}));
}

TEST_F(PromptTest, InsertNeverOverwritesAnOpenWadOrItsOwnInput) {
    // An insert writes to the object name with .WAD added, so inserting this file as FOO would
    // make input and output the same file.
    Wad own("PWAD");
    own.Add("FOO", Bytes(7, 'f'));
    own.Write(Path("FOO.WAD"));
    // Kept for the comparison at the end, because the answers alone would not show that the file
    // was emptied.
    Bytes foo = ReadFile(Path("FOO.WAD"));
    ChildResult r = Run("I RAW.BIN TITLE\nR TITLE.WAD\nI RAW.BIN TITLE\nI ./foo.wad FOO\nI foo.wad foo\nQ\n");
    EXPECT_EQ(r.out,
              kPrompt + "Including new object TITLE in \"TITLE.WAD\".\n" + kPrompt +
                  "Loading patch WAD file: TITLE.WAD...\n   [Updating entry TITLE]\n" + kPrompt +
                  "[This Wad file is already in use (TITLE.WAD).  You may not overwrite it.]\n" + kPrompt +
                  "[The raw file is the output file (FOO.WAD).  You may not overwrite it.]\n" + kPrompt +
                  "[The raw file is the output file (FOO.WAD).  You may not overwrite it.]\n" + kPrompt +
                  "Goodbye...\n");
    // Still the size written by the first insert: 28 bytes ahead of the data, and 40000 of data.
    EXPECT_EQ(ReadFile(Path("TITLE.WAD")).size(), 28u + 40000);
    EXPECT_EQ(ReadFile(Path("FOO.WAD")), foo);
}

TEST_F(PromptTest, OutputsThatCannotBeOpenedAreFatal) {
    // The messages differ with the command: B says that it is unable to open the file, while M, S
    // and X name an output file. MAIN.WAD is a valid WAD but of the wrong kind, so it gets another
    // message than RAW.BIN.
    struct Case {
        std::string line, message;
    } cases[] = {
        {"I NONE.BIN TITLE", "error opening input file \"NONE.BIN\""},
        {"M NO/SUCH/OUT.TXT", "error opening output file \"NO/SUCH/OUT.TXT\""},
        {"S TITLE NO/SUCH/OUT.WAD", "error opening output file \"NO/SUCH/OUT.WAD\""},
        {"X TITLE NO/SUCH/OUT.BIN", "error opening output file \"NO/SUCH/OUT.BIN\""},
        {"B NO/SUCH/OUT.WAD", "unable to open file \"NO/SUCH/OUT.WAD\""},
        {"R RAW.BIN", "\"RAW.BIN\" is not a valid WAD file"},
        {"R MAIN.WAD", "\"MAIN.WAD\" is not a patch WAD file"},
    };
    for (const Case &c : cases) {
        // A fatal error ends the program, so each row needs a session of its own. The Q after the
        // command would print the farewell if the error were not fatal, and the last check looks
        // for exactly that.
        ChildResult r = Run(c.line + "\nQ\n");
        EXPECT_EQ(r.status, 5) << c.line;
        EXPECT_NE(r.out.find("\nProgram Error: *** " + c.message + " ***\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Goodbye"), std::string::npos);
    }
}

TEST_F(PromptTest, AFatalErrorWhileWritingLeavesTheOldFileOrNone) {
    // The raw file is a folder: its length cannot be found once the output
    // has been begun.
    for (bool old : {false, true}) {
        if (old) WriteFile(Path("DIR.WAD"), Text("the old DIR.WAD"));
        std::set<std::string> before = FolderNames(dir);
        before.insert("script.txt");
        ChildResult r = Run("I . DIR\nQ\n");
        EXPECT_EQ(r.status, 5) << r.out;
        EXPECT_NE(r.out.find("\nProgram Error: *** error reading from raw file ***\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("was not written"), std::string::npos) << r.out;
        EXPECT_EQ(FolderNames(dir), before);
        if (old) {
            EXPECT_EQ(Str(ReadFile(Path("DIR.WAD"))), "the old DIR.WAD");
        }
    }
}

TEST_F(PromptTest, ADeviceIsWrittenInPlace) {
    struct Case {
        std::string line, device, end;
    } cases[] = {
        {"X TITLE /dev/null", "/dev/null", "Goodbye...\n"},
        {"M /dev/null", "/dev/null", "Goodbye...\n"},
        {"D TITLE /dev/full", "/dev/full",
         "\nProgram Error: *** error writing to file ***\n"
         "The file \"/DEV/FULL\" was not written: No space left on device.\n"},
    };
    for (const Case &c : cases) {
        struct stat before, after;
        ASSERT_EQ(::stat(c.device.c_str(), &before), 0);
        ChildResult r = Run(c.line + "\nQ\n");
        EXPECT_GE(r.out.size(), c.end.size());
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), c.end.size())), c.end) << r.out;
        ASSERT_EQ(::stat(c.device.c_str(), &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << c.device;
        EXPECT_EQ(after.st_rdev, before.st_rdev) << c.device;
    }
}

TEST_F(PromptTest, BuildAndGroupWriteNewWads) {
    // The patches are opened before the prompt starts, in this order, and the order decides the
    // sequence of entries in the group.
    ChildResult r = Run("B NEW.WAD\nG GROUP.WAD\nQ\n", {"P.WAD", "OTHER.WAD"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Building a new Main Wad file \"NEW.WAD\" (size approx 10000K)\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("Building a compound Patch Wad file \"GROUP.WAD\".\n"), std::string::npos);
    // The new main WAD keeps the order of the old one, with TITLE replaced in its place. The level
    // in P.WAD is built from the same room as the main one, so only TITLE shows that a patch was
    // used.
    Wad merged("IWAD");
    merged.Add("PLAYPAL", Bytes(20, 'p')).AddLevel("E1M1", SquareRoom()).Add("TITLE", Bytes(3, 'o'));
    EXPECT_EQ(ReadFile(Path("NEW.WAD")), merged.Build());
    // PLAYPAL is absent because it comes from the main WAD.
    Wad group("PWAD");
    group.AddLevel("E1M1", SquareRoom()).Add("TITLE", Bytes(3, 'o'));
    EXPECT_EQ(ReadFile(Path("GROUP.WAD")), group.Build());
}

TEST_F(PromptTest, TypedNamesFindFilesAndFoldersWhateverTheirCase) {
    ::mkdir(Path("sub").c_str(), 0700);
    // Two bytes of 'l' differ from both other versions of TITLE, so the extracted file proves that
    // this patch was found and read.
    Wad lower("PWAD");
    lower.Add("TITLE", Bytes(2, 'l'));
    lower.Write(Path("sub/mylevel.wad"));
    // The prompt upper-cases everything: the folder and the patch WAD are
    // found in lower case, and a new file is made in the folder found.
    ChildResult r = Run("R sub/mylevel.wad\nM sub/out.txt\nX TITLE sub/title.bin\nQ\n");
    // The messages show names as typed, in upper case, and not as they are spelled on disk.
    EXPECT_EQ(r.out, kPrompt + "Loading patch WAD file: SUB/MYLEVEL.WAD...\n   [Updating entry TITLE]\n" +
                         kPrompt + "Outputting master directory to \"SUB/OUT.TXT\".\n" + kPrompt +
                         "Saving directory entry data to \"SUB/TITLE.BIN\".\n" + kPrompt + "Goodbye...\n");
    // The new file lies in the existing lower-case folder, but its own name is in upper case
    // because there was no file to match. The listing inside it also shows the patch under its
    // upper-case name.
    EXPECT_NE(Str(ReadFile(Path("sub/OUT.TXT"))).find("TITLE     SUB/MYLEVEL.WAD"), std::string::npos);
    EXPECT_EQ(ReadFile(Path("sub/TITLE.BIN")), Bytes(2, 'l'));
}

namespace {

// Each command that writes an output file, run in the folder FULL, where
// every write fails: what it must leave is the old file byte for byte under
// its name, or no file where there was none, never its temporary file; and
// after the fatal message, the line that names the file and the reason.
class PromptWriteFailureTest : public PromptTest {
  protected:
    struct Command {
        std::string line, output;
        std::vector<std::string> patches;
    };
    const Command commands[8] = {
        {"B NEW.WAD", "NEW.WAD", {}},
        {"G GROUP.WAD", "GROUP.WAD", {"P.WAD", "OTHER.WAD"}},
        {"D TITLE DUMP.TXT", "DUMP.TXT", {}},
        {"I ../RAW.BIN TITLE", "TITLE.WAD", {}},
        {"L MAIN.WAD LIST.TXT", "LIST.TXT", {}},
        {"M MASTER.TXT", "MASTER.TXT", {}},
        {"S TITLE T.WAD", "T.WAD", {}},
        {"X TITLE T.BIN", "T.BIN", {}},
    };
    std::string full() { return Path("FULL"); }
    Bytes Old(const Command &c) { return Text("the old " + c.output); }

    // Runs every command once with FULL as prepared (its files given in
    // present) and as failing writes: fail runs in the child, and reason is
    // the system's text for the failure.
    void RunAll(const std::set<std::string> &present, const std::function<void()> &fail,
                const std::string &reason) {
        for (const Command &c : commands) {
            ChildResult r = Run(c.line + "\nQ\n", c.patches, [&] {
                if (::chdir("FULL") != 0) std::_Exit(99);
                if (fail) fail();
            });
            EXPECT_EQ(r.status, 5) << c.line << ": " << r.out;
            EXPECT_NE(r.out.find("\nProgram Error: *** error writing to file ***\nThe file \"" + c.output +
                                 "\" was not written: " + reason + ".\n"),
                      std::string::npos)
                << c.line << ": " << r.out;
            EXPECT_EQ(FolderNames(full()), present) << c.line;
            if (present.count(c.output)) {
                EXPECT_EQ(ReadFile(full() + "/" + c.output), Old(c)) << c.line;
            }
        }
    }
    // Both rounds: to new names, then over old files.
    void CheckEveryCommand(const std::function<void(bool over_old)> &prepare,
                           const std::function<void()> &fail, const std::string &reason,
                           const std::set<std::string> &extra) {
        for (bool over_old : {false, true}) {
            SCOPED_TRACE(over_old ? "over old files" : "to new names");
            std::set<std::string> present = extra;
            prepare(over_old);
            if (over_old)
                for (const Command &c : commands)
                    present.insert(c.output);
            RunAll(present, fail, reason);
        }
    }
};

} // namespace

TEST_F(PromptWriteFailureTest, AFullDiskKeepsTheOldFilesAndLeavesNoOther) {
    std::unique_ptr<FullDisk> disk;
    auto prepare = [&](bool over_old) {
        disk.reset();
        disk = std::make_unique<FullDisk>(full());
        if (!disk->Mounted()) return;
        if (over_old)
            for (const Command &c : commands)
                WriteFile(full() + "/" + c.output, Old(c));
        disk->Fill();
    };
    if (!FullDisk(full()).Mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    CheckEveryCommand(prepare, nullptr, "No space left on device", {FullDisk::kFiller});
}

TEST_F(PromptWriteFailureTest, AFileSizeLimitKeepsTheOldFilesAndLeavesNoOther) {
    auto prepare = [&](bool over_old) {
        std::filesystem::remove_all(full());
        ::mkdir(full().c_str(), 0755);
        if (over_old)
            for (const Command &c : commands)
                WriteFile(full() + "/" + c.output, Old(c));
    };
    auto fail = [] {
        // Ignored, the signal leaves the write to fail with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {0, 0};
        ::setrlimit(RLIMIT_FSIZE, &rl);
    };
    CheckEveryCommand(prepare, fail, "File too large", {});
}
