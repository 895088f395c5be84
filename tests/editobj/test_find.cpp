// Find/Change and Repeat last find driven by input scripts on the headless
// display: each criterion against a count made over the fixture level, the
// changes against the level before with the change applied to the matches
// only, within a selection, nothing found, and repeating with wrap-around.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "editobj/find.h"
#include "gfx/gfx.h"
#include "levels/level_fixture.h"
#include "memory/memory.h"
#include "objects/objects.h"
#include "platform/input.h"
#include "support/screentext.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

using namespace fixture;

namespace {

// Twelve rooms in a row (RowOfRooms: LineDef types 0..3 by wall, tags room
// % 3, middle textures WALL0..WALL3 by wall, Sector types room % 7, tags the
// room, ceilings CEIL0.., Thing types 1 + room % 4), with some more to find:
// upper and lower parts holding WALL1 (one in lower case), a SideDef shared
// by two LineDefs, FLAT5 floors in every third room, and a second Vertex at
// (32, 64) on a LineDef without sides (the loader drops unused Vertexes).
LevelData Rooms() {
    LevelData l = RowOfRooms(12);
    for (size_t r = 0; r < 12; r += 2) {
        l.sidedefs[4 * r + 2].upper = "WALL1";
        l.sidedefs[4 * r + 3].lower = r == 4 ? "wall1" : "WALL1";
    }
    l.sidedefs[4 * 3 + 0].upper = "WALL1";
    l.sidedefs[4 * 3 + 0].lower = "WALL1";
    l.linedefs[40].sidedef2 = 5; // room 1's second wall, middle WALL1
    for (size_t r = 0; r < 12; r += 3)
        l.sectors[r].floort = "FLAT5";
    l.vertexes.push_back({32, 64});
    l.linedefs.push_back({48, 0, 0, 0, 0, -1, -1});
    return l;
}

Wad FixtureWad() {
    Wad w("IWAD");
    w.Add("PLAYPAL", MakePalette());
    w.Add("PNAMES", PackPNames({"WPATCH"}));
    std::vector<TextureDef> textures;
    for (const char *t : {"WALL0", "WALL1", "WALL2", "WALL3"})
        textures.push_back({t, 64, 64, {{0, 0, 0}}});
    w.Add("TEXTURE1", PackTextures(textures));
    w.Add("WPATCH", SolidPicture(61, 64, 64));
    w.Add("F1_START").Add("FLOOR01", Bytes(4096, 62)).Add("FLAT5", Bytes(4096, 64));
    for (int i = 0; i < 10; i++)
        w.Add("CEIL" + std::to_string(i), Bytes(4096, 70 + i));
    w.Add("F1_END");
    w.AddLevel("E1M1", Rooms());
    return w;
}

bool SameName(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SideHolds(const LevelData &l, int sd, const std::string &name) {
    if (sd < 0) return false;
    const SideDefRec &s = l.sidedefs[sd];
    return SameName(s.upper, name) || SameName(s.lower, name) || SameName(s.middle, name);
}

size_t ObjectCount(const LevelData &l, int mode) {
    return mode == KIND_THING     ? l.things.size()
           : mode == KIND_LINEDEF ? l.linedefs.size()
           : mode == KIND_VERTEX  ? l.vertexes.size()
                                  : l.sectors.size();
}

// One criterion: the keys that choose it in the first menu and give its
// value, and which objects of the level it must find.
struct Criterion {
    const char *label;
    int mode;
    std::vector<std::string> keys;
    std::function<bool(const LevelData &, int)> matches;
};

const Criterion Criteria[] = {
    {"Thing type 2",
     KIND_THING,
     {"key 1", "key b", "type 2", "key Enter"},
     [](const LevelData &l, int n) { return l.things[n].type == 2; }},
    {"LineDef type 1",
     KIND_LINEDEF,
     {"key 1", "type 1", "key Enter"},
     [](const LevelData &l, int n) { return l.linedefs[n].type == 1; }},
    {"LineDef tag 2",
     KIND_LINEDEF,
     {"key 2", "type 2", "key Enter"},
     [](const LevelData &l, int n) { return l.linedefs[n].tag == 2; }},
    {"Wall texture WALL1",
     KIND_LINEDEF,
     {"key 3", "type WALL1", "key Enter"},
     [](const LevelData &l, int n) {
         return SideHolds(l, l.linedefs[n].sidedef1, "WALL1") ||
                SideHolds(l, l.linedefs[n].sidedef2, "WALL1");
     }},
    {"Vertex at 32, 64",
     KIND_VERTEX,
     {"key 1", "type 32", "key Enter", "type 64", "key Enter"},
     [](const LevelData &l, int n) { return l.vertexes[n].x == 32 && l.vertexes[n].y == 64; }},
    {"Sector type 3",
     KIND_SECTOR,
     {"key 1", "type 3", "key Enter"},
     [](const LevelData &l, int n) { return l.sectors[n].special == 3; }},
    {"Sector tag 4",
     KIND_SECTOR,
     {"key 2", "type 4", "key Enter"},
     [](const LevelData &l, int n) { return l.sectors[n].tag == 4; }},
    {"Floor flat FLAT5",
     KIND_SECTOR,
     {"key 3", "type FLAT5", "key Enter"},
     [](const LevelData &l, int n) { return SameName(l.sectors[n].floort, "FLAT5"); }},
    {"Ceiling flat CEIL1",
     KIND_SECTOR,
     {"key 4", "type CEIL1", "key Enter"},
     [](const LevelData &l, int n) { return SameName(l.sectors[n].ceilt, "CEIL1"); }},
};

std::vector<int> Reference(const Criterion &c, const LevelData &l, const std::vector<int> &within = {}) {
    std::vector<int> v;
    for (int n = 0; n < static_cast<int>(ObjectCount(l, c.mode)); n++)
        if (c.matches(l, n) && (within.empty() || std::count(within.begin(), within.end(), n)))
            v.push_back(n);
    return v;
}

std::vector<int> Sorted(SelPtr list) {
    std::vector<int> v;
    for (SelPtr p = list; p; p = p->next)
        v.push_back(p->objnum);
    std::sort(v.begin(), v.end());
    return v;
}

std::string Plural(int n, int mode) {
    const char *one = mode == KIND_THING     ? "Thing"
                      : mode == KIND_LINEDEF ? "LineDef"
                      : mode == KIND_VERTEX  ? "Vertex"
                                             : "Sector";
    std::string s = std::to_string(n) + " " + one;
    return n == 1 ? s : s + (mode == KIND_VERTEX ? "es" : "s");
}

template <typename Rec> Bytes Packed(const Rec &r);
template <> Bytes Packed(const ThingRec &r) {
    return PackThings({r});
}
template <> Bytes Packed(const LineDefRec &r) {
    return PackLineDefs({r});
}
template <> Bytes Packed(const SideDefRec &r) {
    return PackSideDefs({r});
}
template <> Bytes Packed(const VertexRec &r) {
    return PackVertexes({r});
}
template <> Bytes Packed(const SectorRec &r) {
    return PackSectors({r});
}

template <typename Rec>
void ExpectSame(const char *what, const std::vector<Rec> &want, const std::vector<Rec> &got,
                const char *ctx) {
    ASSERT_EQ(want.size(), got.size()) << what << " " << ctx;
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(Packed(want[i]), Packed(got[i])) << what << " #" << i << " " << ctx;
}

void ExpectLevel(const LevelData &want, const LevelData &got, const char *ctx) {
    ExpectSame("Thing", want.things, got.things, ctx);
    ExpectSame("LineDef", want.linedefs, got.linedefs, ctx);
    ExpectSame("SideDef", want.sidedefs, got.sidedefs, ctx);
    ExpectSame("Vertex", want.vertexes, got.vertexes, ctx);
    ExpectSame("Sector", want.sectors, got.sectors, ctx);
}

class FindTest : public levelfix::LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        OpenMain(FixtureWad());
        testing::internal::CaptureStdout();
        ReadWTextureNames();
        ReadFTextureNames();
        testing::internal::GetCapturedStdout();
        PlatformSelectHeadless(true);
        PlatformResetInput();
        PlatformSetMousePresent(false);
        GfxResetForTests();
        savedMode = VideoMode;
        VideoMode = 0;
        testing::internal::CaptureStdout();
        InitGfx();
        testing::internal::GetCapturedStdout();
        Reload();
    }
    void TearDown() override {
        ForgetSelection(&selected);
        GfxResetForTests();
        PlatformResetInput();
        VideoMode = savedMode;
        LevelTest::TearDown();
    }
    void Reload() {
        ForgetLevelData();
        ASSERT_EQ(Load(1, 1), "");
        MadeChanges = MadeMapChanges = 0;
        ForgetSelection(&selected);
        curobj = -1;
    }
    void Select(const std::vector<int> &objs) {
        ForgetSelection(&selected);
        for (int n : objs)
            SelectObject(&selected, n);
    }
    void Push(const std::vector<std::string> &lines) {
        PlatformResetInput();
        for (const std::string &l : lines)
            PlatformPushInputLine(l.c_str());
        // If the dialogs left keys unread, a key is still waiting after them.
        PlatformPushInputLine("poll 1");
    }
    // Runs Find/Change with the keys; a "shot" line in them is taken as
    // the screen to look at afterwards.
    void Find(int mode, const std::vector<std::string> &lines) {
        Push(lines);
        FindAndChange(0, 30, mode, &last, &selected, &curobj);
        EXPECT_FALSE(PlatformKeyWaiting()) << "keys left unread";
    }
    void Repeat(const std::vector<std::string> &lines = {}) {
        Push(lines);
        RepeatFind(&last, selected, &curobj);
        EXPECT_FALSE(PlatformKeyWaiting()) << "keys left unread";
    }
    bool Shows(const std::string &text) { return ShowsText(ReadScreenShot(Shot()), text); }
    std::string Shot() const { return Path("screen.png"); }
    std::string ShotLine() const { return "shot " + Shot(); }

