// Undo and redo end to end on freedoom1.wad's E1M5 (6951 LineDefs): for each
// kind of command, the change then Ctrl+Z saves the level exactly as the WAD
// has it (the derived data copied, as for an untouched level), and Ctrl+Y
// then saves exactly what the command alone saves.  A long mixed session is
// undone to the loaded level and redone to its end, also with the level
// arrays swapped out under a small TALVERIN_HEAP.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qa/qa_fixture.h"
#include "support/screentext.h"

using namespace qafix;

namespace {

using Script = std::vector<std::string>;

fixture::ChildResult RunSession(const std::string &dir, const Script &script, const std::string &heap = "",
                                const std::string &options = "") {
    std::ofstream f(dir + "/session.txt");
    for (const std::string &l : script)
        f << l << "\n";
    f.close();
    std::string env = heap.empty() ? "" : "TALVERIN_HEAP=" + heap + " ";
    return fixture::RunCommand(env + "TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir + "/session.txt " +
                                   std::string(TALVERIN_BINARY_DIR) + "/talverin +reminder1 -e -w " +
                                   kFreedoom + " " + options,
                               "E 1 5\nQ\n", dir);
}

Script Repeat(const std::string &line, int n) {
    return Script(static_cast<size_t>(n), line);
}

Script Join(std::initializer_list<Script> parts) {
    Script s;
    for (const Script &p : parts)
        s.insert(s.end(), p.begin(), p.end());
    return s;
}

// Saving with F2 under a new name; with -e nothing is asked.
Script SaveAs(const std::string &name) {
    return {"key F2", "type " + name, "key Enter"};
}

// The map point (x, y) relative to the object that J put at the screen
// centre, at scale 1 ("key 1" after the jump).
std::string Beside(int dx, int dy, int buttons = 0) {
    return "mouse " + std::to_string(319 + dx) + " " + std::to_string(239 - dy) + " " +
           std::to_string(buttons);
}

Script Jump(int n) {
    return {"key J", "type " + std::to_string(n), "key Enter"};
}

struct Command {
    const char *name;
    // The command's keys, from the Things mode, for the level as the WAD has it.
    std::function<Script(const SavedLevel &)> keys;
    int steps = 1; // Ctrl+Z presses that take it back
    // Keys after the command that change nothing of the level (test play,
    // the preview, a preference): the status bar marks the level as before
    // them, and Ctrl+Z still takes back the command.
    Script then = {};
    // What the shot "then.png" taken among those keys shows.
    const char *shows = nullptr;
};

// A left click at Beside(dx, dy).
Script Click(int dx, int dy) {
    return {Beside(dx, dy), Beside(dx, dy, 1), Beside(dx, dy)};
}

// The wall texture of the most SideDef parts of the level, other than
// STARTAN3.
std::string MostUsedWallTexture(const SavedLevel &o) {
    std::map<std::string, int> uses;
    for (const auto &s : o.sidedefs)
        for (const std::string *p : {&s.upper, &s.lower, &s.middle})
            if (*p != "-" && *p != "STARTAN3") uses[*p]++;
    std::string most;
    for (const auto &[name, n] : uses)
        if (most.empty() || n > uses[most]) most = name;
    return most;
}

// A LineDef of E1M5 shorter than 100 units either way, and one with one side.
int ShortLineDef(const SavedLevel &o) {
    for (size_t i = 0; i < o.linedefs.size(); i++) {
        const auto &a = o.vertexes[o.linedefs[i].start], &b = o.vertexes[o.linedefs[i].end];
        if (std::abs(a.x - b.x) < 100 && std::abs(a.y - b.y) < 100) return static_cast<int>(i);
    }
    return -1;
}
int OneSidedLineDef(const SavedLevel &o) {
    for (size_t i = 0; i < o.linedefs.size(); i++)
        if (o.linedefs[i].sidedef2 < 0) return static_cast<int>(i);
    return -1;
}

const Command Commands[] = {
    {"DragAVertex",
     [](const SavedLevel &) {
         return Join({{"key V"}, Jump(13), {"key 1", "key D", Beside(-16, -16), "poll 2", "key D"}});
     }},
    {"DragAVertexOntoAnotherMerged",
     [](const SavedLevel &o) {
         const auto &d = o.linedefs[ShortLineDef(o)];
         int dx = o.vertexes[d.end].x - o.vertexes[d.start].x,
             dy = o.vertexes[d.end].y - o.vertexes[d.start].y;
         return Join({{"key V"}, Jump(d.start), {"key 1", "key D", Beside(dx, dy), "poll 2", "key D"}});
     }},
    {"DeleteMarkedLineDefs",
     [](const SavedLevel &) {
         return Join({{"key L"}, Jump(25), {"key M"}, Jump(26), {"key M", "key Del"}});
     }},
    {"DeleteASector",
     [](const SavedLevel &) {
         return Join({{"key S"}, Jump(5), {"key Del"}});
     }},
    {"DeleteAVertex",
     [](const SavedLevel &) {
         return Join({{"key V"}, Jump(13), {"key Del"}});
     }},
    {"InsertAThing",
     [](const SavedLevel &) {
         return Join({Jump(10), {"key Ins"}});
     }},
    {"InsertAChainOfLineDefs",
     [](const SavedLevel &) {
         return Join(
             {{"key V"}, Jump(100), {"key M"}, Jump(200), {"key M"}, Jump(300), {"key M", "key Shift+Ins"}});
     }},
    {"InsertASectorOnALineDef",
     [](const SavedLevel &o) {
         return Join({{"key L"}, Jump(OneSidedLineDef(o)), {"key M", "key Ins"}});
     }},
    {"CopyAndDragThings",
     [](const SavedLevel &) {
         return Join(
             {Jump(58), {"key M"}, Jump(10), {"key M", "key 1", "key O", Beside(32, 32), "poll 2", "key D"}});
     }},
    {"EditDialog",
     [](const SavedLevel &) {
         return Join({{"key S"}, Jump(5), {"key Enter", "key 1", "type 16", "key Enter"}});
     }},
    {"SplitALineDef",
     [](const SavedLevel &) {
         return Join({{"key L"}, Jump(25), {"key F8", "key 3"}});
     }},
    {"MakeADoor",
     [](const SavedLevel &) {
         return Join({{"key S"}, Jump(5), {"key F8", "key 3"}});
     }},
    {"StandardShape",
     [](const SavedLevel &) {
         return Join({Jump(11),
                      {"key 1", Beside(-128, 0), "poll 1", "key F9", "key 1", "type 64", "key Enter",
                       "type 64", "key Enter"}});
     }},
    // Four clicks west of Thing 11, where the map is empty, and the first
    // point again, which closes the room.
    {"DrawARoom",
     [](const SavedLevel &) {
         return Join({Jump(11),
                      {"key 1", "key W"},
                      Click(-256, 32),
                      Click(-192, 32),
                      Click(-192, -32),
                      Click(-256, -32),
                      Click(-256, 32)});
     }},
    {"ChangeAWallTextureEverywhere",
     [](const SavedLevel &o) -> Script {
         return {"key L",     "key F4", "key 3",         "type " + MostUsedWallTexture(o),
                 "key Enter", "key 3",  "type STARTAN3", "key Enter",
                 "key Space"};
     }},
    {.name = "DeleteAVertexThenTestPlay",
     .keys =
         [](const SavedLevel &) {
             return Join({{"key V"}, Jump(13), {"key Del"}});
         },
     .then = {"key F7"}},
    {.name = "InsertAThingThenPreview",
     .keys =
         [](const SavedLevel &) {
             return Join({Jump(10), {"key Ins"}});
         },
     .then = {"key F6", "key Up", "key Up", "key Left", "poll 1", "shot then.png", "key Esc"},
     .shows = "Sector #"},
    {.name = "DragAVertexThenPreciseNodes",
     .keys =
         [](const SavedLevel &) {
             return Join({{"key V"}, Jump(13), {"key 1", "key D", Beside(-16, -16), "poll 2", "key D"}});
         },
     .then = {"key F5", "key 8"}},
};

// The marks of the status bar in a shot: changed (*), map changed (#).
std::pair<bool, bool> Marks(const fixture::ScreenPicture &shot) {
    return {fixture::ShowsText(shot, "on E1M5 *"), fixture::ShowsText(shot, "on E1M5 #")};
}

// The stand-in engine of test play, in dir, which notes in dir/played that
// it ran and ends with status 0; the option that names it.
std::string StandInEngine(const std::string &dir) {
    std::ofstream(dir + "/engine.sh") << "#!/bin/sh\ntouch '" << dir << "/played'\nexit 0\n";
    std::filesystem::permissions(dir + "/engine.sh", std::filesystem::perms::owner_all);
    return "-engine '" + dir + "/engine.sh'";
}

// Whether the keys play the level (F7).
bool Plays(const Script &s) {
    return std::find(s.begin(), s.end(), "key F7") != s.end();
}

class UndoEachCommand : public testing::TestWithParam<size_t> {};

TEST_P(UndoEachCommand, UndoSavesTheLoadedLevelAndRedoTheChangedOne) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    const Command &c = Commands[GetParam()];
    SavedLevel o = ReadSavedLevel(kFreedoom, "E1M5");
    Script keys = c.keys(o);
    std::string dir = fixture::TempDir(std::string("undo-") + c.name);
    std::string options = StandInEngine(dir);

