// Saving never destroys the previous file: the new WAD is written beside it
// and renamed over it only when complete.  A write failure, a refusal, a kill
// in the middle of a save and targets that cannot be replaced all leave the
// old file byte for byte as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "nodes/save_fixture.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"

using namespace fixture;
using namespace savefix;
namespace fs = std::filesystem;

namespace {

// What OUT.WAD held before the save: another level altogether.
Wad OldOutput() {
    Wad w("PWAD");
    w.AddLevel("E1M1", SquareRoom());
    return w;
}

// The files left in a folder (names only, folders left out).
std::set<std::string> Files(const std::string &dir) {
    std::set<std::string> s;
    for (auto &e : fs::directory_iterator(dir))
        if (!e.is_directory()) s.insert(e.path().filename().string());
    return s;
}

std::string LeftoverTemp(const std::string &dir, const std::string &name) {
    for (const std::string &f : Files(dir))
        if (f.rfind(name + ".TMP-", 0) == 0) return f;
    return "";
}

// Starts fn in a child with its output thrown away; the caller waits.
pid_t StartChild(const std::function<void()> &fn) {
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        fn();
        std::_Exit(0);
    }
    return pid;
}

int WaitFor(pid_t pid) {
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    return WIFSIGNALED(ws) ? 128 + WTERMSIG(ws) : WEXITSTATUS(ws);
}

// Kills a child still running when a test ends early.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

class AtomicSaveTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        old = OldOutput().Build();
        WriteFile(Path("OUT.WAD"), old);
    }
    // The file a complete save of the loaded level writes, made in a child
    // so that this process's master directory stays as it is.
    Bytes ReferenceSave(bool rebuild) {
        ChildResult r = RunInChild([&] {
            if (rebuild) MadeMapChanges = 1;
            SaveLevelData(Path("REF.WAD").c_str());
        });
        EXPECT_EQ(r.status, 0) << r.out;
        Bytes b = ReadFile(Path("REF.WAD"));
        fs::remove(Path("REF.WAD"));
        return b;
    }
    Bytes old;
};

} // namespace

TEST_F(AtomicSaveTest, AWriteFailureAnywhereLeavesTheOldFileAsItWas) {
    LoadLevel(levelfix::RowOfRooms(60));
    for (bool rebuild : {true, false}) {
        int64_t total = int64_t(ReferenceSave(rebuild).size());
        ASSERT_GT(total, 4000);
        // Early in the records, in the middle, and in the directory at the
        // end (seen only when the last bytes are flushed).
        for (int64_t limit : {int64_t(100), total / 2, total - 20}) {
            SCOPED_TRACE("rebuild " + std::to_string(rebuild) + ", file size limit " + std::to_string(limit));
            ChildResult r = RunInChild([&] {
                struct rlimit rl = {rlim_t(limit), rlim_t(limit)};
                ::setrlimit(RLIMIT_FSIZE, &rl);
                ::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit fails instead of killing
                if (rebuild) MadeMapChanges = 1;
                SaveLevelData(Path("OUT.WAD").c_str());
            });
            EXPECT_EQ(r.status, 5);
            EXPECT_NE(r.out.find("Program Error: *** error writing to file ***"), std::string::npos) << r.out;
            EXPECT_EQ(ReadFile(Path("OUT.WAD")), old);
            EXPECT_EQ(Files(dir), (std::set<std::string>{"MAIN.WAD", "OUT.WAD"}));
        }
    }
}

