#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "support/child.h"
#include "support/wadwriter.h"
#include "zelk/zelk.h"

namespace {

class ScriptTest : public testing::Test {
  protected:
    // Opening the screen also resets the input, so each test starts with an empty script and the
    // mouse in its first position.
    void SetUp() override { ASSERT_TRUE(screen::Open()); }
    void TearDown() override {
        // Drops lines the test did not use, so that they cannot reach the next one.
        PlatformResetInput();
        PlatformCloseDisplay();
    }
    // Adds the lines in order behind those still waiting, so a test may call it again halfway
    // through.
    void Lines(std::initializer_list<const char *> lines) {
        for (const char *l : lines)
            PlatformPushInputLine(l);
    }
};

struct Png {
    int width = 0, height = 0;
    std::vector<png_color> palette;
    // Stored row by row without padding, so pixel (x, y) is at y * width + x.
    std::vector<uint8_t> pixels; // palette indices
};

// Returns false if the file cannot be opened, libpng reports an error, or the image is not an
// 8-bit palette image. After a failure out may be partly filled, so callers must check the result
// first.
bool ReadPng(const std::string &path, Png &out) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point. The file and both structures were set
    // up before it and are not reassigned later, so they can still be released here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // No transformation is asked for, so an 8-bit palette image keeps one index per byte and the
    // test can compare colour numbers instead of RGB values.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp pal;
    int n = 0;
    png_get_PLTE(png, info, &pal, &n);
    out.palette.assign(pal, pal + n);
    png_bytepp rows = png_get_rows(png, info);
    // The rows belong to the PNG structures and must be copied before those are destroyed.
    for (int y = 0; y < out.height; ++y)
        out.pixels.insert(out.pixels.end(), rows[y], rows[y] + out.width);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

} // namespace

TEST(KeyNames, GiveThePcKeyCodesAndShiftBits) {
    struct Case {
        const char *name;
        int code, shift;
    } cases[] = {
        {"a", 0x1E61, 0},         {"m", 0x326D, 0},         {"M", 0x324D, 0},
        {"Shift+M", 0x324D, 2},   {"Q", 0x1051, 0},         {"#", 0x0423, 0},
        {"+", 0x0D2B, 0},         {"=", 0x0D3D, 0},         {"-", 0x0C2D, 0},
        {"_", 0x0C5F, 0},         {"1", 0x0231, 0},         {"0", 0x0B30, 0},
        {"<", 0x333C, 0},         {">", 0x343E, 0},         {"Enter", 0x1C0D, 0},
        {"Esc", 0x011B, 0},       {"esc", 0x011B, 0},       {"Tab", 0x0F09, 0},
        {"Shift+Tab", 0x0F00, 2}, {"Backspace", 0x0E08, 0}, {"Space", 0x3920, 0},
        {"Up", 0x4800, 0},        {"Down", 0x5000, 0},      {"Left", 0x4B00, 0},
        {"Right", 0x4D00, 0},     {"PgUp", 0x4900, 0},      {"PgDn", 0x5100, 0},
        {"Home", 0x4700, 0},      {"End", 0x4F00, 0},       {"Ins", 0x5200, 0},
        {"Del", 0x5300, 0},       {"F1", 0x3B00, 0},        {"F2", 0x3C00, 0},
        {"F3", 0x3D00, 0},        {"F4", 0x3E00, 0},        {"F5", 0x3F00, 0},
        {"F8", 0x4200, 0},        {"F9", 0x4300, 0},        {"F10", 0x4400, 0},
        {"F11", 0x8500, 0},       {"F12", 0x8600, 0},       {"Shift+F1", 0x5400, 2},
        {"Alt+F", 0x2100, 8},     {"Alt+f", 0x2100, 8},     {"Alt+E", 0x1200, 8},
        {"Alt+S", 0x1F00, 8},     {"Alt+M", 0x3200, 8},     {"Alt+I", 0x1700, 8},
        {"Alt+O", 0x1800, 8},     {"Alt+C", 0x2E00, 8},     {"Alt+H", 0x2300, 8},
        {"Shift++", 0x0D2B, 2},   {"Ctrl+A", 0x1E01, 4},    {"Shift+Alt+X", 0x2D00, 10},
        {"Ctrl+Z", 0x2C1A, 4},    {"Ctrl+Y", 0x1519, 4},    {"Ctrl+Shift+Z", 0x2C1A, 6},
        {"Foo", -1, 0},           {"Shift+", -1, 0},        {"Alt+\xE9", -1, 8},
    };
    for (const Case &c : cases) {
        int shift = -1;
        EXPECT_EQ(PlatformKeyCodeByName(c.name, &shift), c.code) << c.name;
        if (c.code >= 0) {
            EXPECT_EQ(shift, c.shift) << c.name;
        }
    }
}

