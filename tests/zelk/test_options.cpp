// The option table and its two parsers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/wadwriter.h"
#include "memory/memory.h"
#include "zelk/options.h"
#include "zelk/zelk.h"

using namespace fixture;

namespace {

// The list ends with a null pointer; a list that is itself null, as before any patch is named,
// gives an empty string.
std::string ListText(char **list) {
    std::string s;
    for (char **p = list; p && *p; p++)
        s += std::string(s.empty() ? "" : ",") + *p;
    return s;
}

// The option variables a case looks at, as one line.
std::string State() {
    char buf[512];
    // The wall texture stands in brackets so that an empty value can be seen. Changing this format
    // means changing the expected strings in the tests below.
    std::snprintf(buf, sizeof buf, "d%d q%d qq%d e%d c%d cc%d r%d z%d main=%s list=%s wall=[%s] cfg=%s",
                  Debug, Quiet, Quieter, Expert, Colour2, CirrusCursor, Reminder, InitialScale, MainWad,
                  ListText(PatchWads).c_str(), DefaultWallTexture, CfgFile);
    return buf;
}

// Parses the words as a command line in a child; returns what it printed and
// the state after.
ChildResult ParseWords(std::vector<std::string> words) {
    // The parsers set global variables and may end the process. Working in a child leaves the
    // parent's options at their defaults, so no case affects the next.
    return RunInChild([&] {
        // The vector holds the option words alone, with no program name in front and no null
        // pointer behind, so the parser must start at index 0 and go by the count.
        std::vector<char *> argv;
        // The loop takes references because the pointers must lead to the strings in words, which
        // are still there when State reads the variables; copies would be gone after each pass.
        for (std::string &w : words)
            argv.push_back(w.data());
        ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data());
        std::printf("=> %s\n", State().c_str());
    });
}

// What State gives before any option is parsed. Reminder is the one switch that starts out on.
const std::string kDefaults =
    "d0 q0 qq0 e0 c0 cc0 r1 z8 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI";

// A fatal message as it is printed; such an end also gives exit status 5.
std::string Fatal(const std::string &message) {
    return "\nProgram Error: *** " + message + " ***\n";
}

} // namespace

TEST(Options, TableHasTheNamesTypesAndVariablesInOrder) {
    int n = 0;
    // The table has no stored length; the OPT_END entry marks its end, so 27 options means that
    // the mark sits at index 27.
    while (options[n].opt_type != OPT_END)
        n++;
    EXPECT_EQ(n, 27);
    EXPECT_EQ(options[27].long_name, nullptr);
    EXPECT_EQ(options[27].short_name, nullptr);
    EXPECT_STREQ(options[6].long_name, "file");
    EXPECT_EQ(options[6].opt_type, OPT_STRINGLIST);
    EXPECT_EQ(options[7].opt_type, OPT_STRINGACC);
    // Both entries point at the same variable, so names given one at a time join those given as a
    // list.
    EXPECT_EQ(options[6].data_ptr, options[7].data_ptr);
    EXPECT_EQ(options[13].data_ptr, &CirrusCursor);
    EXPECT_EQ(options[26].msg_if_true, nullptr);
}

