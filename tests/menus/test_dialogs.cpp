// Number, name and file-name input, confirmations and messages, driven by
// input scripts on the headless screen.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/menus.h"
#include "menus/menutest.h"

using namespace menutest;

namespace {

// Starts a case: fresh input with the lines and a trailing Esc, so that a
// dialog that wrongly stays open ends with its cancel result instead of
// running out of input.
void RunScript(const std::vector<std::string> &lines) {
    StartScript(lines, "key Esc");
}

std::string Describe(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + "; ";
    return s;
}

// The key that the script's next key line gives, read after a dialog.
int NextKeyChar() {
    // The low byte holds the character. Tests queue one more key than the dialog should take: had
    // it taken two, this would return the trailing Esc instead.
    return PlatformGetKey() & 0xFF;
}

// The longest entry, FLOOR00, has 7 characters, and the layout tests build on that: list columns
// are 8 * 7 = 56 pixels wide.
const char *const Flats[] = {"FLAT1", "FLAT5", "FLOOR00"};

} // namespace

using DialogTest = ScreenTest;
using DialogMouseTest = MouseScreenTest;

TEST_F(DialogTest, NumberDialogLayout) {
    // "-" then "5" shows -5 in grey (out of 0..255) and Enter is refused;
    // Backspace twice gives 0 and then drops the sign.
    std::string grey = ShotPath("number_grey"), zero = ShotPath("number_zero");
    // The whole script is queued before the dialog opens, and a shot line is carried out between
    // the keys around it. If the first Enter were accepted, the result would be -5 instead of 0.
    RunScript({"key -", "key 5", "shot " + grey, "key Enter", "key Backspace", "shot " + zero,
               "key Backspace", "key Enter"});
    EXPECT_EQ(InputIntegerValue(-1, -1, 0, 255, 16), 0);

    const std::string prompt = "Enter a decimal number between 0 and 255:";
    int l = static_cast<int>(prompt.size());
    // A position of -1 centres the panel on the 640 x 480 screen. The prompt has 41 characters, so
    // the panel is 8 * 41 + 25 = 353 wide and starts at x = 143, y = 212.
    int x0 = (639 - 8 * l - 25) / 2, y0 = (479 - 55) / 2;
    Shot s = LoadShot(grey);
    EXPECT_TRUE(PanelAt(s, x0, y0, x0 + 8 * l + 25, y0 + 55));
    EXPECT_TRUE(TextAt(s, x0 + 10, y0 + 8, prompt, WHITE));
    EXPECT_TRUE(FieldAt(s, x0 + 10, y0 + 28, x0 + 71, y0 + 41));
    EXPECT_TRUE(TextAt(s, x0 + 13, y0 + 31, "-5", LIGHTGRAY));
    // Counts inside the edges only, because the right and bottom edges are white themselves. A
    // white pixel here would be left from the starting value 16.
    EXPECT_EQ(CountIn(s, x0 + 11, y0 + 29, x0 + 70, y0 + 40, WHITE), 0);
    Shot z = LoadShot(zero);
    EXPECT_TRUE(TextAt(z, x0 + 13, y0 + 31, "-0", WHITE));
    EXPECT_EQ(CountIn(z, x0 + 11, y0 + 29, x0 + 70, y0 + 40, LIGHTGRAY), 0);
}

