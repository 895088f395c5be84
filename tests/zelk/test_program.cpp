// The built program: start-up, a whole piped session and the listing pause
// at a terminal.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

#include "support/child.h"
#include "support/wadwriter.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

using namespace fixture;

namespace {

// Runs the built program as a separate process and compares its output, exit status and written
// files with expected values, in places byte for byte. The fixture writes a main WAD and two patch
// WADs before each test, and the piped tests run on them through Program. Part of the expected
// text comes from the program's own Credits and FunnyMessage functions, captured through temporary
// files. The pause test writes its own larger WAD and uses Terminal instead, since listings stop
// for a key only at a terminal. There each WaitFor consumes output up to a known text, so the
// counts that follow cover one screenful.
const std::string kProgram = TALVERIN_BINARY_DIR "/talverin";
// Piped input is not echoed, so the line end after the prompt is the program's own output. The
// terminal test waits for the prompt without this line end.
const std::string kPrompt = "\n[? for help]> \n";

Bytes Text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}
std::string Str(const Bytes &b) {
    return std::string(b.begin(), b.end());
}

// Credits writes to a FILE, so its text goes through a temporary file and is read back. At most
// 1024 bytes are kept; a longer banner would be cut here and the comparisons would fail.
std::string Banner() {
    FILE *f = std::tmpfile();
    Credits(f);
    // A stream open for both needs a repositioning call between writing and reading. It also takes
    // the read back to the first byte.
    std::rewind(f);
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    return std::string(buf, n);
}

// Works as Banner does, for the welcome box, with room for 4096 bytes.
std::string Box() {
    FILE *f = std::tmpfile();
    FunnyMessage(f);
    std::rewind(f);
    char buf[4096];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    return std::string(buf, n);
}

// Builds by hand the layout that the save and insert commands write, with the directory ahead of
// the data. The header takes 12 bytes and the one directory entry 16, so the directory is at 12
// and the data at 28. THINGS with its 10 bytes gives a file of 38 bytes.
Bytes OneEntryWad(const std::string &name, const Bytes &data) {
    Bytes b = Text("PWAD");
    Put32(b, 1), Put32(b, 12), Put32(b, 28), Put32(b, static_cast<int32_t>(data.size())), PutName(b, name);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// GoogleTest makes a new fixture object and calls SetUp for each test, so the WADs are written
// again every time.
class ProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = TempDir("program");
        // Data starts after the 12-byte header, which puts PLAYPAL at 12 (x0000000c) and, 20 bytes
        // later, THINGS at 32 (x00000020). E1M1 is empty and is listed with start 0. The expected
        // listings depend on these sizes and on this order.
        Wad main("IWAD");
        main.Add("PLAYPAL", Bytes(20, 'p'))
            .Add("E1M1")
            .Add("THINGS", Bytes(10, 1))
            .Add("TITLE", Bytes(5, 't'));
        main.Write(dir + "/MAIN.WAD");
        // This TITLE has 3 bytes against the 5 in the main WAD, so size and content both tell
        // which one is in use. The file name is in lower case, while the program prints P.WAD and
        // must still find it.
        Wad p("PWAD");
        p.Add("TITLE", Bytes(3, 'o'));
        p.Write(dir + "/p.wad");
        Wad other("PWAD");
        other.Add("NEWLUMP", Text("abcd"));
        other.Write(dir + "/other.wad");
    }
    // The default input quits at the first prompt, so a test that looks only at start-up needs no
    // script.
    ChildResult Program(const std::string &args, const std::string &input = "Q\n") {
        return RunCommand(kProgram + " " + args, input, dir);
    }
    std::string Path(const std::string &n) { return dir + "/" + n; }
    std::string dir;
};

} // namespace

