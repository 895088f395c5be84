// The preview's renderer on small rooms whose pictures are worked out by
// hand: which columns each wall takes, which rows are ceiling, wall and
// floor; missing textures in the marked colour; the level left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "levels/level_fixture.h"
#include "levels/levels.h"
#include "preview/preview.h"

namespace {

using fixture::Bytes;

// Solid colours, one per wall, the floor and the ceiling.
constexpr int North = 40, East = 50, South = 60, West = 70, FloorColour = 80, CeilColour = 90,
              SkyColour = 100, GrateColour = 110;

Bytes SolidFlat(int colour) {
    return Bytes(64 * 64, static_cast<uint8_t>(colour));
}

fixture::Picture SolidPatch(int colour) {
    fixture::Picture p;
    p.width = 64;
    p.height = 128;
    p.pixels.assign(64 * 128, colour);
    return p;
}

// The main WAD of the tests: four wall textures of one colour each, two
// flats, and light tables that keep every colour as it is.
// With lighttables, each of the 34 tables turns every colour into the
// table's number instead, so that a pixel tells which table drew it.
fixture::Wad GraphicsWad(bool lighttables = false) {
    fixture::Wad w("IWAD");
    w.Add("PLAYPAL", fixture::MakePalette());
    Bytes cm;
    for (int m = 0; m < 34; m++)
        for (int i = 0; i < 256; i++)
            cm.push_back(static_cast<uint8_t>(lighttables ? m : i));
    w.Add("COLORMAP", cm);
    w.Add("PNAMES", fixture::PackPNames({"PN", "PE", "PS", "PW", "PSKY", "PG"}));
    w.Add("TEXTURE1", fixture::PackTextures({{"WN", 64, 128, {{0, 0, 0}}},
                                             {"WE", 64, 128, {{0, 0, 1}}},
                                             {"WS", 64, 128, {{0, 0, 2}}},
                                             {"WW", 64, 128, {{0, 0, 3}}},
                                             {"SKY1", 64, 128, {{0, 0, 4}}},
                                             {"GRATE", 64, 128, {{0, 0, 5}}}}));
    w.Add("PN", fixture::PackPicture(SolidPatch(North)));
    w.Add("PE", fixture::PackPicture(SolidPatch(East)));
    w.Add("PS", fixture::PackPicture(SolidPatch(South)));
    w.Add("PW", fixture::PackPicture(SolidPatch(West)));
    w.Add("PSKY", fixture::PackPicture(SolidPatch(SkyColour)));
    // A grate whose upper half is holes.
    fixture::Picture grate = SolidPatch(GrateColour);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            grate.pixels[static_cast<size_t>(y) * 64 + x] = -1;
    w.Add("PG", fixture::PackPicture(grate));
    w.Add("F_START");
    w.Add("FLOOR", SolidFlat(FloorColour));
    w.Add("CEIL", SolidFlat(CeilColour));
    w.Add("F_END");
    return w;
}

// A room of 256 x 256 around the origin, floor 0, ceiling 72; its walls
// west, north, east and south in LineDef order (see RectangleRoom).
fixture::LevelData Room(const char *west, const char *north, const char *east, const char *south,
                        const char *floor = "FLOOR", const char *ceil = "CEIL", int16_t light = 255) {
    fixture::LevelData l =
        fixture::RectangleRoom(-128, -128, 128, 128, {0, 72, floor, ceil, light, 0, 0}, "WN");
    l.sidedefs[0].middle = west;
    l.sidedefs[1].middle = north;
    l.sidedefs[2].middle = east;
    l.sidedefs[3].middle = south;
    return l;
}

class PreviewRenderTest : public levelfix::LevelTest {
  protected:
    void TearDown() override {
        PreviewRelease();
        levelfix::LevelTest::TearDown();
    }
    // Renders 640 x 480 from the centre of the room, the eye 41 above the
    // floor, facing the binary angle.
    std::vector<uint8_t> Render(uint16_t angle) {
        std::vector<uint8_t> pic(640 * 480, 0);
        PreviewCamera cam;
        cam.z = 41;
        cam.angle = angle;
        PreviewRender(cam, pic.data(), 640, 480, 480);
        return pic;
    }
    static int At(const std::vector<uint8_t> &pic, int x, int y) {
        return pic[static_cast<size_t>(y) * 640 + x];
    }
};

// Facing east the east wall, 128 away, fills the 90 degrees across: its
// top (72 - 41 = 31 above the eye) is 31 * 384 / 128 = 93 rows above the
// centre row 240, at 147; its foot 41 * 3 = 123 rows below, at 363.  So rows
// 0-146 are ceiling, 147-362 wall and 363-479 floor, in every column.
TEST_F(PreviewRenderTest, SquareRoomFacingEastByHand) {
    OpenMain(GraphicsWad());
    fixture::PutLevel(Room("WW", "WN", "WE", "WS"));
    ASSERT_TRUE(PreviewPrepare());
    std::vector<uint8_t> pic = Render(0);
    for (int x = 0; x < 640; x++) {
        for (int y = 0; y < 480; y++) {
            int want = y < 147 ? CeilColour : y < 363 ? East : FloorColour;
            ASSERT_EQ(At(pic, x, y), want) << "column " << x << ", row " << y;
        }
    }
}

// Turned 45 degrees to the left the corner of the north and east walls is
// straight ahead: the north wall takes the left half, the east wall the
// right half; a quarter turn further each wall in turn fills the picture.
TEST_F(PreviewRenderTest, SquareRoomWallsByColumn) {
    OpenMain(GraphicsWad());
    fixture::PutLevel(Room("WW", "WN", "WE", "WS"));
    ASSERT_TRUE(PreviewPrepare());
    std::vector<uint8_t> corner = Render(8192);
    for (int x = 0; x < 640; x++)
        ASSERT_EQ(At(corner, x, 240), x < 320 ? North : East) << "column " << x;
    struct {
        uint16_t angle;
        int colour;
    } faces[] = {{0, East}, {16384, North}, {32768, West}, {49152, South}};
    for (auto f : faces) {
        std::vector<uint8_t> pic = Render(f.angle);
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(At(pic, x, 240), f.colour) << "angle " << f.angle << ", column " << x;
        // The ceiling and floor rows are those worked out facing east.
        EXPECT_EQ(At(pic, 320, 146), CeilColour);
        EXPECT_EQ(At(pic, 320, 147), f.colour);
        EXPECT_EQ(At(pic, 320, 362), f.colour);
        EXPECT_EQ(At(pic, 320, 363), FloorColour);
    }
}

// Wall textures and flats that no WAD has show in the marked colour; "-"
// on a one-sided wall too.  Nothing stops.
TEST_F(PreviewRenderTest, MissingTexturesInTheMarkedColour) {
    OpenMain(GraphicsWad());
    fixture::PutLevel(Room("WW", "NOSUCH", "-", "WS", "NOFLAT", "NOCEIL"));
    ASSERT_TRUE(PreviewPrepare());
    const int marked = PreviewMissingColour();
    for (uint16_t angle : {uint16_t(0), uint16_t(16384)}) {
        std::vector<uint8_t> pic = Render(angle);
        for (int y : {0, 100, 146, 147, 240, 362, 363, 479})
            for (int x : {0, 320, 639})
                EXPECT_EQ(At(pic, x, y), marked) << "angle " << angle << " at " << x << ", " << y;
    }
    std::vector<uint8_t> west = Render(32768);
    EXPECT_EQ(At(west, 320, 240), West);
}

// A ceiling of the sky flat shows the sky texture, unlit, in the rows the
// ceiling would take.
TEST_F(PreviewRenderTest, SkyCeiling) {
    OpenMain(GraphicsWad());
    fixture::PutLevel(Room("WW", "WN", "WE", "WS", "FLOOR", "F_SKY1"));
    ASSERT_TRUE(PreviewPrepare());
    std::vector<uint8_t> pic = Render(0);
    for (int x : {0, 100, 320, 639}) {
        EXPECT_EQ(At(pic, x, 0), SkyColour);
        EXPECT_EQ(At(pic, x, 146), SkyColour);
        EXPECT_EQ(At(pic, x, 147), East);
    }
}

// Light 128 is light level 8 of 16, whose tables start at number
// (15 - 8) * 4 = 28.  The east wall runs north-south, so the game makes it
// one level lighter (9: from 24); 128 away its scale index is 2560 / 128 =
// 20, which takes 20 / 2 = 10 tables lighter: table 14.  The floor in the
// bottom row lies 41 * 384 / 239.5 = 65.7 away, in distance step 65 / 16 =
// 4, which takes 80 / 5 = 16 tables lighter: table 12.
TEST_F(PreviewRenderTest, LightFallsOffWithDistanceByHand) {
    OpenMain(GraphicsWad(true));
    fixture::PutLevel(Room("WW", "WN", "WE", "WS", "FLOOR", "CEIL", 128));
    ASSERT_TRUE(PreviewPrepare());
    std::vector<uint8_t> pic = Render(0);
    EXPECT_EQ(At(pic, 320, 240), 14);
    EXPECT_EQ(At(pic, 320, 479), 12);
    // At full light every table is the brightest.
    fixture::PutLevel(Room("WW", "WN", "WE", "WS", "FLOOR", "CEIL", 255));
    ASSERT_TRUE(PreviewPrepare());
    pic = Render(0);
    EXPECT_EQ(At(pic, 320, 240), 0);
    EXPECT_EQ(At(pic, 320, 479), 0);
}

// Two rooms of 256 x 256 side by side, floor 0 and ceiling 72, joined by a
// two-sided LineDef at x = 0 whose normal texture is the grate.  From
// (-128, 0) facing east the grate is 128 away: its top at row 147 (the lower
// ceiling, where it is pegged) and each of its rows 3 pixels tall, so its
// holes take rows 147-338 and its bars 339-362.  Through the holes the
// east wall of the far room, 384 away, takes in the middle columns rows 240 - 31 = 209 to
// 240 + 41 - 1 = 280, with that room's ceiling above and floor below.
TEST_F(PreviewRenderTest, TwoSidedMiddleTextureShowsWhatLiesBehindItsHoles) {
    OpenMain(GraphicsWad());
    std::vector<fixture::VertexRec> v = {{-256, -128}, {-256, 128}, {0, 128},
                                         {0, -128},    {256, 128},  {256, -128}};
    std::vector<fixture::Wall> walls = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1},
                                        {2, 4, 1, -1}, {4, 5, 1, -1}, {5, 3, 1, -1}};
    fixture::LevelData l = fixture::MakeLevel(v, walls, 2);
    for (auto &sec : l.sectors)
        sec = {0, 72, "FLOOR", "CEIL", 255, 0, 0};
    for (auto &sd : l.sidedefs)
        if (sd.middle == "WALL") sd.middle = "WE";
    l.sidedefs[2].middle = "GRATE"; // the first side of LineDef 2, facing west
    fixture::PutLevel(l);
    ASSERT_TRUE(PreviewPrepare());
    std::vector<uint8_t> pic(640 * 480, 0);
    PreviewCamera cam;
    cam.x = -128;
    cam.z = 41;
    PreviewRender(cam, pic.data(), 640, 480, 480);
    for (int x : {0, 160, 320, 639}) {
        EXPECT_EQ(At(pic, x, 146), CeilColour) << x;
        EXPECT_EQ(At(pic, x, 339), GrateColour) << x;
        EXPECT_EQ(At(pic, x, 362), GrateColour) << x;
        EXPECT_EQ(At(pic, x, 363), FloorColour) << x;
    }
    // The far wall is 256 wide: seen in the middle third of the columns.
    for (int x : {220, 320, 420}) {
        EXPECT_EQ(At(pic, x, 208), CeilColour) << x;
        EXPECT_EQ(At(pic, x, 209), East) << x;
        EXPECT_EQ(At(pic, x, 280), East) << x;
        EXPECT_EQ(At(pic, x, 281), FloorColour) << x;
        EXPECT_EQ(At(pic, x, 338), FloorColour) << x;
    }
}

