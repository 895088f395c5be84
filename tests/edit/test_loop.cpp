// The editor loop driven by input scripts: the view at start, inserting,
// dragging and merging, box selection, deleting, making Sectors, chains of
// LineDefs, jumping to objects, leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/editor_fixture.h"
#include "objects/objects.h"
#include "support/screentext.h"

namespace {

class LoopTest : public editfix::LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        Expert = 0;
    }
};

// A square room around (0, 0) with its Sector, and the player and
// deathmatch starts: no questions on saving.
fixture::LevelData Room() {
    fixture::LevelData l =
        fixture::RectangleRoom(-128, -128, 128, 128, {8, 96, "FLOOR01", "CEIL01", 144, 0, 0}, "WALL");
    fixture::AddStarts(l, -96, 64);
    return l;
}

TEST_F(LoopTest, InitialScaleIsClamped) {
    const struct {
        int16_t initial, stored;
        float scale;
    } cases[] = {{0, 1, 1.0f}, {-3, 1, 1.0f}, {35, 20, 1.0f / 20}, {4, 4, 0.25f}};
    Start(Room());
    for (const auto &c : cases) {
        InitialScale = c.initial;
        Run({"key Esc"});
        EXPECT_EQ(InitialScale, c.stored);
        EXPECT_FLOAT_EQ(Scale, c.scale);
        EXPECT_EQ(OrigX, 0);
        EXPECT_EQ(OrigY, 0);
    }
}

TEST_F(LoopTest, EdgeScrollingStopsWhileThePointerIsOutsideTheWindow) {
    Start(Room());
    // Left where it went out of the window, at the left edge: no scrolling
    // however many passes run.
    PlatformTestPointerInWindow(false);
    Run({"mouse 3 239 0", "poll 5", "key Esc"});
    EXPECT_EQ(OrigX, 0);
    EXPECT_EQ(OrigY, 0);
    // Back in the window at that edge, the view scrolls left.
    PlatformTestPointerInWindow(true);
    Run({"mouse 3 239 0", "poll 5", "key Esc"});
    EXPECT_LT(OrigX, 0);
    EXPECT_EQ(OrigY, 0);
}

TEST_F(LoopTest, WheelZoomsOneStepPerNotchAboutThePointer) {
    Start(Room());
    // At scale 1 a notch up doubles the scale, with the map point under the
    // pointer kept there; in a new run two notches down give 1/3.
    Run({At(64, 32), At(64, 32, 8), "poll 2", "key Esc"});
    EXPECT_FLOAT_EQ(Scale, 2.0f);
    EXPECT_EQ(PointerMapX(), 64);
    EXPECT_EQ(PointerMapY(), 32);
    Run({At(64, 32), At(64, 32, 16), "poll 2", At(64, 32, 16), "poll 2", "key Esc"});
    EXPECT_FLOAT_EQ(Scale, ZoomStepOut(ZoomStepOut(1.0f)));
    EXPECT_EQ(MadeChanges, 0);
}

TEST_F(LoopTest, InsertedThingSnapsToTheGrid) {
    Start(Room());
    int before = NumThings;
    // G three times: 256, 128, 64.  Shift+G from 64 back up to 128 and
    // then G down again.
    Run({At(100, -40), "key g", "key g", "key g", "key Shift+G", "key g", "key Ins", At(100, -40), "key h",
         "key Shift+H", "key Ins", "key Esc", "key y"});
    ASSERT_EQ(NumThings, before + 2);
    EXPECT_EQ(Things[before].xpos, 128);
    EXPECT_EQ(Things[before].ypos, -64);
    // Shift+H took the grid away: the second Thing lies where the pointer is.
    EXPECT_EQ(Things[before + 1].xpos, 100);
    EXPECT_EQ(Things[before + 1].ypos, -40);
    EXPECT_EQ(MadeChanges, 1);
}

