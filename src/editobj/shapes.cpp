// Standard shapes: a rectangle or a regular polygon of LineDefs around a map
// point, as a new room or as a pillar inside the Sector under the point.
#include <cstdint>

#include "editobj/shapes.h"
#include "editobj/objprompts.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

bool InMap(int32_t c) {
    return c >= -32768 && c <= 32767;
}

// Whether the arrays have room for a shape of n sides; a shape built on a
// full array would join old objects.
bool RoomFor(int n, bool newsector) {
    return NumVertexes + n <= 32767 && NumLineDefs + n <= 32767 && NumSideDefs + n <= 32767 &&
           NumSectors + (newsector ? 1 : 0) <= 32767;
}

// Inserts the rectangle's four corners; false (with a message) when it
// would reach outside the map's coordinate range.
bool InsertRectangleVertices(int xpos, int ypos, int w, int h) {
    int32_t x = xpos - w / 2, y = ypos - h / 2;
    if (!InMap(x) || !InMap(x + w) || !InMap(y) || !InMap(y + h)) {
        Beep();
        Notify(-1, -1, "Cannot insert the rectangle here.",
               "A coordinate would leave the map's range (-32768 to 32767).");
        return false;
    }
    InsertObject(KIND_VERTEX, -1, x, y);
    InsertObject(KIND_VERTEX, -1, x + w, y);
    InsertObject(KIND_VERTEX, -1, x + w, y + h);
    InsertObject(KIND_VERTEX, -1, x, y + h);
    return true;
}

void Join(int ld, int start, int end) {
    LineDefs[ld].start = static_cast<int16_t>(start);
    LineDefs[ld].end = static_cast<int16_t>(end);
}

// The n one-sided LineDefs on the shape's last n Vertexes.  Inside a
// Sector the loop runs counter-clockwise, so the first sides face out into
// that Sector; outside it runs clockwise and they face into the new one.
void BuildSides(int n, int sector, bool rectangle) {
    if (sector < 0) InsertObject(KIND_SECTOR, -1, 0, 0);
    for (int i = 0; i < n; i++) {
        InsertObject(KIND_LINEDEF, -1, 0, 0);
        ObjectsNeeded(KIND_LINEDEF, 0);
        LineDefs[NumLineDefs - 1].sidedef1 = NumSideDefs;
        InsertObject(KIND_SIDEDEF, -1, 0, 0);
        if (sector >= 0) {
            ObjectsNeeded(KIND_SIDEDEF, 0);
            SideDefs[NumSideDefs - 1].sector = static_cast<int16_t>(sector);
        }
    }
    ObjectsNeeded(KIND_LINEDEF, 0);
    int v = NumVertexes, l = NumLineDefs;
    if (sector >= 0) {
        for (int i = n; i >= 2; i--)
            Join(l - i, v - i, v - i + 1);
        Join(l - 1, v - 1, v - n);
    } else if (!rectangle) {
        for (int i = n; i >= 2; i--)
            Join(l - i, v - i + 1, v - i);
        Join(l - 1, v - n, v - 1);
    } else {
        Join(l - 4, v - 1, v - 2);
        Join(l - 3, v - 2, v - 3);
        Join(l - 2, v - 3, v - 4);
        Join(l - 1, v - 4, v - 1);
    }
}

} // namespace

void InsertStandardObject(int x0, int y0, int xpos, int ypos) {
    // The rulers show 512, 256, 128 and 64 map units as a guide to the size.
    HidePointer();
    DrawPointer(1);
    ShowPointer();

    int sector = GetCurObject(KIND_SECTOR, xpos, ypos, xpos, ypos);
    int choice;
    if (sector >= 0)
        choice = DisplayMenu(x0, y0, x0 == -1 ? "Insert a pre-defined object (inside a Sector)" : nullptr,
                             "Rectangle", "Polygon (N sides)", "Stairs", "Hidden stairs", nullptr);
    else
        choice = DisplayMenu(x0, y0, x0 == -1 ? "Insert a pre-defined object (outside)" : nullptr,
                             "Rectangle", "Polygon (N sides)", nullptr);

    switch (choice) {
    case 1: {
        int w = 256, h = 128;
        if (!Input2Numbers(-1, -1, "Width", "Height", 2000, 2000, &w, &h)) return;
        if (w < 8) w = 8;
        if (h < 8) h = 8;
        if (!RoomFor(4, sector < 0)) {
            Beep();
            return;
        }
        if (!InsertRectangleVertices(xpos, ypos, w, h)) return;
        BuildSides(4, sector, true);
        break;
    }
    case 2: {
        int n = 8, r = 128;
        if (!Input2Numbers(-1, -1, "Number of sides", "Radius", 32, 2000, &n, &r)) return;
        if (n < 3) n = 3;
        if (r < 8) r = 8;
        if (!RoomFor(n, sector < 0)) {
            Beep();
            return;
        }
        if (!InsertPolygonVertices(xpos, ypos, n, r)) return;
        BuildSides(n, sector, false);
        break;
    }
    case 3:
    case 4:
        NotImplemented();
        break;
    default:
        break;
    }
}
