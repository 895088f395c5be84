// Test helpers of the texture browser: a 256-colour screen on the headless
// back end, and reading the palette indices back from a screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace texscreen {

// Opens the headless display in the 640 x 480 256-colour mode with the game
// palette loaded (the display of the editor in a VESA mode).
void Open256();
// Opens the headless display in the 640 x 480 16-colour mode.
void Open16();
// Opens the headless display with the configured driver "VESA" in a mode.
void OpenVesa(int videomode);
void Close();

// The palette indices of an 8-bit paletted PNG written by the display.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    int at(int x, int y) const { return px[y * width + x]; }
    bool ok() const { return width > 0; }
};
Shot ReadShot(const std::string &path);

// Where colour c lies on a shot: the bounding box and the number of pixels.
struct Spot {
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Spot Find(const Shot &s, int c);
// The same on the live screen.
Spot FindOnScreen(int c);

} // namespace texscreen
