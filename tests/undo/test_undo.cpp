// The undo history on levels put straight into the level arrays: each kind
// of change undone and redone record for record, long mixed sequences, the
// change flags of the positions around a save, the limits, memory pressure
// and arrays swapped out.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "levels/levels.h"
#include "memory/memory.h"
#include "support/levelbuilder.h"
#include "support/swapfolder.h"
#include "swapmem/swapmem.h"
#include "undo/undo.h"

namespace {

constexpr int kKinds[5] = {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR};

// The five arrays byte for byte, with their counts (read from wherever they
// are, bringing swapped-out ones in).
using RawLevel = std::array<std::string, 5>;

RawLevel Raw() {
    RawLevel r;
    const size_t size[5] = {sizeof(Thing), sizeof(LineDef), sizeof(SideDef), sizeof(Vertex), sizeof(Sector)};
    const int16_t *count[5] = {&NumThings, &NumLineDefs, &NumSideDefs, &NumVertexes, &NumSectors};
    for (int a = 0; a < 5; a++) {
        const char *p = static_cast<const char *>(LevelArrayInMemory(kKinds[a]));
        r[a] = p ? std::string(p, size_t(*count[a]) * size[a]) : std::string();
    }
    return r;
}

// One change of the level as a step of the history.
void Step(const std::function<void()> &change) {
    BeginUndoStep();
    change();
    EndUndoStep();
}

class UndoTest : public testing::Test {
  protected:
    void SetUp() override {
        InitSwap();
        ForgetUndoHistory();
        SetUndoHistoryLimit(64ull << 20);
    }
    void TearDown() override {
        ForgetUndoHistory();
        SetUndoHistoryLimit(64ull << 20);
        SetMemoryLimit(0);
        ForgetLevelData();
    }
};

// ---- Each kind of change ------------------------------------------------------

struct ChangeCase {
    const char *what;
    std::function<void()> change;
};

void SetThing(int n, int16_t x) {
    ObjectsNeeded(KIND_THING, 0);
    Things[n].xpos = x;
}

// Deletes record n of an array as the editor does: the records behind it
// move down one place.
void RemoveRecord(int kind, int n) {
    const size_t size = kind == KIND_THING     ? sizeof(Thing)
                        : kind == KIND_LINEDEF ? sizeof(LineDef)
                        : kind == KIND_SIDEDEF ? sizeof(SideDef)
                        : kind == KIND_VERTEX  ? sizeof(Vertex)
                                               : sizeof(Sector);
    int16_t count = kind == KIND_THING     ? NumThings
                    : kind == KIND_LINEDEF ? NumLineDefs
                    : kind == KIND_SIDEDEF ? NumSideDefs
                    : kind == KIND_VERTEX  ? NumVertexes
                                           : NumSectors;
    char *p = static_cast<char *>(LevelArrayInMemory(kind));
    std::memmove(p + n * size, p + (n + 1) * size, (count - n - 1) * size);
    ResizeLevelArray(kind, count - 1);
}

const ChangeCase Changes[] = {
    {"one field", [] { SetThing(3, 999); }},
    {"fields far apart",
     [] {
         SetThing(0, 1);
         SetThing(25, 2);
         ObjectsNeeded(KIND_VERTEX, 0);
         Vertexes[1].y = 77;
         Vertexes[2].y = 78;
         Vertexes[90].x = -5;
     }},
    {"appended records",
     [] {
         ResizeLevelArray(KIND_THING, NumThings + 3);
         ObjectsNeeded(KIND_THING, 0);
         Things[NumThings - 1].type = 2001;
     }},
    {"a record deleted in the middle", [] { RemoveRecord(KIND_LINEDEF, 17); }},
    {"the first and the last record deleted",
     [] {
         RemoveRecord(KIND_SECTOR, 0);
         RemoveRecord(KIND_SECTOR, NumSectors - 1);
     }},
    {"an array emptied", [] { ResizeLevelArray(KIND_THING, 0); }},
    {"every array changed",
     [] {
         for (int kind : kKinds)
             RemoveRecord(kind, 5);
         ResizeLevelArray(KIND_VERTEX, NumVertexes + 1);
         ObjectsNeeded(KIND_SIDEDEF, 0);
         std::memcpy(SideDefs[2].tex3, "NEWWALL1", 8);
     }},
};

TEST_F(UndoTest, EachKindOfChangeIsUndoneAndRedoneExactly) {
    for (const ChangeCase &c : Changes) {
        SCOPED_TRACE(c.what);
        fixture::PutLevel(fixture::RowOfRooms(30));
        ForgetUndoHistory();
        RawLevel before = Raw();
        Step(c.change);
        RawLevel after = Raw();
        ASSERT_NE(before, after);
        ASSERT_EQ(UndoStepCount(), 1);
        ASSERT_TRUE(UndoChange());
        EXPECT_EQ(Raw(), before);
        EXPECT_EQ(RedoStepCount(), 1);
        ASSERT_TRUE(RedoChange());
        EXPECT_EQ(Raw(), after);
        // A step costs what it changed, not the level.
        uint64_t level = 0;
        for (const std::string &a : before)
            level += a.size();
        EXPECT_LT(UndoHistoryBytes() - level, level / 2);
    }
}

TEST_F(UndoTest, AStepThatChangesNothingIsNoStep) {
    fixture::PutLevel(fixture::RowOfRooms(4));
    Step([] { SetThing(1, Things[1].xpos); });
    EXPECT_EQ(UndoStepCount(), 0);
    EXPECT_FALSE(UndoChange());
}

TEST_F(UndoTest, AChangeOutsideAnyStepIsUndoneFirst) {
    fixture::PutLevel(fixture::RowOfRooms(4));
    RawLevel loaded = Raw();
    Step([] { SetThing(0, 10); });
    RawLevel first = Raw();
    // A record appended without a step: undo takes it back first, then the
    // step before it.
    ResizeLevelArray(KIND_SECTOR, NumSectors + 1);
    ASSERT_TRUE(UndoChange());
    EXPECT_EQ(Raw(), first);
    ASSERT_TRUE(UndoChange());
    EXPECT_EQ(Raw(), loaded);
}

// ---- Sequences ---------------------------------------------------------------

// A random change: a field set, a record appended or one deleted.
void RandomChange(std::mt19937 &rng) {
    int kind = kKinds[rng() % 5];
    int16_t count = kind == KIND_THING     ? NumThings
                    : kind == KIND_LINEDEF ? NumLineDefs
                    : kind == KIND_SIDEDEF ? NumSideDefs
                    : kind == KIND_VERTEX  ? NumVertexes
                                           : NumSectors;
    switch (rng() % 3) {
    case 0:
        if (count > 1) {
            RemoveRecord(kind, static_cast<int>(rng() % count));
            break;
        }
        [[fallthrough]];
    case 1: {
        ResizeLevelArray(kind, count + 1);
        char *p = static_cast<char *>(LevelArrayInMemory(kind));
        p[0] = static_cast<char>(rng());
        break;
    }
    default:
        if (count > 0) {
            char *p = static_cast<char *>(LevelArrayInMemory(kind));
            p[rng() % (count * 4)] ^= static_cast<char>(1 + rng() % 255);
        }
    }
}

TEST_F(UndoTest, LongMixedSequencesAreUndoneAndRedoneToTheEnds) {
    fixture::PutLevel(fixture::RowOfRooms(50));
    std::mt19937 rng(5);
    std::vector<RawLevel> states = {Raw()};
    for (int i = 0; i < 150; i++) {
        Step([&] { RandomChange(rng); });
        states.push_back(Raw());
    }
    ASSERT_EQ(UndoStepCount(), 150);
    // Back through every state to the first, and one more beeps.
    for (int i = 149; i >= 0; i--) {
        ASSERT_TRUE(UndoChange()) << i;
        ASSERT_EQ(Raw(), states[static_cast<size_t>(i)]) << i;
    }
    EXPECT_FALSE(UndoChange());
    EXPECT_EQ(Raw(), states[0]);
    for (int i = 1; i <= 150; i++) {
        ASSERT_TRUE(RedoChange()) << i;
        ASSERT_EQ(Raw(), states[static_cast<size_t>(i)]) << i;
    }
    EXPECT_FALSE(RedoChange());
    EXPECT_EQ(Raw(), states[150]);
}

TEST_F(UndoTest, ANewChangeAfterUndoDropsTheRedoSteps) {
    fixture::PutLevel(fixture::RowOfRooms(4));
    for (int16_t x : {10, 20, 30})
        Step([x] { SetThing(0, x); });
    ASSERT_TRUE(UndoChange());
    ASSERT_TRUE(UndoChange());
    EXPECT_EQ(RedoStepCount(), 2);
    Step([] { SetThing(1, 55); });
    EXPECT_EQ(RedoStepCount(), 0);
    EXPECT_FALSE(RedoChange());
    EXPECT_EQ(UndoStepCount(), 2);
    ASSERT_TRUE(UndoChange());
    EXPECT_EQ(Things[0].xpos, 10);
    EXPECT_NE(Things[1].xpos, 55);
}

// ---- The change flags ----------------------------------------------------------

#define EXPECT_FLAGS(c, m)                                                                                   \
    do {                                                                                                     \
        EXPECT_EQ(MadeChanges, c);                                                                           \
        EXPECT_EQ(MadeMapChanges, m);                                                                        \
    } while (0)

TEST_F(UndoTest, FlagsGoWithThePositions) {
    const struct {
        Bool changes, mapchanges; // as loaded
    } loaded[] = {{0, 0}, {0, 1}, {1, 1}};
    for (const auto &l : loaded) {
        fixture::PutLevel(fixture::RowOfRooms(4));
        ForgetUndoHistory();
        MadeChanges = l.changes;
        MadeMapChanges = l.mapchanges;
        // A Thing moved (only MadeChanges), then a vertex (both).
        Step([] {
            SetThing(0, 5);
            MadeChanges = 1;
        });
        Step([] {
            ObjectsNeeded(KIND_VERTEX, 0);
            Vertexes[0].x = 3;
            MadeChanges = MadeMapChanges = 1;
        });
        ASSERT_TRUE(UndoChange());
        EXPECT_FLAGS(1, l.mapchanges);
        ASSERT_TRUE(UndoChange());
        EXPECT_FLAGS(l.changes, l.mapchanges);
        ASSERT_TRUE(RedoChange());
        EXPECT_FLAGS(1, l.mapchanges);
        ASSERT_TRUE(RedoChange());
        EXPECT_FLAGS(1, 1);
    }
}

// A save as the editor makes it: a step without changes of the arrays that
// clears MadeChanges, and MadeMapChanges when it rebuilt the nodes.
void Save(bool rebuild) {
    Step([rebuild] {
        MadeChanges = 0;
        if (rebuild) MadeMapChanges = 0;
    });
}

TEST_F(UndoTest, AfterASaveEveryOtherPositionIsChanged) {
    fixture::PutLevel(fixture::RowOfRooms(4));
    // Loaded unchanged; a Thing moved, a vertex moved, a Sector changed.
    Step([] {
        SetThing(0, 5);
        MadeChanges = 1;
    });
    Step([] {
        ObjectsNeeded(KIND_VERTEX, 0);
        Vertexes[0].x = 3;
        MadeChanges = MadeMapChanges = 1;
    });
    Step([] {
        ObjectsNeeded(KIND_SECTOR, 0);
        Sectors[0].light = 7;
        MadeChanges = 1;
    });
    // Saved after undoing the Sector change, with the nodes rebuilt.
    ASSERT_TRUE(UndoChange());
    Save(true);
    EXPECT_FLAGS(0, 0);
    EXPECT_EQ(UndoStepCount(), 2); // the save is no step
    // Redoing the Sector change: changed, but the geometry is as saved.
    ASSERT_TRUE(RedoChange());
    EXPECT_FLAGS(1, 0);
    ASSERT_TRUE(UndoChange());
    EXPECT_FLAGS(0, 0);
    // Undoing the vertex: the saved nodes no longer fit.
    ASSERT_TRUE(UndoChange());
    EXPECT_FLAGS(1, 1);
    ASSERT_TRUE(UndoChange());
    EXPECT_FLAGS(1, 1);
    // Saved at the loaded level without a rebuild (the user declined it):
    // the geometry flag stays as it was, and the saved position is clean.
    Save(false);
    EXPECT_FLAGS(0, 1);
    ASSERT_TRUE(RedoChange());
    EXPECT_FLAGS(1, 1);
}

// ---- Limits and memory -------------------------------------------------------

TEST_F(UndoTest, TheOldestStepsGoWhenTheHistoryIsFull) {
    // Each step rewrites every SideDef of the level (about 58 KB each way).
    fixture::PutLevel(fixture::RowOfRooms(500));
    for (uint64_t limit : {uint64_t(2) << 20, UndoHistoryLimit()}) {
        SCOPED_TRACE(limit);
        ForgetUndoHistory();
        SetUndoHistoryLimit(limit);
        std::vector<RawLevel> states = {Raw()};
        int steps = limit < (64ull << 20) ? 40 : 600;
        for (int i = 0; i < steps; i++) {
            Step([i] {
                ObjectsNeeded(KIND_SIDEDEF, 0);
                for (int n = 0; n < NumSideDefs; n++)
                    SideDefs[n].xoff = static_cast<int16_t>(i + 1);
            });
            states.push_back(Raw());
            ASSERT_LE(UndoHistoryBytes(), limit);
        }
        int held = UndoStepCount();
        EXPECT_LT(held, steps);
        EXPECT_GE(held, limit < (64ull << 20) ? 10 : 100);
        // What is held is the newest steps, undone exactly.
        for (int i = steps - 1; i >= steps - held; i--) {
            ASSERT_TRUE(UndoChange());
            ASSERT_EQ(Raw(), states[static_cast<size_t>(i)]);
        }
        EXPECT_FALSE(UndoChange());
    }
}

TEST_F(UndoTest, UnderMemoryPressureOldStepsGoInsteadOfFailing) {
    fixture::PutLevel(fixture::RowOfRooms(200));
    for (int i = 0; i < 30; i++)
        Step([i] {
            ObjectsNeeded(KIND_SIDEDEF, 0);
            for (int n = 0; n < NumSideDefs; n++)
                SideDefs[n].yoff = static_cast<int16_t>(i);
        });
    ASSERT_EQ(UndoStepCount(), 30);
    // Little room left: the history keeps to half of what the rest leaves
    // free, and the next steps drop old ones.
    uint64_t history = UndoHistoryBytes();
    SetMemoryLimit(MemoryInUse() + 100000);
    RawLevel before = Raw();
    Step([] { SetThing(0, 1234); });
    EXPECT_LT(UndoStepCount(), 30);
    EXPECT_LT(UndoHistoryBytes(), history);
    ASSERT_TRUE(UndoChange());
    EXPECT_EQ(Raw(), before);
    // An allocation that the rest of the program cannot do without takes
    // the history's memory, the copy last, rather than failing.
    SetMemoryLimit(MemoryInUse() + 1000);
    void *block = GetFarMemory(static_cast<uint32_t>(UndoHistoryBytes() / 2));
    EXPECT_NE(block, nullptr);
    FreeFarMemory(block);
    // With no history the next step takes the copy afresh when there is
    // room, and undo works again.
    SetMemoryLimit(0);
    before = Raw();
    Step([] { SetThing(1, 4321); });
    ASSERT_TRUE(UndoChange());
    EXPECT_EQ(Raw(), before);
}

TEST_F(UndoTest, TheCopyGoesWhenAStepCannotBeRecordedOtherwise) {
    fixture::PutLevel(fixture::RowOfRooms(200));
    BeginUndoStep();
    SetThing(0, 77);
    RawLevel changed = Raw();
    // The arrays on disk and too little memory to bring the LineDefs back
    // beside the copy: the history gives the copy back and records nothing,
    // and the level is as it was.
    ObjectsNeeded(0);
    FreeSomeMemory();
    SetMemoryLimit(MemoryInUse() + 10000);
    EndUndoStep();
    EXPECT_EQ(UndoStepCount(), 0);
    EXPECT_EQ(UndoHistoryBytes(), 0u);
    SetMemoryLimit(0);
    EXPECT_EQ(Raw(), changed);
    EXPECT_FALSE(UndoChange());
    // The next step starts the history afresh.
    Step([] { SetThing(0, 78); });
    ASSERT_TRUE(UndoChange());
    EXPECT_EQ(Raw(), changed);
}

TEST_F(UndoTest, WorksWithArraysSwappedOut) {
    std::string dir = fixture::TempDir("undo-swap");
    fixture::SwapFolder swap;
    swap.Use(dir);
    fixture::PutLevel(fixture::RowOfRooms(100));
    RawLevel before = Raw();
    // Every array on disk before the step ends and before each undo and
    // redo; the needed set is the caller's again afterwards.
    auto swapout = [] {
        ObjectsNeeded(0);
        FreeSomeMemory();
        ObjectsNeeded(KIND_SECTOR, 0);
        FreeSomeMemory();
    };
    Step([&] {
        RemoveRecord(KIND_LINEDEF, 3);
        SetThing(7, -7);
        swapout();
    });
    RawLevel after = Raw();
    swapout();
    ASSERT_TRUE(UndoChange());
    EXPECT_EQ(NeedSectors, 1);
    EXPECT_EQ(NeedLineDefs, 0);
    EXPECT_NE(Sectors, nullptr);
    EXPECT_EQ(Raw(), before);
    swapout();
    ASSERT_TRUE(RedoChange());
    EXPECT_EQ(Raw(), after);
    ForgetUndoHistory();
    ForgetLevelData();
    EXPECT_TRUE(fixture::SwapFiles(dir).empty());
    swap.Restore();
    std::filesystem::remove_all(dir);
}

} // namespace
