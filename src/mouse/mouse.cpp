// The mouse through the platform's pointing device.
#include "mouse/mouse.h"

#include "platform/input.h"

// Passes mouse calls on to the platform; UseMouse stays 0 until CheckMouseDriver has found a
// mouse.
Bool UseMouse = 0;

void CheckMouseDriver() {
    UseMouse = PlatformResetMouse() ? 1 : 0;
}

void ShowMousePointer() {
    PlatformShowMouse();
}

void HideMousePointer() {
    PlatformHideMouse();
}

void HidePointer() {
    if (UseMouse) HideMousePointer();
}

void ShowPointer() {
    if (UseMouse) ShowMousePointer();
}

void GetMouseCoords(int *x, int *y, int *buttons) {
    // Only a read of the buttons takes a click waiting to be read.
    int mx, my, mb;
    PlatformGetMouse(&mx, &my, buttons ? &mb : nullptr);
    if (x) *x = mx;
    if (y) *y = my;
    if (buttons) *buttons = mb;
}

int GetMouseWheel() {
    return PlatformTakeWheel();
}

void SetMouseCoords(int x, int y) {
    PlatformSetMouse(x, y);
}

void SetMouseLimits(int x0, int y0, int x1, int y1) {
    PlatformSetMouseLimits(x0, y0, x1, y1);
}
