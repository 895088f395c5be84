// Shared state of the platform's display, input and sound files.  Nothing
// outside src/platform includes this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The framebuffer of the open mode.
struct Framebuffer {
    bool open = false;
    int width = 0, height = 0, colours = 0;
    std::vector<uint8_t> pixels;
    uint32_t argb[256] = {}; // colours shown, 0xAARRGGBB
    bool paletteChanged = false;
    // Bounding box of what was drawn since the last presentation.
    bool dirty = false;
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
};
extern Framebuffer fb;

// Notes that the screen rectangle (already clipped to it) was drawn on.
inline void MarkDirty(int x0, int y0, int x1, int y1) {
    if (!fb.dirty) {
        fb.dirty = true;
        fb.dirtyX0 = x0, fb.dirtyY0 = y0, fb.dirtyX1 = x1, fb.dirtyY1 = y1;
        return;
    }
    if (x0 < fb.dirtyX0) fb.dirtyX0 = x0;
    if (y0 < fb.dirtyY0) fb.dirtyY0 = y0;
    if (x1 > fb.dirtyX1) fb.dirtyX1 = x1;
    if (y1 > fb.dirtyY1) fb.dirtyY1 = y1;
}

// Drawing state reset by every open of the display.
void ResetDrawState();

// SDL window back end (sdlvideo.cpp).
bool SdlOpen(int width, int height, std::string &error);
void SdlClose();
// Shows what changed; true when the picture on the window really changed
// since the previous presentation.
bool SdlPresent();
void SdlPumpEvents();
// Waits until an event arrives or ms milliseconds have passed.
void SdlWait(int ms);
void SdlWarpMouse(int x, int y);
void SdlShowCursor(bool visible);
bool SdlWindowExists();
bool SdlWindowPixel(int x, int y, uint8_t rgb[3]);
// The PC shift-state bits of the keyboard's modifiers.
int SdlShiftState();

// Input state fed by the SDL events (input.cpp).
void QueueKey(uint16_t code, bool awaitsText);
void TextTyped(const char *utf8);
void MouseMovedTo(int x, int y);
void MouseButton(int bit, bool down);
// The wheel turned by notches (positive: up, away from the user).
void MouseWheel(int notches);
// The pointer entered (true) or left (false) the window.
void MouseInWindow(bool inside);
// The display was opened in a new mode: limits to the whole screen, the
// pointer kept on it (at the centre the first time).
void InputDisplayOpened(int width, int height);

// The key table (keytable.cpp): the key code for an SDL key event.
int TranslateSdlKey(int scancode, int sdlmods, bool *printable);
// Delay and tone (speaker.cpp) share the event pump with the input.
void PumpAndPresent();

} // namespace platform