TEST_F(DialogTest, NumberFieldKeys) {
    // A digit that would take the value past 32749 is dropped: 32750 stays at 3275 although maxv
    // is 32767, and 327490 stays at 32749. As a first key, x turns 16 into 0 while Space leaves
    // it. In the row starting at 7, -5 is out of range, so Enter is refused until a second minus
    // makes it 5. The arrow and Tab keys end the field even with a value out of range; PgDn is
    // ignored, and Esc gives -32767.
    struct Case {
        int start, minv, maxv;
        std::vector<std::string> script;
        int value, key;
    } cases[] = {
        {16, 0, 255, {"key 3", "key Enter"}, 3, PCKEY_ENTER}, // the first key replaces the value
        {16, 0, 32767, {"type 99999", "key Enter"}, 9999, PCKEY_ENTER},
        {16, 0, 32767, {"type 32749", "key Enter"}, 32749, PCKEY_ENTER},
        {16, 0, 32767, {"type 327490", "key Enter"}, 32749, PCKEY_ENTER},
        {16, 0, 32767, {"type 32750", "key Enter"}, 3275, PCKEY_ENTER},
        {16, 0, 255, {"key Backspace", "key Enter"}, 1, PCKEY_ENTER}, // editing keys keep it
        {16, 0, 255, {"key Space", "key Enter"}, 16, PCKEY_ENTER},
        {16, 0, 255, {"key x", "key Enter"}, 0, PCKEY_ENTER},
        {-20, -50, 50, {"key Backspace", "key Enter"}, -2, PCKEY_ENTER},
        {-20, -50, 50, {"key Backspace", "key Backspace", "key Backspace", "key Enter"}, 0, PCKEY_ENTER},
        {7, 0, 10, {"key -", "key 5", "key Enter", "key -", "key Enter"}, 5, PCKEY_ENTER},
        {5, 0, 10, {"type 99", "key Down"}, 99, PCKEY_DOWN}, // out of range, ended by Down
        {5, 0, 10, {"key Up"}, 5, PCKEY_UP},
        {5, 0, 10, {"key Left"}, 5, PCKEY_LEFT},
        {5, 0, 10, {"key Right"}, 5, PCKEY_RIGHT},
        {5, 0, 10, {"key Tab"}, 5, PCKEY_TAB},
        {5, 0, 10, {"key Shift+Tab"}, 5, PCKEY_SHIFT_TAB},
        {5, 0, 10, {"key PgDn", "key Enter"}, 5, PCKEY_ENTER},
        {5, 0, 10, {"key 7", "key Esc"}, -32767, PCKEY_ESC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Describe(c.script));
        RunScript(c.script);
        // InputInteger returns the key that ended the field and writes the number through the
        // pointer, so each case works on a copy of its start value.
        int v = c.start;
        EXPECT_EQ(InputInteger(20, 20, &v, c.minv, c.maxv), c.key);
        EXPECT_EQ(v, c.value);
    }

    // The dialog goes on (with a beep) until Enter or Esc; every new field
    // starts again with the first-key rule.
    RunScript({"key 5", "key Down", "key 7", "key Enter"});
    // Down ends the field but not the dialog. The field opens again holding 5, and 7 replaces it;
    // appended, it would make 57, which Enter refuses.
    EXPECT_EQ(InputIntegerValue(-1, -1, 0, 10, 3), 7);
    RunScript({"key 5", "key Esc"});
    EXPECT_EQ(InputIntegerValue(-1, -1, 0, 10, 3), -32767);
}

