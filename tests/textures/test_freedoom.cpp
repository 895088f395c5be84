// Every flat, wall texture and sprite of freedoom1.wad drawn as the
// choosers preview it, compared pixel by pixel with what an independent
// decoder makes of the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "gfx/gfx.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"
#include "support/wadwriter.h"
#include "textures/picdecode.h"
#include "textures/screen.h"
#include "levels/levels.h"
#include "textures/textures.h"
#include "wads/wads.h"

using namespace picdecode;

namespace {

const char *const FreedoomPath = "/usr/share/games/doom/freedoom1.wad";
// Painted over the whole screen before each preview, and expected wherever the image has no pixel
// or does not reach.
constexpr int Ground = 250;
// The preview rectangle of the wall texture and sprite choosers.
constexpr int PX = 200, PY = 100, PW = 256, PH = 128;

std::string Upper(std::string s) {
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Compares the preview area (and a margin around it) with img placed at
// (PX, PY) and cut to the preview; returns the number of differing pixels.
int Differences(const Image &img) {
    int bad = 0;
    // The margin of 8 pixels catches drawing outside the preview: x runs from 192 to 463 and y
    // from 92 to 235.
    for (int y = PY - 8; y < PY + PH + 8; y++)
        for (int x = PX - 8; x < PX + PW + 8; x++) {
            int want = Ground;
            int ix = x - PX, iy = y - PY;
            // Image::at does not check its arguments, so the bounds have to be tested before it is
            // called. For an image 64 wide, columns 64 to 255 of the preview must still show
            // Ground.
            if (ix >= 0 && iy >= 0 && ix < PW && iy < PH && ix < img.width && iy < img.height &&
                img.at(ix, iy) >= 0)
                want = img.at(ix, iy);
            if (PlatformScreenPixel(x, y) != want) bad++;
        }
    return bad;
}

// The entries strictly between two markers, in directory order.
std::vector<const WadBytes::Entry *> Between(const WadBytes &wad, const std::string &from,
                                             const std::string &to) {
    std::vector<const WadBytes::Entry *> v;
    bool in = false;
    // Only the two given names switch the state, so other markers nested between them are returned
    // as entries too. Without the closing marker the list runs to the end of the directory. The
    // pointers lead into wad.dir and last only as long as it is unchanged.
    for (auto &e : wad.dir) {
        if (e.name == from)
            in = true;
        else if (e.name == to)
            in = false;
        else if (in)
            v.push_back(&e);
    }
    return v;
}

} // namespace

TEST(FreedoomTest, EveryFlatTextureAndSpriteIsDrawnAsStored) {
    if (!std::filesystem::exists(FreedoomPath)) GTEST_SKIP() << "freedoom1.wad is not installed";
    WadBytes wad(FreedoomPath);
    std::vector<std::string> pnames = ParsePNames(wad.Lump(*wad.Find("PNAMES")));
    std::vector<TexDef> defs = ParseTextures(wad.Lump(*wad.Find("TEXTURE1")));
    // TEXTURE2 is optional, while PNAMES and TEXTURE1 must be present. Its definitions go behind
    // those of TEXTURE1, so for a name in both the one from TEXTURE1 counts below.
    if (const WadBytes::Entry *t2 = wad.Find("TEXTURE2")) {
        std::vector<TexDef> more = ParseTextures(wad.Lump(*t2));
        defs.insert(defs.end(), more.begin(), more.end());
    }

    // The drawing runs in a child, whose counters do not reach the parent. The count and the fault
    // lines therefore come back as printed text.
    fixture::ChildResult r = fixture::RunInChild([&] {
        OpenMainWad(FreedoomPath);
        texscreen::Open256();
        // The previews ask whether a key is waiting: no.
        for (int i = 0; i < 10; i++)
            PlatformPushInputLine("poll 1000000");
        int drawn = 0;
        std::string faults;
        auto check = [&](const std::string &what, const std::string &name, const Image &img) {
            int bad = Differences(img);
            // Counts failed comparisons as well, so the total tells whether everything was visited
            // and the fault lines tell what differed.
            drawn++;
            if (bad) faults += what + " " + name + ": " + std::to_string(bad) + " pixels\n";
        };
        // Without clearing, remains of the previous image would count as differences around a
        // smaller one.
        auto clear = [] { PlatformBar(0, 0, ScrMaxX, ScrMaxY, Ground); };

        for (const WadBytes::Entry *e : Between(wad, "F_START", "F_END")) {
            if (e->size == 0) continue; // the inner markers
            clear();
            // The corners are inclusive: 200 to 263 is 64 pixels.
            DisplayFloorTexture(PX, PY, PX + 63, PY + 63, e->name.c_str());
            Image img;
            img.width = img.height = 64;
            std::vector<uint8_t> b = wad.Lump(*e);
            // A flat is 64 rows of 64 bytes. A shorter lump is expected to show colour 0 for the
            // rest, so one of 4000 bytes ends in 96 zeros; bytes past 4096 are ignored.
            for (int i = 0; i < 4096; i++)
                img.px.push_back(i < int(b.size()) ? b[i] : 0);
            check("flat", e->name, img);
        }
        std::set<std::string> seen;
        for (const TexDef &d : defs) {
            // The first definition of a name is the one drawn.
            if (!seen.insert(Upper(d.name)).second) continue;
            clear();
            DisplayWallTexture(PX, PY, PX + PW - 1, PY + PH - 1, d.name.c_str());
            check("texture", d.name, ComposeTexture(wad, d, pnames));
            int w, h;
            // Differences sees only the part of a texture inside the 256 x 128 preview, so the
            // full size is checked separately.
            GetWallTextureSize(&w, &h, d.name.c_str());
            if (w != d.width || h != d.height) faults += "size of " + d.name + "\n";
        }
        for (const WadBytes::Entry *e : Between(wad, "S_START", "S_END")) {
            clear();
            DisplayPic(PX, PY, PX + PW - 1, PY + PH - 1, e->name.c_str());
            Image img;
            img.width = PW;
            img.height = PH;
            img.px.assign(PW * PH, -1);
            // Pixels come in stored order, so a later post wins here too. Only the upper bounds
            // need a test, as PicturePixels never gives a negative x or y.
            for (const Pixel &p : PicturePixels(wad.Lump(*e)))
                if (p.x < PW && p.y < PH) img.px[p.y * PW + p.x] = p.color;
            check("sprite", e->name, img);
        }
        texscreen::Close();
        // The leading newline lets the parent find this report behind other output.
        std::printf("\ndrawn %d\n%s", drawn, faults.c_str());
    });
    EXPECT_EQ(r.status, 0);
    // The expected total is worked out again from the directory and the definitions: all sprite
    // entries, the flats that are not empty, and the texture names counted once regardless of
    // case.
    size_t expected = Between(wad, "S_START", "S_END").size();
    for (const WadBytes::Entry *e : Between(wad, "F_START", "F_END"))
        expected += e->size != 0;
    std::set<std::string> names;
    for (const TexDef &d : defs)
        names.insert(Upper(d.name));
    expected += names.size();
    size_t at = r.out.find("\ndrawn");
    ASSERT_NE(at, std::string::npos) << r.out;
    // The comparison takes in the rest of the output, so a single fault line fails the test and
    // appears in its message.
    EXPECT_EQ(r.out.substr(at), "\ndrawn " + std::to_string(expected) + "\n");
}

// Each chooser is checked twice: the name it returns after Enter, and the pixels of a screenshot
// taken just before.
TEST(FreedoomTest, ChoosersPreviewWhatTheListNames) {
    if (!std::filesystem::exists(FreedoomPath)) GTEST_SKIP() << "freedoom1.wad is not installed";
    WadBytes wad(FreedoomPath);
    std::vector<std::string> pnames = ParsePNames(wad.Lump(*wad.Find("PNAMES")));
    TexDef sky;
    for (const TexDef &d : ParseTextures(wad.Lump(*wad.Find("TEXTURE1"))))
        if (d.name == "T-SKY1") sky = d;
    // sky keeps its empty name if the loop found nothing, so this stops the test before an empty
    // image is compared.
    ASSERT_EQ(sky.name, "T-SKY1");
    Image wall = ComposeTexture(wad, sky, pnames);
    // The last flat in sorted order.
    std::vector<const WadBytes::Entry *> flats = Between(wad, "F1_START", "F1_END");
    for (const WadBytes::Entry *e : Between(wad, "F2_START", "F2_END"))
        flats.push_back(e);
    // Names are compared byte by byte, and this entry must be the one the End key reaches in the
    // chooser. The list must not be empty, as the result is dereferenced at once.
    const WadBytes::Entry *last =
        *std::max_element(flats.begin(), flats.end(), [](auto *a, auto *b) { return a->name < b->name; });
    std::vector<uint8_t> flat = wad.Lump(*last);

    std::string dir = fixture::TempDir("freedoom-choosers");
    fixture::ChildResult r = fixture::RunInChild([&] {
        OpenMainWad(FreedoomPath);
        ReadWTextureNames();
        ReadFTextureNames();
        // From the 16-colour mode: the choosers use the 320 x 200 mode.
        texscreen::Open16();
        // The lines are queued before the chooser is called, since it takes its input from them
        // while it runs. The poll line ahead of each screenshot lets the preview finish drawing
        // first.
        auto script = [](std::initializer_list<std::string> lines) {
            for (const std::string &l : lines)
                PlatformPushInputLine(l.c_str());
        };
        script({"type t-sky1", "poll 1000", "shot " + dir + "/wall.png", "key Enter"});
        // Room for eight characters and the terminator. The starting name differs from the
        // expected one, so the result shows that the chooser wrote it.
        char name[9] = "-";
        ChooseWallTexture(-1, -1, "Choose a wall texture", NumWTexture, WTexture, name);
        std::printf("\nwall %s\n", name);
        script({"key End", "poll 1000", "shot " + dir + "/flat.png", "key Enter"});
        std::strcpy(name, "FLOOR0_1");
        ChooseFloorTexture(-1, -1, "Choose a floor texture", NumFTexture, FTexture, name);
        std::printf("flat %s\n", name);
        texscreen::Close();
    });
    EXPECT_EQ(r.status, 0);
    size_t at = r.out.find("\nwall");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at), "\nwall T-SKY1\nflat " + last->name + "\n");

    // The wall preview: at the left edge (the prompt is 9 characters longer
    // than the names allow for), centred vertically, cut at the screen's
    // right edge.
    texscreen::Shot s = texscreen::ReadShot(dir + "/wall.png");
    ASSERT_TRUE(s.ok());
    // This gives x1 = 8 * 9 + 113 = 185 and y1 = 25 + 11 = 36. Columns 185 to 319 are compared, so
    // the texture must be at least 135 wide and 128 high for wall.at to stay inside it.
    int x1 = 8 * (21 - 12) + 113, y1 = (199 - 148) / 2 + 11, bad = 0;
    for (int y = y1; y < y1 + 128; y++)
        for (int x = x1; x < 320; x++) {
            // Places no patch covers are -1 in the composed image and show as colour 0 on the
            // chooser's screen.
            int c = wall.at(x - x1, y - y1);
            bad += s.at(x, y) != (c < 0 ? 0 : c);
        }
    EXPECT_EQ(bad, 0);

    // The flat preview, centred on both axes.
    texscreen::Shot f = texscreen::ReadShot(dir + "/flat.png");
    ASSERT_TRUE(f.ok());
    // With w = 10 the panel is 264 wide and starts at 55 / 2 = 27, so fx = 27 + 80 + 113 = 220; fy
    // = 57 + 11 = 68. The flat covers 220 to 283 across and 68 to 131 down.
    int w = 22 - 12, fx = (319 - (8 * w + 110 + 74)) / 2 + 8 * w + 113, fy = (199 - 85) / 2 + 11;
    bad = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            bad += f.at(fx + x, fy + y) != flat[64 * y + x];
    EXPECT_EQ(bad, 0);
}
