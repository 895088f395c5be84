// Find/Change and Repeat last find from the editor: F4 and Shift+F4, the
// Search menu's two items, the matches marked in the editor's selection,
// and a find repeated from another mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/editor_fixture.h"
#include "objects/objects.h"
#include "support/screentext.h"

namespace {

class FindKeysTest : public editfix::LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        Expert = 0;
        // A room with the four player starts and four deathmatch starts
        // (Things 0 to 7, types 1 to 4 and 11).
        fixture::LevelData l =
            fixture::RectangleRoom(-128, -128, 128, 128, {8, 96, "FLOOR01", "CEIL01", 144, 0, 0}, "WALL");
        fixture::AddStarts(l, -96, 64);
        l.linedefs[1].tag = 5;
        l.linedefs[3].tag = 5;
        fixture::PutLevel(l);
        OpenDisplay();
    }
    bool Shows(const std::string &shot, const std::string &text) {
        return fixture::ShowsText(fixture::ReadScreenShot(Path(shot)), text);
    }
};

TEST_F(FindKeysTest, F4AndTheSearchMenuFindAndRepeat) {
    const std::string a = "shot " + Path("a.png"), b = "shot " + Path("b.png"), c = "shot " + Path("c.png"),
                      d = "shot " + Path("d.png");
    // F4 in the Things mode: deathmatch starts (type 11, Things 4 to 7),
    // marked.  Then the LineDefs mode, where Repeat last find from the
    // Search menu goes back to the Things mode and to the first of them;
    // Shift+F4 goes on to the next.
    Run({"key F4", "key 1", "key b", "type 11", "key Enter", "key 1", a, "key Enter", "poll 1", b, "key L",
         "key Alt+S", "key R", "poll 2", c, "key Shift+F4", "poll 2", d, "key Esc"});
    EXPECT_TRUE(Shows("a.png", "4 Things found and marked."));
    EXPECT_TRUE(Shows("b.png", "Selected Thing (#4)"));
    EXPECT_TRUE(Shows("c.png", "Selected Thing (#4)"));
    EXPECT_TRUE(Shows("c.png", "Editing Things on"));
    EXPECT_TRUE(Shows("d.png", "Selected Thing (#5)"));
    // The Search menu's Find/Change item in the LineDefs mode; tags 5.
    Run({"key L", "key Alt+S", "key F", "key 2", "type 5", "key Enter", "key 2", a, "key Enter", "poll 2", b,
         "key Shift+F4", "poll 2", c, "key Shift+F4", "poll 2", d, "key Esc"});
    EXPECT_TRUE(Shows("a.png", "2 LineDefs found."));
    EXPECT_TRUE(Shows("b.png", "Selected LineDef (#1)"));
    EXPECT_TRUE(Shows("c.png", "Selected LineDef (#3)"));
    EXPECT_TRUE(Shows("d.png", "Selected LineDef (#1)"));
    // A new run of the editor has no find to repeat.
    Run({"key Shift+F4", a, "key Enter", "key Esc"});
    EXPECT_TRUE(Shows("a.png", "There is no find to repeat."));
    EXPECT_EQ(MadeChanges, 0);
}

} // namespace
