// Memory and threads running out while a level is saved: a planning thread
// that cannot start or cannot allocate leaves its work to the building
// thread (the same file), and memory running out for good ends the program
// once, with the allocator's message, the rescue of the level and no
// temporary file left.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "levels/level_fixture.h"
#include "memory/memory.h"
#include "nodes/save_fixture.h"
#include "support/child.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"

using namespace savefix;
using fixture::ChildResult;
using fixture::RunInChild;
namespace fs = std::filesystem;

namespace {

// A square of rooms crossed by three long diagonal walls: regions large
// enough to be planned on other threads while the building thread builds
// others, and many cuts.
fixture::LevelData CrossedRooms(int n = 24) {
    fixture::LevelData l;
    for (int row = 0; row < n; row++)
        for (int col = 0; col < n; col++) {
            int16_t x = static_cast<int16_t>(col * 32), y = static_cast<int16_t>(row * 32);
            int16_t v = static_cast<int16_t>(l.vertexes.size()), sec = static_cast<int16_t>(l.sectors.size());
            l.vertexes.push_back({x, y});
            l.vertexes.push_back({x, static_cast<int16_t>(y + 24)});
            l.vertexes.push_back({static_cast<int16_t>(x + 24), static_cast<int16_t>(y + 24)});
            l.vertexes.push_back({static_cast<int16_t>(x + 24), y});
            l.sectors.push_back({0, 128, "FLOOR01", "FLOOR03", 160, 0, 0});
            for (int i = 0; i < 4; i++) {
                l.sidedefs.push_back({0, 0, "-", "-", "WALL", sec});
                l.linedefs.push_back(
                    {int16_t(v + i), int16_t(v + (i + 1) % 4), 1, 0, 0, int16_t(l.sidedefs.size() - 1), -1});
            }
        }
    // The same walls across a larger square, stretched.
    auto at = [n](int v) { return static_cast<int16_t>(v * n / 24); };
    const fixture::VertexRec ends[6] = {{at(-13), at(-9)},  {at(771), at(765)}, {at(-11), at(753)},
                                        {at(765), at(-15)}, {at(-17), at(358)}, {at(777), at(398)}};
    int16_t first = static_cast<int16_t>(l.vertexes.size());
    for (const fixture::VertexRec &v : ends)
        l.vertexes.push_back(v);
    for (int16_t i = 0; i < 3; i++) {
        l.sidedefs.push_back({0, 0, "-", "-", "WALL", 0});
        l.linedefs.push_back({int16_t(first + 2 * i), int16_t(first + 2 * i + 1), 1, 0, 0,
                              int16_t(l.sidedefs.size() - 1), -1});
    }
    l.things = {{12, 12, 90, 1, 7}};
    return l;
}

bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

class ExhaustionTest : public SaveTest {
  protected:
    void TearDown() override {
        NodesThreadsAllowed = -1;
        FailHelperAllocations(0);
        SetMemoryLimit(0);
        SaveTest::TearDown();
    }
    std::set<std::string> Files() {
        std::set<std::string> s;
        for (auto &e : fs::directory_iterator(dir))
            if (!e.is_directory()) s.insert(e.path().filename().string());
        return s;
    }
    // Edits the loaded level as a drag would: a vertex moved.
    void Drag() {
        ObjectsNeeded(KIND_VERTEX, 0);
        Vertexes[0].x = static_cast<int16_t>(Vertexes[0].x - 8);
        ObjectsNeeded(0);
        MadeChanges = MadeMapChanges = 1;
    }
    // Saves in a child working in the test's folder, after set-up there.
    ChildResult SaveInChild(const std::function<void()> &setup) {
        return RunInChild([&] {
            fs::current_path(dir);
            SaveUiBatch = 1;
            setup();
            SaveLevelData("OUT.WAD");
        });
    }
    // What a fatal error out of memory leaves: one message, the rescue, no
    // temporary file.
    void ExpectOutOfMemoryEnd(const ChildResult &r) {
        EXPECT_EQ(r.status, 5) << r.out;
        size_t at = r.out.find("\nProgram Error: *** out of memory (cannot ");
        EXPECT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Program Error", at + 2), std::string::npos) << "more than one fatal error\n"
                                                                          << r.out;
        EXPECT_NE(r.out.find("The unsaved level E1M1 was written to \"E1M1.RESCUE.WAD\".\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(Files(), (std::set<std::string>{"MAIN.WAD", "E1M1.RESCUE.WAD"}));
        fs::remove(Path("E1M1.RESCUE.WAD"));
    }
};

} // namespace

TEST_F(ExhaustionTest, ThreadsThatCannotStartOrAllocateLeaveTheWorkAndTheFileTheSame) {
    LoadLevel(CrossedRooms());
    Saved one = Save();
    ASSERT_TRUE(saved_ok);
    ASSERT_GT(one["VERTEXES"].size() / 4, 24u * 24u * 4u + 6u + 50u) << "the walls should be cut";
    NodesThreads = 4;
    // No thread, or fewer than asked for, can be started.
    for (int allowed : {0, 1, 2}) {
        NodesThreadsAllowed = allowed;
        Saved many = Save();
        ASSERT_TRUE(saved_ok);
        EXPECT_EQ(many.data, one.data) << allowed << " threads started";
    }
    NodesThreadsAllowed = -1;
    // The planning threads run out of memory, once or again and again.
    // Whether a planning thread gets work before the building thread takes
    // it depends on the machine: the save is repeated until one has.
    for (int failures : {1, 5, 1000000}) {
        bool ranout = false;
        for (int attempt = 0; attempt < 200 && !ranout; attempt++) {
            uint64_t before = MemoryInUse();
            FailHelperAllocations(failures);
            Saved many = Save();
            ranout = FailHelperAllocations(0) < failures;
            ASSERT_TRUE(saved_ok);
            ASSERT_EQ(many.data, one.data) << failures << " failures";
            ASSERT_EQ(MemoryInUse(), before) << failures << " failures";
        }
        EXPECT_TRUE(ranout) << "no planning thread ran out in 200 saves";
    }
}

TEST_F(ExhaustionTest, ThreadsKeptFromBuildToBuildServeEachBuildAndAForkedChild) {
    LoadLevel(CrossedRooms());
    Saved one = Save();
    ASSERT_TRUE(saved_ok);
    // The threads stay from one save to the next, woken ahead or not.
    NodesThreads = 4;
    for (int round = 0; round < 3; round++) {
        if (round == 1) NodesStartThreads(4);
        uint64_t before = MemoryInUse();
        Saved many = Save();
        ASSERT_TRUE(saved_ok);
        EXPECT_EQ(many.data, one.data) << "round " << round;
        EXPECT_EQ(MemoryInUse(), before) << "round " << round;
    }
    // A child forked meanwhile has none of them: it starts its own, and
    // does not wait for its parent's.
    ChildResult r = RunInChild([&] {
        Saved child = Save();
        std::exit(saved_ok && child.data == one.data ? 0 : 1);
    });
    EXPECT_EQ(r.status, 0) << r.out;
}

// A region of thousands of segs has its sorted ends, its tree of boxes and
// its search shared out among the free planning threads: one that runs out
// of memory leaves its part to the thread that shared them out.
TEST_F(ExhaustionTest, SharedPartsOfALargeRegionSurviveTheirThreadsRunningOut) {
    LoadLevel(CrossedRooms(34));
    Saved one = Save();
    ASSERT_TRUE(saved_ok);
    ASSERT_GT(one["SEGS"].size() / 12, 4624u) << "the root should be shared out";
    NodesThreads = 4;
    for (int failures : {0, 1, 3, 1000000}) {
        bool ranout = failures == 0;
        for (int attempt = 0; attempt < 100 && (attempt == 0 || !ranout); attempt++) {
            uint64_t before = MemoryInUse();
            FailHelperAllocations(failures);
            Saved many = Save();
            ranout = ranout || FailHelperAllocations(0) < failures;
            ASSERT_TRUE(saved_ok);
            ASSERT_EQ(many.data, one.data) << failures << " failures";
            ASSERT_EQ(MemoryInUse(), before) << failures << " failures";
        }
        EXPECT_TRUE(ranout) << "no planning thread ran out in 100 saves";
    }
}

TEST_F(ExhaustionTest, TheBuildersOwnMemoryRunningOutEndsTheProgramOnce) {
    // The limit leaves room for the level's segs but not for the builder's
    // arrays, on one thread or with planning threads beside it.
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        LoadLevel(CrossedRooms());
        Drag();
        ChildResult r = SaveInChild([&] {
            NodesThreads = threads;
            SetMemoryLimit(MemoryInUse() + 40000);
        });
        ExpectOutOfMemoryEnd(r);
        ForgetLevelData();
        CloseWadFiles();
    }
}

TEST_F(ExhaustionTest, TheAddressSpaceRunningOutEndsTheProgramOnce) {
    if (UnderSanitizer()) GTEST_SKIP() << "the sanitizer reserves address space of its own";
    const char *freedoom = "/usr/share/games/doom/freedoom1.wad";
    if (!fs::exists(freedoom)) GTEST_SKIP() << "freedoom1.wad is not installed";
    fs::copy_file(freedoom, Path("MAIN.WAD"));
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        ChildResult r = SaveInChild([&] {
            OpenMainWad("MAIN.WAD");
            ReadLevelData(1, 5);
            Drag();
            NodesThreads = threads;
            // No more address space than the process has now, so no room
            // for a thread's stack; then the heap it has left is used up.
            // What the swapper releases is less than the save needs.
            // (The blocks are kept till the child ends.)
            std::vector<void *> &taken = *new std::vector<void *>(1 << 20);
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            rlim_t now = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
            struct rlimit rl = {now, now};
            if (::setrlimit(RLIMIT_AS, &rl) != 0) std::_Exit(99);
            size_t count = 0;
            for (size_t size : {4096, 256, 16})
                while (count < taken.size() && (taken[count] = std::malloc(size)))
                    count++;
            std::printf("[%s]\n", count > 0 && count < taken.size() ? "heap used up" : "heap not used up");
        });
        EXPECT_EQ(r.status, 5) << r.out;
        size_t at = r.out.find("[heap used up]\n\nProgram Error: *** out of memory (cannot ");
        EXPECT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Program Error", at + 20), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("The unsaved level E1M5 was written to \"E1M5.RESCUE.WAD\".\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(Files(), (std::set<std::string>{"MAIN.WAD", "E1M5.RESCUE.WAD"}));
        fs::remove(Path("E1M5.RESCUE.WAD"));
    }
}
