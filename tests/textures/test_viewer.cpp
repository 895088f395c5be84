// The prompt's sprite viewer, run end to end: the program itself on the
// headless display, driven by an input script that takes screenshots.
#include <gtest/gtest.h>

#include <string>

#include "support/child.h"
#include "support/wadwriter.h"
#include "textures/screen.h"

using namespace fixture;

namespace {

Bytes Text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

// Runs the program in dir on the fixture with the prompt lines and the
// input script; returns what it printed.
ChildResult RunViewer(const std::string &dir, const std::string &args, const std::string &prompt,
                      const std::string &script) {
    Wad w("IWAD");
    w.Add("PLAYPAL", MakePalette());
    w.Add("S_START")
        .Add("ZZZZA0", SolidPicture(30))
        .Add("AAAAA0", SolidPicture(40))
        .Add("MMMMA0", SolidPicture(50))
        .Add("S_END");
    w.Write(dir + "/FIX.WAD");
    WriteFile(dir + "/input.txt", Text(script));
    return RunCommand("TALVERIN_DISPLAY=headless TALVERIN_INPUT=input.txt " TALVERIN_BINARY_DIR
                      "/talverin -w FIX.WAD " +
                          args,
                      prompt, dir);
}

} // namespace

TEST(ViewerTest, ViewCommandBrowsesTheSpritesAndReturnsToThePrompt) {
    std::string dir = TempDir("viewer");
    ChildResult r = RunViewer(dir, "", "V\nview mmmma0\nQ\n",
                              "poll 9999\nshot first.png\nkey Down\npoll 9999\nshot second.png\nkey Esc\n"
                              "poll 9999\nshot named.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Goodbye..."), std::string::npos) << r.out;
    // Sorted AAAAA0, MMMMA0, ZZZZA0; the second command starts on the
    // (upper-cased) name it was given.
    const std::pair<const char *, int> shots[] = {{"first", 40}, {"second", 50}, {"named", 50}};
    for (auto &s : shots) {
        texscreen::Shot shot = texscreen::ReadShot(dir + "/" + s.first + ".png");
        ASSERT_TRUE(shot.ok()) << s.first;
        texscreen::Spot sp = texscreen::Find(shot, s.second);
        EXPECT_EQ(sp.count, 64) << s.first;
        for (int other : {30, 40, 50})
            if (other != s.second) {
                EXPECT_EQ(texscreen::Find(shot, other).count, 0) << s.first;
            }
    }
}

TEST(ViewerTest, ViewFromTheSixteenColourModeUsesThePictureMode) {
    std::string dir = TempDir("viewer16");
    ChildResult r = RunViewer(dir, "-v 0", "V ZZZZA0\nQ\n", "poll 9999\nshot z.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.out;
    texscreen::Shot shot = texscreen::ReadShot(dir + "/z.png");
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    // At the left edge, centred vertically: preview at (8 * 6 + 113, 25 + 11).
    texscreen::Spot sp = texscreen::Find(shot, 30);
    EXPECT_EQ(sp.count, 64);
    EXPECT_EQ(sp.x0, 8 * 6 + 113);
    EXPECT_EQ(sp.y0, (199 - 148) / 2 + 11);
}
