// Helpers for tests that draw on the headless framebuffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"

namespace screen {

// Opens the headless display in a mode of a driver ("VESA" 2 is 640 x 480 x
// 256, "VGA" 2 is 640 x 480 x 16); false if the open fails.
inline bool Open(const char *driver = "VESA", int mode = 2) {
    PlatformSelectHeadless(true);
    PlatformResetInput();
    return PlatformOpenDisplay(PlatformRegisterDriver(driver), mode) == 0;
}

inline std::vector<uint8_t> Copy() {
    const uint8_t *p = PlatformFramebuffer();
    return std::vector<uint8_t>(p, p + static_cast<size_t>(PlatformScreenWidth()) * PlatformScreenHeight());
}

inline int Count(int colour) {
    int n = 0;
    for (uint8_t p : Copy())
        n += p == colour;
    return n;
}

// The rows y0..y1 of columns x0..x1 as text, one character per pixel:
// '.' for colour 0, else the colour as a hex digit (or '#' above 15).
inline std::string Picture(int x0, int y0, int x1, int y1) {
    std::string s;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int c = PlatformScreenPixel(x, y);
            s += c == 0 ? '.' : c < 16 ? "0123456789ABCDEF"[c] : '#';
        }
        s += '\n';
    }
    return s;
}

} // namespace screen
