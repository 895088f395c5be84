// The editor's screen drawn from scratch (the level in the style of the edit
// mode, the grid, the menu bar, the status bar) and the help window.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "edit/edit.h"
#include "edit/editloop.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "mouse/mouse.h"
#include "names/names.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "things/things.h"
#include "zelk/zelk.h"

namespace {

// Screen positions of the vertices, converted once per drawing rather than
// once per LineDef end (the conversion is the same).
std::vector<int> VertexScreenX, VertexScreenY;

// Fills both tables, indexed by vertex number, for the view as it is now. The entries go stale as
// soon as the origin or the scale changes, so DrawLineDefs refills them at each drawing.
void ConvertVertexes() {
    ObjectsNeeded(KIND_VERTEX, 0);
    VertexScreenX.resize(NumVertexes > 0 ? NumVertexes : 0);
    VertexScreenY.resize(NumVertexes > 0 ? NumVertexes : 0);
    for (int n = 0; n < NumVertexes; n++) {
        VertexScreenX[n] = MapToScreenX(Vertexes[n].x);
        VertexScreenY[n] = MapToScreenY(Vertexes[n].y);
    }
}

// Guards indexing of VertexScreenX and VertexScreenY, which hold exactly NumVertexes entries after
// ConvertVertexes.
bool ValidVertex(int v) {
    return v >= 0 && v < NumVertexes;
}

int ImpassableColour(const LineDef &ld) {
    return (ld.flags & 1) ? WHITE : LIGHTGRAY;
}

// The colour of a Sector by its tag and type, or `other` for a plain one.
int SectorColour(int sector, int other) {
    // The tag is tested first, so a Sector with both a tag and a special shows as LIGHTGREEN. The
    // caller must have checked that the index is in range.
    if (Sectors[sector].tag > 0) return LIGHTGREEN;
    if (Sectors[sector].special > 0) return LIGHTCYAN;
    return other;
}

// In sector mode this reads SideDefs and Sectors, so DrawLineDefs asks for them before the first
// call.
int LineDefColour(int editmode, const LineDef &ld) {
    switch (editmode) {
    case KIND_LINEDEF:
        if (ld.type > 0) return ld.tag > 0 ? LIGHTMAGENTA : LIGHTGREEN;
        return ld.tag > 0 ? LIGHTRED : ImpassableColour(ld);
    case KIND_VERTEX:
        return LIGHTGRAY;
    case KIND_SECTOR: {
        // A missing or out-of-range first SideDef becomes -1 and ends as LIGHTRED on the next
        // line, so Sectors is not indexed with it.
        int s1 = (ld.sidedef1 >= 0 && ld.sidedef1 < NumSideDefs) ? SideDefs[ld.sidedef1].sector : -1;
        if (s1 < 0 || s1 >= NumSectors) return LIGHTRED;
        int colour = SectorColour(s1, ImpassableColour(ld));
        if (ld.sidedef2 >= 0 && ld.sidedef2 < NumSideDefs) {
            int s2 = SideDefs[ld.sidedef2].sector;
            if (s2 < 0 || s2 >= NumSectors) return LIGHTRED;
            // The first side's colour is passed on as the fallback, so the second side wins only
            // when its Sector has a tag or special. With a tagged first Sector, a plain second one
            // leaves LIGHTGREEN, and one with just a special gives LIGHTCYAN.
            colour = SectorColour(s2, colour);
        }
        return colour;
    }
    default:
        return ImpassableColour(ld);
    }
}

// The mask rounds down to a multiple of grid only if grid is a power of two. With grid 64, 100
// becomes 64 and -100 becomes -128. A grid of 0 would keep the loops below from advancing; DrawMap
// filters that out.
void DrawGrid(int grid) {
    // In 32 bits, clamped to the map's 16-bit range: near the coordinate
    // limit 16-bit loops would wrap and never end.
    int32_t mask = ~(grid - 1);
    int32_t left = (OrigX + static_cast<int32_t>(-ScrCenterX / Scale)) & mask;
    // Adding one grid step before rounding down puts the last line at or past the screen edge:
    // with grid 64, an edge at 100 gives 128.
    int32_t right = (OrigX + static_cast<int32_t>((ScrMaxX - ScrCenterX) / Scale) + grid) & mask;
    // Screen y grows downwards and map y upwards, so the lower edge comes from ScrCenterY -
    // ScrMaxY, a negative offset.
    int32_t bottom = (OrigY + static_cast<int32_t>((ScrCenterY - ScrMaxY) / Scale) - grid) & mask;
    int32_t top = (OrigY + static_cast<int32_t>(ScrCenterY / Scale)) & mask;
    // -32768 is itself a multiple of each power of two up to 32768, so starting from the clamped
    // value keeps the lines on the grid.
    if (left < INT16_MIN) left = INT16_MIN;
    if (right > INT16_MAX) right = INT16_MAX;
    if (bottom < INT16_MIN) bottom = INT16_MIN;
    if (top > INT16_MAX) top = INT16_MAX;
    SetColor(BLUE);
    for (int32_t x = left; x <= right; x += grid)
        DrawMapLine(x, bottom, x, top);
    for (int32_t y = bottom; y <= top; y += grid)
        DrawMapLine(left, y, right, y);
}

void DrawLineDefs(int editmode) {
    if (editmode == KIND_SECTOR)
        ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, KIND_SIDEDEF, KIND_SECTOR, 0);
    else
        ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    ConvertVertexes();
    // No colour equals -1, so the first line drawn sets its own; after that SetColor is called
    // just when the colour changes.
    int colour = -1;
    for (int n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        // A LineDef with a bad vertex number is left out, since it would read past the position
        // tables.
        if (!ValidVertex(ld.start) || !ValidVertex(ld.end)) continue;
        int c = LineDefColour(editmode, ld);
        if (c != colour) {
            SetColor(c);
            colour = c;
        }
        if (editmode == KIND_VERTEX)
            DrawScreenVector(VertexScreenX[ld.start], VertexScreenY[ld.start], VertexScreenX[ld.end],
                             VertexScreenY[ld.end]);
        else
            DrawScreenLine(VertexScreenX[ld.start], VertexScreenY[ld.start], VertexScreenX[ld.end],
                           VertexScreenY[ld.end]);
    }
}

