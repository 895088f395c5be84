// Preferences: the menu with the current defaults, the texture choosers and
// height prompts, and the new defaults used by later insertions.  A chosen
// name is kept in storage of its own: the option's old text is never
// written over.
#include <gtest/gtest.h>

#include <cstring>

#include "editobj/shapes.h"
#include "editobj/test_shapes_fixture.h"

using namespace shapesfix;

namespace {

// Drives Preferences with scripted keys and then reads the global defaults that it changes. SetUp
// points the five texture options at buffers inside the fixture, and TearDown puts the saved
// pointers and heights back, so a test may assign the globals freely. An option that still holds
// its buffer's address was not set; one that was set is compared by its text.
class PrefsTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Only the pointers are saved, not the text behind them.
        for (int i = 0; i < 5; i++)
            saved[i] = *options[i];
        savedfloor = DefaultFloorHeight;
        savedceil = DefaultCeilingHeight;
        // Texts the test owns, to see that they are left alone.
        for (int i = 0; i < 5; i++) {
            std::strcpy(own[i], i < 3 ? "GRSTNPB" : "FLOOR03");
            *options[i] = own[i];
        }
    }
    void TearDown() override {
        // The buffers go away with the fixture object, so an option still pointing at one would
        // dangle in the next test.
        for (int i = 0; i < 5; i++)
            *options[i] = saved[i];
        DefaultFloorHeight = savedfloor;
        DefaultCeilingHeight = savedceil;
        MenuTest::TearDown();
    }
    // The keys are queued before the call because Preferences returns only when its dialogs are
    // over. A key left over means that a dialog closed earlier than the script expected.
    void Prefs(const std::vector<std::string> &keys) {
        Keys(keys);
        Preferences(-1, -1);
        ExpectAllKeysUsed();
    }
    // In menu order, so item n sets options[n - 1]: three wall textures, then two flats.
    const char **options[5] = {&DefaultWallTexture, &DefaultUpperTexture, &DefaultLowerTexture,
                               &DefaultFloorTexture, &DefaultCeilingTexture};
    const char *saved[5] = {};
    // Room for a name of eight characters and the terminator.
    char own[5][9] = {};
    int16_t savedfloor = 0, savedceil = 0;
};

TEST_F(PrefsTest, MenuShowsTheCurrentDefaults) {
    DefaultFloorHeight = -16;
    DefaultCeilingHeight = 200;
    DefaultUpperTexture = "W64";
    std::string shot = Shot("prefs");
    Prefs({"key Esc"});
    for (const char *t :
         {"Preferences", "Change default wall texture    (Current: GRSTNPB)",
          "Change default \"upper\" texture (Current: W64)",
          "Change default \"lower\" texture (Current: GRSTNPB)",
          "Change default floor texture   (Current: FLOOR03)",
          "Change default ceiling texture (Current: FLOOR03)",
          "Change default floor height    (Current: -16)", "Change default ceiling height  (Current: 200)"})
        EXPECT_TRUE(Shows(shot, t)) << t;
}

