#include "gfx/geometry.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
unsigned AngleOf(int dx, int dy) {
    // Truncation after adding 0.5 rounds only the angles above the x axis;
    // the ones below keep the truncated value before being wrapped.
    long a =
        static_cast<long>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 10430.37835 + 0.5);
    return static_cast<unsigned>(a) & 0xffffu;
}
} // namespace

unsigned ComputeAngle(int dx, int dy) {
    // Along an axis, as most walls run, the arc tangent is the same for any
    // length: the four values are worked out once, by the same formula.
    static const unsigned kAxis[4] = {AngleOf(1, 0), AngleOf(0, 1), AngleOf(-1, 0), AngleOf(0, -1)};
    if (dy == 0 && dx != 0) return kAxis[dx > 0 ? 0 : 2];
    if (dx == 0 && dy != 0) return kAxis[dy > 0 ? 1 : 3];
    return AngleOf(dx, dy);
}

int ComputeDist(int dx, int dy) {
    // Along an axis the length is exact without the square root.
    if (dx == 0 || dy == 0) return std::abs(dx + dy);
    return static_cast<int>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)) + 0.5);
}

namespace {
// Truncation toward zero, kept inside the range of int: a result far beyond
// the 16-bit map stays far beyond it (for the caller to refuse) instead of
// being undefined.
int TruncateToInt(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT_MIN;
    if (v >= 2147483647.0) return INT_MAX;
    return static_cast<int>(v);
}
} // namespace

void RotateAndScaleCoords(int *x, int *y, double angle, double scale) {
    double r = std::hypot(static_cast<double>(*x), static_cast<double>(*y));
    double theta = std::atan2(static_cast<double>(*y), static_cast<double>(*x));
    *x = TruncateToInt(r * scale * std::cos(theta + angle) + 0.5);
    *y = TruncateToInt(r * scale * std::sin(theta + angle) + 0.5);
}
