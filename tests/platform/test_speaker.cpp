#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/display.h"
#include "platform/speaker.h"
#include "support/child.h"

namespace {
double Milliseconds(void (*fn)()) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace

TEST(Speaker, HeadlessIsSilentAndDoesNotWait) {
    PlatformSelectHeadless(true);
    double ms = Milliseconds([] {
        SpeakerTone(440);
        PlatformDelay(2000);
        SpeakerOff();
    });
    EXPECT_LT(ms, 1000.0);
}

// With a window back end the delay waits; a tone plays through whatever
// audio device there is, or is silent when none can be opened.
TEST(Speaker, WindowBackEndWaitsAndPlaysOrStaysSilent) {
    for (const char *driver : {"dummy", "no-such-audio-driver"}) {
        fixture::ChildResult r = fixture::RunInChild([&] {
            setenv("SDL_AUDIODRIVER", driver, 1);
            PlatformSelectHeadless(false);
            double ms = Milliseconds([] {
                SpeakerTone(640);
                PlatformDelay(60);
                SpeakerOff();
                SpeakerTone(5); // below what the timer chip makes: silence
                SpeakerOff();
            });
            std::printf("%s\n", ms >= 50.0 ? "waited" : "did not wait");
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "waited\n") << driver;
    }
}
