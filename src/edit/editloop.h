// Private to the editor: the state of one run of the editor loop, shared by
// the loop and its commands.
#pragma once

#include "edit/edit.h"
#include "platform/keys.h"
#include "zelk/talverin.h"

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

// State of the loop (object number -1 means none).
extern int EditMode;
extern int CurObject;
extern int OldObject;
extern SelPtr Selected;
extern Bool RedrawMap;
extern Bool RedrawObj;
extern Bool DragObject;
extern Bool StretchSelBox;
extern int SelBoxX, SelBoxY;
extern int GridScale;
extern Bool GridShown;
extern Bool ShowRulers;
// The level number of the run; a save under another number changes it.
extern int Episode, Mission;
// Set by the commands that leave the editor.
extern Bool LeaveEditor;

// Whether the program draws its own pointer, and drawing it (exclusive-or,
// so a second call erases it).
bool OwnPointerInUse();
void ToggleOwnPointer();

// Switches the edit mode; with carry the selection is carried over (Tab,
// Shift+Tab), else emptied.  keepsel keeps the selection as it is (the
// insert commands, which build the new mode's selection themselves).
void ChangeEditMode(int newmode, bool carry, bool keepsel = false);

// Runs the command of a key (step 15 of a pass).
void ExecuteCommand(int key, int keychar, int altkey);
// The menu bar command for an Alt key, chosen by its scan code alone (the
// MENU_ keys); returns the key to execute (0 none).
int MenuBarCommand(int key);

} // namespace edit
