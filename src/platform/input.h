// Keyboard and mouse as the PC services deliver them.
//
// A key is a 16-bit code: the keyboard scan code in the high byte and the
// character in the low byte (0 for keys without one), e.g. Enter 1C0Dh,
// Up 4800h, Alt+F 2100h, Shift+Tab 0F00h.  The shift state has the PC bits
// below.  In the SDL back end both come from the window's key events through
// one table of the US keyboard; in the headless back end from the input
// script named by TALVERIN_INPUT (see the README).
#pragma once

#include <cstdint>

// Key codes the program compares against.
#define PCKEY_BACKSPACE 0x0E08
#define PCKEY_TAB 0x0F09
#define PCKEY_ENTER 0x1C0D
#define PCKEY_ESC 0x011B
#define PCKEY_SPACE 0x3920
#define PCKEY_SHIFT_TAB 0x0F00
#define PCKEY_HOME 0x4700
#define PCKEY_UP 0x4800
#define PCKEY_PGUP 0x4900
#define PCKEY_LEFT 0x4B00
#define PCKEY_RIGHT 0x4D00
#define PCKEY_END 0x4F00
#define PCKEY_DOWN 0x5000
#define PCKEY_PGDN 0x5100
#define PCKEY_INS 0x5200
#define PCKEY_DEL 0x5300
#define PCKEY_F1 0x3B00 // F2..F10 follow at 3C00h..4400h
#define PCKEY_F11 0x8500
#define PCKEY_F12 0x8600

// Shift-state bits.
#define PCSHIFT_RIGHT 0x01
#define PCSHIFT_LEFT 0x02
#define PCSHIFT_SHIFT 0x03 // either Shift key
#define PCSHIFT_CTRL 0x04
#define PCSHIFT_ALT 0x08
#define PCSHIFT_SCROLL 0x10 // Scroll Lock on
#define PCSHIFT_NUM 0x20
#define PCSHIFT_CAPS 0x40

// ---- Keyboard -------------------------------------------------------------

// True when a key is waiting (it stays waiting).  Shows what changed on the
// screen first; when nothing is waiting and the screen did not change since
// the previous poll, waits briefly so that a polling loop stays idle.
bool PlatformKeyWaiting();
// The next key, waiting for one.
uint16_t PlatformGetKey();
// The current shift state.
int PlatformShiftState();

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
void PlatformGetMouse(int *x, int *y, int *buttons);
void PlatformSetMouse(int x, int y);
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
// The key code a script key name gives ("Shift+Tab", "a", "F1"), or -1; the
// shift bits of its prefixes go to *shift when given.
int PlatformKeyCodeByName(const char *name, int *shift);