// The preview works on copies: the arrays, their counts and the change
// flags are the same after preparing and drawing, also when the BSP has to
// cut LineDefs (an L-shaped pair of rooms).
TEST_F(PreviewRenderTest, LevelUnchanged) {
    OpenMain(GraphicsWad());
    std::vector<fixture::VertexRec> v = {{0, 0},     {0, 256}, {128, 256}, {128, 128},
                                         {256, 128}, {256, 0}, {128, 0}};
    std::vector<fixture::Wall> walls = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 4, 0, -1},
                                        {4, 5, 0, -1}, {5, 6, 0, -1}, {6, 0, 0, -1}};
    fixture::LevelData l = fixture::MakeLevel(v, walls, 1);
    fixture::PutLevel(l);
    fixture::LevelData before = fixture::TakeLevel();
    int16_t numvertexes = NumVertexes;
    ASSERT_TRUE(PreviewPrepare());
    PreviewCamera cam;
    cam.x = 64;
    cam.y = 64;
    cam.z = 41;
    std::vector<uint8_t> pic(320 * 200);
    for (uint16_t a = 0; a < 60000; a += 5000)
        cam.angle = a, PreviewRender(cam, pic.data(), 320, 200, 200);
    EXPECT_EQ(PreviewSectorAt(64, 64), 0);
    PreviewRelease();
    EXPECT_EQ(NumVertexes, numvertexes);
    fixture::LevelData after = fixture::TakeLevel();
    EXPECT_EQ(fixture::PackVertexes(after.vertexes), fixture::PackVertexes(before.vertexes));
    EXPECT_EQ(fixture::PackLineDefs(after.linedefs), fixture::PackLineDefs(before.linedefs));
    EXPECT_EQ(fixture::PackSideDefs(after.sidedefs), fixture::PackSideDefs(before.sidedefs));
    EXPECT_EQ(fixture::PackSectors(after.sectors), fixture::PackSectors(before.sectors));
    EXPECT_EQ(fixture::PackThings(after.things), fixture::PackThings(before.things));
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 0);
}

} // namespace
