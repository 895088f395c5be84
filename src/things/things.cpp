// Thing types with their names, radii, map colours and class menus, a table
// for Heretic and one for Doom read through the game in use; angle names and
// the appearance flags, which both games share.

#include "things/things.h"

#include <cstdio>
#include <cstring>

#include "gfx/colours.h"
#include "zelk/game.h"
#include "zelk/zelk.h"

namespace {

struct ThingInfo {
    int16_t type;
    const char *name;
    int16_t radius;  // map units, for the circle and the highlight
    int16_t colour;  // normal colour set
    int16_t colour2; // alternate colour set (option Colour2)
    const char *sprite = nullptr; // a picture of it in the sprite list, when known
};

// In the normal set player starts are green, monsters light red, weapons
// yellow, ammunition brown, artefacts light blue, armour and health blue,
// keys magenta, decorations light grey and sounds dark grey.  Teleport exits
// and shimmers have no colour of their own and stay white.
const ThingInfo HereticThings[] = {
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

// Doom's Things in the same colours by kind; the sprite is the picture the
// game shows first (facing the player, or the one frame of a pickup).
const ThingInfo DoomThings[] = {
    {1, "Player 1 Start", 16, GREEN, DARKGRAY, "PLAYA1"},
    {2, "Player 2 Start", 16, GREEN, DARKGRAY, "PLAYA1"},
    {3, "Player 3 Start", 16, GREEN, DARKGRAY, "PLAYA1"},
    {4, "Player 4 Start", 16, GREEN, DARKGRAY, "PLAYA1"},
    {5, "Blue Keycard", 20, MAGENTA, MAGENTA, "BKEYA0"},
    {6, "Yellow Keycard", 20, MAGENTA, MAGENTA, "YKEYA0"},
    {7, "Spider Mastermind", 128, LIGHTRED, DARKGRAY, "SPIDA1"},
    {8, "Backpack", 20, BROWN, DARKGRAY, "BPAKA0"},
    {9, "Former Sergeant", 20, LIGHTRED, BROWN, "SPOSA1"},
    {10, "Bloody Mess", 20, LIGHTGRAY, LIGHTCYAN, "PLAYW0"},
    {11, "Deathmatch Start", 16, GREEN, DARKGRAY, "PLAYA1"},
    {12, "Bloody Mess 2", 20, LIGHTGRAY, LIGHTCYAN, "PLAYW0"},
    {13, "Red Keycard", 20, MAGENTA, MAGENTA, "RKEYA0"},
    {14, "Teleport Landing", 20, WHITE, WHITE},
    {15, "Dead Player", 20, LIGHTGRAY, LIGHTCYAN, "PLAYN0"},
    {16, "Cyberdemon", 40, LIGHTRED, DARKGRAY, "CYBRA1"},
    {17, "Energy Cell Pack", 20, BROWN, DARKGRAY, "CELPA0"},
    {18, "Dead Former Human", 20, LIGHTGRAY, LIGHTCYAN, "POSSL0"},
    {19, "Dead Former Sergeant", 20, LIGHTGRAY, LIGHTCYAN, "SPOSL0"},
    {20, "Dead Imp", 20, LIGHTGRAY, LIGHTCYAN, "TROOM0"},
    {21, "Dead Demon", 20, LIGHTGRAY, LIGHTCYAN, "SARGN0"},
    {22, "Dead Cacodemon", 20, LIGHTGRAY, LIGHTCYAN, "HEADL0"},
    {23, "Dead Lost Soul", 20, LIGHTGRAY, LIGHTCYAN, "SKULK0"},
    {24, "Pool of Blood", 20, LIGHTGRAY, LIGHTCYAN, "POL5A0"},
    {25, "Impaled Human", 16, LIGHTGRAY, LIGHTCYAN, "POL1A0"},
    {26, "Twitching Impaled", 16, LIGHTGRAY, LIGHTCYAN, "POL6A0"},
    {27, "Skull on a Pole", 16, LIGHTGRAY, LIGHTCYAN, "POL4A0"},
    {28, "Skewer with Heads", 16, LIGHTGRAY, LIGHTCYAN, "POL2A0"},
    {29, "Skulls and Candles", 16, LIGHTGRAY, LIGHTCYAN, "POL3A0"},
    {30, "Tall Green Pillar", 16, LIGHTGRAY, LIGHTCYAN, "COL1A0"},
    {31, "Short Green Pillar", 16, LIGHTGRAY, LIGHTCYAN, "COL2A0"},
    {32, "Tall Red Pillar", 16, LIGHTGRAY, LIGHTCYAN, "COL3A0"},
    {33, "Short Red Pillar", 16, LIGHTGRAY, LIGHTCYAN, "COL4A0"},
    {34, "Candle", 20, LIGHTGRAY, LIGHTGREEN, "CANDA0"},
    {35, "Candelabra", 16, LIGHTGRAY, LIGHTGREEN, "CBRAA0"},
    {36, "Pillar with Heart", 16, LIGHTGRAY, LIGHTCYAN, "COL5A0"},
    {37, "Pillar with Skull", 16, LIGHTGRAY, LIGHTCYAN, "COL6A0"},
    {38, "Red Skull Key", 20, MAGENTA, MAGENTA, "RSKUA0"},
    {39, "Yellow Skull Key", 20, MAGENTA, MAGENTA, "YSKUA0"},
    {40, "Blue Skull Key", 20, MAGENTA, MAGENTA, "BSKUA0"},
    {41, "Evil Eye", 16, LIGHTGRAY, LIGHTCYAN, "CEYEA0"},
    {42, "Floating Skull Rock", 16, LIGHTGRAY, LIGHTCYAN, "FSKUA0"},
    {43, "Burnt Tree", 16, LIGHTGRAY, LIGHTCYAN, "TRE1A0"},
    {44, "Tall Blue Torch", 16, LIGHTGRAY, LIGHTGREEN, "TBLUA0"},
    {45, "Tall Green Torch", 16, LIGHTGRAY, LIGHTGREEN, "TGRNA0"},
    {46, "Tall Red Torch", 16, LIGHTGRAY, LIGHTGREEN, "TREDA0"},
    {47, "Stalagmite", 16, LIGHTGRAY, LIGHTCYAN, "SMITA0"},
    {48, "Tall Techno Column", 16, LIGHTGRAY, LIGHTCYAN, "ELECA0"},
    {49, "Hanging Twitching", 16, LIGHTGRAY, LIGHTCYAN, "GOR1A0"},
    {50, "Hanging Arms Out", 16, LIGHTGRAY, LIGHTCYAN, "GOR2A0"},
    {51, "Hanging One-legged", 16, LIGHTGRAY, LIGHTCYAN, "GOR3A0"},
    {52, "Hanging Pair of Legs", 16, LIGHTGRAY, LIGHTCYAN, "GOR4A0"},
    {53, "Hanging Leg", 16, LIGHTGRAY, LIGHTCYAN, "GOR5A0"},
    {54, "Large Brown Tree", 32, LIGHTGRAY, LIGHTCYAN, "TRE2A0"},
    {55, "Short Blue Torch", 16, LIGHTGRAY, LIGHTGREEN, "SMBTA0"},
    {56, "Short Green Torch", 16, LIGHTGRAY, LIGHTGREEN, "SMGTA0"},
    {57, "Short Red Torch", 16, LIGHTGRAY, LIGHTGREEN, "SMRTA0"},
    {58, "Spectre", 30, LIGHTRED, MAGENTA, "SARGA1"},
    // 59 to 63 hang like 49 to 53 but do not block the way.
    {59, "Passable Arms Out", 16, LIGHTGRAY, LIGHTCYAN, "GOR2A0"},
    {60, "Passable Legs", 16, LIGHTGRAY, LIGHTCYAN, "GOR4A0"},
    {61, "Passable One-legged", 16, LIGHTGRAY, LIGHTCYAN, "GOR3A0"},
    {62, "Passable Leg", 16, LIGHTGRAY, LIGHTCYAN, "GOR5A0"},
    {63, "Passable Twitching", 16, LIGHTGRAY, LIGHTCYAN, "GOR1A0"},
    {2001, "Shotgun", 20, YELLOW, BLUE, "SHOTA0"},
    {2002, "Chaingun", 20, YELLOW, BLUE, "MGUNA0"},
    {2003, "Rocket Launcher", 20, YELLOW, BLUE, "LAUNA0"},
    {2004, "Plasma Rifle", 20, YELLOW, BLUE, "PLASA0"},
    {2005, "Chainsaw", 20, YELLOW, BLUE, "CSAWA0"},
    {2006, "BFG 9000", 20, YELLOW, BLUE, "BFUGA0"},
    {2007, "Clip", 20, BROWN, DARKGRAY, "CLIPA0"},
    {2008, "4 Shotgun Shells", 20, BROWN, DARKGRAY, "SHELA0"},
    {2010, "Rocket", 20, BROWN, DARKGRAY, "ROCKA0"},
    {2011, "Stimpack", 20, BLUE, LIGHTGRAY, "STIMA0"},
    {2012, "Medikit", 20, BLUE, LIGHTGRAY, "MEDIA0"},
    {2013, "Soulsphere", 20, LIGHTBLUE, MAGENTA, "SOULA0"},
    {2014, "Health Potion", 20, BLUE, LIGHTGRAY, "BON1A0"},
    {2015, "Spiritual Armor", 20, BLUE, LIGHTGRAY, "BON2A0"},
    {2018, "Green Armor", 20, BLUE, LIGHTGRAY, "ARM1A0"},
    {2019, "Blue Armor", 20, BLUE, LIGHTGRAY, "ARM2A0"},
    {2022, "Invulnerability", 20, LIGHTBLUE, MAGENTA, "PINVA0"},
    {2023, "Berserk", 20, LIGHTBLUE, MAGENTA, "PSTRA0"},
    {2024, "Invisibility", 20, LIGHTBLUE, MAGENTA, "PINSA0"},
    {2025, "Radiation Suit", 20, LIGHTBLUE, MAGENTA, "SUITA0"},
    {2026, "Computer Map", 20, LIGHTBLUE, MAGENTA, "PMAPA0"},
    {2028, "Floor Lamp", 16, LIGHTGRAY, LIGHTGREEN, "COLUA0"},
    {2035, "Barrel", 10, LIGHTGRAY, LIGHTCYAN, "BAR1A0"},
    {2045, "Light Amp Goggles", 20, LIGHTBLUE, MAGENTA, "PVISA0"},
    {2046, "Box of Rockets", 20, BROWN, DARKGRAY, "BROKA0"},
    {2047, "Energy Cell", 20, BROWN, DARKGRAY, "CELLA0"},
    {2048, "Box of Ammo", 20, BROWN, DARKGRAY, "AMMOA0"},
    {2049, "Box of Shells", 20, BROWN, DARKGRAY, "SBOXA0"},
    {3001, "Imp", 20, LIGHTRED, RED, "TROOA1"},
    {3002, "Demon", 30, LIGHTRED, MAGENTA, "SARGA1"},
    {3003, "Baron of Hell", 24, LIGHTRED, DARKGRAY, "BOSSA1"},
    {3004, "Former Human", 20, LIGHTRED, BROWN, "POSSA1"},
    {3005, "Cacodemon", 31, LIGHTRED, RED, "HEADA1"},
    {3006, "Lost Soul", 16, LIGHTRED, MAGENTA, "SKULA1"},
};

template <typename T, size_t N> constexpr int16_t Rows(const T (&)[N]) {
    return static_cast<int16_t>(N);
}

// The class menus: the types of each in menu order.
const int16_t HereticStarts[] = {1, 2, 3, 4, 11};
const int16_t HereticEnemies[] = {66, 5, 68, 69, 45, 46, 64, 65, 15, 70, 90, 87, 92, 6, 9, 7};
const int16_t HereticWeapons[] = {8,  2005, 2001, 53, 2004, 2003, 2002, 10, 12, 18,
                                  19, 54,   55,   20, 21,   22,   23,   13, 16};
const int16_t HereticBonus[] = {79, 73, 80, 81, 82, 85, 31, 30, 33, 83, 86, 35, 75, 84, 32, 36};
const int16_t HereticDecorations[] = {44, 2035, 29, 47, 37, 38, 39, 40};
const int16_t HereticLights[] = {94, 95, 96, 76, 50, 28};
// Hanging Slime 1 (48) is offered twice.
const int16_t HereticHanging[] = {26, 25, 24, 17, 51, 48, 48};
const int16_t HereticTeleports[] = {14, 56, 74, 52};
const int16_t HereticSounds[] = {1202, 1203, 1209, 1204, 1205, 1208, 42, 41};
const int16_t HereticSpores[] = {43};

const ThingClass HereticClasses[] = {
    {"Player", "Select Start Position Type", 68, HereticStarts, Rows(HereticStarts)},
    {"Enemy", "Select Enemy", 78, HereticEnemies, Rows(HereticEnemies)},
    {"Weapon", "Select Weapon", 88, HereticWeapons, Rows(HereticWeapons)},
    {"Bonus", "Select Bonus", 98, HereticBonus, Rows(HereticBonus)},
    {"Decoration", "Select Decoration", 108, HereticDecorations, Rows(HereticDecorations)},
    {"Decoration (light sources)", "Select Decoration", 118, HereticLights, Rows(HereticLights)},
    {"Decoration (hanging bodies)", "Select Decoration", 128, HereticHanging, Rows(HereticHanging)},
    {"Teleport Things", "Select Teleport Thing", 158, HereticTeleports, Rows(HereticTeleports)},
    {"Sounds", "Select Sound", 148, HereticSounds, Rows(HereticSounds)},
    {"Spore Spawn", nullptr, 0, HereticSpores, Rows(HereticSpores)},
};

const int16_t DoomStarts[] = {1, 2, 3, 4, 11};
const int16_t DoomEnemies[] = {3004, 9, 3001, 3002, 58, 3006, 3005, 3003, 16, 7};
const int16_t DoomWeapons[] = {2005, 2001, 2002, 2003, 2004, 2006};
const int16_t DoomAmmunition[] = {2007, 2048, 2008, 2049, 2010, 2046, 2047, 17, 8};
const int16_t DoomBonus[] = {2014, 2011, 2012, 2015, 2018, 2019, 2013, 2022, 2023, 2024, 2025, 2026, 2045};
const int16_t DoomKeys[] = {5, 6, 13, 40, 39, 38};
const int16_t DoomDecorations[] = {2035, 48, 30, 32, 31, 36, 33, 37, 47, 43, 54, 41, 42, 25, 26, 27, 28, 29};
const int16_t DoomLights[] = {2028, 34, 35, 44, 45, 46, 55, 56, 57};
const int16_t DoomBodies[] = {10, 12, 15, 18, 19, 20, 21, 22, 23, 24, 49, 63, 50, 59, 51, 61, 52, 60, 53, 62};
const int16_t DoomTeleports[] = {14};

// The same shape as Heretic's menu, so that the same item numbers reach the
// players, the enemies and the decimal value.
const ThingClass DoomClasses[] = {
    {"Player", "Select Start Position Type", 68, DoomStarts, Rows(DoomStarts)},
    {"Enemy", "Select Enemy", 78, DoomEnemies, Rows(DoomEnemies)},
    {"Weapon", "Select Weapon", 88, DoomWeapons, Rows(DoomWeapons)},
    {"Ammunition", "Select Ammunition", 98, DoomAmmunition, Rows(DoomAmmunition)},
    {"Bonus", "Select Bonus", 108, DoomBonus, Rows(DoomBonus)},
    {"Keys", "Select Key", 118, DoomKeys, Rows(DoomKeys)},
    {"Decoration", "Select Decoration", 128, DoomDecorations, Rows(DoomDecorations)},
    {"Decoration (light sources)", "Select Decoration", 138, DoomLights, Rows(DoomLights)},
    {"Decoration (bodies)", "Select Decoration", 148, DoomBodies, Rows(DoomBodies)},
    {"Teleport Landing", nullptr, 0, DoomTeleports, Rows(DoomTeleports)},
};

struct ThingGame {
    const ThingInfo *things;
    int numthings;
    ThingClassMenu classmenu;
    int16_t newtype; // the type of a new Thing made without a template
};

// Indexed by GameId.  A new Doom level needs its player 1 start first.
const ThingGame ThingGames[NUM_GAMES] = {
    {HereticThings, Rows(HereticThings), {HereticClasses, Rows(HereticClasses), 168}, 66},
    {DoomThings, Rows(DoomThings), {DoomClasses, Rows(DoomClasses), 168}, 1},
};

const ThingInfo *FindThing(int16_t type) {
    const ThingGame &g = ThingGames[Game];
    for (int i = 0; i < g.numthings; i++)
        if (g.things[i].type == type) return &g.things[i];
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

Bool IsKnownThingType(int16_t type) {
    return FindThing(type) != nullptr;
}

const char *GetThingSprite(int16_t type) {
    const ThingInfo *info = FindThing(type);
    return info ? info->sprite : nullptr;
}

int16_t GetDefaultThingType() {
    return ThingGames[Game].newtype;
}

const ThingClassMenu &GetThingClassMenu() {
    return ThingGames[Game].classmenu;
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

int things::NumRows() {
    return ThingGames[Game].numthings;
}

int16_t things::RowType(int row) {
    return ThingGames[Game].things[row].type;
}
