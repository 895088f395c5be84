// The map display: colours of each mode, the grid, the status bar, the
// information panel, moving the view to an object and the help window.
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "edit/editor_fixture.h"
#include "objects/objects.h"
#include "support/child.h"
#include "names/names.h"
#include "things/things.h"

using editfix::ColourAt;
using editfix::EditorTest;
using editfix::TextShown;

namespace {

// One horizontal LineDef per row, from (-200, y) to (200, y), rows 30 units
// apart, drawn at scale 1 around (0, 0).
struct Row {
    int16_t flags, type, tag;
    int sector1, sector2; // Sector of each side; -2 for no side
};

fixture::LevelData Rows(const std::vector<Row> &rows, const std::vector<fixture::SectorRec> &sectors) {
    fixture::LevelData l;
    l.sectors = sectors;
    for (size_t i = 0; i < rows.size(); i++) {
        int16_t y = static_cast<int16_t>(150 - 30 * static_cast<int>(i));
        int16_t v = static_cast<int16_t>(l.vertexes.size());
        l.vertexes.push_back({-200, y});
        l.vertexes.push_back({200, y});
        int16_t sd1 = -1, sd2 = -1;
        if (rows[i].sector1 != -2) {
            sd1 = static_cast<int16_t>(l.sidedefs.size());
            l.sidedefs.push_back({0, 0, "-", "-", "WALL", static_cast<int16_t>(rows[i].sector1)});
        }
        if (rows[i].sector2 != -2) {
            sd2 = static_cast<int16_t>(l.sidedefs.size());
            l.sidedefs.push_back({0, 0, "-", "-", "-", static_cast<int16_t>(rows[i].sector2)});
        }
        l.linedefs.push_back(
            {v, static_cast<int16_t>(v + 1), rows[i].flags, rows[i].type, rows[i].tag, sd1, sd2});
    }
    return l;
}

int RowColour(size_t i) {
    return ColourAt(MapToScreenX(100), MapToScreenY(150 - 30 * static_cast<int>(i)));
}

void ViewAt(int x, int y, float scale) {
    Scale = scale;
    OrigX = x;
    OrigY = y;
}

TEST_F(EditorTest, LineDefColoursFollowTheMode) {
    // Sectors: 0 plain, 1 tagged, 2 special.
    std::vector<fixture::SectorRec> sectors = {
        {0, 128, "F", "C", 160, 0, 0}, {0, 128, "F", "C", 160, 0, 3}, {0, 128, "F", "C", 160, 5, 0}};
    struct Case {
        Row row;
        int things, linedefs, vertexes, sectors;
    } cases[] = {
        {{1, 0, 0, 0, -2}, WHITE, WHITE, LIGHTGRAY, WHITE},
        {{0, 0, 0, 0, -2}, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY},
        {{0, 0, 3, 0, -2}, LIGHTGRAY, LIGHTRED, LIGHTGRAY, LIGHTGRAY},     // type 0, tag 3
        {{0, 1, 3, 0, -2}, LIGHTGRAY, LIGHTMAGENTA, LIGHTGRAY, LIGHTGRAY}, // type 1, tag 3
        {{1, 1, 0, 1, -2}, WHITE, LIGHTGREEN, LIGHTGRAY, LIGHTGREEN},      // first side tagged
        {{0, 0, 0, 2, -2}, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY, LIGHTCYAN},    // first side special
        {{0, 0, 0, -2, 1}, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY, LIGHTRED},     // no first side
        {{0, 0, 0, -1, 1}, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY, LIGHTRED},     // first side without a Sector
        {{0, 0, 0, 0, 1}, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY, LIGHTGREEN},    // plain, then tagged
        {{0, 0, 0, 1, -1}, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY, LIGHTRED},     // second side without a Sector
        {{0, 0, 0, 1, 2}, LIGHTGRAY, LIGHTGRAY, LIGHTGRAY, LIGHTCYAN},     // tagged, then special
    };
    std::vector<Row> rows;
    for (const Case &c : cases)
        rows.push_back(c.row);
    fixture::PutLevel(Rows(rows, sectors));
    OpenDisplay();
    const int modes[] = {KIND_THING, KIND_LINEDEF, KIND_VERTEX, KIND_SECTOR};
    for (int m = 0; m < 4; m++) {
        ViewAt(0, 0, 1.0f);
        DrawMap(modes[m], 0, 0);
        for (size_t i = 0; i < rows.size(); i++) {
            int expected = m == 0   ? cases[i].things
                           : m == 1 ? cases[i].linedefs
                           : m == 2 ? cases[i].vertexes
                                    : cases[i].sectors;
            EXPECT_EQ(RowColour(i), expected) << "mode " << modes[m] << ", row " << i;
        }
    }
}

TEST_F(EditorTest, VertexesModeMarksVertexesAndThingsFollowTheirType) {
    fixture::LevelData l;
    l.vertexes = {{-100, 0}, {100, 0}};
    l.linedefs = {{0, 1, 1, 0, 0, -1, -1}};
    l.things = {{0, 100, 0, 1, 7}};
    fixture::PutLevel(l);
    OpenDisplay();
    ViewAt(0, 0, 2.0f);
    DrawMap(KIND_VERTEX, 0, 0);
    // The X of 7 map units each way around a vertex.
    EXPECT_EQ(ColourAt(MapToScreenX(-100 + 7), MapToScreenY(7)), LIGHTGREEN);
    EXPECT_EQ(ColourAt(MapToScreenX(-100 - 7), MapToScreenY(-7)), LIGHTGREEN);
    // Things outside the Things mode: a light grey plus of 7 units.
    EXPECT_EQ(ColourAt(MapToScreenX(7), MapToScreenY(100)), LIGHTGRAY);
    EXPECT_EQ(ColourAt(MapToScreenX(0), MapToScreenY(107)), LIGHTGRAY);
    DrawMap(KIND_THING, 0, 0);
    // In the Things mode: a cross and a circle of the type's radius, colour.
    int r = GetThingRadius(1);
    EXPECT_EQ(ColourAt(MapToScreenX(r), MapToScreenY(100)), GetThingColour(1));
    EXPECT_EQ(ColourAt(MapToScreenX(0), MapToScreenY(100 - r)), GetThingColour(1));
}

TEST_F(EditorTest, GridSnapsDownToItsStep) {
    fixture::PutLevel(fixture::SquareRoom());
    OpenDisplay();
    ViewAt(100, 0, 1.0f);
    DrawMap(KIND_THING, 64, 1);
    // The left edge is at map x 100 - ScrCenterX; the first line is the
    // multiple of 64 at or left of it, negative coordinates included.
    int left = (100 - ScrCenterX) & ~63;
    EXPECT_EQ(ColourAt(MapToScreenX(left + 64), ScrCenterY + 30), BLUE);
    EXPECT_EQ(ColourAt(MapToScreenX(left + 64) + 1, ScrCenterY + 30), BLACK);
    EXPECT_EQ(ColourAt(ScrCenterX + 250, MapToScreenY(128)), BLUE);
    // Grid off, or drawgrid not 1: no grid.
    DrawMap(KIND_THING, 64, 0);
    EXPECT_EQ(ColourAt(MapToScreenX(left + 64), ScrCenterY + 30), BLACK);
}

TEST_F(EditorTest, GridNearTheCoordinateLimitEnds) {
    fixture::PutLevel(fixture::SquareRoom());
    OpenDisplay();
    // Loops in 16 bits would wrap at 32767 and never end; the child is
    // stopped if it hangs.
    fixture::ChildResult r = fixture::RunInChild([] {
        alarm(20);
        const int views[][2] = {{32767, 32767}, {-32768, -32768}, {32000, -32000}};
        for (auto &v : views) {
            ViewAt(v[0], v[1], 1.0f / 21);
            DrawMap(KIND_THING, 8, 1);
        }
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    // The last vertical line is the multiple of the step at or below 32767.
    ViewAt(32700, 0, 1.0f);
    DrawMap(KIND_THING, 64, 1);
    EXPECT_EQ(ColourAt(MapToScreenX(32704), ScrCenterY + 30), BLUE);
    EXPECT_EQ(ColourAt(MapToScreenX(32704 + 64), ScrCenterY + 30), BLACK);
}

TEST_F(EditorTest, StatusBarShowsModeLevelScaleGridAndChanges) {
    fixture::Wad w("IWAD");
    w.AddLevel("E1M1", fixture::SquareRoom());
    OpenMain(w);
    testing::internal::CaptureStdout();
    ReadLevelData(1, 1);
    testing::internal::GetCapturedStdout();
    OpenDisplay();
    InfoShown = 1;
    int y = ScrMaxY - 8;
    MadeChanges = MadeMapChanges = 0;
    ViewAt(0, 0, 1.0f);
    DrawMap(KIND_THING, 0, 1);
    EXPECT_TRUE(TextShown(5, y, "Editing Things on E1M1", BLACK));
    EXPECT_TRUE(TextShown(ScrMaxX - 176, y, "Scale: 1/1  Grid: 0", BLACK));
    MadeChanges = 1;
    Scale = 1.0f / 21;
    DrawMap(KIND_LINEDEF, 64, 1);
    EXPECT_TRUE(TextShown(5, y, "Editing LineDefs & SideDefs on E1M1 *", BLACK));
    EXPECT_TRUE(TextShown(ScrMaxX - 176, y, "Scale: 1/21  Grid: 64", BLACK));
    EXPECT_TRUE(TextShown(ScrCenterX - 10, y, "Free mem: ", BLACK));
    MadeMapChanges = 1;
    Scale = 4.0f;
    DrawMap(KIND_SECTOR, 0, 1);
    EXPECT_TRUE(TextShown(5, y, "Editing Sectors on E1M1 #", BLACK));
    EXPECT_TRUE(TextShown(ScrMaxX - 176, y, "Scale: 4/1  Grid: 0", BLACK));
    EXPECT_TRUE(TextShown(ScrCenterX - 50, y, "Free mem: ", BLACK));
    // The menu bar, whatever the mode.
    EXPECT_TRUE(TextShown(20, 4, "File  Edit  Search  Modes  Misc  Objects  Check", WHITE));
    EXPECT_TRUE(TextShown(ScrMaxX - 45, 4, "Help", WHITE));
    // Short of memory, the figure turns red, then light red.
    SetMemoryLimit(MemoryInUse() + 30000);
    DrawMap(KIND_THING, 0, 1);
    EXPECT_TRUE(TextShown(ScrCenterX - 50, y, "Free mem: ", RED));
    SetMemoryLimit(MemoryInUse() + 10000);
    DrawMap(KIND_THING, 0, 1);
    EXPECT_TRUE(TextShown(ScrCenterX - 50, y, "Free mem: ", LIGHTRED));
    // However much memory there is, the figure ends a blank before the
    // scale, also in the LineDefs mode, where it starts furthest right.
    for (uint64_t free : {uint64_t(0), uint64_t(5000000000)}) {
        SetMemoryLimit(free ? MemoryInUse() + free : 0);
        DrawMap(KIND_LINEDEF, 0, 1);
        for (int x = ScrMaxX - 176 - 8; x < ScrMaxX - 176; x++)
            for (int row = 0; row < 8; row++)
                ASSERT_EQ(ColourAt(x, y + row), LIGHTGRAY) << "free " << free << " at x " << x;
    }
    SetMemoryLimit(MemoryInUse() + 5000000000);
    DrawMap(KIND_LINEDEF, 0, 1);
    EXPECT_TRUE(TextShown(ScrCenterX - 10, y, "Free mem: 99999999", BLACK));
    SetMemoryLimit(0);
    // Without the status bar nothing is drawn there.
    InfoShown = 0;
    DrawMap(KIND_THING, 0, 1);
    EXPECT_EQ(ColourAt(2, ScrMaxY - 2), BLACK);
    InfoShown = 1;
    DrawMap(KIND_THING, 0, 1);
    EXPECT_EQ(ColourAt(2, ScrMaxY - 2), LIGHTGRAY);
}

// A two-sided LineDef between Sector 0 (first side) and Sector 1.
fixture::LevelData TwoSided(int16_t ceil0, int16_t ceil1, int16_t floor0, int16_t floor1) {
    fixture::LevelData l;
    l.vertexes = {{0, 0}, {0, 128}};
    l.sectors = {{floor0, ceil0, "FLOOR01", "CEIL", 160, 0, 0},
                 {floor1, ceil1, "FLOOR02", "CEIL", 144, 0, 999}};
    l.sidedefs = {{0, 0, "-", "LOWTEX", "-", 0}, {0, 0, "-", "-", "-", 1}};
    l.linedefs = {{0, 1, 4, 1, 0, 0, 1}, {0, 1, 1, 0, 7, 0, -1}};
    return l;
}

TEST_F(EditorTest, InformationPanelShowsWhichTexturesAreSeen) {
    fixture::PutLevel(TwoSided(128, 96, 0, 0));
    OpenDisplay();
    InfoShown = 1;
    int y0 = ScrMaxY - 80 - 13;
    DisplayObjectInfo(KIND_LINEDEF, 0);
    EXPECT_TRUE(TextShown(5, y0 + 5, "Selected LineDef (#0)", YELLOW));
    EXPECT_TRUE(TextShown(5, y0 + 40, "Sector tag:  0 (none)", BLACK));
    EXPECT_TRUE(TextShown(5, y0 + 50, "Vertexes:    (#0, #1)", BLACK));
    EXPECT_TRUE(TextShown(160, y0 + 60, "Length:", BLACK));
    EXPECT_TRUE(TextShown(170, y0 + 70, "128", BLACK));
    // First side: higher ceiling, no upper texture: red.  Equal floors: the
    // lower lines grey on both sides.  Second side: lower ceiling, grey.
    EXPECT_TRUE(TextShown(225, y0 + 30, "Upper texture:  -", RED));
    EXPECT_TRUE(TextShown(225, y0 + 40, "Lower texture:  LOWTEX", DARKGRAY));
    EXPECT_TRUE(TextShown(225, y0 + 70, "Sector:         #0", BLACK));
    EXPECT_TRUE(TextShown(445, y0 + 5, "Second SideDef (#1)", YELLOW));
    EXPECT_TRUE(TextShown(445, y0 + 30, "Upper texture:  -", DARKGRAY));
    EXPECT_TRUE(TextShown(445, y0 + 40, "Lower texture:  -", DARKGRAY));
    // One-sided, tagged: the second box says so, the first box's upper and
    // lower lines are grey whatever the textures.
    InfoShown = 0;
    y0 = ScrMaxY - 80;
    DisplayObjectInfo(KIND_LINEDEF, 1);
    EXPECT_TRUE(TextShown(5, y0 + 40, "Sector tag:  7 (none)", BLACK));
    EXPECT_TRUE(TextShown(225, y0 + 30, "Upper texture:  -", DARKGRAY));
    EXPECT_TRUE(TextShown(465, y0 + 35, "(No second SideDef)", DARKGRAY));
    DisplayObjectInfo(KIND_LINEDEF, -1);
    EXPECT_TRUE(TextShown(25, y0 + 35, "(No LineDef selected)", DARKGRAY));
    EXPECT_TRUE(TextShown(245, y0 + 35, "(No first SideDef)", DARKGRAY));
}

TEST_F(EditorTest, InformationPanelTagSearches) {
    fixture::LevelData l = TwoSided(128, 96, 0, 8);
    fixture::PutLevel(l);
    OpenDisplay();
    InfoShown = 0;
    int y0 = ScrMaxY - 90;
    DisplayObjectInfo(KIND_SECTOR, 1);
    EXPECT_TRUE(TextShown(5, y0 + 5, "Selected Sector (#1)", YELLOW));
    EXPECT_TRUE(TextShown(5, y0 + 40, "Floor texture:   FLOOR02", BLACK));
    EXPECT_TRUE(TextShown(5, y0 + 80, "LineDef tag:     999 (stairs?)", BLACK));
    ObjectsNeeded(KIND_LINEDEF, KIND_SECTOR, 0);
    LineDefs[1].tag = 999;
    DisplayObjectInfo(KIND_SECTOR, 1);
    EXPECT_TRUE(TextShown(5, y0 + 80, "LineDef tag:     999 (#1)", BLACK));
    Sectors[1].tag = 666;
    DisplayObjectInfo(KIND_SECTOR, 1);
    EXPECT_TRUE(TextShown(5, y0 + 80, "LineDef tag:     666 (lower@end)", BLACK));
    Sectors[1].tag = 0;
    DisplayObjectInfo(KIND_SECTOR, 1);
    EXPECT_TRUE(TextShown(5, y0 + 80, "LineDef tag:     0 (none)", BLACK));
    // The LineDef box finds the lowest Sector with its tag.
    LineDefs[1].tag = 999;
    Sectors[0].tag = 999;
    y0 = ScrMaxY - 80;
    DisplayObjectInfo(KIND_LINEDEF, 1);
    EXPECT_TRUE(TextShown(5, y0 + 40, "Sector tag:  999 (#0)", BLACK));
    // Vertexes, Things, and kinds without a panel.
    DisplayObjectInfo(KIND_VERTEX, 1);
    EXPECT_TRUE(TextShown(5, ScrMaxY - 30 + 20, "Coordinates: (0, 128)", BLACK));
    DisplayObjectInfo(KIND_THING, -1);
    EXPECT_TRUE(TextShown(60, ScrMaxY - 60 + 20, "Use the cursor to", BLACK));
    ClearScreen();
    DisplayObjectInfo(KIND_SIDEDEF, 0);
    EXPECT_EQ(ColourAt(5, ScrMaxY - 5), BLACK);
}

TEST_F(EditorTest, HelpWindowShowsTheRoundedScaleAndWaitsForAKey) {
    fixture::PutLevel(fixture::SquareRoom());
    OpenDisplay();
    const struct {
        float scale;
        int mode;
        const char *scaleline, *modeline;
    } cases[] = {
        {1.0f, KIND_THING, "+/-   - Change the map scale (current: 1)", "D     - Toggle drag mode"},
        {2.0f, KIND_SECTOR, "+/-   - Change the map scale (current: 1)",
         "C     - Clear all marks and redraw map"},
        {4.0f, KIND_VERTEX, "+/-   - Change the map scale (current: 0)", "D     - Toggle drag mode"},
        {1.0f / 3, KIND_LINEDEF, "+/-   - Change the map scale (current: 3)",
         "C     - Clear all marks and redraw map"},
    };
    for (const auto &c : cases) {
        Scale = c.scale;
        Script({"mouse 10 10 1", "key x"});
        DisplayHelp(c.mode, 32);
        EXPECT_TRUE(TextShown(147, 205, c.scaleline, BLACK));
        EXPECT_TRUE(TextShown(147, 215, "G     - Change the grid scale (cur.: 32)", BLACK));
        EXPECT_TRUE(TextShown(147, 265, c.modeline, BLACK));
        EXPECT_TRUE(TextShown(147, 390, "Press any key to return to the editor...", YELLOW));
    }
    const char *mode = GetEditModeName(KIND_LINEDEF);
    EXPECT_TRUE(TextShown(269 - 4 * static_cast<int>(std::strlen(mode)), 82,
                          std::string("- ") + mode + " Editor -", LIGHTCYAN));
}

// A U-shaped Sector whose reference point (the mean of its LineDef ends)
// lies outside it, beside a small square Sector.
fixture::LevelData UAndSquare() {
    fixture::LevelData l;
    l.vertexes = {{0, 0},     {0, 512}, {128, 512}, {128, 128}, {384, 128}, {384, 512},
                  {512, 512}, {512, 0}, {1000, 0},  {1000, 64}, {1064, 64}, {1064, 0}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}, {0, 128, "F", "C", 160, 0, 0}};
    for (int i = 0; i < 8; i++) {
        l.sidedefs.push_back({0, 0, "-", "-", "W", 0});
        l.linedefs.push_back({static_cast<int16_t>(i), static_cast<int16_t>((i + 1) % 8), 1, 0, 0,
                              static_cast<int16_t>(i), -1});
    }
    for (int i = 0; i < 4; i++) {
        l.sidedefs.push_back({0, 0, "-", "-", "W", 1});
        l.linedefs.push_back({static_cast<int16_t>(8 + i), static_cast<int16_t>(8 + (i + 1) % 4), 1, 0, 0,
                              static_cast<int16_t>(8 + i), -1});
    }
    return l;
}

TEST_F(EditorTest, GoToObjectCentresAndZoomsUntilPicked) {
    fixture::PutLevel(UAndSquare());
    OpenDisplay();
    // The small Sector: its reference point lies inside, the view zooms in
    // until the pointer picks it (or up to 4).
    Scale = 1.0f / 20;
    GoToObject(KIND_SECTOR, 1);
    EXPECT_EQ(OrigX, 1032);
    EXPECT_EQ(OrigY, 32);
    EXPECT_EQ(PointerX, ScrCenterX);
    int x0, y0, x1, y1;
    GetPickBox(&x0, &y0, &x1, &y1);
    EXPECT_EQ(GetCurObject(KIND_SECTOR, x0, y0, x1, y1), 1);
    // The U: its reference point is outside, the scale stays and the view
    // goes to about 7 units from its first LineDef's middle toward it.
    Scale = 0.5f;
    GoToObject(KIND_SECTOR, 0);
    EXPECT_FLOAT_EQ(Scale, 0.5f);
    int xpos, ypos;
    GetObjectCoords(KIND_SECTOR, 0, &xpos, &ypos);
    int d = ComputeDist(std::abs(xpos - 0), std::abs(ypos - 256)) / 7;
    EXPECT_EQ(OrigX, 0 + (xpos - 0) / d);
    EXPECT_EQ(OrigY, 256 + (ypos - 256) / d);
    // A vertex: zoomed in from 1/20 until the pick box holds it alone.
    Scale = 1.0f / 20;
    GoToObject(KIND_VERTEX, 3);
    EXPECT_EQ(OrigX, 128);
    EXPECT_EQ(OrigY, 128);
    GetPickBox(&x0, &y0, &x1, &y1);
    EXPECT_EQ(GetCurObject(KIND_VERTEX, x0, y0, x1, y1), 3);
}

} // namespace
