// The texture and sprite choosers driven by input scripts on the headless
// display: the lists they offer, where they stand, the mode switches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "mouse/mouse.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"
#include "support/wadwriter.h"
#include "textures/screen.h"
#include "textures/textures.h"
#include "wads/wads.h"

using namespace fixture;
using texscreen::Spot;

namespace {

// Sprites in the directory order ZZZZA0, AAAAA0, MMMMA0 (each its own
// colour), one with an 8-character name, flats and wall textures.
Wad ChooserWad(bool sprites = true, bool send = true) {
    Wad w("IWAD");
    w.Add("PLAYPAL", MakePalette());
    w.Add("PNAMES", PackPNames({"WPATCH"}));
    w.Add("TEXTURE1", PackTextures({{"WALLA", 64, 32, {{0, 0, 0}}}, {"WALLB", 16, 16, {{0, 0, 0}}}}));
    w.Add("WPATCH", SolidPicture(61, 64, 32));
    w.Add("F_START").Add("FLATA", Bytes(4096, 62)).Add("FLATB", Bytes(4096, 63)).Add("F_END");
    if (sprites) {
        w.Add("S_START");
        w.Add("ZZZZA0", SolidPicture(30)).Add("AAAAA0", SolidPicture(40)).Add("MMMMA0", SolidPicture(50));
        w.Add("LONGSPR1", SolidPicture(55));
        if (send) w.Add("S_END");
    }
    w.Add("AFTER", SolidPicture(57));
    return w;
}

class ChooserTest : public testing::Test {
  protected:
    void SetUp() override { dir = TempDir("choosers"); }
    void TearDown() override {
        texscreen::Close();
        CloseWadFiles();
    }
    void Open(const Wad &w) {
        w.Write(dir + "/FIX.WAD");
        OpenMainWad((dir + "/FIX.WAD").c_str());
    }
    // Input script lines for the chooser that follows.  Before each key and
    // screenshot the previews are let draw in full (they stop when a key is
    // waiting).
    void Script(const std::vector<std::string> &lines) {
        PlatformResetInput();
        for (auto &l : lines) {
            PlatformPushInputLine("poll 100000");
            PlatformPushInputLine(l.c_str());
        }
    }
    std::string Shot(const std::string &n) { return dir + "/" + n + ".png"; }
    std::string dir;
};

// The colours of the four sprites, and which of them shows (-1 none, -2
// more than one).
const int SpriteColours[] = {30, 40, 50, 55, 57};
int Showing(const texscreen::Shot &s) {
    int found = -1;
    for (int c : SpriteColours)
        if (texscreen::Find(s, c).count > 0) found = found == -1 ? c : -2;
    return found;
}
} // namespace

TEST_F(ChooserTest, SpritesAreOfferedSortedFromTheFirst) {
    Open(ChooserWad());
    struct Case {
        std::vector<std::string> keys;
        int colour;
    };
    // Sorted: AAAAA0, LONGSPR1, MMMMA0, ZZZZA0.
    const Case cases[] = {
        {{}, 40},
        {{"key Down"}, 55},
        {{"key Down", "key Down"}, 50},
        {{"key End"}, 30},
        {{"key End", "key Home"}, 40},
    };
    texscreen::Open256();
    for (const Case &c : cases) {
        std::vector<std::string> lines = c.keys;
        lines.push_back("shot " + Shot("s"));
        lines.push_back("key Esc");
        Script(lines);
        ChooseSprite(-1, -1, "Sprite viewer", nullptr);
        EXPECT_EQ(Showing(texscreen::ReadShot(Shot("s"))), c.colour) << testing::PrintToString(c.keys);
    }
}

TEST_F(ChooserTest, SpriteChooserStartsAtTheGivenNameCutToEight) {
    Open(ChooserWad());
    texscreen::Open256();
    const std::pair<const char *, int> cases[] = {{"MMMMA0", 50}, {"LONGSPR1XY", 55}, {"ZZZZA0", 30}};
    for (auto &c : cases) {
        Script({"shot " + Shot("s"), "key Esc"});
        ChooseSprite(-1, -1, "Sprite viewer", c.first);
        EXPECT_EQ(Showing(texscreen::ReadShot(Shot("s"))), c.second) << c.first;
    }
}