TEST_F(ProgramTest, PipedSessionPrintsAndWritesExactlyWhatItShould) {
    WriteFile(Path("TALVERIN.INI"), Text("# made on DOS\r\nreminder1 = no\r\nfile = p.wad\r\n"));
    std::string script =
        "W\nM\nL P.WAD\nD TITLE\nS THINGS t.wad\nX TITLE t.bin\nI t.bin NEWONE\nR newone.wad\n"
        "B NEW.WAD\nG GROUP.WAD\nM MASTER.TXT\nQ\n";
    ChildResult r = Program("-w MAIN.WAD -pw other.wad -q", script);
    EXPECT_EQ(r.status, 0);
    std::string want = Banner() +
                       "Patch WAD file: p.wad.\n"
                       "Main WAD file: MAIN.WAD.\n"
                       "Patch WAD file: other.wad.\n"
                       "Quiet mode ON.\n"
                       "\nLoading main WAD file: MAIN.WAD...\n"
                       "Loading patch WAD file: P.WAD...\n"
                       "   [Updating entry TITLE]\n"
                       "Loading patch WAD file: OTHER.WAD...\n"
                       "   [Adding new entry NEWLUMP]\n"
                       "Game definitions: Heretic (the main WAD holds no ENDOOM).\n" +
                       kPrompt +
                       "MAIN.WAD              IWAD  (Main wad file)\n"
                       "P.WAD                 PWAD  (Patch wad file for TITLE)\n"
                       "OTHER.WAD             PWAD  (Patch wad file for NEWLUMP)\n" +
                       kPrompt +
                       "The Master Directory\n====================\n\n"
                       "NAME____  FILE________________  SIZE__  START____\n"
                       "PLAYPAL   MAIN.WAD                  20  x0000000c\n"
                       "E1M1      MAIN.WAD                   0  x00000000\n"
                       "THINGS    MAIN.WAD                  10  x00000020\n"
                       "TITLE     P.WAD                      3  x0000000c\n"
                       "NEWLUMP   OTHER.WAD                  4  x0000000c\n" +
                       kPrompt +
                       "WAD File Directory\n==================\n\nWad File: P.WAD\n\n"
                       "NAME____  SIZE__  START____  END______\n"
                       "TITLE          3  x0000000c  x0000000e\n" +
                       kPrompt +
                       "Contents of entry TITLE (size = 3 bytes):\n"
                       "0000:  6F 6F 6F   ooo\n" +
                       kPrompt + "Saving directory entry data to \"T.WAD\".\n" + kPrompt +
                       "Saving directory entry data to \"T.BIN\".\n" + kPrompt +
                       "Including new object NEWONE in \"NEWONE.WAD\".\n" + kPrompt +
                       "Loading patch WAD file: NEWONE.WAD...\n   [Adding new entry NEWONE]\n" + kPrompt +
                       "Building a new Main Wad file \"NEW.WAD\" (size approx 10000K)\n"
                       "Size: 0K\rSize: 0K\rSize: 0K\rSize: 0K\rSize: 0K\rSize: 0K\r"
                       "Outputting directory 0000...\r                            \r" +
                       kPrompt +
                       "Building a compound Patch Wad file \"GROUP.WAD\".\n"
                       "Size: 0K\rSize: 0K\rSize: 0K\r"
                       "Outputting directory 0000...\r                            \r" +
                       kPrompt + "Outputting master directory to \"MASTER.TXT\".\n" + kPrompt +
                       "Goodbye...\n";
    EXPECT_EQ(r.out, want);

    EXPECT_EQ(ReadFile(Path("T.WAD")), OneEntryWad("THINGS", Bytes(10, 1)));
    EXPECT_EQ(ReadFile(Path("T.BIN")), Bytes(3, 'o'));
    EXPECT_EQ(ReadFile(Path("NEWONE.WAD")), OneEntryWad("NEWONE", Bytes(3, 'o')));
    Wad all("IWAD");
    all.Add("PLAYPAL", Bytes(20, 'p')).Add("E1M1").Add("THINGS", Bytes(10, 1)).Add("TITLE", Bytes(3, 'o'));
    all.Add("NEWLUMP", Text("abcd")).Add("NEWONE", Bytes(3, 'o'));
    EXPECT_EQ(ReadFile(Path("NEW.WAD")), all.Build());
    Wad group("PWAD");
    group.Add("TITLE", Bytes(3, 'o')).Add("NEWLUMP", Text("abcd")).Add("NEWONE", Bytes(3, 'o'));
    EXPECT_EQ(ReadFile(Path("GROUP.WAD")), group.Build());
    std::string master = Str(ReadFile(Path("MASTER.TXT")));
    EXPECT_EQ(master, Banner() + "The Master Directory\n====================\n\n"
                                 "NAME____  FILE________________  SIZE__  START____\n"
                                 "PLAYPAL   MAIN.WAD                  20  x0000000c\n"
                                 "E1M1      MAIN.WAD                   0  x00000000\n"
                                 "THINGS    MAIN.WAD                  10  x00000020\n"
                                 "TITLE     P.WAD                      3  x0000000c\n"
                                 "NEWLUMP   OTHER.WAD                  4  x0000000c\n"
                                 "NEWONE    NEWONE.WAD                 3  x0000001c\n"
                                 "\nEnd of file.\n");
}

