// freedoom1.wad's E1M1 with one wall texture replaced everywhere through
// the Search menu's Find/Change, and Repeat last find (Shift+F4) going to a
// changed LineDef: the saved level differs from the original exactly in the
// SideDef parts that held the texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qa/qa_fixture.h"
#include "support/screentext.h"

using namespace qafix;

TEST(FindE1M1Session, ATextureReplacedEverywhereIsSaved) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    SavedLevel o = ReadSavedLevel(kFreedoom, "E1M1");
    ASSERT_FALSE(o.linedefs.empty());
    // The wall texture used by most SideDef parts, other than the new one.
    const std::string to = "STARTAN3";
    std::map<std::string, int> uses;
    for (const auto &s : o.sidedefs)
        for (const std::string *p : {&s.upper, &s.lower, &s.middle})
            if (*p != "-" && *p != to) uses[*p]++;
    std::string from;
    for (const auto &[name, n] : uses)
        if (from.empty() || n > uses[from]) from = name;
    ASSERT_FALSE(from.empty());

    std::set<int> sides; // the SideDefs of the LineDefs that hold it
    std::set<size_t> holders;
    for (size_t i = 0; i < o.linedefs.size(); i++)
        for (int sd : {o.linedefs[i].sidedef1, o.linedefs[i].sidedef2}) {
            if (sd < 0) continue;
            const auto &s = o.sidedefs.at(sd);
            if (s.upper == from || s.lower == from || s.middle == from) {
                holders.insert(i);
                sides.insert(sd);
            }
        }
    int parts = 0;
    for (int sd : sides)
        for (const std::string *p : {&o.sidedefs[sd].upper, &o.sidedefs[sd].lower, &o.sidedefs[sd].middle})
            parts += *p == from;

    std::vector<std::string> script = {
        "key L",        "key Alt+S",  "key F",           "key 3",  "type " + from,     "key Enter",
        "key 3",        "type " + to, "key Enter",       "poll 1", "shot changed.png", "key Space",
        "key Shift+F4", "poll 2",     "shot repeat.png", "key Q",  "key Enter",
    };
    std::string dir = fixture::TempDir("qa-find");
    fixture::ChildResult run = RunEditor(dir, script, "E 1 1\nQ\n");
    ASSERT_EQ(run.status, 0) << run.out;

    fixture::ScreenPicture changed = fixture::ReadScreenShot(dir + "/changed.png");
    EXPECT_TRUE(fixture::ShowsText(changed, std::to_string(holders.size()) + " LineDefs changed (" +
                                                std::to_string(parts) + " SideDef textures)."));
    EXPECT_TRUE(fixture::ShowsText(changed, "Wall texture " + from + " to " + to));
    // Repeating looks for the new texture: the current LineDef is one of
    // those changed.
    fixture::ScreenPicture repeat = fixture::ReadScreenShot(dir + "/repeat.png");
    bool shown = false;
    for (size_t i : holders)
        shown = shown || fixture::ShowsText(repeat, "Selected LineDef (#" + std::to_string(i) + ")");
    EXPECT_TRUE(shown);

    SavedLevel l = ReadSavedLevel(dir + "/E1M1.WAD", "E1M1");
    ASSERT_EQ(l.sidedefs.size(), o.sidedefs.size());
    SavedLevel want = o;
    for (int sd : sides)
        for (std::string *p : {&want.sidedefs[sd].upper, &want.sidedefs[sd].lower, &want.sidedefs[sd].middle})
            if (*p == from) *p = to;
    for (size_t i = 0; i < o.sidedefs.size(); i++) {
        EXPECT_EQ(l.sidedefs[i].upper, want.sidedefs[i].upper) << i;
        EXPECT_EQ(l.sidedefs[i].lower, want.sidedefs[i].lower) << i;
        EXPECT_EQ(l.sidedefs[i].middle, want.sidedefs[i].middle) << i;
        EXPECT_EQ(l.sidedefs[i].xoff, o.sidedefs[i].xoff) << i;
        EXPECT_EQ(l.sidedefs[i].yoff, o.sidedefs[i].yoff) << i;
        EXPECT_EQ(l.sidedefs[i].sector, o.sidedefs[i].sector) << i;
    }
    // A texture change is no map change: everything else is saved as it was,
    // the derived data copied.
    for (const char *e :
         {"THINGS", "LINEDEFS", "VERTEXES", "SECTORS", "SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"})
        EXPECT_EQ(l.entries[e], o.entries[e]) << e;
    std::filesystem::remove_all(dir);
}
