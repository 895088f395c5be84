// Helpers for the menu and dialog tests: a headless 640 x 480 x 16 screen,
// input scripts, screenshots read back from PNG, and checks of panels and
// text on them.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "mouse/mouse.h"
#include "platform/display.h"
#include "platform/input.h"

namespace menutest {

// Opens the headless 16-colour VGA mode directly, so that pixels hold the
// colour numbers whatever mode an earlier test left InitGfx to reuse.
inline void OpenScreen(bool mouse = false) {
    PlatformSelectHeadless(true);
    PlatformResetInput();
    PlatformSetMousePresent(mouse);
    ASSERT_EQ(PlatformOpenDisplay(PLATFORM_VGA_DRIVER, 2), 0);
    GfxMode = 2;
    ScrMaxX = PlatformScreenWidth() - 1;
    ScrMaxY = PlatformScreenHeight() - 1;
    ScrCenterX = ScrMaxX / 2;
    ScrCenterY = ScrMaxY / 2;
    UseMouse = 0;
    if (mouse) {
        CheckMouseDriver();
        ASSERT_TRUE(UseMouse);
        ShowMousePointer();
    }
}

inline void CloseScreen() {
    UseMouse = 0;
    PlatformResetInput();
    PlatformSetMousePresent(false);
    PlatformCloseDisplay();
    GfxMode = 0;
}

// A fixture that opens the screen around each test.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { OpenScreen(false); }
    void TearDown() override { CloseScreen(); }
};

class MouseScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { OpenScreen(true); }
    void TearDown() override { CloseScreen(); }
};

inline void Script(std::initializer_list<std::string> lines) {
    for (const std::string &l : lines)
        PlatformPushInputLine(l.c_str());
}

// Starts a case on a cleared screen with fresh input: the lines, then the
// extra line if one is given.
inline void StartScript(const std::vector<std::string> &lines, const char *extra = nullptr) {
    PlatformResetInput();
    // The reset forgets the mouse too: install it again, pointer shown.
    if (UseMouse) {
        CheckMouseDriver();
        ShowMousePointer();
    }
    for (const std::string &l : lines)
        PlatformPushInputLine(l.c_str());
    if (extra) PlatformPushInputLine(extra);
    ClearScreen();
}

inline std::string ShotPath(const std::string &name) {
    return ::testing::TempDir() + "talverin_menus_" + name + ".png";
}

// A screenshot read back: palette indices, row by row.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

inline bool ReadPalettedPng(FILE *f, Shot &shot) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
    if (ok) {
        shot.width = static_cast<int>(png_get_image_width(png, info));
        shot.height = static_cast<int>(png_get_image_height(png, info));
        shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
        std::vector<png_bytep> rows(static_cast<size_t>(shot.height));
        for (int y = 0; y < shot.height; ++y)
            rows[y] = shot.pixels.data() + static_cast<size_t>(y) * shot.width;
        png_read_image(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

// A screenshot written by a "shot" line; empty when it cannot be read.
inline Shot LoadShot(const std::string &path) {
    Shot shot;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return shot;
    if (!ReadPalettedPng(f, shot)) shot = Shot{};
    std::fclose(f);
    return shot;
}

// The live screen as a shot, for checks after a dialog has returned.
inline Shot Screen() {
    Shot shot;
    shot.width = PlatformScreenWidth();
    shot.height = PlatformScreenHeight();
    const uint8_t *p = PlatformFramebuffer();
    shot.pixels.assign(p, p + static_cast<size_t>(shot.width) * shot.height);
    return shot;
}

// Whether text lies at (x, y) in the colour: every glyph pixel has it, and
// (strict) no other pixel of the text's cells has it.
inline ::testing::AssertionResult TextAt(const Shot &s, int x, int y, const std::string &text, int colour,
                                         bool strict = true) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t *g = PlatformGlyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                int px = x + 8 * static_cast<int>(i) + col, py = y + row;
                bool on = (g[row] >> (7 - col)) & 1;
                int c = s.At(px, py);
                if (on ? c != colour : (strict && c == colour))
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << ") in colour " << colour
                           << ": pixel (" << px << ", " << py << ") of '" << text[i] << "' is " << c;
            }
    }
    return ::testing::AssertionSuccess();
}

// A raised panel with exactly these corners on a black background.
inline ::testing::AssertionResult PanelAt(const Shot &s, int x0, int y0, int x1, int y1) {
    struct P {
        int x, y, colour;
    } points[] = {
        {x0, y0, WHITE},
        {x1 - 1, y0, WHITE},
        {x0, y1 - 1, WHITE},
        {x1, y1, DARKGRAY},
        {x1, y0 + 1, DARKGRAY},
        {x0 + 1, y1, DARKGRAY},
        {x0 + 1, y0 + 1, WHITE},
        {x1 - 1, y1 - 1, DARKGRAY},
        {x0 + 2, y0 + 2, LIGHTGRAY},
        {x1 - 2, y1 - 2, LIGHTGRAY},
        {x0 - 1, y0, BLACK},
        {x0, y0 - 1, BLACK},
        {x1 + 1, y1, BLACK},
        {x1, y1 + 1, BLACK},
    };
    for (const P &p : points)
        if (s.At(p.x, p.y) != p.colour)
            return ::testing::AssertionFailure()
                   << "panel (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1 << "): pixel (" << p.x
                   << ", " << p.y << ") is " << s.At(p.x, p.y) << ", not " << p.colour;
    return ::testing::AssertionSuccess();
}

// A sunken field with these corners (edges in dark grey and white).
inline ::testing::AssertionResult FieldAt(const Shot &s, int x0, int y0, int x1, int y1) {
    struct P {
        int x, y, colour;
    } points[] = {
        {x0, y0, DARKGRAY},  {x1 - 1, y0, DARKGRAY}, {x0, y1 - 1, DARKGRAY},      {x1, y1, WHITE},
        {x1, y0 + 1, WHITE}, {x0 + 1, y1, WHITE},    {x0 - 1, y0 - 1, LIGHTGRAY}, {x1 + 1, y1 + 1, LIGHTGRAY},
    };
    for (const P &p : points)
        if (s.At(p.x, p.y) != p.colour)
            return ::testing::AssertionFailure()
                   << "field (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1 << "): pixel (" << p.x
                   << ", " << p.y << ") is " << s.At(p.x, p.y) << ", not " << p.colour;
    return ::testing::AssertionSuccess();
}

// How many pixels of the rectangle have the colour.
inline int CountIn(const Shot &s, int x0, int y0, int x1, int y1, int colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += s.At(x, y) == colour;
    return n;
}

} // namespace menutest
