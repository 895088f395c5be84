// Standard shapes: rectangles and polygons as new rooms outside every Sector
// or as pillars inside one, their menus, the sizes raised to the minimum,
// the shapes refused at the edge of the map, and the items not built.
#include <gtest/gtest.h>

#include "editobj/shapes.h"
#include "editobj/test_shapes_fixture.h"

using namespace shapesfix;
using objfix::ViewOf;
using rooms::Builder;
using rooms::SectorsMatchGeometry;

namespace {

// Inserts shapes through InsertStandardObject and inspects the level arrays afterwards. Each test
// loads a level, queues the keys, and calls the function with a menu position and a map point. Far
// and Around both consist of one square room with four Vertices and four LineDefs, so whatever a
// shape adds starts at index 4; the helpers that take a starting index rely on this. Whether the
// point lies in a Sector decides between a new room and a pillar.
class ShapesTest : public MenuTest {};

// One Enter for each of the two fields of a size dialog, taking the values as they stand. A "type"
// entry put before them changes the first field only.
const std::vector<std::string> kAccept = {"key Enter", "key Enter"};

// The first list is taken by value, so appending to it leaves the caller's list alone.
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A room far from (1000, 1000), so that the point lies outside every Sector.
Builder Far() {
    Builder b;
    b.Square(-2000, -2000, 256, b.Sec(40));
    return b;
}

// Six Sectors; Sector 5 is the room around (1000, 1000).
Builder Around() {
    // Sectors 0 to 4 have no walls. They make the enclosing Sector's number differ from 0, so a
    // pillar that simply referred to the first Sector would be noticed.
    Builder b;
    for (int i = 0; i < 6; i++)
        b.Sec(10 * i);
    // Spans 512 to 1512 both ways, which leaves room around the offered shapes: a radius of 128
    // about 1000 reaches only 872 to 1128.
    b.Square(512, 512, 1000, 5);
    return b;
}

std::vector<std::pair<int, int>> Corners(int from) {
    std::vector<std::pair<int, int>> v;
    for (int n = from; n < NumVertexes; n++)
        v.push_back({Vertexes[n].x, Vertexes[n].y});
    return v;
}

std::vector<std::pair<int, int>> Runs(int from) {
    std::vector<std::pair<int, int>> v;
    for (int n = from; n < NumLineDefs; n++)
        v.push_back({LineDefs[n].start, LineDefs[n].end});
    return v;
}

// Checks the LineDefs from the given index to the end. With nothing added the loop passes without
// checking anything, so callers also compare the walls or their number.
void ExpectOneSidedWalls(int from, int sector) {
    for (int n = from; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        EXPECT_EQ(ld.flags, 1);
        EXPECT_EQ(ld.type, 0);
        EXPECT_EQ(ld.tag, 0);
        EXPECT_EQ(ld.sidedef2, -1);
        // Must hold before SideDefs is indexed below. A failure leaves only this helper, and the
        // calling test goes on.
        ASSERT_GE(ld.sidedef1, 0);
        const SideDef &sd = SideDefs[ld.sidedef1];
        EXPECT_EQ(sd.sector, sector) << "LineDef " << n;
        EXPECT_EQ(rooms::Tex(sd.tex3), DefaultWallTexture);
        EXPECT_EQ(rooms::Tex(sd.tex1), "-");
        EXPECT_EQ(rooms::Tex(sd.tex2), "-");
    }
}

TEST_F(ShapesTest, RectangleOutsideIsANewRoom) {
    fixture::PutLevel(Far().l);
    Keys(Then({"key 1"}, kAccept));
    InsertStandardObject(-1, -1, 1000, 1000);
    ExpectAllKeysUsed();
    EXPECT_TRUE(fixture::LevelInvariants());
    // The offered size is 256 by 128: 1000 - 128 = 872 and 1000 + 128 = 1128 across, 1000 - 64 =
    // 936 and 1000 + 64 = 1064 up.
    EXPECT_EQ(Corners(4),
              (std::vector<std::pair<int, int>>{{872, 936}, {1128, 936}, {1128, 1064}, {872, 1064}}));
    // Clockwise, so that the first sides face into the new Sector.
    EXPECT_EQ(Runs(4), (std::vector<std::pair<int, int>>{{7, 6}, {6, 5}, {5, 4}, {4, 7}}));
    // Stops the test here if no Sector was added, since the next lines read Sectors[1].
    ASSERT_EQ(NumSectors, 2);
    EXPECT_EQ(Sectors[1].floorh, DefaultFloorHeight);
    EXPECT_EQ(Sectors[1].ceilh, DefaultCeilingHeight);
    EXPECT_EQ(rooms::Tex(Sectors[1].floort), DefaultFloorTexture);
    EXPECT_EQ(Sectors[1].light, 255);
    ExpectOneSidedWalls(4, 1);
    EXPECT_TRUE(SectorsMatchGeometry());
    EXPECT_TRUE(MadeChanges);
    EXPECT_TRUE(MadeMapChanges);
}

TEST_F(ShapesTest, RectangleInsideIsAPillarOfThatSector) {
    fixture::PutLevel(Around().l);
    Keys(Then({"key 1"}, kAccept));
    InsertStandardObject(-1, -1, 1000, 1000);
    ExpectAllKeysUsed();
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_EQ(NumSectors, 6);
    EXPECT_EQ(Corners(4),
              (std::vector<std::pair<int, int>>{{872, 936}, {1128, 936}, {1128, 1064}, {872, 1064}}));
    // The same corners as outside, but walked counterclockwise: the first sides now face away from
    // the pillar, into the surrounding Sector 5.
    EXPECT_EQ(Runs(4), (std::vector<std::pair<int, int>>{{4, 5}, {5, 6}, {6, 7}, {7, 4}}));
    ExpectOneSidedWalls(4, 5);
    EXPECT_TRUE(SectorsMatchGeometry());
}

TEST_F(ShapesTest, SizesBelowTheMinimumAreRaised) {
    // A width of 3 becomes 8.
    fixture::PutLevel(Far().l);
    Keys(Then({"key 1", "type 3"}, kAccept));
    InsertStandardObject(-1, -1, 1000, 1000);
    ExpectAllKeysUsed();
    // The walls lie 8 apart, at 992 and 1000 and not at 996 and 1004. The height was not typed
    // over, so it keeps the offered 128.
    EXPECT_EQ(Corners(4),
              (std::vector<std::pair<int, int>>{{992, 936}, {1000, 936}, {1000, 1064}, {992, 1064}}));

    // A polygon of 2 sides becomes a triangle, outside and inside.
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside" : "outside");
        Builder b = inside ? Around() : Far();
        fixture::PutLevel(b.l);
        Keys(Then({"key 2", "type 2"}, kAccept));
        InsertStandardObject(-1, -1, 1000, 1000);
        ExpectAllKeysUsed();
        EXPECT_TRUE(fixture::LevelInvariants());
        // Four from the existing room and three from the triangle.
        EXPECT_EQ(NumVertexes, 7);
        EXPECT_EQ(NumLineDefs, 7);
        EXPECT_EQ(NumSectors, inside ? 6 : 2);
        // The centre's x plus the offered radius: 1000 + 128 = 1128.
        EXPECT_EQ(Corners(4)[0], (std::pair<int, int>{1128, 1000})); // due east first
        ExpectOneSidedWalls(4, inside ? 5 : 1);
        EXPECT_TRUE(SectorsMatchGeometry());
    }
}

