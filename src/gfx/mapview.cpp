// The map view: conversions between map and screen, zooming, and drawing in
// map coordinates.
#include <cmath>

#include "gfx/gfx.h"

// Scale must stay above zero: the screen-to-map conversions and ZoomAroundPointer divide by it.
float Scale = 1.0f;
int OrigX = 0, OrigY = 0;
int PointerX = 0, PointerY = 0;

// Differences of coordinates wrap in 16 bits before they are scaled; the
// products and quotients are exact in double precision, so truncating them
// gives what the extended precision of the PC's coprocessor gave.
int MapToScreenX(int mapx) {
    // With Scale 0.5 and OrigX 100, map x 203 gives 51.5, so it lands 51 pixels right of the
    // centre. A difference of 60000 wraps to -5536 and lands on the left instead.
    return ScrCenterX + static_cast<int>(static_cast<int16_t>(mapx - OrigX) * static_cast<double>(Scale));
}

int MapToScreenY(int mapy) {
    // The subtraction is reversed because map y grows upward and screen y downward.
    return ScrCenterY + static_cast<int>(static_cast<int16_t>(OrigY - mapy) * static_cast<double>(Scale));
}

int ScreenToMapX(int scrx) {
    // Truncation makes the round trip inexact: at Scale 0.5 and OrigX 100, 51 pixels right of the
    // centre give map x 202, though 203 is drawn there too.
    return OrigX + static_cast<int>(static_cast<int16_t>(scrx - ScrCenterX) / static_cast<double>(Scale));
}

int ScreenToMapY(int scry) {
    return OrigY + static_cast<int>(static_cast<int16_t>(ScrCenterY - scry) / static_cast<double>(Scale));
}

int PointerMapX() {
    return ScreenToMapX(PointerX);
}
int PointerMapY() {
    return ScreenToMapY(PointerY);
}

// The box is 8 pixels wide at any zoom, so its map size varies: 16 units at Scale 0.5, but 2 at
// Scale 4.
void GetPickBox(int *x0, int *y0, int *x1, int *y1) {
    *x0 = ScreenToMapX(PointerX - 4);
    *y0 = ScreenToMapY(PointerY - 4);
    *x1 = ScreenToMapX(PointerX + 4);
    *y1 = ScreenToMapY(PointerY + 4);
}

void CenterMapAroundCoords(int xpos, int ypos) {
    OrigX = xpos;
    OrigY = ypos;
    // The pointer moves to the centre as well, so PointerMapX and PointerMapY return the new point
    // at once.
    PointerX = ScrCenterX;
    PointerY = ScrCenterY;
}

// The ladder is computed in extended precision and stored in single
// precision, as the coprocessor did; so 1/20 is a little above 0.05 and one
// more step out, to 1/21, is allowed.
float ZoomStepIn(float scale) {
    long double s = scale;
    // Below 1 the denominator drops by one, so 1/3 becomes 1/2 and 1/2 becomes 1; from 1 on the
    // scale doubles. ZoomStepOut is the reverse, and at exactly 1 it halves.
    return static_cast<float>(s < 1.0L ? 1.0L / (1.0L / s - 1.0L) : s * 2.0L);
}

float ZoomStepOut(float scale) {
    long double s = scale;
    return static_cast<float>(s < 1.0L ? 1.0L / (1.0L / s + 1.0L) : s / 2.0L);
}

Bool CanZoomIn() {
    return static_cast<double>(Scale) < 4.0;
}
Bool CanZoomOut() {
    // The comparison must be in double: against a single-precision 0.05 the stored 1/20 would
    // count as equal and the last step would be refused.
    return static_cast<double>(Scale) > 0.05;
}

void ZoomAroundPointer(float newscale) {
    // The origin first moves to the map point under the pointer at the old scale, then back by the
    // same pixel distance at the new one. With the pointer 100 pixels right of the centre, OrigX 0
    // and a change from 1 to 2, OrigX goes to 100 and then 50, and map x 100 stays under the
    // pointer.
    OrigX += static_cast<int>(static_cast<int16_t>(PointerX - ScrCenterX) / static_cast<double>(Scale));
    OrigY += static_cast<int>(static_cast<int16_t>(ScrCenterY - PointerY) / static_cast<double>(Scale));
    Scale = newscale;
    OrigX -= static_cast<int>(static_cast<int16_t>(PointerX - ScrCenterX) / static_cast<double>(Scale));
    OrigY -= static_cast<int>(static_cast<int16_t>(ScrCenterY - PointerY) / static_cast<double>(Scale));
}