TEST(Options, CommandLineSetsVariablesAndReportsThem) {
    // A '+' turns a switch off but makes no difference to options that take a value, as "+w" and
    // "+pwad" show. The name list of -file ends at the next word with a sign, so -q is parsed as
    // an option, while -pw takes the following word whatever it begins with, hence the patch
    // "-B.WAD".
    struct Case {
        std::vector<std::string> words;
        std::string out;
    } cases[] = {
        {{"-d"}, "Debug mode ON.\n"},
        {{"+d"}, "Debug mode OFF.\n"},
        {{"-DEBUG", "-Expert"}, "Debug mode ON.\nExpert mode ON.\n"},
        {{"-qq"}, "Quieter mode ON.\n"},
        {{"-c", "-cc"}, "Alternate Things color set.\nCirrus hardware cursor ON.\n"},
        {{"+w", "X.WAD"}, "Main WAD file: X.WAD.\n"},
        {{"-file", "A.WAD", "B.WAD", "-q"},
         "Patch WAD file: A.WAD.\nPatch WAD file: B.WAD.\nQuiet mode ON.\n"},
        {{"-pw", "A.WAD", "+pwad", "-B.WAD"}, "Patch WAD file: A.WAD.\nPatch WAD file: -B.WAD.\n"},
        {{"-z", "70000"}, "Initial zoom factor: 4464.\n"},
        {{"-zoom", "  -12x"}, "Initial zoom factor: -12.\n"},
        {{"-z", "abc"}, "Initial zoom factor: 0.\n"},
        {{"-z", "99999999999999999999"}, "Initial zoom factor: -1.\n"},
        {{"+reminder1"}, ""},
        {{"-walltexture", "STONE"}, "Default wall texture: STONE.\n"},
        {{"-config", "MY.INI"}, "Config file: MY.INI.\n"},
    };
    // Matched to the cases by position, so a new case needs its line at the same place here. Zoom
    // keeps the low 16 bits as a signed number: 70000 - 65536 = 4464. Twenty nines exceed the
    // range of long and are clamped to its maximum, whose low 16 bits are all ones, giving -1.
    // Leading blanks are skipped, and reading stops at the first character that isn't a digit, so
    // "-12x" is -12 and "abc" is 0.
    const char *state[] = {
        "d1 q0 qq0 e0 c0 cc0 r1 z8 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z8 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d1 q0 qq0 e1 c0 cc0 r1 z8 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq1 e0 c0 cc0 r1 z8 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c1 cc1 r1 z8 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z8 main=X.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q1 qq0 e0 c0 cc0 r1 z8 main=HERETIC.WAD list=A.WAD,B.WAD wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z8 main=HERETIC.WAD list=A.WAD,-B.WAD wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z4464 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z-12 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z0 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z-1 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r0 z8 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z8 main=HERETIC.WAD list= wall=[STONE] cfg=TALVERIN.INI",
        "d0 q0 qq0 e0 c0 cc0 r1 z8 main=HERETIC.WAD list= wall=[GRSTNPB] cfg=MY.INI",
    };
    int i = 0;
    for (const Case &c : cases) {
        ChildResult r = ParseWords(c.words);
        EXPECT_EQ(r.status, 0) << c.words[0];
        // The output must match as a whole, so an unexpected extra message fails too; +reminder1
        // must change its variable without printing anything.
        EXPECT_EQ(r.out, c.out + "=> " + state[i++] + "\n") << c.words[0];
    }
}

TEST(Options, CommandLineErrorsAreFatal) {
    // "-d" takes no argument, so the "x" after it is read as an option and refused for its missing
    // sign. "+h" is unknown because help answers to '-' alone. -file needs at least one name, and
    // "-q" doesn't count as one.
    struct Case {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"debug"}, "options must start with '-' or '+'"},
        {{"-d", "x"}, "options must start with '-' or '+'"},
        {{"-nosuch"}, "invalid argument: \"-nosuch\""},
        {{"+h"}, "invalid argument: \"+h\""},
        {{"-config"}, "missing argument after \"-config\""},
        {{"-z"}, "missing argument after \"-z\""},
        {{"-pw"}, "missing argument after \"-pw\""},
        {{"-file", "-q"}, "missing argument after \"-file\""},
        {{"-file"}, "missing argument after \"-file\""},
    };
    for (const Case &c : cases) {
        ChildResult r = ParseWords(c.words);
        EXPECT_EQ(r.status, 5) << c.message;
        EXPECT_NE(r.out.find(Fatal(c.message)), std::string::npos) << r.out;
        // The child prints "=>" after the parser returns, so its absence shows that parsing
        // stopped at the error.
        EXPECT_EQ(r.out.find("=>"), std::string::npos);
    }
}