    // The command alone, saved.
    fixture::ChildResult a = RunSession(dir,
                                        Join({keys,
                                              {"poll 1", "shot command.png"},
                                              c.then,
                                              {"poll 1", "shot after.png"},
                                              SaveAs("CHANGED.WAD"),
                                              {"key Esc"}}),
                                        "", options);
    ASSERT_EQ(a.status, 0) << a.out;
    EXPECT_EQ(std::filesystem::exists(dir + "/played"), Plays(c.then));
    std::pair<bool, bool> marks = Marks(fixture::ReadScreenShot(dir + "/command.png"));
    EXPECT_TRUE(marks.first || marks.second) << "the status bar shows no change";
    EXPECT_EQ(Marks(fixture::ReadScreenShot(dir + "/after.png")), marks);
    if (c.shows) {
        EXPECT_TRUE(fixture::ShowsText(fixture::ReadScreenShot(dir + "/then.png"), c.shows));
    }
    // The command undone, saved; one Ctrl+Z more has nothing left to undo;
    // redone, saved.  After the undo the status bar shows the level
    // unchanged.
    fixture::ChildResult b = RunSession(dir,
                                        Join({keys,
                                              c.then,
                                              Repeat("key Ctrl+Z", c.steps),
                                              {"poll 1", "shot undone.png"},
                                              SaveAs("UNDONE.WAD"),
                                              {"key Ctrl+Z"},
                                              Repeat("key Ctrl+Y", c.steps),
                                              SaveAs("REDONE.WAD"),
                                              {"key Esc"}}),
                                        "", options);
    ASSERT_EQ(b.status, 0) << b.out;

