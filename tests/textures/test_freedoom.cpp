// Every flat, wall texture and sprite of freedoom1.wad drawn as the
// choosers preview it, compared pixel by pixel with what an independent
// decoder makes of the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "gfx/gfx.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/child.h"
#include "textures/picdecode.h"
#include "textures/screen.h"
#include "textures/textures.h"
#include "wads/wads.h"

using namespace picdecode;

namespace {

const char *const FreedoomPath = "/usr/share/games/doom/freedoom1.wad";
constexpr int Ground = 250;
// The preview rectangle of the wall texture and sprite choosers.
constexpr int PX = 200, PY = 100, PW = 256, PH = 128;

std::string Upper(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Compares the preview area (and a margin around it) with img placed at
// (PX, PY) and cut to the preview; returns the number of differing pixels.
int Differences(const Image &img) {
    int bad = 0;
    for (int y = PY - 8; y < PY + PH + 8; y++)
        for (int x = PX - 8; x < PX + PW + 8; x++) {
            int want = Ground;
            int ix = x - PX, iy = y - PY;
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
    if (const WadBytes::Entry *t2 = wad.Find("TEXTURE2")) {
        std::vector<TexDef> more = ParseTextures(wad.Lump(*t2));
        defs.insert(defs.end(), more.begin(), more.end());
    }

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
            drawn++;
            if (bad) faults += what + " " + name + ": " + std::to_string(bad) + " pixels\n";
        };
        auto clear = [] { PlatformBar(0, 0, ScrMaxX, ScrMaxY, Ground); };

        for (const WadBytes::Entry *e : Between(wad, "F_START", "F_END")) {
            if (e->size == 0) continue; // the inner markers
            clear();
            DisplayFloorTexture(PX, PY, PX + 63, PY + 63, e->name.c_str());
            Image img;
            img.width = img.height = 64;
            std::vector<uint8_t> b = wad.Lump(*e);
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
            for (const Pixel &p : PicturePixels(wad.Lump(*e)))
                if (p.x < PW && p.y < PH) img.px[p.y * PW + p.x] = p.color;
            check("sprite", e->name, img);
        }
        texscreen::Close();
        std::printf("\ndrawn %d\n%s", drawn, faults.c_str());
    });
    EXPECT_EQ(r.status, 0);
    size_t expected = Between(wad, "S_START", "S_END").size();
    for (const WadBytes::Entry *e : Between(wad, "F_START", "F_END"))
        expected += e->size != 0;
    std::set<std::string> names;
    for (const TexDef &d : defs)
        names.insert(Upper(d.name));
    expected += names.size();
    size_t at = r.out.find("\ndrawn");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at), "\ndrawn " + std::to_string(expected) + "\n");
}
