// What the editor knows about Things: names, map colours, radii, angle
// names and the text of the appearance flags.
//
// Arguments are the 16-bit fields of a Thing record.  The name functions
// return zero-terminated plain text (show it through "%s"); where noted the
// text lives in a static buffer that the next call of the same function
// overwrites.
#pragma once

#include <cstdint>

#include "zelk/talverin.h"

// The tables are those of the game in use (zelk/game.h).

// Colour number (0..15) in which the map draws the type, from the normal set
// or, when the option Colour2 is set, the alternate set; WHITE for unknown
// types.  Colour2 is read at every call.
int GetThingColour(int16_t type);

// Name of the type; for an unknown type "<UNKNOWN %04d>" with the number,
// in a static buffer.
const char *GetThingName(int16_t type);

// Radius of the type in map units; 16 for unknown types.
int GetThingRadius(int16_t type);

// Compass name of one of the eight angles 0, 45, ..., 315 (degrees);
// "<ILLEGAL ANGLE>" for any other value.
const char *GetAngleName(int16_t angle);

// Short text of the five appearance flags ("D12 D3 D45 Deaf Multi ", each
// word only when its bit is set; empty when none is), in a static buffer.
const char *GetWhenName(int16_t when);

// Whether the game knows the type (it has a row in the table).
Bool IsKnownThingType(int16_t type);

// Name of a sprite that shows the type, or null when the table has none.
const char *GetThingSprite(int16_t type);

// The type of a new Thing made without a Thing to copy.
int16_t GetDefaultThingType();

// One item of the Thing class menu: a menu of Thing types, or, without a
// title, the one type it sets at once.
struct ThingClass {
    const char *item;     // text in the class menu
    const char *title;    // title of its Thing menu; null: types[0] is set at once
    int16_t dy;           // y of its Thing menu below the edit menu's
    const int16_t *types; // in menu order
    int16_t numtypes;
};

// The class menu: its classes, then the item that asks for a decimal value,
// whose input box sits decimaldy below the edit menu's y.
struct ThingClassMenu {
    const ThingClass *classes;
    int16_t numclasses;
    int16_t decimaldy;
};

const ThingClassMenu &GetThingClassMenu();

// ---- The table itself (for its tests) -------------------------------------------

namespace things {

// The number of rows of the game's Thing table and the type of row i.
int NumRows();
int16_t RowType(int row);

} // namespace things
