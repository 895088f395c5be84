// The SDL window back end, under an X server of its own (Xvfb).
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "mouse/mouse.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"
#include "support/xvfb.h"
#include "zelk/zelk.h"

namespace {

void PushKey(SDL_Scancode sc, const char *text = nullptr) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
    if (text) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        SDL_strlcpy(t.text.text, text, sizeof t.text.text);
        SDL_PushEvent(&t);
    }
}

#define CHECK(cond)                                                                                          \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::printf("failed: %s (line %d)\n", #cond, __LINE__);                                          \
            std::exit(1);                                                                                    \
        }                                                                                                    \
    } while (0)

} // namespace

TEST(Window, OpensDrawsReadsInputAndClosesUnderXvfb) {
    if (!fixture::HaveProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); window not tested";
    fixture::XServer x("2000x1600x24");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    fixture::ChildResult r = fixture::RunInChild([&] {
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        PlatformSelectHeadless(false);
        PlatformResetInput();
        VideoMode = 0; // 640 x 480, 16 colours
        InitGfx();
        CHECK(GfxMode == 2);
        CHECK(PlatformTestWindowExists());
        // On a 2000 x 1600 screen without a window manager (no frame) a
        // 640 x 480 mode is shown at three times its size.
        SDL_Window *w = SDL_GetKeyboardFocus() ? SDL_GetKeyboardFocus() : SDL_GetWindowFromID(1);
        int ww = 0, wh = 0;
        if (w) SDL_GetWindowSize(w, &ww, &wh);
        CHECK(ww == 1920 && wh == 1440);

        // The framebuffer is shown scaled, in the PC colours.
        SetColor(YELLOW);
        DrawScreenBox(100, 100, 200, 150);
        CHECK(!PlatformKeyWaiting());
        uint8_t rgb[3];
        CHECK(PlatformTestWindowPixel(150, 125, rgb));
        CHECK(rgb[0] == 0xFF && rgb[1] == 0xFF && rgb[2] == 0x55);
        CHECK(PlatformTestWindowPixel(99, 125, rgb));
        CHECK(rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0);
        CHECK(PlatformTestWindowPixel(200, 150, rgb));
        CHECK(rgb[0] == 0xFF);

        // Key events become PC key codes; the character follows the layout.
        PushKey(SDL_SCANCODE_F1);
        PushKey(SDL_SCANCODE_A, "A");
        PushKey(SDL_SCANCODE_UP);
        CHECK(PlatformKeyWaiting());
        CHECK(PlatformGetKey() == 0x3B00);
        CHECK(PlatformGetKey() == 0x1E41);
        CHECK(PlatformGetKey() == 0x4800);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        CHECK(PlatformGetKey() == PCKEY_ESC);

        // The mouse in framebuffer pixels, moved by the program.
        CheckMouseDriver();
        CHECK(UseMouse == 1);
        ShowMousePointer();
        SetMouseCoords(300, 200);
        // A busy machine may take a while to deliver the warp's events.
        int mx = -1, my = -1, mb = -1;
        for (int i = 0; i < 200 && !(mx == 300 && my == 200); ++i) {
            PlatformKeyWaiting();
            if (i >= 19) GetMouseCoords(&mx, &my, &mb);
        }
        GetMouseCoords(&mx, &my, &mb);
        CHECK(mx == 300 && my == 200 && mb == 0);
        // The window reports when the pointer leaves it and comes back;
        // putting the pointer somewhere brings it back too.  The server's
        // own report of the pointer entering after the warp comes first.
        for (Uint32 until = SDL_GetTicks() + 300; SDL_GetTicks() < until;)
            PlatformKeyWaiting();
        CHECK(PlatformPointerInWindow());
        SDL_Event leave{};
        leave.type = SDL_WINDOWEVENT;
        leave.window.event = SDL_WINDOWEVENT_LEAVE;
        SDL_PushEvent(&leave);
        CHECK(!PlatformPointerInWindow());
        SDL_Event enter = leave;
        enter.window.event = SDL_WINDOWEVENT_ENTER;
        SDL_PushEvent(&enter);
        CHECK(PlatformPointerInWindow());
        SDL_PushEvent(&leave);
        CHECK(!PlatformPointerInWindow());
        SetMouseCoords(310, 210);
        CHECK(PlatformPointerInWindow());
        HideMousePointer();

        TermGfx();
        CHECK(!PlatformTestWindowExists());
        CHECK(GfxMode == 0);
        std::printf("ok\n");
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "Switching to graphics mode...\nok\n");
}

// The factor of the window: the largest whole one for which the mode with
// the window's frame fits the usable desktop.
TEST(WindowSize, LargestWholeFactorWhoseWindowWithItsFrameFits) {
    const struct {
        int usableW, usableH, frameW, frameH, modeW, modeH, factor;
    } cases[] = {
        {1280, 1024, 0, 0, 640, 480, 2},   // a screen without panels
        {1280, 1024, 0, 30, 640, 480, 2},  // a title bar: 960 + 30 fits 1024
        {1280, 1024, 0, 70, 640, 480, 1},  // a frame too tall for 2x
        {1280, 1024, 2, 30, 640, 480, 1},  // side borders: 1282 is too wide
        {1280, 960, 0, 0, 640, 480, 2},    // exactly the size
        {1280, 959, 0, 0, 640, 480, 1},    // one line short
        {1920, 1080, 0, 0, 640, 480, 2},   // height decides
        {1920, 1053, 4, 29, 640, 400, 2},  // a panel of 27 lines and a frame
        {1920, 1080, 0, 0, 640, 400, 2},   // 3x would need 1200 lines
        {1920, 1200, 0, 0, 640, 400, 3},   //
        {2000, 1600, 0, 0, 640, 480, 3},   //
        {3840, 2160, 0, 0, 640, 480, 4},   // width 2560, height 1920
        {3840, 2100, 10, 40, 640, 480, 4}, // 1920 + 40 fits 2100
        {3840, 2160, 10, 40, 800, 600, 3}, // 1800 + 40
        {1024, 768, 0, 0, 1280, 1024, 1},  // larger than the desktop: 1
        {800, 600, 100, 100, 800, 600, 1}, // the frame does not fit either: 1
        {2560, 1440, 0, 0, 2560, 1440, 1}, //
        {5120, 2880, 0, 0, 2560, 1440, 2}, //
        {320, 200, 0, 0, 0, 0, 1},         // no mode: 1
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlatformWindowFactor(c.usableW, c.usableH, c.frameW, c.frameH, c.modeW, c.modeH), c.factor)
            << c.usableW << " x " << c.usableH << ", frame " << c.frameW << " x " << c.frameH << ", mode "
            << c.modeW << " x " << c.modeH;
}

// The window opens at that factor on screens of several sizes.
TEST(WindowSize, WindowOpensAtTheFactorThatFitsTheScreen) {
    if (!fixture::HaveProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); window not tested";
    const struct {
        const char *screen;
        int mode, width, height;
    } cases[] = {
        {"1280x1024x24", 2, 1280, 960}, // 640 x 480 at 2x
        {"1024x768x24", 2, 640, 480},   // at 1x
        {"1920x1080x24", 1, 1280, 800}, // 640 x 400 at 2x
        {"1920x1200x24", 1, 1920, 1200} // at 3x, exactly the screen
    };
    for (const auto &c : cases) {
        fixture::XServer x(c.screen);
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        fixture::ChildResult r = fixture::RunInChild([&] {
            setenv("DISPLAY", x.display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            PlatformSelectHeadless(false);
            int driver = PlatformRegisterDriver("VESA");
            CHECK(PlatformOpenDisplay(driver, c.mode) == 0);
            SDL_Window *w = SDL_GetWindowFromID(1);
            CHECK(w);
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            std::printf("%d x %d\n", ww, wh);
            PlatformCloseDisplay();
        });
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, std::to_string(c.width) + " x " + std::to_string(c.height) + "\n") << c.screen;
    }
}

namespace {

void PushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
}

} // namespace