TEST_F(ProgramTest, ConfigurationFileIsReadBeforeTheCommandLine) {
    // NONE.WAD does not exist, so a run that keeps this value ends with status 5. That shows
    // whether something replaced it.
    WriteFile(Path("TALVERIN.INI"), Text("main = NONE.WAD\nfile = p.wad\nreminder1 = off\n"));
    // Has no blanks around most of its equals signs, unlike the other file. Its config key names a
    // file that exists, so reading that file by mistake would print NONE.WAD in the second row.
    WriteFile(Path("OTHER.INI"), Text("reminder1=no\nmain=MAIN.WAD\nconfig = TALVERIN.INI\n"));
    // The messages show the order of the steps. In the second row -e stands before -config, yet
    // the lines from OTHER.INI come before the expert mode line, so the configuration file is
    // chosen before the other options are carried out.
    struct Case {
        std::string args;
        int status;
        // The output expected directly after the banner. What the program prints beyond it is not
        // compared.
        std::string head;
    } cases[] = {
        // The command line wins over single values; lists take the file's first.
        {"-w MAIN.WAD -file other.wad", 0,
         "Main WAD file: NONE.WAD.\nPatch WAD file: p.wad.\nMain WAD file: MAIN.WAD.\n"
         "Patch WAD file: other.wad.\n\nLoading main WAD file: MAIN.WAD...\n"
         "Loading patch WAD file: P.WAD...\n   [Updating entry TITLE]\n"
         "Loading patch WAD file: OTHER.WAD...\n   [Adding new entry NEWLUMP]\n"},
        // -config replaces the file read; a config key only changes the variable.
        {"-e -config OTHER.INI", 0,
         "Main WAD file: MAIN.WAD.\nConfig file: TALVERIN.INI.\nExpert mode ON.\nConfig file: OTHER.INI.\n"
         "\nLoading main WAD file: MAIN.WAD...\n"},
        // The default file has been read when the missing value is found.
        {"-config", 5,
         "Main WAD file: NONE.WAD.\nPatch WAD file: p.wad.\n"
         "\nProgram Error: *** missing argument after \"-config\" ***\n"},
        {"-config NOFILE.INI +reminder1", 5,
         "Warning: Configuration file not found (NOFILE.INI)\nConfig file: NOFILE.INI.\n"
         "\nLoading main WAD file: HERETIC.WAD...\n"},
        {"", 5,
         "Main WAD file: NONE.WAD.\nPatch WAD file: p.wad.\n\nLoading main WAD file: NONE.WAD...\n"
         "\nProgram Error: *** error opening \"NONE.WAD\" ***\n"},
        {"-w MAIN.WAD -pw missing.wad", 0,
         "Main WAD file: NONE.WAD.\nPatch WAD file: p.wad.\nMain WAD file: MAIN.WAD.\n"
         "Patch WAD file: missing.wad.\n\nLoading main WAD file: MAIN.WAD...\n"
         "Loading patch WAD file: P.WAD...\n   [Updating entry TITLE]\n"
         "Warning: patch WAD file \"MISSING.WAD\" doesn't exist.  Ignored.\n"},
    };
    for (const Case &c : cases) {
        ChildResult r = Program(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        // substr cuts at the end of a shorter output without throwing, so a run that stops early
        // fails the comparison and is reported with its arguments.
        EXPECT_EQ(r.out.substr(0, Banner().size() + c.head.size()), Banner() + c.head) << c.args;
    }
}

TEST_F(ProgramTest, WelcomeBoxHelpAndLogFile) {
    ChildResult r = Program("-w MAIN.WAD");
    EXPECT_EQ(r.out,
              Banner() + "Warning: Configuration file not found (TALVERIN.INI)\nMain WAD file: MAIN.WAD.\n" +
                  Box() + "\nLoading main WAD file: MAIN.WAD...\n" +
                  "Game definitions: Heretic (the main WAD holds no ENDOOM).\n" + kPrompt + "Goodbye...\n");
    EXPECT_NE(Box().find("| want to discover all the features of this program.  If you are new to TVR, |\n"),
              std::string::npos);

    r = Program("-d -h -w MAIN.WAD");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Debug mode ON.\nUsage:\nTALVERIN [-w <main_wad_file>]"), std::string::npos);
    EXPECT_EQ(r.out.find("Loading"), std::string::npos);
    EXPECT_FALSE(Exists(Path("TALVERIN.LOG").c_str()));

    r = Program("+reminder1 -d -w MAIN.WAD", "D NOSUCH\nQ\n");
    EXPECT_EQ(r.status, 0);
    r = Program("+reminder1 -d -w MAIN.WAD", "I NONE.BIN X\n");
    EXPECT_EQ(r.status, 5);
    std::string log = Str(ReadFile(Path("TALVERIN.LOG")));
    const std::string stamp =
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}";
    std::regex whole(
        "(" + stamp + ": Welcome to TALVERIN!\n" + stamp + ": The end!\n\n\n)" + stamp +
        ": Welcome to TALVERIN!\n\nProgram Error: \\*\\*\\* error opening input file \"NONE.BIN\" "
        "\\*\\*\\*\n");
    EXPECT_TRUE(std::regex_match(log, whole)) << log;

    // A log that cannot be opened is only a warning, without a line end.
    ::unlink(Path("TALVERIN.LOG").c_str());
    ::mkdir(Path("TALVERIN.LOG").c_str(), 0700);
    r = Program("+reminder1 -d -w MAIN.WAD");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Debug mode ON.\nMain WAD file: MAIN.WAD.\nWarning: Could not open log file "
                         "\"TALVERIN.LOG\"\nLoading main WAD"),
              std::string::npos)
        << r.out;
}

