// Time to draw the largest wall texture of a WAD in the wall texture
// chooser's 256 x 128 preview, on the headless display.
//
//   build/texture_preview [WAD] [ROUNDS]
//
// WAD defaults to freedoom1.wad.  Prints the texture, its size and the mean
// time per preview.  The headless display is used unless TALVERIN_DISPLAY
// names another (TALVERIN_DISPLAY=sdl under a window system measures the
// window's updates at each key poll too).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/display.h"
#include "platform/input.h"
#include "textures/textures.h"
#include "wads/wads.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

namespace {

// The names of every wall texture (TEXTURE1, then TEXTURE2).
std::vector<std::string> TextureNames() {
    std::vector<std::string> names;
    for (const char *entry : {"TEXTURE1", "TEXTURE2"}) {
        MDirPtr e = FindMasterDir(MasterDir, entry);
        if (!e) continue;
        std::vector<uint8_t> b(static_cast<size_t>(e->dir.size));
        BasicWadSeek(e->wadfile, e->dir.start);
        BasicWadRead(e->wadfile, b.data(), e->dir.size);
        int32_t n;
        std::memcpy(&n, b.data(), 4);
        for (int32_t i = 0; i < n; i++) {
            int32_t ofs;
            std::memcpy(&ofs, &b[4 + 4 * i], 4);
            char name[9] = {};
            std::memcpy(name, &b[ofs], 8);
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    int rounds = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (!std::getenv("TALVERIN_DISPLAY")) PlatformSelectHeadless(true);
    Quiet = 1;
    OpenMainWad(wad);
    VideoMode = 2;
    InitGfx();
    // The preview stops when a key is waiting; in the headless display the
    // script answers "no key" to these polls.
    if (PlatformHeadless())
        for (int i = 0; i < 100; i++)
            PlatformPushInputLine("poll 1000000");

    std::string best;
    int bw = 0, bh = 0;
    for (const std::string &n : TextureNames()) {
        int w, h;
        GetWallTextureSize(&w, &h, n.c_str());
        if (w * h > bw * bh) best = n, bw = w, bh = h;
    }
    // Preview rectangle of the wall texture chooser on this screen.
    int x0 = 200, y0 = 100, x1 = x0 + 255, y1 = y0 + 127;
    auto draw = [&] {
        SetColor(0);
        DrawScreenBox(x0, y0, x1, y1);
        DisplayWallTexture(x0, y0, x1, y1, best.c_str());
    };
    for (int i = 0; i < 20; i++)
        draw(); // warm the file cache
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++)
        draw();
    double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / rounds;
    std::printf("%s: largest wall texture %s (%dx%d), %d previews, %.1f us per preview\n", wad, best.c_str(),
                bw, bh, rounds, us);
    TermGfx();
    CloseWadFiles();
    return 0;
}