TEST_F(LoopTest, EachRunStartsFromTheInitialState) {
    Start(Room());
    int things = NumThings, linedefs = NumLineDefs;
    // The first run ends in the LineDefs mode with a grid of 256, a box
    // being stretched and a LineDef marked.
    Run({"key l", "key g", At(0, 0), "key m", "key Shift+M", "key Esc", "key Esc"});
    // The next starts in the Things mode without a grid or a box: Ins adds
    // a Thing where the pointer is.
    Run({At(100, -40), "key Ins", "key Esc", "key y"});
    EXPECT_EQ(NumLineDefs, linedefs);
    ASSERT_EQ(NumThings, things + 1);
    EXPECT_EQ(Things[things].xpos, 100);
    EXPECT_EQ(Things[things].ypos, -40);
}

TEST_F(LoopTest, DraggedVertexMergesWithTheOneItLandsOn) {
    Start(Room());
    // Vertexes mode; right button on vertex 0, moved onto vertex 1 and
    // released; the merge is confirmed.
    Run({"key v", At(-128, -128), At(-128, -128, 2), At(-60, 0, 2), At(-128, 128, 2), At(-128, 128, 0),
         "key y", "key Esc", "key y"});
    EXPECT_EQ(NumVertexes, 3);
    EXPECT_EQ(NumLineDefs, 3);
    for (int n = 0; n < NumLineDefs; n++)
        EXPECT_NE(LineDefs[n].start, LineDefs[n].end);
    EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(LoopTest, RenumberedVerticesKeepTheMapChanged) {
    // The loader renumbered the vertices: the stored derived data no longer
    // fits, so the level starts as changed geometry (nothing else changed).
    Start(Room());
    VerticesRenumbered = 1;
    Run({"key Esc"});
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 1);
    VerticesRenumbered = 0;
    Run({"key Esc"});
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(LoopTest, DragWithoutMergeMovesTheVertex) {
    Start(Room());
    Run({"key v", At(128, 128), "key d", At(200, 150), "poll 2", "key d", "key Esc", "key y"});
    EXPECT_EQ(NumVertexes, 4);
    EXPECT_EQ(Vertexes[2].x, 200);
    EXPECT_EQ(Vertexes[2].y, 150);
}

TEST_F(LoopTest, BoxSelectionThenDelete) {
    Start(Room());
    // The box around the four leftmost starts (x -96, -72, -48, -24).
    Run({At(-110, 80), "key Shift+M", At(-10, 50), "poll 3", "key m", "key Del", "key Esc", "key y"});
    EXPECT_EQ(NumThings, 4);
    for (int n = 0; n < NumThings; n++)
        EXPECT_GE(Things[n].xpos, 0);
}

TEST_F(LoopTest, DeleteAsksUnlessExpert) {
    Start(Room());
    // LineDefs mode; the current LineDef is 0 (Select0).  "n" keeps it.
    Run({"key l", At(0, 0), "key Del", "key n", "key Esc"});
    EXPECT_EQ(NumLineDefs, 4);
    Run({"key l", At(0, 0), "key Del", "key y", "key Esc", "key y"});
    EXPECT_EQ(NumLineDefs, 3);
    Expert = 1;
    Run({"key l", At(0, 0), "key Del", "key Esc", "key y"});
    EXPECT_EQ(NumLineDefs, 2);
}

TEST_F(LoopTest, InsertLineDefBetweenTwoVertices) {
    Start(Room());
    Run({"key l", "key Ins", "type 1", "key Enter", "type 3", "key Enter", "key Esc", "key y"});
    ASSERT_EQ(NumLineDefs, 5);
    EXPECT_EQ(LineDefs[4].start, 1);
    EXPECT_EQ(LineDefs[4].end, 3);
    EXPECT_EQ(LineDefs[4].sidedef1, -1);
    // Cancelled at the vertex dialog: no new LineDef.
    Run({"key l", "key Ins", "key Esc", "key Esc", "key y"});
    EXPECT_EQ(NumLineDefs, 5);
}

TEST_F(LoopTest, InsOnLineDefsMakesASector) {
    Start(Room());
    // All four LineDefs by box, then Ins: they become two-sided around a new
    // Sector that copies the heights, flats and light of the old one.
    Run({"key l", At(-200, 200), "key Shift+M", At(200, -200), "poll 2", "key m", "key Ins", "key Esc",
         "key y"});
    ASSERT_EQ(NumSectors, 2);
    EXPECT_EQ(Sectors[1].floorh, 8);
    EXPECT_EQ(Sectors[1].ceilh, 96);
    EXPECT_EQ(std::string(Sectors[1].floort, 7), "FLOOR01");
    EXPECT_EQ(Sectors[1].light, 144);
    ASSERT_EQ(NumSideDefs, 8);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(LineDefs[n].flags, 4);
        ASSERT_GE(LineDefs[n].sidedef2, 0);
        EXPECT_EQ(SideDefs[LineDefs[n].sidedef2].sector, 1);
        EXPECT_STREQ(SideDefs[LineDefs[n].sidedef1].tex3, "-");
        EXPECT_STREQ(SideDefs[LineDefs[n].sidedef2].tex3, "-");
    }
    // Now each has two sides: a second Ins refuses with a message.
    Run({"key l", At(-200, 200), "key Shift+M", At(200, -200), "poll 2", "key m", "key Ins", "key Space",
         "key Esc", "key y"});
    EXPECT_EQ(NumSectors, 2);
}

