// The object edit menus driven by input scripts on the headless display: a
// fixture level is loaded, a selection is edited through the menus, and the
// level data is compared afterwards with what the change must give.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editobj/editobj.h"
#include "gfx/gfx.h"
#include "levels/level_fixture.h"
#include "memory/memory.h"
#include "names/names.h"
#include "objects/objects.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/usegame.h"
#include "things/things.h"
#include "zelk/zelk.h"

using namespace fixture;

namespace {

// Two rooms side by side with a two-sided wall between them, and a LineDef
// without sides inside the first room.
//
//   Vertexes 0 (0,0) 1 (0,256) 2 (256,256) 3 (256,0) 4 (512,256) 5 (512,0)
//   6 (128,128) 7 (128,192).  LineDef 2 (2-3) is two-sided: SideDef 2 in
//   Sector 0, SideDef 3 in Sector 1.  LineDef 7 (6-7) has no sides.
LevelData TwoRooms() {
    LevelData l;
    l.vertexes = {{0, 0}, {0, 256}, {256, 256}, {256, 0}, {512, 256}, {512, 0}, {128, 128}, {128, 192}};
    l.sectors = {{0, 128, "FLOOR01", "FLOOR03", 160, 0, 0}, {16, 120, "FLAT5", "FLOOR03", 200, 9, 3}};
    l.sidedefs = {{0, 0, "-", "-", "GRSTNPB", 0},   {1, 2, "-", "-", "GRSTNPB", 0},
                  {0, 0, "WALL2", "WALL2", "-", 0}, {5, 6, "WALL2", "WALL2", "-", 1},
                  {0, 0, "-", "-", "GRSTNPB", 0},   {0, 0, "-", "-", "WALL1", 1},
                  {0, 0, "-", "-", "WALL1", 1},     {0, 0, "-", "-", "WALL1", 1}};
    l.linedefs = {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 11, 2, 1, -1}, {2, 3, 4, 0, 0, 2, 3},
                  {3, 0, 1, 0, 0, 4, -1}, {2, 4, 1, 0, 0, 5, -1},  {4, 5, 1, 0, 0, 6, -1},
                  {5, 3, 1, 0, 0, 7, -1}, {6, 7, 0, 0, 0, -1, -1}};
    l.things = {{100, 100, 90, 1, 7},
                {150, 50, 0, 66, 0x0C},
                {300, 100, 180, 2035, 15},
                {400, 200, 270, 5, 7},
                {32700, 100, 0, 66, 7}};
    return l;
}

// A level reaching the far ends of the coordinate range.
LevelData FarLevel() {
    LevelData l = fixture::RectangleRoom(-32767, -32767, 25000, 25000,
                                         {0, 128, "FLOOR01", "FLOOR03", 160, 0, 0}, "GRSTNPB");
    l.things = {{0, 0, 90, 1, 7}, {100, 100, 90, 1, 7}};
    return l;
}

Wad FixtureWad() {
    Wad w("IWAD");
    w.Add("PLAYPAL", MakePalette());
    w.Add("PNAMES", PackPNames({"WPATCH"}));
    w.Add("TEXTURE1", PackTextures({{"GRSTNPB", 64, 64, {{0, 0, 0}}},
                                    {"WALL1", 64, 64, {{0, 0, 0}}},
                                    {"WALL2", 64, 64, {{0, 0, 0}}},
                                    {"CTYSTCI4", 64, 64, {{0, 0, 0}}},
                                    {"DOOR2", 64, 64, {{0, 0, 0}}}}));
    w.Add("WPATCH", SolidPicture(61, 64, 64));
    w.Add("F1_START").Add("FLOOR01", Bytes(4096, 62)).Add("FLOOR03", Bytes(4096, 63));
    w.Add("FLAT5", Bytes(4096, 64)).Add("FLATNAM8", Bytes(4096, 65)).Add("F1_END");
    w.Add("F2_START").Add("F2_END");
    w.Add("TEXTURE2", PackTextures({}));
    w.AddLevel("E1M1", TwoRooms());
    w.AddLevel("E1M2", FarLevel());
    return w;
}

std::string Name8(const char *n) {
    return std::string(n, strnlen(n, 8));
}

// Input script lines: a word of one key name stands for "key NAME"; lines
// that start with "type ", "shot " or "poll " go as they are.
std::vector<std::string> ScriptLines(const std::vector<std::string> &keys) {
    std::vector<std::string> lines;
    for (const std::string &k : keys)
        lines.push_back(k.rfind("type ", 0) == 0 || k.rfind("shot ", 0) == 0 || k.rfind("poll ", 0) == 0
                            ? k
                            : "key " + k);
    return lines;
}

std::string Describe(const std::vector<std::string> &keys) {
    std::string s;
    for (const std::string &k : keys)
        s += "[" + k + "] ";
    return s;
}

// The level arrays as plain copies, for before/after comparisons.
struct Snapshot {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    static Snapshot Take() {
        ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
        Snapshot s;
        s.things.assign(Things, Things + NumThings);
        s.linedefs.assign(LineDefs, LineDefs + NumLineDefs);
        s.sidedefs.assign(SideDefs, SideDefs + NumSideDefs);
        s.vertexes.assign(Vertexes, Vertexes + NumVertexes);
        s.sectors.assign(Sectors, Sectors + NumSectors);
        return s;
    }
};

