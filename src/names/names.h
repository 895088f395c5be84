// Names of object kinds, edit modes, LineDef types and flags, and Sector
// types, as the editor shows them.
//
// Every function takes a 16-bit number from the level data and returns a
// read-only, zero-terminated text; a number the tables lack gives the
// table's fallback text, so none of them ever fails.  The texts are plain
// text (several hold '%'): show them through "%s", never as a format.
#pragma once

#include <cstdint>

#include "zelk/talverin.h"

// The LineDef and Sector tables are those of the game in use (zelk/game.h).

// Singular name of an object kind (KIND_*); "< Bug! >" for any other.
const char *GetObjectTypeName(int16_t objtype);

// Plural name of an edit mode (an object kind); "< Bug! >" for any other.
const char *GetEditModeName(int16_t objtype);

// Short name of a LineDef type for the information panel (at most 17
// characters); "?? UNKNOWN" for an unknown type.
const char *GetLineDefTypeName(int16_t type);

// Long name of a LineDef type for the type menus; "?? UNKNOWN ?" for an
// unknown type.
const char *GetLineDefTypeLongName(int16_t type);

// Compact text of the nine LineDef flags (a two-letter code for each set
// flag, "-" for each clear one), cut to 14 characters ending in '|' when
// longer than 13.  The text lives in a static buffer that the next call
// overwrites.
const char *GetLineDefFlagsName(int16_t flags);

// Long name of the highest of the nine LineDef flags that is set;
// "UNKNOWN" when none is.
const char *GetLineDefFlagsLongName(int16_t flags);

// Short name of a Sector type for the information panel; "DO NOT USE!" for
// an unknown type.
const char *GetSectorTypeName(int16_t type);

// Long name of a Sector type for the type menu; "DO NOT USE!" for an
// unknown type.
const char *GetSectorTypeLongName(int16_t type);

// Whether the game's table has the LineDef type, the Sector type.
Bool IsKnownLineDefType(int16_t type);
Bool IsKnownSectorType(int16_t type);

// One category of the LineDef type menu and the types of its menu.
struct LineDefCategory {
    const char *item;     // text in the type menu
    int16_t dy;           // y of its menu below the edit menu's
    const int16_t *types; // in menu order
    int16_t numtypes;
};

// The LineDef type menu: "Normal" (type 0), the categories, then the item
// that asks for a decimal value, whose input box sits decimaldy below the
// edit menu's y.
struct LineDefTypeMenu {
    const LineDefCategory *categories;
    int16_t numcategories;
    int16_t decimaldy;
};

const LineDefTypeMenu &GetLineDefTypeMenu();

// The Sector special menu: the types in menu order, then the decimal item.
struct SectorTypeMenu {
    const int16_t *types;
    int16_t numtypes;
    int16_t decimaldy;
};

const SectorTypeMenu &GetSectorTypeMenu();

// ---- The tables themselves (for their tests) -------------------------------------

namespace names {

// The number of rows of the game's LineDef and Sector type tables and the
// type of row i.
int NumLineDefRows();
int16_t LineDefRowType(int row);
int NumSectorRows();
int16_t SectorRowType(int row);

} // namespace names