// Marks each vertex with an X reaching 7 map units each way. The size is in map units, so the
// marks grow and shrink with the scale.
void DrawVertexMarks() {
    ObjectsNeeded(KIND_VERTEX, 0);
    SetColor(LIGHTGREEN);
    for (int n = 0; n < NumVertexes; n++) {
        int x = Vertexes[n].x, y = Vertexes[n].y;
        DrawMapLine(x - 7, y - 7, x + 7, y + 7);
        DrawMapLine(x + 7, y - 7, x - 7, y + 7);
    }
}

void DrawThings(int editmode) {
    ObjectsNeeded(KIND_THING, 0);
    if (editmode == KIND_THING) {
        // Radius and colour of the types met so far: the tables are searched
        // once per type rather than once per Thing.
        struct Look {
            int16_t type;
            // Needed because the array starts zeroed: without it, type 0 would match an unused
            // slot and be drawn with radius 0.
            bool known;
            int radius, colour;
        };
        std::array<Look, 256> looks{};
        int colour = -1;
        for (int n = 0; n < NumThings; n++) {
            const Thing &t = Things[n];
            // The low byte of the type picks the slot, so types 1 and 257 share slot 1. The full
            // type is compared next, and a clash merely costs another search of the tables.
            Look &look = looks[static_cast<uint8_t>(t.type)];
            if (!look.known || look.type != t.type)
                look = {t.type, true, GetThingRadius(t.type), GetThingColour(t.type)};
            int r = look.radius;
            int c = look.colour;
            if (c != colour) {
                SetColor(c);
                colour = c;
            }
            DrawMapLine(t.xpos - r, t.ypos, t.xpos + r, t.ypos);
            DrawMapLine(t.xpos, t.ypos - r, t.xpos, t.ypos + r);
            DrawMapCircle(t.xpos, t.ypos, r);
        }
    } else {
        SetColor(LIGHTGRAY);
        for (int n = 0; n < NumThings; n++) {
            const Thing &t = Things[n];
            DrawMapLine(t.xpos - 7, t.ypos, t.xpos + 7, t.ypos);
            DrawMapLine(t.xpos, t.ypos - 7, t.xpos, t.ypos + 7);
        }
    }
}

void DrawMenuBar() {
    DrawScreenBox3D(0, 0, ScrMaxX, 16);
    SetColor(WHITE);
    DrawScreenText(20, 4, "File  Edit  Search  Modes  Misc  Objects  Check");
    // The underscores sit two pixels below the menu text and mark letters by column, so both
    // strings must change together. The fifth falls under the "i" of Misc.
    DrawScreenText(20, 6, "_     _     _       _       _    _        _    ");
    DrawScreenText(ScrMaxX - 45, 4, "Help");
    DrawScreenText(ScrMaxX - 45, 6, "_   ");
}

