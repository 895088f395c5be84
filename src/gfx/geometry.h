// Binary angles and distances (65536 units to the turn, 0 east,
// counter-clockwise).
#pragma once

unsigned ComputeAngle(int dx, int dy);
int ComputeDist(int dx, int dy);
void RotateAndScaleCoords(int *x, int *y, double angle, double scale);
