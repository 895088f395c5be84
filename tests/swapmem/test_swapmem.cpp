#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "levels/level_fixture.h"
#include "support/child.h"

using namespace fixture;
using levelfix::ArrayBytes;
using levelfix::LevelTest;
using levelfix::SwapFiles;

namespace {

Wad MainWith(const LevelData &l) {
    Wad w("IWAD");
    w.AddLevel("E1M1", l);
    return w;
}

// The five arrays' bytes, to compare after a round trip through the files.
struct Snapshot {
    Bytes things, linedefs, sidedefs, vertexes, sectors;
    static Snapshot Take() {
        return {ArrayBytes(Things, NumThings * sizeof(Thing)),
                ArrayBytes(LineDefs, NumLineDefs * sizeof(LineDef)),
                ArrayBytes(SideDefs, NumSideDefs * sizeof(SideDef)),
                ArrayBytes(Vertexes, NumVertexes * sizeof(Vertex)),
                ArrayBytes(Sectors, NumSectors * sizeof(Sector))};
    }
};

class SwapTest : public LevelTest {
  protected:
    // Loads a level of n rooms with everything in memory.
    void LoadRooms(int n) {
        OpenMain(MainWith(levelfix::RowOfRooms(n)));
        Load(1, 1);
        ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
        TakeSwapHistory();
    }
    std::string Out(int kind, int count, int recsize) {
        return "out " + std::to_string(kind) + " " + std::to_string(count * recsize);
    }
    std::string In(int kind, int count, int recsize) {
        return "in " + std::to_string(kind) + " " + std::to_string(count * recsize);
    }
};

} // namespace

TEST_F(SwapTest, ReleaseWritesAllArraysAndBringsBackOnlyTheNeededInOrder) {
    LoadRooms(50);
    Snapshot before = Snapshot::Take();
    ObjectsNeeded(0);
    FreeSomeMemory();
    // Out from Sectors to Things; nothing needed, so nothing back.
    EXPECT_EQ(TakeSwapHistory(), Out(8, 50, 26) + " " + Out(4, 200, 4) + " " + Out(3, 200, 30) + " " +
                                     Out(2, 200, 14) + " " + Out(1, 50, 10));
    EXPECT_EQ(Things, nullptr);
    EXPECT_EQ(LineDefs, nullptr);
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(Vertexes, nullptr);
    EXPECT_EQ(Sectors, nullptr);
    EXPECT_EQ(NumLineDefs, 200);
    EXPECT_EQ(SwapFiles(swapdir).size(), 5u);
    // Each file holds exactly the array's bytes.
    EXPECT_EQ(std::filesystem::file_size(LineDefsH), 200u * 14);

    std::string oldlines = LineDefsH;
    ObjectsNeeded(KIND_VERTEX, KIND_LINEDEF, 0);
    EXPECT_EQ(TakeSwapHistory(), In(2, 200, 14) + " " + In(4, 200, 4));
    EXPECT_EQ(ArrayBytes(LineDefs, 200 * 14), before.linedefs);
    EXPECT_EQ(ArrayBytes(Vertexes, 200 * 4), before.vertexes);
    EXPECT_EQ(Things, nullptr);
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(Sectors, nullptr);
    EXPECT_EQ(LineDefsH, "...");
    EXPECT_FALSE(std::filesystem::exists(oldlines)) << "reading an array back deletes its file";
    EXPECT_EQ(SwapFiles(swapdir).size(), 3u);

    // The same array out again gets a new file.
    FreeSomeMemory();
    EXPECT_EQ(TakeSwapHistory(),
              Out(4, 200, 4) + " " + Out(2, 200, 14) + " " + In(2, 200, 14) + " " + In(4, 200, 4));
    EXPECT_EQ(SwapFiles(swapdir).size(), 3u);

    ObjectsNeeded(KIND_SECTOR, KIND_THING, KIND_SIDEDEF, KIND_SEG, 0);
    EXPECT_EQ(TakeSwapHistory(), In(1, 50, 10) + " " + In(3, 200, 30) + " " + In(8, 50, 26));
    Snapshot after = Snapshot::Take();
    EXPECT_EQ(after.things, before.things);
    EXPECT_EQ(after.sidedefs, before.sidedefs);
    EXPECT_EQ(after.sectors, before.sectors);
    EXPECT_TRUE(SwapFiles(swapdir).empty());

    // The same array swapped out twice in a row goes to two different files.
    ObjectsNeeded(0);
    FreeSomeMemory();
    std::string first = ThingsH;
    ObjectsNeeded(KIND_THING, 0);
    ObjectsNeeded(0);
    FreeSomeMemory();
    EXPECT_NE(ThingsH, first);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(ThingsH));
}

TEST_F(SwapTest, EmptyArraysAreNeverWrittenOrRead) {
    LevelData l = levelfix::RowOfRooms(2);
    l.things.clear();
    OpenMain(MainWith(l));
    Load(1, 1);
    FreeSomeMemory();
    std::string h = TakeSwapHistory();
    EXPECT_EQ(h.find("out 1 "), std::string::npos) << h;
    ObjectsNeeded(KIND_THING, 0);
    EXPECT_EQ(TakeSwapHistory(), "");
    EXPECT_EQ(Things, nullptr);
    EXPECT_EQ(SwapFiles(swapdir).size(), 4u);
}

