// Binary angles and distances (65536 units to the turn, 0 east,
// counter-clockwise).
#pragma once

unsigned ComputeAngle(int dx, int dy);
int ComputeDist(int dx, int dy);
// Rotates (*x, *y) about the origin by angle radians and scales its
// distance.  The results are not limited to 16 bits: callers check that
// they stay on the map.
void RotateAndScaleCoords(int *x, int *y, double angle, double scale);
