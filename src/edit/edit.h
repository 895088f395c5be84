// The map editor: entering and leaving it for one level, the editor loop
// with its commands and menu bar, the map display, the help window, the
// information panel, the object-number prompts and the player-start check.
#pragma once

#include <cstdint>

#include "zelk/talverin.h"

struct SelectionList;
typedef SelectionList *SelPtr;

// ---- Entering and leaving -------------------------------------------------

// Edits level E<episode>M<mission>; an episode or mission below 1 lets the
// user choose the level; with newlevel set the level starts empty.
void EditLevel(int episode, int mission, Bool newlevel);

// Lets the user choose one of the levels of the master directory (listed in
// ascending order), starting from E<*episode>M<*mission>.  On return both are
// set, or both are 0 when the user cancelled.
void SelectLevel(int *episode, int *mission);

// Asks for the name of the WAD file to save the level into; null when the
// user cancelled.  The name (at most 79 characters, in a block of 80 bytes
// from GetMemory) belongs to the caller, who releases it with FreeMemory.
// A name that cannot be saved into (a folder, a device, a link to nothing, a
// missing folder, ...) is refused with a message and asked again.  Saving
// over an open patch WAD makes the save keep that file under its backup
// name (extension .BAK), renamed only once the new file is complete.
char *GetWadFileName(int episode, int mission);

// ---- The editor loop ------------------------------------------------------

// Runs until the user quits or leaves.
void EditorLoop(int episode, int mission);

// Pointer step in pixels of the cursor keys and speed of edge scrolling
// (20 or 1, toggled with Space).
extern int MoveSpeed;

// The selection carried over by Tab and Shift+Tab from one edit mode to the
// next: a new list (null when empty) built from sel, which is left alone.
SelPtr CarrySelection(int oldmode, int newmode, SelPtr sel);

// The editor's commands, in the order in which the command table tests
// them (the first that matches a key wins).
enum EditorCommand {
    CMD_NOTIMPLEMENTED, // -1: a menu item without action
    CMD_QUIT,           // Q
    CMD_ESCAPE,         // Esc
    CMD_HELP,           // F1
    CMD_SAVE,           // F2
    CMD_SAVEAS,         // F3
    CMD_FIND,           // F4
    CMD_REPEATFIND,     // Shift+F4
    CMD_PREFERENCES,    // F5
    CMD_MISC,           // F8
    CMD_STANDARD,       // F9
    CMD_CHECK,          // F10
    CMD_INFOBAR,        // I
    CMD_ZOOM,           // + = - _ 0..9
    CMD_MOVE,           // cursor keys, PgUp, PgDn, Home, End, Space
    CMD_MODE,           // Tab, Shift+Tab, T, V, L, S
    CMD_GRID,           // G, H, R (with or without Shift)
    CMD_DRAG,           // D
    CMD_NEXT,           // N >
    CMD_PREV,           // P <
    CMD_JUMP,           // J #
    CMD_MARK,           // M
    CMD_CLEAR,          // C
    CMD_COPY,           // O
    CMD_EDIT,           // Enter
    CMD_DELETE,         // Del
    CMD_INSERT,         // Ins
    CMD_UNDO,           // Ctrl+Z (with Shift: redo)
    CMD_REDO,           // Ctrl+Y
    CMD_NONE,           // anything else: beep (key 0: nothing)
    NUM_EDITOR_COMMANDS,
    // Commands beyond the written table, numbered after it.
    CMD_TESTPLAY = NUM_EDITOR_COMMANDS, // F7
    NUM_ALL_EDITOR_COMMANDS
};

// The command for a key code (scan code high, character low), as the
// command table finds it.
int EditorCommandFor(int key);
// A short name of the command, for messages and tests.
const char *EditorCommandName(int command);

// ---- Map display and help -------------------------------------------------

// Clears the screen and draws the level in the style of the edit mode, the
// grid (step grid, when drawgrid is 1), the menu bar and the status bar.
void DrawMap(int editmode, int grid, int drawgrid);
// GoToObject, which the checks use too, is in objects/objects.h.
// Shows the key help for the edit mode and waits for a key.
void DisplayHelp(int objtype, int grid);

// ---- Information panel ----------------------------------------------------

// Draws the panel of the object under the pointer (objnum < 0: none) for
// the edit mode objtype; other kinds draw nothing.
void DisplayObjectInfo(int objtype, int objnum);

// The object-number prompts are in editobj/objprompts.h.

// ---- Player starts --------------------------------------------------------

// Checks the player starting positions before a save or a quit; true to go
// on with it.
Bool CheckStartingPos();

// Before a save: the first SideDef or Sector that names a texture no open WAD
// has, or else the first Thing of a type the game does not know, is shown
// (and logged) with the question whether to save anyway; true to go on.
// With Expert nothing is asked.
Bool CheckGameNames();
