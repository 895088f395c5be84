#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "gfx/geometry.h"

TEST(Geometry, AnglesAndDistances) {
    // A full turn is 65536 units, from +x towards +y. (0, -1) gives 49153, not 49152: -16384 + 0.5
    // truncates to -16383, and 65536 - 16383 = 49153.
    struct Case {
        int dx, dy;
        unsigned angle;
    } cases[] = {
        {1, 0, 0}, {0, 1, 16384}, {-1, 0, 32768}, {0, -1, 49153}, {-1, -1, 40961}, {1, 1, 8192},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComputeAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    EXPECT_EQ(ComputeDist(3, 4), 5);
    // The fraction is dropped: the root of 2 is about 1.41.
    EXPECT_EQ(ComputeDist(1, 1), 1);
    EXPECT_EQ(ComputeDist(0, 0), 0);
}

// Along the axes the angle and the length take a shortcut: the same values
// as the arc tangent and the square root give, for any length and sign.
TEST(Geometry, AxisAnglesAndLengthsAreTheFormulasOwn) {
    for (int len : {1, 2, 7, 64, 1000, 32767, 65534}) {
        for (int sign : {1, -1}) {
            int d = sign * len;
            EXPECT_EQ(ComputeAngle(d, 0), sign > 0 ? 0u : 32768u) << d;
            EXPECT_EQ(ComputeAngle(0, d), sign > 0 ? 16384u : 49153u) << d;
            EXPECT_EQ(ComputeDist(d, 0), len) << d;
            EXPECT_EQ(ComputeDist(0, d), len) << d;
        }
    }
    // Off the axes, the formulas themselves.
    EXPECT_EQ(ComputeAngle(1000, 1), unsigned(std::atan2(1.0, 1000.0) * 10430.37835 + 0.5));
    EXPECT_EQ(ComputeDist(-300, 400), 500);
}

TEST(Geometry, RotateAndScaleRoundsNegativesTowardZero) {
    int x = 10, y = 0;
    RotateAndScaleCoords(&x, &y, 0.0, 0.37); // 3.7 -> 4
    EXPECT_EQ(x, 4);
    x = -10, y = 0;
    RotateAndScaleCoords(&x, &y, 0.0, 0.37); // -3.7 -> -3
    EXPECT_EQ(x, -3);
}

TEST(Geometry, RotateAndScaleResultsAreNotCutToSixteenBits) {
    // Products too large for an int must end at INT_MAX or INT_MIN, keeping their sign instead of
    // wrapping.
    struct Case {
        int x, y;
        double angle, scale;
        int wx, wy;
    } cases[] = {
        {10, 0, 1.5707963267948966, 1.0, 0, 10},
        {0, 10, 3.141592653589793, 1.0, 0, -9}, // -10 + 0.5 truncated toward zero
        {30000, 0, 0.0, 2.0, 60000, 0},         // off the map: the caller refuses it
        {30000, 30000, 0.0, 1e12, INT_MAX, INT_MAX},
        {-30000, -30000, 0.0, 1e12, INT_MIN, INT_MIN},
    };
    for (const Case &c : cases) {
        int x = c.x, y = c.y;
        RotateAndScaleCoords(&x, &y, c.angle, c.scale);
        EXPECT_EQ(x, c.wx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wy) << c.x << "," << c.y;
    }
}
