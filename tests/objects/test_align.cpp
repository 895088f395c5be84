// Texture alignment: reference heights, vertical offsets, and horizontal
// offsets along chains of LineDefs with the width of the texture read from
// TEXTURE1.
#include <gtest/gtest.h>

#include "objects/align.h"
#include "objects/test_sectorops_rooms.h"
#include "wads/wads.h"

using namespace objfix;
using rooms::Builder;

namespace {

class AlignTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        fixture::Wad w("IWAD");
        w.Add("PNAMES", fixture::PackPNames({"WPATCH"}));
        w.Add("TEXTURE1", fixture::PackTextures({{"W128", 128, 64, {{0, 0, 0}}},
                                                 {"W64", 64, 64, {{0, 0, 0}}},
                                                 {"ZERO", 0, 64, {{0, 0, 0}}}}));
        w.Write(dir + "/TEX.WAD");
        testing::internal::CaptureStdout();
        OpenMainWad((dir + "/TEX.WAD").c_str());
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        CloseWadFiles();
        DialogTest::TearDown();
    }
    void Keys(std::initializer_list<const char *> lines) {
        for (const char *l : lines)
            PlatformPushInputLine(l);
    }
    std::vector<int> XOffsets() {
        std::vector<int> v;
        for (int n = 0; n < NumSideDefs; n++)
            v.push_back(SideDefs[n].xoff);
        return v;
    }
};

// One-sided walls A->B->C->D of lengths 64, 96 and 32 with the texture
// W128 (128 wide); SideDef i belongs to LineDef i and starts with xoff 5.
Builder Chain(const char *tex2 = "W128") {
    Builder b;
    int s = b.Sec(0);
    b.Line(0, 0, 64, 0, s);
    b.Line(64, 0, 64, 96, s);
    b.Line(64, 96, 32, 96, s);
    b.l.sidedefs[1].middle = tex2;
    for (auto &sd : b.l.sidedefs) {
        if (sd.middle == "WALL") sd.middle = "W128";
        sd.xoff = 5;
    }
    return b;
}

TEST_F(AlignTest, ReferenceHeights) {
    Builder b;
    int low = b.Sec(0, 128);                       // Sector 0
    int high = b.Sec(16, 200);                     // Sector 1
    b.Line(0, 0, 0, 64, high, low);                // 0: sides 0 (high) and 1 (low)
    b.Line(64, 0, 64, 64, low, high);              // 1: sides 2 (low) and 3 (high)
    b.Line(0, 0, 64, 0, high);                     // 2: side 4
    b.Line(0, 64, 64, 64, high, -1);               // 3: sides 5 (high), 6 (no Sector)
    b.Side(high);                                  // 7: used by no LineDef
    b.l.linedefs.push_back({0, 1, 4, 0, 0, 8, 9}); // 4: sides 8 (no Sector), 9 (low)
    b.Side(-1);
    b.Side(low);
    // 5: side 10 whose other side's ceiling equals its floor, 6: equals its ceiling.
    int flat = b.Sec(128, 256);
    int same = b.Sec(0, 200);
    b.Line(0, 0, 0, 64, flat, low);
    b.Line(0, 0, 0, 64, same, high);
    fixture::PutLevel(b.l);
    struct {
        int sidedef, height;
    } cases[] = {
        {0, 128}, // facing Sector 0 from a Sector whose ceiling is higher: Sector 0's ceiling
        {1, 128}, // the lower ceiling is its own
        {2, 128},  {3, 128},  {4, 200}, // no other side
        {5, 200},                       // the other side has no Sector: ignored
        {7, 200},                       // used by no LineDef
        {8, 0},                         // no Sector of its own
        {9, 128},  {10, 256},           // the other ceiling is not above this floor
        {12, 200},                      // nor below this ceiling
    };
    for (auto &c : cases)
        EXPECT_EQ(GetTextureRefHeight(c.sidedef), c.height) << "SideDef " << c.sidedef;
}

