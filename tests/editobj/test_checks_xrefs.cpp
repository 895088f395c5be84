// The cross-reference check: fatal LineDef problems, and the seven repairs
// applied, declined, or applied without a question by Expert.
#include <functional>
#include <string>
#include <vector>

#include "editobj/check_fixture.h"

namespace {

using checkfix::OneRoom;
using checkfix::SameLevel;
using checkfix::TwoRooms;
using fixture::LevelData;

class CheckXRefsTest : public checkfix::CheckTest {};

TEST_F(CheckXRefsTest, FatalLineDefProblemsGoToTheFirstAndChangeNothing) {
    struct Case {
        const char *what;
        std::function<void(LevelData &)> spoil;
        const char *message;
        int linedef;
    } cases[] = {
        {"no first side", [](LevelData &l) { l.linedefs[2].sidedef1 = -1; },
         "ERROR: LineDef #2 has no first SideDef!", 2},
        {"no first side before the same Vertex twice",
         [](LevelData &l) {
             l.linedefs[1].sidedef1 = -1;
             l.linedefs[1].end = 1;
         },
         "ERROR: LineDef #1 has no first SideDef!", 1},
        {"the same SideDef twice", [](LevelData &l) { l.linedefs[3].sidedef2 = 3; },
         "ERROR: LineDef #3 uses the same SideDef twice (#3)", 3},
        {"the same Vertex twice, with a later fault too",
         [](LevelData &l) {
             l.linedefs[1].end = 1;
             l.linedefs[3].sidedef1 = -1;
         },
         "ERROR: LineDef #1 uses the same Vertex twice (#1)", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LevelData l = OneRoom();
        // Repairable faults too, which a fatal problem leaves alone.
        l.linedefs[0].flags = 0;
        l.vertexes.push_back({999, 999});
        c.spoil(l);
        fixture::PutLevel(l);
        OrigX = OrigY = -5000;
        std::fclose(logfile);
        logfile = std::tmpfile();
        Answer(" ");
        CheckCrossReferences();
        EXPECT_TRUE(Boxes({{c.message, "HERETIC will crash if you play with this level."}}));
        EXPECT_TRUE(ViewedAt(KIND_LINEDEF, c.linedef));
        EXPECT_TRUE(SameLevel(fixture::TakeLevel(), l));
        EXPECT_FALSE(MadeChanges);
        EXPECT_EQ(Log(), std::string("\nVerifying cross-references...\n\t") + c.message + "\n\n");
    }
}

// One repairable fault: the level with it, the question it asks, and the
// level that the repair must leave.
struct Repair {
    const char *what;
    LevelData faulty, repaired;
    const char *question1, *question2;
    // 1: the repair deletes LineDefs, Vertexes or SideDefs, so the nodes must
    // be rebuilt; 0: only flags change; -1: not looked at (unused Sectors:
    // whether that counts as a map change is the deletion's business).
    int mapchange;
};

std::vector<Repair> Repairs() {
    std::vector<Repair> r;
    {
        // LineDefs 4 (0->1) and 5 (1->0) join the Vertexes of LineDef 0;
        // each has a SideDef of its own, which goes with it.
        LevelData l = OneRoom();
        l.sidedefs.push_back({7, 0, "-", "-", "GRSTNPB", 0});
        l.sidedefs.push_back({8, 0, "-", "-", "GRSTNPB", 0});
        l.linedefs.push_back({0, 1, 1, 0, 0, 4, -1});
        l.linedefs.push_back({1, 0, 1, 0, 0, 5, -1});
        r.push_back({"duplicate LineDefs", l, OneRoom(),
                     "There are multiple LineDefs between the same Vertices",
                     "Do you want to delete the redundant LineDefs?", 1});
    }
    {
        LevelData l = OneRoom();
        l.linedefs[1].flags = 0;
        l.linedefs[3].flags = 0x20;
        LevelData fixed = OneRoom();
        fixed.linedefs[3].flags = 0x21;
        r.push_back({"one-sided and passable", l, fixed,
                     "Some LineDefs have only one side but their Im bit is not set",
                     "Do you want to set the 'Impassible' flag?", 0});
    }
    {
        LevelData l = OneRoom();
        l.linedefs[2].flags = 0x05;
        r.push_back({"one-sided with the two-sided flag", l, OneRoom(),
                     "Some LineDefs have only one side but their 2S bit is set",
                     "Do you want to clear the 'two-sided' flag?", 0});
    }
    {
        LevelData l = TwoRooms();
        l.linedefs[2].flags = 0x08;
        LevelData fixed = TwoRooms();
        fixed.linedefs[2].flags = 0x0C;
        r.push_back({"two-sided without the two-sided flag", l, fixed,
                     "Some LineDefs have two sides but their 2S bit is not set",
                     "Do you want to set the 'two-sided' flag?", 0});
    }
    {
        // An unused Vertex before the used ones (every reference shifts)
        // and one after them.
        LevelData l = OneRoom();
        l.vertexes.insert(l.vertexes.begin(), {-40, -40});
        for (auto &d : l.linedefs) {
            d.start++;
            d.end++;
        }
        l.vertexes.push_back({999, 999});
        r.push_back({"unused Vertexes", l, OneRoom(), "Some Vertices are not bound to any LineDef",
                     "Do you want to delete these unused Vertices?", 1});
    }
    {
        LevelData l = TwoRooms();
        l.sidedefs.insert(l.sidedefs.begin(), {5, 5, "-", "-", "X", 1});
        for (auto &d : l.linedefs) {
            d.sidedef1 = static_cast<int16_t>(d.sidedef1 + 1);
            if (d.sidedef2 >= 0) d.sidedef2 = static_cast<int16_t>(d.sidedef2 + 1);
        }
        l.sidedefs.push_back({6, 6, "-", "-", "Y", 0});
        r.push_back({"unused SideDefs", l, TwoRooms(), "Some SideDefs are not bound to any LineDef",
                     "Do you want to delete these unused SideDefs?", 1});
    }
    {
        LevelData l = TwoRooms();
        l.sectors.insert(l.sectors.begin(), {8, 64, "FLOOR01", "FLOOR01", 100, 0, 0});
        for (auto &s : l.sidedefs)
            s.sector++;
        l.sectors.push_back({9, 64, "FLOOR01", "FLOOR01", 100, 0, 0});
        r.push_back({"unused Sectors", l, TwoRooms(), "Some Sectors are not bound to any SideDef",
                     "Do you want to delete these unused Sectors?", -1});
    }
    return r;
}

TEST_F(CheckXRefsTest, EachRepairAskedAppliedLeavesAConsistentLevel) {
    for (const Repair &r : Repairs()) {
        SCOPED_TRACE(r.what);
        fixture::PutLevel(r.faulty);
        Answer("y");
        CheckCrossReferences();
        EXPECT_TRUE(Boxes({{r.question1, r.question2}}));
        EXPECT_TRUE(fixture::LevelInvariants());
        EXPECT_TRUE(SameLevel(fixture::TakeLevel(), r.repaired));
        // Every applied repair is a change that Q must save.
        EXPECT_TRUE(MadeChanges);
        if (r.mapchange >= 0) {
            EXPECT_EQ(MadeMapChanges, r.mapchange);
        }
        EXPECT_FALSE(ViewMoved());
        // Nothing is left to repair.
        MadeChanges = MadeMapChanges = 0;
        CheckCrossReferences();
        EXPECT_TRUE(Boxes({}));
        EXPECT_FALSE(MadeChanges);
    }
}

TEST_F(CheckXRefsTest, EachRepairDeclinedChangesNothing) {
    for (const Repair &r : Repairs()) {
        SCOPED_TRACE(r.what);
        fixture::PutLevel(r.faulty);
        uint64_t inuse = MemoryInUse();
        Answer("n");
        CheckCrossReferences();
        EXPECT_TRUE(Boxes({{r.question1, r.question2}}));
        EXPECT_TRUE(SameLevel(fixture::TakeLevel(), r.faulty));
        EXPECT_FALSE(MadeChanges);
        EXPECT_FALSE(MadeMapChanges);
        EXPECT_EQ(MemoryInUse(), inuse) << "the declined list is released";
    }
}

// Every repairable fault in one level: duplicate LineDef 7 of the wall
// between the rooms, LineDef 0 passable, LineDef 3 one-sided with the
// two-sided flag, the wall without it, an unused Vertex, SideDef and Sector.
LevelData AllFaults() {
    LevelData l = TwoRooms();
    l.sidedefs.push_back({0, 0, "-", "-", "-", 0});
    l.linedefs.push_back({3, 2, 4, 0, 0, 8, -1});
    l.linedefs[0].flags = 0;
    l.linedefs[3].flags = 5;
    l.linedefs[2].flags = 0;
    l.vertexes.push_back({999, 999});
    l.sidedefs.push_back({1, 1, "-", "-", "Z", 1});
    l.sectors.push_back({5, 50, "FLOOR01", "FLOOR01", 100, 0, 0});
    return l;
}

TEST_F(CheckXRefsTest, TheStepsComeInOrder) {
    fixture::PutLevel(AllFaults());
    Answer("nnnnnnn");
    CheckCrossReferences();
    EXPECT_TRUE(Boxes({
        {"There are multiple LineDefs between the same Vertices",
         "Do you want to delete the redundant LineDefs?"},
        {"Some LineDefs have only one side but their Im bit is not set",
         "Do you want to set the 'Impassible' flag?"},
        {"Some LineDefs have only one side but their 2S bit is set",
         "Do you want to clear the 'two-sided' flag?"},
        {"Some LineDefs have two sides but their 2S bit is not set",
         "Do you want to set the 'two-sided' flag?"},
        {"Some Vertices are not bound to any LineDef", "Do you want to delete these unused Vertices?"},
        {"Some SideDefs are not bound to any LineDef", "Do you want to delete these unused SideDefs?"},
        {"Some Sectors are not bound to any SideDef", "Do you want to delete these unused Sectors?"},
    }));
    EXPECT_TRUE(SameLevel(fixture::TakeLevel(), AllFaults()));
    EXPECT_EQ(Log(), "\nVerifying cross-references...\n") << "questions are not logged";
}

TEST_F(CheckXRefsTest, ExpertRepairsEverythingWithoutAQuestion) {
    Expert = 1;
    fixture::PutLevel(AllFaults());
    CheckCrossReferences();
    EXPECT_TRUE(Boxes({}));
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_TRUE(SameLevel(fixture::TakeLevel(), TwoRooms()));
    EXPECT_TRUE(MadeChanges);
    EXPECT_TRUE(MadeMapChanges) << "LineDefs, Vertexes and SideDefs were deleted";
}

TEST_F(CheckXRefsTest, FlagRepairsAloneSetMadeChanges) {
    // Only flags change: the level must count as changed, the map not.
    Expert = 1;
    LevelData l = TwoRooms();
    l.linedefs[0].flags = 0;
    fixture::PutLevel(l);
    CheckCrossReferences();
    EXPECT_TRUE(SameLevel(fixture::TakeLevel(), TwoRooms()));
    EXPECT_TRUE(MadeChanges);
    EXPECT_FALSE(MadeMapChanges);
}

TEST_F(CheckXRefsTest, SideDefsWithoutSectorKeepNoSectorInUse) {
    // A stray one-sided LineDef whose SideDef was made before any Sector
    // existed (Sector -1), beside an unused Sector: the Sector goes, the
    // stray LineDef stays.
    LevelData l = OneRoom();
    l.vertexes.push_back({1000, 0});
    l.vertexes.push_back({1000, 64});
    l.sidedefs.push_back({0, 0, "-", "-", "GRSTNPB", -1});
    l.linedefs.push_back({4, 5, 1, 0, 0, 4, -1});
    LevelData fixed = l;
    l.sectors.push_back({5, 50, "FLOOR01", "FLOOR01", 100, 0, 0});
    fixture::PutLevel(l);
    Answer("y");
    CheckCrossReferences();
    EXPECT_TRUE(Boxes(
        {{"Some Sectors are not bound to any SideDef", "Do you want to delete these unused Sectors?"}}));
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_TRUE(SameLevel(fixture::TakeLevel(), fixed));
}

TEST_F(CheckXRefsTest, SwappedOutArraysAreBroughtBackForEachStep) {
    Expert = 1;
    fixture::PutLevel(AllFaults());
    ObjectsNeeded(0);
    FreeSomeMemory();
    ASSERT_EQ(LineDefs, nullptr);
    CheckCrossReferences();
    EXPECT_TRUE(SameLevel(fixture::TakeLevel(), TwoRooms()));
}

TEST_F(CheckXRefsTest, ListsThatSwapTheLevelOutStillRepairIt) {
    // With memory this tight the first list entry swaps the level out, and
    // the steps must read the arrays again where they came back.
    Expert = 1;
    fixture::PutLevel(AllFaults());
    uint64_t oldlimit = MemoryLimit();
    SetMemoryLimit(MemoryInUse() + 8);
    CheckCrossReferences();
    SetMemoryLimit(oldlimit);
    EXPECT_NE(TakeSwapHistory(), "") << "the level was never swapped out";
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_TRUE(SameLevel(fixture::TakeLevel(), TwoRooms()));
}

} // namespace
