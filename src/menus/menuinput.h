// Private to the menus module: key input shared by the menus and the
// dialogs.
#pragma once

#include "mouse/mouse.h"
#include "platform/input.h"

namespace menus {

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

} // namespace menus