TEST_F(AlignTest, VerticalOffsetsFromReferenceHeights) {
    Builder b;
    int s128 = b.Sec(0, 128), s72 = b.Sec(0, 72), s300 = b.Sec(0, 300);
    b.Line(0, 0, 0, 64, s128);
    b.Line(0, 0, 0, 64, s72);
    b.Line(0, 0, 0, 64, s300);
    b.Line(0, 0, 0, 64, -1); // a SideDef without a Sector counts as height 0
    for (auto &sd : b.l.sidedefs)
        sd.yoff = 9;
    struct {
        std::vector<int> list, yoff;
    } cases[] = {
        {{0, 1}, {0, 56, 9, 9}},
        {{1, 2}, {9, 0, -100, 9}},
        {{2, 3, 0}, {44, 9, 0, 44}},
    };
    for (auto &c : cases) {
        fixture::PutLevel(b.l);
        SelPtr list = MakeList(c.list);
        AlignTexturesY(&list);
        EXPECT_EQ(list, nullptr);
        std::vector<int> got;
        for (int n = 0; n < NumSideDefs; n++)
            got.push_back(SideDefs[n].yoff);
        EXPECT_EQ(got, c.yoff);
        EXPECT_TRUE(MadeChanges);
    }
    fixture::PutLevel(b.l);
    SelPtr empty = nullptr;
    AlignTexturesY(&empty);
    EXPECT_FALSE(MadeChanges);
}