TEST_F(ScriptTest, KeysCarryTheShiftOfTheirPrefixOnly) {
    // Comments and blank lines yield no key, the carriage return at the end of a line is ignored,
    // and "type ab" becomes two separate keys.
    Lines({"# comment", "", "   ", "key Shift+M\r", "type ab", "key M"});
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_TRUE(PlatformKeyWaiting()); // still waiting
    EXPECT_EQ(PlatformGetKey(), 0x324D);
    EXPECT_EQ(PlatformShiftState(), PCSHIFT_LEFT);
    EXPECT_EQ(PlatformGetKey(), 0x1E61);
    EXPECT_EQ(PlatformShiftState(), 0);
    EXPECT_EQ(PlatformGetKey(), 0x3062);
    // Same code as the first key, but the bare name M brings no shift bit with it.
    EXPECT_EQ(PlatformGetKey(), 0x324D);
    EXPECT_EQ(PlatformShiftState(), 0);
}

TEST_F(ScriptTest, ScrollLockStaysOnUntilPressedAgain) {
    Lines({"key ScrollLock", "key Shift+Up", "key Down", "key ScrollLock", "key Left"});
    // The ScrollLock line itself delivers no key; it switches a state that is added to the shift
    // bits of the keys after it.
    EXPECT_EQ(PlatformGetKey(), PCKEY_UP);
    EXPECT_EQ(PlatformShiftState(), PCSHIFT_SCROLL | PCSHIFT_LEFT);
    EXPECT_EQ(PlatformGetKey(), PCKEY_DOWN);
    EXPECT_EQ(PlatformShiftState(), PCSHIFT_SCROLL);
    EXPECT_EQ(PlatformGetKey(), PCKEY_LEFT);
    EXPECT_EQ(PlatformShiftState(), 0);
}

TEST_F(ScriptTest, PollAnswersNoKeyThatManyTimes) {
    Lines({"poll 3", "key x", "poll 0", "key y"});
    EXPECT_FALSE(PlatformKeyWaiting());
    EXPECT_FALSE(PlatformKeyWaiting());
    EXPECT_FALSE(PlatformKeyWaiting());
    // The three polls are used up. Reporting a key does not consume it, so it is still there for
    // the next call.
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_EQ(PlatformGetKey(), 0x2D78);
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_EQ(PlatformGetKey(), 0x1579);
}

TEST_F(ScriptTest, MouseStartsAtTheCentreAndEveryMouseLineIsSeen) {
    int x, y, b;
    PlatformGetMouse(&x, &y, &b);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    EXPECT_EQ(b, 0);
    // A press and a release: the press is held until the program reads the
    // mouse, however often it polls the keyboard in between.
    Lines({"mouse 10 20 1", "mouse 10 20 0", "mouse 9999 -5 2", "key a"});
    // The first poll applies the press at (10, 20). The next two must not go on to the release,
    // since the program has not read the mouse yet.
    EXPECT_FALSE(PlatformKeyWaiting());
    EXPECT_FALSE(PlatformKeyWaiting());
    EXPECT_FALSE(PlatformKeyWaiting());
    PlatformGetMouse(&x, &y, &b);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(b, 1);
    // The read above frees the script, and this poll applies the release. Mouse lines count as no
    // key, so the answer is still false.
    EXPECT_FALSE(PlatformKeyWaiting());
    PlatformGetMouse(nullptr, nullptr, &b);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(PlatformKeyWaiting());
    PlatformGetMouse(&x, &y, &b); // kept on the screen
    // 9999 and -5 are limited to the last column and the first row.
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(PlatformKeyWaiting());
    // A program that never reads the mouse still gets on.
    Lines({"mouse 1 1 1", "key b"});
    // The earlier "key a" was reported but not taken, so it comes before the newly added lines.
    EXPECT_EQ(PlatformGetKey(), 0x1E61);
    int polls = 0;
    // An unread mouse line may hold the script back for some polls but not for ever; the limit
    // turns an endless wait into a failure.
    while (!PlatformKeyWaiting())
        ASSERT_LT(++polls, 100);
    EXPECT_EQ(PlatformGetKey(), 0x3062);
}

TEST_F(ScriptTest, WheelBitsAreOneNotchEachAndNoButton) {
    int x, y, b;
    // Wheel up with the left button held, then wheel down alone.
    Lines({"mouse 10 20 9", "mouse 10 20 16", "key a"});
    EXPECT_FALSE(PlatformKeyWaiting());
    PlatformGetMouse(&x, &y, &b);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(PlatformKeyWaiting());
    PlatformGetMouse(&x, &y, &b);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(PlatformTakeWheel(), 1);
    EXPECT_EQ(PlatformTakeWheel(), -1);
    EXPECT_EQ(PlatformTakeWheel(), 0);
    EXPECT_TRUE(PlatformKeyWaiting());
}

TEST_F(ScriptTest, WaitingForAKeyPassesMouseAndPollLines) {
    Lines({"mouse 5 6 4", "poll 4", "key q"});
    // A waiting read does not spend the four empty polls and does not hold at the mouse line, yet
    // the mouse position and buttons still take effect.
    EXPECT_EQ(PlatformGetKey(), 0x1071);
    int x, y, b;
    PlatformGetMouse(&x, &y, &b);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(b, 4);
}

