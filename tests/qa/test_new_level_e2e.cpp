// A new level made from scratch through the program, as a mapper makes it:
// C 1 1 on freedoom1.wad, the default textures set for the game (F5), two
// rooms and a door room from the standard shapes (F9) joined by dragging
// vertices onto the walls, the door made through the operations menu (F8),
// an exit line across the second room, textures, heights and Things set in
// the edit menus (Enter), the checks run (F10) and the level saved with Q.
// Debian's chocolate-doom then plays a demo on it in which the player walks
// east from the start, opens the door, walks through it and crosses the
// exit line, so the game must load the level, open the door and end the
// level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qa/qa_fixture.h"
#include "support/screentext.h"

using namespace qafix;

namespace {

// The session at the scale 1/4 with the view centred on (0, 0): the map
// point (x, y) is the screen pixel (319 + x / 4, 239 - y / 4).
//
// Room A: 512 x 384 about (0, 0), x -256..256.  The door room: 64 x 128
// about (296, 0), x 264..328, y -64..64.  Room B: 512 x 384 about (592, 0),
// x 336..848.  The door room's left vertices are then dragged 8 units left
// onto room A's wall and its right ones 8 units right onto room B's; each
// drop splits the wall there and merges the two LineDefs that then lie on
// each other into one two-sided LineDef.
// clang-format off
const std::vector<std::string> kSession = {
    // Default textures of the game for everything new.
    "key F5", "key 1", "type STARTAN3", "key Enter",
    "key F5", "key 2", "type STARTAN3", "key Enter",
    "key F5", "key 3", "type STARTAN3", "key Enter",
    "key F5", "key 4", "type FLOOR4_8", "key Enter",
    "key F5", "key 5", "type CEIL3_5", "key Enter",
    "key 4",
    "mouse 319 239 0", "poll 1", "key F9", "key 1",           // room A
    "type 512", "key Enter", "type 384", "key Enter",
    "mouse 393 239 0", "poll 1", "key F9", "key 1",           // the door room
    "type 64", "key Enter", "type 128", "key Enter",
    "mouse 467 239 0", "poll 1", "key F9", "key 1",           // room B
    "type 512", "key Enter", "type 384", "key Enter",
    "key V",
    "mouse 385 255 0", "poll 1", "key M",                     // (264, -64)
    "mouse 385 223 0", "poll 1", "key M",                     // (264, 64)
    "key D", "mouse 383 223 0", "poll 2", "key D",            // onto x = 256
    "key Y", "key Y",                                         // split, merge
    "key C",
    "mouse 401 255 0", "poll 1", "key M",                     // (328, -64)
    "mouse 401 223 0", "poll 1", "key M",                     // (328, 64)
    "key D", "mouse 403 223 0", "poll 2", "key D",            // onto x = 336
    "key Y", "key Y",
    "key S", "mouse 393 239 0", "poll 1", "key M",            // the door
    "key F8", "key 3",
    "key L",                                                  // BIGDOOR2 outside
    "mouse 383 239 0", "poll 1", "key M",
    "mouse 403 239 0", "poll 1", "key M",
    "key Enter", "key 2", "key 2", "type BIGDOOR2", "key Enter",
    "key S", "mouse 467 239 0", "poll 1",                     // room B's floor and light
    "key Enter", "key 3", "type FLOOR5_1", "key Enter",
    "key Enter", "key 5", "type 160", "key Enter",
    "key L",                                                  // room B split in two
    "mouse 467 191 0", "poll 1", "key M",
    "mouse 467 287 0", "poll 1", "key M",
    "key F8", "key 4",
    "mouse 467 239 0", "poll 1",                              // the new LineDef: W1 exit
    "key Enter", "key 1", "key 2", "key 7", "key 3",
    "key T",
    "mouse 287 239 0", "poll 1", "key Ins",                   // player 1 at (-128, 0), east
    "key Enter", "key 1", "key 1", "key 1",
    "key Enter", "key 2", "key 3",
    "mouse 495 239 0", "poll 1", "key Ins",                   // a shotgun at (704, 0)
    "key Enter", "key 1", "key B", "type 2001", "key Enter",
    "mouse 510 210 0", "poll 1", "key Ins",                   // a trooper at (764, 116)
    "key Enter", "key 1", "key B", "type 3004", "key Enter",
    "mouse 300 270 0", "poll 1", "key Ins",                   // a stimpack at (-76, -124)
    "key Enter", "key 1", "key B", "type 2011", "key Enter",
    // The checks find nothing: each returns without a box.
    "key F10", "key 2", "key F10", "key 3", "key F10", "key 4", "key F10", "key 5",
    "poll 1", "shot checked.png",
    // No player 2 start: go on; the proposed E1M1.WAD; rebuild the nodes.
    "key Q", "key n", "key Enter", "key Y",
};
// clang-format on

} // namespace

