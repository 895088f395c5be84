// Flats, pictures and wall textures drawn on the headless framebuffer,
// checked pixel by pixel against the fixtures they were made from.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"
#include "support/wadwriter.h"
#include "textures/screen.h"
#include "textures/textures.h"
#include "wads/wads.h"

using namespace fixture;

namespace {

// Colours as the screen holds them in a 256-colour mode.
constexpr int DarkGrey = 96;
constexpr int LightGrey = 88;
// What the screen is filled with before drawing, so that untouched pixels
// show.
constexpr int Ground = 250;

// The fixture pictures, by name.
Picture Spr() {
    Picture p =
        PatternPicture(12, 10, 3, [](int x, int y) { return (x + y) % 5 == 0 || (x == 4 && y > 2); });
    p.xoff = -20;
    p.yoff = -5;
    return p;
}
Picture Wide() {
    return PatternPicture(300, 150, 11);
}
Picture PatchA() {
    return PatternPicture(32, 16, 21);
}
Picture PatchB() {
    return PatternPicture(40, 20, 37, [](int x, int y) { return x == 3 || y == 7; });
}
// More than one block of column data: some columns come from windows.
Picture Big() {
    return PatternPicture(320, 200, 53, [](int x, int y) { return (x * y) % 17 == 1; });
}

// TEXTURE1 and TEXTURE2 of the fixture.  PNAMES: 0 PATCHA, 1 PATCHB,
// 2 NOPATCH (not in the WAD), 3 patchc (found upper-cased).
std::vector<TextureDef> Texture1() {
    return {
        {"WALL1", 64, 128, {{0, 0, 0}, {-10, 50, 1}, {40, 100, 1}}},
        {"DUP", 32, 32, {{0, 0, 0}}},
        {"MISSP", 64, 64, {{0, 0, 0}, {8, 20, 2}, {30, 40, 99}}},
        {"LONGNAME", 16, 16, {{-3, -2, 3}}},
    };
}
std::vector<TextureDef> Texture2() {
    return {
        {"T2ONLY", 16, 8, {{0, 0, 1}}},
        {"DUP", 48, 16, {{0, 0, 1}}},
    };
}

Wad FixtureWad() {
    Wad w("IWAD");
    w.Add("PLAYPAL", MakePalette());
    w.Add("PNAMES", PackPNames({"PATCHA", "PATCHB", "NOPATCH", "patchc"}));
    w.Add("TEXTURE1", PackTextures(Texture1()));
    w.Add("TEXTURE2", PackTextures(Texture2()));
    w.Add("SPRA0", PackPicture(Spr()));
    w.Add("WIDE", PackPicture(Wide()));
    w.Add("PATCHA", PackPicture(PatchA()));
    w.Add("PATCHB", PackPicture(PatchB()));
    w.Add("PATCHC", PackPicture(PatternPicture(8, 8, 77)));
    w.Add("BIG", PackPicture(Big()));
    w.Add("F_START");
    w.Add("FLAT1", PatternFlat(5));
    w.Add("SHORTF", Bytes(100, 42));
    w.Add("F_END");
    return w;
}

// An expected screen region: -1 where the ground must still show.
struct Expect {
    int x0, y0, w, h;
    std::vector<int> px;
    Expect(int x0_, int y0_, int w_, int h_) : x0(x0_), y0(y0_), w(w_), h(h_), px(w_ * h_, -1) {}
    void Set(int x, int y, int c) {
        if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) px[(y - y0) * w + (x - x0)] = c;
    }
    // Draws a picture at (px0, py0) clipped to (cx0, cy0)-(cx1, cy1).
    void Pic(const Picture &p, int px0, int py0, int cx0, int cy0, int cx1, int cy1) {
        for (int y = 0; y < p.height; y++)
            for (int x = 0; x < p.width; x++) {
                int c = p.pixels[y * p.width + x];
                int sx = px0 + x, sy = py0 + y;
                if (c >= 0 && sx >= cx0 && sx <= cx1 && sy >= cy0 && sy <= cy1) Set(sx, sy, c);
            }
    }
};

