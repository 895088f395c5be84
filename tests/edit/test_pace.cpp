// Pacing of repeated movements in time, with a clock the tests advance:
// the pacer alone at different pass rates, and the editor's edge scrolling
// with the loop's clock set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/editor_fixture.h"
#include "edit/pace.h"

namespace {

// Steps made over the passes at the given times (ms).
int Steps(edit::Pace &p, const std::vector<uint64_t> &times) {
    int n = 0;
    for (uint64_t t : times)
        n += edit::PaceStep(p, t) ? 1 : 0;
    return n;
}

// Passes every `every` ms from `start`, for `count` passes.
std::vector<uint64_t> Passes(uint64_t start, uint64_t every, int count) {
    std::vector<uint64_t> t;
    for (int i = 0; i < count; i++)
        t.push_back(start + every * static_cast<uint64_t>(i));
    return t;
}

TEST(Pace, EighteenStepsASecondWhateverThePassRate) {
    const struct {
        uint64_t start, every;
        int passes, steps;
        const char *what;
    } cases[] = {
        // A second of passes: steps are due at 0, 55.6, ..., 944.4 ms.
        {0, 1, 1000, 18, "a pass each millisecond"},
        {1000000, 1, 1000, 18, "the same much later"},
        {0, 3, 334, 18, "a pass each 3 ms"},
        {0, 20, 50, 18, "the idle rate of a window"},
        {0, 7, 1429, 180, "ten seconds at 7 ms"},
        // Slower than the steps: one step a pass, never a burst to catch up.
        {0, 100, 10, 10, "a pass each 100 ms"},
        {0, 1000, 5, 5, "a pass each second"},
        // Exactly on the step times the count stays even.
        {0, 0, 1, 1, "one pass steps at once"},
    };
    for (const auto &c : cases) {
        edit::Pace p;
        EXPECT_EQ(Steps(p, Passes(c.start, c.every, c.passes)), c.steps) << c.what;
    }
}

TEST(Pace, StoppingStartsAfresh) {
    edit::Pace p;
    EXPECT_TRUE(edit::PaceStep(p, 500));
    EXPECT_FALSE(edit::PaceStep(p, 510));
    EXPECT_FALSE(edit::PaceStep(p, 555));
    EXPECT_TRUE(edit::PaceStep(p, 556));
    // The condition ends and comes back: the first pass steps at once.
    edit::PaceStop(p);
    EXPECT_TRUE(edit::PaceStep(p, 560));
    EXPECT_FALSE(edit::PaceStep(p, 600));
    // A fresh record steps at once too, whatever the clock says.
    edit::Pace q;
    EXPECT_TRUE(edit::PaceStep(q, 0));
    EXPECT_FALSE(edit::PaceStep(q, 0));
}

// The loop's clock: each read moves it on by the step the test chose.
uint64_t Now = 0, Tick = 0;
int Reads = 0;
uint64_t TestClock() {
    ++Reads;
    Now += Tick;
    return Now;
}

class PaceLoopTest : public editfix::LoopFixture {
  protected:
    void TearDown() override {
        edit::SetLoopClock(nullptr);
        LoopFixture::TearDown();
    }
    // The steps of edge scrolling while the pointer rests on the left edge
    // for the given polls: at scale 1 each step is MoveSpeed * 2
    // = 40 map units.
    int ScrollLeft(int polls) {
        fixture::LevelData l =
            fixture::RectangleRoom(-8192, -128, 8192, 128, {0, 128, "FLOOR01", "CEIL01", 144, 0, 0}, "WALL");
        fixture::AddStarts(l, -96, 64);
        fixture::PutLevel(l);
        OpenDisplay();
        PlatformPushInputLine("mouse 3 239 0");
        PlatformPushInputLine(("poll " + std::to_string(polls)).c_str());
        PlatformPushInputLine("key Esc");
        EditorLoop(1, 1);
        TermGfx();
        EXPECT_EQ(OrigX % 40, 0);
        return -OrigX / 40;
    }
};

// Headless, every pass at the edge is a step, as the loop always did (a
// pass that scrolls asks twice whether a key waits: once for the redraw).
TEST_F(PaceLoopTest, HeadlessEdgeScrollingStepsEveryPass) {
    const struct { int polls, steps; } cases[] = {{2, 1}, {10, 5}, {30, 15}, {101, 51}};
    for (const auto &c : cases)
        EXPECT_EQ(ScrollLeft(c.polls), c.steps) << c.polls << " polls";
}

// With a clock, the loop reads it once a pass at the edge and steps 18
// times a second of it: one step at the first pass and one more for every
// 1/18 s the passes reach after it.  Passes slower than that step once each.
TEST_F(PaceLoopTest, EdgeScrollingSteps18TimesASecondOfTheClock) {
    const struct {
        uint64_t tick; // ms a pass
        int polls;
    } cases[] = {{0, 50}, {1, 1000}, {2, 1000}, {7, 400}, {55, 100}, {56, 100}, {200, 20}};
    for (const auto &c : cases) {
        Now = 5000, Tick = c.tick, Reads = 0;
        edit::SetLoopClock(TestClock);
        int steps = ScrollLeft(c.polls);
        ASSERT_GT(Reads, 0);
        uint64_t elapsed = c.tick * static_cast<uint64_t>(Reads - 1);
        int want = c.tick * 18 >= 1000 ? Reads : 1 + static_cast<int>(elapsed * 18 / 1000);
        EXPECT_EQ(steps, want) << "tick " << c.tick << ", " << Reads << " passes";
        if (c.tick == 2) {
            EXPECT_GE(elapsed, 1000u); // the case covers a second or more
        }
    }
}

} // namespace
