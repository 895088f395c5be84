// Names of object kinds, edit modes, LineDef types and flags, and Sector
// types.  This is all the editor knows about the game's line and sector
// specials; names ending in " ?" or holding "???" mark meanings nobody is
// sure of and are shown as they stand.

#include "names/names.h"

#include <cstring>

#include "zelk/talverin.h"

namespace {

// Turns the numeric codes of object kinds, LineDef types and flags, and Sector types into display
// texts. Each getter looks its code up in a constant table and falls back to a fixed text when
// nothing fits, so a caller gets a printable string for any value. Kinds index their table
// directly, types are searched for by value, and flags are tested bit by bit. The results are
// static storage that callers must not free; the compact flag text alone sits in a buffer that the
// next call overwrites.
const char BugName[] = "< Bug! >";

// Both names are kept in one row because LineDefs and SideDefs are distinct objects but share one
// edit mode.
struct KindNames {
    const char *single; // name of one object of the kind
    const char *mode;   // name of the kind as an edit mode
};

// Indexed by object kind; kinds 9 and 10 are never edit modes.
const KindNames KindTable[] = {
    {BugName, BugName},
    {"Thing", "Things"},
    {"LineDef", "LineDefs & SideDefs"},
    {"SideDef", "LineDefs & SideDefs"},
    {"Vertex", "Vertices"},
    {"Segment", "Segments"},
    {"SSector", "Seg-Sectors"},
    {"Node", "Nodes"},
    {"Sector", "Sectors"},
    {"Reject", BugName},
    {"Blockmap", BugName},
};
// Stops the build if a kind is added or removed without its row. It checks the number of rows
// only, not their order, which must follow the kind constants.
static_assert(sizeof(KindTable) / sizeof(KindTable[0]) == KIND_BLOCKMAP + 1);

// Checks the range before indexing, so a negative or too large kind yields null instead of a read
// outside the table. Row 0 is there to make a kind equal its index.
const KindNames *FindKind(int16_t objtype) {
    if (objtype < KIND_THING || objtype > KIND_BLOCKMAP) return nullptr;
    return &KindTable[objtype];
}

// One row of the LineDef or Sector table. Rows are found by the value of type and not by position,
// so numbers may be missing, as 78 and 85 are among the LineDefs. Only shortname may be null, and
// only in the LineDef table, whose getter tests for it.
struct TypeNames {
    int16_t type;
    const char *shortname; // null: the type has no short name of its own
    const char *longname;
};

// LineDef types.  The first two characters tell, in the game's usual
// shorthand, how the special is set off and whether it repeats ("DR", "W1",
// "SR", "G1", ...); "Ne." is a neighbouring sector.  Short and long names
// are separate texts and need not agree word for word.
const TypeNames LineDefTypes[] = {
    {0, "-- Normal", "-- Normal"},
    {1, "DR Door", "DR Open door (closes after 6 seconds)"},
    {2, "W1 Open door (O)", "W1 Open door (stays open)"},
    {3, "W1 Close door", "W1 Close door"},
    {4, "W1 Open door", "W1 Open door (closes after 6 seconds)"},
    {5, "W1 Raise floor?C", "W1 Raise floor to match Ne. ceiling/highest floor ?"},
    {6, "W1 Fast crushing", "W1 Start crushing ceiling (Fast)"},
    {7, "S1 Raise stairs", "S1 Raise stairs (several sectors 0/999)"},
    {8, "W1 Raise stairs", "W1 Raise stairs (several sectors 0/999)"},
    {9, "S1 Lower+neigh.T", "S1 Lower floor, raise Ne. floor & match outer texture"},
    {10, "W1 Lower lift", "W1 Lower lift (rises after 3 seconds)"},
    {11, "S- End level", "S- End level, go to next level"},
    {12, "W1 Lights max. N", "W1 Light level goes to maximum Ne. light level"},
    {13, "W1 Lights on!", "W1 Light level goes to 255"},
    {14, "S1 Raise floor>N", "S1 Raise floor to 64 above Ne. floor"},
    {15, "S1 Raise flr32 T", "S1 Raise floor up 32 and match Ne. texture and type"},
    {16, "W1 Close door 30", "W1 Close door for 30 seconds"},
    {17, "W? Blink light", "W? Start blinking lights"},
    {18, "S1 Raise floor N", "S1 Raise floor to match Ne. floor"},
    {19, "W1 Lower floor N", "W1 Lower floor to match Ne. floor"},
    {20, "S1 Raise floor T", "S1 Raise floor to match Ne. floor, texture and type"},
    {21, "S1 Lower floor<C", "S1 Lower floor for 3 seconds, then raise up to Ne. ceiling"},
    {22, "W1 Raise floor T", "W1 Raise floor to match Ne. floor, texture and type"},
    {23, "S1 Lower floor<?", "S1 Lower floor to match lowest Ne. floor ?"},
    {24, "G1 Raise floor C", "G1 Raise floor to match Ne. ceiling"},
    {25, "W1 Crushing ceil", "W1 Start crushing ceiling (Slow)"},
    {26, "DR Blue door", "DR Open door (closes after 6 seconds), Blue key"},
    {27, "DR Yellow door", "DR Open door (closes after 6 seconds), Yellow key"},
    {28, "DR Red door", "DR Open door (closes after 6 seconds), Red key"},
    {29, "S1 Open door", "S1 Open door (closes after 6 seconds)"},
    {30, "W1 Raise floor>?", "W1 Raise floor to 100-128 above Ne. floor ?"},
    {31, "D1 Door (stay O)", "D1 Open door (stays open)"},
    {32, "D1 Blue door O", "D1 Open door (stays open), Blue key"},
    {33, "D1 Red door O", "D1 Open door (stays open), Red key"},
    {34, "D1 Yellow door O", "D1 Open door (stays open), Yellow key"},
    {35, "W1 Lights out!", "W1 Light level goes to 0"},
    {36, "W1 Lower floor>N", "W1 Lower floor to 8 above Ne. floor"},
    {37, "W1 Lower floor T", "W1 Lower floor to match Ne. floor, texture and type"},
    {38, "W1 Lower floor", "W1 Lower floor to match Ne. floor ?"},
    {39, "W1 Teleport", "W1 Teleport to another sector"},
    {40, "W1 Raise ceiling", "W1 Raise ceiling to match Ne. ceiling"},
    {41, "S1 Lower ceiling", "S1 Lower ceiling to floor"},
    {42, "SR Close door", "SR Close door"},
    {43, "SR Lower ceiling", "SR Lower ceiling to floor"},
    {44, "W1 Lower ceil. >", "W1 Lower ceiling to 8 above floor"},
    {45, "SR Raise floor N", "SR Lower floor to match Ne. floor"},
    {46, "G1 Shoot to open", "G1 Open door (stays open), when shot"},
    {47, "G1 Raise floor T", "G1 Raise floor to match Ne. floor, texture and type ?"},
    {48, "-- Animated wall", "-- Animated wall (scrolls horizontally)"},
    {49, "S1 Lower ceil. >", "S1 Lower ceiling to 8 above floor"},
    {50, "S1 Open door (O)", "S1 Open door (stays open) ?"},
    {51, "S- Secret level", "S- End level, go to secret level"},
    {52, "W- End level", "W- End level, go to next level"},
    {53, "W1 Moving floor", "W1 Start moving floor (up/down every 5 seconds)"},
    {54, "W1 Stop Moving f", "W1 Stop moving floor"},
    {55, "S1 Raise floor<C", "S1 Raise floor to 8 below Ne. ceiling"},
    {56, "W1 Raise floor<C", "W1 Raise floor to 8 below Ne. ceiling"},
    {57, "W1 Stop crushing", "W1 Stop crushing ceiling"},
    {58, "W1 Raise floor32", "W1 Raise floor up 32"},
    {59, "W1 Raise floor>T", "W1 Raise floor up 8 and match Ne. texture and type"},
    {60, "SR Lower floor N", "SR Lower floor to match Ne. floor ?"},
    {61, "SR Open door (O)", "SR Open door (stays open)"},
    {62, "SR Lower lift", "SR Lower lift (rises after 3 seconds)"},
    {63, "SR Open door", "SR Open door (closes after 6 seconds)"},
    {64, "SR Raise floor C", "SR Raise floor to match Ne. ceiling"},
    {65, "SR Raise floor<C", "SR Raise floor to 8 below Ne. ceiling"},
    {66, "SR Raise flr16 T", "SR Raise floor up 16 and match Ne. texture and type"},
    {67, "SR Raise flr32 T", "SR Raise floor up 32 and match Ne. texture and type"},
    {68, "S? Lower floor T", "S? Lower floor to match Ne. floor, texture and type"},
    {69, "SR Raise floor N", "SR Raise floor to match Ne. floor"},
    {70, "SR Lower floor>N", "SR Lower floor to 8 above Ne. floor"},
    {71, "S1 Lower floor>N", "S1 Lower floor to 8 above Ne. floor"},
    {72, nullptr, "WR Lower ceiling to 8 above floor"},
    {73, "WR Crushing ceil", "WR Start crushing ceiling (Slow)"},
    {74, "WR Stop crushing", "WR Stop crushing ceiling"},
    {75, "WR Close door", "WR Close door"},
    {76, "WR Close door 30", "WR Close door for 30 seconds"},
    {77, "WR Fast crushing", "WR Start crushing ceiling (Fast)"},
    {79, "WR Lights out!", "WR Light level goes to 0"},
    {80, "WR Lights max. N", "WR Light level goes to maximum Ne. light level"},
    {81, "WR Lights on!", "WR Light level goes to 255"},
    {82, "WR Lower floor N", "WR Lower floor to match Ne. floor"},
    {83, "WR Lower fl.maxN", "WR Lower floor to match Ne. floor ?"},
    {84, "WR Lower fl.minN", "WR Lower floor to match lowest Ne. floor ?"},
    {86, "WR Open door (O)", "WR Open door (stays open)"},
    {87, "WR Moving floor", "WR Start moving floor (up/down every 5 seconds)"},
    {88, "WR Lower lift", "WR Lower lift (rises after 3 seconds)"},
    {89, "WR Stop moving f", "WR Stop moving floor"},
    {90, "WR Open door", "WR Open door (closes after 6 seconds)"},
    {91, "WR Raise floor C", "WR Raise floor to match Ne. ceiling"},
    {92, "WR Raise floor24", "WR Raise floor up 24"},
    {93, "WR Raise flr.24T", "WR Raise floor up 24 and match Ne. texture and type"},
    {94, "WR Raise floor<C", "WR Raise floor to 8 below Ne. ceiling"},
    {95, "W1 Raise floor T", "W1 Raise floor to match Ne. floor, texture and type ?"},
    {96, "WR Raise floor72", "WR Raise floor up 72"},
    {97, "WR Teleport", "WR Teleport to another sector"},
    {98, "WR Lower floor >", "WR Lower floor to 8 above Ne. floor"},
    {100, "WR Fast open Door", "WR Fast open Door for 5 sec, then close"},
    {101, "S1 Raise floor C", "S1 Raise floor to match Ne. ceiling"},
    {102, "S? Lower floor", "S1 Lower floor to match Ne. floor"},
    {103, "S1 Open Door (O)", "S1 Open door (stays open) ?"},
    {104, "W1 Lights down N", "W1 Light level goes to minimum Ne. light level"},
    {106, "W1 Raise Stairs", "W1 Raise Stairs"},
};

// Serves both a type without a row and a row without a short name.
const char UnknownLineDefShort[] = "?? UNKNOWN";
// Used only for a type without a row, since each LineDef row has a long name.
const char UnknownLineDefLong[] = "?? UNKNOWN ?";

// Sector types.
const TypeNames SectorTypes[] = {
    {0, "Normal", "Normal"},
    {1, "Blinks randomly", "Light blinks randomly"},
    {2, "Blinks 0.5 sec", "Light blinks every 0.5 second"},
    {3, "Blinks 1.0 sec", "Light blinks every second"},
    {4, "-20%,blinks,fs,current", "-10/20% health, light blinks every 0.5 sec, West Hard current - fs"},
    {5, "-10% health", "-5/10% health"},
    {7, "-5% health", "-2/5% health (acid floor)"},
    {8, "Pulsates", "Light Pulsates"},
    {9, "Secret", "Secret (credit if discovered)"},
    {10, "??? (ceil. lowers)", "Unknown ??? (ceiling goes down)"},
    {11, "Unknown ???", "Unknown ???"},
    {12, "Blinks 1.0 sec.", "Light blinks every second"},
    {13, "Blinks .5 sec", "Light blinks every 0.5 seconds"},
    {14, "Unknown ???", "Unknown ???"},
    {15, "Slide", "Players Slide on surface"},
    {16, "-20% health", "-10/20% health"},
    {21, "Current W S", "Current - West - Soft"},
    {23, "Current W VH fs", "Current - West - Very Hard - floor scrolls"},
    {26, "Wind S S", "Wind - South - Soft"},
    {33, "Current N VH", "Current - North - Very Hard"},
    {36, "Current E S", "Current - East - Soft"},
    {38, "Current E VH", "Current - East - Very Hard"},
    {40, "Wind W S", "Wind - West - Soft"},
    {45, "Wind S H", "Wind - South - Hard"},
    {50, "Wind E S", "Wind - East - Soft"},
    {51, "Wind E H", "Wind - East - Hard"},
};

// Stands in for both the short and the long name of a Sector type without a row, such as 6 or 17.
const char UnknownSector[] = "DO NOT USE!";

// Searches from the top and returns the first row with this type, so a duplicate further down
// would never be seen. The array size is deduced from the argument, so a table can grow without a
// count to maintain. The result points into the table itself and is null when no row fits, which
// each caller must test.
template <size_t N> const TypeNames *FindType(const TypeNames (&table)[N], int16_t type) {
    for (const TypeNames &row : table)
        if (row.type == type) return &row;
    return nullptr;
}

// One flag: bit is a mask with a single bit set, tested against the whole flags word. Both flag
// getters walk the same table, so a change in row order alters the compact text and also which
// long name wins.
struct FlagNames {
    int16_t bit;
    const char *code;     // two letters for the compact text
    const char *longname; // for the flag menu
};

// The nine LineDef flags, highest bit first: the order of the compact text
// and of the search for the highest flag set.
const FlagNames LineDefFlags[] = {
    {0x100, "Ma", "Already on the map at startup"},
    {0x80, "In", "Invisible on the map"},
    {0x40, "So", "Blocks sound"},
    {0x20, "Se", "Secret (shown as normal on the map)"},
    {0x10, "Lo", "Lower texture is \"unpegged\""},
    {0x08, "Up", "Upper texture is \"unpegged\""},
    {0x04, "2S", "Two-sided (may be transparent)"},
    {0x02, "Mo", "Monsters cannot cross this line"},
    {0x01, "Im", "Impassible"},
};

} // namespace

