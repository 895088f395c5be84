// freedoom1.wad's largest level, E1M5 (6951 LineDefs), edited as a mapper
// edits it: a vertex dragged, a LineDef split and the split undone by
// merging its new vertex into an end, a Thing dragged and another copied,
// and a raised platform built as a Sector inside a pillar from the standard
// shapes.  The level is saved (its nodes rebuilt), read back at the prompt
// with R and edited again with E 1 5, where the panels show what was saved;
// the file holds exactly the edits, and Debian's chocolate-doom plays a demo
// on the rebuilt level to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "qa/qa_fixture.h"
#include "support/screentext.h"

using namespace qafix;

namespace {

bool Joins(const fixture::LineDefRec &d, int a, int b) {
    return (d.start == a && d.end == b) || (d.start == b && d.end == a);
}

} // namespace

TEST(EditE1M5Session, EditsAreSavedReloadedAndPlayed) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    // The objects the session works on, as freedoom1.wad has them.
    SavedLevel o = ReadSavedLevel(kFreedoom, "E1M5");
    ASSERT_EQ(o.linedefs.size(), 6951u);
    int used = 0; // the loader keeps the vertices up to the last one used
    for (const auto &d : o.linedefs)
        used = std::max({used, d.start + 1, d.end + 1});
    ASSERT_EQ(o.vertexes[12].x, -64);
    ASSERT_EQ(o.vertexes[13].x, -768);
    ASSERT_TRUE(Joins(o.linedefs[25], 12, 13));
    ASSERT_EQ(o.sidedefs[o.linedefs[25].sidedef1].sector, 5);
    ASSERT_EQ(o.sidedefs[o.linedefs[25].sidedef2].sector, 9);
    ASSERT_EQ(o.things[10].x, -296);
    ASSERT_EQ(o.things[10].y, 64);
    ASSERT_EQ(o.things[11].x, -432);
    ASSERT_EQ(o.things[11].y, 64);
    ASSERT_EQ(o.things[58].type, 2001);
    ASSERT_EQ(o.sectors[5].floorh, -8);
    int nthings = static_cast<int>(o.things.size()), nsectors = static_cast<int>(o.sectors.size());

    // After J (jump to an object) the object is under the pointer at the
    // screen centre (319, 239); "1" then zooms to 1/1 about it, so a pixel
    // is a map unit.
    std::string nv = std::to_string(used), lastsector = std::to_string(nsectors);
    // clang-format off
    std::vector<std::string> script = {
        "key V", "key J", "type 13", "key Enter", "key 1",            // vertex 13 to (-784, -16)
        "key D", "mouse 303 255 0", "poll 2", "key D",
        "key L", "key J", "type 25", "key Enter", "key F8", "key 3",  // split LineDef 25
        "key V", "key J", "type " + nv, "key Enter", "key M",         // merge its middle into 12
        "key J", "type 12", "key Enter", "key M", "key F8", "key 4",
        "key T", "key J", "type 10", "key Enter", "key 1",            // Thing 10 32 units east
        "key D", "mouse 351 239 0", "poll 2", "key D",
        "key J", "type 58", "key Enter", "key 1",                     // a copy of Thing 58
        "key O", "mouse 351 207 0", "poll 2", "key D",                // 32 east, 32 north of it
        "key J", "type 11", "key Enter", "key 1",                     // a pillar at (-560, 64)
        "mouse 191 239 0", "poll 1", "key F9", "key 1",
        "type 64", "key Enter", "type 64", "key Enter",
        "key Ins",                                                    // a Sector inside it
        "key Enter", "key 1", "type 16", "key Enter",                 // raised to 16
        "key Shift+Tab",                                              // its LineDefs: the step
        "key Enter", "key 2", "key 3", "type STEP6", "key Enter",
        "key F10", "key 1", "poll 1", "shot stats.png", "key Space",
        "key Q", "key Enter", "key Y",                                // E1M5.WAD, rebuilt
        // The second session, on the level read back from E1M5.WAD.
        "key V", "key J", "type 13", "key Enter", "poll 1", "shot vertex.png",
        "key L", "key J", "type 6950", "key Enter", "poll 1", "shot linedef.png",
        "key T", "key J", "type " + std::to_string(nthings), "key Enter", "poll 1", "shot thing.png",
        "key S", "key J", "type " + lastsector, "key Enter", "poll 1", "shot sector.png",
        "key Esc",
    };
    // clang-format on
    std::string dir = fixture::TempDir("qa-e1m5");
    fixture::ChildResult run = RunEditor(dir, script, "E 1 5\nR E1M5.WAD\nE 1 5\nQ\n");
    ASSERT_EQ(run.status, 0) << run.out;

    fixture::ScreenPicture stats = fixture::ReadScreenShot(dir + "/stats.png");
    EXPECT_TRUE(fixture::ShowsText(stats, "Number of Things:    " + std::to_string(nthings + 1)));
    EXPECT_TRUE(fixture::ShowsText(stats, "Number of LineDefs: 6955"));
    EXPECT_TRUE(fixture::ShowsText(stats, "Number of Sectors:  " + std::to_string(nsectors + 1)));

    // The second session shows the saved level, unchanged by the loading.
    struct Shown {
        const char *shot, *text;
    };
    for (const Shown &s :
         {Shown{"vertex.png", "Coordinates: (-784, -16)"}, Shown{"linedef.png", "Vertexes:    (#12, #13)"},
          Shown{"thing.png", "Coordinates:  (-352, 96)"}, Shown{"sector.png", "Floor height:    16"}}) {
        fixture::ScreenPicture pic = fixture::ReadScreenShot(dir + "/" + s.shot);
        EXPECT_TRUE(fixture::ShowsText(pic, s.text)) << s.shot;
        EXPECT_FALSE(fixture::ShowsText(pic, "on E1M5 #")) << s.shot;
        EXPECT_FALSE(fixture::ShowsText(pic, "on E1M5 *")) << s.shot;
    }

    SavedLevel l = ReadSavedLevel(dir + "/E1M5.WAD", "E1M5");
    for (const char *e : {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"})
        EXPECT_FALSE(l.entries[e].empty()) << e;
    ASSERT_EQ(l.linedefs.size(), 6955u);
    ASSERT_EQ(l.things.size(), o.things.size() + 1);
    ASSERT_EQ(l.sectors.size(), o.sectors.size() + 1);
    ASSERT_GE(l.vertexes.size(), static_cast<size_t>(used + 4));
    // The dragged vertex; no other vertex moved.
    EXPECT_EQ(l.vertexes[13].x, -784);
    EXPECT_EQ(l.vertexes[13].y, -16);
    for (int v = 0; v < used; v++)
        EXPECT_TRUE(v == 13 || (l.vertexes[v].x == o.vertexes[v].x && l.vertexes[v].y == o.vertexes[v].y))
            << v;
    // The split undone: one LineDef joins 12 and 13 again, between the same
    // two Sectors, and no LineDef uses the split's vertex.
    int joins = 0;
    for (size_t i = 0; i < l.linedefs.size(); i++)
        if (Joins(l.linedefs[i], 12, 13)) {
            joins++;
            EXPECT_EQ(i, 6950u);
            EXPECT_EQ(l.sidedefs.at(l.linedefs[i].sidedef1).sector, 5);
            EXPECT_EQ(l.sidedefs.at(l.linedefs[i].sidedef2).sector, 9);
        }
    EXPECT_EQ(joins, 1);
    for (const auto &d : l.linedefs)
        for (int v : {d.start, d.end})
            EXPECT_FALSE(l.vertexes.at(v).x == -424 && l.vertexes.at(v).y == -8) << "the split's middle";
    // The Things: 10 moved, a copy of 58 at the end; the rest as they were.
    EXPECT_EQ(l.things[10].x, -264);
    EXPECT_EQ(l.things[10].y, 64);
    const auto &copy = l.things.back(), &source = o.things[58];
    EXPECT_EQ(copy.x, source.x + 32);
    EXPECT_EQ(copy.y, source.y + 32);
    EXPECT_EQ(copy.type, source.type);
    EXPECT_EQ(copy.angle, source.angle);
    EXPECT_EQ(copy.when, source.when);
    // The platform: four two-sided LineDefs around the new Sector, which
    // took its heights from Sector 5 around it and was raised to 16; their
    // first sides face Sector 5 and show the step.
    const auto &platform = l.sectors.back();
    EXPECT_EQ(platform.floorh, 16);
    EXPECT_EQ(platform.ceilh, o.sectors[5].ceilh);
    EXPECT_EQ(platform.floort, o.sectors[5].floort);
    for (size_t i = l.linedefs.size() - 4; i < l.linedefs.size(); i++) {
        const auto &d = l.linedefs[i];
        EXPECT_EQ(d.flags, 4) << i;
        ASSERT_GE(d.sidedef2, 0) << i;
        EXPECT_EQ(l.sidedefs.at(d.sidedef1).sector, 5) << i;
        EXPECT_EQ(l.sidedefs.at(d.sidedef1).lower, "STEP6") << i;
        EXPECT_EQ(l.sidedefs.at(d.sidedef2).sector, nsectors) << i;
    }
    int lo = 99999, hi = -99999;
    for (size_t v = used; v < static_cast<size_t>(used + 4); v++) {
        lo = std::min<int>(lo, l.vertexes[v].x);
        hi = std::max<int>(hi, l.vertexes[v].x);
    }
    EXPECT_EQ(lo, -592);
    EXPECT_EQ(hi, -528);

    // Walk and turn for 300 tics from the player start.
    std::vector<Tic> tics;
    for (int i = 0; i < 300; i++)
        tics.push_back(i % 100 < 70 ? Tic{50, 0, 0, 0} : Tic{0, 0, 8, 0});
    GameRun game = PlayDemo(dir, dir + "/E1M5.WAD", Demo(1, 5, tics));
    if (!game.skipped.empty()) GTEST_SKIP() << game.skipped;
    EXPECT_NE(game.out.find(" adding " + dir + "/E1M5.WAD"), std::string::npos) << game.out;
    EXPECT_EQ(game.gametics, 300) << game.out;
    std::filesystem::remove_all(dir);
}