    SelPtr selected = nullptr;
    int curobj = -1;
    FindCriterion last;
    int16_t savedMode = 0;
};

// Select all, then go to the first match, then select all within a
// selection of every other object: what each finds is what the reference
// finds, and the message gives the number.
TEST_F(FindTest, EachCriterionFindsWhatACountOverTheLevelFinds) {
    for (const Criterion &c : Criteria) {
        Reload();
        const LevelData level = TakeLevel();
        const std::vector<int> want = Reference(c, level);
        ASSERT_FALSE(want.empty()) << c.label;

        std::vector<std::string> keys = c.keys;
        keys.insert(keys.end(), {"key 1", ShotLine(), "key Enter"});
        Find(c.mode, keys);
        EXPECT_EQ(Sorted(selected), want) << c.label;
        EXPECT_EQ(curobj, want.front()) << c.label;
        EXPECT_TRUE(Shows(Plural(static_cast<int>(want.size()), c.mode) + " found and marked.")) << c.label;
        EXPECT_TRUE(Shows(c.label)) << c.label;
        EXPECT_EQ(last.mode, c.mode) << c.label;

        ForgetSelection(&selected);
        curobj = -1;
        keys = c.keys;
        keys.insert(keys.end(), {"key 2", ShotLine(), "key Enter"});
        Find(c.mode, keys);
        EXPECT_EQ(selected, nullptr) << c.label;
        EXPECT_EQ(curobj, want.front()) << c.label;
        EXPECT_TRUE(Shows(Plural(static_cast<int>(want.size()), c.mode) + " found.")) << c.label;

        // Within the selection: item 4 is there only with a selection.
        std::vector<int> half;
        for (int n = 1; n < static_cast<int>(ObjectCount(level, c.mode)); n += 2)
            half.push_back(n);
        half.push_back(want.front()); // something is always found
        Select(half);
        const std::vector<int> inside = Reference(c, level, half);
        keys = c.keys;
        keys.insert(keys.end(), {"key 4", "key 1", ShotLine(), "key Enter"});
        Find(c.mode, keys);
        EXPECT_EQ(Sorted(selected), inside) << c.label;
        EXPECT_EQ(curobj, inside.front()) << c.label;
        EXPECT_TRUE(Shows(Plural(static_cast<int>(inside.size()), c.mode) + " found and marked.")) << c.label;
        EXPECT_TRUE(last.inselection) << c.label;
        EXPECT_EQ(MadeChanges, 0) << c.label;
    }
}

