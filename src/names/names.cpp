// Names of object kinds, edit modes, LineDef types and flags, and Sector
// types, with the menus of the types; a table of each for Heretic and for
// Doom, read through the game in use.  This is all the editor knows about
// the games' line and sector specials; names ending in " ?" or holding "???"
// mark meanings nobody is sure of and are shown as they stand.

#include "names/names.h"

#include <cstring>

#include "zelk/game.h"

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
const TypeNames HereticLineDefTypes[] = {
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
const TypeNames HereticSectorTypes[] = {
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

// Doom's LineDef types, in the same shorthand; "Ne." is a neighbouring
// sector, "T" takes its floor texture, "T+S" its texture and type, "F" is
// fast.  Doors stay open about 4 seconds.
const TypeNames DoomLineDefTypes[] = {
    {0, "-- Normal", "-- Normal"},
    {1, "DR Door", "DR Open door, closes after 4 seconds (monsters too)"},
    {2, "W1 Open door", "W1 Open door (stays open)"},
    {3, "W1 Close door", "W1 Close door"},
    {4, "W1 Door", "W1 Open door, closes after 4 seconds (monsters too)"},
    {5, "W1 Floor up C", "W1 Raise floor to lowest Ne. ceiling"},
    {6, "W1 Fast crusher", "W1 Start fast crushing ceiling"},
    {7, "S1 Stairs 8", "S1 Raise stairs (steps of 8)"},
    {8, "W1 Stairs 8", "W1 Raise stairs (steps of 8)"},
    {9, "S1 Donut", "S1 Donut: lower floor, raise the ring around it"},
    {10, "W1 Lift", "W1 Lower lift, rises after 3 seconds (monsters too)"},
    {11, "S1 Exit", "S1 End level, go to next level"},
    {12, "W1 Light max Ne.", "W1 Light level to brightest Ne. light"},
    {13, "W1 Light 255", "W1 Light level to 255"},
    {14, "S1 Floor +32 T", "S1 Raise floor by 32, take Ne. floor texture"},
    {15, "S1 Floor +24 T", "S1 Raise floor by 24, take Ne. floor texture"},
    {16, "W1 Close 30 sec", "W1 Close door, opens again after 30 seconds"},
    {17, "W1 Blink lights", "W1 Start blinking lights (every second)"},
    {18, "S1 Floor up N", "S1 Raise floor to next higher Ne. floor"},
    {19, "W1 Floor down H", "W1 Lower floor to highest Ne. floor"},
    {20, "S1 Floor up N T", "S1 Raise floor to next higher Ne. floor, take texture"},
    {21, "S1 Lift", "S1 Lower lift, rises after 3 seconds"},
    {22, "W1 Floor up N T", "W1 Raise floor to next higher Ne. floor, take texture"},
    {23, "S1 Floor down L", "S1 Lower floor to lowest Ne. floor"},
    {24, "G1 Floor up C", "G1 Raise floor to lowest Ne. ceiling, when shot"},
    {25, "W1 Crusher", "W1 Start crushing ceiling"},
    {26, "DR Blue door", "DR Open door, closes after 4 seconds, blue key"},
    {27, "DR Yellow door", "DR Open door, closes after 4 seconds, yellow key"},
    {28, "DR Red door", "DR Open door, closes after 4 seconds, red key"},
    {29, "S1 Door", "S1 Open door, closes after 4 seconds"},
    {30, "W1 Floor up tex.", "W1 Raise floor by the height of the shortest lower texture"},
    {31, "D1 Open door", "D1 Open door (stays open)"},
    {32, "D1 Blue door", "D1 Open door (stays open), blue key"},
    {33, "D1 Red door", "D1 Open door (stays open), red key"},
    {34, "D1 Yellow door", "D1 Open door (stays open), yellow key"},
    {35, "W1 Light 35", "W1 Light level to 35"},
    {36, "W1 Fl. down H+8", "W1 Lower floor fast to 8 above highest Ne. floor"},
    {37, "W1 Floor L T+S", "W1 Lower floor to lowest Ne. floor, take texture and type"},
    {38, "W1 Floor down L", "W1 Lower floor to lowest Ne. floor"},
    {39, "W1 Teleport", "W1 Teleport to the landing in the tagged sector"},
    {40, "W1 Ceil.up Fl.dn", "W1 Ceiling up to highest Ne. ceiling, floor down to lowest"},
    {41, "S1 Ceiling down", "S1 Lower ceiling to floor"},
    {42, "SR Close door", "SR Close door"},
    {43, "SR Ceiling down", "SR Lower ceiling to floor"},
    {44, "W1 Ceil. down 8", "W1 Lower ceiling to 8 above floor"},
    {45, "SR Floor down H", "SR Lower floor to highest Ne. floor"},
    {46, "GR Open door", "GR Open door (stays open), when shot"},
    {47, "G1 Floor up N T", "G1 Raise floor to next higher Ne. floor, take texture"},
    {48, "-- Scroll wall", "-- Wall texture scrolls to the left"},
    {49, "S1 Crusher", "S1 Start crushing ceiling"},
    {50, "S1 Close door", "S1 Close door"},
    {51, "S1 Secret exit", "S1 End level, go to secret level"},
    {52, "W1 Exit", "W1 End level, go to next level"},
    {53, "W1 Moving floor", "W1 Start moving floor (up and down)"},
    {54, "W1 Stop floor", "W1 Stop moving floor"},
    {55, "S1 Floor C-8 cr.", "S1 Raise floor to 8 below lowest Ne. ceiling, crushes"},
    {56, "W1 Floor C-8 cr.", "W1 Raise floor to 8 below lowest Ne. ceiling, crushes"},
    {57, "W1 Stop crusher", "W1 Stop crushing ceiling"},
    {58, "W1 Floor +24", "W1 Raise floor by 24"},
    {59, "W1 Floor +24 T+S", "W1 Raise floor by 24, take Ne. floor texture and type"},
    {60, "SR Floor down L", "SR Lower floor to lowest Ne. floor"},
    {61, "SR Open door", "SR Open door (stays open)"},
    {62, "SR Lift", "SR Lower lift, rises after 3 seconds"},
    {63, "SR Door", "SR Open door, closes after 4 seconds"},
    {64, "SR Floor up C", "SR Raise floor to lowest Ne. ceiling"},
    {65, "SR Floor C-8 cr.", "SR Raise floor to 8 below lowest Ne. ceiling, crushes"},
    {66, "SR Floor +24 T", "SR Raise floor by 24, take Ne. floor texture"},
    {67, "SR Floor +32 T", "SR Raise floor by 32, take Ne. floor texture"},
    {68, "SR Floor up N T", "SR Raise floor to next higher Ne. floor, take texture"},
    {69, "SR Floor up N", "SR Raise floor to next higher Ne. floor"},
    {70, "SR Fl. down H+8", "SR Lower floor fast to 8 above highest Ne. floor"},
    {71, "S1 Fl. down H+8", "S1 Lower floor fast to 8 above highest Ne. floor"},
    {72, "WR Ceil. down 8", "WR Lower ceiling to 8 above floor"},
    {73, "WR Crusher", "WR Start crushing ceiling"},
    {74, "WR Stop crusher", "WR Stop crushing ceiling"},
    {75, "WR Close door", "WR Close door"},
    {76, "WR Close 30 sec", "WR Close door, opens again after 30 seconds"},
    {77, "WR Fast crusher", "WR Start fast crushing ceiling"},
    {79, "WR Light 35", "WR Light level to 35"},
    {80, "WR Light max Ne.", "WR Light level to brightest Ne. light"},
    {81, "WR Light 255", "WR Light level to 255"},
    {82, "WR Floor down L", "WR Lower floor to lowest Ne. floor"},
    {83, "WR Floor down H", "WR Lower floor to highest Ne. floor"},
    {84, "WR Floor L T+S", "WR Lower floor to lowest Ne. floor, take texture and type"},
    {86, "WR Open door", "WR Open door (stays open)"},
    {87, "WR Moving floor", "WR Start moving floor (up and down)"},
    {88, "WR Lift", "WR Lower lift, rises after 3 seconds (monsters too)"},
    {89, "WR Stop floor", "WR Stop moving floor"},
    {90, "WR Door", "WR Open door, closes after 4 seconds"},
    {91, "WR Floor up C", "WR Raise floor to lowest Ne. ceiling"},
    {92, "WR Floor +24", "WR Raise floor by 24"},
    {93, "WR Floor +24 T+S", "WR Raise floor by 24, take Ne. floor texture and type"},
    {94, "WR Floor C-8 cr.", "WR Raise floor to 8 below lowest Ne. ceiling, crushes"},
    {95, "WR Floor up N T", "WR Raise floor to next higher Ne. floor, take texture"},
    {96, "WR Floor up tex.", "WR Raise floor by the height of the shortest lower texture"},
    {97, "WR Teleport", "WR Teleport to the landing in the tagged sector"},
    {98, "WR Fl. down H+8", "WR Lower floor fast to 8 above highest Ne. floor"},
    {99, "SR Blue door F", "SR Open door fast (stays open), blue key"},
    {100, "W1 Stairs 16 F", "W1 Raise stairs fast (steps of 16)"},
    {101, "S1 Floor up C", "S1 Raise floor to lowest Ne. ceiling"},
    {102, "S1 Floor down H", "S1 Lower floor to highest Ne. floor"},
    {103, "S1 Open door", "S1 Open door (stays open)"},
    {104, "W1 Light min Ne.", "W1 Light level to dimmest Ne. light"},
    {105, "WR Door F", "WR Open door fast, closes after 4 seconds"},
    {106, "WR Open door F", "WR Open door fast (stays open)"},
    {107, "WR Close door F", "WR Close door fast"},
    {108, "W1 Door F", "W1 Open door fast, closes after 4 seconds"},
    {109, "W1 Open door F", "W1 Open door fast (stays open)"},
    {110, "W1 Close door F", "W1 Close door fast"},
    {111, "S1 Door F", "S1 Open door fast, closes after 4 seconds"},
    {112, "S1 Open door F", "S1 Open door fast (stays open)"},
    {113, "S1 Close door F", "S1 Close door fast"},
    {114, "SR Door F", "SR Open door fast, closes after 4 seconds"},
    {115, "SR Open door F", "SR Open door fast (stays open)"},
    {116, "SR Close door F", "SR Close door fast"},
    {117, "DR Door F", "DR Open door fast, closes after 4 seconds"},
    {118, "D1 Open door F", "D1 Open door fast (stays open)"},
    {119, "W1 Floor up N", "W1 Raise floor to next higher Ne. floor"},
    {120, "WR Lift F", "WR Lower lift fast, rises after 3 seconds"},
    {121, "W1 Lift F", "W1 Lower lift fast, rises after 3 seconds"},
    {122, "S1 Lift F", "S1 Lower lift fast, rises after 3 seconds"},
    {123, "SR Lift F", "SR Lower lift fast, rises after 3 seconds"},
    {124, "W1 Secret exit", "W1 End level, go to secret level"},
    {125, "W1 Teleport mon.", "W1 Teleport monsters only"},
    {126, "WR Teleport mon.", "WR Teleport monsters only"},
    {127, "S1 Stairs 16 F", "S1 Raise stairs fast (steps of 16)"},
    {128, "WR Floor up N", "WR Raise floor to next higher Ne. floor"},
    {129, "WR Floor up N F", "WR Raise floor fast to next higher Ne. floor"},
    {130, "W1 Floor up N F", "W1 Raise floor fast to next higher Ne. floor"},
    {131, "S1 Floor up N F", "S1 Raise floor fast to next higher Ne. floor"},
    {132, "SR Floor up N F", "SR Raise floor fast to next higher Ne. floor"},
    {133, "S1 Blue door F", "S1 Open door fast (stays open), blue key"},
    {134, "SR Red door F", "SR Open door fast (stays open), red key"},
    {135, "S1 Red door F", "S1 Open door fast (stays open), red key"},
    {136, "SR Yellow door F", "SR Open door fast (stays open), yellow key"},
    {137, "S1 Yellow door F", "S1 Open door fast (stays open), yellow key"},
    {138, "SR Light 255", "SR Light level to 255"},
    {139, "SR Light 35", "SR Light level to 35"},
    {140, "S1 Floor +512", "S1 Raise floor by 512"},
    {141, "W1 Quiet crusher", "W1 Start silent crushing ceiling"},
};

const TypeNames DoomSectorTypes[] = {
    {0, "Normal", "Normal"},
    {1, "Blinks randomly", "Light blinks randomly"},
    {2, "Blinks 0.5 sec", "Light blinks every 0.5 second"},
    {3, "Blinks 1.0 sec", "Light blinks every second"},
    {4, "-20% & blinks", "-20% health, light blinks every 0.5 second"},
    {5, "-10% health", "-10% health"},
    {7, "-5% health", "-5% health"},
    {8, "Oscillates", "Light oscillates (glows)"},
    {9, "Secret", "Secret (credit if discovered)"},
    {10, "Closes at 30 sec", "Ceiling closes like a door 30 seconds after the start"},
    {11, "-20%, end level", "-20% health, the level ends when health falls below 11"},
    {12, "Blinks 1.0 sync", "Light blinks every second, in step"},
    {13, "Blinks 0.5 sync", "Light blinks every 0.5 second, in step"},
    {14, "Opens at 5 min", "Ceiling opens like a door 5 minutes after the start"},
    {16, "-20% health", "-20% health"},
    {17, "Flickers", "Light flickers randomly (fire)"},
};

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
const FlagNames HereticLineDefFlags[] = {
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

// The same nine bits in Doom.
const FlagNames DoomLineDefFlags[] = {
    {0x100, "Ma", "Shown on the map from the start"},
    {0x80, "In", "Not shown on the map"},
    {0x40, "So", "Blocks sound"},
    {0x20, "Se", "Secret (shown as one-sided on the map)"},
    {0x10, "Lo", "Lower texture is \"unpegged\""},
    {0x08, "Up", "Upper texture is \"unpegged\""},
    {0x04, "2S", "Two-sided (may be transparent)"},
    {0x02, "Mo", "Monsters cannot cross this line"},
    {0x01, "Im", "Impassable"},
};

template <typename T, size_t N> constexpr int16_t Rows(const T (&)[N]) {
    return static_cast<int16_t>(N);
}

// The LineDef type menus: the types of each category in menu order.
const int16_t HereticDoors[] = {1,  26,  27, 28, 63, 29, 90, 4,  31, 32, 34, 33,
                                61, 103, 50, 86, 2,  46, 42, 75, 3,  76, 16, 100};
const int16_t HereticCeilings[] = {43, 41, 72, 44, 40};
const int16_t HereticRaise[] = {69, 18, 20, 22, 95, 47,  5,  14, 30, 93, 59, 66, 67,
                                15, 92, 58, 96, 64, 101, 91, 24, 65, 94, 56, 106};
const int16_t HereticLower[] = {45, 60, 102, 82, 83, 19, 38, 70, 71, 98, 36, 23, 84, 68, 37, 9, 21};
const int16_t HereticLifts[] = {62, 88, 10, 77, 6, 73, 74, 57, 87, 53, 89, 54, 7, 8};
const int16_t HereticSpecial[] = {48, 11, 52, 51, 97, 39, 81, 13, 79, 35, 80, 12, 104, 17};

// Types 25, 49 and 55 are in no menu; the decimal value reaches them.
const LineDefCategory HereticCategories[] = {
    {"Doors...", 122, HereticDoors, Rows(HereticDoors)},
    {"Ceilings...", 132, HereticCeilings, Rows(HereticCeilings)},
    {"Floors (raise)...", 142, HereticRaise, Rows(HereticRaise)},
    {"Floors (lower)...", 142, HereticLower, Rows(HereticLower)},
    {"Lifts & Moving things...", 152, HereticLifts, Rows(HereticLifts)},
    {"Special...", 162, HereticSpecial, Rows(HereticSpecial)},
};

const int16_t DoomDoors[] = {1, 4, 29, 63, 90, 2, 31, 61, 86, 103, 46, 3, 42, 50, 75, 16, 76};
const int16_t DoomCeilings[] = {40, 41, 43, 44, 72, 49, 6, 25, 73, 77, 141, 57, 74};
const int16_t DoomRaise[] = {5,   24, 64, 91, 101, 18,  69, 119, 128, 130, 131, 129,
                             132, 58, 92, 30, 96,  140, 55, 56,  65,  94,  59,  93};
const int16_t DoomLower[] = {19, 45, 83, 102, 23, 38, 60, 82, 36, 70, 71, 98, 37, 84, 9};
const int16_t DoomLifts[] = {10, 21, 62, 88, 121, 122, 120, 123, 14, 15, 66,  67, 20,
                             22, 47, 68, 95, 53,  87,  54,  89,  7,  8,  100, 127};
const int16_t DoomSpecial[] = {11, 51, 52, 124, 39, 97, 125, 126, 48, 12,
                               13, 17, 35, 79,  80, 81, 104, 138, 139};
const int16_t DoomFastDoors[] = {117, 108, 111, 114, 105, 118, 109, 112, 115, 106, 110, 113, 116, 107};
const int16_t DoomLockedDoors[] = {26, 27, 28, 32, 33, 34, 99, 133, 134, 135, 136, 137};

// Heretic's categories first, at the same item numbers, then the doors that
// Heretic lacks; every type is in one menu.
const LineDefCategory DoomCategories[] = {
    {"Doors...", 122, DoomDoors, Rows(DoomDoors)},
    {"Ceilings...", 132, DoomCeilings, Rows(DoomCeilings)},
    {"Floors (raise)...", 142, DoomRaise, Rows(DoomRaise)},
    {"Floors (lower)...", 142, DoomLower, Rows(DoomLower)},
    {"Lifts & Moving things...", 152, DoomLifts, Rows(DoomLifts)},
    {"Special...", 162, DoomSpecial, Rows(DoomSpecial)},
    {"Doors (fast)...", 172, DoomFastDoors, Rows(DoomFastDoors)},
    {"Doors (locked)...", 182, DoomLockedDoors, Rows(DoomLockedDoors)},
};

// The Sector special menus, in menu order.
const int16_t HereticSpecials[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13,
                                   14, 15, 16, 26, 45, 40, 50, 51, 21, 23, 33, 36, 38};
const int16_t DoomSpecials[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17};

struct NameGame {
    const TypeNames *linedeftypes;
    int16_t numlinedeftypes;
    const TypeNames *sectortypes;
    int16_t numsectortypes;
    const FlagNames *flags; // nine, highest bit first
    LineDefTypeMenu typemenu;
    SectorTypeMenu specialmenu;
};

// Indexed by GameId.
const NameGame NameGames[NUM_GAMES] = {
    {HereticLineDefTypes,
     Rows(HereticLineDefTypes),
     HereticSectorTypes,
     Rows(HereticSectorTypes),
     HereticLineDefFlags,
     {HereticCategories, Rows(HereticCategories), 172},
     {HereticSpecials, Rows(HereticSpecials), 208}},
    {DoomLineDefTypes,
     Rows(DoomLineDefTypes),
     DoomSectorTypes,
     Rows(DoomSectorTypes),
     DoomLineDefFlags,
     {DoomCategories, Rows(DoomCategories), 192},
     {DoomSpecials, Rows(DoomSpecials), 208}},
};
static_assert(Rows(HereticLineDefFlags) == 9 && Rows(DoomLineDefFlags) == 9);

const TypeNames *FindType(const TypeNames *table, int16_t rows, int16_t type) {
    for (int i = 0; i < rows; i++)
        if (table[i].type == type) return &table[i];
    return nullptr;
}

const TypeNames *FindLineDefType(int16_t type) {
    const NameGame &g = NameGames[Game];
    return FindType(g.linedeftypes, g.numlinedeftypes, type);
}

const TypeNames *FindSectorType(int16_t type) {
    const NameGame &g = NameGames[Game];
    return FindType(g.sectortypes, g.numsectortypes, type);
}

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

const char *GetLineDefTypeName(int16_t type) {
    const TypeNames *row = FindLineDefType(type);
    return row && row->shortname ? row->shortname : UnknownLineDefShort;
}

const char *GetLineDefTypeLongName(int16_t type) {
    const TypeNames *row = FindLineDefType(type);
    return row ? row->longname : UnknownLineDefLong;
}

const char *GetLineDefFlagsName(int16_t flags) {
    // Nine positions of at most two characters each fit with room to spare.
    static char temp[20];

    temp[0] = '\0';
    const FlagNames *table = NameGames[Game].flags;
    for (int i = 0; i < 9; i++)
        strcat(temp, (flags & table[i].bit) ? table[i].code : "-");
    // Keep the panel line short: more than 13 characters are cut to 13 and
    // a bar that tells the text goes on.
    if (strlen(temp) > 13) {
        temp[13] = '|';
        temp[14] = '\0';
    }
    return temp;
}

const char *GetLineDefFlagsLongName(int16_t flags) {
    const FlagNames *table = NameGames[Game].flags;
    for (int i = 0; i < 9; i++)
        if (flags & table[i].bit) return table[i].longname;
    return "UNKNOWN";
}

const char *GetSectorTypeName(int16_t type) {
    const TypeNames *row = FindSectorType(type);
    return row ? row->shortname : UnknownSector;
}

const char *GetSectorTypeLongName(int16_t type) {
    const TypeNames *row = FindSectorType(type);
    return row ? row->longname : UnknownSector;
}

Bool IsKnownLineDefType(int16_t type) {
    return FindLineDefType(type) != nullptr;
}

Bool IsKnownSectorType(int16_t type) {
    return FindSectorType(type) != nullptr;
}

const LineDefTypeMenu &GetLineDefTypeMenu() {
    return NameGames[Game].typemenu;
}

const SectorTypeMenu &GetSectorTypeMenu() {
    return NameGames[Game].specialmenu;
}

int names::NumLineDefRows() {
    return NameGames[Game].numlinedeftypes;
}

int16_t names::LineDefRowType(int row) {
    return NameGames[Game].linedeftypes[row].type;
}

int names::NumSectorRows() {
    return NameGames[Game].numsectortypes;
}

int16_t names::SectorRowType(int row) {
    return NameGames[Game].sectortypes[row].type;
}
