// The saver's screen: the batch behaviour, and the way to the installed
// screen of the editor (levels/savescreen).  Nothing here draws, so the
// saver needs no screen code.
#include "levels/saveui.h"

#include <cstdarg>
#include <cstdio>

Bool SaveUiBatch = 0;
// Stays current in batch mode too, because SaveUiMeter stores the value before it tests
// SaveUiBatch.
double SaveUiMeterValue[3] = {};

namespace {

const SaveUiScreen *Screen = nullptr;

} // namespace

void SetSaveUiScreen(const SaveUiScreen *screen) {
    Screen = screen;
}

bool SaveUiDraws() {
    return Screen && !SaveUiBatch;
}

void SaveUiMessage(const char *fmt, ...) {
    if (!SaveUiDraws()) return;
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Screen->message(text);
}

Bool SaveUiConfirmRebuild() {
    if (!SaveUiDraws()) return 1;
    return Screen->confirm_rebuild();
}

void SaveUiProgressScreen() {
    if (!SaveUiDraws()) return;
    Screen->progress_screen();
}

void SaveUiPanel(int panel) {
    if (!SaveUiDraws() || panel < 0 || panel > 2) return;
    Screen->panel(panel);
}

void SaveUiMeter(int panel, double value) {
    if (panel < 0 || panel > 2) return;
    SaveUiMeterValue[panel] = value;
    if (!SaveUiDraws()) return;
    Screen->meter(panel, value);
}

void SaveUiCounters(int objtype, int a, int b) {
    if (!SaveUiDraws()) return;
    Screen->counters(objtype, a, b);
}

void SaveUiWarning(const char *line1, const char *line2) {
    if (!SaveUiDraws()) {
        std::printf("%s%s%s\n", line1, line2 ? " " : "", line2 ? line2 : "");
        std::fflush(stdout);
        return;
    }
    Screen->warning(line1, line2);
}
