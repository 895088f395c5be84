// Thing types with their names, radii and map colours; angle names and the
// appearance flags.

#include "things/things.h"

#include <cstdio>
#include <cstring>

#include "gfx/colours.h"
#include "zelk/zelk.h"

namespace {

// Answers questions about one Thing at a time, mostly by lookup in a constant table with one row
// per type number. The colour, name and radius functions go through the same search and supply
// their own fallback when it finds no row, so unfamiliar types can still be drawn and labelled.
// The angle and appearance-flag functions do not touch the table; they turn a field value straight
// into text. Two of the text functions use a static buffer, so a caller that needs two such
// results at once must copy the first.
struct ThingInfo {
    int16_t type;
    const char *name;
    int16_t radius;  // map units, for the circle and the highlight
    int16_t colour;  // normal colour set
    int16_t colour2; // alternate colour set (option Colour2)
};

// In the normal set player starts are green, monsters light red, weapons
// yellow, ammunition brown, artefacts light blue, armour and health blue,
// keys magenta, decorations light grey and sounds dark grey.  Teleport exits
// and shimmers have no colour of their own and stay white.
const ThingInfo ThingTable[] = {
    {1, "Player 1 Start", 20, GREEN, DARKGRAY},
    {2, "Player 2 Start", 20, GREEN, DARKGRAY},
    {3, "Player 3 Start", 20, GREEN, DARKGRAY},
    {4, "Player 4 Start", 20, GREEN, DARKGRAY},
    {5, "Fire Gargoyle", 16, LIGHTRED, MAGENTA},
    {6, "Iron Liche", 40, LIGHTRED, DARKGRAY},
    {7, "D'Sparil", 64, LIGHTRED, DARKGRAY},
    {8, "Bag of Holding", 10, BROWN, DARKGRAY},
    {9, "Maulotaur", 50, LIGHTRED, DARKGRAY},
    {10, "Wand Crystal", 16, BROWN, DARKGRAY},
    {11, "DEATHMATCH Start", 20, GREEN, DARKGRAY},
    {12, "Crystal Geode", 16, BROWN, DARKGRAY},
    {13, "Mace Spheres", 16, BROWN, DARKGRAY},
    {14, "Teleport exit", 10, WHITE, WHITE},
    {15, "Sourcerer", 24, LIGHTRED, LIGHTGRAY},
    {16, "Pile of Spheres", 16, BROWN, DARKGRAY},
    {17, "Hanging Skull 4", 16, LIGHTGRAY, LIGHTCYAN},
    {18, "Arrows", 16, BROWN, DARKGRAY},
    {19, "Quiver of Arrows", 16, BROWN, DARKGRAY},
    {20, "Lesser Runes", 16, BROWN, DARKGRAY},
    {21, "Greater Runes", 16, BROWN, DARKGRAY},
    {22, "Flame Orb", 16, BROWN, DARKGRAY},
    {23, "Inferno Orb", 16, BROWN, DARKGRAY},
    {24, "Hanging Skull 3", 16, LIGHTGRAY, LIGHTCYAN},
    {25, "Hanging Skull 2", 16, LIGHTGRAY, LIGHTCYAN},
    {26, "Hanging Skull 1", 16, LIGHTGRAY, LIGHTCYAN},
    {27, "Pole with Skull", 16, LIGHTGRAY, LIGHTCYAN},
    {28, "Chandalleer", 16, LIGHTGRAY, LIGHTCYAN},
    {29, "Stone Pedastal", 16, LIGHTGRAY, LIGHTCYAN},
    {30, "Morphing Egg", 10, LIGHTBLUE, MAGENTA},
    {31, "Enchanted Shield", 10, BLUE, LIGHTGRAY},
    {32, "Mystic Urn", 10, LIGHTBLUE, MAGENTA},
    {33, "Torch", 10, LIGHTBLUE, MAGENTA},
    {34, "Time Bomb", 10, LIGHTBLUE, MAGENTA},
    {35, "Map Scroll", 10, LIGHTBLUE, MAGENTA},
    {36, "Chaos Device", 10, LIGHTBLUE, MAGENTA},
    {37, "Small Stalagtite", 16, LIGHTGRAY, LIGHTCYAN},
    {38, "Large Stalagtite", 16, LIGHTGRAY, LIGHTCYAN},
    {39, "Small Stalagmite", 16, LIGHTGRAY, LIGHTCYAN},
    {40, "Large Stalagmite", 16, LIGHTGRAY, LIGHTCYAN},
    {41, "Running Water", 16, DARKGRAY, YELLOW},
    {42, "Wind Sound", 16, DARKGRAY, YELLOW},
    {43, "Spore Spawn", 16, DARKGRAY, WHITE},
    {44, "Barrel", 10, LIGHTGRAY, LIGHTCYAN},
    {45, "Nitrogolem", 30, LIGHTRED, RED},
    {46, "Nitrogolem Ghost", 30, LIGHTRED, RED},
    {47, "Column", 16, LIGHTGRAY, LIGHTCYAN},
    {48, "Hanging Slime 1", 16, LIGHTGRAY, LIGHTCYAN},
    {49, "Hanging Slime 2", 16, LIGHTGRAY, LIGHTCYAN},
    {50, "Wall Torch", 16, LIGHTGRAY, LIGHTCYAN},
    {51, "Hanging Body", 16, LIGHTGRAY, LIGHTCYAN},
    {52, "Shimmer - Blue", 10, WHITE, WHITE},
    {53, "Dragon Claw", 20, YELLOW, BLUE},
    {54, "Claw Orb", 16, BROWN, DARKGRAY},
    {55, "Energy Orb", 16, BROWN, DARKGRAY},
    {56, "D'Sparil's exit", 10, WHITE, WHITE},
    {64, "Warrior", 24, LIGHTRED, BROWN},
    {65, "Warrior Ghost", 24, LIGHTRED, BROWN},
    {66, "Gargoyle", 16, LIGHTRED, MAGENTA},
    {68, "Golem", 30, LIGHTRED, RED},
    {69, "Golem Ghost", 30, LIGHTRED, RED},
    {70, "Weredragon", 40, LIGHTRED, BROWN},
    {73, "Green Shard", 10, MAGENTA, MAGENTA},
    {74, "Shimmer - Red", 10, WHITE, WHITE},
    {75, "Shadow Sphere", 10, LIGHTBLUE, MAGENTA},
    {76, "Brazier", 16, LIGHTGRAY, LIGHTCYAN},
    {79, "Blue Shard", 10, MAGENTA, MAGENTA},
    {80, "Yellow Shard", 10, MAGENTA, MAGENTA},
    {81, "Vile of Health", 10, BLUE, LIGHTGRAY},
    {82, "Crystal Flask", 10, LIGHTBLUE, MAGENTA},
    {83, "Wings of Wrath", 10, LIGHTBLUE, MAGENTA},
    {84, "Invulnerability Ring", 10, LIGHTBLUE, MAGENTA},
    {85, "Silver Shield", 10, BLUE, LIGHTGRAY},
    {86, "Tomb of Power", 10, LIGHTBLUE, MAGENTA},
    {87, "Eruption", 20, LIGHTRED, BROWN},
    {90, "Sabreclaw", 24, LIGHTRED, BROWN},
    {92, "Ophidian", 30, LIGHTRED, LIGHTGRAY},
    {94, "Blue Statue", 16, LIGHTGRAY, LIGHTGREEN},
    {95, "Green Statue", 16, LIGHTGRAY, LIGHTGREEN},
    {96, "Yellow Statue", 16, LIGHTGRAY, LIGHTGREEN},
    {1200, "Metallic Wail", 16, DARKGRAY, YELLOW},
    {1201, "Crackle Sound", 16, DARKGRAY, YELLOW},
    {1202, "Drip Sound", 16, DARKGRAY, YELLOW},
    {1203, "Burning Sound", 16, DARKGRAY, YELLOW},
    {1204, "Heartbeat Sound", 16, DARKGRAY, YELLOW},
    {1205, "Bells Sound", 16, DARKGRAY, YELLOW},
    {1206, "Moaning Sound", 16, DARKGRAY, YELLOW},
    {1207, "Eerie Sound", 16, DARKGRAY, YELLOW},
    {1208, "Laugh Sound", 16, DARKGRAY, YELLOW},
    {1209, "Burning Sound 2", 16, DARKGRAY, YELLOW},
    {2001, "Crossbow", 20, YELLOW, BLUE},
    {2002, "Fire Mace", 20, YELLOW, BLUE},
    {2003, "Phoenix Rod", 20, YELLOW, BLUE},
    {2004, "Hell Staff", 20, YELLOW, BLUE},
    {2005, "Gauntlets", 20, YELLOW, BLUE},
    {2035, "Exploding Spore", 16, LIGHTGRAY, LIGHTCYAN},
};

// Returns a pointer into the constant table, so the row stays valid for the whole run and must not
// be freed. Null means that the type has no row; the callers below test for it before they read a
// field.
const ThingInfo *FindThing(int16_t type) {
    // A plain scan from the top: the rows need no particular order, gaps in the numbering (57 to
    // 63, say) do no harm, and if a type were listed twice the earlier row would win.
    for (const ThingInfo &row : ThingTable)
        if (row.type == type) return &row;
    return nullptr;
}

} // namespace

