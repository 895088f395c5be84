// Saving into the open patch WAD: the unchanged entries are copied from the
// open file while the new file is written beside it; only then does the old
// file become the .BAK and the new file take its name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "edit/editor_fixture.h"
#include "levels/save.h"
#include "levels/level_fixture.h"
#include "nodes/save_fixture.h"
#include "support/child.h"
#include "support/screentext.h"

namespace fs = std::filesystem;

namespace {

class BackupSaveTest : public editfix::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        old = fs::current_path();
        fs::current_path(dir);
        Expert = 0;
    }
    void TearDown() override {
        fs::current_path(old);
        EditorTest::TearDown();
    }
    void Quietly(const std::function<void()> &fn) {
        testing::internal::CaptureStdout();
        fn();
        testing::internal::GetCapturedStdout();
    }
    std::set<std::string> Files() {
        std::set<std::string> s;
        for (auto &e : fs::directory_iterator("."))
            s.insert(e.path().filename().string());
        return s;
    }
    fs::path old;
};

} // namespace

TEST_F(BackupSaveTest, SavingIntoTheOpenPatchCopiesTheUnchangedEntriesFromItsBackup) {
    fixture::Wad main("IWAD");
    main.AddLevel("E1M1", fixture::SquareRoom());
    main.Write("MAIN.WAD");
    MainWad = "MAIN.WAD";
    // Derived entries no builder would make, so that copying them shows.
    fixture::LevelData l = fixture::SquareRoom();
    l.segs = fixture::Bytes(36, 0x11);
    l.ssectors = fixture::Bytes(4, 0x22);
    l.nodes = fixture::Bytes(28, 0x33);
    l.reject = fixture::Bytes{0x44};
    l.blockmap = fixture::Bytes(10, 0x55);
    fixture::Wad patch("PWAD");
    patch.AddLevel("E1M1", l);
    patch.Write("MYLEVEL.WAD");
    Quietly([] {
        OpenMainWad("MAIN.WAD");
        OpenPatchWad("MYLEVEL.WAD");
        CloseUnusedWadFiles();
    });
    OpenDisplay();
    Quietly([] { ReadLevelData(1, 1); });

    fixture::Bytes before = patch.Build();
    for (int round = 1; round <= 2; round++) {
        SCOPED_TRACE("save " + std::to_string(round));
        ObjectsNeeded(KIND_THING, 0);
        Things[0].xpos = static_cast<int16_t>(100 * round);
        ObjectsNeeded(0);
        MadeChanges = 1;
        Script({"key Enter"});
        char *name = GetWadFileName(1, 1);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "MYLEVEL.WAD");
        EXPECT_EQ(fixture::ReadFile("MYLEVEL.WAD"), before) << "renamed before the save";
        Bool ok = 0;
        Quietly([&] { ok = SaveLevelData(name); });
        FreeMemory(name);
        EXPECT_TRUE(ok);

        savefix::Saved s = savefix::ReadSaved("MYLEVEL.WAD");
        EXPECT_EQ(s.names.size(), 11u);
        EXPECT_EQ(savefix::Words(s["THINGS"])[0], 100 * round);
        EXPECT_EQ(s["LINEDEFS"], fixture::PackLineDefs(l.linedefs));
        EXPECT_EQ(s["VERTEXES"], fixture::PackVertexes(l.vertexes));
        EXPECT_EQ(s["SEGS"], l.segs);
        EXPECT_EQ(s["SSECTORS"], l.ssectors);
        EXPECT_EQ(s["NODES"], l.nodes);
        EXPECT_EQ(s["REJECT"], l.reject);
        EXPECT_EQ(s["BLOCKMAP"], l.blockmap);
        EXPECT_EQ(fixture::ReadFile("MYLEVEL.BAK"), before);
        EXPECT_EQ(Files(), (std::set<std::string>{"MAIN.WAD", "MYLEVEL.WAD", "MYLEVEL.BAK"}));
        // The level now comes from the new file; the next save backs it up.
        EXPECT_STREQ(Level->wadfile->filename, "MYLEVEL.WAD");
        before = fixture::ReadFile("MYLEVEL.WAD");
    }
}

