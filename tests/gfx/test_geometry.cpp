#include <gtest/gtest.h>

#include "gfx/geometry.h"

TEST(Geometry, AnglesAndDistances) {
    struct Case { int dx, dy; unsigned angle; } cases[] = {
        {1, 0, 0}, {0, 1, 16384}, {-1, 0, 32768}, {0, -1, 49153}, {-1, -1, 40961}, {1, 1, 8192},
    };
    for (const Case &c : cases) EXPECT_EQ(ComputeAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    EXPECT_EQ(ComputeDist(3, 4), 5);
    EXPECT_EQ(ComputeDist(1, 1), 1);
    EXPECT_EQ(ComputeDist(0, 0), 0);
}

TEST(Geometry, RotateAndScaleRoundsNegativesTowardZero) {
    int x = 10, y = 0;
    RotateAndScaleCoords(&x, &y, 0.0, 0.37); // 3.7 -> 4
    EXPECT_EQ(x, 4);
    x = -10, y = 0;
    RotateAndScaleCoords(&x, &y, 0.0, 0.37); // -3.7 -> -3
    EXPECT_EQ(x, -3);
}
