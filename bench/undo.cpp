// The undo history on a real level: 100 typical steps (vertices and Things
// moved, Things inserted, LineDefs split and deleted, Vertexes deleted with
// the renumbering of every LineDef behind them, Sectors changed, Things
// copied), each recorded as the editor loop records it; then every step
// undone and redone.  Prints the history's size and the medians and worst
// times of recording, undoing and redoing one step, over the rounds.
// Usage: undo [WAD] [LEVEL, e.g. E1M5] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "levels/levels.h"
#include "objects/objects.h"
#include "support/levelbuilder.h"
#include "swapmem/swapmem.h"
#include "undo/undo.h"
#include "wads/wads.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Worst(const std::vector<double> &v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Step i of the session, cycling through the kinds of change a mapper makes.
void Change(int i) {
    SelPtr list = nullptr;
    switch (i % 8) {
    case 0: // a vertex dragged
        ObjectsNeeded(KIND_VERTEX, 0);
        Vertexes[(i * 37) % NumVertexes].x += 16;
        MadeChanges = MadeMapChanges = 1;
        break;
    case 1: // a Thing inserted
        InsertObject(KIND_THING, 0, 64 * i, 0);
        break;
    case 2: // a LineDef split
        SelectObject(&list, (i * 53) % NumLineDefs);
        SplitLineDefs(list);
        break;
    case 3: // a Sector raised
        ObjectsNeeded(KIND_SECTOR, 0);
        Sectors[(i * 7) % NumSectors].floorh += 8;
        MadeChanges = 1;
        break;
    case 4: // a LineDef deleted
        DeleteObject(KIND_LINEDEF, (i * 91) % NumLineDefs);
        break;
    case 5: // Things copied
        SelectObject(&list, (i * 3) % NumThings);
        SelectObject(&list, (i * 5 + 1) % NumThings);
        CopyObjects(KIND_THING, list);
        break;
    case 6: // a Vertex deleted: every LineDef behind it renumbered
        DeleteObject(KIND_VERTEX, (i * 11) % NumVertexes);
        break;
    default: // a Thing moved
        ObjectsNeeded(KIND_THING, 0);
        Things[(i * 13) % NumThings].ypos -= 32;
        MadeChanges = 1;
        break;
    }
    ForgetSelection(&list);
}

} // namespace

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    const char *level = argc > 2 ? argv[2] : "E1M5";
    int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    int episode = 0, mission = 0;
    if (!fixture::ParseLevelName(level, &episode, &mission)) return 2;
    if (!fixture::OpenRealMainWad(wad)) return 0;
    Expert = 1;
    const int steps = 100;
    std::vector<double> record, undo, redo;
    uint64_t bytes = 0, copy = 0;
    int held = 0;
    for (int r = 0; r < rounds; r++) {
        ReadLevelData(episode, mission);
        MadeChanges = MadeMapChanges = 0;
        ForgetUndoHistory();
        BeginUndoStep();
        EndUndoStep();
        copy = UndoHistoryBytes();
        for (int i = 0; i < steps; i++) {
            BeginUndoStep();
            Change(i);
            auto t0 = Clock::now();
            EndUndoStep();
            record.push_back(Ms(t0, Clock::now()));
        }
        bytes = UndoHistoryBytes();
        held = UndoStepCount();
        for (int i = 0; i < steps; i++) {
            auto t0 = Clock::now();
            if (!UndoChange()) return 1;
            undo.push_back(Ms(t0, Clock::now()));
        }
        for (int i = 0; i < steps; i++) {
            auto t0 = Clock::now();
            if (!RedoChange()) return 1;
            redo.push_back(Ms(t0, Clock::now()));
        }
        ForgetUndoHistory();
        ForgetLevelData();
    }
    std::fprintf(stderr, "%s: %d steps held, history %.0f KB (%.0f KB of it the copy of the level)\n", level,
                 held, bytes / 1024.0, copy / 1024.0);
    std::fprintf(stderr, "record a step: median %.3f ms, worst %.3f ms\n", Median(record), Worst(record));
    std::fprintf(stderr, "undo a step:   median %.3f ms, worst %.3f ms\n", Median(undo), Worst(undo));
    std::fprintf(stderr, "redo a step:   median %.3f ms, worst %.3f ms  (%d rounds)\n", Median(redo),
                 Worst(redo), rounds);
    CloseWadFiles();
    return 0;
}