TEST_F(ChooserTest, SpriteListRunsToTheEndWithoutSEnd) {
    Open(ChooserWad(true, false));
    texscreen::Open256();
    // AFTER follows the sprites and is listed: AAAAA0, AFTER, LONGSPR1, ...
    Script({"key Down", "shot " + Shot("s"), "key Esc"});
    ChooseSprite(-1, -1, "Sprite viewer", nullptr);
    EXPECT_EQ(Showing(texscreen::ReadShot(Shot("s"))), 57);
    Script({"key End", "shot " + Shot("t"), "key Esc"});
    ChooseSprite(-1, -1, "Sprite viewer", nullptr);
    EXPECT_EQ(Showing(texscreen::ReadShot(Shot("t"))), 30);
}

TEST_F(ChooserTest, NoSpritesGiveAnEmptyViewer) {
    for (bool markers : {false, true}) {
        SCOPED_TRACE(markers ? "S_START, S_END" : "no S_START");
        Wad w = ChooserWad(false);
        if (markers) w.Add("S_START").Add("S_END");
        ChildResult r = RunInChild([&] {
            Open(w);
            texscreen::Open256();
            // Enter has nothing to accept; Esc leaves.
            Script({"key Enter", "shot " + Shot("e"), "key Esc"});
            ChooseSprite(-1, -1, "Sprite viewer", nullptr);
            std::printf("back %d", Showing(texscreen::ReadShot(Shot("e"))));
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("\nback -1"), std::string::npos) << r.out;
    }
}

TEST_F(ChooserTest, PositionIsTheCallersOnHighResolutionModes) {
    Open(ChooserWad());
    texscreen::Open256();
    Script({"shot " + Shot("s"), "key Esc"});
    ChooseSprite(37, 23, "Sprite viewer", "AAAAA0");
    Spot sp = texscreen::Find(texscreen::ReadShot(Shot("s")), 40);
    // The preview starts right of the list: 8 pixels for each character of
    // the longest name (LONGSPR1) and 113 of field and list; 11 below the
    // panel's top.
    EXPECT_EQ(sp.x0, 37 + 8 * 8 + 113);
    EXPECT_EQ(sp.y0, 23 + 11);
    EXPECT_EQ(sp.count, 64);
    EXPECT_LT(GfxMode, 0);
}

TEST_F(ChooserTest, SmallestVesaModeIsNotTakenForThePictureMode) {
    // VESA mode 1 is the editor's 640 x 400 display with GfxMode -1, like
    // the temporary picture mode; the chooser must keep to it.
    Open(ChooserWad());
    texscreen::OpenVesa(1);
    ASSERT_EQ(GfxMode, -1);
    ASSERT_FALSE(GfxPictureMode);
    Script({"shot " + Shot("s"), "key Esc"});
    ChooseSprite(37, 23, "Sprite viewer", "AAAAA0");
    texscreen::Shot s = texscreen::ReadShot(Shot("s"));
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 400);
    Spot sp = texscreen::Find(s, 40);
    EXPECT_EQ(sp.x0, 37 + 8 * 8 + 113);
    EXPECT_EQ(sp.y0, 23 + 11);
    EXPECT_EQ(GfxMode, -1);
    EXPECT_EQ(ScrMaxY, 399);
}

TEST_F(ChooserTest, MousePointerIsShownAgainAfterTheChooser) {
    Open(ChooserWad());
    for (bool sixteen : {false, true}) {
        SCOPED_TRACE(sixteen ? "from 16 colours" : "in 256 colours");
        if (sixteen)
            texscreen::Open16();
        else
            texscreen::Open256();
        Script({"key Esc"});
        PlatformSetMousePresent(true);
        CheckMouseDriver();
        ASSERT_TRUE(UseMouse);
        ShowMousePointer();
        ASSERT_TRUE(PlatformMouseVisible());
        ChooseSprite(-1, -1, "Sprite viewer", nullptr);
        EXPECT_TRUE(PlatformMouseVisible());
        UseMouse = 0;
    }
}

