// Finding text on a screen picture, for tests of what message boxes and
// menus show: the screen is searched for the 8 x 8 glyphs of the text drawn
// in one colour (every glyph pixel in that colour, every other pixel of the
// text's cells in another).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // one value per pixel (RGB, or a palette index)
};

// The picture in a PNG file written by the headless display's "shot"
// (empty when it cannot be read).
ScreenPicture ReadScreenShot(const std::string &path);
// The screen of the open display as palette indices.
ScreenPicture CurrentScreen();
// Whether the text appears anywhere on the picture.
bool ShowsText(const ScreenPicture &pic, const std::string &text);

} // namespace fixture
