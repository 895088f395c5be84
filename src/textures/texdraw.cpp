// The display services of the pictures, on the platform's framebuffer.
#include "textures/texdraw.h"

#include "gfx/gfx.h"
#include "platform/display.h"
#include "platform/input.h"

namespace texdraw {

void PutPixel(int x, int y, int color) { PlatformPutPixel(x, y, color); }

void PutBlock(int x, int y, int w, int h, const uint8_t *pixels) {
    PlatformPutImage(x, y, w, h, pixels, PLATFORM_COPY_PUT);
}

void SetWindow(int x0, int y0, int x1, int y1) { PlatformSetViewport(x0, y0, x1, y1, true); }

void RestoreWindow() { PlatformSetViewport(0, 0, ScrMaxX, ScrMaxY, true); }

bool KeyWaiting() { return PlatformKeyWaiting(); }

} // namespace texdraw
