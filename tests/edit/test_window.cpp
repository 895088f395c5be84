// The editor in a real SDL window on an X server of its own (Xvfb): quick
// clicks, whose press and release come between two passes of the loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "edit/edit.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "mouse/mouse.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"
#include "support/levelbuilder.h"
#include "support/xvfb.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

void PushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
}

void PushKey(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

} // namespace

// Two quick clicks mark two Things; Del then deletes both.  Lost clicks
// would leave nothing marked, and Del would delete only the current Thing.
TEST(EditorWindow, QuickClicksMarkTheThingsClicked) {
    fixture::XServer x("1024x768x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb could not be started";
    auto r = fixture::RunInChild([&] {
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        PlatformSelectHeadless(false);
        PlatformSetMousePresent(true);
        InitSwap();
        fixture::LevelData l =
            fixture::RectangleRoom(-128, -128, 128, 128, {8, 96, "FLOOR01", "CEIL01", 144, 0, 0}, "WALL");
        fixture::AddStarts(l, -96, 64); // Things 0..7 at x = -96, -72, ..., 72
        fixture::PutLevel(l);
        InitialScale = 1;
        Expert = 0;
        VideoMode = 2; // 640 x 480: the view's centre, map (0, 0), at (319, 239)
        InitGfx();
        CheckMouseDriver();
        if (!PlatformTestWindowExists() || !UseMouse) std::exit(2);
        // Things 1 and 5, at (-72, 64) and (24, 64).
        PushButton(SDL_MOUSEBUTTONDOWN, 319 - 72, 239 - 64);
        PushButton(SDL_MOUSEBUTTONUP, 319 - 72, 239 - 64);
        PushButton(SDL_MOUSEBUTTONDOWN, 319 + 24, 239 - 64);
        PushButton(SDL_MOUSEBUTTONUP, 319 + 24, 239 - 64);
        // The clicks wait in the platform's queue; the keys come once the
        // loop has read them (it takes a waiting key in any pass whose mouse
        // gives none).
        PlatformKeyWaiting();
        if (PlatformTestButtonChangesWaiting() != 4) std::exit(3);
        std::thread hand([] {
            for (int i = 0; i < 1000 && PlatformTestButtonChangesWaiting() != 0; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            PushKey(SDL_SCANCODE_DELETE);
            PushKey(SDL_SCANCODE_ESCAPE); // changes made: leave without saving?
            PushKey(SDL_SCANCODE_Y);
        });
        EditorLoop(1, 1);
        hand.join();
        std::printf("%d things:", NumThings);
        for (int i = 0; i < NumThings; i++)
            std::printf(" %d", Things[i].xpos);
        std::printf("\n");
        TermGfx();
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("6 things: -96 -48 -24 0 48 72\n"), std::string::npos) << r.out;
}
