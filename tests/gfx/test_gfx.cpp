/*
 * Checks the graphics layer on the headless display: opening, falling back and switching modes,
 * then colours, palettes, boxes, the meter and text. Driver calls are compared as exact log
 * strings, so their order matters as well as their number. Drawing is checked by reading pixels
 * back. The mode variables and driver state are global, so the fixtures reset them around each
 * test, and cases that end the program run in a child process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gfx/colours.h" // on its own too: the two headers go together
#include "gfx/gfx.h"
#include "mouse/mouse.h"
#include "platform/screen.h"
#include "support/child.h"
#include "support/wadwriter.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

using fixture::ChildResult;
using fixture::RunInChild;

namespace {

// Gives each test a fresh headless graphics state. VideoMode and BGIDriver are saved before a test
// changes them and put back afterwards, while standard output is captured because the code under
// test prints progress lines.
class GfxTest : public testing::Test {
  protected:
    void SetUp() override {
        PlatformSelectHeadless(true);
        PlatformResetInput();
        PlatformTestFailDriver(nullptr);
        GfxResetForTests();
        savedMode = VideoMode;
        savedDriver = BGIDriver;
        UseMouse = 0;
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        // The capture must be ended even when the test passed, as gtest allows only one capture of
        // stdout at a time.
        std::string out = testing::internal::GetCapturedStdout();
        if (HasFailure()) std::fputs(out.c_str(), stdout); // gtest's messages went there too
        GfxResetForTests();
        PlatformTestFailDriver(nullptr);
        VideoMode = savedMode;
        BGIDriver = savedDriver;
        UseMouse = 0;
        CloseWadFiles();
    }
    // InitGfx with the driver log cleared first; the driver numbers of the
    // names are fixed once registered, so they are looked up beforehand.
    std::string Init() {
        // Clearing comes first so that the returned log holds this InitGfx call alone. A driver
        // number needed for the expected string has to be fetched with N before this.
        PlatformTestClearDriverLog();
        InitGfx();
        return PlatformTestDriverLog();
    }
    int16_t savedMode = 0;
    const char *savedDriver = nullptr;
};

// Registering a name again yields the same number, so this serves as a lookup. It may add to the
// driver log, which is why tests that read the log directly clear it after calling N.
std::string N(const char *driver) {
    return std::to_string(PlatformRegisterDriver(driver));
}

} // namespace

TEST_F(GfxTest, FirstInitRegistersTheConfiguredDriverAndLaterOnesReuseIt) {
    VideoMode = 2;
    BGIDriver = "VESA";
    std::string vesa = N("VESA");
    EXPECT_EQ(Init(), "register VESA=" + vesa + ";open " + vesa + " 2;");
    // GfxMode is negative in 256 colour modes and positive in the 16 colour one: VideoMode 2 gives
    // -2 here, while the fall-back gives 2.
    EXPECT_EQ(GfxMode, -2);
    EXPECT_EQ(ScrMaxX, 639);
    EXPECT_EQ(ScrMaxY, 479);
    EXPECT_EQ(ScrCenterX, 319);
    EXPECT_EQ(ScrCenterY, 239);
    TermGfx();
    EXPECT_EQ(GfxMode, 0);
    EXPECT_FALSE(PlatformDisplayIsOpen());
    TermGfx();     // harmless in text mode
    VideoMode = 4; // options read by the first call only
    // Mode 2 is opened again although VideoMode is now 4, and the log has no second register step.
    EXPECT_EQ(Init(), "open " + vesa + " 2;");
    EXPECT_EQ(GfxMode, -2);
}

TEST_F(GfxTest, ModeZeroOrAFailingDriverGivesTheSixteenColourMode) {
    // The first two modes are not positive, so the configured driver is never registered. The
    // other three do try it and fail: by driver name, by mode number and by the forced failure.
    struct Case {
        int16_t mode;
        const char *driver;
        const char *failing;
    } cases[] = {
        {0, "VESA", nullptr},  {-3, "VESA", nullptr}, {2, "SVGA", nullptr},
        {99, "VESA", nullptr}, {2, "VESA", "VESA"},
    };
    for (const Case &c : cases) {
        GfxResetForTests();
        VideoMode = c.mode;
        BGIDriver = c.driver;
        PlatformTestFailDriver(c.failing);
        std::string d = N(c.driver);
        std::string log = Init();
        // Driver 9 in mode 2 is the 16 colour fall-back. For {99, "VESA"} the full log is the
        // register step, an open of VESA in mode 99, then "open 9 2;".
        std::string want = "open 9 2;";
        if (c.mode > 0)
            want = std::string("register ") + c.driver + "=" + d + ";open " + d + " " +
                   std::to_string(c.mode) + ";" + want;
        EXPECT_EQ(log, want);
        EXPECT_EQ(GfxMode, 2);
        EXPECT_EQ(PlatformScreenColours(), 16);
        TermGfx();
        PlatformTestFailDriver(nullptr);
        // The forced failure has been lifted by now, yet the configured driver is not tried again.
        EXPECT_EQ(Init(), "open 9 2;") << "the fall-back stays for the run";
        TermGfx();
    }
}

TEST_F(GfxTest, AnOpenWithoutFallBackIsFatalAndLeavesGraphicsFirst) {
    VideoMode = 2;
    BGIDriver = "VESA";
    // A fatal error ends the process, so the steps run in a child and are judged by its exit
    // status and output.
    ChildResult r = RunInChild([] {
        PlatformTestFailDriver("VESA");
        PlatformTestFailDriver("VESA");
        InitGfx(); // falls back to VGA
        TermGfx();
        PlatformTestFailDriver("VGA");
        InitGfx();
    });
    EXPECT_EQ(r.status, 5);
    // The switching line appears once per InitGfx call, not once per driver tried: the first call
    // opens two drivers but prints it once.
    EXPECT_EQ(r.out, "Switching to graphics mode...\nSwitching to graphics mode...\n\n"
                     "Program Error: *** graphics error: display driver VGA does not start ***\n");

    // A fatal error in graphics mode closes the display before printing.
    r = RunInChild([] {
        InitGfx();
        // The exit handler reports the state left at exit, proving that ProgError had already
        // closed the display and cleared GfxMode.
        std::atexit([] { std::printf("display open %d, GfxMode %d\n", PlatformDisplayIsOpen(), GfxMode); });
        ProgError("something broke");
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "Switching to graphics mode...\n\nProgram Error: *** something broke ***\n"
                     "display open 0, GfxMode 0\n");
}

TEST_F(GfxTest, PictureModeSwitchesAndComesBack) {
    VideoMode = 0;
    Init();
    CheckMouseDriver();
    ASSERT_EQ(UseMouse, 1);
    ShowMousePointer();
    // The number is fetched before the log is cleared. The register step still shows up below
    // because the first switch registers the driver itself.
    std::string pic = N("VGA256");
    PlatformTestClearDriverLog();
    // A result of 1 tells the caller that the display was reopened, 0 that nothing was done. The
    // new driver is registered while the old mode is still open; only then is the display closed.
    EXPECT_EQ(SwitchToVGA256(), 1);
    EXPECT_EQ(PlatformTestDriverLog(), "register VGA256=" + pic + ";close;open " + pic + " 0;");
    EXPECT_EQ(GfxMode, -1);
    // GfxMode alone can't identify the picture mode, since an editing mode may also be -1; this
    // flag tells them apart.
    EXPECT_EQ(GfxPictureMode, 1);
    EXPECT_EQ(ScrMaxX, 319);
    EXPECT_EQ(ScrMaxY, 199);
    EXPECT_EQ(ScrCenterX, 159);
    EXPECT_EQ(ScrCenterY, 99);
    EXPECT_TRUE(PlatformMouseVisible()) << "hidden and shown again around the switch";
    EXPECT_EQ(SwitchToVGA256(), 0) << "already 256 colours";
    PlatformTestClearDriverLog();
    EXPECT_EQ(SwitchToVGA16(), 1);
    EXPECT_EQ(PlatformTestDriverLog(), std::string("close;open 9 2;"));
    EXPECT_EQ(GfxMode, 2);
    EXPECT_EQ(GfxPictureMode, 0);
    EXPECT_EQ(ScrMaxX, 639);
    EXPECT_EQ(SwitchToVGA16(), 0) << "already 16 colours";
    PlatformTestClearDriverLog();
    EXPECT_EQ(SwitchToVGA256(), 1);
    EXPECT_EQ(PlatformTestDriverLog(), "close;open " + pic + " 0;") << "registered once";
    EXPECT_TRUE(PlatformMouseVisible());
    TermGfx();
    EXPECT_EQ(GfxPictureMode, 0);
    EXPECT_EQ(SwitchToVGA256(), 0) << "text mode";
    EXPECT_EQ(SwitchToVGA16(), 0);
}

TEST_F(GfxTest, AFailedPictureDriverIsNotTriedAgain) {
    VideoMode = 0;
    Init();
    PlatformTestFailDriver("VGA256");
    std::string pic = N("VGA256");
    PlatformTestClearDriverLog();
    // The result is still 1 although the picture mode failed: the display was closed and reopened
    // in 16 colours, so what was on the screen has to be drawn again.
    EXPECT_EQ(SwitchToVGA256(), 1);
    EXPECT_EQ(PlatformTestDriverLog(), "register VGA256=" + pic + ";close;open " + pic + " 0;open 9 2;");
    EXPECT_EQ(GfxMode, 2);
    EXPECT_EQ(GfxPictureMode, 0);
    EXPECT_EQ(ScrMaxX, 639);
    PlatformTestFailDriver(nullptr);
    PlatformTestClearDriverLog();
    // The driver would start now, but the earlier failure is remembered, so the display isn't even
    // closed.
    EXPECT_EQ(SwitchToVGA256(), 0);
    EXPECT_EQ(PlatformTestDriverLog(), std::string());
}

// A 640 x 400 editing mode has GfxMode -1 as the picture mode has; the
// picture choosers' switch back must leave it alone.
TEST_F(GfxTest, ModeOneIsNotTakenForThePictureMode) {
    VideoMode = 1;
    BGIDriver = "VESA";
    Init();
    EXPECT_EQ(GfxMode, -1);
    EXPECT_EQ(GfxPictureMode, 0);
    // The screen already has 256 colours, so no switch is needed and the picture flag stays 0.
    EXPECT_EQ(SwitchToVGA256(), 0);
    PlatformTestClearDriverLog();
    EXPECT_EQ(SwitchToVGA16(), 0);
    EXPECT_EQ(PlatformTestDriverLog(), std::string());
    EXPECT_EQ(GfxMode, -1);
    EXPECT_EQ(PlatformScreenHeight(), 400);
    EXPECT_EQ(PlatformScreenColours(), 256);
}

TEST_F(GfxTest, ColourNumbersAreTranslatedOnlyIn256ColourModes) {
    // Indexed by the 16 standard colour numbers; for example 15 (white) becomes palette entry 4.
    // Numbers outside 0 to 15 are taken as palette entries already and pass through unchanged.
    const int table[16] = {0, 202, 118, 194, 183, 253, 144, 88, 96, 197, 112, 193, 176, 250, 231, 4};
    VideoMode = 0;
    Init();
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(TranslateToDoomColor(c), c);
    EXPECT_EQ(TranslateToDoomColor(200), 200);
    SetColor(15);
    EXPECT_EQ(PlatformGetColour(), 15);
    SwitchToVGA256();
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(TranslateToDoomColor(c), table[c]);
    EXPECT_EQ(TranslateToDoomColor(200), 200);
    EXPECT_EQ(TranslateToDoomColor(16), 16);
    EXPECT_EQ(TranslateToDoomColor(-1), -1);
    SetColor(15);
    // SetColor translates before setting the colour, so callers pass the standard numbers in
    // either kind of mode.
    EXPECT_EQ(PlatformGetColour(), 4);
    SetColor(200);
    EXPECT_EQ(PlatformGetColour(), 200);
}

TEST_F(GfxTest, PaletteComesFromPlaypalAndAShortOneIsFilledWithBlack) {
    std::string dir = fixture::TempDir("palette");
    fixture::Bytes pal;
    // Three palettes of 768 bytes, each shifted by 50 from the one before, so that loading the
    // wrong palette shows in any entry.
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 768; ++i)
            pal.push_back(static_cast<uint8_t>((i + 50 * p) & 255));
    fixture::Wad("IWAD").Add("PLAYPAL", pal).Write(dir + "/FULL.WAD");
    fixture::Wad("IWAD")
        .Add("PLAYPAL", fixture::Bytes(pal.begin(), pal.begin() + 1000))
        .Write(dir + "/SHORT.WAD");
    fixture::Wad("IWAD").Add("OTHER", pal).Write(dir + "/NONE.WAD");

    auto shown = [](int index) {
        uint8_t rgb[3];
        PlatformShownColour(index, rgb);
        return std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
    };
    // What palette p's entry i shows: each byte divided by 4, then widened.
    auto want = [&](int p, int i) {
        std::string s;
        for (int c = 0; c < 3; ++c) {
            // Entry 10 of palette 0 holds 30, 31, 32. Divided by 4 these are 7, 7, 8, and widening
            // back to eight bits gives 28, 28, 32.
            int v = ((3 * i + c + 50 * p) & 255) / 4;
            s += (c ? "," : "") + std::to_string(v << 2 | v >> 4);
        }
        return s;
    };
    VideoMode = 2;
    BGIDriver = "VESA";
    OpenMainWad((dir + "/FULL.WAD").c_str());
    Init(); // loads palette 0
    EXPECT_EQ(shown(10), want(0, 10));
    SetDoomPalette(2);
    EXPECT_EQ(shown(10), want(2, 10));
    EXPECT_EQ(shown(255), want(2, 255));
    SetDoomPalette(14);
    SetDoomPalette(-1);
    EXPECT_EQ(shown(10), want(2, 10)) << "numbers outside 0..13 do nothing";
    SetDoomPalette(1);
    EXPECT_EQ(shown(10), want(1, 10));
    CloseWadFiles();

    // The entry holds 1000 bytes: palette 1 has its first 232 bytes (77
    // entries and a third), the rest black; palette 3 is all black.
    OpenMainWad((dir + "/SHORT.WAD").c_str());
    SetDoomPalette(1);
    EXPECT_EQ(shown(10), want(1, 10));
    EXPECT_EQ(shown(76), want(1, 76));
    // Byte 999, the last one present, is this entry's red: (231 + 50) & 255 = 25, shown as 24.
    // Green and blue are past the end.
    EXPECT_EQ(shown(77), want(1, 77).substr(0, want(1, 77).find(',')) + ",0,0"); // its red byte only
    EXPECT_EQ(shown(78), "0,0,0");
    EXPECT_EQ(shown(200), "0,0,0");
    SetDoomPalette(3);
    EXPECT_EQ(shown(10), "0,0,0");
    CloseWadFiles();

    // Without PLAYPAL the palette stays as it is.
    OpenMainWad((dir + "/NONE.WAD").c_str());
    SetDoomPalette(0);
    // The black seen here is what palette 3 of the short file left behind.
    EXPECT_EQ(shown(10), "0,0,0");
}

TEST_F(GfxTest, APlaypalBeyondTheEndOfItsFileIsRefused) {
    std::string dir = fixture::TempDir("badpalette");
    fixture::Bytes wad = fixture::Wad("IWAD").Add("PLAYPAL", fixture::Bytes(768, 9)).Build();
    // The single directory entry is at the end; make its size run past the file.
    size_t entry = wad.size() - 16;
    // Bytes 4 to 7 of a directory entry are its size, low byte first, so this claims 0x100000
    // bytes, over a million, in a file of under a thousand.
    wad[entry + 4] = 0x00, wad[entry + 5] = 0x00, wad[entry + 6] = 0x10, wad[entry + 7] = 0x00;
    fixture::WriteFile(dir + "/BAD.WAD", wad);
    ChildResult r = RunInChild([&] {
        OpenMainWad((dir + "/BAD.WAD").c_str());
        SetDoomPalette(0);
    });
    EXPECT_EQ(r.status, 5);
    // Only the start of the message is checked, so its wording may change.
    EXPECT_NE(r.out.find("Program Error: *** "), std::string::npos) << r.out;
}

namespace {

class ScreenTest : public GfxTest {
  protected:
    // The base set-up has to run first: it saves VideoMode, which would otherwise be restored as
    // 0.
    void SetUp() override {
        GfxTest::SetUp();
        VideoMode = 0;
        Init(); // 16 colours: the colour numbers are the pixels
    }
};

} // namespace

TEST_F(ScreenTest, RaisedBoxHasTwoPixelEdgesOnlyWhenLargerThanTwenty) {
    SetColor(RED);
    DrawScreenBox3D(10, 10, 31, 31); // 21 x 21: two-pixel edges
    EXPECT_EQ(PlatformGetColour(), BLACK);
    // Each character is one pixel as a hex colour digit, with a dot for black: F is the white edge
    // at the top and left, 8 the dark grey one at the bottom and right, 7 the face.
    EXPECT_EQ(screen::Picture(9, 9, 13, 13), ".....\n.FFFF\n.FFFF\n.FF77\n.FF77\n");
    EXPECT_EQ(screen::Picture(28, 9, 32, 13), ".....\nFFFF.\nFFF8.\n7788.\n7788.\n");
    EXPECT_EQ(screen::Picture(9, 28, 13, 32), ".FF77\n.FF77\n.FF88\n.F888\n.....\n");
    EXPECT_EQ(screen::Picture(28, 28, 32, 32), "7788.\n7788.\n8888.\n8888.\n.....\n");
    // Both corners are included, so the box covers 22 pixels each way; two edges of two pixels
    // leave 18.
    EXPECT_EQ(screen::Count(7), 18 * 18);

    ClearScreen();
    DrawScreenBox3D(10, 10, 30, 31); // 20 wide: one-pixel edges
    EXPECT_EQ(screen::Picture(9, 9, 12, 12), "....\n.FFF\n.F77\n.F77\n");
    EXPECT_EQ(screen::Picture(28, 29, 31, 32), "778.\n778.\n888.\n....\n");
    // One side of 20 is enough to get thin edges, although the other is 21. The face is 21 - 2 by
    // 22 - 2 pixels.
    EXPECT_EQ(screen::Count(7), 19 * 20);

    // Boxes of one and two pixels draw their edges and nothing around them.
    ClearScreen();
    DrawScreenBox3D(10, 10, 11, 11);
    DrawScreenBox3D(20, 10, 20, 10);
    EXPECT_EQ(screen::Picture(9, 9, 21, 12), ".............\n.FF........F.\n.F8..........\n.............\n");
}

TEST_F(ScreenTest, SunkenBoxSwapsTheEdgeColoursAroundABlackField) {
    // The blue ground makes the box's black field, shown as dots, distinct from pixels it must not
    // touch, shown as 1.
    PlatformBar(0, 0, 50, 50, BLUE);
    DrawScreenBoxHollow(10, 10, 31, 31);
    EXPECT_EQ(PlatformGetColour(), WHITE);
    EXPECT_EQ(screen::Picture(9, 9, 13, 13), "11111\n18888\n18888\n188..\n188..\n");
    EXPECT_EQ(screen::Picture(28, 28, 32, 32), "..FF1\n..FF1\nFFFF1\nFFFF1\n11111\n");
    ClearScreen();
    DrawScreenBoxHollow(10, 10, 15, 15);
    EXPECT_EQ(screen::Picture(9, 9, 16, 16), "........\n.888888.\n.8....F.\n.8....F.\n.8....F.\n.8....F.\n"
                                             ".8FFFFF.\n........\n");
}

TEST_F(ScreenTest, MeterAlwaysShowsTheGreenColumnAtTheSplit) {
    // The expected column is 11 + the truncated (xend - 12) * value, held within 11 to xend - 1.
    // For xend 110 and 0.999 that is 11 + 97 = 108. Zero and negative values still light column
    // 11, and NAN fills the meter.
    struct Case {
        int xend;
        float value;
        int lastGreen;
    } cases[] = {
        {110, 0.5f, 60},
        {110, 0.0f, 11},
        {110, -0.2f, 11},
        {110, 0.01f, 11},
        {110, 1.0f, 109},
        {110, 1.7f, 109},
        {110, NAN, 109},
        {110, 0.999f, 108},
        // The product is truncated as it is: 10 x 0.7f is 6.99999988, not 7.
        {22, 0.7f, 17},
        {22, 0.9f, 19},
        {18, 5 / 6.0f, 15},
    };
    for (const Case &c : cases) {
        ClearScreen();
        // The box is only 10 high, so its edges are one pixel wide and the meter's field is x 11
        // to xend - 1, y 51 to 59.
        DrawScreenBoxHollow(10, 50, c.xend, 60);
        SetColor(CYAN);
        DrawScreenMeter(10, 50, c.xend, 60, c.value);
        EXPECT_EQ(PlatformGetColour(), CYAN) << "the meter keeps the colour";
        for (int x = 11; x < c.xend; ++x)
            for (int y = 51; y <= 59; ++y)
                ASSERT_EQ(PlatformScreenPixel(x, y), x <= c.lastGreen ? LIGHTGREEN : BLACK)
                    << c.value << " " << x;
        // The meter must leave the edges of the box alone, even when full.
        EXPECT_EQ(PlatformScreenPixel(10, 55), DARKGRAY);
        EXPECT_EQ(PlatformScreenPixel(c.xend, 55), WHITE);
    }
}

TEST_F(ScreenTest, TextContinuesBelowThePreviousLineForNegativeCoordinates) {
    SetColor(WHITE);
    DrawScreenText(20, 40, "A");
    // The position is remembered between calls. A negative x reuses the last x, and a negative y
    // moves 10 pixels down, so B lands at (20, 50). The two are independent: the later (-5, 300)
    // keeps x at 100.
    DrawScreenText(-1, -1, "B");
    DrawScreenText(-1, -1, "%c", 'C');
    DrawScreenText(100, -1, "%d", 7);
    DrawScreenText(-5, 300, "%s", "E");
    std::vector<uint8_t> drawn = screen::Copy();
    ClearScreen();
    PlatformText(20, 40, "A");
    PlatformText(20, 50, "B");
    PlatformText(20, 60, "C");
    PlatformText(100, 70, "7");
    PlatformText(100, 300, "E");
    EXPECT_TRUE(screen::Copy() == drawn);
}

TEST_F(GfxTest, TextIsCutAfter119Characters) {
    // Characters are 8 pixels wide, so 119 of them need 952 pixels; on a 640 pixel screen the edge
    // would hide where the text is cut.
    VideoMode = 4;
    BGIDriver = "VESA";
    Init(); // 1024 pixels wide
    SetColor(WHITE);
    std::string longText(300, 'x');
    DrawScreenText(0, 0, "%s", longText.c_str());
    int lastLit = -1;
    for (int x = 0; x < 1024; ++x)
        for (int y = 0; y < 8; ++y)
            if (PlatformScreenPixel(x, y)) lastLit = x;
    // The last lit column must fall within the 119th character, columns 944 to 951.
    EXPECT_GE(lastLit, 118 * 8);
    EXPECT_LT(lastLit, 119 * 8);
}