TEST_F(ChooserTest, ChoosersSwitchTo320x200AndBack) {
    Open(ChooserWad());
    texscreen::Open16();
    ASSERT_EQ(GfxMode, 2);
    // Sprites and wall textures stand at the left edge, centred vertically
    // (panel 148 high); flats in the middle (panel 85 high, 64 + 8 * 5 +
    // 110 + 74 wide).
    Script({"shot " + Shot("s"), "key Esc"});
    ChooseSprite(37, 23, "Sprite viewer", "AAAAA0");
    texscreen::Shot s = texscreen::ReadShot(Shot("s"));
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 200);
    Spot sp = texscreen::Find(s, 40);
    EXPECT_EQ(sp.x0, 0 + 8 * 8 + 113);
    EXPECT_EQ(sp.y0, (199 - 148) / 2 + 11);
    EXPECT_EQ(GfxMode, 2);
    EXPECT_EQ(ScrMaxX, 639);

    char name[9] = "WALLA";
    Script({"shot " + Shot("w"), "key Down", "key Enter"});
    ChooseWallTexture(37, 23, "Choose a wall texture", 3,
                      std::vector<const char *>{"-", "WALLA", "WALLB"}.data(), name);
    EXPECT_STREQ(name, "WALLB");
    sp = texscreen::Find(texscreen::ReadShot(Shot("w")), 61);
    // "Choose a wall texture" is longer than the names by more than 12.
    int w = 21 - 12;
    EXPECT_EQ(sp.x0, 0 + 8 * w + 113);
    EXPECT_EQ(sp.y0, (199 - 148) / 2 + 11);
    EXPECT_EQ(sp.x1 - sp.x0 + 1, 64);
    EXPECT_EQ(sp.y1 - sp.y0 + 1, 32);
    EXPECT_EQ(GfxMode, 2);

    std::strcpy(name, "FLATA");
    Script({"shot " + Shot("f"), "key Esc"});
    ChooseFloorTexture(37, 23, "Floor", 2, std::vector<const char *>{"FLATA", "FLATB"}.data(), name);
    EXPECT_STREQ(name, "");
    sp = texscreen::Find(texscreen::ReadShot(Shot("f")), 62);
    int x0 = (319 - (8 * 5 + 110 + 64 + 10)) / 2, y0 = (199 - 85) / 2;
    EXPECT_EQ(sp.x0, x0 + 8 * 5 + 113);
    EXPECT_EQ(sp.y0, y0 + 11);
    EXPECT_EQ(sp.count, 64 * 64);
    EXPECT_EQ(GfxMode, 2);
}

TEST_F(ChooserTest, FloorChooserReturnsTheChosenName) {
    Open(ChooserWad());
    texscreen::Open256();
    const char *flats[] = {"FLATA", "FLATB"};
    struct Case {
        std::vector<std::string> keys;
        const char *result;
        int shown; // the flat colour on the screen at the end
    };
    const Case cases[] = {
        {{"key Enter"}, "FLATA", 62},
        {{"type flatb", "key Enter"}, "FLATB", 63},
        {{"key Down", "key Esc"}, "", 63},
    };
    for (const Case &c : cases) {
        char name[9] = "FLATA";
        Script(c.keys);
        ChooseFloorTexture(100, 80, "Floor", 2, flats, name);
        EXPECT_STREQ(name, c.result);
        // The flat's block stands where the caller's position puts it.
        Spot sp = texscreen::FindOnScreen(c.shown);
        EXPECT_EQ(sp.count, 64 * 64);
        EXPECT_EQ(sp.x0, 100 + 8 * 5 + 113);
        EXPECT_EQ(sp.y0, 80 + 11);
    }
}