// Compares the screen with the expectation; reports the first few faults.
::testing::AssertionResult ScreenIs(const Expect &e) {
    int bad = 0;
    std::string msg;
    for (int y = 0; y < e.h; y++)
        for (int x = 0; x < e.w; x++) {
            int want = e.px[y * e.w + x];
            if (want < 0) want = Ground;
            int got = PlatformScreenPixel(e.x0 + x, e.y0 + y);
            if (got != want && bad++ < 5)
                msg += " (" + std::to_string(e.x0 + x) + "," + std::to_string(e.y0 + y) +
                       ")=" + std::to_string(got) + " want " + std::to_string(want);
        }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels differ:" << msg;
}

class PicturesTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = TempDir("pictures");
        Wad w = FixtureWad();
        Extra(w);
        w.Write(dir + "/FIX.WAD");
        OpenMainWad((dir + "/FIX.WAD").c_str());
        texscreen::Open256();
        // The previews ask whether a key is waiting: no.
        PlatformPushInputLine("poll 1000000");
        Fill();
    }
    void TearDown() override {
        texscreen::Close();
        CloseWadFiles();
    }
    virtual void Extra(Wad &) {}
    void Fill() { PlatformBar(0, 0, ScrMaxX, ScrMaxY, Ground); }
    std::string dir;
};

} // namespace

TEST_F(PicturesTest, PictureLandsOnTheCornerWhateverItsOwnOffsets) {
    DisplayPic(100, 50, 355, 177, "SPRA0");
    Expect e(80, 30, 60, 50);
    e.Pic(Spr(), 100, 50, 100, 50, 355, 177);
    EXPECT_TRUE(ScreenIs(e));
}

TEST_F(PicturesTest, PictureWiderAndTallerThanTheRectangleIsClipped) {
    DisplayPic(10, 20, 265, 147, "WIDE");
    Expect e(0, 0, 330, 190);
    e.Pic(Wide(), 10, 20, 10, 20, 265, 147);
    EXPECT_TRUE(ScreenIs(e));
}

TEST_F(PicturesTest, LargePictureIsShownInFull) {
    // Its column data is longer than one block: the last columns are read
    // on their own.
    ASSERT_GT(PackPicture(Big()).size(), 61440u);
    DisplayPic(5, 7, ScrMaxX, ScrMaxY, "BIG");
    Expect e(0, 0, 340, 220);
    e.Pic(Big(), 5, 7, 5, 7, ScrMaxX, ScrMaxY);
    EXPECT_TRUE(ScreenIs(e));
}

TEST_F(PicturesTest, MissingPictureShowsADarkGreyCross) {
    DisplayPic(10, 10, 110, 60, "NOSUCH");
    EXPECT_EQ(PlatformScreenPixel(10, 10), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(110, 60), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(10, 60), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(110, 10), DarkGrey);
    int grey = 0, other = 0;
    for (int y = 0; y < 80; y++)
        for (int x = 0; x < 130; x++) {
            int c = PlatformScreenPixel(x, y);
            if (c == DarkGrey)
                grey++;
            else if (c != Ground)
                other++;
        }
    EXPECT_GE(grey, 2 * 100);
    EXPECT_LE(grey, 2 * 101 + 4);
    EXPECT_EQ(other, 0);
}

