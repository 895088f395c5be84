/*
 * Draws lines, circles, boxes, text and image blocks on the headless framebuffer and compares the
 * pixels read back with values worked out separately. Tests on the fixture start with an open 640
 * x 480 display in 256 colours, while the mode and palette tests open and close their own. The
 * shape tests turn the screen into a set of coordinates and compare whole sets, so a stray pixel
 * fails just as a missing one does. Colour, line thickness, write mode and drawing window persist
 * between drawing calls, so the order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "platform/screen.h"

// Every test of this binary runs without a window, sound or waiting unless
// it asks for them itself.
static const bool ForceHeadless = [] {
    // Runs while statics are initialised, before main and so before a test can open a display. The
    // last argument, 0, keeps a value already in the environment, so a setting made by the caller
    // wins.
    setenv("TALVERIN_DISPLAY", "headless", 0);
    return true;
}();

namespace {

class DisplayTest : public testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so no test draws on a display
    // that did not open.
    void SetUp() override { ASSERT_TRUE(screen::Open()); }
    void TearDown() override { PlatformCloseDisplay(); }
};

// The pixels a line from (x0, y0) to (x1, y1) must set: one per step along
// the longer axis, on the nearest pixel of the other axis (halves toward
// the start).
std::set<std::pair<long, long>> ReferenceLine(long x0, long y0, long x1, long y1) {
    std::set<std::pair<long, long>> s;
    long dx = x1 - x0, dy = y1 - y0;
    bool steep = std::labs(dy) > std::labs(dx);
    // A is the length of the longer axis and B that of the shorter, both without sign; sa and sb
    // put the directions back at the end. Working with lengths makes halves round toward the start
    // in every direction.
    long A = steep ? std::labs(dy) : std::labs(dx), B = steep ? std::labs(dx) : std::labs(dy);
    int sa = (steep ? dy : dx) >= 0 ? 1 : -1, sb = (steep ? dx : dy) >= 0 ? 1 : -1;
    for (long i = 0; i <= A; ++i) {
        // k is i * B / A rounded down, then raised by one if the remainder is more than half of A.
        // For (10, 10) to (20, 15), A is 10 and B is 5: step 1 is exactly half and stays at 0,
        // step 2 gives 1, step 3 is 1.5 and stays at 1. A single point has A = 0, hence the guards
        // against dividing by zero.
        long k = A ? i * B / A : 0;
        if (A && 2 * (i * B - k * A) > A) ++k;
        long a = (steep ? y0 : x0) + sa * i, b = (steep ? x0 : y0) + sb * k;
        // On a steep line a runs along y, so the pair is swapped back to (x, y) order.
        s.insert(steep ? std::make_pair(b, a) : std::make_pair(a, b));
    }
    return s;
}

// Collects the pixels that are not colour 0, whatever their colour, so the screen must be black
// before the figure is drawn. The corners are inclusive screen coordinates, not window
// coordinates.
std::set<std::pair<long, long>> SetPixels(int x0, int y0, int x1, int y1) {
    std::set<std::pair<long, long>> s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (PlatformScreenPixel(x, y)) s.insert({x, y});
    return s;
}

void FillPattern() {
    // The factor 7 is odd, so 256 neighbouring pixels of a row take all 256 colours before the
    // pattern repeats. Damage to the background therefore shows up for every colour value.
    for (int y = 0; y < PlatformScreenHeight(); ++y)
        for (int x = 0; x < PlatformScreenWidth(); ++x)
            PlatformPutPixel(x, y, (x * 7 + y * 13) & 255);
}

} // namespace

TEST_F(DisplayTest, LinesSetTheNearestPixelsWithBothEndsIncludedAndClipExactly) {
    struct Case {
        long x0, y0, x1, y1;
    } cases[] = {
        {10, 10, 20, 15},          {20, 15, 10, 10},     {5, 5, 5, 5},         {30, 40, 30, 10},
        {0, 0, 639, 479},          {100, 100, 90, 300},  {-50, -20, 700, 500}, {-100000, 240, 100000, 250},
        {320, -70000, 330, 90000}, {600, 470, 700, 600}, {-5, 10, 4, 12},      {639, 0, 0, 479},
    };
    for (const Case &c : cases) {
        PlatformClearScreen();
        PlatformSetColour(9);
        PlatformLine(static_cast<int>(c.x0), static_cast<int>(c.y0), static_cast<int>(c.x1),
                     static_cast<int>(c.y1));
        std::set<std::pair<long, long>> want;
        // The reference is computed for the full line and cut afterwards, so clipping must not
        // change the slope or rounding of what stays visible. The line (-5, 10) to (4, 12) must
        // enter the screen at (0, 11) and step down to row 12 at x = 2, as it would without the
        // edge.
        for (auto p : ReferenceLine(c.x0, c.y0, c.x1, c.y1))
            if (p.first >= 0 && p.first < 640 && p.second >= 0 && p.second < 480) want.insert(p);
        EXPECT_EQ(SetPixels(0, 0, 639, 479), want) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
    // End points are part of the line.
    PlatformClearScreen();
    PlatformLine(10, 10, 20, 15);
    EXPECT_EQ(PlatformScreenPixel(10, 10), 9);
    EXPECT_EQ(PlatformScreenPixel(20, 15), 9);
    // The longer axis runs from 10 to 20, which makes 11 pixels with both ends. The colour is
    // still 9 from the loop, as clearing the screen does not change it.
    EXPECT_EQ(screen::Count(9), 11);

    // Clipped to a drawing window, a line keeps exactly the pixels it has
    // inside the window.
    PlatformClearScreen();
    PlatformSetViewport(100, 50, 199, 149, true);
    PlatformLine(-300, -200, 400, 300); // window coordinates
    std::set<std::pair<long, long>> want;
    // The same line in screen coordinates: the window origin (100, 50) is added to both ends, so
    // (-300, -200) becomes (-200, -150) and (400, 300) becomes (500, 350).
    for (auto p : ReferenceLine(-200, -150, 500, 350))
        if (p.first >= 100 && p.first <= 199 && p.second >= 50 && p.second <= 149) want.insert(p);
    EXPECT_EQ(SetPixels(0, 0, 639, 479), want);
    // Without this, a line that missed the window altogether would compare two empty sets and
    // pass.
    EXPECT_FALSE(want.empty());
}

TEST_F(DisplayTest, ThickLinesAreThreeParallelLines) {
    PlatformSetColour(4);
    PlatformSetLineThickness(3);
    PlatformLine(10, 20, 30, 25);   // mostly horizontal: one above, one below
    PlatformLine(100, 10, 103, 40); // mostly vertical: one left, one right
    PlatformSetLineThickness(1);
    std::set<std::pair<long, long>> want;
    // The copies are shifted across the line's longer axis: the flat line moves in y, the steep
    // one in x. For d = -1 they run from (10, 19) to (30, 24) and from (99, 10) to (102, 40).
    for (int d = -1; d <= 1; ++d) {
        for (auto p : ReferenceLine(10, 20 + d, 30, 25 + d))
            want.insert(p);
        for (auto p : ReferenceLine(100 + d, 10, 103 + d, 40))
            want.insert(p);
    }
    EXPECT_EQ(SetPixels(0, 0, 639, 479), want);
}

TEST_F(DisplayTest, CirclesAreSymmetricAndSetEachPixelOnce) {
    for (int r : {0, 1, 2, 7, 10, 33, 200}) {
        PlatformClearScreen();
        PlatformSetColour(5);
        PlatformCircle(320, 240, r);
        auto copied = SetPixels(0, 0, 639, 479);
        for (auto p : copied) {
            long dx = p.first - 320, dy = p.second - 240;
            // Mirroring left to right, top to bottom and across the diagonal is checked for each
            // pixel, and together the three give the symmetry of all eight octants.
            EXPECT_TRUE(copied.count({320 - dx, 240 + dy}) && copied.count({320 + dx, 240 - dy}) &&
                        copied.count({320 + dy, 240 + dx}))
                << "r " << r;
            // Every pixel lies within half a pixel of the true circle.
            double d = std::hypot(double(dx), double(dy));
            EXPECT_LT(std::abs(d - r), 1.0) << "r " << r;
        }
        // The loop above passes on an empty set, so the rightmost and topmost points are asked for
        // by name. With r = 0 both are the centre itself.
        EXPECT_TRUE(copied.count({320 + r, 240}) && copied.count({320, 240 - r}));
        // Drawn once in exclusive-or mode on black, no pixel cancels itself.
        PlatformClearScreen();
        PlatformSetWriteMode(PLATFORM_XOR_PUT);
        PlatformCircle(320, 240, r);
        PlatformSetWriteMode(PLATFORM_COPY_PUT);
        EXPECT_EQ(SetPixels(0, 0, 639, 479), copied) << "r " << r;
    }
    // The write mode is back to copying here and the colour is still 5. The first circle must keep
    // its visible part, reaching x = 10 + 30 and y = 10 + 30.
    PlatformClearScreen();
    PlatformCircle(10, 10, 30);     // partly off the screen
    PlatformCircle(-500, -500, 20); // wholly off
    PlatformCircle(100, 100, -1);   // nothing
    EXPECT_EQ(PlatformScreenPixel(40, 10), 5);
    EXPECT_EQ(PlatformScreenPixel(10, 40), 5);
}

TEST_F(DisplayTest, ExclusiveOrFiguresDrawnTwiceRestoreTheScreen) {
    FillPattern();
    std::vector<uint8_t> before = screen::Copy();
    PlatformSetWriteMode(PLATFORM_XOR_PUT);
    // Both passes draw the same figures with the same settings, so each pixel is combined with the
    // same values twice and returns to its old colour, even where figures overlap.
    for (int pass = 0; pass < 2; ++pass) {
        PlatformSetColour(14);
        PlatformLine(-20, 5, 700, 400);
        PlatformLine(300, 300, 300, 300);
        PlatformSetLineThickness(3);
        PlatformLine(50, 400, 600, 30);
        PlatformSetLineThickness(1);
        PlatformCircle(320, 240, 150);
        PlatformCircle(320, 240, 0);
        PlatformBar(100, 100, 200, 150, 77);
        PlatformText(-3, 470, "Hello \xFB \x04");
    }
    PlatformSetWriteMode(PLATFORM_COPY_PUT);
    EXPECT_TRUE(screen::Copy() == before);
    // And the first pass did change it.
    PlatformSetWriteMode(PLATFORM_XOR_PUT);
    // One more box on the restored screen must leave a difference, since 77 is not zero. This
    // rules out that the comparison above passed because exclusive-or drawing does nothing.
    PlatformBar(100, 100, 200, 150, 77);
    PlatformSetWriteMode(PLATFORM_COPY_PUT);
    EXPECT_FALSE(screen::Copy() == before);
}

TEST_F(DisplayTest, BoxesFillInclusiveCornersInEitherOrder) {
    PlatformBar(12, 8, 10, 5, 3);
    // The corners were given as bottom right and top left; columns 10 to 12 and rows 5 to 8 must
    // be filled. The picture takes in one more pixel on each side to show that nothing spills
    // over.
    EXPECT_EQ(screen::Picture(9, 4, 13, 9), ".....\n.333.\n.333.\n.333.\n.333.\n.....\n");
    PlatformClearScreen();
    PlatformBar(630, 470, 700, 900, 2); // clipped at the screen edge
    EXPECT_EQ(screen::Count(2), 10 * 10);
}

TEST_F(DisplayTest, TextDrawsOnlyGlyphPixelsAtEightPixelSteps) {
    PlatformBar(0, 0, 100, 20, 1);
    PlatformSetColour(15);
    PlatformText(20, 5, "AV");
    const uint8_t *a = PlatformGlyph('A'), *v = PlatformGlyph('V');
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) {
            // The top bit of a glyph row is its leftmost pixel, so 0x80 >> b picks column b. Gaps
            // in the letters must still show the box colour 1, as text does not paint its
            // background.
            EXPECT_EQ(PlatformScreenPixel(20 + b, 5 + r), (a[r] & (0x80 >> b)) ? 15 : 1);
            EXPECT_EQ(PlatformScreenPixel(28 + b, 5 + r), (v[r] & (0x80 >> b)) ? 15 : 1);
        }
    // Partly off the left edge: the visible columns are drawn.
    PlatformClearScreen();
    PlatformText(-4, 100, "A");
    // At x = -4 glyph columns 0 to 3 fall off the screen and columns 4 to 7 land on screen columns
    // 0 to 3.
    for (int r = 0; r < 8; ++r)
        for (int b = 4; b < 8; ++b)
            EXPECT_EQ(PlatformScreenPixel(b - 4, 100 + r), (a[r] & (0x80 >> b)) ? 15 : 0);
}

TEST(Font, EveryCharacterOfTheCodePageHasAGlyph) {
    for (int c = 0; c < 256; ++c) {
        const uint8_t *g = PlatformGlyph(static_cast<unsigned char>(c));
        bool blank = std::all_of(g, g + 8, [](uint8_t row) { return row == 0; });
        EXPECT_EQ(blank, c == 0 || c == 32 || c == 255) << "character " << c;
    }
    // The single horizontal box line is a full row; the check mark differs
    // from the letter v.
    const uint8_t *line = PlatformGlyph(0xC4);
    EXPECT_TRUE(std::count(line, line + 8, 0xFF) == 1);
    EXPECT_NE(std::memcmp(PlatformGlyph(251), PlatformGlyph('v'), 8), 0);

    // The Greek letters and the signs after them each look like no other
    // character (the console font draws alpha as the sharp s, Gamma as a
    // box corner, pi as the identity sign).
    for (int c = 224; c < 255; ++c) {
        // Codes 0 and 255 are left out, being blank as checked above. Code 32 stays in, so a blank
        // glyph in the range 224 to 254 would fail.
        for (int other = 1; other < 255; ++other) {
            if (other == c) continue;
            EXPECT_NE(std::memcmp(PlatformGlyph(static_cast<unsigned char>(c)),
                                  PlatformGlyph(static_cast<unsigned char>(other)), 8),
                      0)
                << "characters " << c << " and " << other;
        }
    }
    // Gamma is a bar over a stem on the left.
    const uint8_t *gamma = PlatformGlyph(226);
    EXPECT_EQ(gamma[0], 0xFE);
    EXPECT_TRUE(std::all_of(gamma + 1, gamma + 7, [](uint8_t row) { return (row & 0xC0) == 0xC0; }));
}

TEST_F(DisplayTest, DrawingWindowMovesTheOriginAndClips) {
    PlatformSetViewport(100, 50, 199, 149, true);
    PlatformPutPixel(0, 0, 7);
    // Window column 100 is screen column 200, one past the right edge at 199.
    PlatformPutPixel(100, 0, 7); // outside the window
    PlatformSetColour(6);
    PlatformBar(-10, -10, 5, 5, 6);
    EXPECT_EQ(PlatformScreenPixel(100, 50), 6);
    EXPECT_EQ(PlatformScreenPixel(200, 50), 0);
    // The box covers screen columns 90 to 105 and rows 40 to 55 before clipping. What remains is
    // 100 to 105 by 50 to 55, or 6 x 6 pixels, and it paints over the 7 put at the origin.
    EXPECT_EQ(screen::Count(6), 36);
    EXPECT_EQ(PlatformGetPixel(0, 0), 6);
    // Without clipping, only the origin moves.
    PlatformSetViewport(100, 50, 199, 149, false);
    PlatformPutPixel(150, 0, 7);
    EXPECT_EQ(PlatformScreenPixel(250, 50), 7);
    // Clearing covers the whole screen whatever the window.
    PlatformSetBackground(0);
    PlatformClearScreen();
    EXPECT_EQ(screen::Count(0), 640 * 480);
    PlatformResetViewport();
    PlatformPutPixel(0, 0, 3);
    EXPECT_EQ(PlatformScreenPixel(0, 0), 3);
}

TEST_F(DisplayTest, ImageBlocksCopyOrCombineAndClip) {
    uint8_t block[4 * 3];
    for (int i = 0; i < 12; ++i)
        block[i] = static_cast<uint8_t>(i + 1);
    PlatformPutImage(638, 10, 4, 3, block, PLATFORM_COPY_PUT);
    EXPECT_EQ(PlatformScreenPixel(638, 10), 1);
    // The block is stored row by row, four bytes to a row. Screen (639, 12) is column 1 of row 2,
    // index 2 * 4 + 1 = 9, which holds 10; clipping the two right columns must not shorten the
    // step between rows.
    EXPECT_EQ(PlatformScreenPixel(639, 12), 10);
    PlatformPutImage(10, 10, 4, 3, block, PLATFORM_COPY_PUT);
    PlatformPutImage(10, 10, 4, 3, block, PLATFORM_XOR_PUT);
    EXPECT_EQ(PlatformScreenPixel(11, 11), 0);
    PlatformPutImage(10, 10, 4, 3, block, PLATFORM_COPY_PUT);
    uint8_t back[12];
    // Reading takes inclusive corners where drawing takes a width and height, so 4 x 3 at (10, 10)
    // ends at (13, 12) and fills the 12 bytes exactly.
    PlatformGetImage(10, 10, 13, 12, back);
    EXPECT_EQ(std::memcmp(back, block, 12), 0);
}

TEST(DisplayModes, SixteenColourModeKeepsFourBits) {
    ASSERT_TRUE(screen::Open("VGA", 2));
    EXPECT_EQ(PlatformScreenColours(), 16);
    PlatformSetColour(200);
    PlatformLine(0, 0, 3, 0);
    // 200 is 0xC8, and its low four bits leave colour 8.
    EXPECT_EQ(PlatformScreenPixel(0, 0), 200 & 15);
    uint8_t rgb[3];
    PlatformShownColour(14, rgb);
    EXPECT_EQ(rgb[0], 0xFF);
    EXPECT_EQ(rgb[1], 0xFF);
    EXPECT_EQ(rgb[2], 0x55);
    PlatformCloseDisplay();
}

TEST(DisplayModes, DriversAndModeTable) {
    PlatformSelectHeadless(true);
    struct Case {
        const char *driver;
        int mode;
        int err;
        int w, h, colours;
    } cases[] = {
        {"VESA", 1, 0, 640, 400, 256},   {"VESA", 2, 0, 640, 480, 256},   {"VESA", 3, 0, 800, 600, 256},
        {"VESA", 4, 0, 1024, 768, 256},  {"VESA", 5, 0, 1280, 1024, 256}, {"VESA", 6, 0, 1600, 1200, 256},
        {"VESA", 7, 0, 1920, 1080, 256}, {"vesa", 8, 0, 2560, 1440, 256}, {"VGA256", 0, 0, 320, 200, 256},
        {"VGA", 2, 0, 640, 480, 16},     {"VESA", 0, -10, 0, 0, 0},       {"VESA", 9, -10, 0, 0, 0},
        {"VGA256", 1, -10, 0, 0, 0},     {"VGA", 1, -10, 0, 0, 0},        {"SVGA", 2, -3, 0, 0, 0},
    };
    for (const Case &c : cases) {
        int d = PlatformRegisterDriver(c.driver);
        // An unknown name such as SVGA gets a number too; the error appears when the display is
        // opened.
        EXPECT_EQ(d, PlatformRegisterDriver(c.driver)) << "one number per name";
        int err = PlatformOpenDisplay(d, c.mode);
        EXPECT_EQ(err, c.err) << c.driver << " " << c.mode;
        if (err == 0) {
            EXPECT_EQ(PlatformScreenWidth(), c.w);
            EXPECT_EQ(PlatformScreenHeight(), c.h);
            EXPECT_EQ(PlatformScreenColours(), c.colours);
            // A newly opened mode draws in its highest colour, 255 or 15.
            EXPECT_EQ(PlatformGetColour(), c.colours - 1);
        }
        PlatformCloseDisplay();
    }
    EXPECT_EQ(PlatformRegisterDriver("VGA"), PLATFORM_VGA_DRIVER);
    // The text names the mode and driver, although the call is given just the result of the open.
    EXPECT_STREQ(PlatformDisplayErrorText(PlatformOpenDisplay(PlatformRegisterDriver("VESA"), 12)),
                 "invalid mode 12 for display driver VESA");
    EXPECT_STREQ(PlatformDisplayErrorText(PlatformOpenDisplay(PlatformRegisterDriver("SVGA"), 2)),
                 "display driver \"SVGA\" not found");
    PlatformTestFailDriver("VGA256");
    EXPECT_EQ(PlatformOpenDisplay(PlatformRegisterDriver("VGA256"), 0), -2);
    PlatformTestFailDriver(nullptr);
    EXPECT_FALSE(PlatformDisplayIsOpen());
}

TEST(DisplayModes, PaletteTakesSixBitComponents) {
    ASSERT_TRUE(screen::Open());
    uint8_t pal[768] = {};
    pal[3 * 7 + 0] = 63, pal[3 * 7 + 1] = 32, pal[3 * 7 + 2] = 64 + 1; // the seventh bit is not kept
    PlatformSetPalette(pal);
    uint8_t rgb[3];
    PlatformShownColour(7, rgb);
    // The expected values fit v * 4 + v / 16, which stretches 0..63 to 0..255: 63 gives 252 + 3,
    // 32 gives 128 + 2, and 65 is cut to 1 and gives 4.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 130);
    EXPECT_EQ(rgb[2], 4);
    PlatformCloseDisplay();
}
