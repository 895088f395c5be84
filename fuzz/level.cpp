// Loading levels from damaged WADs: every level marker of the merged
// directory (at most four) is loaded and released again.
//
// Input: up to three files separated by "#WAD#"; the first is the main WAD.
// A last part of exactly four bytes is no file but a limit of the heap in
// bytes (little-endian, as TALVERIN_HEAP), so that the swapper runs and
// memory runs out while damaged levels load.
#include <cstdio>
#include <cstring>

#include "fuzz/fuzz.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"

namespace {

[[noreturn]] void Wrong(const char *what) {
    std::fprintf(stderr, "the loaded level is wrong: %s\n", what);
    __builtin_trap();
}

// What the loader promises: every reference in range (a cleared one is -1)
// and the map bounds those of the vertices.
void CheckLevel() {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
    for (int n = 0; n < NumLineDefs; n++) {
        const LineDef &l = LineDefs[n];
        if (l.start < 0 || l.start >= NumVertexes || l.end < 0 || l.end >= NumVertexes)
            Wrong("LineDef vertex");
        for (int sd : {l.sidedef1, l.sidedef2})
            if (sd < -1 || sd >= NumSideDefs) Wrong("LineDef SideDef");
    }
    for (int n = 0; n < NumSideDefs; n++)
        if (SideDefs[n].sector < -1 || SideDefs[n].sector >= NumSectors) Wrong("SideDef Sector");
    for (int n = 0; n < NumVertexes; n++) {
        const Vertex &v = Vertexes[n];
        if (v.x < MapMinX || v.x > MapMaxX || v.y < MapMinY || v.y > MapMaxY) Wrong("map bounds");
    }
    ObjectsNeeded(0);
}

} // namespace

int FuzzLevel(const uint8_t *data, size_t size) {
    std::vector<fuzz::Bytes> files = fuzz::SplitFiles(data, size, 4);
    uint32_t heap = 0;
    if (files.size() > 1 && files.back().size() == 4) {
        const fuzz::Bytes &h = files.back();
        heap = uint32_t(h[0]) | uint32_t(h[1]) << 8 | uint32_t(h[2]) << 16 | uint32_t(h[3]) << 24;
        files.pop_back();
    }
    fuzz::Run(
        [&] {
            fuzz::OpenWads(files);
            SetMemoryLimit(heap ? MemoryInUse() + heap : 0);
            int loaded = 0;
            for (MDirPtr m = MasterDir; m && loaded < 4; m = m->next) {
                const char *n = m->dir.name;
                if (!IsLevelName(n) || n[1] < '0' || n[1] > '9' || n[3] < '0' || n[3] > '9') continue;
                ReadLevelData(n[1] - '0', n[3] - '0');
                CheckLevel();
                ForgetLevelData();
                loaded++;
            }
        },
        {}, [] { SetMemoryLimit(0); });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzLevel)