TEST_F(LoopTest, InsOnMarkedVerticesChainsThem) {
    Start(Room());
    // Marked in the order 0, 1, 2: LineDefs 0->1 and 1->2 exist already and
    // are reused; with Shift the chain is closed from 2 back to 0.
    Run({"key v", At(-128, -128), "poll 1", "key m", At(-128, 128), "poll 1", "key m", At(128, 128), "poll 1",
         "key m", "key Shift+Ins", "key Esc", "key y"});
    ASSERT_EQ(NumLineDefs, 5);
    EXPECT_EQ(LineDefs[4].start, 2);
    EXPECT_EQ(LineDefs[4].end, 0);
    // Without Shift the chain stays open: 3->0 and 2->3 exist and are reused.
    Run({"key v", At(-128, -128), "poll 1", "key m", At(128, -128), "poll 1", "key m", At(128, 128), "poll 1",
         "key m", "key Ins", "key Esc"});
    EXPECT_EQ(NumLineDefs, 5);
}

TEST_F(LoopTest, JumpToAnObject) {
    Start(Room());
    Run({"key j", "type 6", "key Enter", "key Esc"});
    // Thing 6 lies at (48, 64); the view is centred on it.
    EXPECT_EQ(OrigX, 48);
    EXPECT_EQ(OrigY, 64);
    // Cancelled: the view stays.
    Run({"key End", "key j", "key Esc", "key Esc"});
    EXPECT_EQ(OrigX, ScrCenterX);
}

TEST_F(LoopTest, EscapeWithChangesAsks) {
    Start(Room());
    // The first Esc is answered "no": the editor stays; with the pointer
    // on empty space "N" moves from the new Thing to Thing 0, and Del
    // deletes it (Things never ask).
    Run({At(0, -100), "key Ins", At(60, -60), "key Esc", "key n", "key n", "key Del", "key Esc", "key y"});
    EXPECT_EQ(NumThings, 8);
    EXPECT_EQ(Things[0].type, 2);
}

TEST_F(LoopTest, InsertBeyondTheMapEdgeIsRefused) {
    // A room at the right edge of the map's range: the pointer at the right
    // edge of the screen points past x 32767.
    fixture::LevelData l = Room();
    for (auto &v : l.vertexes)
        v.x = static_cast<int16_t>(v.x + 32600);
    for (auto &t : l.things)
        t.x = static_cast<int16_t>(t.x + 32600);
    Start(l);
    int things = NumThings, vertexes = NumVertexes;
    // A Thing past the edge; a vertex inside it that the grid of 64 would
    // snap past it.  Both are refused with a message (dismissed by Space),
    // so Esc then leaves without a question.
    Run({At(33000, 0), "key Ins", "key Space", "key Esc", "key y"});
    Run({"key v", "key g", "key g", "key g", At(32740, 0), "key Ins", "key Space", "key Esc", "key y"});
    EXPECT_EQ(NumThings, things);
    EXPECT_EQ(NumVertexes, vertexes);
    EXPECT_EQ(MadeChanges, 0);
    // Inside the range the Thing is put in as usual.
    Run({At(32700, 0), "key Ins", "key Esc", "key y"});
    ASSERT_EQ(NumThings, things + 1);
    EXPECT_EQ(Things[things].xpos, 32700);
}

