// Fatal errors, the log file and sounds.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system.h"
#include "zelk/zelk.h"

namespace {
// Set while ProgError releases what is open, so that a fatal error raised
// during that release ends the program at once instead of re-entering.
bool InProgError = false;

// Plain arrays, not a vector: the test program registers from a static
// initializer, which may run before this file's dynamic initialization.
struct FatalHandler {
    void (*fn)();
    bool before_message;
};
FatalHandler FatalHandlers[16];
int NumFatalHandlers = 0;

void RunFatalHandlers(bool before_message) {
    for (int i = 0; i < NumFatalHandlers; i++)
        if (FatalHandlers[i].before_message == before_message) FatalHandlers[i].fn();
}
} // namespace

void AtProgError(void (*handler)(), bool before_message) {
    for (int i = 0; i < NumFatalHandlers; i++)
        if (FatalHandlers[i].fn == handler) return;
    // A fixed number of modules register; more is a mistake of the program.
    if (NumFatalHandlers == static_cast<int>(sizeof FatalHandlers / sizeof FatalHandlers[0])) std::abort();
    FatalHandlers[NumFatalHandlers++] = {handler, before_message};
}

void (*ProgErrorHook)() = nullptr;

void ProgError(const char *errstr, ...) {
    if (InProgError) std::exit(5);
    InProgError = true;
    Beep();
    Beep();
    RunFatalHandlers(true);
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
    // A save cut short leaves the old file as it was; then the program's
    // handlers release and rescue what it holds.
    PlatformDiscardUnfinishedFiles();
    RunFatalHandlers(false);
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

namespace {
void (*SoundOutput)(int16_t freq, int16_t msec) = nullptr;
void (*MessageOutput)(const char *text) = nullptr;
} // namespace

void SetProgressMessageOutput(void (*show)(const char *text)) {
    MessageOutput = show;
}

void ProgressMessage(const char *fmt, ...) {
    if (!MessageOutput) return;
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    MessageOutput(text);
}

void SetSoundOutput(void (*play)(int16_t freq, int16_t msec)) {
    SoundOutput = play;
}

void Beep() {
    if (Quieter || !SoundOutput) return;
    SoundOutput(640, 100);
}

void PlaySound(int16_t freq, int16_t msec) {
    if (Quiet || !SoundOutput) return;
    SoundOutput(freq, msec);
}