template <typename T> bool Same(const T &a, const T &b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool Contains(const std::vector<int> &v, int n) {
    return std::find(v.begin(), v.end(), n) != v.end();
}

// Every record of the kind equals the record before with `change` applied to
// the selected ones (and only to them).
template <typename T>
void ExpectRecords(const char *what, const std::vector<T> &before, const std::vector<T> &after,
                   const std::vector<int> &selected, const std::function<void(T &)> &change,
                   const std::string &context) {
    ASSERT_EQ(after.size(), before.size()) << what << " " << context;
    for (size_t n = 0; n < before.size(); n++) {
        T expected = before[n];
        if (change && Contains(selected, static_cast<int>(n))) change(expected);
        EXPECT_TRUE(Same(expected, after[n])) << what << " #" << n << " " << context;
    }
}

class EditDialogTest : public levelfix::LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        OpenMain(FixtureWad());
        ASSERT_EQ(Load(1, 1), "");
        testing::internal::CaptureStdout();
        ReadWTextureNames();
        ReadFTextureNames();
        testing::internal::GetCapturedStdout();
        PlatformSelectHeadless(true);
        PlatformResetInput();
        PlatformSetMousePresent(false);
        GfxResetForTests();
        savedMode = VideoMode;
        VideoMode = 0; // the 16-colour mode: screen pixels hold colour numbers
        testing::internal::CaptureStdout();
        InitGfx();
        testing::internal::GetCapturedStdout();
        MadeChanges = MadeMapChanges = 0;
    }
    void TearDown() override {
        GfxResetForTests();
        PlatformResetInput();
        VideoMode = savedMode;
        LevelTest::TearDown();
    }

    // Runs the edit menus on the listed objects (the first listed is the
    // list's first entry) with the keys given; every key must be used.
    void Edit(int kind, const std::vector<int> &objs, const std::vector<std::string> &keys, int x0 = 0,
              int y0 = 30, bool failfirst = false) {
        SelPtr list = nullptr;
        for (auto it = objs.rbegin(); it != objs.rend(); ++it)
            SelectObject(&list, *it);
        PlatformResetInput();
        for (const std::string &l : ScriptLines(keys))
            PlatformPushInputLine(l.c_str());
        // A last poll that answers "no key": if the menus left keys unread,
        // a key is still waiting after the call.
        PlatformPushInputLine("poll 1");
        if (failfirst) FailNextAllocations(1);
        EditObjectsInfo(x0, y0, kind, list);
        EXPECT_FALSE(PlatformKeyWaiting()) << "keys left unread: " << Describe(keys);
        ForgetSelection(&list);
    }

    int16_t savedMode = 0;
};

// ---------------------------------------------------------------------------
// Things
// ---------------------------------------------------------------------------

struct Case {
    std::vector<std::string> keys;
    int value; // the value expected in every selected object; -1 unchanged
};

TEST_F(EditDialogTest, ThingTypeFromClassMenusAndDecimalValue) {
    const Case cases[] = {
        {{"1", "2", "2"}, 5},         // Enemy, second entry
        {{"1", "1", "5"}, 11},        // Player, deathmatch start
        {{"1", "3", "j"}, 16},        // Weapon, 19th entry
        {{"1", "7", "6"}, 48},        // hanging bodies: 48 twice at the end
        {{"1", "7", "7"}, 48},        //
        {{"1", "7", "8", "Esc"}, -1}, // ... and only seven entries: "8" is refused
        {{"1", "8", "4"}, 52},        // Teleport Things
        {{"1", "9", "1"}, 1202},      // Sounds
        {{"1", "a"}, 43},             // Spore Spawn at once
        {{"1", "b", "type 1207", "Enter"}, 1207},
        {{"1", "b", "type 9999", "Enter"}, 9999},
        {{"1", "b", "type 10000", "Enter", "Esc"}, -1},
        {{"1", "b", "Esc"}, -1},
        {{"1", "2", "Esc"}, -1},
        {{"1", "Esc"}, -1}, // the class menu beeps when cancelled
        {{"Esc"}, -1},
    };
    for (const Case &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = MadeMapChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(KIND_THING, {1, 3}, c.keys);
        Snapshot after = Snapshot::Take();
        std::function<void(Thing &)> change;
        if (c.value >= 0) change = [&](Thing &t) { t.type = static_cast<int16_t>(c.value); };
        ExpectRecords("Thing", before.things, after.things, {1, 3}, change, Describe(c.keys));
        EXPECT_EQ(MadeChanges, c.value >= 0) << Describe(c.keys);
        EXPECT_EQ(MadeMapChanges, 0) << Describe(c.keys);
    }
}

TEST_F(EditDialogTest, ThingAngleMenu) {
    const int angles[8] = {90, 45, 0, 315, 270, 225, 180, 135};
    for (int item = 1; item <= 8; item++) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(KIND_THING, {2, 0}, {"2", std::to_string(item)});
        Snapshot after = Snapshot::Take();
        ExpectRecords<Thing>(
            "Thing", before.things, after.things, {2, 0},
            [&](Thing &t) { t.angle = static_cast<int16_t>(angles[item - 1]); },
            "item " + std::to_string(item));
        EXPECT_EQ(MadeChanges, 1);
    }
}

TEST_F(EditDialogTest, ThingAppearanceFlagsKeepOrFlipEachThingsOwnBits) {
    // Things 1, 0, 2 have when = 0x0C, 7, 15.
    struct WhenCase {
        std::vector<std::string> keys;
        int expected[3]; // for Things 1, 0, 2; -1 unchanged
    };
    const WhenCase cases[] = {
        {{"3", "1"}, {0x09, 0x01, 0x09}},
        {{"3", "3"}, {0x0B, 0x03, 0x0B}}, // easy and medium, deaf kept
        {{"3", "7"}, {0x0F, 0x07, 0x0F}},
        {{"3", "8"}, {0x04, 0x0F, 0x07}}, // deaf toggled per Thing
        {{"3", "9"}, {0x1C, 0x17, 0x1F}}, // multi-player toggled
        {{"3", "a", "type 31", "Enter"}, {31, 31, 31}},
        {{"3", "a", "type 1", "Enter"}, {1, 1, 1}},
        {{"3", "a", "type 0", "Enter", "Esc"}, {-1, -1, -1}},
        {{"3", "a", "type 32", "Enter", "Esc"}, {-1, -1, -1}},
        {{"3", "Esc"}, {-1, -1, -1}},
    };
    const int things[3] = {1, 0, 2};
    for (const WhenCase &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(KIND_THING, {1, 0, 2}, c.keys);
        Snapshot after = Snapshot::Take();
        for (int i = 0; i < 3; i++) {
            Thing expected = before.things[things[i]];
            if (c.expected[i] >= 0) expected.when = static_cast<int16_t>(c.expected[i]);
            EXPECT_TRUE(Same(expected, after.things[things[i]]))
                << "Thing " << things[i] << " " << Describe(c.keys);
        }
        EXPECT_TRUE(Same(before.things[3], after.things[3]));
        EXPECT_EQ(MadeChanges, c.expected[0] >= 0) << Describe(c.keys);
    }
}