    SavedLevel changed = ReadSavedLevel(dir + "/CHANGED.WAD", "E1M5");
    SavedLevel undone = ReadSavedLevel(dir + "/UNDONE.WAD", "E1M5");
    SavedLevel redone = ReadSavedLevel(dir + "/REDONE.WAD", "E1M5");
    ASSERT_EQ(undone.entries.size(), 10u);
    EXPECT_NE(changed.entries, o.entries) << "the command changed nothing";
    for (const auto &[name, data] : o.entries) {
        EXPECT_EQ(undone.entries[name], data) << name << " after undo";
        EXPECT_EQ(redone.entries[name], changed.entries[name]) << name << " after redo";
    }
    fixture::ScreenPicture shot = fixture::ReadScreenShot(dir + "/undone.png");
    EXPECT_TRUE(fixture::ShowsText(shot, "on E1M5"));
    EXPECT_FALSE(fixture::ShowsText(shot, "on E1M5 *"));
    EXPECT_FALSE(fixture::ShowsText(shot, "on E1M5 #"));
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(E1M5, UndoEachCommand, testing::Range(size_t(0), std::size(Commands)),
                         [](const testing::TestParamInfo<size_t> &i) { return Commands[i.param].name; });

// The mixed session of a mapper: the first n commands of the table in
// turn, each from the Things mode.
Script Session(const SavedLevel &o, size_t n = std::size(Commands)) {
    Script s;
    for (size_t i = 0; i < n; i++)
        s = Join({s, {"key T"}, Commands[i].keys(o)});
    return s;
}

int SessionSteps() {
    int steps = 0;
    for (const Command &c : Commands)
        steps += c.steps;
    return steps;
}

// The session undone with two presses more than it has steps (they beep and
// change nothing), saved, then redone to its end and beyond, saved.  Without
// saveundone the undone level is not saved, so that nothing between the
// undo and the redo presses needs memory.
fixture::ChildResult UndoAndRedoSession(const std::string &dir, const Script &session,
                                        const std::string &heap, bool saveundone = true) {
    return RunSession(dir,
                      Join({session,
                            Repeat("key Ctrl+Z", SessionSteps() + 2),
                            saveundone ? SaveAs("UNDONE.WAD") : Script{},
                            Repeat("key Ctrl+Shift+Z", SessionSteps() + 2),
                            SaveAs("REDONE.WAD"),
                            {"key Esc"}}),
                      heap);
}

TEST(UndoE1M5Session, AMixedSessionIsUndoneToTheLoadedLevelAndRedoneToItsEnd) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    SavedLevel o = ReadSavedLevel(kFreedoom, "E1M5");
    std::string dir = fixture::TempDir("undo-session");
    fixture::ChildResult a = RunSession(dir, Join({Session(o), SaveAs("CHANGED.WAD"), {"key Esc"}}));
    ASSERT_EQ(a.status, 0) << a.out;
    fixture::ChildResult b = UndoAndRedoSession(dir, Session(o), "");
    ASSERT_EQ(b.status, 0) << b.out;
    SavedLevel changed = ReadSavedLevel(dir + "/CHANGED.WAD", "E1M5");
    SavedLevel undone = ReadSavedLevel(dir + "/UNDONE.WAD", "E1M5");
    SavedLevel redone = ReadSavedLevel(dir + "/REDONE.WAD", "E1M5");
    ASSERT_EQ(undone.entries.size(), 10u);
    EXPECT_TRUE(undone.entries == o.entries);
    EXPECT_TRUE(redone.entries == changed.entries);
    EXPECT_FALSE(changed.entries == o.entries);
    std::filesystem::remove_all(dir);
}