TEST_F(FindTest, ChangeAllChangesTheMatchesAndNothingElse) {
    const struct {
        const char *label;
        int mode;
        std::vector<std::string> keys; // find, choose "change all", the new value
        std::function<void(LevelData &)> change;
        std::string message;
        bool mapchange;
    } cases[] = {
        {"wall texture",
         KIND_LINEDEF,
         {"key 3", "type WALL1", "key Enter", "key 3", "type WALL3", "key Enter"},
         [](LevelData &l) {
             for (SideDefRec &s : l.sidedefs)
                 for (std::string *part : {&s.upper, &s.lower, &s.middle})
                     if (SameName(*part, "WALL1")) *part = "WALL3";
         },
         "",
         false},
        {"floor flat",
         KIND_SECTOR,
         {"key 3", "type FLAT5", "key Enter", "key 3", "type FLOOR01", "key Enter"},
         [](LevelData &l) {
             for (SectorRec &s : l.sectors)
                 if (s.floort == "FLAT5") s.floort = "FLOOR01";
         },
         "4 Sectors changed.",
         false},
        {"Thing type",
         KIND_THING,
         {"key 1", "key b", "type 2", "key Enter", "key 3", "key b", "type 66", "key Enter"},
         [](LevelData &l) {
             for (ThingRec &t : l.things)
                 if (t.type == 2) t.type = 66;
         },
         "3 Things changed.",
         false},
        {"LineDef tag",
         KIND_LINEDEF,
         {"key 2", "type 2", "key Enter", "key 3", "type 9", "key Enter"},
         [](LevelData &l) {
             for (LineDefRec &d : l.linedefs)
                 if (d.tag == 2) d.tag = 9;
         },
         "16 LineDefs changed.",
         false},
        {"Sector type",
         KIND_SECTOR,
         {"key 1", "type 3", "key Enter", "key 3", "type 0", "key Enter"},
         [](LevelData &l) {
             for (SectorRec &s : l.sectors)
                 if (s.special == 3) s.special = 0;
         },
         "2 Sectors changed.",
         false},
        {"Vertex",
         KIND_VERTEX,
         {"key 1", "type 32", "key Enter", "type 64", "key Enter", "key 3", "type 40", "key Enter", "type 72",
          "key Enter"},
         [](LevelData &l) {
             for (VertexRec &v : l.vertexes)
                 if (v.x == 32 && v.y == 64) v = {40, 72};
         },
         "2 Vertexes changed.",
         true},
    };
    for (const auto &c : cases) {
        Reload();
        LevelData want = TakeLevel();
        c.change(want);
        std::vector<std::string> keys = c.keys;
        keys.insert(keys.end(), {ShotLine(), "key Enter"});
        Find(c.mode, keys);
        ExpectLevel(want, TakeLevel(), c.label);
        if (!c.message.empty()) {
            EXPECT_TRUE(Shows(c.message)) << c.label;
        }
        EXPECT_EQ(MadeChanges, 1) << c.label;
        EXPECT_EQ(MadeMapChanges, c.mapchange ? 1 : 0) << c.label;
    }
    // The wall texture: every LineDef whose sides held WALL1 is counted once,
    // every part once (the shared SideDef too).
    Reload();
    const LevelData level = TakeLevel();
    int linedefs = static_cast<int>(Reference(Criteria[3], level).size()), parts = 0;
    for (const SideDefRec &s : level.sidedefs)
        for (const std::string *part : {&s.upper, &s.lower, &s.middle})
            parts += SameName(*part, "WALL1");
    Find(KIND_LINEDEF,
         {"key 3", "type WALL1", "key Enter", "key 3", "type WALL3", "key Enter", ShotLine(), "key Enter"});
    EXPECT_TRUE(
        Shows(Plural(linedefs, KIND_LINEDEF) + " changed (" + std::to_string(parts) + " SideDef textures)."));
    EXPECT_TRUE(Shows("Wall texture WALL1 to WALL3"));
}

