// The check menu, the statistics window, the please-wait box and the problem
// box: layout, colours, keys and log lines; the questions of the player
// start check.
#include <algorithm>
#include <cstring>
#include <string>

#include "edit/edit.h"
#include "editobj/check_fixture.h"

namespace {

using checkfix::TextAt;
using fixture::CurrentScreen;

// Draws the boxes of the level checks on the headless screen and compares pixels, glyphs, return
// values and log text with what is expected. A test queues its input lines first, because a box
// waits for a key inside the call, and then makes the call and reads the screen or a picture taken
// while the box was up. Input is consumed in order, so a "shot" line has to precede the key that
// closes the box it photographs. Expected places are worked out from a box's top left corner,
// which is centred when -1, -1 is passed.
class CheckBoxesTest : public checkfix::CheckTest {};

TEST_F(CheckBoxesTest, ProblemBoxLayoutKeysAndLog) {
    // The last field is the result expected from CheckFailed, TRUE for Esc and FALSE for another
    // key. It also selects which picture is expected afterwards, since Esc leaves the text
    // standing and another key replaces it.
    struct Case {
        const char *prompt1, *prompt2;
        Bool fatal;
        const char *key;
        Bool esc;
    } cases[] = {
        {"short", "second line", FALSE, "key Esc", TRUE},
        {"short", nullptr, FALSE, "key Esc", TRUE},
        {"ERROR: LineDef #5 has no first SideDef!", nullptr, TRUE, "key Esc", TRUE},
        {"Error: Sector #3 has its ceiling too high",
         "The maximum difference allowed is 1023 (ceiling - floor)", TRUE, "key Esc", TRUE},
        {"a problem", "with two lines", FALSE, "key Space", FALSE},
        {"a fatal problem", nullptr, TRUE, "key y", FALSE},
    };
    // Gathers the lines of all the cases, because the log is never emptied between them and is
    // compared once at the end.
    std::string wantLog;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prompt1);
        // Wipes the previous box, which may have been wider, so that its leftover pixels cannot
        // satisfy or spoil the checks of this one.
        ClearScreen();
        PlatformPushInputLine(c.key);
        EXPECT_EQ(CheckFailed(-1, -1, c.prompt1, c.prompt2, c.fatal), c.esc);
        // The width follows the longest line but has a minimum, 44 characters for a fatal problem
        // and 27 otherwise. "short" therefore still gets 8 * 27 + 22 = 238 pixels, while the 56
        // characters of the "maximum difference" line widen its box to 8 * 56 + 22 = 470.
        int len = c.fatal ? 44 : 27;
        len = std::max<int>(len, static_cast<int>(std::strlen(c.prompt1)));
        if (c.prompt2) len = std::max<int>(len, static_cast<int>(std::strlen(c.prompt2)));
        // A second prompt makes the box one text line, 10 pixels, taller.
        int h = c.prompt2 ? 73 : 63;
        int x0 = (ScrMaxX - 8 * len - 22) / 2, y0 = (ScrMaxY - h) / 2;
        auto pic = CurrentScreen();
        // The panel's corners.
        EXPECT_EQ(pic.pixels[static_cast<size_t>(y0) * pic.width + x0], static_cast<uint32_t>(WHITE));
        // The offsets are inclusive: this is the last pixel of the dark lower right edge, and the
        // black pixel tested next lies one step further out on both axes.
        EXPECT_EQ(pic.pixels[static_cast<size_t>(y0 + h) * pic.width + x0 + 8 * len + 22],
                  static_cast<uint32_t>(DARKGRAY));
        EXPECT_EQ(pic.pixels[static_cast<size_t>(y0 + h + 1) * pic.width + x0 + 8 * len + 23],
                  static_cast<uint32_t>(BLACK));
        // The screen is read after the call has returned, so this is what the box leaves behind,
        // not what it showed while waiting.
        if (!c.esc) {
            // Any other key leaves the box empty but for one line.
            EXPECT_TRUE(TextAt(pic, x0 + 4 * len - 94, y0 + 28, "Verifying other objects...", BLACK));
            EXPECT_FALSE(fixture::ShowsText(pic, c.prompt1));
        } else {
            // Top of the three-line block below the prompts, moved down 10 pixels by a second
            // prompt. A fatal box uses its first and third lines, any other box its second and
            // third.
            int next = c.prompt2 ? y0 + 38 : y0 + 28;
            EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 8, "Verification failed:", RED));
            EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 18, c.prompt1, WHITE));
            if (c.prompt2) {
                EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 28, c.prompt2, WHITE));
            }
            if (c.fatal) {
                EXPECT_TRUE(
                    TextAt(pic, x0 + 10, next, "HERETIC will crash if you play with this level.", WHITE));
                EXPECT_TRUE(TextAt(pic, x0 + 10, next + 20, "Press any key to see the object", YELLOW));
            } else {
                EXPECT_TRUE(TextAt(pic, x0 + 10, next + 10, "Press Esc to see the object,", YELLOW));
                EXPECT_TRUE(TextAt(pic, x0 + 10, next + 20, "or any other key to continue", YELLOW));
            }
        }
        // Each prompt is logged on its own line after a tab, and a fatal problem adds an empty
        // line. The key pressed leaves no trace in the log.
        wantLog += std::string("\t") + c.prompt1 + "\n";
        if (c.prompt2) wantLog += std::string("\t") + c.prompt2 + "\n";
        if (c.fatal) wantLog += "\n";
    }
    EXPECT_EQ(Log(), wantLog);
}

