#include "gfx/geometry.h"

#include <cmath>

unsigned ComputeAngle(int dx, int dy) {
    // Truncation after adding 0.5 rounds only the angles above the x axis;
    // the ones below keep the truncated value before being wrapped.
    long a = static_cast<long>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 10430.37835 + 0.5);
    return static_cast<unsigned>(a) & 0xffffu;
}

int ComputeDist(int dx, int dy) {
    return static_cast<int>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)) + 0.5);
}

void RotateAndScaleCoords(int *x, int *y, double angle, double scale) {
    double r = std::hypot(static_cast<double>(*x), static_cast<double>(*y));
    double theta = std::atan2(static_cast<double>(*y), static_cast<double>(*x));
    *x = static_cast<int>(r * scale * std::cos(theta + angle) + 0.5);
    *y = static_cast<int>(r * scale * std::sin(theta + angle) + 0.5);
}
