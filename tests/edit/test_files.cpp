// Choosing the level and the file to save into, with the backup of an open
// patch WAD; the player-start check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "edit/editor_fixture.h"
#include "nodes/save_fixture.h"

using editfix::EditorTest;

namespace {

// Runs each test in its folder, where relative WAD names are what a user
// would type.
class FileTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        EditorTest::TearDown();
    }
    void OpenMainHere(const fixture::Wad &w) {
        w.Write("MAIN.WAD");
        MainWad = "MAIN.WAD";
        testing::internal::CaptureStdout();
        OpenMainWad(MainWad);
        testing::internal::GetCapturedStdout();
    }
    void OpenPatchHere(const fixture::Wad &w, const char *name) {
        w.Write(name);
        testing::internal::CaptureStdout();
        OpenPatchWad(name);
        CloseUnusedWadFiles();
        testing::internal::GetCapturedStdout();
    }
    void Load(int episode, int mission) {
        testing::internal::CaptureStdout();
        ReadLevelData(episode, mission);
        testing::internal::GetCapturedStdout();
    }
    // Asks for the file name with the scripted answers; "" when cancelled.
    std::string Ask(std::initializer_list<const char *> lines, int episode = 1, int mission = 1) {
        Script(lines);
        char *name = GetWadFileName(episode, mission);
        std::string s = name ? name : "";
        if (name) FreeMemory(name);
        return s;
    }
    static bool SaveQuietly(const char *name) {
        testing::internal::CaptureStdout();
        Bool ok = SaveLevelData(name);
        testing::internal::GetCapturedStdout();
        return ok;
    }
    static bool IsOpen(const char *n) {
        for (WadPtr w = WadFileList; w; w = w->next)
            if (std::strcmp(w->filename, n) == 0) return w->fileinfo != nullptr;
        return false;
    }
    std::filesystem::path old;
};

fixture::Wad MainWithLevels(std::initializer_list<const char *> levels) {
    fixture::Wad w("IWAD");
    for (const char *l : levels)
        w.AddLevel(l, fixture::SquareRoom());
    return w;
}

fixture::Wad PatchWithLevel(const char *level) {
    fixture::Wad w("PWAD");
    w.AddLevel(level, fixture::SquareRoom());
    return w;
}

TEST_F(FileTest, ProposesTheLevelNameOrThePatchItCameFrom) {
    OpenMainHere(MainWithLevels({"E1M1", "E1M2"}));
    OpenDisplay();
    Load(1, 1);
    EXPECT_EQ(Ask({"key Enter"}), "E1M1.WAD");
    EXPECT_EQ(Ask({"key Enter"}, 3, 7), "E3M7.WAD");
    EXPECT_EQ(Ask({"key Esc"}), "");
    ForgetLevelData();
    OpenPatchHere(PatchWithLevel("E1M2"), "MYLEVEL.WAD");
    Load(1, 2);
    // Proposed, and answered with another name that is not open.
    EXPECT_EQ(Ask({"type OTHER.WAD", "key Enter"}, 1, 2), "OTHER.WAD");
    EXPECT_TRUE(IsOpen("MYLEVEL.WAD"));
}

TEST_F(FileTest, NeverWritesTheMainWad) {
    OpenMainHere(MainWithLevels({"E1M1"}));
    OpenDisplay();
    Load(1, 1);
    // The main WAD's name in any case, and another name of the same file,
    // are asked again.
    ASSERT_EQ(::link("MAIN.WAD", "LINKED.WAD"), 0);
    EXPECT_EQ(
        Ask({"type main.wad", "key Enter", "type LINKED.WAD", "key Enter", "type NEW.WAD", "key Enter"}),
        "NEW.WAD");
    EXPECT_TRUE(IsOpen("MAIN.WAD"));
    EXPECT_EQ(fixture::ReadFile("MAIN.WAD"), MainWithLevels({"E1M1"}).Build());
}

TEST_F(FileTest, SavingOverAnOpenPatchKeepsItAsBackup) {
    OpenMainHere(MainWithLevels({"E1M1", "E1M2"}));
    fixture::Wad patch = PatchWithLevel("E1M1");
    patch.AddLevel("E1M2", fixture::SquareRoom());
    OpenPatchHere(patch, "MYLEVEL.WAD");
    fixture::WriteFile("MYLEVEL.BAK", {1, 2, 3}); // an older backup, replaced
    OpenDisplay();
    Load(1, 1);
    EXPECT_EQ(Ask({"key Enter"}), "MYLEVEL.WAD");
    // Nothing is renamed before the new file is complete.
    EXPECT_EQ(fixture::ReadFile("MYLEVEL.WAD"), patch.Build());
    EXPECT_EQ(fixture::ReadFile("MYLEVEL.BAK"), fixture::Bytes({1, 2, 3}));
    EXPECT_TRUE(SaveQuietly("MYLEVEL.WAD"));
    EXPECT_EQ(fixture::ReadFile("MYLEVEL.BAK"), patch.Build());
    savefix::Saved saved = savefix::ReadSaved("MYLEVEL.WAD");
    EXPECT_EQ(saved.names.size(), 11u);
    EXPECT_EQ(saved.names[0], "E1M1");
    // E1M2 is still read from the backup.
    EXPECT_TRUE(IsOpen("MYLEVEL.BAK"));
    EXPECT_STREQ(FindMasterDir(MasterDir, "E1M2")->wadfile->filename, "MYLEVEL.BAK");
    ForgetLevelData();
    Load(1, 2);
    EXPECT_EQ(NumLineDefs, 4);
}

