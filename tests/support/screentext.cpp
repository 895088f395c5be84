/*
 * Turns a PNG file or the live framebuffer into one value per pixel, then looks for text by
 * comparing glyph bitmaps at every position. ShowsText picks the colour to expect from the picture
 * itself, so callers need not know it, and TextAt compares all cells against that colour. Text and
 * screen use the same PlatformGlyph shapes.
 */
#include "support/screentext.h"

#include <png.h>

#include <cstring>

#include "platform/display.h"

namespace fixture {

ScreenPicture ReadScreenShot(const std::string &path) {
    ScreenPicture pic;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    // Asks libpng to convert to 3 bytes per pixel. PNG_IMAGE_SIZE depends on the format, so this
    // comes first.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return pic;
    }
    pic.width = int(image.width);
    pic.height = int(image.height);
    pic.pixels.resize(size_t(pic.width) * pic.height);
    // Bytes 12, 34, 56 (hex) become 0x123456.
    for (size_t i = 0; i < pic.pixels.size(); i++)
        pic.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return pic;
}

ScreenPicture CurrentScreen() {
    ScreenPicture pic;
    const uint8_t *fb = PlatformFramebuffer();
    if (!fb) return pic;
    pic.width = PlatformScreenWidth();
    pic.height = PlatformScreenHeight();
    pic.pixels.assign(fb, fb + size_t(pic.width) * pic.height);
    return pic;
}

namespace {

// The text's cells must lie wholly inside the picture; the loop limits in ShowsText see to that.
bool TextAt(const ScreenPicture &pic, const std::string &text, int x, int y, uint32_t colour) {
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t *glyph = PlatformGlyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; row++) {
            const uint32_t *line = &pic.pixels[size_t(y + row) * pic.width + x + 8 * i];
            for (int col = 0; col < 8; col++) {
                bool set = glyph[row] & (0x80 >> col);
                // Fails in both directions, so a solid block of the text's colour does not match.
                if (set != (line[col] == colour)) return false;
            }
        }
    }
    return true;
}

} // namespace

bool ShowsText(const ScreenPicture &pic, const std::string &text) {
    if (text.empty()) return true;
    int w = int(text.size()) * 8;
    // The colour is that of the first lit pixel of the first glyph that has one.
    int ci = -1, crow = 0, ccol = 0;
    for (size_t i = 0; i < text.size() && ci < 0; i++) {
        const uint8_t *glyph = PlatformGlyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8 && ci < 0; row++)
            for (int col = 0; col < 8; col++)
                if (glyph[row] & (0x80 >> col)) {
                    ci = int(i), crow = row, ccol = col;
                    break;
                }
    }
    // Text of blank glyphs only has no lit pixel to take a colour from, so it is never found.
    if (ci < 0) return false;
    // Three characters are 24 pixels wide, so on a 320 pixel line the last x tried is 296. An
    // empty picture skips the loops.
    for (int y = 0; y + 8 <= pic.height; y++)
        for (int x = 0; x + w <= pic.width; x++) {
            uint32_t colour = pic.pixels[size_t(y + crow) * pic.width + x + 8 * ci + ccol];
            if (TextAt(pic, text, x, y, colour)) return true;
        }
    return false;
}

} // namespace fixture