// With a given corner of (20, 30) the text starts 10 pixels to the right and the prompt 18 below,
// at (30, 48). Were the prompt used as a format string, its %s and %d would read arguments that
// were never passed.
TEST_F(CheckBoxesTest, ProblemBoxAtAGivenPlaceAndPromptsDrawnAsPlainText) {
    PlatformPushInputLine("key Esc");
    // A texture name may hold a per cent sign: it is shown as it is.
    EXPECT_TRUE(CheckFailed(20, 30, "Invalid name %s %d", nullptr, FALSE));
    auto pic = CurrentScreen();
    EXPECT_TRUE(TextAt(pic, 30, 38, "Verification failed:", RED));
    EXPECT_TRUE(TextAt(pic, 30, 48, "Invalid name %s %d", WHITE));
    EXPECT_EQ(Log(), "\tInvalid name %s %d\n");
}

// No key is queued here, as this box is only drawn and does not wait. Its width is the 19
// characters of "Checking objects..." at 8 pixels each plus a margin of 10 on both sides: 152 + 20
// = 172.
TEST_F(CheckBoxesTest, PleaseWaitBox) {
    CheckingObjects(-1, -1);
    auto pic = CurrentScreen();
    int x0 = (ScrMaxX - 172) / 2, y0 = (ScrMaxY - 30) / 2;
    EXPECT_EQ(pic.pixels[static_cast<size_t>(y0) * pic.width + x0], static_cast<uint32_t>(WHITE));
    EXPECT_EQ(pic.pixels[static_cast<size_t>(y0 + 30) * pic.width + x0 + 172],
              static_cast<uint32_t>(DARKGRAY));
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 5, "Checking objects...", BLACK));
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 15, "   Please wait", BLACK));
}

