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
        // On a 2000 x 1600 screen a 640 x 480 mode is shown at twice its size.
        SDL_Window *w = SDL_GetKeyboardFocus() ? SDL_GetKeyboardFocus() : SDL_GetWindowFromID(1);
        int ww = 0, wh = 0;
        if (w) SDL_GetWindowSize(w, &ww, &wh);
        CHECK(ww == 1280 && wh == 960);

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