// The usage for each of the usual ways of asking for it, and nothing else
// done; the hint after a main WAD that cannot be opened, only then.
TEST_F(ProgramTest, HelpOptionsAndTheMissingMainWadHint) {
    for (const char *help : {"-?", "-h", "-H", "-help", "-HELP", "--help", "--HELP"}) {
        ChildResult r = Program(std::string("-w MAIN.WAD ") + help + " -d");
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_NE(r.out.find("Main WAD file: MAIN.WAD.\nUsage:\nTALVERIN [-w <main_wad_file>]"),
                  std::string::npos)
            << help << ": " << r.out;
        EXPECT_EQ(r.out.find("Debug mode"), std::string::npos) << help;
        EXPECT_EQ(r.out.find("Loading"), std::string::npos) << help;
    }
    EXPECT_EQ(Program("---help").status, 5);

    const std::string hint =
        "Name the main WAD with -w FILE or main = FILE in TALVERIN.INI; Debian's freedoom "
        "package has a free one.\n";
    const struct {
        std::string args, tail;
    } cases[] = {
        {"+reminder1 -w NONE.WAD", "\nLoading main WAD file: NONE.WAD...\n\nProgram Error: *** error opening "
                                   "\"NONE.WAD\" ***\n" +
                                       hint},
        {"+reminder1", "\nLoading main WAD file: HERETIC.WAD...\n\nProgram Error: *** error opening "
                       "\"HERETIC.WAD\" ***\n" +
                           hint},
        // A main WAD that opens but is wrong gets its message alone.
        {"+reminder1 -w p.wad", "\nProgram Error: *** \"p.wad\" is not the main WAD file ***\n"},
        {"+reminder1 -w other.wad", "\nProgram Error: *** \"other.wad\" is not the main WAD file ***\n"},
    };
    for (const auto &c : cases) {
        ChildResult r = Program(c.args);
        EXPECT_EQ(r.status, 5) << c.args;
        ASSERT_GE(r.out.size(), c.tail.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - c.tail.size()), c.tail) << c.args;
    }
    // The hint names the configuration file read.
    WriteFile(Path("MINE.INI"), Text("main = GONE.WAD\n"));
    ChildResult r = Program("-config MINE.INI +reminder1");
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("error opening \"GONE.WAD\" ***\nName the main WAD with -w FILE or main = FILE in "
                         "MINE.INI; "),
              std::string::npos)
        << r.out;
}