// Releasing the level deletes the files of arrays left on disk without
// reading them back (no allocation, so it works with memory exhausted).
TEST_F(SwapTest, ForgettingTheLevelDeletesSwapFilesUnread) {
    LoadRooms(20);
    ObjectsNeeded(KIND_SIDEDEF, 0);
    FreeSomeMemory();
    TakeSwapHistory();
    EXPECT_EQ(SwapFiles(swapdir).size(), 4u);
    uint64_t before = MemoryInUse();
    ForgetLevelData();
    EXPECT_EQ(TakeSwapHistory(), "");
    EXPECT_LT(MemoryInUse(), before);
    EXPECT_TRUE(SwapFiles(swapdir).empty());
    for (const SwapHandle *h : {&ThingsH, &LineDefsH, &SideDefsH, &VertexesH, &SectorsH})
        EXPECT_EQ(*h, "...");
}

// With a real limit, an allocation that does not fit swaps the level out and
// succeeds; the needed array comes back, the others stay on disk.
TEST_F(SwapTest, RealAllocationFailureUnderTheLimitSwapsArraysOut) {
    LoadRooms(400); // LineDefs 22400 bytes, SideDefs 48000, ...
    Snapshot before = Snapshot::Take();
    ObjectsNeeded(KIND_LINEDEF, 0);
    SetMemoryLimit(MemoryInUse() + 40000);
    void *big = GetFarMemory(60000);
    ASSERT_NE(big, nullptr);
    std::string h = TakeSwapHistory();
    EXPECT_EQ(h, Out(8, 400, 26) + " " + Out(4, 1600, 4) + " " + Out(3, 1600, 30) + " " + Out(2, 1600, 14) +
                     " " + Out(1, 400, 10) + " " + In(2, 1600, 14));
    EXPECT_EQ(ArrayBytes(LineDefs, 1600 * 14), before.linedefs);
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(SwapFiles(swapdir).size(), 4u);
    FreeFarMemory(big);
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    Snapshot after = Snapshot::Take();
    EXPECT_EQ(after.sidedefs, before.sidedefs);
    EXPECT_EQ(after.things, before.things);
    EXPECT_TRUE(SwapFiles(swapdir).empty());
}

// Loading under a limit too small for the whole level at once: finished
// arrays move out while the others are read, and all come back intact.
TEST_F(SwapTest, LoadingUnderALowLimitSwapsFinishedArraysOut) {
    OpenMain(MainWith(levelfix::RowOfRooms(1000)));
    Load(1, 1);
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    Snapshot full = Snapshot::Take();
    int16_t minx = MapMinX, maxx = MapMaxX;
    ForgetLevelData();
    TakeSwapHistory();
    // SideDefs alone are 120000 bytes; the whole level about 330000.
    SetMemoryLimit(MemoryInUse() + 200000);
    Load(1, 1);
    EXPECT_NE(TakeSwapHistory(), "");
    EXPECT_EQ(MapMinX, minx);
    EXPECT_EQ(MapMaxX, maxx);
    struct {
        int kind;
        const void *const *ptr;
        size_t bytes;
        const Bytes *want;
    } arrays[] = {
        {KIND_THING, reinterpret_cast<const void *const *>(&Things), NumThings * sizeof(Thing), &full.things},
        {KIND_LINEDEF, reinterpret_cast<const void *const *>(&LineDefs), NumLineDefs * sizeof(LineDef),
         &full.linedefs},
        {KIND_SIDEDEF, reinterpret_cast<const void *const *>(&SideDefs), NumSideDefs * sizeof(SideDef),
         &full.sidedefs},
        {KIND_VERTEX, reinterpret_cast<const void *const *>(&Vertexes), NumVertexes * sizeof(Vertex),
         &full.vertexes},
        {KIND_SECTOR, reinterpret_cast<const void *const *>(&Sectors), NumSectors * sizeof(Sector),
         &full.sectors},
    };
    for (auto &a : arrays) {
        SCOPED_TRACE(a.kind);
        ObjectsNeeded(a.kind, 0);
        ASSERT_NE(*a.ptr, nullptr);
        EXPECT_EQ(ArrayBytes(*a.ptr, a.bytes), *a.want);
    }
}

