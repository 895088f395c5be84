// The saver's screen: the opening message, the rebuild question, the
// progress panels with their meters, the counters and the warnings.
#include "levels/saveui.h"

#include <cstdarg>
#include <cstdio>

#include "gfx/gfx.h"
#include "menus/menus.h"
#include "mouse/mouse.h"

Bool SaveUiBatch = 0;
double SaveUiMeterValue[3] = {};

namespace {

// Top edge of each panel, in the order of the SAVEUI_ numbers.
const int PanelTop[3] = {0, 80, 160};
const char *const PanelText[3] = {"Rebuilding the NODES...", "Rebuilding the REJECT data...",
                                  "Rebuilding the BLOCKMAP..."};

struct PointerHidden {
    PointerHidden() { HidePointer(); }
    ~PointerHidden() { ShowPointer(); }
};

void DrawPanel(int panel) {
    int y = PanelTop[panel];
    DrawScreenBox3D(218, y, ScrMaxX, y + 55);
    SetColor(WHITE);
    DrawScreenText(225, y + 10, "%s", PanelText[panel]);
    DrawScreenBoxHollow(225, y + 28, ScrMaxX - 10, y + 48);
    DrawScreenMeter(225, y + 28, ScrMaxX - 10, y + 48, 0.0f);
}

} // namespace

void SaveUiMessage(const char *fmt, ...) {
    if (SaveUiBatch) return;
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    DisplayMessage(-1, -1, "%s", text);
}

Bool SaveUiConfirmRebuild() {
    if (SaveUiBatch) return 1;
    return Confirm(-1, 270, "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP?",
                   "WARNING: You won't be able to use your level if you don't do this...");
}

void SaveUiProgressScreen() {
    if (SaveUiBatch) return;
    PointerHidden hidden;
    ClearScreen();
    DrawPanel(SAVEUI_NODES);
}

void SaveUiPanel(int panel) {
    if (SaveUiBatch || panel < 0 || panel > 2) return;
    PointerHidden hidden;
    DrawPanel(panel);
}

void SaveUiMeter(int panel, double value) {
    if (panel < 0 || panel > 2) return;
    SaveUiMeterValue[panel] = value;
    if (SaveUiBatch) return;
    PointerHidden hidden;
    int y = PanelTop[panel];
    DrawScreenMeter(225, y + 28, ScrMaxX - 10, y + 48, static_cast<float>(value));
}

void SaveUiCounters(int objtype, int a, int b) {
    if (SaveUiBatch) return;
    PointerHidden hidden;
    switch (objtype) {
    case KIND_VERTEX:
        DrawScreenBox3D(0, 0, 203, 22);
        DrawScreenText(10, 8, "Number of Vertices: %d", a);
        break;
    case KIND_SIDEDEF:
        DrawScreenBox3D(0, 30, 203, 52);
        DrawScreenText(10, 38, "Number of SideDefs: %d", a);
        break;
    case KIND_SSECTOR:
        DrawScreenBox3D(0, 60, 203, 92);
        DrawScreenText(10, 68, "Number of Segs:     %d", a);
        DrawScreenText(10, 78, "Number of SSectors: %d", b);
        break;
    }
}

void SaveUiWarning(const char *line1, const char *line2) {
    if (SaveUiBatch) {
        std::printf("%s%s%s\n", line1, line2 ? " " : "", line2 ? line2 : "");
        std::fflush(stdout);
        return;
    }
    Notify(-1, -1, line1, line2);
}
