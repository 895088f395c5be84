// Everything the level saver and the node builder show on the screen while a
// level is saved: the opening message, the rebuild question, the progress
// panels with their meters, the counters and the warnings.  Kept in one place
// so that the saver itself never draws.
#pragma once

#include "zelk/talverin.h"

// Set by the batch node builder: nothing is drawn, the rebuild question is
// answered yes and warnings are printed on standard output.
extern Bool SaveUiBatch;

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