// The five record entries, which a save writes from the arrays.
std::vector<fixture::Bytes> Records(const SavedLevel &l) {
    std::vector<fixture::Bytes> v;
    for (const char *e : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"})
        v.push_back(l.entries.at(e));
    return v;
}

TEST(UndoE1M5Session, ShortOfMemoryTheOldestStepsGoAndNothingFails) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    SavedLevel o = ReadSavedLevel(kFreedoom, "E1M5");
    std::string dir = fixture::TempDir("undo-short");
    // The level after each number of commands of the session.
    std::vector<std::vector<fixture::Bytes>> after;
    for (size_t n = 0; n <= std::size(Commands); n++) {
        fixture::ChildResult r = RunSession(dir, Join({Session(o, n), SaveAs("PART.WAD"), {"key Esc"}}));
        ASSERT_EQ(r.status, 0) << r.out;
        after.push_back(Records(ReadSavedLevel(dir + "/PART.WAD", "E1M5")));
    }
    // The node builder's memory counts against the heap: saving E1M5 with
    // its nodes rebuilt takes about 2.4 MB, with every level array but the
    // vertices swapped out, far more than the history ever holds.  With
    // 5.4 MB the history holds the newest steps only.  With 2.5 MB saving
    // the session's end level takes all the history holds, its copy of the
    // level too, so that after the save it has no room at all.  Undo goes
    // back as far as the history holds.  Saving the undone level needs the
    // memory of the undone steps, which the history gives back, the newest
    // first: redo from there goes forward only as far as the steps left.
    // When nothing between undo and redo needs memory, redo goes to the end.
    const struct {
        const char *heap;
        bool savedfirst;    // the session's end level saved before undoing
        size_t least, most; // commands left after undoing all it can
    } heaps[] = {{"5400000", false, 1, std::size(Commands) - 1},
                 {"2500000", true, std::size(Commands), std::size(Commands)}};
    for (const auto &h : heaps) {
        SCOPED_TRACE(std::string("TALVERIN_HEAP=") + h.heap);
        Script session = h.savedfirst ? Join({Session(o), SaveAs("END.WAD")}) : Session(o);
        fixture::ChildResult b = UndoAndRedoSession(dir, session, h.heap);
        ASSERT_EQ(b.status, 0) << b.out;
        std::vector<fixture::Bytes> undone = Records(ReadSavedLevel(dir + "/UNDONE.WAD", "E1M5"));
        size_t left = 0;
        while (left < after.size() && after[left] != undone)
            left++;
        EXPECT_GE(left, h.least);
        EXPECT_LE(left, h.most);
        std::vector<fixture::Bytes> redone = Records(ReadSavedLevel(dir + "/REDONE.WAD", "E1M5"));
        size_t reached = left;
        while (reached < after.size() && after[reached] != redone)
            reached++;
        EXPECT_LT(reached, after.size()) << "redo after saving the undone level left the session";
        std::filesystem::remove(dir + "/REDONE.WAD");
        fixture::ChildResult c = UndoAndRedoSession(dir, session, h.heap, false);
        ASSERT_EQ(c.status, 0) << c.out;
        EXPECT_TRUE(Records(ReadSavedLevel(dir + "/REDONE.WAD", "E1M5")) == after.back());
    }
    std::filesystem::remove_all(dir);
}

