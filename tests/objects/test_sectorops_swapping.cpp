// The Sector operations, the vertical alignment, doors and lifts with a
// memory limit so low that the level arrays are swapped out and back in
// while they run: the level must come out exactly as without the limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "levels/level_fixture.h"
#include "memory/memory.h"
#include "objects/align.h"
#include "objects/doors.h"
#include "objects/sectorops.h"
#include "objects/test_sectorops_rooms.h"

using namespace objfix;
using rooms::Builder;

namespace {

using SectorSwappingTest = SwappingObjectsTest;

// A row of 60 groups of three rooms A | M | B (Sectors 3g, 3g + 1, 3g + 2),
// 10 LineDefs each: walls 10g + 3 (A|M, M on its first side) and 10g + 6
// (M|B, M on its second side) are two-sided.
Builder Groups() {
    Builder b;
    for (int g = 0; g < 60; g++) {
        int x = 700 * g, a = b.Sec(g % 5 * 8), m = b.Sec(g % 3 * 16, 100), bb = b.Sec(g % 4 * 24, 200);
        b.Line(x, 0, x, 256, a);
        b.Line(x, 256, x + 256, 256, a);
        b.Line(x + 256, 0, x, 0, a);
        b.Line(x + 256, 0, x + 256, 256, m, a);
        b.Line(x + 256, 256, x + 320, 256, m);
        b.Line(x + 320, 0, x + 256, 0, m);
        b.Line(x + 320, 0, x + 320, 256, bb, m);
        b.Line(x + 320, 256, x + 576, 256, bb);
        b.Line(x + 576, 256, x + 576, 0, bb);
        b.Line(x + 576, 0, x + 320, 0, bb);
    }
    // Things, which none of the operations needs, give the swapper
    // something to keep out of memory.
    for (int t = 0; t < 3000; t++)
        b.l.things.push_back({static_cast<int16_t>(t % 700 * 60), 128, 0, 1, 7});
    return b;
}

// With squeeze, before each operation the memory limit is set just above
// what the level takes, so that the operation's first allocations swap.
void Squeeze(bool squeeze) {
    if (!squeeze) return;
    SetMemoryLimit(0);
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    SetMemoryLimit(MemoryInUse() + 40);
    ObjectsNeeded(0);
}

void RunOperations(Builder b, bool squeeze) {
    Expert = 1;
    for (int g = 0; g < 10; g++) {
        Squeeze(squeeze);
        MakeDoorFromSector(3 * g + 1);
    }
    for (int g = 10; g < 20; g++) {
        Squeeze(squeeze);
        MakeLiftFromSector(3 * g + 1);
    }
    // A's diagonal and B's middle: Vertexes and LineDefs are appended, so
    // the fixture's numbers still name the same objects.
    for (int g = 20; g < 30; g++) {
        Squeeze(squeeze);
        SplitSector(b.V(700 * g, 0), b.V(700 * g + 256, 256));
    }
    for (int g = 30; g < 40; g++) {
        Squeeze(squeeze);
        SplitLineDefsAndSector(10 * g + 7, 10 * g + 9);
    }
    Squeeze(squeeze);
    SelPtr walls = nullptr;
    for (int g = 40; g < 50; g++) {
        SelectObject(&walls, 10 * g + 3);
        SelectObject(&walls, 10 * g + 6);
    }
    DeleteLineDefsJoinSectors(&walls);
    Squeeze(squeeze);
    SelPtr row = nullptr;
    for (int s = 0; s < 40; s += 3)
        SelectObject(&row, s);
    DistributeSectorFloors(row);
    DistributeSectorCeilings(row);
    MergeSectors(&row);
    ForgetSelection(&row);
    Squeeze(squeeze);
    SelPtr sides = nullptr;
    for (int sd = 0; sd < NumSideDefs; sd += 5)
        SelectObject(&sides, sd);
    AlignTexturesY(&sides);
    SetMemoryLimit(0);
}

TEST_F(SectorSwappingTest, SameResultsWhileArraysSwap) {
    const Builder b = Groups();
    fixture::PutLevel(b.l);
    RunOperations(b, false);
    EXPECT_TRUE(fixture::LevelInvariants());
    const fixture::LevelData want = fixture::TakeLevel();
    // Every operation did its work: 20 door and 20 lift LineDefs, Sectors
    // added by 20 splits and removed by 20 joins and a merge of 14.
    int doors = 0, lifts = 0;
    for (auto &d : want.linedefs) {
        doors += d.type == 1;
        lifts += d.type == 62 || d.type == 88;
    }
    EXPECT_EQ(doors, 20);
    EXPECT_EQ(lifts, 20);
    EXPECT_EQ(want.sectors.size(), 180u + 20 - 20 - 13);
    EXPECT_EQ(TakeSwapHistory(), "");

    fixture::PutLevel(b.l);
    RunOperations(b, true);
    std::string history = TakeSwapHistory();
    size_t swaps = 0;
    for (size_t p = history.find("out "); p != std::string::npos; p = history.find("out ", p + 1))
        swaps++;
    EXPECT_GT(swaps, 20u) << history;
    const fixture::LevelData got = fixture::TakeLevel();
    EXPECT_EQ(fixture::PackLineDefs(got.linedefs), fixture::PackLineDefs(want.linedefs));
    EXPECT_EQ(fixture::PackSideDefs(got.sidedefs), fixture::PackSideDefs(want.sidedefs));
    EXPECT_EQ(fixture::PackVertexes(got.vertexes), fixture::PackVertexes(want.vertexes));
    EXPECT_EQ(fixture::PackSectors(got.sectors), fixture::PackSectors(want.sectors));
    EXPECT_TRUE(fixture::LevelInvariants());
}

} // namespace