TEST_F(FileTest, BackupOfANameWithoutDotAppendsTheExtension) {
    OpenMainHere(MainWithLevels({"E1M1"}));
    fixture::Wad patch = PatchWithLevel("E1M1");
    OpenPatchHere(patch, "MYLEVEL");
    OpenDisplay();
    Load(1, 1);
    EXPECT_EQ(Ask({"key Enter"}), "MYLEVEL");
    EXPECT_TRUE(SaveQuietly("MYLEVEL"));
    EXPECT_EQ(fixture::ReadFile("MYLEVEL.BAK"), patch.Build());
    EXPECT_EQ(savefix::ReadSaved("MYLEVEL").names.size(), 11u);
}

TEST_F(FileTest, BackupThatIsStillReadIsRefused) {
    OpenMainHere(MainWithLevels({"E1M1", "E1M2"}));
    // MYLEVEL.BAK supplies E1M2 and MYLEVEL.WAD supplies E1M1: both are read.
    fixture::Wad bak = PatchWithLevel("E1M2"), wad = PatchWithLevel("E1M1");
    OpenPatchHere(bak, "MYLEVEL.BAK");
    OpenPatchHere(wad, "MYLEVEL.WAD");
    OpenDisplay();
    Load(1, 1);
    // Saving into MYLEVEL.WAD would replace the backup; saving into the
    // backup itself would rename it onto itself.  Both are refused with a
    // message, then another name is asked for.
    EXPECT_EQ(Ask({"key Enter", "key Space", "type MYLEVEL.BAK", "key Enter", "key Space", "type SAFE.WAD",
                   "key Enter"}),
              "SAFE.WAD");
    EXPECT_EQ(fixture::ReadFile("MYLEVEL.BAK"), bak.Build());
    EXPECT_EQ(fixture::ReadFile("MYLEVEL.WAD"), wad.Build());
    EXPECT_TRUE(IsOpen("MYLEVEL.BAK"));
    EXPECT_TRUE(IsOpen("MYLEVEL.WAD"));
}

TEST_F(FileTest, SelectLevelListsTheLevelsInOrder) {
    OpenMainHere(MainWithLevels({"E1M1", "E2M1", "E1M3"}));
    // A patch bringing a new level appends it at the end of the directory.
    OpenPatchHere(PatchWithLevel("E1M2"), "NEW.WAD");
    OpenDisplay();
    const struct {
        int episode, mission;
        std::vector<const char *> keys;
        int wantep, wantmis;
    } cases[] = {
        {1, 1, {"key Down", "key Enter"}, 1, 2},
        {1, 2, {"key Down", "key Enter"}, 1, 3},
        {0, 3, {"key Enter"}, 1, 3}, // an episode below 1 starts from E1
        {1, 1, {"key End", "key Enter"}, 2, 1},
        {2, 1, {"key Esc"}, 0, 0},
    };
    for (const auto &c : cases) {
        for (const char *k : c.keys)
            PlatformPushInputLine(k);
        int ep = c.episode, mis = c.mission;
        SelectLevel(&ep, &mis);
        EXPECT_EQ(ep, c.wantep) << "from E" << c.episode << "M" << c.mission;
        EXPECT_EQ(mis, c.wantmis) << "from E" << c.episode << "M" << c.mission;
    }
}

TEST_F(EditorTest, PlayerStartCheck) {
    OpenDisplay();
    const struct {
        std::vector<int16_t> types;
        Bool expert;
        const char *key;
        Bool result;
    } cases[] = {
        {{2, 3, 4}, 0, "key y", 1}, // no player 1: Y saves anyway
        {{2, 3, 4}, 0, "key n", 0},
        {{2, 3, 4}, 1, "key n", 0}, // asked even with Expert
        {{1}, 1, nullptr, 1},       // Expert: no further questions
        {{1, 2, 4}, 0, "key y", 0}, // player 3 missing: Y returns to the editor
        {{1, 2, 4}, 0, "key n", 1},
        {{1, 2, 3, 4, 11, 11, 11, 11}, 0, nullptr, 1}, // four deathmatch starts
        {{1, 2, 3, 4, 11, 11}, 0, "key y", 0},
        {{1, 2, 3, 4}, 0, "key Space", 1},
    };
    for (const auto &c : cases) {
        fixture::LevelData l;
        for (int16_t t : c.types)
            l.things.push_back({0, 0, 0, t, 7});
        fixture::PutLevel(l);
        Expert = c.expert;
        if (c.key) Script({c.key});
        EXPECT_EQ(CheckStartingPos(), c.result)
            << "first type " << c.types[0] << ", key " << (c.key ? c.key : "-");
    }
}

} // namespace