TEST_F(DialogTest, NameChooserLayout) {
    // Over FLAT1, FLAT5, FLOOR00: typing FLO shows the list from FLOOR00 and
    // the name in grey; Tab completes it to FLOOR00 in white.
    std::string first = ShotPath("names_first"), typed = ShotPath("names_typed"), tab = ShotPath("names_tab");
    // The array is both input and output: the starting name fills the field and decides where the
    // list begins, so the first shot shows FLAT5 and FLOOR00 but not FLAT1.
    char name[16] = "FLAT5";
    RunScript({"shot " + first, "type FLO", "shot " + typed, "key Tab", "shot " + tab, "key Enter"});
    InputNameFromList(-1, -1, "Pick a flat:", 3, Flats, name);
    EXPECT_STREQ(name, "FLOOR00");

    // The list sets the width here, 8 * 7 + 110 = 166, because the prompt is short.
    int x0 = (639 - 166) / 2, y0 = (479 - 85) / 2;
    Shot a = LoadShot(first);
    EXPECT_TRUE(PanelAt(a, x0, y0, x0 + 166, y0 + 85));
    EXPECT_TRUE(TextAt(a, x0 + 10, y0 + 8, "Pick a flat:", WHITE));
    EXPECT_TRUE(FieldAt(a, x0 + 10, y0 + 28, x0 + 101, y0 + 41));
    EXPECT_TRUE(TextAt(a, x0 + 13, y0 + 31, "FLAT5", WHITE));
    EXPECT_TRUE(TextAt(a, x0 + 110, y0 + 30, "FLAT5", BLACK));
    EXPECT_TRUE(TextAt(a, x0 + 110, y0 + 40, "FLOOR00", BLACK));
    // Entries are 10 pixels apart and only two are left from FLAT5 on, so the rows below must be
    // plain panel. Both corners are counted, which gives 57 columns by 31 rows.
    EXPECT_EQ(CountIn(a, x0 + 110, y0 + 50, x0 + 110 + 56, y0 + 80, LIGHTGRAY), 57 * 31);

    Shot b = LoadShot(typed);
    EXPECT_TRUE(TextAt(b, x0 + 13, y0 + 31, "FLO", LIGHTGRAY));
    EXPECT_TRUE(TextAt(b, x0 + 110, y0 + 30, "FLOOR00", BLACK));
    // Only FLOOR00 is left now, so the second row must be erased too, and the empty part grows
    // from 31 to 41 rows.
    EXPECT_EQ(CountIn(b, x0 + 110, y0 + 40, x0 + 110 + 56, y0 + 80, LIGHTGRAY), 57 * 41);

    Shot c = LoadShot(tab);
    EXPECT_TRUE(TextAt(c, x0 + 13, y0 + 31, "FLOOR00", WHITE));
}

namespace {
// One call of the hook. The name is copied into a string, so the record does not depend on the
// caller's buffer after the hook returns.
struct HookCall {
    int x1, y1, x2, y2;
    std::string name;
    bool cleared, pointerVisible;
};
// Kept outside the tests because the hook is a plain function and has no argument to carry a
// result. Each use has to clear it first.
std::vector<HookCall> HookCalls;

void RecordingHook(int x1, int y1, int x2, int y2, const char *name) {
    // Taken before the hook draws, so that cleared tells what the dialog left in the rectangle.
    Shot s = Screen();
    int area = (x2 - x1 + 1) * (y2 - y1 + 1);
    HookCalls.push_back({x1, y1, x2, y2, name, CountIn(s, x1, y1, x2, y2, BLACK) == area,
                         UseMouse && PlatformMouseVisible()});
    // Leaves the preview coloured, so the next call finds it black only if the dialog has cleared
    // it again.
    SetColor(MAGENTA);
    DrawScreenBox(x1, y1, x2, y2);
}
} // namespace

