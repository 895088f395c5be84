// Full redraws of the editor's map: DrawMap of a level in each edit mode,
// headless, at the editor's starting view and zoomed in.
// Usage: editor_drawmap [WAD] [LEVEL, e.g. E1M5] [RUNS] [MODE] [SCALE]
// MODE (things, linedefs, vertices or sectors) and SCALE (8 for 1/8, 2 for
// 1/2) keep one case only, for instance to count its instructions:
//   valgrind --tool=callgrind '--toggle-collect=DrawMap(int, int, int)'
//       build/editor_drawmap /usr/share/games/doom/freedoom1.wad E1M5 10 linedefs 8
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "edit/edit.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "names/names.h"
#include "platform/display.h"
#include "support/levelbuilder.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    const char *level = argc > 2 ? argv[2] : "E1M5";
    int runs = argc > 3 ? std::atoi(argv[3]) : 500;
    const char *onlymode = argc > 4 ? argv[4] : nullptr;
    int onlyscale = argc > 5 ? std::atoi(argv[5]) : 0;
    int episode = 0, mission = 0;
    if (!fixture::ParseLevelName(level, &episode, &mission)) return 2;
    PlatformSelectHeadless(true);
    if (!fixture::OpenRealMainWad(wad)) return 0;
    ReadLevelData(episode, mission);
    InitGfx();
    std::fprintf(stderr, "%s of %s: %d LineDefs, %d vertices, %d Things; screen %d x %d\n", level, wad,
                 NumLineDefs, NumVertexes, NumThings, ScrMaxX + 1, ScrMaxY + 1);
    const int modes[] = {KIND_THING, KIND_LINEDEF, KIND_VERTEX, KIND_SECTOR};
    const char *const modenames[] = {"things", "linedefs", "vertices", "sectors"};
    const float scales[] = {1.0f / 8, 1.0f / 2};
    for (float scale : scales)
        for (int m = 0; m < 4; m++) {
            int mode = modes[m];
            if (onlymode && std::strcmp(onlymode, modenames[m]) != 0) continue;
            if (onlyscale && static_cast<int>(1 / scale + 0.5) != onlyscale) continue;
            Scale = scale;
            OrigX = (MapMinX + MapMaxX) / 2;
            OrigY = (MapMinY + MapMaxY) / 2;
            DrawMap(mode, 64, 1); // warm up
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < runs; i++)
                DrawMap(mode, 64, 1);
            auto t1 = std::chrono::steady_clock::now();
            double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / runs;
            std::fprintf(stderr, "  DrawMap %-22s scale 1/%d, grid 64: %.3f ms\n", GetEditModeName(mode),
                         static_cast<int>(1 / scale + 0.5), ms);
        }
    TermGfx();
    ForgetLevelData();
    CloseWadFiles();
    return 0;
}
