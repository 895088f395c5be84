// The points of a drawn shape: where a click puts one, and which points may
// follow the ones before, on a square room from (-128, -128) to (128, 128)
// (vertices 0 (-128, -128), 1 (-128, 128), 2 (128, 128), 3 (128, -128);
// LineDefs 0 west, 1 north, 2 east, 3 south).
#include <gtest/gtest.h>

#include <vector>

#include "objects/draw.h"
#include "objects/objects_fixture.h"
#include "support/levelbuilder.h"

namespace {

class DrawPoints : public objfix::ObjectsTest {
  protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        fixture::PutLevel(
            fixture::RectangleRoom(-128, -128, 128, 128, {0, 128, "FLOOR01", "CEIL01", 160, 0, 0}, "WALL"));
    }
    // The point a click at (x, y) puts, with a pick box of 4 units each way.
    DrawPoint At(int x, int y, const std::vector<DrawPoint> &pts = {}, int grid = 0) {
        DrawPoint p;
        EXPECT_TRUE(DrawPointAt(x, y, x - 4, y + 4, x + 4, y - 4, grid, pts, &p)) << x << ", " << y;
        return p;
    }
};

TEST_F(DrawPoints, ClicksFindVerticesLineDefsOrFreePlaces) {
    struct Case {
        int x, y, grid;
        int px, py, vertex, linedef;
    } cases[] = {
        {-126, 130, 0, -128, 128, 1, -1}, // near a corner: the vertex
        {-126, 5, 0, -128, 8, -1, 0},     // near the west wall: on it, at a multiple of 8
        {3, -125, 0, 0, -128, -1, 3},     // near the south wall
        {13, -3, 0, 16, 0, -1, -1},       // free: the nearest multiple of 8
        {100, -40, 64, 128, -64, -1, -1}, // free, on the grid
    };
    for (const Case &c : cases) {
        DrawPoint p = At(c.x, c.y, {}, c.grid);
        EXPECT_EQ(p.x, c.px) << c.x << ", " << c.y;
        EXPECT_EQ(p.y, c.py) << c.x << ", " << c.y;
        EXPECT_EQ(p.vertex, c.vertex) << c.x << ", " << c.y;
        EXPECT_EQ(p.linedef, c.linedef) << c.x << ", " << c.y;
    }
    // Off the map's coordinates there is no point.
    DrawPoint p;
    EXPECT_FALSE(DrawPointAt(32767, 0, 32763, 4, 32771, -4, 0, {}, &p));
    // The first point again, still unbuilt, closes the shape.
    std::vector<DrawPoint> pts = {At(0, 0), At(64, 0), At(64, 64)};
    EXPECT_TRUE(At(2, 1, pts).first);
    EXPECT_FALSE(At(40, 0, pts).first);
}

TEST_F(DrawPoints, OnlyPointsThatMakeASoundLineDefMayFollow) {
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> before;
        std::pair<int, int> next;
        bool allowed;
    } cases[] = {
        {"first point anywhere", {}, {0, 0}, true},
        {"length 0", {{0, 0}}, {0, 0}, false},
        {"out through the west wall", {{0, 0}}, {-200, 0}, false},
        {"to a point on the west wall", {{0, 0}}, {-128, 0}, true},
        {"along the west wall to its end", {{-128, 0}}, {-128, -128}, false},
        {"from one wall to another", {{-128, 0}}, {0, 128}, true},
        {"corner to corner, across the room", {{-128, -128}}, {128, 128}, true},
        {"corner to corner along the wall that joins them", {{-128, -128}}, {-128, 128}, true},
        {"from a corner along the wall and past its end", {{-128, -128}}, {-128, 200}, false},
        {"through a corner without a point there", {{-200, -200}}, {-64, -64}, false},
        {"across the shape's own line", {{-64, 0}, {64, 0}, {0, 64}}, {0, -64}, false},
        {"back along the last line", {{-64, 0}, {64, 0}}, {0, 0}, false},
        {"closing two points", {{-64, 0}, {64, 0}}, {-64, 0}, false},
        {"closing three points", {{-64, 0}, {64, 0}, {0, 64}}, {-64, 0}, true},
        {"through a point of its own", {{-64, 0}, {64, 0}, {0, 64}}, {64, 0}, false},
    };
    for (const Case &c : cases) {
        std::vector<DrawPoint> pts;
        for (auto &b : c.before)
            pts.push_back(At(b.first, b.second, pts));
        EXPECT_EQ(DrawPointAllowed(pts, At(c.next.first, c.next.second, pts)), c.allowed) << c.what;
    }
}

TEST_F(DrawPoints, AShapeEndsOnItsFirstPointOrFromWallToWall) {
    std::vector<DrawPoint> fromwall = {At(-128, 0)};
    EXPECT_TRUE(DrawPointEndsShape(fromwall, At(128, 0))); // wall to wall
    EXPECT_FALSE(DrawPointEndsShape(fromwall, At(0, 0)));  // to a free place
    std::vector<DrawPoint> fromfree = {At(0, 0)};
    EXPECT_FALSE(DrawPointEndsShape(fromfree, At(128, 0))); // started free: goes on
    // From a corner along an existing wall to the next corner builds nothing new.
    std::vector<DrawPoint> fromcorner = {At(-128, -128)};
    EXPECT_FALSE(DrawPointEndsShape(fromcorner, At(-128, 128)));
    EXPECT_TRUE(DrawPointEndsShape(fromcorner, At(128, 128)));
}

TEST_F(DrawPoints, BuildingSetsBothChangeFlagsAndNothingWithOnePoint) {
    SelPtr lds = nullptr;
    EXPECT_EQ(BuildDrawnShape({At(0, 0)}, false, &lds), -1);
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(NumVertexes, 4);
    // A room inside the room: a new Sector copying the room's heights, flats and light.
    std::vector<DrawPoint> pts;
    for (auto p : {std::pair{-64, -64}, {-64, 64}, {64, 64}, {64, -64}, {-64, -64}})
        pts.push_back(At(p.first, p.second, pts));
    EXPECT_EQ(BuildDrawnShape(pts, true, &lds), 1);
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 1);
    EXPECT_EQ(NumSectors, 2);
    EXPECT_EQ(Sectors[1].ceilh, 128);
    EXPECT_EQ(Sectors[1].light, 160);
    EXPECT_EQ(std::string(Sectors[1].floort, 7), "FLOOR01");
    int count = 0;
    for (SelPtr p = lds; p; p = p->next)
        count++;
    EXPECT_EQ(count, 4);
    ForgetSelection(&lds);
}

} // namespace
