#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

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

// Looking for an audio device that is not there prints nothing: the sound
// libraries' complaints would land in the user's prompt.  The tone is then
// silent, and the device is not looked for again.
TEST(Speaker, NoAudioDeviceMeansNoNoise) {
    const struct {
        const char *driver, *device;
    } cases[] = {
        {nullptr, nullptr},                      // whatever the machine has
        {"alsa", "talverin-no-such-device"},     // ALSA prints to standard error
        {"pulseaudio", "talverin-no-such-sink"}, //
        {"no-such-audio-driver", nullptr},       //
    };
    for (const auto &c : cases) {
        fixture::ChildResult r = fixture::RunInChild([&] {
            if (c.driver) setenv("SDL_AUDIODRIVER", c.driver, 1);
            if (c.device) setenv("AUDIODEV", c.device, 1);
            char name[] = "/tmp/talverin-stderr-XXXXXX";
            int fd = mkstemp(name);
            if (fd < 0 || !std::freopen(name, "w", stderr)) std::exit(2);
            PlatformSelectHeadless(false);
            for (int i = 0; i < 3; i++) {
                SpeakerTone(640);
                PlatformDelay(10);
                SpeakerOff();
            }
            std::fflush(stderr);
            std::fprintf(stderr, "after\n");
            std::fflush(stderr);
            FILE *f = std::fopen(name, "r");
            char buf[4096] = "";
            size_t n = f ? std::fread(buf, 1, sizeof buf - 1, f) : 0;
            buf[n] = 0;
            std::printf("%s", buf);
            std::remove(name);
        });
        EXPECT_EQ(r.status, 0);
        // Standard error still works after the search.
        EXPECT_EQ(r.out, "after\n") << (c.driver ? c.driver : "default driver");
    }
}