void DrawStatusBar(int editmode, int grid) {
    DrawScreenBox3D(0, ScrMaxY - 11, ScrMaxX, ScrMaxY);
    char levelname[9] = "";
    if (Level) EntryName(levelname, Level->dir.name);
    // Map changes outrank other changes: if both flags are 1, the bar shows "#" and not "*".
    const char *format = MadeMapChanges == 1 ? "Editing %s on %s #"
                         : MadeChanges == 1  ? "Editing %s on %s *"
                                             : "Editing %s on %s";
    DrawScreenText(5, ScrMaxY - 8, format, GetEditModeName(static_cast<int16_t>(editmode)), levelname);
    // Adding 0.5 rounds the reciprocal to the nearest whole number: 0.3 gives 3.33 and shows as
    // 1/3. From 1.0 up the scale is cut to a whole number, so 2.5 shows as 2/1.
    if (Scale < 1.0)
        DrawScreenText(ScrMaxX - 176, ScrMaxY - 8, "Scale: 1/%d  Grid: %d",
                       static_cast<int>(1.0 / Scale + 0.5), grid);
    else
        DrawScreenText(ScrMaxX - 176, ScrMaxY - 8, "Scale: %d/1  Grid: %d", static_cast<int>(Scale), grid);
    uint64_t mem = FreeMemoryFigure();
    // A figure of 30000 is drawn in RED and 10000 in LIGHTRED; from 50000 up the current colour
    // stays.
    if (mem < 50000) SetColor(mem >= 20000 ? RED : LIGHTRED);
    DrawScreenText(editmode == KIND_LINEDEF ? ScrCenterX - 10 : ScrCenterX - 50, ScrMaxY - 8,
                   "Free mem: %llu", static_cast<unsigned long long>(mem));
}

} // namespace

// The order sets what lies on top: the grid goes under the level, and the bars come last so that
// they cover map lines running beneath them.
void DrawMap(int editmode, int grid, int drawgrid) {
    ClearScreen();
    if (drawgrid == 1 && grid > 0) DrawGrid(grid);
    DrawLineDefs(editmode);
    if (editmode == KIND_VERTEX) DrawVertexMarks();
    DrawThings(editmode);
    DrawMenuBar();
    if (InfoShown) DrawStatusBar(editmode, grid);
}

void DisplayHelp(int objtype, int grid) {
    HidePointer();
    DrawScreenBox3D(137, 50, 501, 405);
    const char *mode = GetEditModeName(static_cast<int16_t>(objtype));
    SetColor(LIGHTCYAN);
    DrawScreenText(235, 70, "Quellwork");
    DrawScreenText(269 - 4 * static_cast<int>(std::strlen(mode)), 82, "- %s Editor -", mode);
    SetColor(BLACK);
    DrawScreenText(147, 110, "Use the mouse or the cursor keys to move");
    DrawScreenText(-1, -1, "around.  The map scrolls when the pointer");
    DrawScreenText(-1, -1, "reaches the edge of the screen.");
    DrawScreenText(147, 150, "Other useful keys are:");
    DrawScreenText(147, 165, "Q     - Quit, saving changes");
    DrawScreenText(-1, -1, "Esc   - Exit without saving changes");
    DrawScreenText(-1, -1, "Tab   - Switch to the next editing mode");
    DrawScreenText(-1, -1, "Space - Change the move/scroll speed");
    DrawScreenText(-1, -1, "+/-   - Change the map scale (current: %d)", static_cast<int>(1.0 / Scale + 0.5));
    DrawScreenText(-1, -1, "G     - Change the grid scale (cur.: %d)", grid);
    DrawScreenText(-1, -1, "N, >  - Jump to the next object.");
    DrawScreenText(-1, -1, "P, <  - Jump to the previous object.");
    DrawScreenText(-1, -1, "J, #  - Jump to a specific object (enter #)");
    DrawScreenText(-1, -1, "M     - Mark/unmark current object (select)");
    if (objtype == KIND_THING || objtype == KIND_VERTEX)
        DrawScreenText(-1, -1, "D     - Toggle drag mode");
    else
        DrawScreenText(-1, -1, "C     - Clear all marks and redraw map");
    DrawScreenText(-1, -1, "Ins   - Insert a new object");
    DrawScreenText(-1, -1, "Del   - Delete the current object");
    DrawScreenText(-1, -1, "Enter - Edit the current/selected object(s)");
    DrawScreenText(147, 315, "Mouse buttons:");
    if (SwapButtons) {
        DrawScreenText(147, 330, "Left  - Edit the current/selected object(s)");
        DrawScreenText(-1, -1, "Middle- Mark/unmark the current object.");
    } else {
        DrawScreenText(147, 330, "Left  - Mark/unmark the current object");
        DrawScreenText(-1, -1, "Middle- Edit the current/selected object(s)");
    }
    DrawScreenText(-1, -1, "Right - Drag the current/selected object(s)");
    DrawScreenText(147, 370, "Please read ZELK.TXT for more information");
    SetColor(YELLOW);
    DrawScreenText(147, 390, "Press any key to return to the editor...");
    edit::TakeKey();
    ShowPointer();
}