TEST_F(EditDialogTest, ThingPositionMovesTheGroupRigidly) {
    // Things at x = 100, 150, 300 (y = 100, 50, 100), the first at 100.
    struct PosCase {
        std::vector<std::string> keys;
        int dx, dy;
        bool changed;
    };
    const PosCase cases[] = {
        {{"4", "type 120", "Enter"}, 20, 0, true},
        {{"4", "type 0", "Enter"}, -100, 0, true},        // the lower bound is MapMinX
        {{"4", "type 512", "Enter"}, 412, 0, true},       // the upper bound MapMaxX
        {{"4", "type 513", "Enter", "Esc"}, 0, 0, false}, // beyond MapMaxX: refused
        {{"5", "type 10", "Enter"}, 0, -90, true},
        {{"5", "type -1", "Enter", "Esc"}, 0, 0, false}, // below MapMinY
        {{"4", "Esc"}, 0, 0, false},
        {{"5", "Esc"}, 0, 0, false},
    };
    for (const PosCase &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = MadeMapChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(KIND_THING, {0, 1, 2}, c.keys);
        Snapshot after = Snapshot::Take();
        ExpectRecords<Thing>(
            "Thing", before.things, after.things, {0, 1, 2},
            [&](Thing &t) {
                t.xpos = static_cast<int16_t>(t.xpos + c.dx);
                t.ypos = static_cast<int16_t>(t.ypos + c.dy);
            },
            Describe(c.keys));
        EXPECT_EQ(MadeChanges, c.changed) << Describe(c.keys);
        EXPECT_EQ(MadeMapChanges, 0);
    }
}

TEST_F(EditDialogTest, ThingMoveThatWouldWrapACoordinateIsRefused) {
    // Thing 4 stands at x = 32700: moving Thing 0 from 100 to 512 would take
    // it past 32767.  Nothing moves and the user is told (a key closes it).
    Snapshot before = Snapshot::Take();
    Edit(KIND_THING, {0, 4}, {"4", "type 512", "Enter", "Space"});
    Snapshot after = Snapshot::Take();
    ExpectRecords<Thing>("Thing", before.things, after.things, {}, nullptr, "refused move");
    EXPECT_EQ(MadeChanges, 0);
    // A move that fits is made.
    Edit(KIND_THING, {0, 4}, {"4", "type 150", "Enter"});
    ObjectsNeeded(KIND_THING, 0);
    EXPECT_EQ(Things[0].xpos, 150);
    EXPECT_EQ(Things[4].xpos, 32750);
    EXPECT_EQ(MadeChanges, 1);
}

TEST_F(EditDialogTest, CancelIsNotTakenForAValueOnAMapReachingMinus32767) {
    ForgetLevelData();
    ASSERT_EQ(Load(1, 2), "");
    ASSERT_EQ(MapMinX, -32767);
    MadeChanges = MadeMapChanges = 0;
    Snapshot before = Snapshot::Take();
    Edit(KIND_THING, {0}, {"4", "Esc"});
    Edit(KIND_THING, {0}, {"5", "Esc"});
    Edit(KIND_VERTEX, {2}, {"1", "Esc"});
    Edit(KIND_VERTEX, {2}, {"2", "Esc"});
    Snapshot after = Snapshot::Take();
    ExpectRecords<Thing>("Thing", before.things, after.things, {}, nullptr, "Esc");
    ExpectRecords<Vertex>("Vertex", before.vertexes, after.vertexes, {}, nullptr, "Esc");
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 0);
    // The far values can still be reached by typing.
    Edit(KIND_THING, {0}, {"4", "type -32000", "Enter"});
    ObjectsNeeded(KIND_THING, 0);
    EXPECT_EQ(Things[0].xpos, -32000);
}

// ---------------------------------------------------------------------------
// LineDefs
// ---------------------------------------------------------------------------

struct LineDefCase {
    std::vector<std::string> keys;
    std::function<void(LineDef &)> change; // null: nothing changes
    bool mapchange;
};