// A resize whose release swaps out the very array being resized retries on
// the array's current block, whether or not it is needed.  Growing through
// ResizeLevelArray raises the count only after the block is enlarged, so
// the swap-out writes the records that exist (2048 LineDefs fill their
// 28672-byte block exactly).
TEST_F(SwapTest, GrowingAnArrayThatGetsSwappedOutKeepsItsRecords) {
    for (bool needed : {true, false}) {
        SCOPED_TRACE(needed);
        OpenMain(MainWith(levelfix::RowOfRooms(512)));
        Load(1, 1);
        ObjectsNeeded(KIND_LINEDEF, 0);
        Snapshot before = Snapshot::Take();
        ASSERT_EQ(NumLineDefs, 2048);
        if (!needed) ObjectsNeeded(0);
        TakeSwapHistory();
        // The enlarged block (32768 bytes) fits only once the other arrays
        // and the old block are out.
        SetMemoryLimit(MemoryInUse() + 2000);
        ASSERT_EQ(ResizeLevelArray(KIND_LINEDEF, 2049), 1);
        std::string h = TakeSwapHistory();
        EXPECT_NE(h.find(Out(2, 2048, 14)), std::string::npos) << h;
        EXPECT_EQ(h.find(Out(2, 2049, 14)), std::string::npos) << h;
        ASSERT_EQ(NumLineDefs, 2049);
        ASSERT_NE(LineDefs, nullptr);
        EXPECT_EQ(ArrayBytes(LineDefs, 2048 * 14), before.linedefs);
        EXPECT_EQ(ArrayBytes(LineDefs + 2048, 14), Bytes(14, 0));
        SetMemoryLimit(0);
        // A plain resize of the block works the same way.
        ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
        ObjectsNeeded(needed ? KIND_LINEDEF : 0, 0);
        SetMemoryLimit(MemoryInUse() + 2000);
        LineDefs = static_cast<LDPtr>(ResizeFarMemory(LineDefs, 2400 * 14));
        EXPECT_EQ(ArrayBytes(LineDefs, 2048 * 14), before.linedefs);
        SetMemoryLimit(0);
        ForgetLevelData();
        CloseWadFiles();
    }
}

// Memory exhausted with the level on disk: one fatal message, status 5, and
// the swap files deleted (the release does not try to read them back).
TEST_F(SwapTest, ExhaustedMemoryIsFatalOnceAndLeavesNoSwapFiles) {
    LoadRooms(300);
    ChildResult r = RunInChild([] {
        ObjectsNeeded(KIND_SECTOR, 0);
        SetMemoryLimit(MemoryInUse() + 1000);
        GetFarMemory(1000000);
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "\nProgram Error: *** out of memory (cannot allocate 1003520 far bytes) ***\n");
    EXPECT_TRUE(SwapFiles(swapdir).empty());
    // Memory too short even to bring a needed array back.
    r = RunInChild([] {
        ObjectsNeeded(0);
        FreeSomeMemory();
        SetMemoryLimit(MemoryInUse() + 100);
        ObjectsNeeded(KIND_SIDEDEF, 0);
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "\nProgram Error: *** out of memory (cannot allocate 36864 far bytes) ***\n");
    EXPECT_TRUE(SwapFiles(swapdir).empty());
}

TEST_F(SwapTest, SwapFileProblemsAreFatalWithTheirMessages) {
    LoadRooms(10);
    ChildResult r = RunInChild([&] {
        ::setenv("TMPDIR", (dir + "/no/such/folder").c_str(), 1);
        FreeSomeMemory();
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "\nProgram Error: *** error creating temporary file \"{TALVER}XXXXXX\" ***\n");
    r = RunInChild([&] {
        ObjectsNeeded(0);
        FreeSomeMemory();
        std::string lost = LineDefsH;
        std::filesystem::remove(lost);
        std::printf("%s\n", lost.c_str());
        ObjectsNeeded(KIND_LINEDEF, 0);
    });
    EXPECT_EQ(r.status, 5);
    std::string lost = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(r.out, lost + "\n\nProgram Error: *** error opening temporary file \"" + lost + "\" ***\n");
    r = RunInChild([&] {
        ObjectsNeeded(0);
        FreeSomeMemory();
        std::filesystem::resize_file(SideDefsH, 100);
        std::printf("%s\n", SideDefsH.c_str());
        ObjectsNeeded(KIND_SIDEDEF, 0);
    });
    EXPECT_EQ(r.status, 5);
    lost = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(r.out,
              lost + "\n\nProgram Error: *** error reading from temporary file \"" + lost + "\" ***\n");
    EXPECT_TRUE(SwapFiles(swapdir).empty());
}

// The temporary folder may have a long path: names are kept whole.
TEST_F(SwapTest, LongTemporaryPathsWork) {
    std::string deep = swapdir + "/" + std::string(100, 'd') + "/" + std::string(100, 'e');
    std::filesystem::create_directories(deep);
    ::setenv("TMPDIR", deep.c_str(), 1);
    LoadRooms(10);
    Snapshot before = Snapshot::Take();
    ObjectsNeeded(0);
    FreeSomeMemory();
    EXPECT_GT(ThingsH.size(), 200u);
    EXPECT_EQ(ThingsH.rfind(deep + "/{TALVER}", 0), 0u);
    EXPECT_EQ(SwapFiles(deep).size(), 5u);
    ObjectsNeeded(KIND_THING, 0);
    EXPECT_EQ(ArrayBytes(Things, NumThings * sizeof(Thing)), before.things);
    ForgetLevelData();
    EXPECT_TRUE(SwapFiles(deep).empty());
}
