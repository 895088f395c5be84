// The mouse: presence, the pointer with its nesting hide count, position,
// buttons and limits.  Positions are screen pixels of the current mode;
// button bits: 1 left, 2 right, 4 middle.  Callers test UseMouse before
// calling anything else here, except HidePointer and ShowPointer.
#pragma once

#include "zelk/talverin.h"

extern Bool UseMouse;

// Resets the driver (pointer hidden, limits and position to the defaults)
// and sets UseMouse to whether a mouse answered.
void CheckMouseDriver();
void ShowMousePointer();
void HideMousePointer();
// Hide and show the pointer around drawing that may overlap it; nothing
// without a mouse.
void HidePointer();
void ShowPointer();
// Each destination may be null.
void GetMouseCoords(int *x, int *y, int *buttons);
void SetMouseCoords(int x, int y);
// One notch of the wheel, oldest first: 1 up, -1 down, 0 none.
int GetMouseWheel();
void SetMouseLimits(int x0, int y0, int x1, int y1);
// ResetMouseLimits, which needs the screen's size, is in gfx/gfx.h.