void DrawMapLine(int mapXstart, int mapYstart, int mapXend, int mapYend) {
    PlatformLine(MapToScreenX(mapXstart), MapToScreenY(mapYstart), MapToScreenX(mapXend),
                 MapToScreenY(mapYend));
}

void DrawMapCircle(int mapXcenter, int mapYcenter, int mapRadius) {
    PlatformCircle(MapToScreenX(mapXcenter), MapToScreenY(mapYcenter),
                   static_cast<int>(mapRadius * static_cast<double>(Scale)));
}

void DrawMapVector(int mapXstart, int mapYstart, int mapXend, int mapYend) {
    DrawScreenVector(MapToScreenX(mapXstart), MapToScreenY(mapYstart), MapToScreenX(mapXend),
                     MapToScreenY(mapYend));
}

void DrawScreenVector(int scrXstart, int scrYstart, int scrXend, int scrYend) {
    PlatformLine(scrXstart, scrYstart, scrXend, scrYend);
    double r = std::hypot(static_cast<double>(scrXstart - scrXend), static_cast<double>(scrYstart - scrYend));
    int scrXoff = 0, scrYoff = 0;
    // Coinciding ends give r 0; skipping the division leaves the offsets at zero, and the head
    // shrinks to a point.
    if (r >= 1.0) {
        // Back along the line, 8 map units at the current scale.
        scrXoff = static_cast<int>((scrXstart - scrXend) * 8.0 / r * static_cast<double>(Scale));
        scrYoff = static_cast<int>((scrYstart - scrYend) * 8.0 / r * static_cast<double>(Scale));
    }
    // The head starts two offsets back and one to each side, using the offset turned by 90
    // degrees. At Scale 1 a line from (0, 50) to (100, 50) has scrXoff -8, so the strokes start at
    // (84, 42) and (84, 58).
    int bx = scrXend + 2 * scrXoff, by = scrYend + 2 * scrYoff;
    PlatformLine(bx - scrYoff, by + scrXoff, scrXend, scrYend);
    PlatformLine(bx + scrYoff, by - scrXoff, scrXend, scrYend);
}

void DrawMapArrow(int mapXstart, int mapYstart, unsigned angle) {
    // The divisor is 65536 / (2 pi), turning binary angles into radians: 16384 is a quarter turn
    // and draws the arrow 50 map units north.
    double a = angle / 10430.37835;
    int mapXend = mapXstart + static_cast<int>(50 * std::cos(a));
    int mapYend = mapYstart + static_cast<int>(50 * std::sin(a));
    DrawMapVector(mapXstart, mapYstart, mapXend, mapYend);
}

void DrawPointer(int rulers) {
    // In exclusive-or mode a second identical call erases the pointer, so PointerX, PointerY,
    // Scale and rulers must not change between the two.
    PlatformSetWriteMode(PLATFORM_XOR_PUT);
    if (!rulers) {
        SetColor(YELLOW);
        DrawScreenLine(PointerX - 15, PointerY - 13, PointerX + 15, PointerY + 13);
        DrawScreenLine(PointerX - 15, PointerY + 13, PointerX + 15, PointerY - 13);
    } else {
        SetColor(MAGENTA);
        int r = static_cast<int>(512 * static_cast<double>(Scale));
        DrawScreenCircle(PointerX, PointerY, r);
        // Each radius is half the previous one, cut to whole pixels: at Scale 1/3 they are 170,
        // 85, 42 and 21.
        r >>= 1;
        DrawScreenCircle(PointerX, PointerY, r);
        r >>= 1;
        DrawScreenCircle(PointerX, PointerY, r);
        r >>= 1;
        DrawScreenCircle(PointerX, PointerY, r);
        r = static_cast<int>(1024 * static_cast<double>(Scale));
        DrawScreenLine(PointerX - r, PointerY, PointerX + r, PointerY);
        DrawScreenLine(PointerX, PointerY - r, PointerX, PointerY + r);
    }
    // Copy mode must be restored, or later drawing would be combined with the screen contents.
    PlatformSetWriteMode(PLATFORM_COPY_PUT);
}
