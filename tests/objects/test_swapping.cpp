// The object operations with a memory limit so low that the level arrays
// are swapped out and back in while they run: the results must be exactly
// those of a run without the limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "levels/level_fixture.h"
#include "memory/memory.h"
#include "objects/objects_fixture.h"
#include "swapmem/swapmem.h"

using namespace objfix;
using fixture::LevelData;

namespace {

using SwappingTest = SwappingObjectsTest;

std::string Num(int n) {
    return std::to_string(n) + " ";
}

// A mix of every operation, on a row of rooms 64 units apart; what the
// operations return goes into the result.
std::string RunOperations() {
    std::string out;
    Expert = 1;
    for (int kind : {KIND_THING, KIND_LINEDEF, KIND_VERTEX, KIND_SECTOR})
        for (int x : {0, 24, 640, 6000, 12000})
            out += Num(GetCurObject(kind, x - 4, 28, x + 4, 36));
    // Copy the first fifty rooms, whole, and move the copies north.
    SelPtr rooms = SelectObjectsInBox(KIND_SECTOR, -8, -8, 50 * 64 - 8, 72);
    for (int n : ListOf(rooms))
        out += Num(n);
    CopyObjects(KIND_SECTOR, rooms);
    MoveObjectsToCoords(KIND_SECTOR, nullptr, 0, 0, 0);
    out += Num(MoveObjectsToCoords(KIND_SECTOR, rooms, 3, 1021, 8));
    for (int n : ListOf(rooms)) {
        int x, y;
        GetObjectCoords(KIND_SECTOR, n, &x, &y);
        out += Num(x) + Num(y);
    }
    // Things: copied, then turned and scaled about their centre.
    SelPtr things = SelectObjectsInBox(KIND_THING, 0, 0, 100 * 64, 64);
    CopyObjects(KIND_THING, things);
    RotateAndScaleObjects(KIND_THING, things, 0.3, 0.9);
    ForgetSelection(&things);
    // LineDefs: split every seventh, move some by their Vertexes.
    SelPtr lines = nullptr;
    for (int n = 0; n < NumLineDefs; n += 7)
        SelectObject(&lines, n);
    SplitLineDefs(lines);
    MoveObjectsToCoords(KIND_LINEDEF, nullptr, 0, 0, 0);
    MoveObjectsToCoords(KIND_LINEDEF, lines, 16, 0, 0);
    RotateAndScaleObjects(KIND_LINEDEF, lines, -0.2, 1.1);
    ForgetSelection(&lines);
    // A Vertex dragged onto another, one onto a LineDef, then merged.
    ObjectsNeeded(KIND_VERTEX, 0);
    Vertexes[401] = Vertexes[405];
    Vertexes[409].x = static_cast<int16_t>((Vertexes[410].x + Vertexes[411].x) / 2);
    Vertexes[409].y = static_cast<int16_t>((Vertexes[410].y + Vertexes[411].y) / 2);
    SelPtr dragged = MakeList({401, 409});
    out += Num(AutoMergeVertices(&dragged));
    for (int n : ListOf(dragged))
        out += Num(n);
    MergeVertices(&dragged);
    // Deletions of every kind, lists with numbers on both sides of each other.
    for (int kind : {KIND_VERTEX, KIND_SECTOR, KIND_LINEDEF, KIND_SIDEDEF, KIND_THING}) {
        SelPtr list = nullptr;
        for (int n = GetMaxObjectNum(kind) / 3; n > 0; n -= 37)
            SelectObject(&list, n);
        SelectObject(&list, GetMaxObjectNum(kind));
        DeleteObjects(kind, &list);
    }
    SelPtr joins = MakeList({10, 20, 30});
    DeleteVerticesJoinLineDefs(joins);
    ForgetSelection(&joins);
    out += Num(FindFreeTag());
    SelPtr flips = MakeList({1, 2, 3});
    FlipLineDefs(flips, TRUE);
    ForgetSelection(&flips);
    ForgetSelection(&rooms);
    return out;
}

struct Packed {
    fixture::Bytes things, linedefs, sidedefs, vertexes, sectors;
    bool operator==(const Packed &) const = default;
};

Packed PackLevel() {
    LevelData l = fixture::TakeLevel();
    return {fixture::PackThings(l.things), fixture::PackLineDefs(l.linedefs),
            fixture::PackSideDefs(l.sidedefs), fixture::PackVertexes(l.vertexes),
            fixture::PackSectors(l.sectors)};
}

TEST_F(SwappingTest, OperationsGiveTheSameResultsWhileArraysSwap) {
    const LevelData level = levelfix::RowOfRooms(300);
    fixture::PutLevel(level);
    std::string want = RunOperations();
    Packed wantlevel = PackLevel();
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_EQ(TakeSwapHistory(), "");

    fixture::PutLevel(level);
    ObjectsNeeded(0);
    SetMemoryLimit(MemoryInUse() + 15000);
    std::string got = RunOperations();
    SetMemoryLimit(0);
    std::string history = TakeSwapHistory();
    size_t swaps = 0;
    for (size_t p = history.find("out "); p != std::string::npos; p = history.find("out ", p + 1))
        swaps++;
    EXPECT_GT(swaps, 20u) << history;
    EXPECT_EQ(got, want);
    EXPECT_TRUE(PackLevel() == wantlevel);
    EXPECT_TRUE(fixture::LevelInvariants());
}

} // namespace