TEST(NewLevelSession, TwoRoomsJoinedByADoorArePlayedToTheExit) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    std::string dir = fixture::TempDir("qa-new");
    fixture::ChildResult run = RunEditor(dir, kSession, "C 1 1\nQ\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Loading patch WAD file: E1M1.WAD"), std::string::npos) << run.out;
    fixture::ScreenPicture checked = fixture::ReadScreenShot(dir + "/checked.png");
    EXPECT_TRUE(fixture::ShowsText(checked, "Editing Things on E1M1 #"));
    EXPECT_FALSE(fixture::ShowsText(checked, "Verification failed:"));

    SavedLevel l = ReadSavedLevel(dir + "/E1M1.WAD", "E1M1");
    for (const char *e : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                          "SECTORS", "REJECT", "BLOCKMAP"})
        EXPECT_TRUE(l.entries.count(e) && !l.entries[e].empty()) << e;
    // The rooms A and B (B in two halves) and the door room, closed: the
    // door room's walls became part of the rooms' walls.
    ASSERT_EQ(l.sectors.size(), 4u);
    ASSERT_EQ(l.vertexes.size(), 14u);
    ASSERT_EQ(l.linedefs.size(), 17u);
    int doors = 0, exits = 0, tracks = 0;
    for (const auto &d : l.linedefs) {
        const auto &s1 = l.sidedefs.at(d.sidedef1);
        if (d.type == 1) {
            // The door's two sides, reversed so that the door room lies behind.
            doors++;
            EXPECT_EQ(d.flags, 4);
            ASSERT_GE(d.sidedef2, 0);
            EXPECT_EQ(s1.upper, "BIGDOOR2");
            EXPECT_EQ(l.sectors.at(l.sidedefs.at(d.sidedef2).sector).ceilh, 0) << "the door starts closed";
        } else if (d.type == 52) {
            exits++;
            EXPECT_EQ(d.flags, 4);
        } else if (d.flags == 17) {
            // The door room's side walls: impassible, lower texture unpegged.
            tracks++;
            EXPECT_EQ(s1.middle, "STARTAN3");
        } else if (d.sidedef2 < 0) {
            EXPECT_EQ(s1.middle, "STARTAN3");
        }
    }
    EXPECT_EQ(doors, 2);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(tracks, 2);
    int floor51 = 0;
    for (const auto &s : l.sectors) {
        EXPECT_EQ(s.ceilt, "CEIL3_5");
        if (s.floort == "FLOOR5_1") {
            floor51++;
            EXPECT_EQ(s.light, 160);
        }
    }
    EXPECT_EQ(floor51, 2) << "room B's two halves";
    ASSERT_EQ(l.things.size(), 4u);
    EXPECT_EQ(l.things[0].type, 1);
    EXPECT_EQ(l.things[0].x, -128);
    EXPECT_EQ(l.things[0].y, 0);
    EXPECT_EQ(l.things[0].angle, 0);
    std::vector<int> types;
    for (const auto &t : l.things)
        types.push_back(t.type);
    EXPECT_EQ(types, (std::vector<int>{1, 2001, 3004, 2011}));

    // Run east for 60 tics against the closed door, press use once, and run
    // on through the door and over the exit line.
    std::vector<Tic> tics(60, Tic{50, 0, 0, 0});
    tics.push_back({0, 0, 0, 2});
    tics.push_back({});
    tics.insert(tics.end(), 150, Tic{50, 0, 0, 0});
    GameRun game = PlayDemo(dir, dir + "/E1M1.WAD", Demo(1, 1, tics));
    if (!game.skipped.empty()) GTEST_SKIP() << game.skipped;
    EXPECT_NE(game.out.find(" adding " + dir + "/E1M1.WAD"), std::string::npos) << game.out;
    EXPECT_EQ(game.gametics, static_cast<int>(tics.size())) << game.out;
    // The level was finished: the player got through the door to the exit.
    EXPECT_NE(game.statdump.find("E1M1"), std::string::npos) << game.statdump << game.out;
    EXPECT_NE(game.statdump.find("Time:"), std::string::npos) << game.statdump;
    std::filesystem::remove_all(dir);
}
