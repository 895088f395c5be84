// Keyboard and mouse as the PC services deliver them.
//
// Keys and the shift state are the PC key codes and shift bits of
// platform/keys.h.  In the SDL back end both come from the window's key
// events through one table of the US keyboard; in the headless back end from
// the input script named by TALVERIN_INPUT (see the README).
#pragma once

#include <cstdint>

#include "platform/keys.h"

// ---- Keyboard -------------------------------------------------------------

// True when a key is waiting (it stays waiting).  Shows what changed on the
// screen first; when nothing is waiting and the screen did not change since
// the previous poll, waits briefly so that a polling loop stays idle.
bool PlatformKeyWaiting();
// The next key, waiting for one.
uint16_t PlatformGetKey();
// The current shift state.
int PlatformShiftState();
// Takes in what the window received and forgets the keys typed into it, so
// that keys typed while another program ran are not taken as commands
// afterwards.  The input script of the headless back end is left alone.
void PlatformDiscardTypedKeys();

// ---- Mouse ----------------------------------------------------------------

// The driver reset: true when a mouse is present (false with
// TALVERIN_MOUSE=none).  Hides the pointer (hide count -1), sets the limits
// to the whole screen and puts the pointer at the screen centre.
bool PlatformResetMouse();
// The hide count: the pointer shows while it is 0; Show never raises it
// above 0.
void PlatformShowMouse();
void PlatformHideMouse();
bool PlatformMouseVisible();
// Position in framebuffer pixels and buttons (bit 0 left, 1 right, 2 middle).
// In a window, button changes wait in order until read: a read with buttons
// takes the oldest change with the position it had, so that a press and a
// release between two reads are seen as two reads; with none waiting (and
// for a read without buttons) the mouse as it is now.
void PlatformGetMouse(int *x, int *y, int *buttons);
void PlatformSetMouse(int x, int y);
// One notch of the wheel, the oldest not yet taken: 1 up (away from the
// user), -1 down, 0 none.
int PlatformTakeWheel();
// Limits of the pointer (each pair is put in order).
void PlatformSetMouseLimits(int x0, int y0, int x1, int y1);
// False while the pointer is outside the window (the position is then the
// last one inside); always true without a window.  Setting the position
// brings the pointer back into the window.
bool PlatformPointerInWindow();

// ---- The end of the program ---------------------------------------------

// The input script cannot be opened, has a line that cannot be read, or is
// used up while the program waits for input: the program cannot go on.  The
// handler that the program installs ends it (through its fatal error) and
// does not return; without one the message goes to standard error and the
// process ends with status 5.
void PlatformSetInputFailure(void (*handler)(const char *message));

// ---- Test hooks -------------------------------------------------------------

// Appends one line to the input script (as if read from TALVERIN_INPUT).
void PlatformPushInputLine(const char *line);
// Back to the state at program start: forgets the script (TALVERIN_INPUT is
// read again), waiting keys, polls, the shift state and the mouse state (its
// presence read from TALVERIN_MOUSE again).
void PlatformResetInput();
// Whether a mouse reports as present (overrides TALVERIN_MOUSE).
void PlatformSetMousePresent(bool present);
// The pointer as outside (false) or inside the window, as the window's
// events would report it.
void PlatformTestPointerInWindow(bool inside);
// How many button changes of the window wait to be read; may be called from
// another thread.
int PlatformTestButtonChangesWaiting();
// The key code a script key name gives ("Shift+Tab", "a", "F1"), or -1; the
// shift bits of its prefixes go to *shift when given.
int PlatformKeyCodeByName(const char *name, int *shift);
