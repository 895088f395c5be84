// The display: numbered drivers and modes, an 8-bit framebuffer of palette
// indices drawn in software, and its presentation in a window (SDL) or in
// memory only (the headless back end, TALVERIN_DISPLAY=headless).
//
// Coordinates are pixels, (0, 0) at the top left.  All drawing is relative
// to the drawing window (the whole screen unless set otherwise) and clipped
// to it; corners and end points are inclusive.  Lines, circles, filled boxes
// and text obey the write mode, so a figure drawn twice in exclusive-or mode
// leaves the screen as it was.  In the 16-colour mode only the low four bits
// of a colour reach the screen, as on the VGA.
#pragma once

#include <cstdint>

// ---- Drivers and modes --------------------------------------------------

// Driver number of the built-in VGA driver (mode 2: 640 x 480, 16 colours).
#define PLATFORM_VGA_DRIVER 9

// Registers a display driver by name ("VESA", "VGA256", "VGA"); returns its
// driver number, or a negative error code when no more can be registered.
// An unknown name is accepted here and fails when it is opened.
int PlatformRegisterDriver(const char *name);
// Opens the display in a mode of a driver.  Returns 0, or a negative error
// code whose text PlatformDisplayErrorText gives.  A successful open starts
// with a cleared screen, colour = the largest colour number, copy mode,
// one-pixel lines, background 0 and the drawing window on the whole screen.
int PlatformOpenDisplay(int driver, int mode);
const char *PlatformDisplayErrorText(int code);
// Back to text mode; safe to call when nothing is open.
void PlatformCloseDisplay();
bool PlatformDisplayIsOpen();
// Size and colour count of the open mode (0 when closed).
int PlatformScreenWidth();
int PlatformScreenHeight();
int PlatformScreenColours();
// True when TALVERIN_DISPLAY=headless: no window, input from a script, no
// sound and no waiting.
bool PlatformHeadless();

// ---- Palette -------------------------------------------------------------

// Sets all 256 colour registers at once from 768 bytes of 6-bit red, green
// and blue components (0..63).  The 16-colour mode always shows the
// standard PC colours.
void PlatformSetPalette(const uint8_t *rgb6);

// ---- Drawing state ------------------------------------------------------

enum { PLATFORM_COPY_PUT = 0, PLATFORM_XOR_PUT = 1 };

void PlatformSetColour(int colour);
int PlatformGetColour();
void PlatformSetWriteMode(int mode);
// Line thickness in pixels: 1 or 3 (three parallel lines).
void PlatformSetLineThickness(int thickness);
// Colour that PlatformClearScreen fills with.
void PlatformSetBackground(int colour);
// The drawing window: later coordinates are relative to (x0, y0); with clip
// set, drawing is limited to the window, otherwise to the screen.
void PlatformSetViewport(int x0, int y0, int x1, int y1, bool clip);
void PlatformResetViewport();

// ---- Drawing ------------------------------------------------------------

// The whole screen to the background colour (the drawing window is ignored).
void PlatformClearScreen();
void PlatformLine(int x0, int y0, int x1, int y1);
// A one-pixel outline of radius r around (x, y); radius 0 is one pixel.
void PlatformCircle(int x, int y, int r);
// A filled rectangle in the given colour (either corner order).
void PlatformBar(int x0, int y0, int x1, int y1, int colour);
// 8 x 8 glyphs of code page 437 with their top left at (x, y), 8 pixels
// apart; only the glyph pixels are drawn, in the current colour.
void PlatformText(int x, int y, const char *text);
// Single pixels and image blocks are always copied (no write mode).
void PlatformPutPixel(int x, int y, int colour);
int PlatformGetPixel(int x, int y); // 0 outside the screen
// Copies a width x height block of palette indices, row by row, to (x, y);
// op is PLATFORM_COPY_PUT or PLATFORM_XOR_PUT.
void PlatformPutImage(int x, int y, int width, int height, const uint8_t *pixels, int op);
// Reads the block (x0, y0)-(x1, y1) into out, (x1-x0+1)*(y1-y0+1) bytes;
// pixels outside the screen read as 0.
void PlatformGetImage(int x0, int y0, int x1, int y1, uint8_t *out);

// The glyph rows of a character (bit 7 is the leftmost pixel).
const uint8_t *PlatformGlyph(unsigned char c);

// ---- Presentation and screenshots ---------------------------------------

// Shows what changed on the window (done by the input functions and by
// PlatformDelay; callers never need it).
void PlatformPresent();
// Writes the screen as an 8-bit paletted PNG with the colours shown; false
// (with the reason in PlatformLastErrorText) when it cannot be written.
bool PlatformSaveScreenshot(const char *filename);
const char *PlatformLastErrorText();

// ---- The window's size ---------------------------------------------------

// The whole factor at which a window shows a mode: the largest for which the
// window, mode times factor plus its frame (the borders' widths and heights
// added up), fits the usable desktop (the screen less its panels); at least
// 1, even when not even that fits.
int PlatformWindowFactor(int usableWidth, int usableHeight, int frameWidth, int frameHeight, int modeWidth,
                         int modeHeight);

// ---- Test hooks ---------------------------------------------------------

// Chooses the back end for this process, overriding TALVERIN_DISPLAY.
void PlatformSelectHeadless(bool headless);
// Opening this driver (by name; null for none) fails as a broken driver would.
void PlatformTestFailDriver(const char *name);
// What the driver layer was asked: "register VESA=10;open 10 2;close;...".
const char *PlatformTestDriverLog();
void PlatformTestClearDriverLog();
// The framebuffer of the open mode (null when closed), row by row.
const uint8_t *PlatformFramebuffer();
// A pixel of the screen in screen coordinates, whatever the drawing window.
int PlatformScreenPixel(int x, int y);
// The colour shown for a palette index, 8 bits per component.
void PlatformShownColour(int index, uint8_t rgb[3]);
// SDL back end only: whether a window exists, and the colour the window
// shows at the centre of framebuffer pixel (x, y) (false if unavailable).
bool PlatformTestWindowExists();
bool PlatformTestWindowPixel(int x, int y, uint8_t rgb[3]);