TEST_F(CheckBoxesTest, StatisticsCountsSizesAndSwappedArrays) {
    // Sizes are rounded to the nearest kilobyte: 52 Things are 520 bytes
    // (1 K), 127 Vertexes 508 bytes (0 K), 1000 SideDefs 30000 bytes (29 K).
    ResizeLevelArray(KIND_THING, 52);
    ResizeLevelArray(KIND_VERTEX, 127);
    ResizeLevelArray(KIND_LINEDEF, 1000);
    // Together with the LineDefs this covers rounding both ways: 14000 bytes are 13.7 K and show
    // as 14, 30000 bytes are 29.3 K and show as 29.
    ResizeLevelArray(KIND_SIDEDEF, 1000);
    ResizeLevelArray(KIND_SECTOR, 20);
    // Everything but the LineDefs goes to its swap file.
    ObjectsNeeded(KIND_LINEDEF, 0);
    FreeSomeMemory();
    // These two are assertions that stop the test, because the colours checked below mean nothing
    // unless the arrays really are split between memory and swap files.
    ASSERT_EQ(Things, nullptr);
    ASSERT_NE(LineDefs, nullptr);
    PlatformPushInputLine("key Space");
    Statistics(-1, -1);
    auto pic = CurrentScreen();
    int x0 = (ScrMaxX - 270) / 2, y0 = (ScrMaxY - 100) / 2;
    EXPECT_EQ(pic.pixels[static_cast<size_t>(y0 + 100) * pic.width + x0 + 270],
              static_cast<uint32_t>(DARKGRAY));
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 5, "Statistics", WHITE));
    // DARKGRAY marks a kind whose array is swapped out and BLACK one that is in memory. The counts
    // are padded to end in the same column, so the spaces are part of what is checked.
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 25, "Number of Things:     52 (1 K)", DARKGRAY));
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 35, "Number of Vertices:  127 (0 K)", DARKGRAY));
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 45, "Number of LineDefs: 1000 (14 K)", BLACK));
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 55, "Number of SideDefs: 1000 (29 K)", DARKGRAY));
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 65, "Number of Sectors:    20 (1 K)", DARKGRAY));
    EXPECT_TRUE(TextAt(pic, x0 + 10, y0 + 85, "Press any key to continue...", YELLOW));
    // Showing the counts brings nothing back into memory.
    EXPECT_EQ(Things, nullptr);
    EXPECT_EQ(SideDefs, nullptr);
}

// Kinds without objects are drawn in BLACK, not in the colour of swapped arrays. From the corner
// (5, 7) the rows keep the offsets of the centred box: 7 + 25 = 32 for Things and 7 + 65 = 72 for
// Sectors.
TEST_F(CheckBoxesTest, StatisticsOfAnEmptyLevelAtAGivenPlace) {
    PlatformPushInputLine("key Esc");
    Statistics(5, 7);
    auto pic = CurrentScreen();
    EXPECT_TRUE(TextAt(pic, 15, 12, "Statistics", WHITE));
    EXPECT_TRUE(TextAt(pic, 15, 32, "Number of Things:      0 (0 K)", BLACK));
    EXPECT_TRUE(TextAt(pic, 15, 72, "Number of Sectors:     0 (0 K)", BLACK));
}

TEST_F(CheckBoxesTest, MenuTitleOnlyWhenCentredAndItsItemsRunTheChecks) {
    fixture::PutLevel(checkfix::OneRoom());
    // From the F10 key: centred, with a title; item 1 shows the counts.
    std::string shot = dir + "/menu.png";
    // Three inputs serve two boxes: the picture is taken while the menu waits, "1" picks the
    // counts, and Space closes the statistics window, which is still on the screen afterwards.
    PlatformPushInputLine(("shot " + shot).c_str());
    PlatformPushInputLine("key 1");
    PlatformPushInputLine("key Space");
    CheckLevel(-1, -1);
    // Has to be read before the next part, which writes its picture to the same path.
    auto menu = fixture::ReadScreenShot(shot);
    EXPECT_TRUE(fixture::ShowsText(menu, "Check level consistency"));
    EXPECT_TRUE(fixture::ShowsText(menu, "Check if all Sectors are closed"));
    EXPECT_TRUE(fixture::ShowsText(CurrentScreen(), "Number of Things:      1 (0 K)"));

    // From the menu bar: no title.
    PlatformPushInputLine(("shot " + shot).c_str());
    PlatformPushInputLine("key Esc");
    CheckLevel(354, 19);
    menu = fixture::ReadScreenShot(shot);
    EXPECT_FALSE(fixture::ShowsText(menu, "Check level consistency"));
    EXPECT_TRUE(fixture::ShowsText(menu, "Number of objects"));
    EXPECT_TRUE(fixture::ShowsText(menu, "Check all cross-references"));
    EXPECT_TRUE(fixture::ShowsText(menu, "Check for missing textures"));
    EXPECT_TRUE(fixture::ShowsText(menu, "Check texture names"));
    // The log is still empty from the start of the test, so this also shows that the counts of
    // item 1 log nothing.
    EXPECT_EQ(Log(), "") << "cancelling runs nothing";

    // Items 2 to 5 run the four checks, each on a consistent level.
    const char *items[] = {"2", "3", "4", "5"};
    std::string want;
    // Only the choice itself is queued for each item: on a consistent level the checks find no
    // problem and so show no box that needs an answer.
    for (const char *item : items) {
        PlatformPushInputLine((std::string("key ") + item).c_str());
        CheckLevel(354, 19);
    }
    EXPECT_EQ(Log(), "\nVerifying Sectors...\n\nVerifying cross-references...\n\nVerifying textures...\n"
                     "\nVerifying texture names...\n");
    EXPECT_TRUE(fixture::LevelInvariants());
    // The checks may only look: the level must come back byte for byte and must not be marked as
    // changed.
    EXPECT_TRUE(checkfix::SameLevel(fixture::TakeLevel(), checkfix::OneRoom()));
    EXPECT_FALSE(MadeChanges);
}

