// Three menus of the editor: standard shapes, the miscellaneous operations
// of each edit mode, and the preferences (default textures and heights).
// None of them redraws the map; the editor does that afterwards.
#pragma once

#include "zelk/talverin.h"

struct SelectionList;
typedef SelectionList *SelPtr;

// Builds a rectangle or a regular polygon of one-sided LineDefs around the
// map point (xpos, ypos): a new closed room when the point lies outside
// every Sector, a solid block (pillar) in the Sector under the point
// otherwise.  (x0, y0) is the menu's position; -1, -1 centres it and shows
// its title.  The new LineDefs are the last ones; the editor selects them.
// A shape that would reach outside -32768..32767 is refused with a message.
void InsertStandardObject(int x0, int y0, int xpos, int ypos);
// The miscellaneous-operations menu for the edit mode objtype, applied to
// the selection *list (the editor's selection, or a temporary one holding
// the current object).  Refuses unsuitable selections with a message.  Some
// items empty the selection or consume it; the editor resets its current
// object afterwards.
void MiscOperations(int x0, int y0, int objtype, SelPtr *list);
// The preferences menu: changes one of the default textures or heights that
// later insertions use.  A negative x0 or y0 centres the menu.
void Preferences(int x0, int y0);
