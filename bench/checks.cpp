// Runs every level check on every level of a main WAD (freedoom1.wad by
// default) with Expert set, answering each problem box with a key that goes
// on (or repairs), and prints what each check found and how long it took.
// Usage: checks [WAD [LEVEL [log]]] (LEVEL such as E1M5 runs that level
// alone, ALL every level; "log" also prints what the checks logged); results
// on stderr.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editobj/checks.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/levelbuilder.h"
#include "support/sectorcheck.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

namespace {

bool showLog = false;

// The log written since the last call.
std::string TakeLog() {
    std::fflush(logfile);
    long end = std::ftell(logfile);
    static long done = 0;
    std::string s(static_cast<size_t>(end - done), '\0');
    std::fseek(logfile, done, SEEK_SET);
    size_t got = std::fread(s.data(), 1, s.size(), logfile);
    s.resize(got);
    std::fseek(logfile, end, SEEK_SET);
    done = end;
    if (showLog) std::fputs(s.c_str(), stderr);
    return s;
}

// Problem boxes in a piece of the log: each box logs its first line with a
// tab in front (its second line too), so count the lines that a box starts
// with, given the texts that begin them.
int CountLines(const std::string &log, const char *prefix) {
    int n = 0;
    std::string p = std::string("\t") + prefix;
    for (size_t at = log.find(p); at != std::string::npos; at = log.find(p, at + 1))
        if (at == 0 || log[at - 1] == '\n') n++;
    return n;
}

double RunTimed(const std::function<void()> &check) {
    PlatformResetInput();
    // More answers than any check asks for; the rest is forgotten.
    for (int i = 0; i < 60000; i++)
        PlatformPushInputLine("key Space");
    auto t0 = std::chrono::steady_clock::now();
    check();
    auto t1 = std::chrono::steady_clock::now();
    PlatformResetInput();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

struct Counts {
    int things, linedefs, sidedefs, vertexes, sectors;
};
Counts Now() {
    return {NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors};
}

} // namespace

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    const char *only = argc > 2 && std::strcmp(argv[2], "ALL") != 0 ? argv[2] : nullptr;
    showLog = argc > 3 && std::strcmp(argv[3], "log") == 0;
    if (!fixture::OpenRealMainWad(wad)) return 0;
    ReadWTextureNames();
    ReadFTextureNames();
    PlatformSelectHeadless(true);
    VideoMode = 0;
    InitGfx();
    Expert = TRUE;
    Quieter = TRUE;
    Debug = TRUE;
    logfile = std::tmpfile();
    Scale = 1.0f;

    std::fprintf(stderr, "%-5s %5s | %-22s | %-44s | %-18s | %-12s | slowest\n", "level", "lines",
                 "sectors: open/opposite", "cross-refs: fatal dup im 2s- 2s+ v sd sec", "textures: sec wall",
                 "names: fl wall");
    double slowest = 0, writtenSlowest = 0, writtenTotal = 0;
    std::string writtenSlowestLevel;
    int mismatches = 0;
    std::string slowestWhat;
    for (int episode = 1; episode <= 4; episode++) {
        for (int mission = 1; mission <= 9; mission++) {
            char name[8];
            std::snprintf(name, sizeof name, "E%dM%d", episode, mission);
            if (only && std::strcmp(only, name) != 0) continue;
            if (!FindMasterDir(MasterDir, name)) continue;
            ReadLevelData(episode, mission);
            OrigX = (MapMinX + MapMaxX) / 2;
            OrigY = (MapMinY + MapMaxY) / 2;
            int lines = NumLineDefs;
            TakeLog();

            double t[4];
            t[0] = RunTimed(CheckSectors);
            std::string log = TakeLog();
            std::string written;
            double tw = RunTimed([&written] { written = fixture::WrittenSectorCheck(); });
            writtenTotal += tw;
            if (tw > writtenSlowest) {
                writtenSlowest = tw;
                writtenSlowestLevel = name;
            }
            if (log != "\nVerifying Sectors...\n" + written) {
                std::fprintf(stderr, "%s: CheckSectors differs from the written algorithm\n", name);
                mismatches++;
            }
            int open = CountLines(log, "There is no SideDef");
            int opposite = CountLines(log, "Check LineDef");

            // The cross-reference repairs ask nothing with Expert: count
            // what they changed.
            // Each check on the level as loaded, so that what one check
            // repaired does not show in the next.
            ForgetLevelData();
            ReadLevelData(episode, mission);
            Counts before = Now();
            ObjectsNeeded(KIND_LINEDEF, 0);
            std::vector<int16_t> flags(static_cast<size_t>(NumLineDefs));
            for (int n = 0; n < NumLineDefs; n++)
                flags[static_cast<size_t>(n)] = LineDefs[n].flags;
            t[1] = RunTimed(CheckCrossReferences);
            log = TakeLog();
            int fatal = CountLines(log, "ERROR:");
            Counts after = Now();
            int dup = before.linedefs - after.linedefs;
            int im = 0, clr2s = 0, set2s = 0;
            if (dup == 0) {
                ObjectsNeeded(KIND_LINEDEF, 0);
                for (int n = 0; n < NumLineDefs; n++) {
                    int changed = flags[static_cast<size_t>(n)] ^ LineDefs[n].flags;
                    im += (changed & 1) != 0;
                    if (changed & 4) ((LineDefs[n].flags & 4) ? set2s : clr2s)++;
                }
            } else {
                im = clr2s = set2s = -1; // renumbered: not compared
            }

            ForgetLevelData();
            ReadLevelData(episode, mission);
            t[2] = RunTimed(CheckTextures);
            log = TakeLog();
            int sectex = CountLines(log, "Error: Sector");
            int walltex = CountLines(log, "Error in");

            ForgetLevelData();
            ReadLevelData(episode, mission);
            t[3] = RunTimed(CheckTextureNames);
            log = TakeLog();
            int flatnames = CountLines(log, "Invalid ceiling") + CountLines(log, "Invalid floor");
            int wallnames = CountLines(log, "Invalid upper") + CountLines(log, "Invalid lower") +
                            CountLines(log, "Invalid normal");

            const char *what[] = {"CheckSectors", "CheckCrossReferences", "CheckTextures",
                                  "CheckTextureNames"};
            int worst = 0;
            for (int i = 1; i < 4; i++)
                if (t[i] > t[worst]) worst = i;
            if (t[worst] > slowest) {
                slowest = t[worst];
                slowestWhat = std::string(name) + " " + what[worst];
            }
            std::fprintf(
                stderr,
                "%-5s %5d | %8d %13d | %5d %3d %3d %3d %3d %2d %2d %3d | %7d %10d | %6d %5d | %s %.1f ms"
                " (sectors %.1f, xrefs %.1f, textures %.1f, names %.1f)\n",
                name, lines, open, opposite, fatal, dup, im, clr2s, set2s, before.vertexes - after.vertexes,
                before.sidedefs - after.sidedefs, before.sectors - after.sectors, sectex, walltex, flatnames,
                wallnames, what[worst], t[worst], t[0], t[1], t[2], t[3]);
            ForgetLevelData();
        }
    }
    std::fprintf(
        stderr,
        "Sector check the written way (no index): slowest %s %.1f ms, all levels %.1f ms; %d levels differ\n",
        writtenSlowestLevel.c_str(), writtenSlowest, writtenTotal, mismatches);
    std::fprintf(stderr, "slowest check: %s, %.1f ms\n", slowestWhat.c_str(), slowest);
    TermGfx();
    ForgetWTextureNames();
    ForgetFTextureNames();
    CloseWadFiles();
    return 0;
}