// Button changes that come between two reads of the mouse are read one at a
// time, in order, each where it happened; a read without the buttons takes
// none of them.
TEST(Window, ClicksBetweenTwoReadsAreReadInOrder) {
    if (!fixture::HaveProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); window not tested";
    fixture::XServer x("1024x768x24");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    fixture::ChildResult r = fixture::RunInChild([&] {
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        PlatformSelectHeadless(false);
        PlatformResetInput();
        CHECK(PlatformOpenDisplay(PLATFORM_VGA_DRIVER, 2) == 0);
        CHECK(PlatformResetMouse());
        // The server's own report of the pointer put at the centre first.
        for (Uint32 until = SDL_GetTicks() + 200; SDL_GetTicks() < until;)
            PlatformKeyWaiting();
        int mx, my, mb;
        PlatformGetMouse(&mx, &my, &mb);
        CHECK(mb == 0);

        // A left click at (100, 50), then a right one at (200, 60) while
        // the left is held again, all between two reads.
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50);
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 150, 55);
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 200, 60);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 200, 60);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 210, 70);
        // Pressed twice without a release between (a lost event): one change.
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 220, 80);
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 220, 80);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 230, 90);
        CHECK(!PlatformKeyWaiting());
        // Reading the position only takes no click.
        PlatformGetMouse(&mx, &my, nullptr);
        CHECK(mx == 230 && my == 90);
        CHECK(PlatformTestButtonChangesWaiting() == 8);
        for (int i = 0; i < 9; i++) {
            PlatformGetMouse(&mx, &my, &mb);
            std::printf("%d %d %d\n", mx, my, mb);
        }
        // Put somewhere else by the program: a click not yet read still
        // counts where it was made, and then the pointer is where it was put.
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20);
        CHECK(!PlatformKeyWaiting());
        PlatformSetMouse(300, 200);
        for (int i = 0; i < 3; i++) {
            PlatformGetMouse(&mx, &my, &mb);
            std::printf("%d %d %d\n", mx, my, mb);
        }
        PlatformCloseDisplay();
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "100 50 1\n100 50 0\n150 55 1\n200 60 3\n200 60 1\n210 70 0\n220 80 4\n230 90 0\n"
                     "230 90 0\n10 20 1\n10 20 0\n300 200 0\n");
}