TEST_F(AtomicSaveTest, ARefusedSaveKeepsTheOldFile) {
    // The diagonal split needs one vertex more than a 16-bit count allows.
    LoadLevel(MakeLevel({{0, 0}, {64, 32}, {130, 250}, {120, 0}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1));
    ASSERT_TRUE(ResizeLevelArray(KIND_VERTEX, 32767));
    SaveUiBatch = 1;
    MadeChanges = 1;
    MadeMapChanges = 1;
    testing::internal::CaptureStdout();
    Bool ok = SaveLevelData(Path("OUT.WAD").c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFile(Path("OUT.WAD")), old);
    EXPECT_EQ(Files(dir), (std::set<std::string>{"MAIN.WAD", "OUT.WAD"}));
}

TEST_F(AtomicSaveTest, AKillInTheMiddleOfASaveLeavesTheOldFileAsItWas) {
    LoadLevel(levelfix::RowOfRooms(20));
    // The save stops at the rebuild question, whose key comes from an input
    // script that is a named pipe nobody writes: the child is then surely
    // inside the save, with the new file begun, when it is killed.
    std::string fifo = Path("keys");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    pid_t pid = StartChild([&] {
        PlatformSelectHeadless(true);
        ::setenv("TALVERIN_INPUT", fifo.c_str(), 1);
        PlatformResetInput();
        InitGfx();
        Expert = 0;
        MadeChanges = MadeMapChanges = 1;
        SaveLevelData(Path("OUT.WAD").c_str());
    });
    ChildGuard guard{pid};
    std::string temp;
    for (int i = 0; i < 10000 && temp.empty(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        temp = LeftoverTemp(dir, "OUT.WAD");
    }
    ASSERT_FALSE(temp.empty()) << "the save never began its new file";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFile(Path("OUT.WAD")), old) << "the old file changed while the new one was written";
    ::kill(pid, SIGKILL);
    EXPECT_EQ(WaitFor(pid), 128 + SIGKILL);
    guard.pid = 0;
    EXPECT_EQ(ReadFile(Path("OUT.WAD")), old);
    // Nothing can remove the unfinished file after a kill; it never has the
    // name of the old one, and the next save still works beside it.
    EXPECT_EQ(Files(dir), (std::set<std::string>{"MAIN.WAD", "OUT.WAD", "keys", temp}));
    Saved s = Save();
    EXPECT_TRUE(saved_ok);
    EXPECT_EQ(s.names.size(), 11u);
    EXPECT_EQ(s["LINEDEFS"].size(), 80u * 14);
    EXPECT_EQ(Files(dir), (std::set<std::string>{"MAIN.WAD", "OUT.WAD", "keys", temp}));
}

TEST_F(AtomicSaveTest, KillingTheBatchBuilderAtAnyMomentLeavesTheOldOrTheNewFile) {
    Wad main("IWAD");
    main.AddLevel("E1M1", levelfix::RowOfRooms(1000));
    main.Write(Path("BIG.WAD"));
    std::string bsp = std::string(TALVERIN_BINARY_DIR) + "/talverin-bsp";
    auto start = [&](const std::string &out) {
        std::string big = Path("BIG.WAD");
        return StartChild([&] {
            ::execl(bsp.c_str(), bsp.c_str(), big.c_str(), "-o", out.c_str(), "E1M1", (char *)nullptr);
            std::_Exit(127);
        });
    };
    fs::create_directory(Path("ref"));
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitFor(start(Path("ref"))), 0);
    auto took = std::chrono::steady_clock::now() - t0;
    Bytes fresh = ReadFile(Path("ref/E1M1.WAD"));
    ASSERT_GT(fresh.size(), 100000u);

    fs::create_directory(Path("out"));
    int killedmidway = 0;
    const int runs = 24;
    for (int i = 0; i < runs; i++) {
        WriteFile(Path("out/E1M1.WAD"), old);
        pid_t pid = start(Path("out"));
        std::this_thread::sleep_for(took * i / runs);
        ::kill(pid, SIGKILL);
        WaitFor(pid);
        Bytes now = ReadFile(Path("out/E1M1.WAD"));
        EXPECT_TRUE(now == old || now == fresh) << "run " << i << ": a file of " << now.size() << " bytes";
        for (const std::string &f : Files(Path("out")))
            if (f != "E1M1.WAD") {
                killedmidway++;
                fs::remove(Path("out/" + f));
            }
    }
    std::printf("[ batch saves killed while writing: %d of %d ]\n", killedmidway, runs);
}

TEST_F(AtomicSaveTest, TheReplacedFileKeepsItsPermissionsItsLinksAndItsName) {
    LoadLevel(SquareRoom());
    mode_t mask = ::umask(022);
    ::umask(mask);
    fs::create_directory(Path("real"));
    WriteFile(Path("real/TARGET.WAD"), old);
    ASSERT_EQ(::symlink("real/TARGET.WAD", Path("LINK.WAD").c_str()), 0);
    ::chmod(Path("OUT.WAD").c_str(), 0640);
    const struct {
        const char *saveas;  // the name the user gives
        const char *written; // the file that holds the save afterwards
        mode_t mode;
    } cases[] = {
        {"OUT.WAD", "OUT.WAD", 0640},
        {"out.wad", "OUT.WAD", 0640}, // an existing file is found whatever the case
        {"NEW.WAD", "NEW.WAD", mode_t(0666 & ~mask)},
        {"LINK.WAD", "real/TARGET.WAD", mode_t(0666 & ~mask)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saveas);
        ChildResult r = RunInChild([&] { SaveLevelData(Path(c.saveas).c_str()); });
        ASSERT_EQ(r.status, 0) << r.out;
        Saved s = ReadSaved(Path(c.written));
        EXPECT_EQ(s.names.size(), 11u);
        struct stat st;
        ASSERT_EQ(::stat(Path(c.written).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
    EXPECT_TRUE(fs::is_symlink(Path("LINK.WAD")));
    EXPECT_EQ(Files(dir), (std::set<std::string>{"MAIN.WAD", "OUT.WAD", "NEW.WAD", "LINK.WAD"}));
    EXPECT_EQ(Files(Path("real")), std::set<std::string>{"TARGET.WAD"});
}

TEST_F(AtomicSaveTest, ATargetThatMayNotBeReplacedIsFatalAndStaysAsItWas) {
    LoadLevel(SquareRoom());
    fs::create_directory(Path("FOLDER.WAD"));
    ASSERT_EQ(::symlink("nowhere/X.WAD", Path("DANGLING.WAD").c_str()), 0);
    WriteFile(Path("RO.WAD"), old);
    ::chmod(Path("RO.WAD").c_str(), 0444);
    // RO.WAD is refused also when the tests run as root, whom the system
    // would let write it.
    std::vector<std::string> names = {"FOLDER.WAD", "DANGLING.WAD", "RO.WAD", "ro.wad"};
    for (const std::string &n : names) {
        SCOPED_TRACE(n);
        ChildResult r = RunInChild([&] { SaveLevelData(Path(n).c_str()); });
        EXPECT_EQ(r.status, 5);
        EXPECT_NE(r.out.find("Program Error: *** Unable to open file \"" + Path(n) + "\" ***"),
                  std::string::npos)
            << r.out;
    }
    EXPECT_TRUE(fs::is_empty(Path("FOLDER.WAD")));
    EXPECT_TRUE(fs::is_symlink(Path("DANGLING.WAD")));
    EXPECT_EQ(ReadFile(Path("RO.WAD")), old);
    EXPECT_EQ(Files(dir), (std::set<std::string>{"MAIN.WAD", "OUT.WAD", "DANGLING.WAD", "RO.WAD"}));
}
