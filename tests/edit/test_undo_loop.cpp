// Ctrl+Z and Ctrl+Y in the editor loop driven by input scripts: each repair
// of a level check is a step, the selection is emptied and the current object
// kept, a drag under way is taken back, and undoing everything gives back
// the flags of the loaded level.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "edit/editor_fixture.h"

namespace {

class UndoLoopTest : public editfix::LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        Expert = 1;
    }
};

// Three rooms in a row with the player starts.
fixture::LevelData Rooms() {
    fixture::LevelData l = fixture::RowOfRooms(3);
    fixture::AddStarts(l, 0, 200);
    return l;
}

std::vector<fixture::Bytes> Packed(const fixture::LevelData &l) {
    return {fixture::PackThings(l.things), fixture::PackLineDefs(l.linedefs),
            fixture::PackSideDefs(l.sidedefs), fixture::PackVertexes(l.vertexes),
            fixture::PackSectors(l.sectors)};
}

struct Command {
    const char *name;
    std::vector<std::string> (*keys)(const UndoLoopTest &);
};

// The commands on the three rooms (room 0 from (0, 0) to (24, 64), its Thing
// at (24, 32); room 1 from x 32), from the Things mode at scale 1.
const Command Commands[] = {
    {"drag a vertex onto another",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {"key V", t.At(0, 0), "poll 1", "key D", t.At(0, 64), "poll 2", "key D"};
     }},
    {"drag a vertex onto a LineDef",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {"key V", t.At(32, 0), "poll 1", "key D", t.At(24, 32), "poll 2", "key D"};
     }},
    {"delete marked LineDefs",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {"key L", t.At(12, 0), "poll 1", "key M", t.At(12, 64), "poll 1", "key M", "key Del"};
     }},
    {"delete a Sector",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {"key S", t.At(12, 32), "poll 1", "key Del"};
     }},
    {"insert a Thing",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {t.At(100, 100), "poll 1", "key Ins"};
     }},
    {"insert a chain of LineDefs",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {"key V", t.At(0, 0),  "poll 1", "key M", t.At(56, 64),   "poll 1",
                 "key M", t.At(88, 0), "poll 1", "key M", "key Shift+Ins"};
     }},
    {"insert a Sector in marked LineDefs",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {"key L", t.At(12, 0), "poll 1", "key M", "key Ins"};
     }},
    {"copy and drag a Thing",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {t.At(24, 32), "poll 1", "key O", t.At(60, 100), "poll 2", "key D"};
     }},
    {"edit a Sector",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {"key S", t.At(12, 32), "poll 1", "key Enter", "key 1", "type 16", "key Enter"};
     }},
    {"split a LineDef",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {"key L", t.At(12, 0), "poll 1", "key F8", "key 3"};
     }},
    {"a standard shape",
     [](const UndoLoopTest &t) -> std::vector<std::string> {
         return {t.At(200, 200), "poll 1", "key F9", "key 1", "type 64", "key Enter", "type 64", "key Enter"};
     }},
    {"a room drawn with W",
     [](const UndoLoopTest &t) {
         std::vector<std::string> s = {"key W"};
         const std::pair<int, int> corners[] = {
             {-200, 100}, {-136, 100}, {-136, 164}, {-200, 164}, {-200, 100}};
         for (auto [x, y] : corners)
             s.insert(s.end(), {t.At(x, y), t.At(x, y, 1), t.At(x, y)});
         return s;
     }},
};

TEST_F(UndoLoopTest, EachCommandIsUndoneToTheLoadedLevelAndRedone) {
    fixture::LevelData l = Rooms();
    auto run = [&](const Command &c, std::vector<std::string> after) {
        Start(l);
        std::vector<std::string> script = c.keys(*this);
        script.insert(script.end(), after.begin(), after.end());
        script.insert(script.end(), {"key Esc", "key y"});
        Run(script);
        PlatformResetInput();
        return fixture::TakeLevel();
    };
    for (const Command &c : Commands) {
        SCOPED_TRACE(c.name);
        fixture::LevelData changed = run(c, {});
        Bool changes = MadeChanges, mapchanges = MadeMapChanges;
        ASSERT_NE(Packed(changed), Packed(l));
        EXPECT_EQ(Packed(run(c, {"key Ctrl+Z"})), Packed(l));
        EXPECT_EQ(MadeChanges, 0);
        EXPECT_EQ(MadeMapChanges, 0);
        EXPECT_EQ(Packed(run(c, {"key Ctrl+Z", "key Ctrl+Y"})), Packed(changed));
        EXPECT_EQ(MadeChanges, changes);
        EXPECT_EQ(MadeMapChanges, mapchanges);
    }
}

TEST_F(UndoLoopTest, EachRepairOfACheckIsAStepOfItsOwn) {
    // Two faults that the cross-reference check repairs in turn: a one-sided
    // LineDef without its Impassible flag, and a Vertex that no LineDef uses.
    fixture::LevelData l = Rooms();
    l.linedefs[5].flags = 0;
    l.vertexes.push_back({500, 500});
    const struct {
        int undos;
        bool flagrepaired, vertexback;
    } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}, {3, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.undos);
        Start(l);
        std::vector<std::string> script = {"key F10", "key 3"};
        for (int i = 0; i < c.undos; i++)
            script.push_back("key Ctrl+Z");
        script.insert(script.end(), {"key Esc", "key y"});
        Run(script);
        fixture::LevelData now = fixture::TakeLevel();
        EXPECT_EQ(now.linedefs[5].flags, c.flagrepaired ? 1 : 0);
        EXPECT_EQ(now.vertexes.size(), l.vertexes.size() - (c.vertexback ? 0 : 1));
        if (c.undos >= 2) {
            EXPECT_EQ(Packed(now), Packed(l));
            EXPECT_EQ(MadeChanges, 0);
            EXPECT_EQ(MadeMapChanges, 0);
        }
        PlatformResetInput();
    }
}

TEST_F(UndoLoopTest, UndoEmptiesTheSelectionAndKeepsTheCurrentObject) {
    // Sectors 1 and 2 marked (2 current) and their floors raised in one
    // dialog; after Ctrl+Z, Del removes the current Sector only: the
    // selection is gone, the current object is not.
    fixture::LevelData l = Rooms();
    Start(l);
    Run({"key S", "key J", "type 1", "key Enter", "key M", "key J", "type 2", "key Enter", "key M",
         "key Enter", "key 1", "type 16", "key Enter", "key Ctrl+Z", "key Del", "key Esc", "key y"});
    fixture::LevelData now = fixture::TakeLevel();
    ASSERT_EQ(now.sectors.size(), 2u);
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(now.sectors[s].floorh, l.sectors[s].floorh) << s;
}

TEST_F(UndoLoopTest, ADragUnderWayIsTakenBackAndRedone) {
    fixture::LevelData l = Rooms();
    for (bool redo : {false, true}) {
        SCOPED_TRACE(redo);
        Start(l);
        std::vector<std::string> script = {"key V",      At(0, 0), "poll 1",    "key D",
                                           At(-40, -30), "poll 2", "key Ctrl+Z"};
        if (redo) script.push_back("key Ctrl+Y");
        script.insert(script.end(), {"key Esc", "key y"});
        Run(script);
        fixture::LevelData now = fixture::TakeLevel();
        EXPECT_EQ(now.vertexes[0].x, redo ? -40 : 0);
        EXPECT_EQ(now.vertexes[0].y, redo ? -30 : 0);
        EXPECT_EQ(MadeMapChanges, redo ? 1 : 0);
        PlatformResetInput();
    }
}

} // namespace
