// The editor's drawing of a save: the screen side of levels/saveui.
#include "levels/savescreen.h"

#include "gfx/gfx.h"
#include "levels/saveui.h"
#include "menus/menus.h"
#include "mouse/mouse.h"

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

void Message(const char *text) {
    DisplayMessage(-1, -1, "%s", text);
}

Bool ConfirmRebuild() {
    return Confirm(-1, 270, "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP?",
                   "WARNING: You won't be able to use your level if you don't do this...");
}

void ProgressScreen() {
    PointerHidden hidden;
    ClearScreen();
    DrawPanel(SAVEUI_NODES);
}

void Panel(int panel) {
    PointerHidden hidden;
    DrawPanel(panel);
}

void Meter(int panel, double value) {
    PointerHidden hidden;
    int y = PanelTop[panel];
    DrawScreenMeter(225, y + 28, ScrMaxX - 10, y + 48, static_cast<float>(value));
}

void Counters(int objtype, int a, int b) {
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

void Warning(const char *line1, const char *line2) {
    Notify(-1, -1, line1, line2);
}

const SaveUiScreen EditorScreen = {Message, ConfirmRebuild, ProgressScreen, Panel, Meter, Counters, Warning};

} // namespace

void InstallSaveScreen() {
    SetSaveUiScreen(&EditorScreen);
}