TEST_F(EditDialogTest, LineDefFieldsForASelection) {
    // LineDefs 0 and 2 (flags 1 and 4; LineDef 2 two-sided), the first is 0.
    auto flags = [](int f) { return [f](LineDef &l) { l.flags = static_cast<int16_t>(f); }; };
    auto type = [](int t) { return [t](LineDef &l) { l.type = static_cast<int16_t>(t); }; };
    const LineDefCase cases[] = {
        // Each flag item flips that bit in every LineDef separately.
        {{"1", "1", "1"}, [](LineDef &l) { l.flags ^= 1; }, false},
        {{"1", "1", "3"}, [](LineDef &l) { l.flags ^= 4; }, false},
        {{"1", "1", "9"}, [](LineDef &l) { l.flags ^= 256; }, false},
        {{"1", "1", "a", "type 511", "Enter"}, flags(511), false},
        {{"1", "1", "a", "type 0", "Enter"}, flags(0), false},
        {{"1", "1", "a", "type 512", "Enter", "Esc"}, nullptr, false},
        {{"1", "1", "Esc"}, nullptr, false},
        // Types, from the category menus or typed.
        {{"1", "2", "1"}, type(0), false},
        {{"1", "2", "2", "3"}, type(27), false},  // Doors, third
        {{"1", "2", "2", "o"}, type(100), false}, // Doors, the 24th and last
        {{"1", "2", "3", "5"}, type(40), false},  // Ceilings
        {{"1", "2", "4", "p"}, type(106), false}, // Floors (raise), the 25th
        {{"1", "2", "5", "1"}, type(45), false},  // Floors (lower)
        {{"1", "2", "6", "e"}, type(8), false},   // Lifts, the 14th
        {{"1", "2", "7", "2"}, type(11), false},  // Special
        {{"1", "2", "8", "type 255", "Enter"}, type(255), false},
        {{"1", "2", "8", "type 256", "Enter", "Esc"}, nullptr, false},
        {{"1", "2", "2", "Esc"}, nullptr, false},
        {{"1", "2", "Esc"}, nullptr, false},
        // Tag, 0 to 255.
        {{"1", "3", "type 255", "Enter"}, [](LineDef &l) { l.tag = 255; }, false},
        {{"1", "3", "type 256", "Enter", "Esc"}, nullptr, false},
        // Vertex references (no -1), SideDef references (-1 allowed).
        {{"1", "4", "type 5", "Enter"}, [](LineDef &l) { l.start = 5; }, true},
        {{"1", "5", "type 7", "Enter"}, [](LineDef &l) { l.end = 7; }, true},
        {{"1", "4", "type 8", "Enter", "Esc"}, nullptr, false},
        {{"1", "4", "type -1", "Enter", "Esc"}, nullptr, false},
        {{"1", "6", "type -1", "Enter"}, [](LineDef &l) { l.sidedef1 = -1; }, true},
        {{"1", "7", "type 6", "Enter"}, [](LineDef &l) { l.sidedef2 = 6; }, true},
        {{"1", "7", "type 8", "Enter", "Esc"}, nullptr, false},
        {{"1", "6", "Esc"}, nullptr, false},
        {{"1", "Esc"}, nullptr, false},
    };
    for (const LineDefCase &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = MadeMapChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(KIND_LINEDEF, {0, 2}, c.keys);
        Snapshot after = Snapshot::Take();
        ExpectRecords("LineDef", before.linedefs, after.linedefs, {0, 2}, c.change, Describe(c.keys));
        ExpectRecords<SideDef>("SideDef", before.sidedefs, after.sidedefs, {}, nullptr, Describe(c.keys));
        EXPECT_EQ(MadeChanges, c.change != nullptr) << Describe(c.keys);
        EXPECT_EQ(MadeMapChanges, c.mapchange) << Describe(c.keys);
    }
}

TEST_F(EditDialogTest, FlagToggleOnFlags1And4Gives0And5) {
    Edit(KIND_LINEDEF, {0, 2}, {"1", "1", "1"});
    ObjectsNeeded(KIND_LINEDEF, 0);
    EXPECT_EQ(LineDefs[0].flags, 0);
    EXPECT_EQ(LineDefs[2].flags, 5);
}

// ---------------------------------------------------------------------------
// SideDefs
// ---------------------------------------------------------------------------

struct SideDefCase {
    std::vector<std::string> keys;
    std::function<void(SideDef &)> change;
};

void SetName(char *field, const char *name) {
    strncpy(field, name, 8);
}

TEST_F(EditDialogTest, FirstSideDefsOfSeveralLineDefs) {
    // LineDefs 0, 1 and 3 have first sides 0, 1 and 4.
    const SideDefCase cases[] = {
        {{"2", "1", "type WALL1", "Enter"}, [](SideDef &s) { SetName(s.tex3, "WALL1"); }},
        {{"2", "1", "type CTYSTCI4", "Enter"}, [](SideDef &s) { memcpy(s.tex3, "CTYSTCI4", 8); }},
        {{"2", "2", "type DOOR2", "Enter"}, [](SideDef &s) { SetName(s.tex1, "DOOR2"); }},
        {{"2", "3", "type wall2", "Enter"}, [](SideDef &s) { SetName(s.tex2, "WALL2"); }},
        {{"2", "1", "type WALL", "Tab", "Enter"}, [](SideDef &s) { SetName(s.tex3, "WALL1"); }},
        {{"2", "1", "type WALL1", "Esc"}, nullptr}, // the chooser cancelled
        {{"2", "4", "type 17", "Enter"}, [](SideDef &s) { s.xoff = 17; }},
        {{"2", "4", "type -255", "Enter"}, [](SideDef &s) { s.xoff = -255; }},
        {{"2", "4", "type 256", "Enter", "Esc"}, nullptr},
        {{"2", "5", "type 255", "Enter"}, [](SideDef &s) { s.yoff = 255; }},
        {{"2", "5", "type -256", "Enter", "Esc"}, nullptr},
        {{"2", "6", "type 1", "Enter"}, [](SideDef &s) { s.sector = 1; }},
        {{"2", "6", "type 2", "Enter", "Esc"}, nullptr}, // only Sectors 0 and 1
        {{"2", "6", "type -1", "Enter", "Esc"}, nullptr},
        {{"2", "Esc"}, nullptr},
    };
    for (const SideDefCase &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = MadeMapChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(KIND_LINEDEF, {0, 1, 3}, c.keys);
        Snapshot after = Snapshot::Take();
        ExpectRecords("SideDef", before.sidedefs, after.sidedefs, {0, 1, 4}, c.change, Describe(c.keys));
        ExpectRecords<LineDef>("LineDef", before.linedefs, after.linedefs, {}, nullptr, Describe(c.keys));
        EXPECT_EQ(MadeChanges, c.change != nullptr) << Describe(c.keys);
        EXPECT_EQ(MadeMapChanges, 0) << Describe(c.keys);
    }
}