TEST_F(ScriptTest, UsedUpOrBrokenScriptsEndTheProgram) {
    struct Case {
        std::vector<const char *> lines;
        bool wait;
        std::string message;
    } cases[] = {
        {{}, false, "The input script is used up while the program waits for input"},
        {{"key a"}, true, "The input script is used up while the program waits for input"},
        {{"poll 2"}, true, "The input script is used up while the program waits for input"},
        {{"# nothing", "jump 3"}, false, "Input script (pushed lines), line 2: unknown line: \"jump 3\""},
        {{"key Foo"}, false, "Input script (pushed lines), line 1: unknown key: \"key Foo\""},
        {{"mouse 1 2"},
         false,
         "Input script (pushed lines), line 1: expected mouse X Y BUTTONS: \"mouse 1 2\""},
        {{"mouse 1 2 32"},
         false,
         "Input script (pushed lines), line 1: expected mouse X Y BUTTONS: \"mouse 1 2 32\""},
        {{"poll x"}, false, "Input script (pushed lines), line 1: expected poll N: \"poll x\""},
        {{"shot /nonexistent/dir/x.png"},
         false,
         "Input script (pushed lines), line 1: cannot create /nonexistent/dir/x.png: No such file or "
         "directory: "
         "\"shot /nonexistent/dir/x.png\""},
    };
    for (const Case &c : cases) {
        fixture::ChildResult r = fixture::RunInChild([&] {
            for (const char *l : c.lines)
                PlatformPushInputLine(l);
            if (c.wait) PlatformGetKey();
            for (;;)
                PlatformKeyWaiting() && PlatformGetKey();
        });
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.out, "\nProgram Error: *** " + c.message + " ***\n");
    }
}

// The platform ends the program only through the handler the program
// installed (the program's calls ProgError, as above); without one it says
// why on standard error and ends with status 5.
TEST_F(ScriptTest, ABrokenScriptReportsThroughTheInstalledHandler) {
    struct Case {
        void (*handler)(const char *);
        int status;
        std::string out;
    } cases[] = {
        {[](const char *message) {
             std::printf("[%s]", message);
             std::exit(7);
         },
         7, "[Input script (pushed lines), line 1: unknown line: \"jump 3\"]"},
        {nullptr, 5, ""},
    };
    for (const Case &c : cases) {
        fixture::ChildResult r = fixture::RunInChild([&] {
            PlatformSetInputFailure(c.handler);
            PlatformPushInputLine("jump 3");
            for (;;)
                PlatformKeyWaiting() && PlatformGetKey();
        });
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
}

// A small program driven by a script file named in TALVERIN_INPUT: it opens
// graphics, draws a box where the mouse is whenever Enter is pressed, and
// stops at Esc.  The screenshot taken by the script is what was on the
// screen at that moment.
TEST(InputScript, DrivesAProgramEndToEndAndWritesScreenshots) {
    std::string dir = fixture::TempDir("script");
    std::string shot = dir + "/shot.png";
    {
        std::ofstream s(dir + "/input.txt");
        s << "# put two boxes on the screen\n"
             "mouse 100 50 0\n"
             "key Enter\n"
             "mouse 300 200 1\n"
             "poll 2\n"
             "key Enter\n"
             "shot "
          << shot
          << "\n"
             "key Esc\n";
    }
    fixture::ChildResult r = fixture::RunInChild([&] {
        // Set before the input is reset, and inside the child, so the other tests keep using
        // pushed lines.
        setenv("TALVERIN_INPUT", (dir + "/input.txt").c_str(), 1);
        PlatformSelectHeadless(true);
        PlatformResetInput();
        GfxResetForTests();
        VideoMode = 0; // the 16-colour mode
        InitGfx();
        for (;;) {
            int x, y, b;
            PlatformGetMouse(&x, &y, &b);
            // A mouse line answers "no key", which sends the loop back to read the new position
            // before Enter arrives. Without that second read the box would be drawn at the old
            // place.
            if (!PlatformKeyWaiting()) continue;
            uint16_t k = PlatformGetKey();
            if (k == PCKEY_ESC) break;
            if ((k & 0xFF) == 13) {
                // No button gives yellow (14) for the first box, button 1 gives light red (12) for
                // the second. The corners are inclusive, so each box is 10 x 5 pixels.
                SetColor(b ? LIGHTRED : YELLOW);
                DrawScreenBox(x, y, x + 9, y + 4);
            }
        }
        TermGfx();
        std::printf("done\n");
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "Switching to graphics mode...\ndone\n");
    Png png;
    // Stops here on failure, as the checks below index the pixels by the expected size.
    ASSERT_TRUE(ReadPng(shot, png));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    ASSERT_EQ(png.palette.size(), 16u);
    EXPECT_EQ(png.palette[14].red, 0xFF);
    EXPECT_EQ(png.palette[14].blue, 0x55);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int want = x >= 100 && x <= 109 && y >= 50 && y <= 54     ? 14
                       : x >= 300 && x <= 309 && y >= 200 && y <= 204 ? 12
                                                                      : 0;
            // Stops at the first wrong pixel; otherwise a bad picture could report up to 307200
            // failures.
            ASSERT_EQ(png.pixels[static_cast<size_t>(y) * 640 + x], want) << x << "," << y;
        }
}
