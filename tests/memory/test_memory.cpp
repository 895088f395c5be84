#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "memory/memory.h"
#include "support/child.h"
#include "swapmem/swapmem.h"

TEST(Memory, RoundsLargeSizesToPagesOf4096) {
    // Sizes up to 1023 stay as asked; from 1024 on they go up to whole pages, so 4097 takes two
    // pages (8192) and 100000 takes 25 (102400). That last size does not fit uint16_t, so it has
    // to go through the far call.
    struct Case { uint32_t asked, rounded; bool far; } cases[] = {
        {1023, 1023, false}, {1024, 4096, false}, {4096, 4096, false}, {4097, 8192, false},
        {61441, 65536, false}, {65535, 65536, false}, {100000, 102400, true}, {0, 0, true},
    };
    for (const Case &c : cases) {
        void *p = c.far ? GetFarMemory(c.asked) : GetMemory(static_cast<uint16_t>(c.asked));
        EXPECT_EQ(LastRoundedSize(), c.rounded) << c.asked;
        c.far ? FreeFarMemory(p) : FreeMemory(p);
    }
}

TEST(Memory, CountsBytesAndKeepsContentsOnResize) {
    uint64_t before = MemoryInUse();
    char *p = static_cast<char *>(GetMemory(100));
    EXPECT_EQ(MemoryInUse(), before + 100);
    for (int i = 0; i < 100; i++) p[i] = static_cast<char>(i);
    // The block came from GetMemory, so both families must share their bookkeeping. 5000 rounds to
    // 8192, which replaces the old 100 in the count.
    p = static_cast<char *>(ResizeFarMemory(p, 5000));
    EXPECT_EQ(MemoryInUse(), before + 8192);
    for (int i = 0; i < 100; i++) ASSERT_EQ(p[i], static_cast<char>(i));
    FreeFarMemory(p);
    EXPECT_EQ(MemoryInUse(), before);
}

// Small blocks are kept and handed out again: resized within their size,
// out of it and back they keep their bytes, a resize that fails leaves them
// as they were, and blocks given back on another thread, which then ends,
// serve this one again; the count stays exact throughout.
TEST(Memory, SmallBlocksKeepContentsAcrossResizesAndThreads) {
    uint64_t before = MemoryInUse();
    struct Step {
        uint32_t size;
    } steps[] = {{1}, {20}, {24}, {60}, {64}, {65}, {200}, {40}, {0}, {16}};
    char *p = static_cast<char *>(GetFarMemory(1));
    p[0] = 'x';
    uint32_t have = 1;
    for (const Step &st : steps) {
        p = static_cast<char *>(ResizeFarMemory(p, st.size));
        EXPECT_EQ(MemoryInUse(), before + st.size) << st.size;
        for (uint32_t i = 0; i < std::min(have, st.size); i++)
            ASSERT_EQ(p[i], i == 0 ? 'x' : char(i)) << st.size;
        for (uint32_t i = 1; i < st.size; i++)
            p[i] = char(i);
        if (st.size) p[0] = 'x';
        have = st.size;
    }
    FailNextAllocations(1);
    EXPECT_EQ(TryResizeFarMemory(p, 300), nullptr);
    EXPECT_EQ(p[0], 'x');
    FreeFarMemory(p);
    EXPECT_EQ(MemoryInUse(), before);

    std::vector<void *> blocks;
    for (int i = 0; i < 10000; i++) {
        blocks.push_back(GetFarMemory(uint32_t(8 + i % 57)));
        std::memset(blocks.back(), 0x5a, size_t(8 + i % 57));
    }
    std::thread([&] {
        for (void *b : blocks)
            FreeFarMemory(b);
    }).join();
    EXPECT_EQ(MemoryInUse(), before);
    blocks.clear();
    for (int i = 0; i < 10000; i++) {
        blocks.push_back(GetMemory(uint16_t(i % 65)));
        std::memset(blocks.back(), 0xa5, size_t(i % 65));
    }
    for (void *b : blocks)
        FreeMemory(b);
    EXPECT_EQ(MemoryInUse(), before);
}

TEST(Memory, OneFailureIsRetriedSilently) {
    FailNextAllocations(1);
    void *p = GetMemory(10);
    EXPECT_NE(p, nullptr);
    FreeMemory(p);
}