TEST_F(ShapesTest, PolygonsOfTheOfferedSize) {
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside" : "outside");
        fixture::PutLevel((inside ? Around() : Far()).l);
        Keys(Then({"key 2"}, kAccept)); // 8 sides, radius 128
        InsertStandardObject(282, 19, 1000, 1000);
        ExpectAllKeysUsed();
        EXPECT_TRUE(fixture::LevelInvariants());
        // Four from the room and eight from the polygon.
        EXPECT_EQ(NumVertexes, 12);
        EXPECT_EQ(NumLineDefs, 12);
        ExpectOneSidedWalls(4, inside ? 5 : 1);
        EXPECT_TRUE(SectorsMatchGeometry());
    }
}

TEST_F(ShapesTest, MenusByPlace) {
    fixture::PutLevel(Far().l);
    std::string out = Shot("outside");
    // The picture is queued first and shows the untouched menu. The refused key leaves the menu
    // open, so Esc is still needed.
    Keys({"key 3", "key Esc"}); // no third item outside: a beep
    InsertStandardObject(-1, -1, 1000, 1000);
    ExpectAllKeysUsed();
    for (const char *t : {"Insert a pre-defined object (outside)", "Rectangle", "Polygon (N sides)"})
        EXPECT_TRUE(Shows(out, t)) << t;
    EXPECT_FALSE(Shows(out, "Stairs"));

    fixture::PutLevel(Around().l);
    ClearScreen(); // the menus do not erase themselves
    std::string in = Shot("inside");
    Keys({"key Esc"});
    InsertStandardObject(282, 19, 1000, 1000);
    ExpectAllKeysUsed();
    for (const char *t : {"Rectangle", "Polygon (N sides)", "Stairs", "Hidden stairs"})
        EXPECT_TRUE(Shows(in, t)) << t;
    EXPECT_FALSE(Shows(in, "Insert a pre-defined object")); // no title away from the centre

    // Centred inside: the title, and the size prompts of the two shapes.
    const struct {
        // The values are the range shown for the first field. It starts at 0, so sizes below the
        // minimum can be entered and are raised later.
        const char *item, *prompt, *values;
    } sizes[] = {
        {"1", "Give the Width and Height for the object:", "(0-2000)"},
        {"2", "Give the Number of sides and Radius for the object:", "(0-32)"},
    };
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.item);
        ClearScreen();
        std::string menu = Shot("menu");
        Keys({std::string("key ") + c.item});
        std::string dialog = Shot("size");
        Keys({"key Esc"});
        InsertStandardObject(-1, -1, 1000, 1000);
        ExpectAllKeysUsed();
        EXPECT_TRUE(Shows(menu, "Insert a pre-defined object (inside a Sector)"));
        EXPECT_TRUE(Shows(dialog, c.prompt));
        EXPECT_TRUE(Shows(dialog, c.values));
    }
    // The level was loaded once for all the cancelled runs inside, so a change made by any of them
    // would show here.
    EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(Around().l));
    EXPECT_FALSE(MadeChanges);
}

