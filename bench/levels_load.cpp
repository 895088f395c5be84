// Times loading the largest level of freedoom1.wad (E1M5) and reading both
// texture name lists.  Usage: levels_load [WAD [ROUNDS]]; results on stderr.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "levels/levels.h"
#include "support/levelbuilder.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/hooks.h"

namespace {

// Each round is timed separately and kept, so that one slow run shows in the mean but hardly moves
// the median. Sorting puts the minimum first; with the default 50 rounds the median is ms[25], the
// upper of the two middle values.
template <class F> void Time(const char *what, int rounds, F f) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; i++) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::fprintf(stderr, "%-34s min %8.3f ms  median %8.3f ms  mean %8.3f ms  (%d rounds)\n", what,
                 ms.front(), ms[ms.size() / 2], sum / double(ms.size()), rounds);
}

} // namespace

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
    if (!fixture::OpenRealMainWad(wad)) return 0;
    ReadLevelData(1, 5);
    std::fprintf(stderr, "E1M5: %d Things, %d LineDefs, %d SideDefs, %d Vertexes, %d Sectors\n", NumThings,
                 NumLineDefs, NumSideDefs, NumVertexes, NumSectors);
    ForgetLevelData();
    Time("ReadLevelData(1, 5) + Forget", rounds, [] {
        ReadLevelData(1, 5);
        ForgetLevelData();
    });
    Time("wall + flat texture name lists", rounds, [] {
        ReadWTextureNames();
        ReadFTextureNames();
        ForgetWTextureNames();
        ForgetFTextureNames();
    });
    ReadWTextureNames();
    ReadFTextureNames();
    std::fprintf(stderr, "%d wall textures (with \"-\"), %d flats\n", NumWTexture, NumFTexture);
    ForgetWTextureNames();
    ForgetFTextureNames();
    CloseWadFiles();
    return 0;
}