TEST_F(DialogMouseTest, NameChooserPreviewHook) {
    // A 64 x 64 preview right of the list, cleared before every call; the
    // hook sees the name of the field.  The pointer is the caller's business.
    HookCalls.clear();
    char name[16] = "FLAT1";
    RunScript({"key Down", "key Enter"});
    InputNameFromListWithFunc(-1, -1, "Pick a flat:", 3, Flats, 5, name, 64, 64, RecordingHook);
    EXPECT_STREQ(name, "FLAT5");
    // The preview adds 64 + 10 pixels to the usual 166, which gives 240; the height stays at 85
    // because 64 rows fit.
    int x0 = (639 - 240) / 2, y0 = (479 - 85) / 2;
    int x1 = x0 + 8 * 7 + 113, y1 = y0 + 11, x2 = x1 + 63, y2 = y1 + 63;
    // One call when the dialog opens with FLAT1 and one after Down; Enter adds none.
    ASSERT_EQ(HookCalls.size(), 2u);
    for (const HookCall &h : HookCalls) {
        EXPECT_EQ(h.x1, x1);
        EXPECT_EQ(h.y1, y1);
        EXPECT_EQ(h.x2, x2);
        EXPECT_EQ(h.y2, y2);
        EXPECT_TRUE(h.cleared);
        EXPECT_TRUE(h.pointerVisible);
    }
    EXPECT_EQ(HookCalls[0].name, "FLAT1");
    EXPECT_EQ(HookCalls[1].name, "FLAT5");
    Shot s = Screen();
    EXPECT_TRUE(PanelAt(s, x0, y0, x0 + 240, y0 + 85));
    // The frame lies one pixel outside the preview and looks sunken: white at the right and
    // bottom, dark grey at the left and top.
    EXPECT_EQ(s.At(x2 + 1, y2 + 1), WHITE);
    EXPECT_EQ(s.At(x2 + 1, y1), WHITE);
    EXPECT_EQ(s.At(x1 - 1, y1 - 1), DARKGRAY);
    EXPECT_EQ(s.At(x1 - 1, y2), DARKGRAY);
    EXPECT_EQ(s.At(x1, y1), MAGENTA);

    // A tall preview makes the panel taller; the rectangle is cut to the screen.
    HookCalls.clear();
    RunScript({"key Enter"});
    // The name still holds FLAT5 from the first dialog, so Enter is accepted at once. Uncut, the
    // preview would end at row 411 + 127 = 538; the screen ends at 479.
    InputNameFromListWithFunc(0, 400, "Pick a texture:", 3, Flats, 11, name, 256, 128, RecordingHook);
    ASSERT_EQ(HookCalls.size(), 1u);
    EXPECT_EQ(HookCalls[0].x1, 8 * 7 + 113);
    EXPECT_EQ(HookCalls[0].y1, 411);
    EXPECT_EQ(HookCalls[0].x2, 8 * 7 + 113 + 255);
    EXPECT_EQ(HookCalls[0].y2, 479);
    // Without a preview the dialog leaves the pointer as it was.
    EXPECT_TRUE(PlatformMouseVisible());
}

TEST_F(DialogTest, NameChooserKeys) {
    // PgDn moves five entries or not at all: A1 goes to F1, but D1 has only four after it and
    // stays. PgUp stops at the first entry instead, so E1 goes to A1. Typing dz matches nothing,
    // the list starts at the next entry in order, E1, and Down gives F1. With abc the third letter
    // is refused; Backspace leaves A, and 1 makes A1.
    const char *const list[] = {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"};
    struct Case {
        const char *start;
        std::vector<std::string> script;
        const char *result;
    } cases[] = {
        {"C1", {"key Down", "key Enter"}, "D1"},
        {"H1", {"key Down", "key Enter"}, "H1"},
        {"C1", {"key Up", "key Enter"}, "B1"},
        {"A1", {"key Up", "key Enter"}, "A1"},
        {"A1", {"key PgDn", "key Enter"}, "F1"},
        {"D1", {"key PgDn", "key Enter"}, "D1"}, // fewer than five entries follow
        {"G1", {"key PgUp", "key Enter"}, "B1"},
        {"E1", {"key PgUp", "key Enter"}, "A1"},
        {"C1", {"key End", "key Enter"}, "H1"},
        {"C1", {"key Home", "key Enter"}, "A1"},
        {"C1", {"type e1", "key Enter"}, "E1"},                        // typing replaces, upper-cased
        {"C1", {"type e", "key Enter", "key Tab", "key Enter"}, "E1"}, // no match: Enter refused
        {"C1", {"type dz", "key Down", "key Enter"}, "F1"}, // the list shows E1 first, Down goes on from it
        {"C1", {"type abc", "key Backspace", "type 1", "key Enter"}, "A1"}, // at most two characters
        {"C1", {"key Backspace", "type 1", "key Enter"}, "C1"},             // Backspace keeps the name
        {"C1", {"key Esc"}, ""},
        {"C1", {"type z", "key Enter"}, ""}, // refused, then the trailing Esc
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + ": " + Describe(c.script));
        RunScript(c.script);
        char name[16];
        std::strcpy(name, c.start);
        InputNameFromList(-1, -1, "Choose:", 8, list, name);
        EXPECT_STREQ(name, c.result);
    }
}

