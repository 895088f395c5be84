// Random editing sessions: the editor run headless on small levels with an
// input script made from the input bytes (fuzz/sessions.h), through every
// mode, menu and dialog.
//
// A session must end normally or with one fatal error: the input script
// used up (a session left unfinished) or, under a heap limit, memory run
// out.  Afterwards the main WAD is unchanged, no temporary file of a save
// is left, every file the session wrote (saved levels, backups, rescue
// files) holds one level, its marker and ten entries with whole records and
// references in range, and it loads back as a patch WAD.
//
// Test play (F7) runs a stand-in for the game engine, a shell script that
// keeps a copy of the level it is given (PLAYED-*.WAD, checked as the saved
// files are) and exits at once; the temporary WAD of test play must be gone
// afterwards.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "edit/edit.h"
#include "fuzz/fixtures.h"
#include "fuzz/fuzz.h"
#include "fuzz/sessions.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "platform/input.h"
#include "swapmem/swapmem.h"
#include "undo/undo.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace fs = std::filesystem;

namespace {

fuzz::Bytes MainBytes, PatchBytes;

void MakeFixtures() {
    if (!MainBytes.empty()) return;
    // E1M3 has every player and deathmatch start, so that saving and
    // quitting ask nothing; the others lack some.
    fixture::Wad main = fuzz::SampleMainWad();
    fixture::LevelData room =
        fixture::RectangleRoom(-256, -128, 256, 128, {0, 128, "FLAT1", "FLAT2", 160, 0, 0}, "WALL2");
    fixture::AddStarts(room, -200, 0);
    room.things.push_back({100, 50, 90, 3001, 7});
    main.AddLevel("E1M3", room);
    MainBytes = main.Build();
    PatchBytes = fuzz::SamplePatchWad().Build();
}

// The stand-in engine of test play: copies the patch WAD given last before
// -warp into the working folder and ends.
const char *const EngineName = "ENGINE.SH";
const char *const EngineScript = "#!/bin/sh\n"
                                 "prev=\n"
                                 "for a do\n"
                                 "  [ \"$a\" = -warp ] && exec cp \"$prev\" \"PLAYED-$$.WAD\"\n"
                                 "  prev=$a\n"
                                 "done\n"
                                 "exit 1\n";

// The option variables a session may change, put back after it.
struct Options {
    const char *mainwad;
    Bool expert, swap, addbox, info, select0, fake, precise;
    const char *engine, *engineargs;
    int16_t scale, video, floorh, ceilh;
    const char *wall, *lower, *upper, *floor, *ceil;
    int movespeed;
    static Options Now() {
        return {MainWad,
                Expert,
                SwapButtons,
                AdditiveSelBox,
                InfoShown,
                Select0,
                FakeCursor,
                PreciseNodes,
                EngineProgram,
                EngineArgs,
                InitialScale,
                VideoMode,
                DefaultFloorHeight,
                DefaultCeilingHeight,
                DefaultWallTexture,
                DefaultLowerTexture,
                DefaultUpperTexture,
                DefaultFloorTexture,
                DefaultCeilingTexture,
                MoveSpeed};
    }
    void Restore() const {
        MainWad = mainwad;
        Expert = expert, SwapButtons = swap, AdditiveSelBox = addbox, InfoShown = info, Select0 = select0;
        FakeCursor = fake, InitialScale = scale, VideoMode = video;
        PreciseNodes = precise, EngineProgram = engine, EngineArgs = engineargs;
        DefaultFloorHeight = floorh, DefaultCeilingHeight = ceilh;
        DefaultWallTexture = wall, DefaultLowerTexture = lower, DefaultUpperTexture = upper;
        DefaultFloorTexture = floor, DefaultCeilingTexture = ceil;
        MoveSpeed = movespeed;
    }
};

// What the session printed, shown with a fault (the fuzz programs send
// standard output nowhere).
std::string Output;

// Standard output into a string, from Start to Stop.
class Capture {
  public:
    void Start() {
        real_ = stdout;
        mem_ = open_memstream(&buf_, &size_);
        if (!mem_) std::abort();
        stdout = mem_;
    }
    // Safe without a Start.
    std::string Stop() {
        if (!mem_) return "";
        std::fflush(stdout);
        stdout = real_;
        std::fclose(mem_);
        mem_ = nullptr;
        std::string text(buf_ ? buf_ : "", size_);
        std::free(buf_);
        buf_ = nullptr;
        // Shown as the program would show it.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return text;
    }