TEST_F(PicturesTest, FlatsAreOneUnclippedBlock) {
    struct Case {
        const char *name;
        std::function<int(int, int)> pixel; // -1: the cross, not a block
    };
    Bytes flat = PatternFlat(5);
    const Case cases[] = {
        {"FLAT1", [&](int x, int y) { return int(flat[64 * y + x]); }},
        // A short flat keeps its bytes and the rest of the block is 0.
        {"SHORTF", [](int x, int y) { return 64 * y + x < 100 ? 42 : 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        // The block is not cut to the (smaller) rectangle.
        DisplayFloorTexture(30, 40, 50, 60, c.name);
        Expect e(20, 30, 90, 90);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                e.Set(30 + x, 40 + y, c.pixel(x, y));
        EXPECT_TRUE(ScreenIs(e));
    }
    Fill();
    DisplayFloorTexture(30, 40, 93, 103, "NOFLAT");
    EXPECT_EQ(PlatformScreenPixel(30, 40), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(93, 103), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(93, 40), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(31, 45), Ground);
}

TEST_F(PicturesTest, WaitingKeyStopsPicturePreviewsButNotFlats) {
    PlatformResetInput();
    PlatformPushInputLine("key a");
    ASSERT_TRUE(PlatformKeyWaiting());
    DisplayPic(10, 10, 265, 137, "WIDE");
    DisplayWallTexture(200, 100, 455, 227, "WALL1");
    Expect e(0, 0, 460, 240);
    EXPECT_TRUE(ScreenIs(e));
    DisplayFloorTexture(10, 10, 73, 73, "FLAT1");
    EXPECT_EQ(PlatformScreenPixel(10, 10), PatternFlat(5)[0]);
    // The key is still there for the dialog.
    EXPECT_TRUE(PlatformKeyWaiting());
    EXPECT_EQ(PlatformGetKey() & 0xff, 'a');
}

namespace {

// The expected preview of a wall texture of the fixture at (x0, y0) in a
// w x h rectangle: the texture's patches in order, cut to the texture and
// the rectangle.
void ExpectTexture(Expect &e, const TextureDef &t, int x0, int y0, int w, int h) {
    const Picture pics[] = {PatchA(), PatchB(), Picture(), PatternPicture(8, 8, 77)};
    int x1 = x0 + std::min<int>(w, t.width) - 1, y1 = y0 + std::min<int>(h, t.height) - 1;
    for (auto &p : t.patches)
        if (p.patch == 0 || p.patch == 1 || p.patch == 3)
            e.Pic(pics[p.patch], x0 + p.xoff, y0 + p.yoff, x0, y0, x1, y1);
}

// The size label as the screen shows it: the light grey box with the text
// in black.
std::vector<int> Label(int x0, int y0) {
    std::vector<int> px;
    for (int y = y0 + 40; y <= y0 + 50; y++)
        for (int x = x0 - 171; x <= x0 - 110; x++)
            px.push_back(PlatformScreenPixel(x, y));
    return px;
}

std::vector<int> LabelReading(const char *text) {
    // Drawn where no preview goes.
    SetColor(7);
    DrawScreenBox(400 - 171, 400 + 40, 400 - 110, 400 + 50);
    SetColor(0);
    if (text) DrawScreenText(400 - 171, 400 + 40, "%s", text);
    return Label(400, 400);
}

} // namespace

TEST_F(PicturesTest, WallTextureIsComposedInsideItsOwnSize) {
    // 64 x 128 in a 256 x 128 preview: patch 2 is cut at the left edge,
    // patch 3 hangs over the right edge and is cut there.
    DisplayWallTexture(200, 100, 455, 227, "WALL1");
    Expect e(190, 95, 280, 140);
    ExpectTexture(e, Texture1()[0], 200, 100, 256, 128);
    EXPECT_TRUE(ScreenIs(e));
    EXPECT_EQ(Label(200, 100), LabelReading("64x128"));
}

TEST_F(PicturesTest, WallTextureNamesAreFoundIgnoringCaseOverEightCharacters) {
    struct Case {
        const char *asked;
        TextureDef def; // the definition that must be drawn
        const char *label;
    };
    const Case cases[] = {
        {"wall1", Texture1()[0], "64x128"},
        {"LONGNAMEX", Texture1()[3], "16x16"},
        {"DUP", Texture1()[1], "32x32"},   // TEXTURE1's definition wins
        {"t2only", Texture2()[0], "16x8"}, // found in TEXTURE2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        Fill();
        DisplayWallTexture(200, 100, 455, 227, c.asked);
        Expect e(190, 95, 280, 140);
        ExpectTexture(e, c.def, 200, 100, 256, 128);
        EXPECT_TRUE(ScreenIs(e));
        EXPECT_EQ(Label(200, 100), LabelReading(c.label));
        int w = -2, h = -2;
        GetWallTextureSize(&w, &h, c.asked);
        EXPECT_EQ(w, c.def.width);
        EXPECT_EQ(h, c.def.height);
    }
}

TEST_F(PicturesTest, KeyPressedWhilePatchesAreDrawnStopsTheRest) {
    // Two polls answer "no key", then a key is waiting: the label is drawn,
    // and the last of WALL1's three patches is not.
    PlatformResetInput();
    PlatformPushInputLine("poll 2");
    PlatformPushInputLine("key a");
    DisplayWallTexture(200, 100, 455, 227, "WALL1");
    EXPECT_EQ(Label(200, 100), LabelReading("64x128"));
    for (int y = 200; y < 220; y++)
        for (int x = 240; x < 264; x++)
            ASSERT_EQ(PlatformScreenPixel(x, y), Ground) << x << "," << y;
    EXPECT_EQ(PlatformGetKey() & 0xff, 'a');
}

TEST_F(PicturesTest, UnknownWallTextureClearsTheLabelAndDrawsNothing) {
    DisplayWallTexture(200, 100, 455, 227, "NOSUCH");
    Expect e(190, 95, 280, 140);
    EXPECT_TRUE(ScreenIs(e));
    EXPECT_EQ(Label(200, 100), std::vector<int>(62 * 11, LightGrey));
    int w = 0, h = 0;
    GetWallTextureSize(&w, &h, "NOSUCH");
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

TEST_F(PicturesTest, MissingPatchesShowAsCrossesInsideTheTexture) {
    // Patch 2 is named in PNAMES but not in the WAD; patch number 99 is not
    // in PNAMES at all.  Both crosses end at the texture's bottom right.
    DisplayWallTexture(200, 100, 455, 227, "MISSP");
    EXPECT_EQ(PlatformScreenPixel(200 + 8, 100 + 20), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(200 + 30, 100 + 40), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(200 + 63, 100 + 63), DarkGrey);
    // Nothing outside the texture's 64 x 64.
    for (int y = 95; y < 235; y++)
        for (int x = 190; x < 470; x++)
            if (x < 200 || x > 263 || y < 100 || y > 163) {
                ASSERT_EQ(PlatformScreenPixel(x, y), Ground) << x << "," << y;
            }
    // Patch 1 drawn as stored where no cross crosses it.
    EXPECT_EQ(PlatformScreenPixel(200 + 1, 100 + 0), PatchA().pixels[1]);
}

// ---- Damaged pictures and textures ----------------------------------------

namespace {

// A picture lump put together by hand.
struct RawPic {
    int width;
    std::vector<int32_t> offsets; // as stored
    Bytes columns;                // appended after the offsets
    Bytes Build() const {
        Bytes b;
        Put16(b, width), Put16(b, 10), Put16(b, 0), Put16(b, 0);
        for (int32_t o : offsets)
            Put32(b, o);
        b.insert(b.end(), columns.begin(), columns.end());
        return b;
    }
};

// A post of count pixels of one colour starting at row.
Bytes Post(int row, int count, int colour) {
    Bytes b = {uint8_t(row), uint8_t(count), 0};
    b.insert(b.end(), size_t(count), uint8_t(colour));
    b.push_back(0);
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (auto &p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}
const Bytes End = {255};

struct DamagedCase {
    const char *what;
    Bytes lump;
    // Column x from 0 holds colour c in rows r0..r1 (inclusive); the rest is
    // untouched.
    struct Run {
        int x, r0, r1, c;
    };
    std::vector<Run> drawn;
};

std::vector<DamagedCase> DamagedPictures() {
    std::vector<DamagedCase> v;
    const int32_t h1 = 8 + 4 * 1, h2 = 8 + 4 * 2;
    // The width says 1000 columns, the entry holds offsets for 2.
    v.push_back({"width beyond the entry",
                 RawPic{1000, {h2, h2 + 8}, Cat({Post(0, 3, 20), End, Post(1, 2, 21), End})}.Build(),
                 {{0, 0, 2, 20}, {1, 1, 2, 21}}});
    // Column 1's data would lie beyond the entry.
    v.push_back({"column offset beyond the entry",
                 RawPic{2, {h2, 5000}, Cat({Post(2, 3, 22), End})}.Build(),
                 {{0, 2, 4, 22}}});
    v.push_back(
        {"negative column offset", RawPic{2, {-4, h2}, Cat({Post(0, 4, 23), End})}.Build(), {{1, 0, 3, 23}}});
    // A post of 50 pixels of which the entry holds 6; the next entry's
    // bytes are not taken for the rest.
    {
        Bytes cols = Post(0, 50, 24);
        cols.resize(3 + 6);
        v.push_back({"post running past the entry", RawPic{1, {h1}, cols}.Build(), {{0, 0, 5, 24}}});
    }
    // Posts that never end: cut once the scan passes 512 bytes.
    {
        Bytes cols;
        for (int i = 0; i < 200; i++) {
            Bytes p = Post(i % 100, 1, 25);
            cols.insert(cols.end(), p.begin(), p.end());
        }
        v.push_back({"column without its end", RawPic{1, {h1}, cols}.Build(), {{0, 0, 99, 25}}});
    }
    v.push_back({"negative width", RawPic{-3, {h1}, Cat({Post(0, 3, 26), End})}.Build(), {}});
    v.push_back({"header cut short", Bytes{1, 0, 10}, {}});
    v.push_back({"empty entry", Bytes{}, {}});
    return v;
}

} // namespace

class DamagedPicturesTest : public PicturesTest {
    void Extra(Wad &w) override {
        for (size_t i = 0; i < DamagedPictures().size(); i++) {
            w.Add("BAD" + std::to_string(i), DamagedPictures()[i].lump);
            // Data that would continue a post or column run past its entry.
            w.Add("NEXT" + std::to_string(i), Cat({Bytes(60, 99), Post(0, 20, 99), End}));
        }
    }
};

TEST_F(DamagedPicturesTest, DamagedPicturesShowWhatTheyHold) {
    std::vector<DamagedCase> cases = DamagedPictures();
    for (size_t i = 0; i < cases.size(); i++) {
        const DamagedCase &c = cases[i];
        SCOPED_TRACE(c.what);
        Fill();
        ChildResult r = RunInChild([&] {
            DisplayPic(20, 30, 275, 157, ("BAD" + std::to_string(i)).c_str());
            Expect e(0, 0, 300, 180);
            for (auto &run : c.drawn)
                for (int y = run.r0; y <= run.r1; y++)
                    e.Set(20 + run.x, 30 + y, run.c);
            ::testing::AssertionResult ok = ScreenIs(e);
            std::printf("%s", ok ? "same" : ok.message());
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "same");
    }
}

namespace {

// TEXTURE1 damaged in the ways below; TEXTURE2 holds a sound "GOOD".
Bytes DamagedTexture1() {
    Bytes b;
    Put32(b, 1000000); // far more than the entry holds
    Put32(b, 16);      // BADFIELD
    Put32(b, 9000);    // beyond the entry
    Put32(b, -20);     // before it
    // BADFIELD: 500 patch records claimed, 2 present (PATCHA, then a patch
    // number that PNAMES does not have).
    PutName(b, "BADFIELD");
    Put32(b, 0), Put16(b, 40), Put16(b, 20), Put32(b, 0), Put16(b, 500);
    Put16(b, 0), Put16(b, 0), Put16(b, 0), Put16(b, 1), Put16(b, 0);
    Put16(b, 5), Put16(b, 5), Put16(b, -7), Put16(b, 1), Put16(b, 0);
    return b;
}

} // namespace

class DamagedTexturesTest : public PicturesTest {
    void Extra(Wad &w) override {
        for (auto &e : w.entries) {
            if (e.name == "TEXTURE1") e.data = DamagedTexture1();
            if (e.name == "TEXTURE2") e.data = PackTextures({{"GOOD", 16, 16, {{0, 0, 0}}}});
        }
    }
};

TEST_F(DamagedTexturesTest, DamagedDefinitionsAreReadAsFarAsTheyGo) {
    ChildResult r = RunInChild([&] {
        DisplayWallTexture(200, 100, 455, 227, "BADFIELD");
        // PATCHA, then for the patch number that PNAMES lacks a cross from
        // (5, 5) to the texture's bottom right; nothing beyond the texture.
        std::printf("%d %d %d %d %d ", PlatformScreenPixel(200, 100) == PatchA().pixels[0],
                    PlatformScreenPixel(231, 0 + 100) == PatchA().pixels[31], PlatformScreenPixel(205, 105),
                    PlatformScreenPixel(239, 119), PlatformScreenPixel(240, 119));
        int w, h;
        GetWallTextureSize(&w, &h, "GOOD");
        std::printf("%dx%d ", w, h);
        GetWallTextureSize(&w, &h, "NONE");
        std::printf("%dx%d", w, h);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1 1 96 96 " + std::to_string(Ground) + " 16x16 -1x-1");
}

class NoPNamesTest : public PicturesTest {
    void Extra(Wad &w) override {
        for (auto &e : w.entries)
            if (e.name == "PNAMES") e.name = "XNAMES";
    }
};

TEST_F(NoPNamesTest, WithoutPNamesEveryPatchIsACross) {
    DisplayWallTexture(200, 100, 455, 227, "DUP");
    EXPECT_EQ(PlatformScreenPixel(200, 100), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(231, 131), DarkGrey);
    EXPECT_EQ(PlatformScreenPixel(232, 132), Ground);
    EXPECT_EQ(Label(200, 100), LabelReading("32x32"));
}