TEST(MemoryDeathTest, TwoFailuresAreFatal) {
    EXPECT_EXIT(
        {
            FailNextAllocations(2);
            GetMemory(5000);
        },
        testing::ExitedWithCode(5), "");
    testing::internal::CaptureStdout();
    EXPECT_EXIT(
        {
            FailNextAllocations(2);
            GetFarMemory(100000);
        },
        testing::ExitedWithCode(5), "");
    testing::internal::GetCapturedStdout();
}

// Each allocator names itself and the rounded size; sizes near 4 GiB are
// rounded without wrapping to a small block.
TEST(Memory, ExhaustionMessagesGiveTheRoundedSize) {
    struct Case {
        int fn;
        uint32_t size;
        const char *message;
    } cases[] = {
        {0, 5000, "out of memory (cannot allocate 8192 bytes)"},
        {1, 1023, "out of memory (cannot reallocate 1023 bytes)"},
        {2, 100000, "out of memory (cannot allocate 102400 far bytes)"},
        {3, 4097, "out of memory (cannot reallocate 8192 far bytes)"},
        {2, 0xffffffffu, "out of memory (cannot allocate 4294967296 far bytes)"},
    };
    for (const Case &c : cases) {
        fixture::ChildResult r = fixture::RunInChild([&] {
            // Kept where LeakSanitizer sees them when ProgError ends the
            // child (a block only the dead local held would count as leaked).
            static void *small, *far;
            small = GetMemory(10);
            far = GetFarMemory(10);
            // One spare byte makes every request in the table fail, however small its growth.
            SetMemoryLimit(MemoryInUse() + 1);
            if (c.fn == 0) GetMemory(static_cast<uint16_t>(c.size));
            if (c.fn == 1) ResizeMemory(small, static_cast<uint16_t>(c.size));
            if (c.fn == 2) GetFarMemory(c.size);
            if (c.fn == 3) ResizeFarMemory(far, c.size);
        });
        EXPECT_EQ(r.status, 5) << c.message;
        EXPECT_EQ(r.out, std::string("\nProgram Error: *** ") + c.message + " ***\n");
    }
}

TEST(Memory, LimitRefusesBeyondIt) {
    uint64_t old = MemoryLimit();
    SetMemoryLimit(MemoryInUse() + 50000);
    // 40000 rounds to 40960, which leaves 9040 of the 50000 bytes, too few for the same request
    // again.
    void *a = GetFarMemory(40000);
    EXPECT_LE(FreeMemoryFigure(), 10000u);
    EXPECT_EXIT(GetFarMemory(40000), testing::ExitedWithCode(5), "");
    FreeFarMemory(a);
    SetMemoryLimit(old);
}

TEST(Memory, FreeFigureWithoutLimitFitsTheStatusBar) {
    uint64_t old = MemoryLimit();
    // A limit of 0 means none; the figure must still fit eight digits.
    SetMemoryLimit(0);
    EXPECT_GT(FreeMemoryFigure(), 0u);
    EXPECT_LE(FreeMemoryFigure(), 99999999u);
    SetMemoryLimit(old);
}

namespace {

// A low-memory handler that says the block moved to Moved.
int Calls = 0;
void *AskedFor = nullptr;
void *Moved = nullptr;
void *MoveBlock(void *block) {
    Calls++;
    AskedFor = block;
    return block ? Moved : nullptr;
}

} // namespace

TEST(Memory, AFailureAsksTheLowMemoryHandlerOnceAndRetriesWhereItSays) {
    SetLowMemoryHandler(MoveBlock);
    FailNextAllocations(1);
    void *p = GetMemory(100);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(AskedFor, nullptr);

    // The release moved the block being resized: the retry resizes the
    // block where it is now, with its contents.
    char *old = static_cast<char *>(GetFarMemory(10));
    Moved = GetFarMemory(10);
    std::memset(old, 'O', 10);
    std::memset(Moved, 'M', 10);
    FailNextAllocations(1);
    char *q = static_cast<char *>(ResizeFarMemory(old, 5000));
    EXPECT_EQ(Calls, 2);
    EXPECT_EQ(AskedFor, old);
    EXPECT_EQ(std::string(q, 10), std::string(10, 'M'));
    FreeFarMemory(q);
    FreeFarMemory(old);
    FreeMemory(p);
    InstallSwapper();
}