TEST_F(EditDialogTest, SecondSideDefsFallBackToTheFirstSideOfOneSidedLineDefs) {
    // LineDef 2 is two-sided (SideDefs 2 and 3), LineDef 0 one-sided (0):
    // the second side of the first and the first side of the other change.
    Snapshot before = Snapshot::Take();
    Edit(KIND_LINEDEF, {2, 0}, {"3", "4", "type 9", "Enter"});
    Snapshot after = Snapshot::Take();
    ExpectRecords<SideDef>(
        "SideDef", before.sidedefs, after.sidedefs, {3, 0}, [](SideDef &s) { s.xoff = 9; }, "second sides");
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(EditDialogTest, AddFirstSideDefGivesEachSidelessLineDefABlankSide) {
    // LineDef 7 has no sides, LineDef 0 has a first side: the menu offers to
    // add (decided by LineDef 7) and only LineDef 7 gets one.
    Snapshot before = Snapshot::Take();
    Edit(KIND_LINEDEF, {7, 0}, {"2"});
    Snapshot after = Snapshot::Take();
    ASSERT_EQ(after.sidedefs.size(), before.sidedefs.size() + 1);
    const SideDef &sd = after.sidedefs.back();
    EXPECT_EQ(after.linedefs[7].sidedef1, 8);
    EXPECT_EQ(after.linedefs[7].sidedef2, -1);
    EXPECT_EQ(after.linedefs[7].flags, 0);
    EXPECT_EQ(Name8(sd.tex3), DefaultWallTexture);
    EXPECT_EQ(Name8(sd.tex1), "-");
    EXPECT_EQ(Name8(sd.tex2), "-");
    EXPECT_EQ(sd.sector, 1); // the last Sector
    EXPECT_TRUE(Same(before.linedefs[0], after.linedefs[0]));
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(EditDialogTest, AddSecondSideDefMakesOneSidedLineDefsTwoSided) {
    // LineDef 0 (flags 1, one-sided) first; LineDef 7 without sides; LineDef
    // 2 already two-sided.
    Snapshot before = Snapshot::Take();
    Edit(KIND_LINEDEF, {0, 7, 2}, {"3"});
    Snapshot after = Snapshot::Take();
    ASSERT_EQ(after.sidedefs.size(), before.sidedefs.size() + 2);
    // LineDef 0: a blank second side, both middle textures "-", flags 4.
    EXPECT_EQ(after.linedefs[0].sidedef1, 0);
    EXPECT_EQ(after.linedefs[0].sidedef2, 8);
    EXPECT_EQ(after.linedefs[0].flags, 4);
    EXPECT_EQ(Name8(after.sidedefs[8].tex3), "-");
    EXPECT_EQ(Name8(after.sidedefs[0].tex3), "-");
    EXPECT_EQ(Name8(after.sidedefs[0].tex1), "-");
    // LineDef 7 without sides gets a first side, not a second one.
    EXPECT_EQ(after.linedefs[7].sidedef1, 9);
    EXPECT_EQ(after.linedefs[7].sidedef2, -1);
    EXPECT_EQ(after.linedefs[7].flags, 0);
    EXPECT_EQ(Name8(after.sidedefs[9].tex3), DefaultWallTexture);
    // LineDef 2 is left alone, and so are its sides.
    EXPECT_TRUE(Same(before.linedefs[2], after.linedefs[2]));
    for (int n : {1, 2, 3, 4, 5, 6, 7})
        EXPECT_TRUE(Same(before.sidedefs[n], after.sidedefs[n])) << n;
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(EditDialogTest, SideDefEditsLandWhenTheArraysAreSwappedOutMeanwhile) {
    // The first allocation inside the menus fails, as when memory runs
    // short: every level array goes out to a file and only the needed ones
    // come back, at new places.  The changes must still land.
    struct SwapCase {
        std::vector<int> lds;
        std::vector<std::string> keys;
        std::function<void(const Snapshot &, const Snapshot &)> check;
    };
    const SwapCase cases[] = {
        // Inserting the first new SideDef swaps the LineDefs out.
        {{0, 3, 7},
         {"3"},
         [](const Snapshot &b, const Snapshot &a) {
             ASSERT_EQ(a.sidedefs.size(), b.sidedefs.size() + 3);
             EXPECT_EQ(a.linedefs[0].sidedef2, 8);
             EXPECT_EQ(a.linedefs[0].flags, 4);
             EXPECT_EQ(a.linedefs[3].sidedef2, 9);
             EXPECT_EQ(a.linedefs[3].flags, 4);
             EXPECT_EQ(Name8(a.sidedefs[4].tex3), "-");
             EXPECT_EQ(a.linedefs[7].sidedef1, 10);
         }},
        {{7, 0},
         {"2"},
         [](const Snapshot &b, const Snapshot &a) {
             ASSERT_EQ(a.sidedefs.size(), b.sidedefs.size() + 1);
             EXPECT_EQ(a.linedefs[7].sidedef1, 8);
         }},
        // Building the SideDef list moves the LineDefs and SideDefs.
        {{2, 0, 1},
         {"3", "4", "type 33", "Enter"},
         [](const Snapshot &, const Snapshot &a) {
             for (int n : {3, 0, 1})
                 EXPECT_EQ(a.sidedefs[n].xoff, 33) << n;
             EXPECT_EQ(a.sidedefs[2].xoff, 0);
         }},
        {{2, 0, 1},
         {"2", "2", "type DOOR2", "Enter"},
         [](const Snapshot &, const Snapshot &a) {
             for (int n : {2, 0, 1})
                 EXPECT_EQ(Name8(a.sidedefs[n].tex1), "DOOR2") << n;
         }},
    };
    for (const SwapCase &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        Snapshot before = Snapshot::Take();
        TakeSwapHistory();
        Edit(KIND_LINEDEF, c.lds, c.keys, 0, 30, true);
        EXPECT_NE(TakeSwapHistory(), "") << Describe(c.keys);
        Snapshot after = Snapshot::Take();
        c.check(before, after);
    }
}

// ---------------------------------------------------------------------------
// Vertexes
// ---------------------------------------------------------------------------

TEST_F(EditDialogTest, VertexPositionMovesTheGroup) {
    struct VCase {
        std::vector<std::string> keys;
        int dx, dy;
        bool changed;
    };
    // Vertexes 6 (128, 128) first, then 3 (256, 0).
    const VCase cases[] = {
        {{"1", "type 168", "Enter"}, 40, 0, true},
        {{"2", "type -9000", "Enter"}, 0, -9128, true},
        {{"1", "type 10000", "Enter"}, 9872, 0, true}, // bounds at least -10000..10000
        {{"1", "type -10000", "Enter"}, -10128, 0, true},
        {{"1", "type 10001", "Enter", "Esc"}, 0, 0, false},
        {{"2", "type -10001", "Enter", "Esc"}, 0, 0, false},
        {{"1", "Esc"}, 0, 0, false},
        {{"Esc"}, 0, 0, false},
    };
    for (const VCase &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = MadeMapChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(KIND_VERTEX, {6, 3}, c.keys);
        Snapshot after = Snapshot::Take();
        ExpectRecords<Vertex>(
            "Vertex", before.vertexes, after.vertexes, {6, 3},
            [&](Vertex &v) {
                v.x = static_cast<int16_t>(v.x + c.dx);
                v.y = static_cast<int16_t>(v.y + c.dy);
            },
            Describe(c.keys));
        EXPECT_EQ(MadeChanges, c.changed) << Describe(c.keys);
        EXPECT_EQ(MadeMapChanges, c.changed) << Describe(c.keys);
    }
}

TEST_F(EditDialogTest, VertexMoveThatWouldWrapACoordinateIsRefused) {
    ForgetLevelData();
    ASSERT_EQ(Load(1, 2), "");
    MadeChanges = MadeMapChanges = 0;
    // Vertex 0 at x = -32767 first, Vertex 2 at 25000: moving the first by
    // +50000 is within the bounds but would take the second past 32767.
    Snapshot before = Snapshot::Take();
    Edit(KIND_VERTEX, {0, 2}, {"1", "type 17233", "Enter", "Space"});
    Snapshot after = Snapshot::Take();
    ExpectRecords<Vertex>("Vertex", before.vertexes, after.vertexes, {}, nullptr, "refused");
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 0);
}

// ---------------------------------------------------------------------------
// Sectors
// ---------------------------------------------------------------------------

struct SectorCase {
    std::vector<std::string> keys;
    std::function<void(Sector &)> change;
};

TEST_F(EditDialogTest, SectorFieldsForASelection) {
    auto special = [](int t) { return [t](Sector &s) { s.special = static_cast<int16_t>(t); }; };
    const SectorCase cases[] = {
        {{"1", "type -24", "Enter"}, [](Sector &s) { s.floorh = -24; }},
        {{"1", "type -16384", "Enter"}, [](Sector &s) { s.floorh = -16384; }},
        {{"1", "type 16384", "Enter", "Esc"}, nullptr},
        {{"2", "type 16383", "Enter"}, [](Sector &s) { s.ceilh = 16383; }},
        {{"2", "type -16385", "Enter", "Esc"}, nullptr},
        {{"3", "type FLATNAM8", "Enter"}, [](Sector &s) { memcpy(s.floort, "FLATNAM8", 8); }},
        {{"3", "type FLOOR03", "Esc"}, nullptr},
        {{"4", "type FLAT5", "Enter"}, [](Sector &s) { SetName(s.ceilt, "FLAT5"); }},
        {{"4", "type NOSUCH", "Enter", "Esc"}, nullptr}, // a name not in the list is refused
        {{"5", "type 255", "Enter"}, [](Sector &s) { s.light = 255; }},
        {{"5", "type 0", "Enter"}, [](Sector &s) { s.light = 0; }},
        {{"5", "type 256", "Enter", "Esc"}, nullptr},
        {{"6", "1"}, special(0)},
        {{"6", "6"}, special(5)},
        {{"6", "7"}, special(7)},
        {{"6", "a"}, special(10)},
        {{"6", "g"}, special(16)},
        {{"6", "h"}, special(26)},
        {{"6", "i"}, special(45)},
        {{"6", "q"}, special(38)},
        {{"6", "r", "type 200", "Enter"}, special(200)},
        {{"6", "r", "type 256", "Enter", "Esc"}, nullptr},
        {{"6", "Esc"}, nullptr},
        {{"7", "type 999", "Enter"}, [](Sector &s) { s.tag = 999; }},
        {{"7", "type 1000", "Enter", "Esc"}, nullptr},
        {{"Esc"}, nullptr},
    };
    for (const SectorCase &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = MadeMapChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(KIND_SECTOR, {1, 0}, c.keys);
        Snapshot after = Snapshot::Take();
        ExpectRecords("Sector", before.sectors, after.sectors, {1, 0}, c.change, Describe(c.keys));
        EXPECT_EQ(MadeChanges, c.change != nullptr) << Describe(c.keys);
        EXPECT_EQ(MadeMapChanges, 0) << Describe(c.keys);
    }
}

TEST_F(EditDialogTest, OtherKindsAndAnEmptyListDoNothing) {
    SelPtr list = nullptr;
    SelectObject(&list, 0);
    Snapshot before = Snapshot::Take();
    for (int kind : {KIND_SIDEDEF, KIND_SEG, KIND_NODE, 0, 99}) {
        PlatformResetInput();
        PlatformPushInputLine("poll 1");
        EditObjectsInfo(0, 30, kind, list);
        EXPECT_FALSE(PlatformKeyWaiting()) << kind;
    }
    for (int kind : {KIND_THING, KIND_LINEDEF, KIND_VERTEX, KIND_SECTOR}) {
        PlatformResetInput();
        PlatformPushInputLine("poll 1");
        EditObjectsInfo(0, 30, kind, nullptr);
        EXPECT_FALSE(PlatformKeyWaiting()) << kind;
    }
    ForgetSelection(&list);
    Snapshot after = Snapshot::Take();
    ExpectRecords<Thing>("Thing", before.things, after.things, {}, nullptr, "");
    EXPECT_EQ(MadeChanges, 0);
}

TEST_F(EditDialogTest, SideDefWithoutSectorGetsOneByNumber) {
    // A SideDef made before any Sector existed refers to Sector -1; the
    // reference box offers it as the start and accepts only real Sectors.
    ObjectsNeeded(KIND_SIDEDEF, 0);
    SideDefs[0].sector = -1;
    Edit(KIND_LINEDEF, {0}, {"2", "6", "Enter", "Esc"});
    ObjectsNeeded(KIND_SIDEDEF, 0);
    EXPECT_EQ(SideDefs[0].sector, -1);
    EXPECT_EQ(MadeChanges, 0);
    Edit(KIND_LINEDEF, {0}, {"2", "6", "type 1", "Enter"});
    ObjectsNeeded(KIND_SIDEDEF, 0);
    EXPECT_EQ(SideDefs[0].sector, 1);
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 0);
}

TEST_F(EditDialogTest, TypeMenusReturnTheChosenNumberAndTakeAtMostThirty) {
    struct MenuCase {
        std::vector<std::string> keys;
        int expected;
    };
    // 31 types given: the menu holds the first 30 (items 1-9, A-U), so "v"
    // is refused.
    const MenuCase cases[] = {
        {{"1"}, 100}, {{"a"}, 109}, {{"u"}, 129}, {{"v", "Esc"}, -1}, {{"Esc"}, -1}, {{"End", "Enter"}, 129},
    };
    for (const MenuCase &c : cases) {
        for (bool things : {true, false}) {
            PlatformResetInput();
            for (const std::string &l : ScriptLines(c.keys))
                PlatformPushInputLine(l.c_str());
            PlatformPushInputLine("poll 1");
            int r = things
                        ? DisplayThingsMenu(0, 0, "Things", 100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                            110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122,
                                            123, 124, 125, 126, 127, 128, 129, 130, -1)
                        : DisplayLineDefTypeMenu(0, 0, nullptr, 100, 101, 102, 103, 104, 105, 106, 107, 108,
                                                 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,
                                                 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, -1);
            EXPECT_EQ(r, c.expected) << Describe(c.keys) << (things ? " Things" : " LineDefs");
            EXPECT_FALSE(PlatformKeyWaiting());
        }
    }
}

// ---------------------------------------------------------------------------
// Menu texts
// ---------------------------------------------------------------------------

TEST(TaggedLineDefFlag, MarksTheFlagsTheLineDefHas) {
    ForgetLevelData();
    ResizeLevelArray(KIND_LINEDEF, 1);
    LineDefs[0].flags = 0x0105; // Impassible, Two-sided, Already on the map
    for (int n = 1; n <= 9; n++) {
        int16_t bit = static_cast<int16_t>(1 << (n - 1));
        std::string name = GetLineDefFlagsLongName(bit);
        std::string mark = (0x0105 & bit) ? "\x04 " : "  ";
        EXPECT_EQ(GetTaggedLineDefFlag(0, n), mark + name) << n;
    }
    // Each flag has a text of its own that outlives the next flag's call.
    const char *first = GetTaggedLineDefFlag(0, 1);
    GetTaggedLineDefFlag(0, 2);
    EXPECT_EQ(std::string(first), "\x04 " + std::string(GetLineDefFlagsLongName(1)));
    ForgetLevelData();
}

// Whether the text lies at (x, y) of the live screen in the colour.
testing::AssertionResult TextAt(int x, int y, const std::string &text, int colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t *g = PlatformGlyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                int px = x + 8 * static_cast<int>(i) + col, py = y + row;
                bool on = (g[row] >> (7 - col)) & 1;
                int c = PlatformScreenPixel(px, py);
                if (on != (c == colour))
                    return testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << "): pixel (" << px << ", " << py
                           << ") of '" << text[i] << "' is " << c;
            }
    }
    return testing::AssertionSuccess();
}

