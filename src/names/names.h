// Names of object kinds, edit modes, LineDef types and flags, and Sector
// types, as the editor shows them.
//
// Every function takes a 16-bit number from the level data and returns a
// read-only, zero-terminated text; a number the tables lack gives the
// table's fallback text, so none of them ever fails.  The texts are plain
// text (several hold '%'): show them through "%s", never as a format.
#pragma once

#include <cstdint>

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
