// Pacing of the editor's movements that repeat while a condition holds
// (edge scrolling): a fixed number of steps a second, whatever the speed of
// the machine.  The program was written for a PC whose loop ran about as
// often as its timer ticked, 18.2 times a second; today a pass takes a few
// milliseconds, and a step each pass would fling the view across the map.
#pragma once

#include <cstdint>

namespace edit {

constexpr int PaceStepsPerSecond = 18;

// A clock in milliseconds that only runs forward.
using PaceClock = uint64_t (*)();

// One repeating movement.  A fresh record (or one after PaceStop) steps at
// once.
struct Pace {
    bool running = false;
    uint64_t next = 0; // when the next step is due, in 1/18000 s
};

// Whether a step is due at time now (milliseconds) while the condition
// holds: the first pass steps at once, later passes when a step's time has
// come, 1/18 s after the previous one was due, so that passes at any rate
// average 18 steps a second.  A pass more than a step late steps once and
// starts the count afresh: a slow pass never brings a burst of steps.
bool PaceStep(Pace &p, uint64_t now);
// The condition no longer holds.
void PaceStop(Pace &p);

// The clock of the editor loop's paced movements: the platform's clock in a
// window; none in the headless back end, where every pass steps, so that an
// input script moves the view one step a pass as it always did.
PaceClock LoopClock();
// Test hook: the loop's clock (null back to the above).
void SetLoopClock(PaceClock clock);

} // namespace edit