TEST_F(DialogTest, NameChooserEmptyList) {
    // No levels: no entries are shown, Enter is refused, Esc gives "".
    std::string before = ShotPath("names_empty"), after = ShotPath("names_empty_typed");
    const char *const *none = nullptr;
    char name[16] = "E1M1";
    // The movement keys must cope with zero entries and a null list. No key here ends the dialog,
    // so the empty result comes from the trailing Esc of RunScript.
    RunScript({"shot " + before, "key Enter", "key Down", "key Up", "key PgDn", "key PgUp", "key Home",
               "key End", "key Tab", "type a", "shot " + after, "key Enter", "key Backspace", "key Backspace",
               "key Backspace", "key Backspace", "type ab"});
    InputNameFromList(-1, -1, "Select an episode and a mission number:", 0, none, name);
    EXPECT_STREQ(name, "");

    // Without entries the prompt sets the width: 39 characters less 12 give 27, so the panel is 8
    // * 27 + 110 = 326 wide.
    int w = 39 - 12, x0 = (639 - (8 * w + 110)) / 2, y0 = (479 - 85) / 2;
    Shot a = LoadShot(before);
    EXPECT_TRUE(PanelAt(a, x0, y0, x0 + 8 * w + 110, y0 + 85));
    EXPECT_EQ(CountIn(a, x0 + 110, y0 + 30, x0 + 118, y0 + 80, LIGHTGRAY), 9 * 51);
    EXPECT_TRUE(TextAt(a, x0 + 13, y0 + 31, "E1M1", LIGHTGRAY));
    // The name is longer than the longest entry (none): nothing can be added.
    Shot b = LoadShot(after);
    EXPECT_TRUE(TextAt(b, x0 + 13, y0 + 31, "E1M1", LIGHTGRAY));
    EXPECT_EQ(CountIn(b, x0 + 110, y0 + 30, x0 + 118, y0 + 80, LIGHTGRAY), 9 * 51);

    // List entries and names are text, never formats.
    const char *const odd[] = {"%D%N%S", "FLAT"};
    std::strcpy(name, "%D%N%S");
    RunScript({"key Enter"});
    InputNameFromList(0, 0, "Pick:", 2, odd, name);
    EXPECT_STREQ(name, "%D%N%S");
    // The dialog stays on the screen after it returns, so no shot line is needed. With the panel
    // at (0, 0) the offsets are the coordinates themselves.
    Shot s = Screen();
    EXPECT_TRUE(TextAt(s, 13, 31, "%D%N%S", WHITE));
    EXPECT_TRUE(TextAt(s, 110, 30, "%D%N%S", BLACK));
    EXPECT_TRUE(TextAt(s, 110, 40, "FLAT", BLACK));
}

