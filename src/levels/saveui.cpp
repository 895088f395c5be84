// The saver's screen.  Until the graphics layer and the dialogs are in place
// these draw nothing; each says what it is to draw.
#include "levels/saveui.h"

#include <cstdarg>
#include <cstdio>

Bool SaveUiBatch = 0;
Bool SaveUiRebuildAnswer = 1;
double SaveUiMeterValue[3] = {};

void SaveUiMessage(const char *fmt, ...) {
    // DisplayMessage(-1, -1, fmt, ...): a centred panel on a cleared screen.
    (void)fmt;
}

Bool SaveUiConfirmRebuild() {
    if (SaveUiBatch) return 1;
    // Confirm(-1, 270, "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP?",
    //         "WARNING: You won't be able to use your level if you don't do this...")
    return SaveUiRebuildAnswer;
}

void SaveUiProgressScreen() {
    if (SaveUiBatch) return;
    // With the pointer hidden (if UseMouse): ClearScreen, DrawScreenBox3D(218, 0, ScrMaxX, 55),
    // SetColor(15), DrawScreenText(225, 10, "Rebuilding the NODES..."),
    // DrawScreenBoxHollow(225, 28, ScrMaxX - 10, 48), DrawScreenMeter(225, 28, ScrMaxX - 10, 48, 0.0).
}

void SaveUiPanel(int panel) {
    if (SaveUiBatch) return;
    // With the pointer hidden (if UseMouse):
    // SAVEUI_REJECT: DrawScreenBox3D(218, 80, ScrMaxX, 135), SetColor(15),
    //   DrawScreenText(225, 90, "Rebuilding the REJECT data..."),
    //   DrawScreenBoxHollow(225, 108, ScrMaxX - 10, 128), DrawScreenMeter(225, 108, ScrMaxX - 10, 128, 0.0).
    // SAVEUI_BLOCKMAP: DrawScreenBox3D(218, 160, ScrMaxX, 215), SetColor(15),
    //   DrawScreenText(225, 170, "Rebuilding the BLOCKMAP..."),
    //   DrawScreenBoxHollow(225, 188, ScrMaxX - 10, 208), DrawScreenMeter(225, 188, ScrMaxX - 10, 208, 0.0).
    (void)panel;
}

void SaveUiMeter(int panel, double value) {
    if (panel >= 0 && panel < 3) SaveUiMeterValue[panel] = value;
    if (SaveUiBatch) return;
    // With the pointer hidden (if UseMouse), DrawScreenMeter of the panel's frame:
    // SAVEUI_NODES (225, 28, ScrMaxX - 10, 48), SAVEUI_REJECT (225, 108, ScrMaxX - 10, 128),
    // SAVEUI_BLOCKMAP (225, 188, ScrMaxX - 10, 208), filled to value.
    (void)panel;
    (void)value;
}

void SaveUiCounters(int objtype, int a, int b) {
    if (SaveUiBatch) return;
    // With the pointer hidden (if UseMouse), one raised box and its texts:
    // 4: DrawScreenBox3D(0, 0, 203, 22), "Number of Vertices: %d" at (10, 8) with a.
    // 3: DrawScreenBox3D(0, 30, 203, 52), "Number of SideDefs: %d" at (10, 38) with a.
    // 6: DrawScreenBox3D(0, 60, 203, 92), "Number of Segs:     %d" at (10, 68) with a and
    //    "Number of SSectors: %d" at (10, 78) with b.
    (void)objtype;
    (void)a;
    (void)b;
}

void SaveUiWarning(const char *line1, const char *line2) {
    if (SaveUiBatch) {
        std::printf("%s%s%s\n", line1, line2 ? " " : "", line2 ? line2 : "");
        std::fflush(stdout);
        return;
    }
    // Notify(-1, -1, line1, line2): a centred box that waits for a key.
}