TEST(Options, HelpOptionsPrintUsageAndEndWithStatusZero) {
    for (const char *h : {"-?", "-h", "-H", "-help", "-HeLp"}) {
        // The words around the help option show the order of work: -d has already taken effect,
        // and -nosuch, which would be fatal, is not reached.
        ChildResult r = ParseWords({"-d", h, "-nosuch"});
        EXPECT_EQ(r.status, 0) << h;
        // 22 is the length of the expected text: 15 characters for the debug line and 7 for
        // "Usage:", newlines included.
        EXPECT_EQ(r.out.substr(0, 22), "Debug mode ON.\nUsage:\n") << h;
        EXPECT_NE(r.out.find("   -config Gives the name of the config file.\n"
                             "Put a '+' instead of a '-' before boolean options to reverse their effect.\n"),
                  std::string::npos);
        // One line for debug mode and 19 of usage text.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 20);
    }
}

TEST(Options, AppendItemToListStoresThePointersInOrder) {
    char a[] = "A", b[] = "B", c[] = "C";
    char **list = nullptr;
    // The function gets the address of the list because it has to replace the pointer: list is
    // null at first and must point to an array afterwards.
    AppendItemToList(&list, a);
    AppendItemToList(&list, b);
    AppendItemToList(&list, c);
    ASSERT_NE(list, nullptr);
    // EXPECT_EQ on char pointers compares addresses, not text, so this proves that the list holds
    // the caller's pointers rather than copies.
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], b);
    EXPECT_EQ(list[2], c);
    // The null that ends the list has to move along with each append, as readers such as ListText
    // stop at it.
    EXPECT_EQ(list[3], nullptr);
    // Frees the array alone; the items are local arrays and don't belong to it.
    FreeFarMemory(list);
}

class ConfigFileTest : public testing::Test {
  protected:
    void SetUp() override { dir = TempDir("config"); }
    // Parses the text as a configuration file in a child.
    ChildResult Parse(const std::string &text) {
        std::string name = dir + "/TEST.INI";
        // The text is written byte for byte, so line ends such as "\r\n" reach the parser as the
        // case gives them.
        WriteFile(name, Bytes(text.begin(), text.end()));
        return RunInChild([&] {
            ParseConfigFileOptions(name.c_str());
            std::printf("=> %s\n", State().c_str());
        });
    }
    std::string dir;
};

TEST_F(ConfigFileTest, LinesSetVariablesByLongName) {
    // Names match in any case, and blanks around the name and before the value are dropped. Yes,
    // on, true and 1 switch an option on; no, off, false and 0 switch it off. Lines are applied in
    // order, so the later of two settings wins. Empty lines and those with '#' in the first column
    // are skipped, and "\r\n" ends a line as "\n" does.
    struct Case {
        std::string text, out, state;
    } cases[] = {
        {"debug=yes\n", "Debug mode ON.\n", "d1 q0 qq0 e0 c0 cc0 r1 z8"},
        {"   DEBUG   =   On\n", "Debug mode ON.\n", "d1 q0 qq0 e0 c0 cc0 r1 z8"},
        {"debug = TRUE\ndebug = 0\n", "Debug mode ON.\nDebug mode OFF.\n", "d0 q0 qq0 e0 c0 cc0 r1 z8"},
        {"expert=1\nquiet=off\n", "Expert mode ON.\nQuiet mode OFF.\n", "d0 q0 qq0 e1 c0 cc0 r1 z8"},
        {"# a comment\n\ndebug=no\n#debug = yes\n", "Debug mode OFF.\n", "d0 q0 qq0 e0 c0 cc0 r1 z8"},
        {"zoom = 70000\n", "Initial zoom factor: 4464.\n", "d0 q0 qq0 e0 c0 cc0 r1 z4464"},
        {"zoom = many\n", "Initial zoom factor: 0.\n", "d0 q0 qq0 e0 c0 cc0 r1 z0"},
        {"reminder1 = false\n", "", "d0 q0 qq0 e0 c0 cc0 r0 z8"},
        {"debug=yes\r\nexpert = on\r\n\r\n", "Debug mode ON.\nExpert mode ON.\n",
         "d1 q0 qq0 e1 c0 cc0 r1 z8"},
    };
    for (const Case &c : cases) {
        ChildResult r = Parse(c.text);
        EXPECT_EQ(r.status, 0) << c.text;
        EXPECT_EQ(r.out.substr(0, r.out.find("=>")), c.out) << c.text;
        // Adding 3 skips "=> ". Only as much of the state as the case gives is compared, so the
        // file names and the texture after the zoom value are not checked here.
        EXPECT_EQ(r.out.substr(r.out.find("=>") + 3, c.state.size()), c.state) << c.text;
    }
}

