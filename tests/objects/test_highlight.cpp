// Highlights on the headless screen: exclusive-or drawing, and the related
// objects of a tag outlined in light red one level deep.
#include <gtest/gtest.h>

#include "objects/objects_fixture.h"
#include "platform/display.h"

using namespace objfix;

namespace {

class HighlightTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        Scale = 0.5f;
        OrigX = 500;
        OrigY = 128;
        ClearScreen();
    }
    std::vector<uint8_t> Screen() {
        const uint8_t *fb = PlatformFramebuffer();
        return std::vector<uint8_t>(fb, fb + PlatformScreenWidth() * PlatformScreenHeight());
    }
    int At(int mapx, int mapy) { return PlatformScreenPixel(MapToScreenX(mapx), MapToScreenY(mapy)); }
};

TEST_F(HighlightTest, DrawingTwiceRestoresTheScreen) {
    fixture::PutLevel(TwoRooms());
    // Something on the screen already, drawn normally.
    SetColor(LIGHTBLUE);
    DrawMapLine(0, 128, 1000, 128);
    const std::vector<uint8_t> before = Screen();
    for (int kind : {KIND_THING, KIND_LINEDEF, KIND_VERTEX, KIND_SECTOR})
        for (int n = 0; n <= GetMaxObjectNum(kind); n++)
            for (int colour : {YELLOW, GREEN, LIGHTRED}) {
                SCOPED_TRACE("kind " + std::to_string(kind) + " #" + std::to_string(n) + " colour " +
                             std::to_string(colour));
                HighlightObject(kind, n, colour);
                bool unused = kind == KIND_SECTOR && n == TwoRoomsSector(2); // bounded by nothing
                EXPECT_NE(Screen() != before, unused);
                HighlightObject(kind, n, colour);
                EXPECT_TRUE(Screen() == before);
            }
    // Back to normal drawing: a line drawn twice stays.
    SetColor(WHITE);
    DrawMapLine(0, 200, 100, 200);
    DrawMapLine(0, 200, 100, 200);
    EXPECT_EQ(At(50, 200), WHITE);
    // One pixel wide again.
    EXPECT_EQ(PlatformScreenPixel(MapToScreenX(50), MapToScreenY(200) + 1), BLACK);
}

TEST_F(HighlightTest, SelectionIsMarkedInGreen) {
    fixture::PutLevel(TwoRooms());
    SelPtr list = MakeList({TwoRoomsVertex(4), TwoRoomsVertex(7)});
    HighlightSelection(KIND_VERTEX, list);
    // The squares' edges, 14 map units (7 pixels) from the Vertexes.
    EXPECT_EQ(At(512 - 14, 256), GREEN);
    EXPECT_EQ(At(1000 + 14, 64), GREEN);
    EXPECT_EQ(At(0 - 14, 0), BLACK);
    HighlightSelection(KIND_VERTEX, list);
    EXPECT_EQ(At(512 - 14, 256), BLACK);
    HighlightSelection(KIND_VERTEX, nullptr);
    ForgetSelection(&list);
}

// LineDef "A top" and Sectors A and B share tag 5; the stray LineDef too.
TEST_F(HighlightTest, TaggedObjectsAreOutlinedOneLevelDeep) {
    fixture::LevelData l = TwoRooms();
    l.sectors[TwoRoomsSector(1)].tag = 5;
    l.linedefs[7].tag = 5;
    fixture::PutLevel(l);
    // Yellow A top: both Sectors in light red, B's east wall among them;
    // the stray LineDef, tagged like them, is not outlined from a LineDef.
    HighlightObject(KIND_LINEDEF, 1, YELLOW);
    EXPECT_EQ(At(512, 128), LIGHTRED);
    EXPECT_EQ(At(0, 128), LIGHTRED);
    EXPECT_EQ(At(1000, 20), BLACK);
    HighlightObject(KIND_LINEDEF, 1, YELLOW);
    // In light red: nothing else.
    HighlightObject(KIND_LINEDEF, 1, LIGHTRED);
    EXPECT_EQ(At(512, 128), BLACK);
    HighlightObject(KIND_LINEDEF, 1, LIGHTRED);
    // Yellow Sector B: its walls, then the tagged LineDefs in light red, and
    // through them no further Sector.
    HighlightObject(KIND_SECTOR, TwoRoomsSector(1), YELLOW);
    EXPECT_EQ(At(512, 128), YELLOW);
    EXPECT_EQ(At(1000, 20), LIGHTRED);
    EXPECT_EQ(At(0, 128), BLACK); // Sector A is not reached through A top
    HighlightObject(KIND_SECTOR, TwoRoomsSector(1), YELLOW);
    HighlightObject(KIND_SECTOR, TwoRoomsSector(1), LIGHTRED);
    EXPECT_EQ(At(1000, 20), BLACK);
    EXPECT_EQ(At(512, 128), LIGHTRED);
}

// Mend: the middle of a LineDef is summed in 32 bits, so the tick towards
// its first side starts in the right place far from the origin too.
TEST_F(HighlightTest, TickFromTheMiddleFarOut) {
    fixture::PutLevel(TwoRooms(20000, 20000));
    OrigX = 20500;
    OrigY = 20128;
    // The shared wall runs down x = 20256; its first side faces west.
    HighlightObject(KIND_LINEDEF, 2, YELLOW);
    EXPECT_EQ(At(20200, 20128), YELLOW);
    EXPECT_EQ(At(20300, 20128), BLACK);
    HighlightObject(KIND_LINEDEF, 2, YELLOW);
    EXPECT_EQ(At(20200, 20128), BLACK);
}

} // namespace
