// Times picking the object under the pointer (GetCurObject, run at every
// pointer move) on the largest level of freedoom1.wad, E1M5, for each edit
// mode: pick boxes of 4 screen pixels either side at the editor's usual zoom
// levels, centred on a grid of points over the whole map (most of them on
// nothing, which scans every object).
// Usage: getcurobject [WAD [EPISODE MISSION [MODE]]]; results on stderr.
// MODE (LineDefs, Things, Vertexes or Sectors) keeps one mode only, for
// instance to count its instructions:
//   valgrind --tool=callgrind '--toggle-collect=GetCurObject(int, int, int, int, int)'
//       build/getcurobject /usr/share/games/doom/freedoom1.wad 1 5 LineDefs
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "levels/levels.h"
#include "objects/objects.h"
#include "support/levelbuilder.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/hooks.h"

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    int episode = argc > 3 ? std::atoi(argv[2]) : 1, mission = argc > 3 ? std::atoi(argv[3]) : 5;
    const char *onlymode = argc > 4 ? argv[4] : nullptr;
    if (!fixture::OpenRealMainWad(wad)) return 0;
    ReadLevelData(episode, mission);
    std::fprintf(stderr, "E%dM%d: %d Things, %d LineDefs, %d Vertexes, %d Sectors; map (%d, %d)-(%d, %d)\n",
                 episode, mission, NumThings, NumLineDefs, NumVertexes, NumSectors, MapMinX, MapMinY, MapMaxX,
                 MapMaxY);
    const struct {
        int kind;
        const char *name;
    } modes[] = {{KIND_LINEDEF, "LineDefs"},
                 {KIND_THING, "Things"},
                 {KIND_VERTEX, "Vertexes"},
                 {KIND_SECTOR, "Sectors"}};
    for (int half : {4, 32}) { // 4 pixels at scales 1 and 1/8
        for (auto &m : modes) {
            if (onlymode && std::strcmp(onlymode, m.name) != 0) continue;
            std::vector<double> us;
            int found = 0;
            for (int y = MapMinY; y <= MapMaxY; y += (MapMaxY - MapMinY) / 60 + 1)
                for (int x = MapMinX; x <= MapMaxX; x += (MapMaxX - MapMinX) / 60 + 1) {
                    auto t0 = std::chrono::steady_clock::now();
                    int n = GetCurObject(m.kind, x - half, y + half, x + half, y - half);
                    auto t1 = std::chrono::steady_clock::now();
                    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                    found += n >= 0;
                }
            std::sort(us.begin(), us.end());
            double sum = 0;
            for (double v : us)
                sum += v;
            std::fprintf(
                stderr,
                "%-9s box +-%-2d: mean %7.1f us  median %7.1f us  max %7.1f us  (%zu picks, %d hits)\n",
                m.name, half, sum / double(us.size()), us[us.size() / 2], us.back(), us.size(), found);
        }
    }
    ForgetLevelData();
    CloseWadFiles();
    return 0;
}