TEST_F(LoopTest, FullArraysLeaveTheLastObjectAlone) {
    // As many LineDefs and Sectors as a level can hold: Ins can add none,
    // and must not take the last existing one for the new one.
    fixture::LevelData l = Room();
    while (l.linedefs.size() < 32767)
        l.linedefs.push_back({0, 1, 0, 0, 7, -1, -1});
    while (l.sectors.size() < 32767)
        l.sectors.push_back({77, 99, "LAST", "LAST", 33, 0, 0});
    Start(l);
    auto lastIntact = [] {
        const LineDef &ld = LineDefs[32766];
        const Sector &sec = Sectors[32766];
        return NumLineDefs == 32767 && ld.start == 0 && ld.end == 1 && ld.tag == 7 && ld.sidedef1 == -1 &&
               NumSectors == 32767 && sec.floorh == 77 && sec.light == 33 && NumSideDefs == 4 &&
               LineDefs[0].sidedef2 == -1;
    };
    // A new LineDef (no vertex dialog: the Esc after it leaves at once);
    // a chain between vertices 0 and 2, which no LineDef joins yet; a new
    // Sector on LineDef 0.  The extra keys end the run should a dialog or
    // a question come.
    const std::vector<std::vector<std::string>> runs = {
        {"key l", "key Ins", "key Esc", "key Esc", "key y"},
        {"key v", At(-128, -128), "poll 1", "key m", At(128, 128), "poll 1", "key m", "key Ins", "key Esc",
         "key y"},
        {"key l", At(-128, 0), "poll 1", "key m", "key Ins", "key Esc", "key y"},
    };
    for (size_t i = 0; i < runs.size(); i++) {
        Run(runs[i]);
        EXPECT_TRUE(lastIntact()) << "run " << i;
        EXPECT_EQ(MadeChanges, 0) << "run " << i;
    }
}

TEST_F(LoopTest, MenuBarClicksOpenTheMenus) {
    Start(Room());
    // Pressing on "File" and releasing on its last item (Quit): no changes,
    // so the editor is left at once.
    Run({"mouse 30 5 1", "mouse 30 58 1", "mouse 30 58 0"});
    // Clicking left of the titles and between Check and Help only beeps;
    // Alt+M and the hot key 3 choose Vertexes (the third item).
    Run({"mouse 5 5 1", "mouse 5 5 0", "mouse 420 5 1", "mouse 420 5 0", "mouse 320 240 0", "key Alt+M",
         "key 3", "key Ins", "key Esc", "key y"});
    EXPECT_EQ(NumVertexes, 5);
}

// Each title of the menu bar, clicked or chosen with its Alt key, opens its
// own menu (known by an item no other menu has; the hot letters, drawn in
// another colour, are left out).
TEST_F(LoopTest, MenuBarTitlesOpenTheirMenus) {
    Start(Room());
    const struct {
        int x;
        const char *alt, *item;
    } titles[] = {
        {30, "Alt+F", "s ExMx F3"},
        {80, "Alt+E", "dd object"},
        {140, "Alt+S", "ump to object"},
        {200, "Alt+M", "inedefs+Sidedefs"},
        {250, "Alt+I", "Find first free tag number"},
        {300, "Alt+O", "Rectangle"},
        {380, "Alt+C", "Check texture names"},
        {ScrMaxX - 20, "Alt+H", "About TALVERIN"},
    };
    const std::string shot = Path("menu.png");
    for (const auto &t : titles) {
        // Pressing on the title opens the menu; releasing the button on the
        // bar cancels it, and Esc leaves the editor.
        const std::string x = std::to_string(t.x);
        Run({"mouse " + x + " 5 1", "shot " + shot, "mouse " + x + " 5 0", "mouse 320 240 0", "key Esc"});
        EXPECT_TRUE(fixture::ShowsText(fixture::ReadScreenShot(shot), t.item)) << "click at " << t.x;
        // Esc closes the menu, and a second one leaves the editor.
        Run({std::string("key ") + t.alt, "shot " + shot, "key Esc", "key Esc"});
        EXPECT_TRUE(fixture::ShowsText(fixture::ReadScreenShot(shot), t.item)) << t.alt;
    }
    EXPECT_EQ(MadeChanges, 0);
}

} // namespace