TEST_F(CheckBoxesTest, PlayerStartQuestionsNameWhatIsMissing) {
    const std::string multi = "use this level for multi-player games.  Press Y to return to the editor.";
    const std::string dm = "starting points to play DeathMatch games.  Press Y to return to the editor.";
    // The meaning of "y" depends on the question. Without a player 1 start it means save anyway,
    // so the result is TRUE; in the other questions it means return to the editor, so the result
    // is FALSE. Expert mode still asks about player 1 but skips the rest, as {1, 2, 3} shows. One
    // question is the most that is asked: {4, 3, 1} also lacks DeathMatch starts, yet "n" to the
    // player 2 question ends the check with TRUE.
    const struct {
        std::vector<int16_t> types;
        Bool expert;
        std::string answer;
        std::vector<std::pair<std::string, std::string>> boxes;
        Bool result;
    } cases[] = {
        {{2, 3, 4, 11, 11, 11, 11},
         TRUE,
         "y",
         {{"Warning: there is no player 1 starting point!  HERETIC will crash if",
           "you play with this level.  Do you really want to save it?"}},
         TRUE},
        {{4, 3, 1},
         FALSE,
         "n",
         {{"Warning: there is no player 2 starting point.  You will not be able to", multi}},
         TRUE},
        {{1, 2, 4},
         FALSE,
         "y",
         {{"Warning: there is no player 3 starting point.  You will not be able to", multi}},
         FALSE},
        {{1, 2, 3}, TRUE, "", {}, TRUE},
        {{1, 2, 3, 4},
         FALSE,
         "y",
         {{"Warning: there are no DeathMatch starting points.  You need at least four", dm}},
         FALSE},
        {{1, 2, 3, 4, 11},
         FALSE,
         "n",
         {{"Warning: there is only one DeathMatch starting point.  You need at least four", dm}},
         TRUE},
        {{11, 1, 2, 3, 4, 11},
         FALSE,
         "n",
         {{"Warning: there are only 2 DeathMatch starting points.  You need at least four", dm}},
         TRUE},
        {{1, 2, 3, 4, 11, 11, 11},
         FALSE,
         "y",
         {{"Warning: there are only 3 DeathMatch starting points.  You need at least four", dm}},
         FALSE},
        {{1, 2, 3, 4, 11, 11, 11, 11}, FALSE, "", {}, TRUE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.types));
        // The level holds nothing but Things, all at one point, since their types alone decide the
        // outcome.
        fixture::LevelData l;
        for (int16_t t : c.types)
            l.things.push_back({0, 0, 0, t, 7});
        fixture::PutLevel(l);
        Expert = c.expert;
        Answer(c.answer);
        EXPECT_EQ(CheckStartingPos(), c.result);
        // Called in every round, as it moves the fixture's count of boxes forward; the next case
        // then sees its own boxes only, and TearDown finds none unchecked.
        EXPECT_TRUE(Boxes(c.boxes));
        EXPECT_FALSE(MadeChanges);
    }
}

} // namespace