  private:
    FILE *real_ = nullptr, *mem_ = nullptr;
    char *buf_ = nullptr;
    size_t size_ = 0;
};

[[noreturn]] void Fault(const std::string &what) {
    std::fprintf(stderr, "editor session: %s\n", what.c_str());
    if (!Output.empty()) std::fprintf(stderr, "--- the session's output ---\n%s---\n", Output.c_str());
    __builtin_trap();
}

int U16(const fuzz::Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}
int S16(const fuzz::Bytes &b, size_t at) {
    return static_cast<int16_t>(U16(b, at));
}
int32_t S32(const fuzz::Bytes &b, size_t at) {
    return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                uint32_t(b[at + 3]) << 24);
}

// Why the WAD is not one whole level (empty when it is); its marker goes
// to *marker.
std::string CheckLevelWad(const fuzz::Bytes &b, std::string *marker) {
    if (b.size() < 12 || std::memcmp(b.data(), "PWAD", 4) != 0) return "no PWAD header";
    if (S32(b, 4) != 11) return "not 11 entries";
    int32_t dir = S32(b, 8);
    if (dir < 12 || size_t(dir) + 11 * 16 != b.size()) return "directory not at the end";
    static const char *const names[11] = {"",         "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                          "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
    static const int sizes[11] = {1, 10, 14, 30, 4, 12, 4, 28, 26, 1, 2};
    fuzz::Bytes e[11];
    for (int k = 0; k < 11; k++) {
        size_t at = size_t(dir) + 16 * size_t(k);
        int32_t start = S32(b, at), size = S32(b, at + 4);
        char name[9] = {};
        std::memcpy(name, &b[at + 8], 8);
        if (k == 0) {
            int ep, mi;
            char extra;
            if (size != 0 || std::sscanf(name, "E%1dM%1d%c", &ep, &mi, &extra) != 2) return "no level marker";
            *marker = name;
        } else if (std::strcmp(name, names[k]) != 0)
            return std::string("entry ") + std::to_string(k) + " is " + name;
        if (start < 0 || size < 0 || int64_t(start) + size > dir)
            return std::string(names[k]) + " outside the file";
        if (size % sizes[k]) return std::string(names[k]) + " holds a part of a record";
        e[k].assign(b.begin() + start, b.begin() + start + size);
    }
    const fuzz::Bytes &linedefs = e[2], &sidedefs = e[3], &segs = e[5], &ssectors = e[6], &nodes = e[7],
                      &blockmap = e[10];
    int nl = int(linedefs.size() / 14), ns = int(sidedefs.size() / 30), nv = int(e[4].size() / 4);
    int nsec = int(e[8].size() / 26), nsegs = int(segs.size() / 12), nss = int(ssectors.size() / 4);
    int nn = int(nodes.size() / 28);
    auto side = [&](int s) { return s == -1 || (s >= 0 && s < ns); };
    for (int i = 0; i < nl; i++) {
        size_t at = 14 * size_t(i);
        if (S16(linedefs, at) < 0 || S16(linedefs, at) >= nv || S16(linedefs, at + 2) < 0 ||
            S16(linedefs, at + 2) >= nv)
            return "LineDef #" + std::to_string(i) + " has a vertex out of range";
        if (!side(S16(linedefs, at + 10)) || !side(S16(linedefs, at + 12)))
            return "LineDef #" + std::to_string(i) + " has a SideDef out of range";
    }
    for (int i = 0; i < ns; i++) {
        int s = S16(sidedefs, 30 * size_t(i) + 28);
        if (s < -1 || s >= nsec) return "SideDef #" + std::to_string(i) + " has a Sector out of range";
    }
    for (int i = 0; i < nsegs; i++) {
        size_t at = 12 * size_t(i);
        if (U16(segs, at) >= nv || U16(segs, at + 2) >= nv || U16(segs, at + 6) >= nl ||
            U16(segs, at + 8) > 1)
            return "seg #" + std::to_string(i) + " refers to what is not there";
    }
    for (int i = 0; i < nss; i++)
        if (U16(ssectors, 4 * size_t(i)) + U16(ssectors, 4 * size_t(i) + 2) > nsegs)
            return "sub-sector #" + std::to_string(i) + " has segs out of range";
    for (int i = 0; i < nn; i++)
        for (int k = 0; k < 2; k++) {
            int child = U16(nodes, 28 * size_t(i) + 24 + 2 * size_t(k));
            if ((child & 0x8000) ? (child & 0x7fff) >= nss : child >= nn)
                return "node #" + std::to_string(i) + " has a child out of range";
        }
    size_t words = blockmap.size() / 2;
    // The lists of a map too large for the game's 16-bit offsets cannot be
    // followed (the saver warns of it).
    if (words > 0 && words <= 32767) {
        size_t cols = U16(blockmap, 4), rows = U16(blockmap, 6);
        if (words < 4 || 4 + cols * rows > words) return "BLOCKMAP too short for its blocks";
        for (size_t blk = 0; blk < cols * rows; blk++) {
            size_t w = U16(blockmap, 8 + 2 * blk);
            if (w >= words) return "BLOCKMAP list outside the entry";
            for (w++; w < words && U16(blockmap, 2 * w) != 0xffff; w++)
                if (U16(blockmap, 2 * w) >= nl) return "BLOCKMAP LineDef out of range";
            if (w >= words) return "BLOCKMAP list without its end";
        }
    }
    return "";
}

// The level in memory refers only to what exists.
std::string CheckLevelInMemory() {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    for (int n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        if (ld.start < 0 || ld.start >= NumVertexes || ld.end < 0 || ld.end >= NumVertexes ||
            ld.sidedef1 < -1 || ld.sidedef1 >= NumSideDefs || ld.sidedef2 < -1 || ld.sidedef2 >= NumSideDefs)
            return "LineDef #" + std::to_string(n) + " refers to what is not there";
    }
    for (int n = 0; n < NumSideDefs; n++)
        if (SideDefs[n].sector < -1 || SideDefs[n].sector >= NumSectors)
            return "SideDef #" + std::to_string(n) + " has a Sector out of range";
    ObjectsNeeded(0);
    return "";
}

// Opens the WAD the session wrote as the patch WAD of the main WAD and
// loads its level, which must come from it and be whole.
void LoadBack(const std::string &name, const fuzz::Bytes &data, const std::string &marker) {
    std::string why, output;
    Capture capture;
    bool finished = fuzz::Run(
        [&] {
            capture.Start();
            fuzz::WriteFile("MAIN.WAD", MainBytes);
            fuzz::WriteFile("CHECK.WAD", data);
            OpenMainWad("MAIN.WAD");
            OpenPatchWad("CHECK.WAD");
            CloseUnusedWadFiles();
            ReadLevelData(marker[1] - '0', marker[3] - '0');
            if (!Level || !Level->wadfile || std::strcmp(Level->wadfile->filename, "CHECK.WAD") != 0)
                why = "its level is not taken from it";
            else
                why = CheckLevelInMemory();
            ForgetLevelData();
        },
        {}, [&] { output = capture.Stop(); });
    if (!finished) Fault(name + " does not load back:\n" + output);
    if (!why.empty()) Fault(name + " loaded back: " + why);
}

// The message of each fatal error in the output.
std::vector<std::string> FatalMessages(const std::string &out) {
    std::vector<std::string> found;
    const std::string open = "Program Error: *** ", close = " ***";
    for (size_t at = out.find(open); at != std::string::npos; at = out.find(open, at + 1)) {
        size_t end = out.find(close, at + open.size());
        found.push_back(out.substr(at + open.size(),
                                   end == std::string::npos ? std::string::npos : end - at - open.size()));
    }
    return found;
}

const char *const UsedUp = "The input script is used up while the program waits for input";

} // namespace

