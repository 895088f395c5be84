// How long a save takes to refuse a level whose nodes would need more than
// 32767 segs or vertices: levels of random LineDefs between random vertices
// (most of them cross many others), one-sided and two-sided, saved as
// talverin-bsp saves them.
// Usage: nodes_refusal [THREADS] [LINEDEFS ...]   (default: 1 2000 8000 32767)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "levels/levels.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "nodes/nodes.h"
#include "platform/system.h"
#include "support/wadwriter.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

fixture::LevelData RandomLevel(int linedefs, bool twosided, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(-8000, 8000);
    fixture::LevelData l;
    int nvertexes = linedefs * 2 < 32000 ? linedefs * 2 : 32000;
    for (int i = 0; i < nvertexes; i++)
        l.vertexes.push_back({int16_t(coord(rng)), int16_t(coord(rng))});
    std::uniform_int_distribution<int> vertex(0, nvertexes - 1);
    l.sectors.push_back({0, 128, "FLOOR01", "FLOOR03", 160, 0, 0});
    l.sidedefs.push_back({0, 0, "-", "-", "WALL", 0});
    l.sidedefs.push_back({0, 0, "-", "-", "-", 0});
    for (int i = 0; i < linedefs; i++) {
        int a = vertex(rng), b = vertex(rng);
        while (b == a)
            b = vertex(rng);
        l.linedefs.push_back({int16_t(a), int16_t(b), int16_t(twosided ? 4 : 1), 0, 0, 0,
                              int16_t(twosided ? 1 : -1)});
    }
    l.things = {{16, 16, 90, 1, 7}};
    return l;
}

} // namespace

int main(int argc, char **argv) {
    int threads = argc > 1 ? std::atoi(argv[1]) : 1;
    std::vector<int> counts;
    for (int i = 2; i < argc; i++)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {2000, 8000, 32767};
    std::string dir = fixture::TempDir("nodes_refusal");
    std::string wad = dir + "/MAIN.WAD", out = dir + "/OUT.WAD";
    InitSwap();
    Expert = 1;
    Quieter = Quiet = 1;
    SaveUiBatch = 1;
    NodesThreads = threads;
    // The loader's and the saver's messages go nowhere; results go to
    // standard error.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    for (int n : counts)
        for (bool twosided : {false, true}) {
            fixture::Wad w("IWAD");
            w.AddLevel("E1M1", RandomLevel(n, twosided, 19));
            w.Write(wad);
            OpenMainWad(wad.c_str());
            ReadLevelData(1, 1);
            MadeMapChanges = 1;
            auto t0 = std::chrono::steady_clock::now();
            Bool ok = SaveLevelData(out.c_str());
            double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::fprintf(stderr, "%6d random %s LineDefs, %d thread(s): %s after %.3f s\n", n,
                         twosided ? "two-sided" : "one-sided", threads, ok ? "saved" : "refused", secs);
            ForgetLevelData();
            CloseWadFiles();
            PlatformRemove(out.c_str());
        }
    PlatformRemove(wad.c_str());
    return 0;
}
