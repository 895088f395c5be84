// talverin-bsp: the editor's node builder without the editor.  Opens the
// WADs as the program does and saves each level named (every level of the
// master directory by default) with its derived data rebuilt, into
// DIR/ExMy.WAD (or DIR/MAPxx.WAD): exactly the file the editor writes.
// Nothing is shown or sounded: warnings are printed lines.  It links no
// display, input or sound code (zelk/batchhooks, the saver's batch screen),
// so it starts as fast as the files allow.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "levels/levels.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "nodes/nodes.h"
#include "platform/system.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/batchhooks.h"
#include "zelk/zelk.h"

namespace {

void Usage() {
    std::printf("Usage: talverin-bsp [-j THREADS] [-precise] MAIN.WAD [PATCH.WAD ...] -o DIR [LEVEL ...]\n"
                "Rebuilds the nodes, segs, sub-sectors, REJECT and BLOCKMAP of each level named\n"
                "(ExMy or MAPxx; default: every level) and writes the level to DIR/LEVEL.WAD.  The node\n"
                "builder uses up to THREADS threads (default: one per processor, at most 4); the files are\n"
                "the same for any number.  -precise (or -precisenodes) builds in the precise mode.\n");
}

// A level marker the loader can read: E, episode digit, M, mission digit;
// or MAP and two digits (MapLevelNames is set).
bool IsLevelMarker(const char *name) {
    if (name[0] == 'M') return IsLevelName(name) && !(name[3] == '0' && name[4] == '0');
    return IsLevelName(name) && name[1] >= '0' && name[1] <= '9' && name[3] >= '0' && name[3] <= '9';
}

} // namespace

int main(int argc, char *argv[]) {
    std::vector<std::string> wads, levels;
    std::string outdir;
    bool seen_o = false;
    MapLevelNames = 1;
    int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        }
        if (a == "-j" && !seen_o) {
            char *end = nullptr;
            long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || *end != '\0' || n < 1 || n > 64) {
                std::printf("talverin-bsp: -j wants a number of threads from 1 to 64\n");
                return 2;
            }
            threads = int(n);
            i++;
            continue;
        }
        if ((a == "-precise" || a == "-precisenodes") && !seen_o) {
            PreciseNodes = 1;
            continue;
        }
        if (a == "-o") {
            if (seen_o || i + 1 >= argc) {
                Usage();
                return 2;
            }
            seen_o = true;
            outdir = argv[++i];
        } else if (seen_o) {
            for (char &c : a)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            char name[8] = {};
            if (a.size() <= 5) std::memcpy(name, a.c_str(), a.size());
            if (a.size() < 4 || a.size() > 5 || !IsLevelMarker(name)) {
                std::printf("talverin-bsp: \"%s\" is not a level name (ExMy or MAPxx)\n", argv[i]);
                return 2;
            }
            bool dup = false;
            for (auto &l : levels)
                dup = dup || l == a;
            if (!dup) levels.push_back(a);
        } else
            wads.push_back(a);
    }
    if (wads.empty() || !seen_o || outdir.empty()) {
        Usage();
        return 2;
    }

    InstallBatchHooks();
    PlatformReturnLargeBlocks();
    InitSwap();
    // No beep and no sound: a batch tool has no one to hear it, and opening
    // the sound device costs more than building a level.
    Quiet = Quieter = 1;
    Expert = 1;
    SaveUiBatch = 1;
    // The files are put in place together at the end: one pass of disk
    // writes for all of them instead of two waits for each.
    SaveLevelsDeferred = true;
    NodesThreads = threads;
    // The threads wake while the files are read, not when the level needs
    // them.  The precise mode builds on one thread.
    const int planners = PreciseNodes ? 1 : threads;
    NodesStartThreads(planners);
    OpenMainWad(wads[0].c_str());
    for (size_t i = 1; i < wads.size(); i++)
        OpenPatchWad(wads[i].c_str());
    CloseUnusedWadFiles();

    if (levels.empty()) {
        for (MDirPtr m = MasterDir; m; m = m->next) {
            char name[9];
            EntryName(name, m->dir.name);
            if (!IsLevelMarker(m->dir.name)) continue;
            bool dup = false;
            for (auto &l : levels)
                dup = dup || l == name;
            if (!dup) levels.push_back(name);
        }
        if (levels.empty()) {
            std::printf("talverin-bsp: no levels found (ExMy or MAPxx) in the WAD files\n");
            CloseWadFiles();
            return 2;
        }
    } else {
        for (auto &l : levels)
            if (!FindMasterDir(MasterDir, l.c_str())) {
                std::printf("talverin-bsp: level %s is not in the WAD files\n", l.c_str());
                CloseWadFiles();
                return 2;
            }
    }

    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);

    // Never write over a file that the master directory reads.
    std::vector<std::string> inputs;
    for (WadPtr w = WadFileList; w; w = w->next)
        inputs.push_back(w->filename);

    bool refused = false, readfile = false;
    for (auto &l : levels) {
        std::string out = outdir + "/" + l + ".WAD";
        for (auto &in : inputs)
            readfile = readfile || PlatformSameFile(in.c_str(), out.c_str());
        if (readfile) {
            // The levels before it are saved all the same.
            std::printf("talverin-bsp: %s is one of the WAD files read; choose another folder\n",
                        out.c_str());
            break;
        }
        auto t0 = std::chrono::steady_clock::now();
        ReadNamedLevelData(l.c_str());
        // Awake again for this level's build: a thread left to sleep takes
        // up to a millisecond or two to wake on this kind of machine.
        NodesStartThreads(planners);
        MadeMapChanges = 1;
        int linedefs = NumLineDefs;
        Bool saved = SaveLevelData(out.c_str());
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (saved)
            std::printf("%s: %d LineDefs, %d segs, %d sub-sectors, %d nodes, %.3f s\n", l.c_str(), linedefs,
                        SavedEntrySize("SEGS") / 12, SavedEntrySize("SSECTORS") / 4,
                        SavedEntrySize("NODES") / 28, secs);
        else {
            std::printf("%s: not saved\n", l.c_str());
            refused = true;
        }
        std::fflush(stdout);
        ForgetLevelData();
    }
    NodesStopThreads();
    if (!CommitSavedLevels()) ProgError("error writing to file");
    CloseWadFiles();
    return readfile ? 2 : refused ? 5 : 0;
}
