/*
 * Checks the lookups that turn object kinds, linedef and sector types and linedef flags into text
 * for the user. Two lists of expected names are parsed into maps keyed by type number, and sweeps
 * over a wide range of numbers compare them with the lookups in both directions: a listed number
 * must give its names, an unlisted one the fallback text. Separate tests pin the gaps, the odd
 * entries and the packed form of the flags. The compact flags text lives in one buffer shared by
 * its callers, so it has to be used before the next call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "names/names.h"
#include "zelk/talverin.h"

namespace {

// Expected names written out apart from the program's tables, one type a line
// as "type|short name|long name" ("-" where a type has no short name), so
// that a slip in either copy shows up.
const char ExpectedLineDefTypes[] = R"(
0|-- Normal|-- Normal
1|DR Door|DR Open door (closes after 6 seconds)
2|W1 Open door (O)|W1 Open door (stays open)
3|W1 Close door|W1 Close door
4|W1 Open door|W1 Open door (closes after 6 seconds)
5|W1 Raise floor?C|W1 Raise floor to match Ne. ceiling/highest floor ?
6|W1 Fast crushing|W1 Start crushing ceiling (Fast)
7|S1 Raise stairs|S1 Raise stairs (several sectors 0/999)
8|W1 Raise stairs|W1 Raise stairs (several sectors 0/999)
9|S1 Lower+neigh.T|S1 Lower floor, raise Ne. floor & match outer texture
10|W1 Lower lift|W1 Lower lift (rises after 3 seconds)
11|S- End level|S- End level, go to next level
12|W1 Lights max. N|W1 Light level goes to maximum Ne. light level
13|W1 Lights on!|W1 Light level goes to 255
14|S1 Raise floor>N|S1 Raise floor to 64 above Ne. floor
15|S1 Raise flr32 T|S1 Raise floor up 32 and match Ne. texture and type
16|W1 Close door 30|W1 Close door for 30 seconds
17|W? Blink light|W? Start blinking lights
18|S1 Raise floor N|S1 Raise floor to match Ne. floor
19|W1 Lower floor N|W1 Lower floor to match Ne. floor
20|S1 Raise floor T|S1 Raise floor to match Ne. floor, texture and type
21|S1 Lower floor<C|S1 Lower floor for 3 seconds, then raise up to Ne. ceiling
22|W1 Raise floor T|W1 Raise floor to match Ne. floor, texture and type
23|S1 Lower floor<?|S1 Lower floor to match lowest Ne. floor ?
24|G1 Raise floor C|G1 Raise floor to match Ne. ceiling
25|W1 Crushing ceil|W1 Start crushing ceiling (Slow)
26|DR Blue door|DR Open door (closes after 6 seconds), Blue key
27|DR Yellow door|DR Open door (closes after 6 seconds), Yellow key
28|DR Red door|DR Open door (closes after 6 seconds), Red key
29|S1 Open door|S1 Open door (closes after 6 seconds)
30|W1 Raise floor>?|W1 Raise floor to 100-128 above Ne. floor ?
31|D1 Door (stay O)|D1 Open door (stays open)
32|D1 Blue door O|D1 Open door (stays open), Blue key
33|D1 Red door O|D1 Open door (stays open), Red key
34|D1 Yellow door O|D1 Open door (stays open), Yellow key
35|W1 Lights out!|W1 Light level goes to 0
36|W1 Lower floor>N|W1 Lower floor to 8 above Ne. floor
37|W1 Lower floor T|W1 Lower floor to match Ne. floor, texture and type
38|W1 Lower floor|W1 Lower floor to match Ne. floor ?
39|W1 Teleport|W1 Teleport to another sector
40|W1 Raise ceiling|W1 Raise ceiling to match Ne. ceiling
41|S1 Lower ceiling|S1 Lower ceiling to floor
42|SR Close door|SR Close door
43|SR Lower ceiling|SR Lower ceiling to floor
44|W1 Lower ceil. >|W1 Lower ceiling to 8 above floor
45|SR Raise floor N|SR Lower floor to match Ne. floor
46|G1 Shoot to open|G1 Open door (stays open), when shot
47|G1 Raise floor T|G1 Raise floor to match Ne. floor, texture and type ?
48|-- Animated wall|-- Animated wall (scrolls horizontally)
49|S1 Lower ceil. >|S1 Lower ceiling to 8 above floor
50|S1 Open door (O)|S1 Open door (stays open) ?
51|S- Secret level|S- End level, go to secret level
52|W- End level|W- End level, go to next level
53|W1 Moving floor|W1 Start moving floor (up/down every 5 seconds)
54|W1 Stop Moving f|W1 Stop moving floor
55|S1 Raise floor<C|S1 Raise floor to 8 below Ne. ceiling
56|W1 Raise floor<C|W1 Raise floor to 8 below Ne. ceiling
57|W1 Stop crushing|W1 Stop crushing ceiling
58|W1 Raise floor32|W1 Raise floor up 32
59|W1 Raise floor>T|W1 Raise floor up 8 and match Ne. texture and type
60|SR Lower floor N|SR Lower floor to match Ne. floor ?
61|SR Open door (O)|SR Open door (stays open)
62|SR Lower lift|SR Lower lift (rises after 3 seconds)
63|SR Open door|SR Open door (closes after 6 seconds)
64|SR Raise floor C|SR Raise floor to match Ne. ceiling
65|SR Raise floor<C|SR Raise floor to 8 below Ne. ceiling
66|SR Raise flr16 T|SR Raise floor up 16 and match Ne. texture and type
67|SR Raise flr32 T|SR Raise floor up 32 and match Ne. texture and type
68|S? Lower floor T|S? Lower floor to match Ne. floor, texture and type
69|SR Raise floor N|SR Raise floor to match Ne. floor
70|SR Lower floor>N|SR Lower floor to 8 above Ne. floor
71|S1 Lower floor>N|S1 Lower floor to 8 above Ne. floor
72|-|WR Lower ceiling to 8 above floor
73|WR Crushing ceil|WR Start crushing ceiling (Slow)
74|WR Stop crushing|WR Stop crushing ceiling
75|WR Close door|WR Close door
76|WR Close door 30|WR Close door for 30 seconds
77|WR Fast crushing|WR Start crushing ceiling (Fast)
79|WR Lights out!|WR Light level goes to 0
80|WR Lights max. N|WR Light level goes to maximum Ne. light level
81|WR Lights on!|WR Light level goes to 255
82|WR Lower floor N|WR Lower floor to match Ne. floor
83|WR Lower fl.maxN|WR Lower floor to match Ne. floor ?
84|WR Lower fl.minN|WR Lower floor to match lowest Ne. floor ?
86|WR Open door (O)|WR Open door (stays open)
87|WR Moving floor|WR Start moving floor (up/down every 5 seconds)
88|WR Lower lift|WR Lower lift (rises after 3 seconds)
89|WR Stop moving f|WR Stop moving floor
90|WR Open door|WR Open door (closes after 6 seconds)
91|WR Raise floor C|WR Raise floor to match Ne. ceiling
92|WR Raise floor24|WR Raise floor up 24
93|WR Raise flr.24T|WR Raise floor up 24 and match Ne. texture and type
94|WR Raise floor<C|WR Raise floor to 8 below Ne. ceiling
95|W1 Raise floor T|W1 Raise floor to match Ne. floor, texture and type ?
96|WR Raise floor72|WR Raise floor up 72
97|WR Teleport|WR Teleport to another sector
98|WR Lower floor >|WR Lower floor to 8 above Ne. floor
100|WR Fast open Door|WR Fast open Door for 5 sec, then close
101|S1 Raise floor C|S1 Raise floor to match Ne. ceiling
102|S? Lower floor|S1 Lower floor to match Ne. floor
103|S1 Open Door (O)|S1 Open door (stays open) ?
104|W1 Lights down N|W1 Light level goes to minimum Ne. light level
106|W1 Raise Stairs|W1 Raise Stairs
)";

// Same layout as the linedef list, but each row here has a real short name, so no "-" needs
// translating. Only the bars separate fields; commas, percent signs and question marks belong to
// the names, and so would stray spaces beside them.
const char ExpectedSectorTypes[] = R"(
0|Normal|Normal
1|Blinks randomly|Light blinks randomly
2|Blinks 0.5 sec|Light blinks every 0.5 second
3|Blinks 1.0 sec|Light blinks every second
4|-20%,blinks,fs,current|-10/20% health, light blinks every 0.5 sec, West Hard current - fs
5|-10% health|-5/10% health
7|-5% health|-2/5% health (acid floor)
8|Pulsates|Light Pulsates
9|Secret|Secret (credit if discovered)
10|??? (ceil. lowers)|Unknown ??? (ceiling goes down)
11|Unknown ???|Unknown ???
12|Blinks 1.0 sec.|Light blinks every second
13|Blinks .5 sec|Light blinks every 0.5 seconds
14|Unknown ???|Unknown ???
15|Slide|Players Slide on surface
16|-20% health|-10/20% health
21|Current W S|Current - West - Soft
23|Current W VH fs|Current - West - Very Hard - floor scrolls
26|Wind S S|Wind - South - Soft
33|Current N VH|Current - North - Very Hard
36|Current E S|Current - East - Soft
38|Current E VH|Current - East - Very Hard
40|Wind W S|Wind - West - Soft
45|Wind S H|Wind - South - Hard
50|Wind E S|Wind - East - Soft
51|Wind E H|Wind - East - Hard
)";

// The fields hold the text just as the list has it. A "-" for an absent short name is kept here
// and turned into the fallback text by the linedef test.
struct Names {
    std::string shortname, longname;
};

// Reads one row a line into a map ordered by type number. Each row that isn't empty needs a number
// and two bars. A number given twice keeps its last row, which the size checks in the tests would
// reveal as a missing entry.
std::map<int, Names> ParseNames(const char *text) {
    std::map<int, Names> names;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The raw strings begin with a line break, so the first line read is empty; std::stoi
        // would throw on it.
        if (line.empty()) continue;
        // In "72|-|WR Lower ceiling to 8 above floor" the bars are at 2 and 4: the number is the
        // first two characters, the short name the single one at 3, and the long name runs from 5
        // to the end.
        size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
        names[std::stoi(line.substr(0, bar1))] = {line.substr(bar1 + 1, bar2 - bar1 - 1),
                                                  line.substr(bar2 + 1)};
    }
    return names;
}

} // namespace

// Linedefs and sidedefs have names of their own but share one edit mode. Numbers that are no kind,
// among them 0, negatives and both 16-bit extremes, must give the bug text from both lookups.
TEST(Names, ObjectKindsAndEditModes) {
    struct Case {
        int16_t kind;
        const char *single, *mode;
    } cases[] = {
        {KIND_THING, "Thing", "Things"},
        {KIND_LINEDEF, "LineDef", "LineDefs & SideDefs"},
        {KIND_SIDEDEF, "SideDef", "LineDefs & SideDefs"},
        {KIND_VERTEX, "Vertex", "Vertices"},
        {KIND_SEG, "Segment", "Segments"},
        {KIND_SSECTOR, "SSector", "Seg-Sectors"},
        {KIND_NODE, "Node", "Nodes"},
        {KIND_SECTOR, "Sector", "Sectors"},
        // Reject and Blockmap are kinds but never edit modes.
        {KIND_REJECT, "Reject", "< Bug! >"},
        {KIND_BLOCKMAP, "Blockmap", "< Bug! >"},
        {0, "< Bug! >", "< Bug! >"},
        {11, "< Bug! >", "< Bug! >"},
        {-1, "< Bug! >", "< Bug! >"},
        {16, "< Bug! >", "< Bug! >"},
        {INT16_MIN, "< Bug! >", "< Bug! >"},
        {INT16_MAX, "< Bug! >", "< Bug! >"},
    };
    // The kind is added to each message because the loop runs through many cases and the line
    // number alone would not tell which one failed.
    for (const Case &c : cases) {
        EXPECT_STREQ(GetObjectTypeName(c.kind), c.single) << c.kind;
        EXPECT_STREQ(GetEditModeName(c.kind), c.mode) << c.kind;
    }
}

TEST(Names, LineDefTypesMatchTheExpectedList) {
    std::map<int, Names> expected = ParseNames(ExpectedLineDefTypes);
    // The numbers 0 to 106 make 107, less the four gaps 78, 85, 99 and 105. Stopping here keeps a
    // damaged list from flooding the output with mismatches.
    ASSERT_EQ(expected.size(), 103u);
    // Every number from well below 0 to well above the last type, and the
    // extremes of 16 bits.
    for (int type = -300; type <= 1200; type++) {
        // The sweep goes past a byte in both directions, so a lookup that kept only the low eight
        // bits would be caught: 256 would come out as type 0, "-- Normal", instead of unknown.
        auto it = expected.find(type);
        const char *shortname = GetLineDefTypeName(static_cast<int16_t>(type));
        const char *longname = GetLineDefTypeLongName(static_cast<int16_t>(type));
        if (it == expected.end()) {
            EXPECT_STREQ(shortname, "?? UNKNOWN") << type;
            EXPECT_STREQ(longname, "?? UNKNOWN ?") << type;
            continue;
        }
        // One side is a std::string, so EXPECT_EQ compares characters here. Between two char
        // pointers it would compare addresses, which is why the fallback checks use EXPECT_STREQ.
        EXPECT_EQ(shortname, it->second.shortname == "-" ? "?? UNKNOWN" : it->second.shortname) << type;
        EXPECT_EQ(longname, it->second.longname) << type;
    }
    for (int16_t type : {int16_t(INT16_MIN), int16_t(-1), int16_t(INT16_MAX)}) {
        EXPECT_STREQ(GetLineDefTypeName(type), "?? UNKNOWN");
        EXPECT_STREQ(GetLineDefTypeLongName(type), "?? UNKNOWN ?");
    }
}

// Repeats part of the sweep with the numbers written out, independent of the parsed list. It also
// fixes the length of the short names, which the sweep does not look at by itself.
TEST(Names, LineDefTypeGapsAndOddities) {
    // The numbers without a row, as the list of gaps gives them.
    for (int type : {78, 85, 99, 105, 107, 108, 255, -1}) {
        EXPECT_STREQ(GetLineDefTypeName(static_cast<int16_t>(type)), "?? UNKNOWN") << type;
        EXPECT_STREQ(GetLineDefTypeLongName(static_cast<int16_t>(type)), "?? UNKNOWN ?") << type;
    }
    // The reverse of the loop above: each number up to the last type that isn't a gap must have a
    // long name, so a newly lost row shows up here too.
    for (int type = 0; type <= 106; type++) {
        if (type == 78 || type == 85 || type == 99 || type == 105) continue;
        EXPECT_STRNE(GetLineDefTypeLongName(static_cast<int16_t>(type)), "?? UNKNOWN ?") << type;
        // Only type 72 lacks a short name.
        if (type != 72) {
            EXPECT_STRNE(GetLineDefTypeName(static_cast<int16_t>(type)), "?? UNKNOWN") << type;
        }
        // The panel has room for 16 characters; type 100 takes 17.
        EXPECT_LE(strlen(GetLineDefTypeName(static_cast<int16_t>(type))), type == 100 ? 17u : 16u) << type;
    }
    EXPECT_STREQ(GetLineDefTypeName(72), "?? UNKNOWN");
    EXPECT_STREQ(GetLineDefTypeLongName(72), "WR Lower ceiling to 8 above floor");
    // The loop only sets an upper bound of 17 for this type; this pins the exact length, so
    // shortening the name means changing the exception as well.
    EXPECT_EQ(strlen(GetLineDefTypeName(100)), 17u);
    // Short and long names that disagree are kept as they are.
    EXPECT_STREQ(GetLineDefTypeName(45), "SR Raise floor N");
    EXPECT_STREQ(GetLineDefTypeLongName(45), "SR Lower floor to match Ne. floor");
    EXPECT_STREQ(GetLineDefTypeName(102), "S? Lower floor");
    EXPECT_STREQ(GetLineDefTypeLongName(102), "S1 Lower floor to match Ne. floor");
    EXPECT_STREQ(GetLineDefTypeName(0), "-- Normal");
    EXPECT_STREQ(GetLineDefTypeLongName(106), "W1 Raise Stairs");
}

// Nine flags are written from the highest bit down, two letters for a set flag and one dash for a
// clear one, so the full text has 9 characters plus one for each set flag. 0x181 has three set and
// gives 12. Four give 13, which still fits; with five or more, the first 13 characters are kept
// and a bar marks the cut, even in the middle of a pair, as in "I|".
TEST(Names, LineDefFlagsCompactText) {
    struct Case {
        // Values such as 0xFE04 don't fit a signed 16-bit field, and brace initialisation refuses
        // such a narrowing, hence the casts in the rows.
        int16_t flags;
        const char *text;
    } cases[] = {
        {0, "---------"},
        {0x01, "--------Im"},
        {0x02, "-------Mo-"},
        {0x04, "------2S--"},
        {0x08, "-----Up---"},
        {0x10, "----Lo----"},
        {0x20, "---Se-----"},
        {0x40, "--So------"},
        {0x80, "-In-------"},
        {0x100, "Ma--------"},
        {0x11, "----Lo---Im"},
        {0x0F, "-----Up2SMoIm"},   // four flags: 13 characters, kept whole
        {0x1F, "----LoUp2SMoI|"},  // five flags: cut to 13 and a bar
        {0x1FF, "MaInSoSeLoUp2|"}, // all nine
        {0x181, "MaIn------Im"},
        {0x200, "---------"}, // bits above the nine are ignored
        {static_cast<int16_t>(0xFE04), "------2S--"},
        {-1, "MaInSoSeLoUp2|"},
    };
    for (const Case &c : cases) {
        // The text is checked before the next turn of the loop, whose call overwrites it.
        const char *text = GetLineDefFlagsName(c.flags);
        EXPECT_STREQ(text, c.text) << std::hex << c.flags;
        EXPECT_LE(strlen(text), 14u);
    }
}

// A caller that needs two flag texts at once must copy the first.
TEST(Names, LineDefFlagsTextIsOneBufferRewrittenByEachCall) {
    const char *first = GetLineDefFlagsName(0x1FF);
    const char *second = GetLineDefFlagsName(0);
    // On two char pointers EXPECT_EQ compares addresses, which is the point here: both calls
    // return the same buffer. The check after it shows that the earlier text is gone.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "---------");
}

// Only one flag is described even if several are set: the highest of the nine. 0x14 is 0x10 and
// 0x04 together and gives the lower texture text. Higher bits take no part, so 0x8001 counts as
// 0x01, and 0x200 alone leaves nothing to name.
TEST(Names, LineDefFlagLongNames) {
    struct Case {
        int16_t flags;
        const char *name;
    } cases[] = {
        {0x100, "Already on the map at startup"},
        {0x80, "Invisible on the map"},
        {0x40, "Blocks sound"},
        {0x20, "Secret (shown as normal on the map)"},
        {0x10, "Lower texture is \"unpegged\""},
        {0x08, "Upper texture is \"unpegged\""},
        {0x04, "Two-sided (may be transparent)"},
        {0x02, "Monsters cannot cross this line"},
        {0x01, "Impassible"},
        {0x03, "Monsters cannot cross this line"}, // the higher bit wins
        {0x1FF, "Already on the map at startup"},
        {0x14, "Lower texture is \"unpegged\""},
        {0, "UNKNOWN"},
        {0x200, "UNKNOWN"},
        {static_cast<int16_t>(0xFE00), "UNKNOWN"},
        {static_cast<int16_t>(0x8001), "Impassible"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(GetLineDefFlagsLongName(c.flags), c.name) << std::hex << c.flags;
}

// The same two-way sweep as for linedef types, with one fallback text, "DO NOT USE!", for both the
// short and the long name.
TEST(Names, SectorTypesMatchTheExpectedList) {
    std::map<int, Names> expected = ParseNames(ExpectedSectorTypes);
    // The numbers 0 to 16 without 6 give 16 rows, and the ten scattered ones from 21 to 51 make
    // 26.
    ASSERT_EQ(expected.size(), 26u);
    for (int type = -300; type <= 1200; type++) {
        auto it = expected.find(type);
        const char *shortname = GetSectorTypeName(static_cast<int16_t>(type));
        const char *longname = GetSectorTypeLongName(static_cast<int16_t>(type));
        if (it == expected.end()) {
            EXPECT_STREQ(shortname, "DO NOT USE!") << type;
            EXPECT_STREQ(longname, "DO NOT USE!") << type;
            continue;
        }
        EXPECT_EQ(shortname, it->second.shortname) << type;
        EXPECT_EQ(longname, it->second.longname) << type;
    }
    for (int16_t type : {int16_t(INT16_MIN), int16_t(INT16_MAX)}) {
        EXPECT_STREQ(GetSectorTypeName(type), "DO NOT USE!");
        EXPECT_STREQ(GetSectorTypeLongName(type), "DO NOT USE!");
    }
}

// Gaps and named types check each other: 26 of the listed gaps lie in 0 to 51, which leaves 26 of
// those 52 numbers to be named. The remaining two entries, 52 and -1, lie just outside that range.
TEST(Names, SectorTypeGapsAndOddities) {
    // The numbers up to 51 without a row, as the list of gaps gives them.
    const int gaps[] = {6,  17, 18, 19, 20, 22, 24, 25, 27, 28, 29, 30, 31, 32,
                        34, 35, 37, 39, 41, 42, 43, 44, 46, 47, 48, 49, 52, -1};
    for (int type : gaps) {
        EXPECT_STREQ(GetSectorTypeName(static_cast<int16_t>(type)), "DO NOT USE!") << type;
        EXPECT_STREQ(GetSectorTypeLongName(static_cast<int16_t>(type)), "DO NOT USE!") << type;
    }
    int named = 0;
    // Counting names that differ from the fallback catches an extra or a lost type even if the
    // list of gaps is wrong.
    for (int type = 0; type <= 51; type++)
        if (strcmp(GetSectorTypeLongName(static_cast<int16_t>(type)), "DO NOT USE!") != 0) named++;
    EXPECT_EQ(named, 26);
    // These two have rows of their own whose text happens to say unknown. They are counted as
    // named above and must not turn into the fallback.
    for (int16_t type : {int16_t(11), int16_t(14)}) {
        EXPECT_STREQ(GetSectorTypeName(type), "Unknown ???");
        EXPECT_STREQ(GetSectorTypeLongName(type), "Unknown ???");
    }
    // Texts holding '%' come back as they are.
    EXPECT_STREQ(GetSectorTypeName(4), "-20%,blinks,fs,current");
    // Passing such a text to printf as the format would take the percent sign for a conversion, so
    // code that shows these names has to treat them as data. The short name of this type has 22
    // characters, beyond the 16 that most linedef names keep to.
    EXPECT_STREQ(GetSectorTypeLongName(4),
                 "-10/20% health, light blinks every 0.5 sec, West Hard current - fs");
    // The final full stop is the only difference from the short name of type 3, so tidying it away
    // would make the two types look alike.
    EXPECT_STREQ(GetSectorTypeName(12), "Blinks 1.0 sec.");
    EXPECT_STREQ(GetSectorTypeName(51), "Wind E H");
}
