// The speaker as a square wave through SDL audio.  Silent when no audio
// device can be opened and in the headless back end, where delays do not
// wait either.  The device is looked for once, at the first tone.
#include "platform/speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/display.h"
#include "platform/internal.h"

namespace {

SDL_AudioDeviceID Device = 0;
bool AudioTried = false;
int SampleRate = 44100;
std::atomic<int> Frequency{0}; // 0: silence
double Phase = 0;              // used by the audio thread only

void Fill(void *, Uint8 *stream, int len) {
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    int n = len / 2;
    int f = Frequency.load();
    for (int i = 0; i < n; ++i) {
        if (f <= 0) {
            out[i] = 0;
            continue;
        }
        Phase += static_cast<double>(f) / SampleRate;
        if (Phase >= 1.0) Phase -= static_cast<int>(Phase);
        out[i] = Phase < 0.5 ? 3000 : -3000;
    }
}

// Standard error goes nowhere while it lives.  On a machine without a sound
// card the sound libraries below SDL (ALSA's above all) print their failed
// searches straight to standard error, which is the user's prompt; that the
// speaker is silent then is all there is to say.
class QuietStandardError {
  public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

  private:
    int saved_ = -1;
};

bool OpenAudio() {
    if (AudioTried) return Device != 0;
    AudioTried = true;
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Fill;
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!Device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SampleRate = have.freq;
    return true;
}

} // namespace

void SpeakerTone(int freq) {
    if (PlatformHeadless()) return;
    // The timer chip cannot make tones below 19 Hz; nothing above hearing.
    if (freq < 19 || freq > 20000) {
        SpeakerOff();
        return;
    }
    if (!OpenAudio()) return;
    Frequency = freq;
    SDL_PauseAudioDevice(Device, 0);
}

void SpeakerOff() {
    Frequency = 0;
    if (Device) SDL_PauseAudioDevice(Device, 1);
}

void PlatformDelay(int msec) {
    if (PlatformHeadless() || msec <= 0) return;
    // Show the screen and keep the window answering while waiting.
    platform::PumpAndPresent();
    Uint32 end = SDL_GetTicks() + static_cast<Uint32>(msec);
    for (;;) {
        Uint32 now = SDL_GetTicks();
        if (static_cast<int32_t>(end - now) <= 0) break;
        platform::SdlWait(static_cast<int>(end - now));
        platform::PumpAndPresent();
    }
}