// The items of a numbered menu at (x0, y0), left on the screen after it
// closed (the menus do not erase themselves).  The first item may still be
// highlighted.
void ExpectMenu(int x0, int y0, const std::string &title, const std::vector<std::string> &items) {
    if (!title.empty()) {
        EXPECT_TRUE(TextAt(x0 + 10, y0 + 8, title, YELLOW));
    }
    int top = y0 + (title.empty() ? 0 : 16) + 8;
    for (size_t i = 0; i < items.size(); i++) {
        int y = top + 10 * static_cast<int>(i);
        std::string text = "- " + items[i];
        if (i == 0) {
            EXPECT_TRUE(TextAt(x0 + 26, y, text, WHITE) || TextAt(x0 + 26, y, text, BLACK)) << text;
        } else {
            EXPECT_TRUE(TextAt(x0 + 26, y, text, BLACK));
        }
    }
}

// One screen per kind of object: the texts of its menu.
TEST_F(EditDialogTest, MenuTextsShowTheFirstObjectsValues) {
    // Things: Thing 1 (type 66, angle 0, when 0x0C at (150, 50)) first.
    Edit(KIND_THING, {1, 0}, {"Esc"});
    ExpectMenu(0, 30, "Edit Thing #1",
               {"Change Type          (Current: " + std::string(GetThingName(66)) + ")",
                "Change Angle         (Current: East)",
                "Change When Appears  (Current: " + std::string(GetWhenName(0x0C)) + ")",
                "Change X position    (Current: 150)", "Change Y position    (Current: 50)"});

    // LineDefs: the "Floors (raise)..." type menu, names padded to the
    // longest one so that the numbers form a column.
    ClearScreen();
    Edit(KIND_LINEDEF, {1}, {"1", "2", "4", "Esc"});
    const int raise[] = {69, 18, 20, 22, 95, 47,  5,  14, 30, 93, 59, 66, 67,
                         15, 92, 58, 96, 64, 101, 91, 24, 65, 94, 56, 106};
    size_t longest = 0;
    for (int t : raise)
        longest = std::max(longest, strlen(GetLineDefTypeLongName(static_cast<int16_t>(t))));
    std::vector<std::string> items;
    for (int t : raise) {
        char buf[100];
        snprintf(buf, sizeof buf, "%-*s [%3d]", static_cast<int>(longest),
                 GetLineDefTypeLongName(static_cast<int16_t>(t)), t);
        items.push_back(buf);
    }
    // The panel (8 x the longest item + 53 wide) is moved in from the right edge.
    int x0 = std::min(126, ScrMaxX - 8 * static_cast<int>(longest + 6) - 53);
    ExpectMenu(x0, 30 + 142, "", items);

    // SideDefs: the second side of LineDef 2 and the first of LineDef 0; the
    // menu shows the list's first entry, from the last LineDef (SideDef 0),
    // whose 8-character upper texture has no terminator.
    ClearScreen();
    ObjectsNeeded(KIND_SIDEDEF, 0);
    memcpy(SideDefs[0].tex1, "CTYSTCI4", 8);
    SideDefs[0].xoff = -7;
    SideDefs[0].sector = -1; // made before any Sector existed
    Edit(KIND_LINEDEF, {2, 0}, {"3", "Esc"});
    ExpectMenu(42, 30 + 54, "Edit SideDef #0",
               {"Change Normal Texture   (Current: GRSTNPB)", "Change Upper texture    (Current: CTYSTCI4)",
                "Change Lower texture    (Current: -)", "Change Texture X offset (Current: -7)",
                "Change Texture Y offset (Current: 0)", "Change Sector ref.      (Current: #-1)"});

    // Vertexes: the menu is always at (0, 30).
    ClearScreen();
    Edit(KIND_VERTEX, {3, 6}, {"Esc"}, 200, 100);
    ExpectMenu(0, 30, "Edit Vertex #3",
               {"Change X position (Current: 256)", "Change Y position (Current: 0)"});

    // Sectors.
    ClearScreen();
    ObjectsNeeded(KIND_SECTOR, 0);
    memcpy(Sectors[1].ceilt, "FLATNAM8", 8);
    Edit(KIND_SECTOR, {1}, {"Esc"});
    ExpectMenu(0, 30, "Edit Sector #1",
               {"Change Floor height     (Current: 16)", "Change Ceiling height   (Current: 120)",
                "Change Floor texture    (Current: FLAT5)", "Change Ceiling texture  (Current: FLATNAM8)",
                "Change Light level      (Current: 200)", "Change Type             (Current: 9)",
                "Change LineDef tag      (Current: 3)"});
}

