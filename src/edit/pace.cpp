// Pacing of repeated movements in time.
#include "edit/pace.h"

#include "platform/display.h"
#include "platform/system.h"

namespace edit {

namespace {
// One step in the units of Pace::next.
constexpr uint64_t Step = 1000;
PaceClock TestClock = nullptr;
} // namespace

bool PaceStep(Pace &p, uint64_t now) {
    uint64_t t = now * PaceStepsPerSecond;
    if (!p.running || t >= p.next + Step) {
        p.running = true;
        p.next = t + Step;
        return true;
    }
    if (t < p.next) return false;
    p.next += Step;
    return true;
}

void PaceStop(Pace &p) {
    p.running = false;
}

PaceClock LoopClock() {
    if (TestClock) return TestClock;
    return PlatformHeadless() ? nullptr : PlatformMilliseconds;
}

void SetLoopClock(PaceClock clock) {
    TestClock = clock;
}

} // namespace edit
