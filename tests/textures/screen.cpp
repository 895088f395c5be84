/*
 * Opens and closes the headless display for tests and measures where a colour lies, in a saved
 * screenshot or on the live screen. The Open functions differ only in the mode number they hand to
 * OpenMode, which resets graphics and input state before InitGfx. Find and FindOnScreen share Add,
 * so their results can be compared directly.
 */
#include "textures/screen.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "gfx/gfx.h"
#include "platform/display.h"
#include "platform/input.h"
#include "zelk/zelk.h"

namespace texscreen {

Shot ReadShot(const std::string &path) {
    Shot s;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. A fresh Shot is returned, not the partly filled
    // s, so ok() is false after a failed read.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return Shot();
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // Other kinds of PNG are not read, and the width stays 0.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
        s.width = static_cast<int>(png_get_image_width(png, info));
        s.height = static_cast<int>(png_get_image_height(png, info));
        s.px.resize(static_cast<size_t>(s.width) * s.height);
        std::vector<png_bytep> rows;
        // The row pointers lead into s.px, so libpng fills it in place; the resize must come first
        // because it can move the buffer.
        for (int y = 0; y < s.height; y++)
            rows.push_back(&s.px[static_cast<size_t>(y) * s.width]);
        png_read_image(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return s;
}

namespace {
void Add(Spot &sp, int x, int y) {
    sp.count++;
    // The starting box is inside out, so the first pixel sets all four sides: (5, 7) gives 5, 7,
    // 5, 7. Without a match x1 stays -1.
    sp.x0 = std::min(sp.x0, x), sp.y0 = std::min(sp.y0, y);
    sp.x1 = std::max(sp.x1, x), sp.y1 = std::max(sp.y1, y);
}
} // namespace

Spot Find(const Shot &s, int c) {
    Spot sp;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++)
            if (s.at(x, y) == c) Add(sp, x, y);
    return sp;
}

Spot FindOnScreen(int c) {
    Spot sp;
    for (int y = 0; y <= ScrMaxY; y++)
        for (int x = 0; x <= ScrMaxX; x++)
            if (PlatformScreenPixel(x, y) == c) Add(sp, x, y);
    return sp;
}

} // namespace texscreen

namespace texscreen {

namespace {
void OpenMode(int videomode) {
    GfxResetForTests();
    PlatformSelectHeadless(true);
    PlatformResetInput();
    VideoMode = static_cast<int16_t>(videomode);
    BGIDriver = "VESA";
    InitGfx();
}
} // namespace

void Open256() {
    OpenMode(2);
}
void Open16() {
    OpenMode(0);
}
void OpenVesa(int videomode) {
    OpenMode(videomode);
}
void Close() {
    TermGfx();
    PlatformResetInput();
}

} // namespace texscreen