int FuzzEditor(const uint8_t *data, size_t size) {
    MakeFixtures();
    if (size < 2) return 0;
    uint8_t settings = data[0], settings2 = data[1];
    size_t first = 2;
    uint32_t heap = 0;
    if (settings & fuzz::SESSION_HEAP) {
        heap = 2048u * (1u + (size > 2 ? data[2] : 0));
        first = 3;
    }
    if (size < first) return 0;
    std::vector<std::string> script = fuzz::SessionScript(data + first, size - first, settings, settings2);
    // For a closer look at a finding: TALVERIN_FUZZ_SCRIPT=1 prints the script,
    // and at the end the output and the files left.
    if (std::getenv("TALVERIN_FUZZ_SCRIPT"))
        for (const std::string &l : script)
            std::fprintf(stderr, "%s\n", l.c_str());

    static const int missions[4] = {1, 2, 3, 2};
    static const int16_t videos[4] = {2, 1, 3, 0}, zooms[8] = {1, 2, 4, 8, 16, 20, 3, 6};
    int level = settings & fuzz::SESSION_LEVEL;

    Options saved = Options::Now();
    std::string enginepath;
    Capture capture;
    std::map<std::string, fuzz::Bytes> files;
    bool finished = fuzz::Run(
        [&] {
            capture.Start();
            fuzz::WriteFile("MAIN.WAD", MainBytes);
            fuzz::WriteFile("PATCH.WAD", PatchBytes);
            MainWad = "MAIN.WAD";
            Expert = (settings & fuzz::SESSION_EXPERT) != 0;
            SwapButtons = (settings & fuzz::SESSION_SWAP) != 0;
            AdditiveSelBox = (settings & fuzz::SESSION_ADD_BOX) != 0;
            InfoShown = !(settings2 & fuzz::SESSION_NO_INFOBAR);
            Select0 = !(settings2 & fuzz::SESSION_NO_SELECT0);
            FakeCursor = (settings2 & fuzz::SESSION_OWN_CURSOR) != 0;
            VideoMode = videos[settings2 & fuzz::SESSION_VIDEO];
            InitialScale = zooms[settings2 >> 5];
            MoveSpeed = 20;
            PreciseNodes = 0;
            fuzz::WriteFile(EngineName, fuzz::Bytes(EngineScript, EngineScript + std::strlen(EngineScript)));
            fs::permissions(EngineName, fs::perms::owner_all);
            enginepath = fuzz::Dir() + "/" + EngineName;
            EngineProgram = enginepath.c_str();
            EngineArgs = nullptr;
            PlatformSetMousePresent(!(settings & fuzz::SESSION_NO_MOUSE));
            for (const std::string &l : script)
                PlatformPushInputLine(l.c_str());
            OpenMainWad("MAIN.WAD");
            OpenPatchWad("PATCH.WAD");
            CloseUnusedWadFiles();
            if (heap) SetMemoryLimit(MemoryInUse() + heap);
            EditLevel(1, missions[level], level == 3);
        },
        {},
        [&] {
            SetMemoryLimit(0);
            saved.Restore();
            Output = capture.Stop();
            std::error_code ec;
            for (auto &e : fs::directory_iterator(fuzz::Dir(), ec)) {
                if (!e.is_regular_file()) continue;
                std::FILE *f = std::fopen(e.path().c_str(), "rb");
                if (!f) continue;
                fuzz::Bytes b;
                int c;
                while ((c = std::getc(f)) != EOF)
                    b.push_back(static_cast<uint8_t>(c));
                std::fclose(f);
                files[e.path().filename().string()] = std::move(b);
            }
        });
    const std::string &output = Output;
    if (std::getenv("TALVERIN_FUZZ_SCRIPT")) {
        std::fprintf(stderr, "--- output ---\n%s--- files:", output.c_str());
        for (auto &f : files)
            std::fprintf(stderr, " %s (%zu bytes)", f.first.c_str(), f.second.size());
        std::fprintf(stderr, "\n");
    }
    // TALVERIN_FUZZ_KEEP=DIR copies them there (an absolute path).
    if (const char *keep = std::getenv("TALVERIN_FUZZ_KEEP"))
        for (auto &f : files)
            fuzz::WriteFile(std::string(keep) + "/" + f.first, f.second);

    // Whether the editor returned or a fatal error ended it, the history of
    // the level is gone with the level (the next session would release it).
    if (UndoHistoryBytes() != 0) Fault("the undo history outlived the session");
    std::vector<std::string> fatal = FatalMessages(output);
    if (finished && !fatal.empty()) Fault("a fatal error, and yet the editor returned");
    if (!finished) {
        if (fatal.size() != 1) Fault(std::to_string(fatal.size()) + " fatal errors");
        bool expected = (fatal[0] == UsedUp && (settings & fuzz::SESSION_UNFINISHED)) ||
                        (heap && fatal[0].rfind("out of memory", 0) == 0);
        if (!expected) Fault("the fatal error \"" + fatal[0] + "\"");
    }
    if (output.find("could not be written to a rescue file") != std::string::npos) Fault("no rescue file");
    size_t rescued = output.find("was written to \"");
    if (rescued != std::string::npos) {
        size_t from = rescued + std::strlen("was written to \""), to = output.find('"', from);
        std::string name = fs::path(output.substr(from, to - from)).filename().string();
        if (!files.count(name)) Fault("the rescue file " + name + " is missing");
    }

    for (auto &[name, bytes] : files) {
        if (name == "MAIN.WAD") {
            if (bytes != MainBytes) Fault("the main WAD was written");
            continue;
        }
        if (name == EngineName) continue;
        if (name.find(".TMP-") != std::string::npos) Fault("a save left its temporary file " + name);
        if (name.rfind("TALVERIN-", 0) == 0) Fault("test play left its temporary file " + name);
        // Whatever name the save dialog was given, the file holds the level.
        if (bytes == PatchBytes) continue;
        std::string marker;
        std::string why = CheckLevelWad(bytes, &marker);
        if (!why.empty()) Fault(name + " is not one whole level: " + why);
        LoadBack(name, bytes, marker);
    }
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzEditor)
