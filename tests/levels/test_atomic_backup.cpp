// Saving into the open patch WAD: the unchanged entries are copied from the
// open file while the new file is written beside it; only then does the old
// file become the .BAK and the new file take its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "edit/editor_fixture.h"
#include "nodes/save_fixture.h"

namespace fs = std::filesystem;

namespace {

class BackupSaveTest : public editfix::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        old = fs::current_path();
        fs::current_path(dir);
        Expert = 0;
    }
    void TearDown() override {
        fs::current_path(old);
        EditorTest::TearDown();
    }
    void Quietly(const std::function<void()> &fn) {
        testing::internal::CaptureStdout();
        fn();
        testing::internal::GetCapturedStdout();
    }
    std::set<std::string> Files() {
        std::set<std::string> s;
        for (auto &e : fs::directory_iterator("."))
            s.insert(e.path().filename().string());
        return s;
    }
    fs::path old;
};

} // namespace

TEST_F(BackupSaveTest, SavingIntoTheOpenPatchCopiesTheUnchangedEntriesFromItsBackup) {
    fixture::Wad main("IWAD");
    main.AddLevel("E1M1", fixture::SquareRoom());
    main.Write("MAIN.WAD");
    MainWad = "MAIN.WAD";
    // Derived entries no builder would make, so that copying them shows.
    fixture::LevelData l = fixture::SquareRoom();
    l.segs = fixture::Bytes(36, 0x11);
    l.ssectors = fixture::Bytes(4, 0x22);
    l.nodes = fixture::Bytes(28, 0x33);
    l.reject = fixture::Bytes{0x44};
    l.blockmap = fixture::Bytes(10, 0x55);
    fixture::Wad patch("PWAD");
    patch.AddLevel("E1M1", l);
    patch.Write("MYLEVEL.WAD");
    Quietly([] {
        OpenMainWad("MAIN.WAD");
        OpenPatchWad("MYLEVEL.WAD");
        CloseUnusedWadFiles();
    });
    OpenDisplay();
    Quietly([] { ReadLevelData(1, 1); });

    fixture::Bytes before = patch.Build();
    for (int round = 1; round <= 2; round++) {
        SCOPED_TRACE("save " + std::to_string(round));
        ObjectsNeeded(KIND_THING, 0);
        Things[0].xpos = static_cast<int16_t>(100 * round);
        ObjectsNeeded(0);
        MadeChanges = 1;
        Script({"key Enter"});
        char *name = GetWadFileName(1, 1);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "MYLEVEL.WAD");
        EXPECT_EQ(fixture::ReadFile("MYLEVEL.WAD"), before) << "renamed before the save";
        Bool ok = 0;
        Quietly([&] { ok = SaveLevelData(name); });
        FreeMemory(name);
        EXPECT_TRUE(ok);

        savefix::Saved s = savefix::ReadSaved("MYLEVEL.WAD");
        EXPECT_EQ(s.names.size(), 11u);
        EXPECT_EQ(savefix::Words(s["THINGS"])[0], 100 * round);
        EXPECT_EQ(s["LINEDEFS"], fixture::PackLineDefs(l.linedefs));
        EXPECT_EQ(s["VERTEXES"], fixture::PackVertexes(l.vertexes));
        EXPECT_EQ(s["SEGS"], l.segs);
        EXPECT_EQ(s["SSECTORS"], l.ssectors);
        EXPECT_EQ(s["NODES"], l.nodes);
        EXPECT_EQ(s["REJECT"], l.reject);
        EXPECT_EQ(s["BLOCKMAP"], l.blockmap);
        EXPECT_EQ(fixture::ReadFile("MYLEVEL.BAK"), before);
        EXPECT_EQ(Files(), (std::set<std::string>{"MAIN.WAD", "MYLEVEL.WAD", "MYLEVEL.BAK"}));
        // The level now comes from the new file; the next save backs it up.
        EXPECT_STREQ(Level->wadfile->filename, "MYLEVEL.WAD");
        before = fixture::ReadFile("MYLEVEL.WAD");
    }
}