TEST_F(DialogTest, FileNameLayout) {
    // Nine characters without a dot: grey, Enter refused.  A name longer
    // than the 20-character field scrolls behind a thick "<" mark.
    std::string start = ShotPath("file_start"), nine = ShotPath("file_nine"), longer = ShotPath("file_long");
    // The length passed below, 79, leaves one byte of the 80 for the terminating zero.
    char buf[80] = "E1M1.WAD";
    // The first letter replaces E1M1.WAD. After the refused Enter, Backspace cuts the nine letters
    // to ABCDEFGH, and the rest of the path is added to that. An accepted Enter would have
    // returned ABCDEFGHI.
    RunScript({"shot " + start, "type abcdefghi", "shot " + nine, "key Enter", "key Backspace",
               "type \\levels\\my_level.wad", "shot " + longer, "key Enter"});
    InputFileName(-1, -1, "Name of the new WAD file:", 79, buf);
    EXPECT_STREQ(buf, "ABCDEFGH\\LEVELS\\MY_LEVEL.WAD");

    int x0 = (639 - 8 * 25 - 26) / 2, y0 = (479 - 50) / 2;
    Shot a = LoadShot(start);
    EXPECT_TRUE(PanelAt(a, x0, y0, x0 + 8 * 25 + 26, y0 + 50));
    EXPECT_TRUE(TextAt(a, x0 + 10, y0 + 8, "Name of the new WAD file:", WHITE));
    EXPECT_TRUE(FieldAt(a, x0 + 10, y0 + 28, x0 + 8 * 20 + 15, y0 + 41));
    EXPECT_TRUE(TextAt(a, x0 + 13, y0 + 31, "E1M1.WAD", WHITE));

    Shot b = LoadShot(nine);
    EXPECT_TRUE(TextAt(b, x0 + 13, y0 + 31, "ABCDEFGHI", LIGHTGRAY));

    Shot c = LoadShot(longer);
    const std::string full = "ABCDEFGH\\LEVELS\\MY_LEVEL.WAD";
    // The mark is drawn twice, two pixels apart, so each copy has pixels in the other's cell; the
    // strict check would fail on them.
    EXPECT_TRUE(TextAt(c, x0 + 11, y0 + 31, "<", WHITE, false));
    EXPECT_TRUE(TextAt(c, x0 + 13, y0 + 31, "<", WHITE, false));
    // The mark uses one of the 20 cells, so the last 19 of the 28 characters are shown,
    // LEVELS\MY_LEVEL.WAD.
    EXPECT_TRUE(TextAt(c, x0 + 21, y0 + 31, full.substr(full.size() - 19), WHITE));
    // The text ends at x0 + 172; the two columns between it and the field's edge must stay free.
    EXPECT_EQ(CountIn(c, x0 + 8 * 20 + 13, y0 + 29, x0 + 8 * 20 + 14, y0 + 40, WHITE), 0);
}

