// The preview end to end: build/talverin headless on a fixture main WAD,
// opened with F6 and from the Modes menu, at a Thing and at the pointer;
// walking, turning and raising the eye as the status line tells; leaving to
// the map as it was, with nothing saved; outside the map and in the
// 16-colour mode a message and no preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/levelbuilder.h"
#include "support/screentext.h"
#include "support/wadwriter.h"

namespace {

using fixture::Bytes;

fixture::Picture Patch(int colour) {
    fixture::Picture p;
    p.width = 64;
    p.height = 128;
    p.pixels.assign(64 * 128, colour);
    return p;
}

class PreviewProgram : public testing::Test {
  protected:
    void SetUp() override {
        dir = fixture::TempDir("preview-e2e");
        fixture::Wad w("IWAD");
        w.Add("PLAYPAL", fixture::MakePalette());
        w.Add("PNAMES", fixture::PackPNames({"P1"}));
        w.Add("TEXTURE1", fixture::PackTextures({{"WALL", 64, 128, {{0, 0, 0}}}}));
        w.Add("P1", fixture::PackPicture(Patch(50)));
        w.Add("F_START");
        w.Add("FLOOR", Bytes(4096, 80));
        w.Add("F_END");
        // A room of 256 x 256 around the origin with a Thing at (-64, 32)
        // facing north-east.
        fixture::LevelData l =
            fixture::RectangleRoom(-128, -128, 128, 128, {0, 72, "FLOOR", "FLOOR", 200, 0, 0}, "WALL");
        l.things.push_back({-64, 32, 45, 1, 7});
        w.AddLevel("E1M1", l);
        w.Write(dir + "/MAIN.WAD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The screen is 640 x 480; the mouse starts at the centre, (319, 239),
    // the map point (0, 0) at scale 1.
    fixture::ChildResult Run(const std::vector<std::string> &script, const std::string &video = "-v 2") {
        std::ofstream s(dir + "/input.txt");
        for (const std::string &l : script)
            s << l << "\n";
        s.close();
        std::string cmd = "TALVERIN_HEAP=16000000 TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir +
                          "/input.txt " + TALVERIN_BINARY_DIR + "/talverin +reminder1 -w MAIN.WAD -z 1 " +
                          video;
        return fixture::RunCommand(cmd, "E 1 1\nQ\n", dir);
    }
    static std::string At(int x, int y) {
        return "mouse " + std::to_string(319 + x) + " " + std::to_string(239 - y) + " 0";
    }
    std::string Shot(const std::string &name) { return "shot " + Path(name); }
    std::string Path(const std::string &n) const { return dir + "/" + n; }
    bool Shows(const std::string &shot, const std::string &text) {
        return fixture::ShowsText(fixture::ReadScreenShot(Path(shot)), text);
    }
    bool SameScreens(const std::string &a, const std::string &b) {
        fixture::ScreenPicture pa = fixture::ReadScreenShot(Path(a)), pb = fixture::ReadScreenShot(Path(b));
        return pa.width > 0 && pa.width == pb.width && pa.height == pb.height && pa.pixels == pb.pixels;
    }
    std::string dir;
};

// In the Things mode with Thing #0 under the pointer: the camera stands on it, facing
// its angle, 41 above the floor.  Walking, turning and the eye's height
// follow the keys; Esc leaves to the map exactly as it was, and Esc there
// leaves at once: nothing changed and nothing was saved.
TEST_F(PreviewProgram, AtTheThingWalkTurnAndLeave) {
    fixture::ChildResult r = Run({At(-64, 32), "poll 2", Shot("map1.png"), "key F6", Shot("p1.png"), "key Up",
                                  Shot("p2.png"), "key Left", Shot("p3.png"), "key Shift+Right", "key PgUp",
                                  Shot("p4.png"), "key Esc", "poll 2", Shot("map2.png"), "key Esc"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Shows("p1.png", "X -64 Y 32 Eye 41 Angle 45  Sector #0 floor 0 ceiling 72 light 200"));
    // 16 units along 45 degrees.
    EXPECT_TRUE(Shows("p2.png", "X -53 Y 43 Eye 41 Angle 45"));
    EXPECT_TRUE(Shows("p3.png", "X -53 Y 43 Eye 41 Angle 51"));
    EXPECT_TRUE(Shows("p4.png", "X -53 Y 43 Eye 49 Angle 28"));
    EXPECT_FALSE(SameScreens("p1.png", "p2.png"));
    EXPECT_FALSE(SameScreens("p2.png", "p3.png"));
    EXPECT_TRUE(SameScreens("map1.png", "map2.png"));
    EXPECT_FALSE(std::filesystem::exists(Path("E1M1.WAD")));
}

// In another mode the camera stands at the pointer, facing north; the mouse
// turns it; Enter
// leaves and centres the map on where the camera went.
TEST_F(PreviewProgram, AtThePointerAndEnterCentresTheMap) {
    fixture::ChildResult r =
        Run({"key s", At(32, -48), "poll 2", "key F6", Shot("p1.png"), "key Shift+Up", Shot("p2.png"),
             // 100 pixels to the right of the centre turn 100 * 48 binary units.
             "mouse 419 239 0", "poll 1", Shot("p3.png"), "key Enter", "poll 2", Shot("map.png"), "key Esc"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Shows("p1.png", "X 32 Y -48 Eye 41 Angle 90  Sector #0"));
    EXPECT_TRUE(Shows("p2.png", "X 32 Y 16 Eye 41 Angle 90"));
    EXPECT_TRUE(Shows("p3.png", "X 32 Y 16 Eye 41 Angle 64"));
    // The coordinates in the menu bar are those of the pointer, now at the
    // centre of the screen.
    EXPECT_TRUE(Shows("map.png", "32, 16"));
    EXPECT_FALSE(std::filesystem::exists(Path("E1M1.WAD")));
}

// The Modes menu's item opens the preview as F6 does (chosen with its
// number, 7); the key 3 still sets the scale 1/3.
TEST_F(PreviewProgram, ModesMenuItemAndTheKey3) {
    fixture::ChildResult r = Run({"key s", "poll 2", "key Alt+M", "key 7", Shot("p1.png"), "key F6", "poll 2",
                                  Shot("map1.png"), "key 3", "poll 2", Shot("map2.png"), "key Esc"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Shows("p1.png", "X 0 Y 0 Eye 41 Angle 90  Sector #0"));
    EXPECT_TRUE(Shows("map1.png", "Scale: 1/1"));
    EXPECT_TRUE(Shows("map2.png", "Scale: 1/3"));
}

// Outside every Sector a message says so and the map stays.
TEST_F(PreviewProgram, OutsideTheMap) {
    fixture::ChildResult r = Run({"key s", At(200, 0), "poll 2", Shot("map1.png"), "key F6", Shot("msg.png"),
                                  "key Space", "poll 2", Shot("map2.png"), "key Esc"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Shows("msg.png", "The camera would stand outside every Sector."));
    EXPECT_TRUE(SameScreens("map1.png", "map2.png"));
}

// The 16-colour mode cannot show the game's colours.
TEST_F(PreviewProgram, SixteenColourMode) {
    fixture::ChildResult r = Run({"poll 2", Shot("map1.png"), "key F6", Shot("msg.png"), "key Space",
                                  "poll 2", Shot("map2.png"), "key Esc"},
                                 "-v 0");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Shows("msg.png", "The 3D preview needs 256 colours."));
    EXPECT_TRUE(SameScreens("map1.png", "map2.png"));
}

} // namespace
