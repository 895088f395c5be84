// Running another program: the argument list reaches it word for word (no
// shell between), its exit status or signal comes back, and a program that
// is missing or cannot be run is told apart from one that fails.  And the
// temporary files with a suffix that test play hands to the engine.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/system.h"
#include "support/wadwriter.h"

namespace {

class ProcessTest : public testing::Test {
  protected:
    void SetUp() override { dir = fixture::TempDir("process"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A shell script of the test's own, with the mode given.
    std::string Script(const std::string &name, const std::string &body, unsigned mode = 0755) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string Read(const std::string &name) {
        fixture::Bytes b = fixture::ReadFile(dir + "/" + name);
        return std::string(b.begin(), b.end());
    }
    std::string dir;
};

} // namespace

TEST_F(ProcessTest, ArgumentsReachTheProgramWordForWord) {
    std::string prog =
        Script("echo args", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0.out\"\n");
    // Blanks, quotes, shell characters and an empty word: nothing splits,
    // expands or runs them.
    std::vector<std::string> args = {
        prog, "-iwad", "/x/my doom.wad", "a'b\"c", "$HOME;touch " + dir + "/bad", "`id`", "*", ""};
    PlatformRunResult r = PlatformRunProgram(args);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Read("echo args.out"),
              "[-iwad]\n[/x/my doom.wad]\n[a'b\"c]\n[$HOME;touch " + dir + "/bad]\n[`id`]\n[*]\n[]\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad"));
}

TEST_F(ProcessTest, StatusSignalAndFailureToStartAreToldApart) {
    struct Case {
        const char *what;
        std::string program;
        bool started, signalled;
        int status;
        std::string error;
    } cases[] = {
        {"ends well", Script("ok", "exit 0\n"), true, false, 0, ""},
        {"fails", Script("fails", "exit 3\n"), true, false, 3, ""},
        {"is killed", Script("killed", "kill -KILL $$\n"), true, true, 9, ""},
        {"is missing", dir + "/no such engine", false, false, 0, "No such file or directory"},
        {"is not executable", Script("plain", "exit 0\n", 0644), false, false, 0, "Permission denied"},
        {"is a folder", dir, false, false, 0, "Permission denied"},
    };
    for (const Case &c : cases) {
        PlatformRunResult r = PlatformRunProgram({c.program}, nullptr);
        EXPECT_EQ(r.started, c.started) << c.what;
        EXPECT_EQ(r.signalled, c.signalled) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

TEST_F(ProcessTest, ANameWithoutFolderIsFoundOnThePath) {
    std::filesystem::create_directories(dir + "/bin");
    std::string prog = Script("bin/my-engine", "echo ran > \"$(dirname \"$0\")/ran\"\n");
    Script("bin/not-runnable", "exit 0\n", 0644);
    const char *old = std::getenv("PATH");
    std::string oldpath = old ? old : "";
    ::setenv("PATH", (dir + "/nothing:" + dir + "/bin:" + oldpath).c_str(), 1);

    EXPECT_EQ(PlatformFindProgram("my-engine"), prog);
    EXPECT_EQ(PlatformFindProgram(prog), prog);
    EXPECT_EQ(PlatformFindProgram("not-runnable"), "");
    EXPECT_EQ(PlatformFindProgram(dir + "/bin/not-runnable"), "");
    EXPECT_EQ(PlatformFindProgram("no-such-engine"), "");
    PlatformRunResult r = PlatformRunProgram({"my-engine"});
    EXPECT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/bin/ran"));
    r = PlatformRunProgram({"no-such-engine"});
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, "No such file or directory");
    ::setenv("PATH", oldpath.c_str(), 1);
}

TEST_F(ProcessTest, WaitingCallsBackUntilTheProgramEnds) {
    // The program ends only when the callback has run: it waits for a file
    // that only the callback makes.
    static std::string flag;
    flag = dir + "/go";
    std::string prog = Script("waits", "while [ ! -e \"$1\" ]; do sleep 0.01; done\nexit 7\n");
    static int calls;
    calls = 0;
    PlatformRunResult r = PlatformRunProgram({prog, flag}, [] {
        if (++calls == 3) std::ofstream(flag) << "go";
    });
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.status, 7);
    EXPECT_GE(calls, 3);
}

TEST(Files, TemporaryFileWithASuffixIsNewPrivateAndEndsInIt) {
    std::string dir = fixture::TempDir("tempsuffix");
    const char *old = std::getenv("TMPDIR");
    std::string oldtmp = old ? old : "";
    ::setenv("TMPDIR", dir.c_str(), 1);
    std::string a, b;
    FILE *fa = PlatformCreateTempFile("TALVERIN-E1M1-", a, ".wad");
    FILE *fb = PlatformCreateTempFile("TALVERIN-E1M1-", b, ".wad");
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    std::fclose(fa);
    std::fclose(fb);
    EXPECT_NE(a, b);
    for (const std::string &n : {a, b}) {
        EXPECT_EQ(n.rfind(dir + "/TALVERIN-E1M1-", 0), 0u) << n;
        EXPECT_EQ(n.substr(n.size() - 4), ".wad") << n;
        EXPECT_EQ(n.size(), dir.size() + std::string("/TALVERIN-E1M1-XXXXXX.wad").size()) << n;
        struct stat st;
        ASSERT_EQ(::stat(n.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << n;
    }
    if (old)
        ::setenv("TMPDIR", oldtmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    std::filesystem::remove_all(dir);
}