// The manual that the welcome box and the help window name lies beside the
// program, as the build installed it.
TEST(Manual, TheBuildInstallsZelkTxtBesideTheProgram) {
    Bytes source = ReadFile(TALVERIN_SOURCE_DIR "/docs/ZELK.TXT");
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(ReadFile(TALVERIN_BINARY_DIR "/ZELK.TXT"), source);
}

namespace {

// A session at a terminal: the program runs on a pseudo-terminal, so that
// its listings pause.
class Terminal {
  public:
    // forkpty gives the child the terminal as its standard input, output and error, and leaves the
    // parent the other end in fd_. The shell splits args into words.
    Terminal(const std::string &cwd, const std::string &args) {
        pid_ = ::forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            // _Exit leaves at once, so the forked copy of the test process does not run exit
            // handlers or go on with the tests.
            if (::chdir(cwd.c_str()) != 0) std::_Exit(99);
            std::string cmd = kProgram + " " + args;
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char *>(nullptr));
            std::_Exit(98);
        }
    }
    // Closing the descriptor first hangs up the terminal, which normally ends a program still
    // waiting for a key. Waiting first could block for good after a failed assertion.
    ~Terminal() {
        if (fd_ >= 0) ::close(fd_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    // The odd cast silences the unused result warning. A failed write shows up as a failure of the
    // next WaitFor.
    void Send(const std::string &s) { (void)!::write(fd_, s.data(), s.size()); }
    // Reads until the text appears (true) or 10 seconds pass; everything
    // read up to and including the text is returned in got.
    bool WaitFor(const std::string &text, std::string &got) {
        // The deadline is set once, so output that trickles in does not extend it.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The buffer is searched before anything is read, because an earlier read may already have
        // brought the text in.
        while (buffer_.find(text) == std::string::npos) {
            int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) return false;
            char buf[4096];
            ssize_t n = ::read(fd_, buf, sizeof buf);
            // A read that fails or returns nothing means the program's side is closed. The call
            // then returns false and leaves got as it was.
            if (n <= 0) return false;
            buffer_.append(buf, size_t(n));
        }
        // What follows the text stays in the buffer for the next call. With "ab> cd" and the text
        // "> ", got becomes "ab> " and "cd" remains.
        size_t at = buffer_.find(text) + text.size();
        got = buffer_.substr(0, at);
        buffer_.erase(0, at);
        return true;
    }

  private:
    int fd_ = -1;
    pid_t pid_ = -1;
    std::string buffer_;
};

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string &s, const std::string &what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        n++;
    return n;
}

} // namespace

