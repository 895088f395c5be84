// The editor's drawing of a save (the opening message, the rebuild question,
// the progress panels, the counters, the warnings), installed as the saver's
// screen (levels/saveui) by the editor's start-up.
#pragma once

// Installs the editor's save screen; calling it again changes nothing.
void InstallSaveScreen();
