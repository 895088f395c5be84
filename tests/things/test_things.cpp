/*
 * Checks the lookups for thing names, radii, colours, angles and appearance flags against tables
 * typed by hand here. The name list is parsed into a map by type number, and the grouped radius
 * and colour tables are flattened into maps with the same key, so that one long walk over type
 * numbers can compare every lookup at once. Shorter tests then pin down the gaps between types,
 * the text buffers that calls share, and odd angles and flag bits. The colour lookups depend on
 * the global Colour2, so tests that change it go through ColourSet, which puts the old value back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/colours.h"
#include "things/things.h"
#include "zelk/zelk.h"

namespace {

// Expected names written out apart from the program's table, "type name"
// one a line, so that a slip in either copy shows up.
const char ExpectedThingNames[] = R"(
1 Player 1 Start
2 Player 2 Start
3 Player 3 Start
4 Player 4 Start
5 Fire Gargoyle
6 Iron Liche
7 D'Sparil
8 Bag of Holding
9 Maulotaur
10 Wand Crystal
11 DEATHMATCH Start
12 Crystal Geode
13 Mace Spheres
14 Teleport exit
15 Sourcerer
16 Pile of Spheres
17 Hanging Skull 4
18 Arrows
19 Quiver of Arrows
20 Lesser Runes
21 Greater Runes
22 Flame Orb
23 Inferno Orb
24 Hanging Skull 3
25 Hanging Skull 2
26 Hanging Skull 1
27 Pole with Skull
28 Chandalleer
29 Stone Pedastal
30 Morphing Egg
31 Enchanted Shield
32 Mystic Urn
33 Torch
34 Time Bomb
35 Map Scroll
36 Chaos Device
37 Small Stalagtite
38 Large Stalagtite
39 Small Stalagmite
40 Large Stalagmite
41 Running Water
42 Wind Sound
43 Spore Spawn
44 Barrel
45 Nitrogolem
46 Nitrogolem Ghost
47 Column
48 Hanging Slime 1
49 Hanging Slime 2
50 Wall Torch
51 Hanging Body
52 Shimmer - Blue
53 Dragon Claw
54 Claw Orb
55 Energy Orb
56 D'Sparil's exit
64 Warrior
65 Warrior Ghost
66 Gargoyle
68 Golem
69 Golem Ghost
70 Weredragon
73 Green Shard
74 Shimmer - Red
75 Shadow Sphere
76 Brazier
79 Blue Shard
80 Yellow Shard
81 Vile of Health
82 Crystal Flask
83 Wings of Wrath
84 Invulnerability Ring
85 Silver Shield
86 Tomb of Power
87 Eruption
90 Sabreclaw
92 Ophidian
94 Blue Statue
95 Green Statue
96 Yellow Statue
1200 Metallic Wail
1201 Crackle Sound
1202 Drip Sound
1203 Burning Sound
1204 Heartbeat Sound
1205 Bells Sound
1206 Moaning Sound
1207 Eerie Sound
1208 Laugh Sound
1209 Burning Sound 2
2001 Crossbow
2002 Fire Mace
2003 Phoenix Rod
2004 Hell Staff
2005 Gauntlets
2035 Exploding Spore
)";

// Splits each line at its first blank, so names keep their own blanks: "56 D'Sparil's exit" gives
// 56 and "D'Sparil's exit". A number listed twice would overwrite its earlier row and show up as a
// map smaller than 96.
std::map<int, std::string> ParseThingNames() {
    std::map<int, std::string> names;
    std::istringstream in(ExpectedThingNames);
    std::string line;
    while (std::getline(in, line)) {
        // The raw string opens with a line break, so the first line read is empty, and std::stoi
        // would throw on it.
        if (line.empty()) continue;
        size_t blank = line.find(' ');
        names[std::stoi(line.substr(0, blank))] = line.substr(blank + 1);
    }
    return names;
}

// Both ends are included: Range(30, 36) gives seven types. With first above last the result is
// empty.
std::vector<int> Range(int first, int last) {
    std::vector<int> types;
    for (int t = first; t <= last; t++)
        types.push_back(t);
    return types;
}

// Loose numbers go in as a braced list of their own beside the ranges. Duplicates are kept here,
// so that Flatten can report them.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const std::vector<int> &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The same table seen by column: the types of each radius other than 16 and
// of each colour, grouped by hand.
struct Group {
    // A radius in Radii, a colour in the two colour tables.
    int value;
    std::vector<int> types;
};

// A type left out of these groups is expected to have radius 16, so a forgotten entry fails only
// if the program gives it another radius.
const std::vector<Group> Radii = {
    {10, Join({{8, 14, 44, 52, 56, 73, 74, 75}, Range(30, 36), Range(79, 86)})},
    {20, Join({{1, 2, 3, 4, 11, 53, 87}, Range(2001, 2005)})},
    {24, {15, 64, 65, 90}},
    {30, {45, 46, 68, 69, 92}},
    {40, {6, 70}},
    {50, {9}},
    {64, {7}},
};

// Each of the 96 types has to stand in exactly one group. A new type needs a line in the name
// list, a place in both colour tables and higher counts in the table test.
const std::vector<Group> NormalColours = {
    {GREEN, {1, 2, 3, 4, 11}},
    {LIGHTRED, {5, 6, 7, 9, 15, 45, 46, 64, 65, 66, 68, 69, 70, 87, 90, 92}},
    {BROWN, {8, 10, 12, 13, 16, 18, 19, 20, 21, 22, 23, 54, 55}},
    {WHITE, {14, 52, 56, 74}},
    {LIGHTGRAY, Join({{17, 44, 76, 94, 95, 96, 2035}, Range(24, 29), Range(37, 40), Range(47, 51)})},
    {LIGHTBLUE, {30, 32, 33, 34, 35, 36, 75, 82, 83, 84, 86}},
    {BLUE, {31, 81, 85}},
    {DARKGRAY, Join({{41, 42, 43}, Range(1200, 1209)})},
    {YELLOW, Join({{53}, Range(2001, 2005)})},
    {MAGENTA, {73, 79, 80}},
};

// The same 96 types regrouped. Some keep their colour, such as 14, which is WHITE in both sets and
// so cannot show which set was read.
const std::vector<Group> AlternateColours = {
    {DARKGRAY, Join({{1, 2, 3, 4, 11, 6, 7, 9, 8, 10, 12, 13, 16, 54, 55}, Range(18, 23)})},
    {MAGENTA, {5, 66, 30, 32, 33, 34, 35, 36, 75, 82, 83, 84, 86, 73, 79, 80}},
    {LIGHTGRAY, {15, 31, 81, 85, 92}},
    {WHITE, {14, 52, 56, 74, 43}},
    {LIGHTCYAN, Join({{17, 44, 76, 2035}, Range(24, 29), Range(37, 40), Range(47, 51)})},
    {YELLOW, Join({{41, 42}, Range(1200, 1209)})},
    {RED, {45, 46, 68, 69}},
    {BLUE, Join({{53}, Range(2001, 2005)})},
    {BROWN, {64, 65, 70, 87, 90}},
    {LIGHTGREEN, {94, 95, 96}},
};

std::map<int, int> Flatten(const std::vector<Group> &groups) {
    std::map<int, int> byType;
    for (const Group &g : groups)
        for (int t : g.types) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and would not
            // compile in a function that returns a map. After a duplicate the later group wins.
            EXPECT_EQ(byType.count(t), 0u) << "type " << t << " in two groups";
            byType[t] = g.value;
        }
    return byType;
}

// Sets Colour2 for one test and puts the old value back.
struct ColourSet {
    // Initialised before the constructor body runs, so it holds the old value and not the new one.
    Bool saved = Colour2;
    explicit ColourSet(Bool value) { Colour2 = value; }
    ~ColourSet() { Colour2 = saved; }
};

// The result is computed before the destructor of use runs, so the lookup still sees the chosen
// set.
int ColourIn(Bool set, int16_t type) {
    ColourSet use(set);
    return GetThingColour(type);
}

// The longest text for a 16-bit type, "<UNKNOWN -32768>", takes 16 characters and the terminator.
std::string UnknownName(int type) {
    char text[32];
    snprintf(text, sizeof(text), "<UNKNOWN %04d>", type);
    return text;
}

} // namespace

TEST(Things, TableMatchesTheExpectedNamesRadiiAndColours) {
    std::map<int, std::string> names = ParseThingNames();
    // Stops the test here, since every later comparison relies on a complete name list.
    ASSERT_EQ(names.size(), 96u);
    std::map<int, int> radii = Flatten(Radii);
    std::map<int, int> normal = Flatten(NormalColours);
    std::map<int, int> alternate = Flatten(AlternateColours);
    // Every type has a colour in both sets; the column views name no type
    // that the name list lacks.
    EXPECT_EQ(normal.size(), 96u);
    // With 96 keys on each side and every key found among the names, the sets of types are equal,
    // so normal[type] and alternate[type] below find real entries instead of inserting 0.
    EXPECT_EQ(alternate.size(), 96u);
    for (const auto &[type, value] : radii)
        EXPECT_EQ(names.count(type), 1u) << type;
    for (const auto &[type, value] : normal)
        EXPECT_EQ(names.count(type), 1u) << type;
    for (const auto &[type, value] : alternate)
        EXPECT_EQ(names.count(type), 1u) << type;

    // The listed types run from 1 to 2035, so the walk passes both ends, and all its values fit in
    // int16_t.
    for (int type = -300; type <= 2300; type++) {
        int16_t t = static_cast<int16_t>(type);
        auto it = names.find(type);
        if (it == names.end()) {
            EXPECT_EQ(GetThingName(t), UnknownName(type)) << type;
            EXPECT_EQ(GetThingRadius(t), 16) << type;
            EXPECT_EQ(ColourIn(0, t), WHITE) << type;
            EXPECT_EQ(ColourIn(1, t), WHITE) << type;
            continue;
        }
        EXPECT_EQ(GetThingName(t), it->second) << type;
        // Asks count first, because radii holds only the exceptions and [] would insert a 0 for
        // the others.
        EXPECT_EQ(GetThingRadius(t), radii.count(type) ? radii[type] : 16) << type;
        EXPECT_EQ(ColourIn(0, t), normal[type]) << type;
        EXPECT_EQ(ColourIn(1, t), alternate[type]) << type;
    }
}

// Includes both limits of int16_t and 4000, which the walk over the table does not reach.
TEST(Things, UnknownTypes) {
    // The numbers without a row, as the list of gaps gives them.
    std::vector<int> gaps = Join({{0, 67, 71, 72, 77, 78, 88, 89, 91, 93, -1, -5, 2036, 4000, 32767, -32768},
                                  Range(57, 63),
                                  Range(97, 1199),
                                  Range(1210, 2000),
                                  Range(2006, 2034)});
    for (int type : gaps) {
        int16_t t = static_cast<int16_t>(type);
        EXPECT_EQ(GetThingName(t), UnknownName(type)) << type;
        EXPECT_EQ(GetThingRadius(t), 16) << type;
        EXPECT_EQ(ColourIn(0, t), WHITE) << type;
        EXPECT_EQ(ColourIn(1, t), WHITE) << type;
    }
    // The width of four counts the sign; wider numbers are not cut.
    EXPECT_STREQ(GetThingName(0), "<UNKNOWN 0000>");
    EXPECT_STREQ(GetThingName(2006), "<UNKNOWN 2006>");
    EXPECT_STREQ(GetThingName(-5), "<UNKNOWN -005>");
    EXPECT_STREQ(GetThingName(32767), "<UNKNOWN 32767>");
    EXPECT_STREQ(GetThingName(-32768), "<UNKNOWN -32768>");
}

TEST(Things, UnknownNameIsOneBufferRewrittenByEachCall) {
    const char *first = GetThingName(57);
    EXPECT_STREQ(first, "<UNKNOWN 0057>");
    const char *second = GetThingName(58);
    // Compares the addresses, not the texts. A caller that needs an unknown name after the next
    // such call has to copy it.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "<UNKNOWN 0058>");
    // A known name is a text of its own and leaves the buffer alone.
    EXPECT_STREQ(GetThingName(1), "Player 1 Start");
    EXPECT_STREQ(first, "<UNKNOWN 0058>");
}

TEST(Things, ColourSetIsReadAtEveryCall) {
    struct Case {
        int16_t type;
        int normal, alternate;
    } cases[] = {
        {1, GREEN, DARKGRAY},        {14, WHITE, WHITE},   {43, DARKGRAY, WHITE}, {5, LIGHTRED, MAGENTA},
        {94, LIGHTGRAY, LIGHTGREEN}, {2001, YELLOW, BLUE}, {81, BLUE, LIGHTGRAY}, {0, WHITE, WHITE},
    };
    // Sets the value Colour2 already has; it is here for its destructor, as the loop assigns
    // Colour2 directly.
    ColourSet restore(Colour2);
    for (const Case &c : cases) {
        Colour2 = 0;
        EXPECT_EQ(GetThingColour(c.type), c.normal) << c.type;
        Colour2 = 1;
        EXPECT_EQ(GetThingColour(c.type), c.alternate) << c.type;
        // Any value but 0 picks the alternate set.
        Colour2 = 2;
        EXPECT_EQ(GetThingColour(c.type), c.alternate) << c.type;
        Colour2 = -1;
        EXPECT_EQ(GetThingColour(c.type), c.alternate) << c.type;
    }
}

// Spellings are compared letter by letter, so changing one in the program's table means changing
// it here and in the name list.
TEST(Things, SampleRows) {
    struct Case {
        int16_t type;
        const char *name;
        int radius;
    } cases[] = {
        {7, "D'Sparil", 64},
        {9, "Maulotaur", 50},
        {56, "D'Sparil's exit", 10},
        {28, "Chandalleer", 16},
        {29, "Stone Pedastal", 16},
        {81, "Vile of Health", 10},
        {84, "Invulnerability Ring", 10},
        {1209, "Burning Sound 2", 16},
        {2035, "Exploding Spore", 16},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(GetThingName(c.type), c.name);
        EXPECT_EQ(GetThingRadius(c.type), c.radius) << c.type;
    }
}

// Only the eight exact multiples of 45 from 0 to 315 have names. Nothing is rounded (44, 46) or
// wrapped: 405 is 360 + 45 and still does not give "NorthEast".
TEST(Things, AngleNames) {
    struct Case {
        int16_t angle;
        const char *name;
    } cases[] = {
        {0, "East"},
        {45, "NorthEast"},
        {90, "North"},
        {135, "NorthWest"},
        {180, "West"},
        {225, "SouthWest"},
        {270, "South"},
        {315, "SouthEast"},
        {360, "<ILLEGAL ANGLE>"},
        {-45, "<ILLEGAL ANGLE>"},
        {1, "<ILLEGAL ANGLE>"},
        {44, "<ILLEGAL ANGLE>"},
        {46, "<ILLEGAL ANGLE>"},
        {-360, "<ILLEGAL ANGLE>"},
        {32767, "<ILLEGAL ANGLE>"},
        {-32768, "<ILLEGAL ANGLE>"},
        {405, "<ILLEGAL ANGLE>"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(GetAngleName(c.angle), c.name) << c.angle;
}

// Names come in order from the lowest bit up, each with a trailing blank. Bits above 0x10 add
// nothing: 0x25 is 0x20 + 0x04 + 0x01 and gives "D12 D45 ", while -1 has every bit set and gives
// all five.
TEST(Things, AppearanceFlags) {
    struct Case {
        int16_t when;
        const char *text;
    } cases[] = {
        {0, ""},
        {0x01, "D12 "},
        {0x02, "D3 "},
        {0x04, "D45 "},
        {0x08, "Deaf "},
        {0x10, "Multi "},
        {0x07, "D12 D3 D45 "},
        {0x18, "Deaf Multi "},
        {0x1F, "D12 D3 D45 Deaf Multi "},
        {0x20, ""},
        {0x25, "D12 D45 "},
        {-1, "D12 D3 D45 Deaf Multi "},
        {static_cast<int16_t>(0xFFE0), ""},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(GetWhenName(c.when), c.text) << c.when;
    // The longest text: 4 + 3 + 4 + 5 + 6 characters with the blanks, so the buffer needs at least
    // 23 bytes with the terminator.
    EXPECT_EQ(strlen(GetWhenName(0x1F)), 22u);
    // One buffer, rewritten by each call.
    const char *first = GetWhenName(0x1F);
    // An address comparison again; the call with 0 also empties the text that first points to.
    EXPECT_EQ(GetWhenName(0), first);
    EXPECT_STREQ(first, "");
}
