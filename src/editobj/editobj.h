// Object editing: the edit menus that change the selected Things, LineDefs
// (with their SideDefs), Vertexes and Sectors.
#pragma once

#include "zelk/talverin.h"

struct SelectionList;
typedef SelectionList *SelPtr;

// Opens the cascade of edit menus for objects of kind objtype (KIND_THING,
// KIND_LINEDEF, KIND_VERTEX or KIND_SECTOR; any other kind does nothing) and
// applies the chosen change to every object of obj.  The first object of the
// list supplies the values shown and the defaults offered.  A null list does
// nothing.  The menus are left on the screen: the caller redraws the map.
// Completed changes set MadeChanges, and MadeMapChanges for changes of the
// map's structure.
void EditObjectsInfo(int x0, int y0, int objtype, SelPtr obj);

// The Thing type menus of the edit dialog: the class menu at (x0 + 42,
// y0 + 34), then the class's Thing menu, or a decimal value (0 to 9999,
// starting from deftype).  (x0, y0) is the menu it is opened from.  Returns
// the type, or -1 when cancelled (a cancelled class menu beeps).
int ChooseThingType(int x0, int y0, int deftype);

// A numbered menu of Thing names.  The variable arguments are Thing type
// numbers (int) ended by a negative number; at most 30 are taken.  Returns
// the chosen type, or -1 when the menu is cancelled.
int DisplayThingsMenu(int x0, int y0, const char *menutitle, ...);

// The same for LineDef types: each item is the type's long name padded to
// the longest long name of the menu, then " [%3d]" with the type number.
int DisplayLineDefTypeMenu(int x0, int y0, const char *menutitle, ...);

// The text of flag flagndx (1 to 9, bit 1 << (flagndx - 1)) of LineDef
// linedefnum for the flag menu: a diamond (character 4) and a blank when the
// LineDef has the flag, two blanks when not, then the flag's long name.  The
// text lives in a static buffer of its own per flag, kept until the next
// call for the same flag.
const char *GetTaggedLineDefFlag(int linedefnum, int flagndx);
