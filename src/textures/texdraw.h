// Private to the textures module: the few display services the pictures
// are drawn with (single pixels, image blocks, the clipping window) and the
// key test that makes previews interruptible.
#pragma once

#include <cstdint>

namespace texdraw {

// Sets one pixel to a palette index, in window coordinates, clipped to the
// window.
void PutPixel(int x, int y, int color);
// Puts a block of w x h palette indices (rows top first) with its top-left
// corner at (x, y), copying; clipped to the window.
void PutBlock(int x, int y, int w, int h, const uint8_t *pixels);
// Makes (x0, y0)-(x1, y1) the drawing window, with clipping; coordinates
// become relative to (x0, y0).
void SetWindow(int x0, int y0, int x1, int y1);
// Back to the whole screen.
void RestoreWindow();
// Whether a key is waiting, without taking it: the test that makes a
// preview stop early.  A fresh test always asks the keyboard; a later one
// within the same preview asks only when something was drawn since the
// previous one (an idle poll of the display lets the machine rest, which a
// preview in the middle of drawing must not do).
bool KeyWaiting(bool fresh);
// Notes drawing done other than through PutPixel and PutBlock.
void MarkDrawn();

} // namespace texdraw