TEST_F(ConfigFileTest, StringsAreCopiedWithTheirTrailingBlanksAndListsSplitAtBlanks) {
    // A string value runs to the end of the line, inner and trailing blanks included, and may be
    // empty. A list value is split at runs of blanks, and pwad adds to the list that file began.
    // The "\r" of the last line must not end up in the name.
    ChildResult r = Parse("main = my file.wad  \nfile = A.WAD    B.WAD\npwad=C.WAD\nwalltexture =\n"
                          "config = OTHER.INI\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Main WAD file: my file.wad  .\nPatch WAD file: A.WAD.\nPatch WAD file: B.WAD.\n"
                     "Patch WAD file: C.WAD.\nDefault wall texture: .\nConfig file: OTHER.INI.\n"
                     "=> d0 q0 qq0 e0 c0 cc0 r1 z8 main=my file.wad   list=A.WAD,B.WAD,C.WAD wall=[] "
                     "cfg=OTHER.INI\n");
}

TEST_F(ConfigFileTest, BadLinesAreFatalNamingTheFile) {
    std::string f = dir + "/TEST.INI";
    struct Case {
        std::string text, message;
    } cases[] = {
        {"debug yes\n", "invalid line in " + f + " (no '=')"},
        {"debug\n", "invalid line in " + f + " (ends prematurely)"},
        {"debug   \n", "invalid line in " + f + " (no '=')"},
        {"    \n", "invalid line in " + f + " (ends prematurely)"},
        {" #debug = yes\n", "Invalid option in " + f + ": \"#debug\""},
        {"d = yes\n", "Invalid option in " + f + ": \"d\""},
        {"debug = maybe\n", "invalid value for option debug: \"maybe\""},
        {"debug = yes \n", "invalid value for option debug: \"yes \""},
        // Values longer than their option takes: a texture name of more than
        // 8 characters, a file name longer than the system takes.
        {"walltexture = GRSTNPB12\n", "invalid line in " + f + " (value too long)"},
        {"ceiltexture = " + std::string(1100, 'X') + "\n", "invalid line in " + f + " (value too long)"},
        {"main = " + std::string(4096, 'M') + "\n", "invalid line in " + f + " (value too long)"},
        {"pwad = " + std::string(5000, 'P') + "\r\n", "invalid line in " + f + " (value too long)"},
        {"file = A.WAD " + std::string(4096, 'F') + " B.WAD\n", "invalid line in " + f + " (value too long)"},
        // However long the line, what follows a long value is part of it.
        {"debug = " + std::string(2000, ' ') + "yes" + std::string(2000, ' ') + "x\n",
         "invalid value for option debug: \"yes" + std::string(2000, ' ') + "x\""},
    };
    for (const Case &c : cases) {
        ChildResult r = Parse(c.text);
        EXPECT_EQ(r.status, 5) << c.text;
        EXPECT_NE(r.out.find(Fatal(c.message)), std::string::npos) << r.out;
    }
}

