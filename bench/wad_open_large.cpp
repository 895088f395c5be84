// Times merging a patch WAD with a large directory into the master
// directory.  The main WAD holds 3,000 lumps and two levels; the patch holds
// ENTRIES entries: every fourth replaces a lump of the main WAD (so each of
// those is replaced many times over), every 64th brings a level (updating
// E1M1 or adding a new one), the rest are new names.
// Usage: wad_open_large [ENTRIES [ROUNDS]]; results on stderr.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/levelbuilder.h"
#include "support/wadwriter.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"

using namespace fixture;

namespace {

std::string Name(char letter, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%07d", letter, n % 10000000);
    return buf;
}

} // namespace

int main(int argc, char **argv) {
    int entries = argc > 1 ? std::atoi(argv[1]) : 200000;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (entries < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: wad_open_large [ENTRIES [ROUNDS]]\n");
        return 2;
    }
    std::string dir = TempDir("wad_open_large");
    std::string mainwad = dir + "/MAIN.WAD", patchwad = dir + "/PATCH.WAD";

    const int lumps = 3000;
    Wad m("IWAD");
    m.AddLevel("E1M1", SquareRoom());
    for (int i = 0; i < lumps; i++)
        m.Add(Name('M', i), Bytes(1, uint8_t(i)));
    m.AddLevel("E1M2", SquareRoom());
    m.Write(mainwad);

    Wad p("PWAD");
    int levels = 0;
    while (int(p.entries.size()) < entries) {
        int i = int(p.entries.size());
        if (i % 64 == 63 && int(p.entries.size()) + 11 <= entries) {
            // Alternately an update of E1M1 and a level the main WAD lacks.
            std::string marker = levels % 2 == 0 ? "E1M1"
                                                 : "E" + std::to_string(2 + levels / 18 % 2) + "M" +
                                                       std::to_string(1 + levels / 2 % 9);
            p.AddLevel(marker, SquareRoom());
            levels++;
        } else if (i % 4 == 0)
            p.Add(Name('M', i / 4 % lumps), Bytes(1, 1));
        else
            p.Add(Name('N', i), Bytes(1, 2));
    }
    p.Write(patchwad);

    InitSwap();
    // The merge prints a line per entry; the figures go to stderr.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    std::vector<double> ms;
    size_t count = 0;
    for (int r = 0; r < rounds; r++) {
        OpenMainWad(mainwad.c_str());
        auto t0 = std::chrono::steady_clock::now();
        OpenPatchWad(patchwad.c_str());
        CloseUnusedWadFiles();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        count = 0;
        for (MDirPtr e = MasterDir; e; e = e->next)
            count++;
        CloseWadFiles();
    }
    std::sort(ms.begin(), ms.end());
    std::fprintf(stderr,
                 "patch of %d entries (%d levels) into a main WAD of %d entries: %zu master entries\n"
                 "OpenPatchWad + CloseUnusedWadFiles: min %.1f ms  median %.1f ms  (%d rounds)\n",
                 entries, levels, int(m.entries.size()), count, ms.front(), ms[ms.size() / 2], rounds);
    std::remove(mainwad.c_str());
    std::remove(patchwad.c_str());
    std::remove(dir.c_str());
    return 0;
}
