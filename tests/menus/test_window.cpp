// Menus and dialogs in a real SDL window on an X server of their own (Xvfb),
// with keys and mouse events as the window system delivers them.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"
#include "support/xvfb.h"

namespace {

// Queues a whole keystroke, press then release, from one event record: SDL_PushEvent copies the
// event, so changing the type and state afterwards leaves the queued press alone. The key symbol
// is looked up from the scancode, so both agree as they would for a real key.
void PushKey(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Motion and button events use different members of the SDL_Event union, so the coordinates have
// to go into the one that matches the type. For a motion the button argument is ignored.
void PushMouse(int x, int y, Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.button = button, e.button.x = x, e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

// The pixel read comes first in the chain because its failure leaves the shown bytes unset; the
// result is then false and they are not compared.
bool ShowsColour(int x, int y, int colour) {
    uint8_t shown[3], want[3];
    PlatformShownColour(colour, want);
    return PlatformTestWindowPixel(x, y, shown) && shown[0] == want[0] && shown[1] == want[1] &&
           shown[2] == want[2];
}

} // namespace

// One child process runs all the dialogs and prints a line for each result; the parent matches
// those lines afterwards. The X server object lives in the parent's scope and so outlasts the
// child.
TEST(MenuWindow, DialogsWorkInAnSdlWindow) {
    fixture::XServer x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    auto r = fixture::RunInChild([&] {
        // SDL reads both variables when it starts up, so they must be set before the display is
        // opened.
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PlatformSelectHeadless(false);
        PlatformSetMousePresent(true);
        if (PlatformOpenDisplay(PLATFORM_VGA_DRIVER, 2) != 0 || !PlatformTestWindowExists()) {
            std::printf("no window\n");
            std::exit(1);
        }
        GfxMode = 2;
        ScrMaxX = PlatformScreenWidth() - 1;
        ScrMaxY = PlatformScreenHeight() - 1;
        CheckMouseDriver();
        ShowMousePointer();

        // A progress message reaches the window.
        DisplayMessage(-1, -1, "Saving data...");
        // The message has 14 characters of 8 pixels, so the left edge is (639 - 40 - 112) / 2 =
        // 243 and the top (479 - 40) / 2 = 219. The corner is white, and 5 pixels further in the
        // panel is light grey.
        int mx0 = (639 - 40 - 8 * 14) / 2, my0 = (479 - 40) / 2;
        std::printf("message %d %d\n", ShowsColour(mx0, my0, WHITE),
                    ShowsColour(mx0 + 5, my0 + 5, LIGHTGRAY));

        PushKey(SDL_SCANCODE_Y);
        std::printf("confirm %d\n", Confirm(-1, -1, "Sure?", nullptr));

        // The typed digits replace the offered 7: the result is 42, not 742.
        PushKey(SDL_SCANCODE_4);
        PushKey(SDL_SCANCODE_2);
        PushKey(SDL_SCANCODE_RETURN);
        std::printf("number %d\n", InputIntegerValue(-1, -1, 0, 100, 7));

        // FLO fits only FLOOR00, since FLAT1 departs at the third letter, yet the full name must
        // come back.
        PushKey(SDL_SCANCODE_F);
        PushKey(SDL_SCANCODE_L);
        PushKey(SDL_SCANCODE_O);
        PushKey(SDL_SCANCODE_TAB);
        PushKey(SDL_SCANCODE_RETURN);
        const char *const flats[] = {"FLAT1", "FLOOR00"};
        char name[16] = "";
        InputNameFromList(-1, -1, "Pick:", 2, flats, name);
        std::printf("name %s\n", name);

        // The window's mouse: press on the second item, drag to the third,
        // release there.  Items of a menu at (100, 100) with a title lie at
        // y 124, 134, 144.  The menu reads the state of the mouse, so the
        // events come one at a time while it runs.
        std::thread hand([] {
            const int pause = 200;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            PushMouse(150, 136, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            PushMouse(150, 146, SDL_MOUSEMOTION, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            PushMouse(150, 146, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
        });
        std::printf("menu %d\n", DisplayMenu(100, 100, "Title", "first", "second", "third", nullptr));
        // Destroying a thread that is still joinable would terminate the process.
        hand.join();
        // The press alone must cancel, as no release follows.
        PushMouse(150, 136, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
        std::printf("cancel %d\n", DisplayMenu(100, 100, "Title", "first", "second", "third", nullptr));
        std::printf("pointer %d\n", PlatformMouseVisible());
        PlatformCloseDisplay();
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("message 1 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("confirm 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("number 42\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("name FLOOR00\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("menu 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cancel 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pointer 1\n"), std::string::npos) << r.out;
}

// A click whose press and release both come before the menu first reads the
// mouse still chooses the item clicked.  Should it be lost, Esc comes once
// the clicks have been read, so that the menu ends (cancelled) either way.
TEST(MenuWindow, QuickClickBetweenTwoReadsChooses) {
    fixture::XServer x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    auto r = fixture::RunInChild([&] {
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PlatformSelectHeadless(false);
        PlatformSetMousePresent(true);
        if (PlatformOpenDisplay(PLATFORM_VGA_DRIVER, 2) != 0 || !PlatformTestWindowExists()) {
            std::printf("no window\n");
            std::exit(1);
        }
        GfxMode = 2;
        ScrMaxX = PlatformScreenWidth() - 1;
        ScrMaxY = PlatformScreenHeight() - 1;
        CheckMouseDriver();
        ShowMousePointer();
        for (int item = 1; item <= 3; item++) {
            int y = 124 + 10 * (item - 1) + 2;
            PushMouse(150, y, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
            PushMouse(150, y, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
            PlatformKeyWaiting(); // into the platform's queue
            if (PlatformTestButtonChangesWaiting() != 2) std::exit(3);
            std::thread fallback([] {
                for (int i = 0; i < 400 && PlatformTestButtonChangesWaiting() != 0; i++)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                PushKey(SDL_SCANCODE_ESCAPE);
            });
            std::printf("menu %d\n", DisplayMenu(100, 100, "Title", "first", "second", "third", nullptr));
            fallback.join();
            while (PlatformKeyWaiting())
                PlatformGetKey();
        }
        PlatformCloseDisplay();
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "menu 1\nmenu 2\nmenu 3\n");
}