TEST_F(PrefsTest, EachItemOpensItsDialog) {
    const struct {
        const char *item, *title;
    } cases[] = {
        {"1", "Choose a wall texture"},
        {"2", "Choose a wall texture"},
        {"3", "Choose a wall texture"},
        {"4", "Choose a floor texture"},
        {"5", "Choose a ceiling texture"},
        {"6", "Enter a decimal number between -512 and 511:"},
        {"7", "Enter a decimal number between -512 and 511:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        ClearScreen();
        Keys({std::string("key ") + c.item});
        // Queued between the item's key and Esc, so the picture catches the dialog and not the
        // menu. The single Esc also ends Preferences, which does not go back to its menu.
        std::string shot = Shot("dialog");
        Prefs({"key Esc"});
        EXPECT_TRUE(Shows(shot, c.title));
    }
}

TEST_F(PrefsTest, TexturesChosenByName) {
    struct {
        std::string item, name;
        int option;
    } cases[] = {
        {"1", "WALL1", 0}, {"2", "W64", 1}, {"3", "W128", 2}, {"4", "FLAT5", 3}, {"5", "FLOOR01", 4},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.item);
        Prefs({"key " + c.item, "type " + c.name, "key Enter"});
        EXPECT_STREQ(*options[c.option], c.name.c_str());
        EXPECT_STREQ(own[c.option], c.option < 3 ? "GRSTNPB" : "FLOOR03"); // the old text is untouched
        for (int i = 0; i < 5; i++) {
            if (i != c.option) {
                // Compares addresses, because own[0] to own[2] hold equal text and a text
                // comparison would miss an option pointed at the wrong buffer.
                EXPECT_EQ(*options[i], own[i]) << "option " << i;
            }
        }
        *options[c.option] = own[c.option];
    }
    // Chosen twice: the second choice counts; cancelled: nothing changes.
    Prefs({"key 1", "type W64", "key Enter"});
    // Here the option already points at a name stored by the previous choice, not at the test's
    // buffer.
    Prefs({"key 1", "type W128", "key Enter"});
    EXPECT_STREQ(DefaultWallTexture, "W128");
    Prefs({"key 1", "key Esc"});
    EXPECT_STREQ(DefaultWallTexture, "W128");
    // FLAT is the beginning of FLAT5, but a partial name does not count. The refusal keeps the
    // dialog open, hence the extra Esc.
    Prefs({"key 4", "type FLAT", "key Enter", "key Esc"}); // no such flat: refused, then cancelled
    EXPECT_EQ(DefaultFloorTexture, own[3]);
}

TEST_F(PrefsTest, HeightsWithinTheirRange) {
    Prefs({"key 6", "type -40", "key Enter"});
    EXPECT_EQ(DefaultFloorHeight, -40);
    Prefs({"key 7", "type 511", "key Enter"});
    EXPECT_EQ(DefaultCeilingHeight, 511);
    // One past the upper limit: the prompt stays open until Esc, and the 511 accepted before
    // remains.
    Prefs({"key 7", "type 512", "key Enter", "key Esc"});
    EXPECT_EQ(DefaultCeilingHeight, 511);
    Prefs({"key 6", "type -513", "key Enter", "key Esc"});
    EXPECT_EQ(DefaultFloorHeight, -40);
    Prefs({"key Esc"});
    EXPECT_EQ(DefaultFloorHeight, -40);
}

TEST_F(PrefsTest, LaterInsertionsUseTheNewDefaults) {
    Prefs({"key 1", "type WALL1", "key Enter"});
    Prefs({"key 5", "type FLAT5", "key Enter"});
    Prefs({"key 6", "type 24", "key Enter"});
    // Starting from an empty level makes the inserted Sector and SideDef both number 0.
    fixture::PutLevel({});
    InsertObject(KIND_SECTOR, -1, 0, 0);
    InsertObject(KIND_SIDEDEF, -1, 0, 0);
    EXPECT_EQ(Sectors[0].floorh, 24);
    EXPECT_EQ(rooms::Tex(Sectors[0].ceilt), "FLAT5");
    // Item 4 was not used, so the floor keeps the text from SetUp; a mix-up of floor and ceiling
    // would show here.
    EXPECT_EQ(rooms::Tex(Sectors[0].floort), "FLOOR03");
    EXPECT_EQ(rooms::Tex(SideDefs[0].tex3), "WALL1");
}

} // namespace

TEST_F(PrefsTest, TheLastItemSwitchesThePreciseNodes) {
    std::string shot = Shot("prefs");
    Prefs({"key Esc"});
    EXPECT_TRUE(Shows(shot, "Precise nodes when saving      (Current: OFF)"));
    Prefs({"key 8"});
    EXPECT_EQ(PreciseNodes, 1);
    shot = Shot("prefs-on");
    Prefs({"key Esc"});
    EXPECT_TRUE(Shows(shot, "Precise nodes when saving      (Current: ON)"));
    Prefs({"key 8"});
    EXPECT_EQ(PreciseNodes, 0);
}