namespace {

// Faults during a save, into the open patch WAD the level came from and into
// a file that is not open: what each name holds afterwards.  Every session
// runs in a child, which opens the WADs, loads E1M1 from MYLEVEL.WAD, moves
// a Thing and marks the geometry changed (so that everything is rebuilt),
// chooses the file in the dialog, meets its fault and saves.
class SaveFaultTest : public BackupSaveTest {
  protected:
    // A fresh folder: MAIN.WAD, MYLEVEL.WAD holding the level, an older
    // MYLEVEL.BAK and OTHER.WAD, a file of another level that is not open.
    void Prepare(const fixture::LevelData &l) {
        for (auto &e : fs::directory_iterator("."))
            fs::remove_all(e.path());
        fs::create_directory("tmp");
        fixture::Wad main("IWAD");
        main.AddLevel("E1M1", fixture::SquareRoom());
        main.Write("MAIN.WAD");
        fixture::Wad patch("PWAD");
        patch.AddLevel("E1M1", l);
        patch.Write("MYLEVEL.WAD");
        fixture::WriteFile("MYLEVEL.BAK", Stale);
        fixture::Wad other("PWAD");
        other.AddLevel("E2M2", fixture::SquareRoom());
        other.Write("OTHER.WAD");
        before = {{"MAIN.WAD", main.Build()},
                  {"MYLEVEL.WAD", patch.Build()},
                  {"MYLEVEL.BAK", Stale},
                  {"OTHER.WAD", other.Build()}};
    }
    // The session of a child: true after a save, false after a refusal
    // (a fatal error ends the child with status 5).
    Bool Session(const std::string &target, const std::function<void()> &fault) {
        ::setenv("TMPDIR", (dir + "/tmp").c_str(), 1); // swap files and rescues stay here
        Expert = 1;
        Quieter = 1;
        MainWad = "MAIN.WAD";
        OpenMainWad("MAIN.WAD");
        OpenPatchWad("MYLEVEL.WAD");
        CloseUnusedWadFiles();
        OpenDisplay();
        ReadLevelData(1, 1);
        ObjectsNeeded(KIND_THING, 0);
        Things[0].xpos = static_cast<int16_t>(Things[0].xpos + 8);
        ObjectsNeeded(0);
        MadeChanges = MadeMapChanges = 1;
        PlatformPushInputLine(("type " + target).c_str());
        PlatformPushInputLine("key Enter");
        PlatformPushInputLine("key Space"); // closes the message of a refusal
        char *name = GetWadFileName(1, 1);
        if (!name) std::exit(4);
        fault();
        Bool ok = SaveLevelData(name);
        FreeMemory(name);
        return ok;
    }
    // The files of the folder and what they hold; a folder reads as "/"
    // followed by its files' names.  Rescue files and the temporary folder
    // are left out.
    std::map<std::string, fixture::Bytes> Contents() {
        std::map<std::string, fixture::Bytes> m;
        for (auto &e : fs::directory_iterator(".")) {
            std::string n = e.path().filename().string();
            if (n == "tmp" || n.find(".RESCUE") != std::string::npos) continue;
            if (e.is_directory()) {
                std::string list = "/";
                for (auto &f : fs::directory_iterator(e.path()))
                    list += f.path().filename().string() + " ";
                m[n] = fixture::Bytes(list.begin(), list.end());
            } else {
                m[n] = fixture::ReadFile(n);
            }
        }
        return m;
    }
    // The name under which the open WAD is kept: only with a save into it.
    static std::string BackupOf(const std::string &target) {
        return target == "MYLEVEL.WAD" ? "MYLEVEL.BAK" : "";
    }
    const fixture::Bytes Stale{'o', 'l', 'd', 'e', 'r'};
    std::map<std::string, fixture::Bytes> before;
};

const char *const Targets[] = {"MYLEVEL.WAD", "OTHER.WAD"};

// The diagonal LineDef is split by the other's line: one vertex more than
// a 16-bit count allows once the array is full.
fixture::LevelData SplitLevel() {
    return savefix::MakeLevel({{0, 0}, {64, 32}, {130, 250}, {120, 0}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1);
}

} // namespace

TEST_F(SaveFaultTest, AFailedOrRefusedSaveRenamesNothing) {
    // The size of a complete save of the big level, for the write limits.
    Prepare(levelfix::RowOfRooms(60));
    ASSERT_EQ(fixture::RunInChild([&] { std::exit(Session("REF.WAD", [] {}) ? 0 : 3); }).status, 0);
    const int64_t total = static_cast<int64_t>(fixture::ReadFile("REF.WAD").size());
    ASSERT_GT(total, 4000);
    auto limit = [](int64_t bytes) {
        return [bytes] {
            struct rlimit rl = {rlim_t(bytes), rlim_t(bytes)};
            ::setrlimit(RLIMIT_FSIZE, &rl);
            ::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit fails instead of killing
        };
    };
    const struct {
        const char *what;
        bool split; // the level of SplitLevel, else the big one
        std::function<void()> fault;
        bool openonly; // a fault only a save into the open WAD meets
        int status;
        const char *message;
    } cases[] = {
        {"a write error early", false, limit(100), false, 5, "Program Error: *** error writing to file ***"},
        {"a write error midway", false, limit(total / 2), false, 5,
         "Program Error: *** error writing to file ***"},
        {"a write error in the directory", false, limit(total - 20), false, 5,
         "Program Error: *** error writing to file ***"},
        {"too many vertices", true, [] { ResizeLevelArray(KIND_VERTEX, 32767); }, false, 3,
         "its nodes need more than 32767 vertices or segs"},
        {"a LineDef without vertices", false,
         [] {
             ObjectsNeeded(KIND_LINEDEF, 0);
             LineDefs[7].end = 30000;
         },
         false, 3, "LineDef #7 has no valid vertices"},
        {"a backup that cannot be freed", false,
         [] {
             fs::remove("MYLEVEL.BAK");
             fs::create_directory("MYLEVEL.BAK");
             fixture::WriteFile("MYLEVEL.BAK/KEEP", {1});
         },
         true, 5, "Program Error: *** could not delete file \"MYLEVEL.BAK\" ***"},
    };
    for (const auto &c : cases)
        for (const std::string target : Targets) {
            if (c.openonly && target != "MYLEVEL.WAD") continue;
            SCOPED_TRACE(std::string(c.what) + ", saving into " + target);
            Prepare(c.split ? SplitLevel() : levelfix::RowOfRooms(60));
            fixture::ChildResult r = fixture::RunInChild([&] {
                if (Session(target, c.fault)) std::exit(0);
                // A refusal's message box is still on the screen.
                if (fixture::ShowsText(fixture::CurrentScreen(), c.message)) std::printf("%s\n", c.message);
                std::exit(3);
            });
            EXPECT_EQ(r.status, c.status) << r.out;
            EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
            if (c.openonly)
                before["MYLEVEL.BAK"] = {'/', 'K', 'E', 'E', 'P', ' '}; // the folder as it was made
            EXPECT_EQ(Contents(), before);
        }
}

TEST_F(SaveFaultTest, AFullDiskRenamesNothing) {
    // A small file system of its own over the test's folder.
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        std::string dir;
        fs::path back;
        ~Unmount() {
            fs::current_path(back);
            ::umount(dir.c_str());
        }
    } unmount{dir, old};
    fs::current_path(dir); // into the mounted folder
    Prepare(levelfix::RowOfRooms(60));
    ASSERT_EQ(fixture::RunInChild([&] { std::exit(Session("REF.WAD", [] {}) ? 0 : 3); }).status, 0);
    const uint64_t total = fixture::ReadFile("REF.WAD").size();
    for (const std::string target : Targets) {
        SCOPED_TRACE("saving into " + target);
        Prepare(levelfix::RowOfRooms(60));
        fixture::ChildResult r = fixture::RunInChild([&] {
            Session(target, [&] {
                // The disk fills up half-way through the new file.
                struct statvfs sv;
                ASSERT_EQ(::statvfs(".", &sv), 0);
                uint64_t space = uint64_t(sv.f_bavail) * sv.f_frsize;
                ASSERT_GT(space, total);
                fixture::WriteFile("FILLER", fixture::Bytes(space - total / 2, 0));
            });
            std::exit(0);
        });
        EXPECT_EQ(r.status, 5) << r.out;
        EXPECT_NE(r.out.find("Program Error: *** error writing to file ***"), std::string::npos) << r.out;
        fs::remove("FILLER");
        EXPECT_EQ(Contents(), before);
    }
}

