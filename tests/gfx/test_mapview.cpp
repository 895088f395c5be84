/*
 * Checks the arithmetic between map units and screen pixels, then the zoom steps and the figures
 * drawn through that arithmetic. Everything goes through shared globals: Scale, OrigX and OrigY
 * choose the view, and PointerX and PointerY hold the pointer in pixels. The first fixture resets
 * them before each test; the second also opens a headless screen, so that drawing can be checked
 * by reading single pixels and counting colours. Map y grows upward while screen y grows downward,
 * so the expected signs differ between the axes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/gfx.h"
#include "platform/screen.h"

namespace {

class MapViewTest : public testing::Test {
  protected:
    // The globals outlive a test, so each one starts from the same view: map point (0, 0) at pixel
    // (319, 239), one pixel per unit, with the pointer on it.
    void SetUp() override {
        ScrMaxX = 639, ScrMaxY = 479, ScrCenterX = 319, ScrCenterY = 239;
        Scale = 1.0f, OrigX = OrigY = 0, PointerX = ScrCenterX, PointerY = ScrCenterY;
    }
};

// The view on a headless 640 x 480 16-colour screen.
class MapDrawTest : public MapViewTest {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(screen::Open("VGA", 2));
        MapViewTest::SetUp();
        GfxMode = 2;
        PlatformSetColour(WHITE);
    }
    void TearDown() override {
        PlatformCloseDisplay();
        GfxMode = 0;
    }
};

} // namespace

TEST_F(MapViewTest, ConversionsWrapDifferencesInSixteenBitsAndTruncateTowardZero) {
    // The offset from the origin is scaled, cut toward zero and added to the centre 319. At scale
    // 0.5 and origin 100, map 101 gives 0.5, cut to 0, hence 319; map 98 gives -1, hence 318.
    struct Case {
        float scale;
        int orig;
        int map;
        int screen;
    } x[] = {
        {0.5f, 100, 101, 319},
        {0.5f, 100, 98, 318},
        {0.5f, 100, 100, 319},
        {2.0f, 0, 10, 339},
        {1 / 3.0f, 0, -7, 317},
        {4.0f, 0, 100, 719},
        {0.25f, -30000, 30000, 319 - 1384}, // 60000 wraps to -5536
    };
    for (const auto &c : x) {
        Scale = c.scale, OrigX = c.orig;
        EXPECT_EQ(MapToScreenX(c.map), c.screen) << c.scale << " " << c.map;
    }
    struct Back {
        float scale;
        int orig;
        int screen;
        int map;
    } bx[] = {
        {0.5f, 100, 318, 98},
        {0.5f, 100, 320, 102},
        {2.0f, 0, 320, 0},
        {2.0f, 0, 318, 0},
        // 1 / (1/3 in single precision) is 2.99999991: truncated to 2.
        {1 / 3.0f, 0, 320, 2},
        {1 / 3.0f, 0, 316, -8},
        // Not wrapped on the way back: the caller sees that it is off the map
        // (320 / 0.0500000007 is 6399.99991).
        {0.05f, 32000, 639, 32000 + 6399},
    };
    for (const auto &c : bx) {
        Scale = c.scale, OrigX = c.orig;
        EXPECT_EQ(ScreenToMapX(c.screen), c.map) << c.scale << " " << c.screen;
    }
    // At scale 2 two pixels make one map unit: rows 240 and 238 lie half a unit from the centre
    // and both truncate to 0, while 237 is two pixels up and gives 1.
    Scale = 2.0f, OrigY = 0;
    EXPECT_EQ(MapToScreenY(10), 219);
    EXPECT_EQ(ScreenToMapY(240), 0);
    EXPECT_EQ(ScreenToMapY(238), 0);
    EXPECT_EQ(ScreenToMapY(237), 1);
    Scale = 1.0f, OrigY = 500;
    EXPECT_EQ(MapToScreenY(400), 339);
    EXPECT_EQ(ScreenToMapY(339), 400);
}

TEST_F(MapViewTest, PointerAndPickBox) {
    Scale = 0.5f;
    CenterMapAroundCoords(1000, -2000);
    EXPECT_EQ(OrigX, 1000);
    EXPECT_EQ(OrigY, -2000);
    EXPECT_EQ(PointerX, 319);
    EXPECT_EQ(PointerY, 239);
    // Ten pixels right and ten up are 20 map units each at scale 0.5, giving (1020, -1980).
    PointerX = 329, PointerY = 229;
    EXPECT_EQ(PointerMapX(), 1020);
    EXPECT_EQ(PointerMapY(), -1980);
    int x0, y0, x1, y1;
    // The box reaches 8 map units from the pointer on each side here. The first corner is the
    // upper left, so y0 is greater than y1.
    GetPickBox(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 1012);
    EXPECT_EQ(y0, -1972);
    EXPECT_EQ(x1, 1028);
    EXPECT_EQ(y1, -1988);
}

TEST_F(MapViewTest, ZoomLadderGoesFromOneTwentyFirstToFour) {
    Scale = 1.0f;
    // n is the expected divisor: below 1 the scales run 1/2, 1/3 and so on to 1/21, and above 1
    // they double.
    int n = 1;
    while (CanZoomOut()) {
        Scale = ZoomStepOut(Scale);
        ++n;
        EXPECT_NEAR(1.0 / Scale, n, 1e-5);
    }
    EXPECT_EQ(n, 21);
    while (Scale < 1.0f) {
        ASSERT_TRUE(CanZoomIn());
        Scale = ZoomStepIn(Scale);
        --n;
        EXPECT_NEAR(1.0 / Scale, n, 1e-5);
    }
    EXPECT_EQ(n, 1);
    // Must be exact: a scale left just under 1 by rounding would send the loop above round once
    // more.
    EXPECT_EQ(Scale, 1.0f);
    Scale = ZoomStepIn(Scale);
    EXPECT_EQ(Scale, 2.0f);
    Scale = ZoomStepIn(Scale);
    EXPECT_EQ(Scale, 4.0f);
    EXPECT_FALSE(CanZoomIn());
    EXPECT_EQ(ZoomStepOut(4.0f), 2.0f);
    EXPECT_EQ(ZoomStepOut(2.0f), 1.0f);
}

TEST_F(MapViewTest, ZoomingAboutThePointerKeepsThePointUnderIt) {
    struct Case {
        int px, py;
        float from, to;
    } cases[] = {
        {419, 139, 1.0f, 2.0f},
        {419, 139, 1.0f, 0.1f},
        {5, 470, 0.5f, 4.0f},
        {600, 20, 1 / 3.0f, 0.25f},
    };
    for (const Case &c : cases) {
        OrigX = 1234, OrigY = -567, Scale = c.from, PointerX = c.px, PointerY = c.py;
        int mx = PointerMapX(), my = PointerMapY();
        ZoomAroundPointer(c.to);
        EXPECT_EQ(Scale, c.to);
        // One pixel spans 1 / scale map units, and truncation may lose one more, so at scale 0.1
        // the point may shift by up to 11 units.
        EXPECT_NEAR(PointerMapX(), mx, 1.0 / c.to + 1) << c.px;
        EXPECT_NEAR(PointerMapY(), my, 1.0 / c.to + 1) << c.py;
    }
    // Exactly as the two corrections give it.
    OrigX = 0, Scale = 1.0f, PointerX = 419;
    // The pointer is 100 pixels right of the centre, which is 100 units before the zoom and 400
    // after it, so the origin moves by the difference.
    ZoomAroundPointer(0.25f);
    EXPECT_EQ(OrigX, 100 - 400);
}

TEST_F(MapDrawTest, MapFiguresUseTheConvertedPoints) {
    Scale = 0.5f;
    DrawMapLine(-100, 0, 100, 40); // screen (269, 239) - (369, 219)
    EXPECT_EQ(PlatformScreenPixel(269, 239), WHITE);
    EXPECT_EQ(PlatformScreenPixel(369, 219), WHITE);
    // The line is wider than high, so it has one pixel in each column from 269 to 369, both ends
    // included.
    EXPECT_EQ(screen::Count(WHITE), 101);
    PlatformClearScreen();
    DrawMapCircle(0, 0, 33); // radius 16 pixels
    EXPECT_EQ(PlatformScreenPixel(319 + 16, 239), WHITE);
    EXPECT_EQ(PlatformScreenPixel(319, 239 - 16), WHITE);
    EXPECT_EQ(PlatformScreenPixel(319 + 17, 239), BLACK);
}

TEST_F(MapDrawTest, VectorsEndInAHeadThatScalesWithTheView) {
    DrawMapVector(-100, 0, 0, 0); // screen (219, 239) to (319, 239)
    // The head: 16 map units back from the tip, 8 to either side.
    EXPECT_EQ(PlatformScreenPixel(303, 231), WHITE);
    EXPECT_EQ(PlatformScreenPixel(303, 247), WHITE);
    EXPECT_EQ(PlatformScreenPixel(311, 235), WHITE);
    EXPECT_EQ(PlatformScreenPixel(219, 239), WHITE);
    // Each head stroke spans 17 columns and shares only the tip with the shaft, adding 16 pixels.
    EXPECT_EQ(screen::Count(WHITE), 101 + 2 * 16);
    PlatformClearScreen();
    Scale = 0.5f;
    DrawMapVector(0, 100, 0, 0); // pointing down, head 8 pixels long
    EXPECT_EQ(PlatformScreenPixel(315, 231), WHITE);
    EXPECT_EQ(PlatformScreenPixel(323, 231), WHITE);
    // Both ends on one pixel: a single point and no visible head.
    PlatformClearScreen();
    Scale = 0.1f;
    // 3 and 2 units at scale 0.1 are 0.3 and 0.2 pixels, both cut to 0.
    DrawMapVector(0, 0, 3, 2);
    EXPECT_EQ(screen::Count(WHITE), 1);
    EXPECT_EQ(PlatformScreenPixel(319, 239), WHITE);
}

TEST_F(MapDrawTest, ArrowsPointAlongTheirAngle) {
    // Angles divide the full circle into 65536, so 16384 is a quarter turn.
    DrawMapArrow(0, 0, 16384); // north: tip 50 units up
    EXPECT_EQ(PlatformScreenPixel(319, 189), WHITE);
    EXPECT_EQ(PlatformScreenPixel(319, 239), WHITE);
    EXPECT_EQ(PlatformScreenPixel(311, 205), WHITE);
    PlatformClearScreen();
    DrawMapArrow(0, 0, 32768); // west
    EXPECT_EQ(PlatformScreenPixel(269, 239), WHITE);
    EXPECT_EQ(PlatformScreenPixel(285, 231), WHITE);
}

TEST_F(MapDrawTest, OwnPointerDrawnTwiceLeavesTheScreenAsItWas) {
    // A background using all 16 colours shows whether the pointer can be undone over each of them.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            PlatformPutPixel(x, y, (x / 3 + y / 5) & 15);
    std::vector<uint8_t> before = screen::Copy();
    PointerX = 100, PointerY = 400;
    for (int rulers : {0, 1}) {
        for (float s : {1.0f, 0.25f}) {
            Scale = s;
            DrawPointer(rulers);
            // Without this, a pointer that drew nothing would pass the restore check.
            EXPECT_FALSE(screen::Copy() == before);
            DrawPointer(rulers);
            EXPECT_TRUE(screen::Copy() == before) << rulers << " " << s;
        }
    }
    // Back in copy mode afterwards.
    PlatformBar(0, 0, 0, 0, YELLOW);
    EXPECT_EQ(PlatformScreenPixel(0, 0), YELLOW);
}

TEST_F(MapDrawTest, PointerShapes) {
    PointerX = 300, PointerY = 200;
    DrawPointer(0);
    for (auto [x, y] : {std::pair{285, 187}, {315, 213}, {285, 213}, {315, 187}})
        EXPECT_EQ(PlatformScreenPixel(x, y), YELLOW) << x << "," << y;
    EXPECT_EQ(screen::Count(YELLOW), 2 * 31 - 2) << "the crossing pixel is drawn twice and cancels";
    // Drawing it again erases it, leaving a black screen for the ruler checks.
    DrawPointer(0);
    // Rulers at scale 1/4: circles of 128, 64, 32 and 16 pixels, a cross of
    // 256 pixels each way.
    Scale = 0.25f;
    DrawPointer(1);
    EXPECT_EQ(PlatformScreenPixel(300 - 256, 200), MAGENTA);
    EXPECT_EQ(PlatformScreenPixel(300, 200 + 256), MAGENTA);
    EXPECT_EQ(PlatformScreenPixel(300 - 257, 200), BLACK);
    for (int r : {128, 64, 32, 16}) {
        // Looks at each circle on its diagonal, since on the axes the cross has the same colour.
        // For radius 128 the offset is 91, and the neighbouring pixels are accepted to allow for
        // rounding.
        int d = static_cast<int>(std::lround(r / std::sqrt(2.0)));
        bool found = false;
        for (int e = -1; e <= 1; ++e)
            for (int f = -1; f <= 1; ++f)
                found |= PlatformScreenPixel(300 + d + e, 200 - d + f) == MAGENTA;
        EXPECT_TRUE(found) << "circle of radius " << r;
    }
}