TEST_F(ConfigFileTest, ALineIsOneLineWhateverItsLength) {
    std::string names, listed, printed;
    for (int i = 0; i < 400; i++) {
        std::string n = "PATCH" + std::to_string(i) + ".WAD";
        names += n + (i % 3 ? " " : "   ");
        listed += (i ? "," : "") + n;
        printed += "Patch WAD file: " + n + ".\n";
    }
    std::string longmain(4095, 'M'), texture = "ABCDEFGH";
    struct Case {
        std::string text, out, state;
    } cases[] = {
        // A comment runs to its line end: nothing in it is a setting, also
        // where a buffer of 1,024 characters would have cut it.
        {"#" + std::string(1022, 'c') + "expert = yes\n", "", "d0 q0 qq0 e0"},
        {"#" + std::string(1021, 'c') + "\rexpert = yes\r\n", "", "d0 q0 qq0 e0"},
        {"#" + std::string(100000, 'c') + "file = X.WAD\ndebug = on\n", "Debug mode ON.\n", "d1 q0 qq0 e0"},
        {"# \n#" + std::string(5000, '#') + "\n", "", "d0 q0 qq0 e0"},
        {"expert = yes" + std::string(3000, ' ') + "\n", "", "FATAL"},
        {"quiet =" + std::string(1100, ' ') + "on\r\n", "Quiet mode ON.\n", "d0 q1 qq0 e0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        ChildResult r = Parse(c.text);
        if (c.state == "FATAL") {
            EXPECT_EQ(r.status, 5); // trailing blanks belong to the value
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 300);
        EXPECT_EQ(r.out.substr(0, r.out.find("=>")), c.out);
        EXPECT_EQ(r.out.substr(r.out.find("=>") + 3, c.state.size()), c.state);
    }

    // A long list is one list, and the lines after it are read as before.
    ChildResult r = Parse("file = " + names + "\nexpert = yes\nmain = " + longmain +
                          "\r\nwalltexture = " + texture + "\n");
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 300);
    EXPECT_EQ(r.out.substr(0, r.out.find("=>")), printed + "Expert mode ON.\nMain WAD file: " + longmain +
                                                     ".\nDefault wall texture: ABCDEFGH.\n");
    r = RunInChild([&] {
        ParseConfigFileOptions((dir + "/TEST.INI").c_str());
        std::printf("%s|%zu|%s|%d\n", ListText(PatchWads).c_str(), std::strlen(MainWad), DefaultWallTexture,
                    Expert);
    });
    EXPECT_EQ(r.out.substr(r.out.rfind(".\n") + 2), listed + "|4095|ABCDEFGH|1\n");
}

TEST_F(ConfigFileTest, MissingFileIsOnlyAWarning) {
    ChildResult r = RunInChild([&] {
        ParseConfigFileOptions((dir + "/NONE.INI").c_str());
        std::printf("=> %s\n", State().c_str());
    });
    EXPECT_EQ(r.status, 0);
    // Besides the warning, the state must equal the defaults: a missing file changes no option and
    // the program goes on.
    EXPECT_EQ(r.out, "Warning: Configuration file not found (" + dir + "/NONE.INI)\n=> " + kDefaults + "\n");
}

TEST(Options, PreciseNodesIsABooleanOfItsOwnOffByDefault) {
    EXPECT_EQ(PreciseNodes, 0);
    struct Case {
        std::vector<std::string> words;
        std::string out;
    } cases[] = {
        {{"-precisenodes"}, "Precise nodes ON.\n=> 1\n"},
        {{"-PreciseNodes", "+precisenodes"}, "Precise nodes ON.\nPrecise nodes OFF.\n=> 0\n"},
    };
    for (Case &c : cases) {
        ChildResult r = RunInChild([&] {
            std::vector<char *> argv;
            for (std::string &w : c.words)
                argv.push_back(w.data());
            ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data());
            std::printf("=> %d\n", PreciseNodes);
        });
        EXPECT_EQ(r.status, 0) << c.words[0];
        EXPECT_EQ(r.out, c.out) << c.words[0];
    }
}

TEST_F(ConfigFileTest, PreciseNodesKey) {
    for (const char *text : {"precisenodes = yes\n", "PRECISENODES=on\n"}) {
        std::string name = dir + "/TEST.INI";
        WriteFile(name, Bytes(text, text + std::strlen(text)));
        ChildResult r = RunInChild([&] {
            ParseConfigFileOptions(name.c_str());
            std::printf("=> %d\n", PreciseNodes);
        });
        EXPECT_EQ(r.status, 0) << text;
        EXPECT_EQ(r.out, "Precise nodes ON.\n=> 1\n") << text;
    }
    ChildResult bad = Parse("precisenodes = maybe\n");
    EXPECT_NE(bad.status, 0);
}
