// Fatal errors, the log file and sounds.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "platform/speaker.h"
#include "platform/system.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {
// Set while ProgError releases what is open, so that a fatal error raised
// during that release ends the program at once instead of re-entering.
bool InProgError = false;
} // namespace

void (*ProgErrorHook)() = nullptr;

void ProgError(const char *errstr, ...) {
    if (InProgError) std::exit(5);
    InProgError = true;
    Beep();
    Beep();
    if (GfxMode) {
        PlatformDelay(1000);
        TermGfx();
    }
    va_list args;
    va_start(args, errstr);
    std::printf("\nProgram Error: *** ");
    std::vprintf(errstr, args);
    std::printf(" ***\n");
    va_end(args);
    std::fflush(stdout);
    if (Debug && logfile) {
        va_start(args, errstr);
        std::fprintf(logfile, "\nProgram Error: *** ");
        std::vfprintf(logfile, errstr, args);
        std::fprintf(logfile, " ***\n");
        va_end(args);
        std::fflush(logfile);
    }
    // A save cut short leaves the old file as it was, and the work in
    // memory goes to a rescue file before the level is released.
    PlatformDiscardUnfinishedFiles();
    RescueLevelData();
    ForgetLevelData();
    ForgetWTextureNames();
    ForgetFTextureNames();
    CloseWadFiles();
    if (ProgErrorHook) {
        InProgError = false;
        ProgErrorHook();
    }
    std::exit(5);
}

void LogMessage(const char *logstr, ...) {
    if (!Debug || !logfile) return;
    if (logstr[0] == ':') std::fputs(PlatformTimeStamp().c_str(), logfile);
    va_list args;
    va_start(args, logstr);
    std::vfprintf(logfile, logstr, args);
    va_end(args);
}

void Beep() {
    if (Quieter) return;
    SpeakerTone(640);
    PlatformDelay(100);
    SpeakerOff();
}

void PlaySound(int16_t freq, int16_t msec) {
    if (Quiet) return;
    SpeakerTone(freq);
    PlatformDelay(msec);
    SpeakerOff();
}