// Type 5 gives LIGHTRED from the normal set and MAGENTA when Colour2 is set; type 57 has no row
// and gives WHITE either way.
int GetThingColour(int16_t type) {
    const ThingInfo *info = FindThing(type);
    if (!info) return WHITE;
    return Colour2 ? info->colour2 : info->colour;
}

// The result comes from one of two places: a known type yields the string literal in the table,
// which stays unchanged, while unknown types share the one buffer.
const char *GetThingName(int16_t type) {
    // Long enough for "<UNKNOWN -32768>".
    static char temp[20];

    const ThingInfo *info = FindThing(type);
    if (info) return info->name;
    // %04d pads with zeros to at least four characters, sign included: 57 becomes "<UNKNOWN 0057>"
    // and -5 becomes "<UNKNOWN -005>". Longer numbers are written in full.
    snprintf(temp, sizeof(temp), "<UNKNOWN %04d>", type);
    return temp;
}

int GetThingRadius(int16_t type) {
    const ThingInfo *info = FindThing(type);
    // Type 6 gives 40. Type 57 has no row and gets 16, a radius that many rows carry too, so the
    // caller still has a usable size.
    return info ? info->radius : 16;
}

// Compares exact values without reducing the angle first: 360 and -45 are reported as illegal
// although they point the same way as 0 and 315. The results are string literals, so several may
// be kept at once.
const char *GetAngleName(int16_t angle) {
    switch (angle) {
    case 0:
        return "East";
    case 45:
        return "NorthEast";
    case 90:
        return "North";
    case 135:
        return "NorthWest";
    case 180:
        return "West";
    case 225:
        return "SouthWest";
    case 270:
        return "South";
    case 315:
        return "SouthEast";
    }
    return "<ILLEGAL ANGLE>";
}

// Appends one word per set bit, lowest bit first. For 0x0B (1 + 2 + 8) the result is "D12 D3 Deaf
// ", with the trailing space left in place; bits above 0x10 have no effect.
const char *GetWhenName(int16_t when) {
    // All five words together take 22 characters.
    static char temp[40];

    // The buffer still holds the text of the previous call and strcat appends to what it finds, so
    // it must be emptied first. This also gives the empty result when no bit is set.
    temp[0] = '\0';
    // Separate tests instead of an else chain, since the bits are independent of each other.
    // Another word here would have to fit in temp as well, because strcat does not check the size.
    if (when & 0x01) strcat(temp, "D12 ");
    if (when & 0x02) strcat(temp, "D3 ");
    if (when & 0x04) strcat(temp, "D45 ");
    if (when & 0x08) strcat(temp, "Deaf ");
    if (when & 0x10) strcat(temp, "Multi ");
    return temp;
}