// A level saved with its nodes rebuilt holds the records of the level as
// loaded: the VERTEXES entry of a rebuild ends in the vertices that the node
// builder added, after the level's own.
void ExpectRecordsAsLoaded(const SavedLevel &l, const SavedLevel &o) {
    for (const char *e : {"THINGS", "LINEDEFS", "SIDEDEFS", "SECTORS"})
        EXPECT_TRUE(l.entries.at(e) == o.entries.at(e)) << e;
    int used = 0;
    for (const auto &d : o.linedefs)
        used = std::max({used, d.start + 1, d.end + 1});
    const fixture::Bytes &lv = l.entries.at("VERTEXES"), &ov = o.entries.at("VERTEXES");
    ASSERT_GE(lv.size(), size_t(used) * 4);
    EXPECT_TRUE(std::equal(ov.begin(), ov.begin() + used * 4, lv.begin()));
}

TEST(UndoE1M5Session, SavingKeepsTheHistory) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    SavedLevel o = ReadSavedLevel(kFreedoom, "E1M5");
    std::string dir = fixture::TempDir("undo-saved");
    // A vertex deleted and saved, then undone: the level differs from the
    // file again, in its geometry too, and saving it rebuilds the nodes.
    fixture::ChildResult r = RunSession(dir, Join({{"key V"},
                                                   Jump(13),
                                                   {"key Del"},
                                                   SaveAs("SAVED.WAD"),
                                                   {"key Ctrl+Z", "poll 1", "shot undone.png"},
                                                   SaveAs("BACK.WAD"),
                                                   {"key Esc"}}));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fixture::ShowsText(fixture::ReadScreenShot(dir + "/undone.png"), "on E1M5 #"));
    SavedLevel saved = ReadSavedLevel(dir + "/SAVED.WAD", "E1M5");
    SavedLevel back = ReadSavedLevel(dir + "/BACK.WAD", "E1M5");
    EXPECT_FALSE(Records(saved) == Records(o));
    ExpectRecordsAsLoaded(back, o);
    EXPECT_FALSE(back.entries.at("NODES") == saved.entries.at("NODES"));
    std::filesystem::remove_all(dir);
}

