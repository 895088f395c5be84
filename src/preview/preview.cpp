// The preview's own loop: where the camera starts, walking and turning, the
// status line, and the way back to the map.
#include "preview/preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

// The player's eye above the floor.
constexpr int EyeHeight = 41;
// Rows at the bottom of the screen that the status line takes.
constexpr int StatusRows = 12;
// Steps per key: map units walked, binary angle turned, units the eye rises;
// with Shift four times as much.
constexpr double WalkStep = 16;
constexpr int TurnStep = 1024;
constexpr int RaiseStep = 8;
// Binary angle turned per pixel the mouse moves sideways.
constexpr int MouseTurn = 48;

struct Walker {
    PreviewCamera cam;
    int raise = 0; // the eye above its usual height
    int sector = -1;
};

void FollowFloor(Walker &w) {
    w.sector = PreviewSectorAt(w.cam.x, w.cam.y);
    int eye = EyeHeight;
    if (w.sector >= 0 && w.sector < NumSectors) {
        ObjectsNeeded(KIND_SECTOR, 0);
        // As in the game, the eye stays 4 units under a low ceiling.
        eye = std::min(Sectors[w.sector].floorh + EyeHeight, Sectors[w.sector].ceilh - 4);
    }
    w.cam.z = eye + w.raise;
}

void DrawStatus(const Walker &w, int top) {
    SetColor(LIGHTGRAY);
    DrawScreenBox(0, top, ScrMaxX, ScrMaxY);
    SetColor(BLACK);
    int degrees = static_cast<int>(std::lround(w.cam.angle * 360.0 / 65536.0)) % 360;
    if (w.sector >= 0 && w.sector < NumSectors) {
        ObjectsNeeded(KIND_SECTOR, 0);
        const Sector &s = Sectors[w.sector];
        DrawScreenText(4, top + 2, "X %d Y %d Eye %d Angle %d  Sector #%d floor %d ceiling %d light %d",
                       static_cast<int>(std::lround(w.cam.x)), static_cast<int>(std::lround(w.cam.y)),
                       static_cast<int>(std::lround(w.cam.z)), degrees, w.sector, s.floorh, s.ceilh, s.light);
    } else
        DrawScreenText(4, top + 2, "X %d Y %d Eye %d Angle %d  outside every Sector",
                       static_cast<int>(std::lround(w.cam.x)), static_cast<int>(std::lround(w.cam.y)),
                       static_cast<int>(std::lround(w.cam.z)), degrees);
}

void DrawView(const Walker &w, std::vector<uint8_t> &frame) {
    int width = ScrMaxX + 1, height = ScrMaxY + 1 - StatusRows;
    frame.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    PreviewRender(w.cam, frame.data(), width, height, ScrMaxY + 1);
    PlatformPutImage(0, 0, width, height, frame.data(), PLATFORM_COPY_PUT);
    DrawStatus(w, height);
}

void Walk(Walker &w, double units) {
    double a = w.cam.angle * (2 * M_PI / 65536.0);
    w.cam.x += std::cos(a) * units;
    w.cam.y += std::sin(a) * units;
    // Kept inside the map's range, where the level's coordinates live.
    w.cam.x = std::fmax(-32767.0, std::fmin(32767.0, w.cam.x));
    w.cam.y = std::fmax(-32767.0, std::fmin(32767.0, w.cam.y));
    FollowFloor(w);
}

} // namespace

void Preview3D(int editmode, int curobject) {
    if (GfxMode >= 0) {
        Beep();
        Notify(-1, -1, "The 3D preview needs 256 colours.",
               "Choose a 256-colour video mode (option -video).");
        return;
    }
    Walker w;
    if (editmode == KIND_THING && curobject >= 0 && curobject < NumThings) {
        ObjectsNeeded(KIND_THING, 0);
        w.cam.x = Things[curobject].xpos;
        w.cam.y = Things[curobject].ypos;
        w.cam.angle = static_cast<uint16_t>(static_cast<int>(Things[curobject].angle) * 65536 / 360);
    } else {
        w.cam.x = PointerMapX();
        w.cam.y = PointerMapY();
        w.cam.angle = 16384;
    }
    int x = static_cast<int>(w.cam.x), y = static_cast<int>(w.cam.y);
    if (GetCurObject(KIND_SECTOR, x, y, x, y) < 0) {
        Beep();
        Notify(-1, -1, "The camera would stand outside every Sector.",
               "Point at a place inside the map, or at a Thing inside it.");
        return;
    }
    if (!PreviewPrepare()) {
        Beep();
        Notify(-1, -1, "This level has nothing to show in 3D.", nullptr);
        return;
    }
    FollowFloor(w);

    int oldx = PointerX, oldy = PointerY;
    HidePointer();
    if (UseMouse) SetMouseCoords(ScrCenterX, ScrCenterY);
    std::vector<uint8_t> frame;
    bool leave = false, centre = false;
    bool redraw = true;
    while (!leave) {
        if (redraw) DrawView(w, frame);
        redraw = false;
        if (UseMouse) {
            int mx, my, buttons;
            GetMouseCoords(&mx, &my, &buttons);
            if (mx != ScrCenterX) {
                w.cam.angle = static_cast<uint16_t>(w.cam.angle - (mx - ScrCenterX) * MouseTurn);
                SetMouseCoords(ScrCenterX, ScrCenterY);
                redraw = true;
            }
        }
        if (!PlatformKeyWaiting()) continue;
        int key = PlatformGetKey();
        bool fast = PlatformShiftState() & PCSHIFT_SHIFT;
        int times = fast ? 4 : 1;
        redraw = true;
        if (KeyChar(key) == PCCHAR_ESC || IsScanCodeKey(key, PCKEY_F6))
            leave = true;
        else if (KeyChar(key) == PCCHAR_ENTER)
            leave = centre = true;
        else if (IsScanCodeKey(key, PCKEY_UP))
            Walk(w, WalkStep * times);
        else if (IsScanCodeKey(key, PCKEY_DOWN))
            Walk(w, -WalkStep * times);
        else if (IsScanCodeKey(key, PCKEY_LEFT))
            w.cam.angle = static_cast<uint16_t>(w.cam.angle + TurnStep * times);
        else if (IsScanCodeKey(key, PCKEY_RIGHT))
            w.cam.angle = static_cast<uint16_t>(w.cam.angle - TurnStep * times);
        else if (IsScanCodeKey(key, PCKEY_PGUP)) {
            w.raise += RaiseStep * times;
            FollowFloor(w);
        } else if (IsScanCodeKey(key, PCKEY_PGDN)) {
            w.raise -= RaiseStep * times;
            FollowFloor(w);
        } else {
            Beep();
            redraw = false;
        }
    }
    PreviewRelease();
    if (centre) {
        CenterMapAroundCoords(static_cast<int>(std::lround(w.cam.x)), static_cast<int>(std::lround(w.cam.y)));
        oldx = PointerX;
        oldy = PointerY;
    }
    if (UseMouse) SetMouseCoords(oldx, oldy);
    PointerX = oldx;
    PointerY = oldy;
    ShowPointer();
}
