// Private to the menus module: key codes, key input and the mouse pointer
// brackets shared by the menus and the dialogs.
#pragma once

#include "mouse/mouse.h"
#include "platform/input.h"

namespace menus {

// Keys are compared by their character where they have one (so that Enter
// on the keypad is Enter too), else by the whole code.
inline int KeyChar(int key) {
    return key & 0xFF;
}
inline bool IsScanKey(int key, int code) {
    return key == code;
}
constexpr int CharBackspace = 8;
constexpr int CharTab = 9;
constexpr int CharEnter = 13;
constexpr int CharEsc = 27;
// A character that may be typed into a field.
inline bool IsTypedChar(int key) {
    return KeyChar(key) >= 33;
}

// Whether a key is waiting, without taking it.
inline bool KeyWaiting() {
    return PlatformKeyWaiting();
}
// Takes the next key, waiting for one.
inline int TakeKey() {
    return PlatformGetKey();
}

// Hide and show the mouse pointer around drawing, when there is a mouse.
inline void HidePointer() {
    if (UseMouse) HideMousePointer();
}
inline void ShowPointer() {
    if (UseMouse) ShowMousePointer();
}

} // namespace menus