TEST_F(AlignTest, HorizontalOffsetsAlongAChain) {
    struct {
        const char *what;
        std::vector<const char *> keys; // menu choice, then any offset typed
        const char *tex2;
        std::vector<int> xoff;
    } cases[] = {
        {"checked", {"key 1"}, "W128", {0, 64, 32}},
        {"checked, offset 16", {"key 2", "type 16", "key Enter"}, "W128", {16, 80, 48}},
        {"unchecked", {"key 3"}, "W64", {0, 64, 32}},
        {"unchecked, offset 16", {"key 4", "type 16", "key Enter"}, "W64", {16, 80, 48}},
        // The offset prompt refuses more than the width and goes on asking.
        {"offset above the width",
         {"key 2", "type 200", "key Enter", "key Backspace", "key Enter"},
         "W128",
         {20, 84, 52}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        fixture::PutLevel(Chain(c.tex2).l);
        for (const char *k : c.keys)
            PlatformPushInputLine(k);
        SelPtr list = MakeList({0, 1, 2});
        AlignTexturesX(&list);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(XOffsets(), c.xoff);
        EXPECT_TRUE(MadeChanges);
        EXPECT_TRUE(Boxes({}));
    }
}

TEST_F(AlignTest, HorizontalMenuAndOffsetPromptTexts) {
    fixture::PutLevel(Chain().l);
    std::string menu = dir + "/menu.png", prompt = dir + "/prompt.png";
    Keys({("shot " + menu).c_str(), "key 4", ("shot " + prompt).c_str(), "type 8", "key Enter"});
    SelPtr list = MakeList({0, 1, 2});
    AlignTexturesX(&list);
    ForgetSelection(&list);
    auto pic = fixture::ReadScreenShot(menu);
    for (const char *text :
         {"Aligning textures 'X' menu:", " SideDef 1,  Check for identical textures.     ",
          " SideDef 1,  As above, but with inital offset. ",
          " SideDef 1,  No texture checking.              ", " SideDef 2, Check for identical textures.     ",
          " SideDef 2, As above, but with inital offset. ", " SideDef 2, No texture checking.              "})
        EXPECT_TRUE(fixture::ShowsText(pic, text)) << text;
    // The prompt names the width of the first wall's texture.
    EXPECT_TRUE(
        fixture::ShowsText(fixture::ReadScreenShot(prompt), "Enter initial offset between 0 and 128:"));
    EXPECT_EQ(XOffsets(), (std::vector<int>{8, 72, 40}));
}

TEST_F(AlignTest, HorizontalAlignmentStopsWhereTheChainOrTextureBreaks) {
    // A gap: the third wall does not start where the second ends.
    Builder gap = Chain();
    gap.l.linedefs[2].start = static_cast<int16_t>(gap.V(500, 500));
    fixture::PutLevel(gap.l);
    Keys({"key 1"});
    Answer(" ");
    SelPtr list = MakeList({0, 1, 2});
    AlignTexturesX(&list);
    EXPECT_TRUE(Boxes({{"LineDef #2 is not contiguous with the previous LineDef, please reselect.", ""}}));
    EXPECT_EQ(ListOf(list), (std::vector<int>{2}));
    ForgetSelection(&list);
    EXPECT_EQ(XOffsets(), (std::vector<int>{0, 64, 5}));
    EXPECT_TRUE(MadeChanges);

    // A different texture on the second wall with the check on.
    fixture::PutLevel(Chain("W64").l);
    Keys({"key 1"});
    Answer(" ");
    list = MakeList({0, 1, 2});
    AlignTexturesX(&list);
    ForgetSelection(&list);
    EXPECT_TRUE(Boxes({{"No texture for SideDef #1.", ""}}));
    EXPECT_EQ(XOffsets(), (std::vector<int>{0, 5, 5}));
    EXPECT_TRUE(MadeChanges);
}

TEST_F(AlignTest, HorizontalAlignmentRefusedBeforeAnyChange) {
    struct {
        const char *what;
        const char *tex; // of the first wall
        std::vector<const char *> keys;
        bool box;
    } cases[] = {
        {"no texture", "-", {"key 1"}, true},
        {"width 0", "ZERO", {"key 3"}, true},
        {"not in the texture lists", "NOSUCH", {"key 3"}, true},
        {"Esc at the menu", "W128", {"key Esc"}, false},
        {"Esc at the offset", "W128", {"key 2", "type 12", "key Esc"}, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        Builder b = Chain();
        b.l.sidedefs[0].middle = c.tex;
        fixture::PutLevel(b.l);
        for (const char *k : c.keys)
            PlatformPushInputLine(k);
        if (c.box) Answer(" ");
        SelPtr list = MakeList({0, 1, 2});
        AlignTexturesX(&list);
        ForgetSelection(&list);
        if (c.box)
            EXPECT_TRUE(Boxes({{"No texture for SideDef #0.", ""}}));
        else
            EXPECT_TRUE(Boxes({}));
        EXPECT_EQ(XOffsets(), (std::vector<int>{5, 5, 5}));
        EXPECT_FALSE(MadeChanges);
    }
}

TEST_F(AlignTest, SecondSidesOfTwoSidedWallsAsTheMenuListsThem) {
    // Two two-sided walls A->B (64 long) and B->C (96); SideDefs 0, 1 of
    // the first, 2, 3 of the second.  The menu lists each LineDef's sides,
    // first then second, newest first: the user selected wall 0 then 1.
    Builder b;
    int s = b.Sec(0), t = b.Sec(8);
    b.Line(0, 0, 64, 0, s, t);
    b.Line(64, 0, 64, 96, s, t);
    for (auto &sd : b.l.sidedefs) {
        sd.middle = "W128";
        sd.xoff = 5;
    }
    for (const char *choice : {"key 5", "key 1"}) {
        fixture::PutLevel(b.l);
        SelPtr list = MakeList({1, 0, 3, 2});
        PlatformPushInputLine(choice);
        AlignTexturesX(&list);
        EXPECT_EQ(list, nullptr);
        if (std::string(choice) == "key 5")
            EXPECT_EQ(XOffsets(), (std::vector<int>{5, 0, 5, 64}));
        else
            EXPECT_EQ(XOffsets(), (std::vector<int>{0, 5, 64, 5}));
    }
}

} // namespace
