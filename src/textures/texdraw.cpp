// The display services of the pictures, on the platform's framebuffer.
#include "textures/texdraw.h"

#include "gfx/gfx.h"
#include "platform/display.h"
#include "platform/input.h"

namespace texdraw {

namespace {
// Forwards drawing and window changes to the platform, while Drawn records whether anything was
// drawn since the last keyboard poll, which KeyWaiting uses to decide between polling and
// repeating its answer.
bool Drawn = true;
bool Waiting = false; // the previous answer
} // namespace

void PutPixel(int x, int y, int color) {
    PlatformPutPixel(x, y, color);
    Drawn = true;
}

void PutBlock(int x, int y, int w, int h, const uint8_t *pixels) {
    PlatformPutImage(x, y, w, h, pixels, PLATFORM_COPY_PUT);
    Drawn = true;
}

void MarkDrawn() {
    Drawn = true;
}

void SetWindow(int x0, int y0, int x1, int y1) {
    PlatformSetViewport(x0, y0, x1, y1, true);
}

void RestoreWindow() {
    PlatformSetViewport(0, 0, ScrMaxX, ScrMaxY, true);
}

bool KeyWaiting(bool fresh) {
    // Drawn is cleared at each poll, so repeated non-fresh tests without drawing return the stored
    // answer.
    if (!fresh && !Drawn) return Waiting;
    Drawn = false;
    Waiting = PlatformKeyWaiting();
    return Waiting;
}

} // namespace texdraw