TEST(UndoE1M5Session, SavingUnderAnotherLevelNumberIsNotUndone) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    SavedLevel o = ReadSavedLevel(kFreedoom, "E1M5");
    std::string dir = fixture::TempDir("undo-saveas");
    // A vertex deleted, the level saved as E1M6 with F3; Ctrl+Z (twice: the
    // second has nothing left) takes back the deletion only, and the next
    // save is still of E1M6.
    fixture::ChildResult r = RunSession(dir, Join({{"key V"},
                                                   Jump(13),
                                                   {"key Del", "key F3", "type AS.WAD", "key Enter",
                                                    "key Down", "key Enter", "key Ctrl+Z", "key Ctrl+Z"},
                                                   SaveAs("BACK.WAD"),
                                                   {"key Esc"}}));
    ASSERT_EQ(r.status, 0) << r.out;
    SavedLevel as = ReadSavedLevel(dir + "/AS.WAD", "E1M6");
    SavedLevel back = ReadSavedLevel(dir + "/BACK.WAD", "E1M6");
    ASSERT_EQ(as.entries.size(), 10u);
    ASSERT_EQ(back.entries.size(), 10u);
    EXPECT_FALSE(Records(as) == Records(o));
    ExpectRecordsAsLoaded(back, o);
    std::filesystem::remove_all(dir);
}

TEST(UndoE1M5Session, EscLeavesWithoutAskingOnceEverythingIsUndone) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    std::string dir = fixture::TempDir("undo-esc");
    // Were the level still marked as changed, Esc would ask, and the used-up
    // script would end the program with status 5.
    fixture::ChildResult r =
        RunSession(dir, Join({{"key V"}, Jump(13), {"key Del", "key Ctrl+Z", "key Esc"}}));
    EXPECT_EQ(r.status, 0) << r.out;
    std::filesystem::remove_all(dir);
}

// On the level as loaded, test play, the preview and the precise-nodes
// preference are no change: the status bar shows none, Ctrl+Z has nothing
// to undo, and Esc leaves without asking (were the level marked as changed,
// Esc would ask, and the used-up script would end the program with status 5).
TEST(UndoE1M5Session, TestPlayThePreviewAndAPreferenceAreNoChange) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    const struct {
        const char *what;
        Script keys;
    } cases[] = {
        {"test play", {"key F7"}},
        {"the preview", Join({Jump(10), {"key F6", "key Up", "key Right", "key Esc"}})},
        {"precise nodes", {"key F5", "key 8"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = fixture::TempDir("undo-nochange");
        fixture::ChildResult r =
            RunSession(dir, Join({c.keys, {"key Ctrl+Z", "poll 1", "shot after.png", "key Esc"}}), "",
                       StandInEngine(dir));
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(std::filesystem::exists(dir + "/played"), Plays(c.keys));
        fixture::ScreenPicture shot = fixture::ReadScreenShot(dir + "/after.png");
        EXPECT_TRUE(fixture::ShowsText(shot, "on E1M5"));
        EXPECT_EQ(Marks(shot), std::make_pair(false, false));
        std::filesystem::remove_all(dir);
    }
}

} // namespace
