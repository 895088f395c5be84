// Private to the editor: the state of one run of the editor loop, shared by
// the loop and its commands, and the key codes the editor tests.  The loop
// itself is in loop.cpp: this header includes nothing of the editor, so that
// the object-number prompts (editobj) can use its key codes.
#pragma once

#include "zelk/talverin.h"

struct SelectionList;
typedef SelectionList *SelPtr;

namespace edit {

// PC key codes: scan code in the high byte, character in the low byte.
constexpr int KeyEnter = 13;
constexpr int KeyEsc = 27;
constexpr int KeyTab = 9;
constexpr int KeyShiftTab = 0x0F00;
constexpr int KeyUp = 0x4800;
constexpr int KeyDown = 0x5000;
constexpr int KeyLeft = 0x4B00;
constexpr int KeyRight = 0x4D00;
constexpr int KeyPgUp = 0x4900;
constexpr int KeyPgDn = 0x5100;
constexpr int KeyHome = 0x4700;
constexpr int KeyEnd = 0x4F00;
constexpr int KeyIns = 0x5200;
constexpr int KeyDel = 0x5300;
constexpr int KeyF1 = 0x3B00;
constexpr int KeyF2 = 0x3C00;
constexpr int KeyF3 = 0x3D00;
constexpr int KeyF4 = 0x3E00;
constexpr int KeyF5 = 0x3F00;
constexpr int KeyF8 = 0x4200;
constexpr int KeyF9 = 0x4300;
constexpr int KeyF10 = 0x4400;

// Shift-state bits.
constexpr int ShiftBits = 0x03; // either Shift key
constexpr int AltBit = 0x08;
constexpr int ScrollLockBit = 0x10;

inline int KeyChar(int key) {
    return key & 0xFF;
}
// Whether key is the character-less key with the given code.  The grey
// cursor keys of an enhanced keyboard carry E0h instead of 0.
inline bool IsScanKey(int key, int code) {
    return (key & 0xFF00) == code && (KeyChar(key) == 0 || KeyChar(key) == 0xE0);
}
// The upper-cased character of a key when it is printable, else 0.
inline int KeyCharUpper(int key) {
    int c = KeyChar(key);
    if (key < 0 || c < 32 || c > 126) return 0;
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// The keyboard: is a key waiting (without taking it), take the next key
// (waiting for one), the current shift state.
bool KeyWaiting();
int TakeKey();
int ShiftState();

// The mouse pointer brackets around drawing, when there is a mouse.
void HidePointer();
void ShowPointer();

// The state of one run of the loop (object number -1 means none), shared
// by the loop and its commands.  EditorLoop owns it and hands it to the
// commands; a fresh record is the state a run starts from.
struct LoopState {
    int EditMode = KIND_THING;
    int CurObject = -1;
    int OldObject = -1;
    SelPtr Selected = nullptr;
    Bool RedrawMap = 1;
    Bool RedrawObj = 0;
    Bool DragObject = 0;
    Bool StretchSelBox = 0;
    int SelBoxX = 0, SelBoxY = 0;
    int GridScale = 0;
    Bool GridShown = 1;
    Bool ShowRulers = 0;
    // The level number of the run; a save under another number changes it.
    int Episode = 0, Mission = 0;
    // Set by the commands that leave the editor.
    Bool LeaveEditor = 0;
    // The pointer position the coordinates display was last drawn for, and
    // the mouse buttons of the last pass.
    int OldPointerX = 0, OldPointerY = 0;
    int OldButtons = 0;
    // The object picked in the last pass and what it was picked from:
    // picking scans the whole level, so an idle pass with nothing changed
    // reuses it.
    struct {
        bool valid = false;
        int mode = 0, px = 0, py = 0, ox = 0, oy = 0;
        float scale = 0;
        int result = -1;
    } Pick;
};

// Runs the command of a key (step 15 of a pass).
void ExecuteCommand(LoopState &s, int key, int keychar, int altkey);
// The menu bar command for an Alt key; returns the key to execute (0 none).
int MenuBarCommand(LoopState &s, int key);

} // namespace edit