TEST_F(FindTest, ChangeAllWithinTheSelectionLeavesTheOthers) {
    // Rooms 0, 3, 6 and 9 have FLAT5 floors; only 3 and 9 are marked (with 4).
    Select({3, 4, 9});
    LevelData want = TakeLevel();
    want.sectors[3].floort = want.sectors[9].floort = "CEIL5";
    Find(KIND_SECTOR, {"key 3", "type FLAT5", "key Enter", "key 4", "key 3", "type CEIL5", "key Enter",
                       ShotLine(), "key Enter"});
    ExpectLevel(want, TakeLevel(), "within");
    EXPECT_TRUE(Shows("2 Sectors changed."));
    EXPECT_EQ(Sorted(selected), (std::vector<int>{3, 4, 9})); // the selection stays
    // Repeating now visits what was changed, within the selection.
    EXPECT_STREQ(last.name, "CEIL5");
    curobj = 3;
    Repeat();
    EXPECT_EQ(curobj, 9);
}

TEST_F(FindTest, NothingFoundSaysSoAndChangesNothing) {
    const LevelData before = TakeLevel();
    for (const char *action : {"key 1", "key 2", "key 3"}) {
        Select({5});
        curobj = 7;
        Find(KIND_LINEDEF, {"key 2", "type 77", "key Enter", action, ShotLine(), "key Enter"});
        EXPECT_TRUE(Shows("Nothing found.")) << action;
        EXPECT_TRUE(Shows("LineDef tag 77")) << action;
        EXPECT_EQ(Sorted(selected), std::vector<int>{5}) << action;
        EXPECT_EQ(curobj, 7) << action;
    }
    // Within a selection that holds none of the matches.
    Find(KIND_LINEDEF, {"key 2", "type 2", "key Enter", "key 4", "key 1", ShotLine(), "key Enter"});
    EXPECT_TRUE(Shows("LineDef tag 2, within the selection"));
    EXPECT_EQ(Sorted(selected), std::vector<int>{5});
    ExpectLevel(before, TakeLevel(), "nothing found");
    EXPECT_EQ(MadeChanges, 0);
    // Cancelling any step changes nothing either.
    for (const std::vector<std::string> &keys :
         std::vector<std::vector<std::string>>{{"key Esc"},
                                               {"key 3", "key Esc"},
                                               {"key 1", "key Esc"},
                                               {"key 2", "type 2", "key Enter", "key Esc"},
                                               {"key 2", "type 2", "key Enter", "key 3", "key Esc"}}) {
        Find(KIND_LINEDEF, keys);
        EXPECT_EQ(Sorted(selected), std::vector<int>{5});
    }
    ExpectLevel(before, TakeLevel(), "cancelled");
    EXPECT_EQ(MadeChanges, 0);
}