// Kind 2 gives "LineDef"; a kind outside the table gives the bug text instead of null.
const char *GetObjectTypeName(int16_t objtype) {
    const KindNames *kind = FindKind(objtype);
    return kind ? kind->single : BugName;
}

// The bug text can come from two places: from the fallback for a kind outside the table, and from
// the rows for Reject and Blockmap, which exist but have no mode name.
const char *GetEditModeName(int16_t objtype) {
    const KindNames *kind = FindKind(objtype);
    return kind ? kind->mode : BugName;
}

// Returns the name short enough for a narrow column.
const char *GetLineDefTypeName(int16_t type) {
    const TypeNames *row = FindType(LineDefTypes, type);
    // The row is tested before its field is read. Type 72 has a row but no short name, so it gives
    // the unknown text here while GetLineDefTypeLongName still describes it.
    return row && row->shortname ? row->shortname : UnknownLineDefShort;
}

// Needs no test of the field, unlike the short form. A new row must therefore always have a long
// name, or callers would be handed null.
const char *GetLineDefTypeLongName(int16_t type) {
    const TypeNames *row = FindType(LineDefTypes, type);
    return row ? row->longname : UnknownLineDefLong;
}

// Writes one entry per flag, highest bit first: its two letters when set, a dash when not. Flags
// 0x05 give "------2S-Im". Bits above 0x100 have no row and leave no trace. The text stays valid
// only until the next call, so a caller that needs two results at once must copy the first.
const char *GetLineDefFlagsName(int16_t flags) {
    // Nine positions of at most two characters each fit with room to spare.
    static char temp[20];

    // The buffer keeps the text of the last call, and strcat appends, so it must be emptied first.
    temp[0] = '\0';
    for (const FlagNames &flag : LineDefFlags)
        strcat(temp, (flags & flag.bit) ? flag.code : "-");
    // Keep the panel line short: more than 13 characters are cut to 13 and
    // a bar that tells the text goes on.
    if (strlen(temp) > 13) {
        // The length is nine plus the number of flags set, so the cut starts at five flags. With
        // all nine set, the 18 characters become "MaInSoSeLoUp2|". What is lost is the end of the
        // text, which holds the lowest bits.
        temp[13] = '|';
        temp[14] = '\0';
    }
    return temp;
}

// Describes one flag only, so it suits a caller that passes a single bit. For a combination the
// highest known flag wins: 0x05 gives the text for 0x04 and says nothing of 0x01.
const char *GetLineDefFlagsLongName(int16_t flags) {
    for (const FlagNames &flag : LineDefFlags)
        if (flags & flag.bit) return flag.longname;
    // Reached when none of the nine known bits is set, which includes a flags value of 0.
    return "UNKNOWN";
}

// Type 9 gives "Secret", and type 6, which has no row, gives the warning text.
const char *GetSectorTypeName(int16_t type) {
    const TypeNames *row = FindType(SectorTypes, type);
    // The short name is returned untested, so each row of the Sector table must have one; the null
    // allowed in the LineDef table is not allowed there.
    return row ? row->shortname : UnknownSector;
}

// Finds the same row as the short form, so the two getters agree on which types are known. They
// differ only in detail: type 7 gives "-5% health" there and "-2/5% health (acid floor)" here.
const char *GetSectorTypeLongName(int16_t type) {
    const TypeNames *row = FindType(SectorTypes, type);
    return row ? row->longname : UnknownSector;
}
