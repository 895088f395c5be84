// Private to the editor: the state of one run of the editor loop, shared by
// the loop and its commands.  The loop itself is in loop.cpp.  This header
// includes nothing of the editor but the pacing record, which includes
// nothing itself.
#pragma once

#include "edit/pace.h"
#include "editobj/find.h"
#include "platform/keys.h"
#include "zelk/talverin.h"

struct SelectionList;
typedef SelectionList *SelPtr;

namespace edit {

// The titles of the menu bar by the key that opens each, Alt with the
// title's hot letter; a click on a title gives the same key.
enum {
    MENU_FILE = PCKEY_ALT_F,
    MENU_EDIT = PCKEY_ALT_E,
    MENU_SEARCH = PCKEY_ALT_S,
    MENU_MODES = PCKEY_ALT_M,
    MENU_MISC = PCKEY_ALT_I,
    MENU_OBJECTS = PCKEY_ALT_O,
    MENU_CHECK = PCKEY_ALT_C,
    MENU_HELP = PCKEY_ALT_H,
};

// The keyboard: is a key waiting (without taking it), take the next key
// (waiting for one), the current shift state.
bool KeyWaiting();
int TakeKey();
int ShiftState();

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
    // The last Find/Change, for Repeat last find.
    FindCriterion LastFind;
    // Set by the commands that leave the editor.
    Bool LeaveEditor = 0;
    // The pointer position the coordinates display was last drawn for, and
    // the mouse buttons of the last pass.
    int OldPointerX = 0, OldPointerY = 0;
    int OldButtons = 0;
    // Edge scrolling, paced in time.
    Pace EdgePace;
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

// Whether a command, or a menu bar title that acts at once (Misc, Objects,
// Check), may change the level: the undo history then compares the level
// after it.  Only commands that never touch the level arrays answer false;
// a command added later is compared unless it is listed there.
bool CommandChangesLevel(int command);
bool MenuBarChangesLevel(int key);
// Whether the key of a pass may change the level: its command's answer, and
// true for W (drawing), which the written command table leaves without a
// command.
bool KeyChangesLevel(int key, int altkey);
// Runs the command of a key (step 15 of a pass).
void ExecuteCommand(LoopState &s, int key, int keychar, int altkey);
// The menu bar command for an Alt key, chosen by its scan code alone (the
// MENU_ keys); returns the key to execute (0 none).
int MenuBarCommand(LoopState &s, int key);
// W: drawing one shape with the mouse (drawing.cpp).
void DrawCommand(LoopState &s);

} // namespace edit
