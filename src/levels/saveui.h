// Everything the level saver and the node builder show on the screen while a
// level is saved: the opening message, the rebuild question, the progress
// panels with their meters, the counters and the warnings.  Kept in one place
// so that the saver itself never draws.
//
// The drawing itself is the editor's (levels/savescreen), installed as a
// table of functions: the saver reaches no screen code, so a program without
// a display (talverin-bsp) links none.  Without a table installed, or with
// SaveUiBatch set, the saver behaves as a batch program: nothing is drawn,
// the rebuild question is answered yes and warnings are printed on standard
// output.
#pragma once

#include "zelk/talverin.h"

// Set by the batch node builder: nothing is drawn, the rebuild question is
// answered yes and warnings are printed on standard output, whatever screen
// is installed.
extern Bool SaveUiBatch;

// The screen's side of each function below (the text of SaveUiMessage
// already formatted); every entry is set.
struct SaveUiScreen {
    void (*message)(const char *text);
    Bool (*confirm_rebuild)();
    void (*progress_screen)();
    void (*panel)(int panel);
    void (*meter)(int panel, double value);
    void (*counters)(int objtype, int a, int b);
    void (*warning)(const char *line1, const char *line2);
};
// Installs the screen that saves draw on (null: none, the batch behaviour).
void SetSaveUiScreen(const SaveUiScreen *screen);
// True when saves draw: a screen is installed and SaveUiBatch is not set.
bool SaveUiDraws();

// The three progress panels of a rebuild.
enum { SAVEUI_NODES = 0, SAVEUI_REJECT = 1, SAVEUI_BLOCKMAP = 2 };

// "Saving data to ..." and similar progress messages (a centred box that
// does not wait).
void SaveUiMessage(const char *fmt, ...) TVR_PRINTF(1, 2);

// Asks whether the derived data is to be rebuilt; true for yes.
Bool SaveUiConfirmRebuild();

// Clears the screen and draws the node builder's panel with an empty meter.
void SaveUiProgressScreen();

// Draws the REJECT or BLOCKMAP panel with an empty meter.
void SaveUiPanel(int panel);

// Fills the meter of a panel to value (0.0 to 1.0).
void SaveUiMeter(int panel, double value);
// The value each panel's meter was last given.
extern double SaveUiMeterValue[3];

// One of the node builder's counter boxes: objtype KIND_VERTEX shows the
// vertices (a), KIND_SIDEDEF the SideDefs (a), KIND_SSECTOR the segs (a) and
// sub-sectors (b).
void SaveUiCounters(int objtype, int a, int b);

// A problem the user must know of (the caller beeps first); two lines, the
// second may be null.
void SaveUiWarning(const char *line1, const char *line2);