TEST_F(ShapesTest, NothingIsBuiltWhenCancelledNotImplementedOrOffTheMap) {
    // The shapes refused pass the limits by their offered half sizes: 32700 + 128 = 32828 in the
    // east, -32720 - 64 = -32784 in the south and -32700 - 128 = -32828 in the west.
    struct {
        const char *what;
        Builder b;
        int x, y;
        // The sides case presses Tab before Esc, so the dialog is also cancelled from its second
        // field.
        std::vector<std::string> keys;
        // Left empty where no message box may appear.
        std::vector<std::pair<std::string, std::string>> boxes;
    } cases[] = {
        {"menu cancelled", Far(), 1000, 1000, {"key Esc"}, {}},
        {"size cancelled", Far(), 1000, 1000, {"key 1", "key Esc"}, {}},
        {"sides cancelled", Far(), 1000, 1000, {"key 2", "key Tab", "key Esc"}, {}},
        {"stairs",
         Around(),
         1000,
         1000,
         {"key 3"},
         {{"This function is not implemented... Yet!", "Press any key to return to the editor..."}}},
        {"hidden stairs",
         Around(),
         1000,
         1000,
         {"key 4"},
         {{"This function is not implemented... Yet!", "Press any key to return to the editor..."}}},
        {"rectangle off the east edge",
         Far(),
         32700,
         0,
         Then({"key 1"}, kAccept),
         {{"Cannot insert the rectangle here.",
           "A coordinate would leave the map's range (-32768 to 32767)."}}},
        {"rectangle off the south edge",
         Far(),
         0,
         -32720,
         Then({"key 1"}, kAccept),
         {{"Cannot insert the rectangle here.",
           "A coordinate would leave the map's range (-32768 to 32767)."}}},
        {"polygon off the west edge",
         Far(),
         -32700,
         0,
         Then({"key 2"}, kAccept),
         {{"Cannot insert the polygon here.",
           "A coordinate would leave the map's range (-32768 to 32767)."}}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        fixture::PutLevel(c.b.l);
        Keys(c.keys);
        // One key dismisses the single box; cases without a box queue no answer.
        if (!c.boxes.empty()) Answer(" ");
        InsertStandardObject(-1, -1, c.x, c.y);
        ExpectAllKeysUsed();
        EXPECT_TRUE(Boxes(c.boxes));
        // Compares the whole level, so a shape refused halfway, with some Vertices already added,
        // would fail.
        EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(c.b.l));
        EXPECT_FALSE(MadeChanges);
    }

    // Right at the edge it still fits.
    fixture::PutLevel(Far().l);
    Keys(Then({"key 1"}, kAccept));
    // The centre is 32639, so the east side could reach 32767 at most, the last valid coordinate.
    InsertStandardObject(-1, -1, 32767 - 128, 0);
    ExpectAllKeysUsed();
    EXPECT_EQ(NumVertexes, 8);
    // The wall ends up at 32760, a multiple of 8, and not at 32767; the west side is then 32760 -
    // 256 = 32504.
    EXPECT_EQ(Vertexes[5].x, 32760);
}

} // namespace
