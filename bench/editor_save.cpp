// Saving a level from the editor, with the progress display drawn (headless):
// the nodes, REJECT and BLOCKMAP rebuilt, the counters and meters on the
// screen.  Each run saves the level read from the WAD again.
// Usage: editor_save [WAD] [LEVEL, e.g. E1M5] [RUNS] [OUT.WAD]
// To count its instructions:
//   valgrind --tool=callgrind '--toggle-collect=SaveLevelData(char const*)'
//       build/editor_save /usr/share/games/doom/freedoom1.wad E1M5 1
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "platform/display.h"
#include "platform/system.h"
#include "support/levelbuilder.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    const char *level = argc > 2 ? argv[2] : "E1M5";
    int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    std::string out = argc > 4 ? argv[4] : "/tmp/editor_save_bench.wad";
    int episode = 0, mission = 0;
    if (!fixture::ParseLevelName(level, &episode, &mission)) return 2;
    PlatformSelectHeadless(true);
    if (!fixture::OpenRealMainWad(wad)) return 0;
    InitGfx();
    Expert = 1; // no question before rebuilding
    SaveUiBatch = 0;
    double total = 0;
    for (int i = 0; i < runs; i++) {
        ReadLevelData(episode, mission);
        MadeMapChanges = 1;
        auto t0 = std::chrono::steady_clock::now();
        Bool ok = SaveLevelData(out.c_str());
        auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            std::fprintf(stderr, "%s was not saved\n", level);
            return 1;
        }
        total += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ForgetLevelData();
        // Later runs read the level from the main WAD again, not from the
        // file just saved.
        CloseWadFiles();
        OpenMainWad(wad);
    }
    std::fprintf(stderr, "SaveLevelData %s with the progress display: %.1f ms (mean of %d)\n", level,
                 total / runs, runs);
    TermGfx();
    CloseWadFiles();
    PlatformRemove(out.c_str());
    return 0;
}
