// Menus and dialogs: pop-up and pull-down menus, number, name and file-name
// input, confirmations and messages.
//
// Every menu and dialog is modal: it polls the keyboard (menus also the
// mouse) until it is closed.  None of them erases itself; the caller
// redraws the screen afterwards.  A negative x0 or y0 centres the panel on
// the screen in that direction.
#pragma once

#include "zelk/talverin.h"

// Shows a menu of numitems items and waits for a choice.  With okkeys (one
// upper-case hot key per item) and highlight (1-based position of each
// item's hot letter; 0 or less shows the item as unavailable) the menu has
// hot keys; with okkeys null it is numbered 1..9, A, B, ...  Returns the
// chosen item's number (1-based), or 0 when cancelled.
int DisplayMenuArray(int x0, int y0, const char *menutitle, int numitems, const int *okkeys,
                     const char *const *menustr, const int *highlight);

// A numbered menu; the items are the variable arguments, ended by a null
// pointer (at most 30 are taken).
int DisplayMenu(int x0, int y0, const char *menutitle, ...) __attribute__((sentinel));

// A menu with hot letters and no title.  The variable arguments come in
// groups of four per item: text (const char *), key code to return (int),
// hot key (int, upper case), hot letter position (int); a null text ends
// the list (at most 30 items).  Returns the chosen item's key code, or 0.
int PullDownMenu(int x0, int y0, ...) __attribute__((sentinel));

// Draws item number `line` of a menu whose items start at y0 + 8, in the
// current colour.
void DisplayMenuText(int x0, int y0, int line, const char *text, int highlightnum, int shownumbers);

// A one-line number field at (x0, y0); *valp is the value in and out.
// Returns the key that ended the input: Enter (only while the value is in
// minv..maxv), Esc (*valp becomes -32767), or a cursor key, Tab or
// Shift+Tab (whatever the value).
int InputInteger(int x0, int y0, int *valp, int minv, int maxv);

// Asks for a number between minv and maxv, starting from defv.  Returns the
// number, or -32767 when cancelled.
int InputIntegerValue(int x0, int y0, int minv, int maxv, int defv);

// Draws a preview of `name` into the rectangle (x1, y1)-(x2, y2), which has
// already been cleared to black.  Must not wait for input.
typedef void (*NamePreviewHook)(int x1, int y1, int x2, int y2, const char *name);

// Lets the user choose a name from the ascending list of listsize names,
// listdisp of them visible at a time, with an optional preview area of
// width x height pixels drawn by hook.  `name` is the current name in and
// the chosen one out (empty when cancelled); it must have room for the
// longest list entry and its terminator.  The mouse pointer is left alone.
void InputNameFromListWithFunc(int x0, int y0, const char *prompt, int listsize, const char *const *list,
                               int listdisp, char *name, int width, int height, NamePreviewHook hook);

// The name chooser with five visible entries and no preview; hides the
// mouse pointer while it runs.
void InputNameFromList(int x0, int y0, const char *prompt, int listsize, const char *const *list, char *name);

// Edits a file name of at most maxlen characters in `filename` (a buffer of
// maxlen + 1 bytes).  Only a valid DOS-style name is accepted; `filename`
// is empty when cancelled.
void InputFileName(int x0, int y0, const char *prompt, int maxlen, char *filename);

// Asks a yes/no question of one or two lines (prompt2 may be null).  True
// only when the user types Y or y.
Bool Confirm(int x0, int y0, const char *prompt1, const char *prompt2);

// Shows one or two lines and waits for any key.
void Notify(int x0, int y0, const char *prompt1, const char *prompt2);

// Clears the screen and shows a one-line message without waiting (progress
// messages during long operations).
void DisplayMessage(int x0, int y0, const char *msg, ...) TVR_PRINTF(3, 4);

// Tells the user that the chosen function does not exist yet; waits for a key.
void NotImplemented();

// Whether the name is an acceptable DOS-style file name: after an optional
// drive prefix, every path component has at most 8 characters before its
// first "." and at most 3 after it.
bool IsDosFileName(const char *name);