// ---------------------------------------------------------------------------
// Doom's menus: the same cascade reads Doom's tables
// ---------------------------------------------------------------------------

TEST_F(EditDialogTest, DoomMenusOfferDoomsTypes) {
    fixture::UseGame doom(GAME_DOOM);
    struct DoomCase {
        int kind;
        std::vector<std::string> keys;
        int value;
    } cases[] = {
        {KIND_THING, {"1", "1", "1"}, 1},                          // Player: the player 1 start
        {KIND_THING, {"1", "2", "1"}, 3004},                       // Enemy: Former Human
        {KIND_THING, {"1", "6", "4"}, 40},                         // Keys: blue skull key
        {KIND_THING, {"1", "9", "k"}, 62},                         // bodies, 20th entry
        {KIND_THING, {"1", "a"}, 14},                              // Teleport landing at once
        {KIND_THING, {"1", "b", "type 3005", "Enter"}, 3005},      // the decimal value is item 11
        {KIND_LINEDEF, {"1", "2", "7", "3"}, 52},                  // Special: W1 exit
        {KIND_LINEDEF, {"1", "2", "8", "1"}, 117},                 // Doors (fast)
        {KIND_LINEDEF, {"1", "2", "9", "7"}, 99},                  // Doors (locked)
        {KIND_LINEDEF, {"1", "2", "a", "type 141", "Enter"}, 141}, // the decimal value
        {KIND_SECTOR, {"6", "g"}, 17},                             // the last of the 16 types
        {KIND_SECTOR, {"6", "h", "type 200", "Enter"}, 200},       // then the decimal value
    };
    for (const DoomCase &c : cases) {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = MadeMapChanges = 0;
        Snapshot before = Snapshot::Take();
        Edit(c.kind, {1, 0}, c.keys);
        Snapshot after = Snapshot::Take();
        int16_t v = static_cast<int16_t>(c.value);
        ExpectRecords<Thing>(
            "Thing", before.things, after.things, {1, 0},
            c.kind == KIND_THING ? std::function<void(Thing &)>([&](Thing &t) { t.type = v; }) : nullptr,
            Describe(c.keys));
        ExpectRecords<LineDef>("LineDef", before.linedefs, after.linedefs, {1, 0},
                               c.kind == KIND_LINEDEF
                                   ? std::function<void(LineDef &)>([&](LineDef &l) { l.type = v; })
                                   : nullptr,
                               Describe(c.keys));
        ExpectRecords<Sector>("Sector", before.sectors, after.sectors, {1, 0},
                              c.kind == KIND_SECTOR
                                  ? std::function<void(Sector &)>([&](Sector &s) { s.special = v; })
                                  : nullptr,
                              Describe(c.keys));
        EXPECT_EQ(MadeChanges, 1) << Describe(c.keys);
    }
}

} // namespace