TEST_F(DialogTest, FileNameKeys) {
    // Length and form are separate rules: with maxlen 8 the ninth letter is not taken, while with
    // 12 it is taken but Enter is refused until Backspace removes it. An extension of four letters
    // is refused in the same way.
    struct Case {
        int maxlen;
        std::vector<std::string> script;
        const char *result;
    } cases[] = {
        {8, {"type new", "key Enter"}, "NEW"},
        {8, {"key Backspace", "key Enter"}, "OL"},
        {8, {"type abcdefghij", "key Enter"}, "ABCDEFGH"}, // no more than maxlen
        {12, {"type abcdefghi", "key Enter", "key Backspace", "key Enter"}, "ABCDEFGH"},
        {79, {"type a:level.wad", "key Enter"}, "A:LEVEL.WAD"},
        {79, {"type level.wads", "key Enter", "key Backspace", "key Enter"}, "LEVEL.WAD"},
        {79, {"type %s%n", "key Enter"}, "%S%N"},
        {8, {"key Down", "key Enter"}, "OLD"},
        {8, {"key Esc"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Describe(c.script));
        RunScript(c.script);
        char buf[80] = "OLD";
        InputFileName(-1, -1, "File:", c.maxlen, buf);
        EXPECT_STREQ(buf, c.result);
    }
    Shot s = Screen();
    // A centred dialog leaves the corner black, so -1 was not taken as a coordinate.
    EXPECT_EQ(s.At(0, 0), BLACK);

    // The limits of 8 characters and 3 after the dot hold for directories as well as for the last
    // part. Backslash, slash and colon all end a part, so ten letters before a colon fail. The
    // empty name passes.
    struct Name {
        const char *name;
        bool valid;
    } names[] = {
        {"A:LEVEL.WAD", true},
        {"ABCDEFGH.WAD", true},
        {"ABCDEFGHI", false},
        {"LEVEL.WADS", false},
        {"C:\\DOOM\\E1M1.WAD", true},
        {"C:\\HERETIC2\\E1M1.WAD", true},
        {"C:\\HERETICGAME\\E1M1.WAD", false},
        {"..\\E1M1.WAD", true},
        {"LEVELS/E1M1.WAD", true},
        {"/HOME/ANYBODY/E1M1.WAD", true},
        {"/HOME/SOMEBODY1/E1M1.WAD", false},
        {"ABCDEFGHIJ:X", false},
        {"", true},
    };
    for (const Name &n : names)
        EXPECT_EQ(IsDosFileName(n.name), n.valid) << n.name;
}

TEST_F(DialogTest, ConfirmAndNotifyLayout) {
    // One prompt: 43 pixels high; two prompts: 53.  The closing line of
    // Confirm is 46 characters, that of Notify is measured from 30.
    std::string one = ShotPath("confirm_one"), two = ShotPath("confirm_two"), note = ShotPath("notify");
    RunScript({"shot " + one, "key y"});
    EXPECT_TRUE(Confirm(-1, -1, "Really 100%s?", nullptr));
    RunScript({"shot " + two, "key n"});
    EXPECT_FALSE(Confirm(-1, -1, "Do you really want to delete this object?", "%d%n%s"));
    // Notify must take the a and leave the b for NextKeyChar.
    RunScript({"shot " + note, "key a", "key b"});
    Notify(-1, -1, "Hi", nullptr);
    EXPECT_EQ(NextKeyChar(), 'b');

    // The closing line is wider than these prompts and sets the width: 8 * 46 + 22 = 390, so x0 is
    // 124.
    int x0 = (639 - 22 - 8 * 46) / 2;
    Shot a = LoadShot(one);
    EXPECT_TRUE(PanelAt(a, x0, (479 - 43) / 2, x0 + 8 * 46 + 22, (479 - 43) / 2 + 43));
    EXPECT_TRUE(TextAt(a, x0 + 10, (479 - 43) / 2 + 8, "Really 100%s?", WHITE));
    EXPECT_TRUE(
        TextAt(a, x0 + 10, (479 - 43) / 2 + 28, "Press Y to confirm, or any other key to cancel", YELLOW));

    Shot b = LoadShot(two);
    // The second prompt adds one line of 10 pixels, which moves the closing line from 28 to 38
    // below the top.
    int y0 = (479 - 53) / 2;
    EXPECT_TRUE(PanelAt(b, x0, y0, x0 + 8 * 46 + 22, y0 + 53));
    EXPECT_TRUE(TextAt(b, x0 + 10, y0 + 8, "Do you really want to delete this object?", WHITE));
    EXPECT_TRUE(TextAt(b, x0 + 10, y0 + 18, "%d%n%s", WHITE));
    EXPECT_TRUE(TextAt(b, x0 + 10, y0 + 38, "Press Y to confirm, or any other key to cancel", YELLOW));

    Shot c = LoadShot(note);
    // The closing text has 28 characters, but the panel is sized for 30: 8 * 30 + 22 = 262.
    int nx0 = (639 - 22 - 8 * 30) / 2, ny0 = (479 - 43) / 2;
    EXPECT_TRUE(PanelAt(c, nx0, ny0, nx0 + 8 * 30 + 22, ny0 + 43));
    EXPECT_TRUE(TextAt(c, nx0 + 10, ny0 + 8, "Hi", WHITE));
    EXPECT_TRUE(TextAt(c, nx0 + 10, ny0 + 28, "Press any key to continue...", YELLOW));

    // A longer prompt widens the panel.
    const std::string wide(60, 'W');
    RunScript({"key n"});
    Confirm(5, 5, wide.c_str(), nullptr);
    // Sixty characters exceed the 46 of the closing line, so the right edge is 5 + 480 + 22 = 507;
    // the bottom is 5 + 43 = 48.
    EXPECT_TRUE(PanelAt(Screen(), 5, 5, 5 + 8 * 60 + 22, 48));
}

TEST_F(DialogTest, ConfirmAnswers) {
    struct Case {
        const char *key;
        bool yes;
    } cases[] = {{"y", true},      {"Y", true},    {"Shift+Y", true}, {"n", false},
                 {"Enter", false}, {"Esc", false}, {"Space", false},  {"F1", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The z shows that Confirm reads one key whatever the answer is.
        RunScript({std::string("key ") + c.key, "key z"});
        EXPECT_EQ(Confirm(-1, -1, "Sure?", nullptr), c.yes);
        EXPECT_EQ(NextKeyChar(), 'z'); // one key only
    }
}

TEST_F(DialogTest, DisplayMessageClearsTheScreen) {
    // Fills the screen with a colour the message does not use, so anything left uncleared can be
    // counted.
    SetColor(MAGENTA);
    DrawScreenBox(0, 0, ScrMaxX, ScrMaxY);
    PlatformResetInput(); // no input at all: the message must not wait
    DisplayMessage(-1, -1, "Reading data for level %s...", "E1M1");
    const std::string text = "Reading data for level E1M1...";
    int l = static_cast<int>(text.size());
    int x0 = (639 - 40 - 8 * l) / 2, y0 = (479 - 40) / 2;
    Shot s = Screen();
    EXPECT_EQ(CountIn(s, 0, 0, ScrMaxX, ScrMaxY, MAGENTA), 0);
    EXPECT_TRUE(PanelAt(s, x0, y0, x0 + 8 * l + 40, y0 + 40));
    EXPECT_TRUE(TextAt(s, x0 + 20, y0 + 17, text, BLACK));
    EXPECT_EQ(CountIn(s, 0, 0, ScrMaxX, y0 - 1, BLACK), 640 * y0);

    // The formatted text is drawn as it is, and cut to 119 characters.
    DisplayMessage(0, 0, "%s", "50%s done");
    // The argument holds a %s of its own, which must not be formatted a second time.
    EXPECT_TRUE(TextAt(Screen(), 20, 17, "50%s done", BLACK));
    const std::string huge(300, 'x');
    DisplayMessage(0, 0, "%s", huge.c_str());
    // From x = 20 only 77 whole cells fit (20 + 77 * 8 = 636), so the check stops there although
    // more characters are drawn.
    EXPECT_TRUE(TextAt(Screen(), 20, 17, std::string(77, 'x'), BLACK));
}

TEST_F(DialogTest, NotImplementedLayout) {
    std::string path = ShotPath("notimplemented");
    RunScript({"shot " + path, "key a", "key b"});
    NotImplemented();
    EXPECT_EQ(NextKeyChar(), 'b');
    Shot s = LoadShot(path);
    // This panel has fixed corners and is not sized from its text.
    EXPECT_TRUE(PanelAt(s, 140, 220, 500, 260));
    EXPECT_TRUE(TextAt(s, 150, 230, "This function is not implemented... Yet!", RED));
    EXPECT_TRUE(TextAt(s, 150, 245, "Press any key to return to the editor...", YELLOW));
}

TEST_F(DialogMouseTest, DialogsShowThePointerAgain) {
    // Both names are acceptable as they stand, FLAT1 as an entry of the list and X.WAD as a file
    // name, so a single Enter ends each dialog.
    char name[16] = "FLAT1";
    char file[16] = "X.WAD";
    RunScript({"key Enter"});
    InputIntegerValue(-1, -1, 0, 10, 3);
    EXPECT_TRUE(PlatformMouseVisible());
    RunScript({"key Enter"});
    InputNameFromList(-1, -1, "Pick:", 3, Flats, name);
    EXPECT_TRUE(PlatformMouseVisible());
    RunScript({"key Enter"});
    InputFileName(-1, -1, "File:", 12, file);
    EXPECT_TRUE(PlatformMouseVisible());
    RunScript({"key y"});
    Confirm(-1, -1, "Sure?", nullptr);
    EXPECT_TRUE(PlatformMouseVisible());
    RunScript({"key y"});
    Notify(-1, -1, "Done", "really");
    EXPECT_TRUE(PlatformMouseVisible());
    RunScript({"key y"});
    NotImplemented();
    EXPECT_TRUE(PlatformMouseVisible());
    // No script is needed, since the message reads no key. The pointer is still visible from the
    // check before, and drawing the message must leave it so.
    DisplayMessage(-1, -1, "Saving");
    EXPECT_TRUE(PlatformMouseVisible());
    // The number field alone leaves the pointer to its caller.
    int v = 3;
    RunScript({"key Enter"});
    InputInteger(0, 0, &v, 0, 10);
    EXPECT_TRUE(PlatformMouseVisible());
}
