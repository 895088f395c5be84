// The command prompt, above the WAD utilities and the editor it calls.
#pragma once

// The command prompt; returns when the user quits.
void MainLoop();