TEST_F(SaveFaultTest, AKillAtAnyMomentLeavesTheOldFileOrTheCompleteNewOne) {
    for (const std::string target : Targets) {
        SCOPED_TRACE("saving into " + target);
        const std::string backup = BackupOf(target);
        auto start = [&] {
            std::fflush(stdout);
            pid_t pid = ::fork();
            if (pid == 0) {
                int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                std::_Exit(Session(target, [] {}) ? 0 : 3);
            }
            return pid;
        };
        auto wait = [](pid_t pid) {
            int ws = 0;
            ::waitpid(pid, &ws, 0);
            return WIFSIGNALED(ws) ? 128 + WTERMSIG(ws) : WEXITSTATUS(ws);
        };

        // The whole session, uninterrupted: the new level under the name,
        // the old file as the backup when it was the open WAD.
        Prepare(levelfix::RowOfRooms(600));
        auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(wait(start()), 0);
        auto took = std::chrono::steady_clock::now() - t0;
        std::map<std::string, fixture::Bytes> after = before;
        after[target] = fixture::ReadFile(target);
        if (!backup.empty()) after[backup] = before[target];
        EXPECT_EQ(Contents(), after);
        const fixture::Bytes fresh = after[target];
        EXPECT_EQ(savefix::ReadSaved(target).names.size(), 11u);

        // Killed at moments spread over the session: the name holds the old
        // file or the complete new one, the backup appears only with the
        // new file, and nothing else is left but unfinished temporary files.
        int killedwriting = 0, saved = 0;
        const int runs = 30;
        for (int i = 0; i < runs; i++) {
            Prepare(levelfix::RowOfRooms(600));
            const std::map<std::string, fixture::Bytes> old = before;
            pid_t pid = start();
            std::this_thread::sleep_for(took * i / runs);
            ::kill(pid, SIGKILL);
            wait(pid);
            std::map<std::string, fixture::Bytes> now = Contents();
            for (auto it = now.begin(); it != now.end();)
                if (it->first.rfind(target + ".TMP-", 0) == 0) {
                    killedwriting++;
                    it = now.erase(it);
                } else {
                    ++it;
                }
            std::map<std::string, fixture::Bytes> want = old;
            if (now[target] == fresh) {
                saved++;
                want[target] = fresh;
                if (!backup.empty() && now[backup] != old.at(backup)) want[backup] = old.at(target);
            }
            EXPECT_EQ(now, want) << "run " << i;
        }
        std::printf(
            "[ saves into %s killed: %d while writing, %d after the new file took the name, of %d ]\n",
            target.c_str(), killedwriting, saved, runs);
    }
}