TEST_F(FindTest, MarkingAndChangingLandWhenTheArraysAreSwappedOutMeanwhile) {
    // The first allocation fails, as when memory runs short: every level
    // array goes out to a file and only the needed ones come back, at new
    // places (the first mark, the chooser's pictures).
    const Criterion &walls = Criteria[3];
    const std::vector<int> want = Reference(walls, TakeLevel());
    FailNextAllocations(1);
    TakeSwapHistory();
    Find(KIND_LINEDEF, {"key 3", "type WALL1", "key Enter", "key 1", "key Enter"});
    EXPECT_NE(TakeSwapHistory(), "");
    EXPECT_EQ(Sorted(selected), want);

    LevelData expected = TakeLevel();
    for (SectorRec &sec : expected.sectors)
        if (sec.floort == "FLAT5") sec.floort = "CEIL7";
    FailNextAllocations(1);
    Find(KIND_SECTOR, {"key 3", "type FLAT5", "key Enter", "key 3", "type CEIL7", "key Enter", "key Enter"});
    EXPECT_NE(TakeSwapHistory(), "");
    ExpectLevel(expected, TakeLevel(), "swapped");
}

TEST_F(FindTest, RepeatGoesToTheNextMatchAndWraps) {
    // Things of type 2: rooms 1, 5 and 9.
    Repeat({ShotLine(), "key Enter"});
    EXPECT_TRUE(Shows("There is no find to repeat."));
    EXPECT_EQ(curobj, -1);
    Find(KIND_THING, {"key 1", "key b", "type 2", "key Enter", "key 2", "key Enter"});
    ASSERT_EQ(curobj, 1);
    std::vector<int> visited;
    for (int i = 0; i < 4; i++) {
        Repeat();
        visited.push_back(curobj);
    }
    EXPECT_EQ(visited, (std::vector<int>{5, 9, 1, 5}));
    // From an object between matches, and with no current object.
    curobj = 6;
    Repeat();
    EXPECT_EQ(curobj, 9);
    curobj = -1;
    Repeat();
    EXPECT_EQ(curobj, 1);
    // When the matches are gone, repeating says so and stays.
    ObjectsNeeded(KIND_THING, 0);
    for (int n : {1, 5, 9})
        Things[n].type = 3;
    Repeat({ShotLine(), "key Enter"});
    EXPECT_TRUE(Shows("Nothing found."));
    EXPECT_EQ(curobj, 1);
}

} // namespace
