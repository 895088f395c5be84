// Pop-up and pull-down menus driven by input scripts on the headless screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/menus.h"
#include "menus/menutest.h"
#include "support/child.h"

using namespace menutest;

namespace {

struct MenuCase {
    std::vector<std::string> script;
    int expected;
};

std::string Describe(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + "; ";
    return s;
}

// The editor's File menu: hot keys S, A, P, Q; Print is unavailable.
int FileMenu(int x0 = 18) {
    return PullDownMenu(x0, 19, "Save         F2", PCKEY_F1 + 0x100, 'S', 1, "Save As ExMx F3",
                        PCKEY_F1 + 0x200, 'A', 6, "Print          ", -1, 'P', -1, "Quit          Q", 'Q', 'Q',
                        1, nullptr);
}

} // namespace

using MenuTest = ScreenTest;
using MenuMouseTest = MouseScreenTest;

TEST_F(MenuTest, NumberedMenuLayout) {
    // A centred numbered menu of 3 items, title of 6 characters, items of 5:
    // 93 pixels wide and 58 high; the first item is highlighted at once.
    std::string path = ShotPath("numbered");
    Script({"poll 1", "shot " + path, "key Enter"});
    EXPECT_EQ(DisplayMenu(-1, -1, "Title6", "aaaaa", "bbbbb", "ccccc", nullptr), 1);
    Shot s = LoadShot(path);
    ASSERT_EQ(s.width, 640);
    int x0 = (639 - 93) / 2, y0 = (479 - 58) / 2;
    EXPECT_TRUE(PanelAt(s, x0, y0, x0 + 93, y0 + 58));
    EXPECT_TRUE(TextAt(s, x0 + 10, y0 + 8, "Title6", YELLOW));
    EXPECT_TRUE(TextAt(s, x0 + 26, y0 + 24, "- aaaaa", WHITE));
    EXPECT_TRUE(TextAt(s, x0 + 26, y0 + 34, "- bbbbb", BLACK));
    EXPECT_TRUE(TextAt(s, x0 + 26, y0 + 44, "- ccccc", BLACK));
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(TextAt(s, x0 + 10, y0 + 24 + 10 * i, std::to_string(i + 1), WHITE));
}

TEST_F(MenuTest, PullDownMenuLayout) {
    // Hot letters in white over the item text, an unavailable item in dark
    // grey without one; no title, so items start 8 pixels below the top.
    std::string path = ShotPath("pulldown");
    Script({"poll 1", "shot " + path, "key Esc"});
    EXPECT_EQ(FileMenu(), 0);
    Shot s = LoadShot(path);
    int x0 = 18, y0 = 19, x1 = 18 + 8 * 15 + 19, y1 = 19 + 4 * 10 + 12;
    EXPECT_TRUE(PanelAt(s, x0, y0, x1, y1));
    EXPECT_TRUE(TextAt(s, x0 + 10, 27, "Save         F2", WHITE));
    EXPECT_TRUE(TextAt(s, x0 + 10, 37, "Save ", BLACK));
    EXPECT_TRUE(TextAt(s, x0 + 8 * 6 + 2, 37, "A", WHITE));
    EXPECT_TRUE(TextAt(s, x0 + 8 * 7 + 2, 37, "s ExMx F3", BLACK));
    EXPECT_TRUE(TextAt(s, x0 + 10, 47, "Print", DARKGRAY));
    EXPECT_TRUE(TextAt(s, x0 + 10, 57, "Q", WHITE));
    EXPECT_TRUE(TextAt(s, x0 + 18, 57, "uit          Q", BLACK));

    // Opened at x0 = ScrMaxX (the Help menu), the panel ends at the right edge.
    StartScript({"key Esc"});
    EXPECT_EQ(FileMenu(ScrMaxX), 0);
    Shot screen = Screen();
    EXPECT_EQ(screen.At(ScrMaxX, y1), DARKGRAY);
    EXPECT_EQ(screen.At(ScrMaxX - 139, y0), WHITE);
    EXPECT_EQ(screen.At(ScrMaxX - 140, y0), BLACK);
}