TEST_F(ProgramTest, ListingsPauseAfterEachScreenfulAtATerminal) {
    // Fifty small entries and two named BIG make 52 rows, which the master listing shows as 20, 23
    // and 9.
    Wad big("IWAD");
    for (int i = 0; i < 50; i++)
        big.Add("E" + std::to_string(i), Bytes(1, 0));
    Bytes data(1000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = uint8_t(i);
    big.Add("BIG", data).Add("BIG", data);
    big.Write(Path("BIG.WAD"));
    Terminal t(dir, "+reminder1 -w BIG.WAD");
    std::string got;
    const std::string pause = "[Q to abort, any other key to continue]";
    // Takes the start-up output out of the buffer, so the counts below see the listing alone.
    ASSERT_TRUE(t.WaitFor("[? for help]> ", got));
    t.Send("M\n");
    ASSERT_TRUE(t.WaitFor(pause, got));
    EXPECT_EQ(Count(got, "BIG.WAD "), 20u) << got; // the first pause after 20 entries
    // A single key without a line end has to be enough to go on.
    t.Send("x");
    ASSERT_TRUE(t.WaitFor(pause, got));
    EXPECT_EQ(Count(got, "BIG.WAD "), 23u); // then after every 23
    // The pause text is 39 characters long and is wiped by as many blanks between two carriage
    // returns.
    EXPECT_NE(got.find("\r" + std::string(39, ' ') + "\r"), std::string::npos);
    t.Send("x");
    ASSERT_TRUE(t.WaitFor("[? for help]> ", got));
    EXPECT_EQ(Count(got, "BIG.WAD "), 9u);
    EXPECT_EQ(Count(got, pause), 0u);

    // Q ends a listing at once.
    t.Send("L BIG.WAD\n");
    ASSERT_TRUE(t.WaitFor(pause, got));
    // Each row has a start and an end column, so the pattern occurs twice per row and 18 rows give
    // 36.
    EXPECT_EQ(Count(got, "  x0"), 2 * 18u); // the file listing's counter starts at 5
    t.Send("q");
    ASSERT_TRUE(t.WaitFor("[? for help]> ", got));
    EXPECT_EQ(Count(got, "  x0"), 0u);

    // S skips to the next entry of the name, Q ends the dump.
    t.Send("D BIG\n");
    // The 18 rows shown hold 16 bytes each, and 288 of 1000 bytes is 28 percent, rounded down.
    ASSERT_TRUE(t.WaitFor("[28% - Q to abort, S to skip this entry, any other key to continue]", got));
    EXPECT_EQ(Count(got, "Contents of entry BIG"), 1u);
    EXPECT_EQ(Count(got, ":  "), 18u);
    t.Send("s");
    // The second BIG starts again from its first byte and fills 23 rows: 368 of 1000 bytes, or 36
    // percent.
    ASSERT_TRUE(t.WaitFor("[36% - Q to abort, S to skip this entry, any other key to continue]", got));
    EXPECT_EQ(Count(got, "Contents of entry BIG"), 1u);
    EXPECT_EQ(Count(got, ":  "), 23u);
    // This pause text has 67 characters with a two-digit percentage. The 68 blanks would also
    // cover three digits.
    EXPECT_NE(got.find("\r" + std::string(68, ' ') + "\r"), std::string::npos);
    t.Send("Q");
    ASSERT_TRUE(t.WaitFor("[? for help]> ", got));
    EXPECT_EQ(Count(got, ":  "), 0u);
    // The key before this ended only the dump, so the program still needs its quit command.
    t.Send("Q\n");
    ASSERT_TRUE(t.WaitFor("Goodbye...", got));
}