TEST_F(MenuTest, NumberedMenuKeys) {
    const MenuCase four[] = {
        {{"key Up", "key Enter"}, 4},                                       // wraps to the last
        {{"key Down", "key Down", "key Down", "key Down", "key Enter"}, 1}, // and back to the first
        {{"key Down", "key PgDn", "key Enter"}, 4},                         // clamped to the last
        {{"key End", "key PgUp", "key Enter"}, 1},                          // clamped to the first
        {{"key End", "key Up", "key Enter"}, 3},
        {{"key End", "key Home", "key Enter"}, 1},
        {{"key 3"}, 3},
        {{"key 5", "key Enter"}, 1}, // no fifth item: a beep, the highlight stays
        {{"key a", "key Enter"}, 1}, // no letters in a menu of up to nine items
        {{"key Tab", "key Down", "key Enter"}, 2},
        {{"key Down", "key Esc"}, 0},
    };
    for (const MenuCase &c : four) {
        SCOPED_TRACE(Describe(c.script));
        StartScript(c.script);
        EXPECT_EQ(DisplayMenu(-1, -1, "Four", "one", "two", "three", "four", nullptr), c.expected);
    }

    const MenuCase twelve[] = {
        {{"key b"}, 11},
        {{"key B"}, 11},
        {{"key a"}, 10},
        {{"key c"}, 12},
        {{"key d", "key Enter"}, 1},
        {{"key 9"}, 9},
        {{"key PgDn", "key PgDn", "key PgDn", "key Enter"}, 12},
    };
    for (const MenuCase &c : twelve) {
        SCOPED_TRACE(Describe(c.script));
        StartScript(c.script);
        EXPECT_EQ(DisplayMenu(0, 0, nullptr, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                              nullptr),
                  c.expected);
    }
    // At most 30 items are taken; the thirtieth is "U".
    auto thirty = [] {
        return DisplayMenu(0, 0, nullptr, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                           "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27",
                           "28", "29", "30", "31", nullptr);
    };
    StartScript({"key End", "key Enter"});
    EXPECT_EQ(thirty(), 30);
    StartScript({"key u"});
    EXPECT_EQ(thirty(), 30);
    StartScript({"key v", "key Enter"});
    EXPECT_EQ(thirty(), 1);

    StartScript({"key c"});
    EXPECT_EQ(
        DisplayMenu(0, 0, nullptr, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", nullptr),
        12);
    // Items ten and up are numbered A, B, C; the chosen one is white.
    Shot s = Screen();
    EXPECT_TRUE(TextAt(s, 10, 8 + 10 * 8, "9", WHITE));
    EXPECT_TRUE(TextAt(s, 10, 8 + 10 * 9, "A", WHITE));
    EXPECT_TRUE(TextAt(s, 10, 8 + 10 * 10, "B", WHITE));
    EXPECT_TRUE(TextAt(s, 26, 8 + 10 * 10, "- 11", BLACK));
    EXPECT_TRUE(TextAt(s, 10, 8 + 10 * 11, "C", WHITE));
    EXPECT_TRUE(TextAt(s, 26, 8 + 10 * 11, "- 12", WHITE));
}

TEST_F(MenuTest, HotKeyMenuKeys) {
    const MenuCase cases[] = {
        {{"key q"}, 'Q'},
        {{"key Q"}, 'Q'},
        {{"key 3"}, -1}, // an unavailable item can still be chosen
        {{"key p"}, -1},
        {{"key a"}, PCKEY_F1 + 0x200},
        {{"key x", "key Enter"}, PCKEY_F1 + 0x100}, // a beep, the highlight stays
        {{"key Down", "key x", "key Enter"}, PCKEY_F1 + 0x200},
        {{"key F1", "key Enter"}, PCKEY_F1 + 0x100},
        {{"key Up", "key Enter"}, 'Q'},
        {{"key Esc"}, 0},
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(Describe(c.script));
        StartScript(c.script);
        EXPECT_EQ(FileMenu(), c.expected);
    }

    // Hot keys are tried in order: the first item with the key wins.
    StartScript({"key d"});
    EXPECT_EQ(PullDownMenu(0, 0, "Delete", PCKEY_DEL, 'D', 1, "Duplicate", 'U', 'D', 1, nullptr), PCKEY_DEL);

    // With ten or more items a letter names an item first: "a" is item 10
    // even though item 1 has the hot key A; "b" (no item 11) is a hot key.
    const char *items[10] = {"Alpha",   "Bravo", "Charlie", "Delta", "Echo",
                             "Foxtrot", "Golf",  "Hotel",   "India", "Juliet"};
    int hot[10], pos[10];
    for (int i = 0; i < 10; i++)
        hot[i] = 'A' + i, pos[i] = 1;
    StartScript({"key a"});
    EXPECT_EQ(DisplayMenuArray(0, 0, nullptr, 10, hot, items, pos), 10);
    StartScript({"key b"});
    EXPECT_EQ(DisplayMenuArray(0, 0, nullptr, 10, hot, items, pos), 2);
}

TEST_F(MenuMouseTest, MouseRules) {
    // Menu at (100, 100) with a title: items at y 124, 134, 144; the mouse
    // counts from x 100 to 100 + 8 * 6 + 53 = 201.
    const MenuCase cases[] = {
        {{"mouse 150 136 1", "mouse 150 136 0"}, 2},                          // press and release on an item
        {{"mouse 150 126 1", "mouse 150 146 1", "mouse 150 146 0"}, 3},       // drag, choose on release
        {{"key Down", "mouse 400 300 1", "mouse 400 300 0"}, 2},              // outside: the highlighted one
        {{"mouse 201 146 1", "mouse 201 146 0"}, 3},                          // right end of the range
        {{"mouse 202 146 1", "mouse 202 146 0"}, 1},                          // just beyond it
        {{"mouse 150 115 1", "mouse 150 115 0"}, 1},                          // 9 pixels above the first item
        {{"mouse 150 114 1", "mouse 150 114 0"}, 0},                          // 10 above: out of range
        {{"mouse 150 108 1", "mouse 150 108 0"}, 0},                          // on the title
        {{"mouse 150 154 1", "mouse 150 154 0"}, 0},                          // below the items
        {{"mouse 150 136 2"}, 0},                                             // right button cancels
        {{"mouse 150 136 1", "mouse 150 136 3"}, 0},                          // whatever else is held
        {{"mouse 150 136 5", "mouse 150 136 0", "key Down", "key Enter"}, 2}, // not exactly the left button
        {{"mouse 150 146 1", "mouse 150 146 1", "key Up", "key Enter"}, 3},   // keys work while it is held
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(Describe(c.script));
        StartScript(c.script);
        EXPECT_EQ(DisplayMenu(100, 100, "Title", "first", "second", "third", nullptr), c.expected);
        EXPECT_TRUE(PlatformMouseVisible());
    }
    EXPECT_EQ(PointerX, 150);
    EXPECT_EQ(PointerY, 146);

    // Without a title the items start at y0 + 8.
    StartScript({"mouse 20 38 1", "mouse 20 38 0"});
    EXPECT_EQ(FileMenu(), PCKEY_F1 + 0x200);
    StartScript({"mouse 20 18 1", "mouse 20 18 0"});
    EXPECT_EQ(FileMenu(), PCKEY_F1 + 0x100);
    StartScript({"mouse 20 16 1", "mouse 20 16 0"});
    EXPECT_EQ(FileMenu(), 0);
}

TEST(MenuFatal, InvalidPullDownArguments) {
    struct {
        int retnkey, permkey, highlight;
    } bad[] = {{0, 'A', 1}, {'A', 0, 1}, {'A', 'A', 0}};
    for (auto b : bad) {
        auto r = fixture::RunInChild([&] {
            OpenScreen();
            Script({"key Enter"});
            PullDownMenu(0, 0, "Fine", 'F', 'F', 1, "Broken", b.retnkey, b.permkey, b.highlight, nullptr);
        });
        EXPECT_EQ(r.status, 5);
        EXPECT_NE(r.out.find("BUG: PullDownMenu() called with invalid arguments"), std::string::npos)
            << r.out;
    }
    // A menu waiting for input after the script is used up ends, not hangs.
    auto r = fixture::RunInChild([] {
        OpenScreen(true);
        DisplayMenu(-1, -1, nullptr, "one", nullptr);
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("used up"), std::string::npos) << r.out;
}
