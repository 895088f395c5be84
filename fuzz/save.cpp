// Saving a damaged level with its derived data rebuilt (node builder,
// REJECT, BLOCKMAP), or copied when the geometry is unchanged, and loading
// the saved file again.
//
// Input: a level described compactly, so that mutations make overlapping,
// zero-length and coincident LineDefs and references out of range:
//   byte 0  flags: bit 0 coordinates on a grid of 8 (one signed byte each),
//           bit 1 records put straight into memory (references out of range
//           reach the saver; otherwise the loader refuses or clears them),
//           bit 2 geometry unchanged (the derived entries are copied),
//           bit 3 a heap limit (byte 6 times 1024 bytes beyond what is in
//           use once the level is in memory), so that the swapper runs and
//           memory runs out while saving,
//           bits 4-7 choose the split factor;
//   bytes 1-5  numbers of vertices, LineDefs, SideDefs, Sectors, Things,
//   then the heap byte when bit 3 is set;
//   then the records (vertex 2 or 4 bytes; LineDef start, end, flags, first
//   and second SideDef; SideDef Sector and texture; Sector floor, ceiling,
//   light; Thing x, y, type), a reference byte of 255 meaning -1 and 254
//   meaning -2; the rest is the level's SEGS entry (copied when unchanged).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz.h"
#include "levels/levels.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "memory/memory.h"
#include "nodes/nodes.h"
#include "support/wadwriter.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

struct Reader {
    const uint8_t *p;
    size_t left;
    uint8_t U8() {
        if (!left) return 0;
        left--;
        return *p++;
    }
    int S8() { return static_cast<int8_t>(U8()); }
    int16_t S16() { return static_cast<int16_t>(U8() | U8() << 8); }
    int16_t Ref() {
        uint8_t b = U8();
        return b == 255 ? -1 : b == 254 ? -2 : b;
    }
};

const int16_t SplitFactors[16] = {8, 8, 8, 8, 1, 2, 16, 100, 0, -1, 32767, -32768, 3, 5, 8, 8};
const char *const Textures[4] = {"-", "WALL1", "LONGNAME", ""};

void CopyName(char out[8], const std::string &name) {
    std::memset(out, 0, 8);
    std::memcpy(out, name.data(), name.size() < 8 ? name.size() : 8);
}

// Puts the records straight into the level arrays, as the editor holds them.
void PutLevel(const fixture::LevelData &l) {
    ResizeLevelArray(KIND_THING, int32_t(l.things.size()));
    for (size_t i = 0; i < l.things.size(); i++) {
        auto &t = l.things[i];
        Things[i] = {t.x, t.y, t.angle, t.type, t.when};
    }
    ResizeLevelArray(KIND_VERTEX, int32_t(l.vertexes.size()));
    for (size_t i = 0; i < l.vertexes.size(); i++)
        Vertexes[i] = {l.vertexes[i].x, l.vertexes[i].y};
    ResizeLevelArray(KIND_LINEDEF, int32_t(l.linedefs.size()));
    for (size_t i = 0; i < l.linedefs.size(); i++) {
        auto &d = l.linedefs[i];
        LineDefs[i] = {d.start, d.end, d.flags, d.type, d.tag, d.sidedef1, d.sidedef2};
    }
    ResizeLevelArray(KIND_SIDEDEF, int32_t(l.sidedefs.size()));
    for (size_t i = 0; i < l.sidedefs.size(); i++) {
        auto &s = l.sidedefs[i];
        SideDef &sd = SideDefs[i];
        std::memset(&sd, 0, sizeof sd);
        sd.xoff = s.xoff, sd.yoff = s.yoff, sd.sector = s.sector;
        CopyName(sd.tex1, s.upper);
        CopyName(sd.tex2, s.lower);
        CopyName(sd.tex3, s.middle);
    }
    ResizeLevelArray(KIND_SECTOR, int32_t(l.sectors.size()));
    for (size_t i = 0; i < l.sectors.size(); i++) {
        auto &s = l.sectors[i];
        Sector &sec = Sectors[i];
        std::memset(&sec, 0, sizeof sec);
        sec.floorh = s.floorh, sec.ceilh = s.ceilh, sec.light = s.light;
        CopyName(sec.floort, s.floort);
        CopyName(sec.ceilt, s.ceilt);
    }
    ObjectsNeeded(0);
}

int U16(const fuzz::Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

int32_t S32(const fuzz::Bytes &b, size_t at) {
    return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                uint32_t(b[at + 3]) << 24);
}

[[noreturn]] void Wrong(const char *what) {
    std::fprintf(stderr, "the saved level is wrong: %s\n", what);
    __builtin_trap();
}

// Checks the saved file: one level marker and its ten entries inside the
// file, and, when the derived data was rebuilt, segs, sub-sectors, nodes,
// REJECT and BLOCKMAP that refer only to what exists, with every seg in one
// sub-sector, every sub-sector and node a child of exactly one node, and
// every LineDef listed in the block of its start vertex.
void CheckSavedFile(bool rebuilt, int numsectors) {
    FILE *f = std::fopen("E1M1.WAD", "rb");
    if (!f) Wrong("no file");
    fuzz::Bytes b;
    int c;
    while ((c = std::getc(f)) != EOF)
        b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    // For a closer look at a finding: TALVERIN_FUZZ_SAVED=FILE keeps a copy.
    if (const char *keep = std::getenv("TALVERIN_FUZZ_SAVED")) fuzz::WriteFile(keep, b);
    if (b.size() < 12 || std::memcmp(b.data(), "PWAD", 4) != 0 || S32(b, 4) != 11) Wrong("header");
    int32_t dir = S32(b, 8);
    if (dir < 12 || size_t(dir) + 11 * 16 != b.size()) Wrong("directory");
    static const char *const names[11] = {"E1M1",     "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                          "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
    fuzz::Bytes e[11];
    for (int k = 0; k < 11; k++) {
        size_t at = size_t(dir) + 16 * size_t(k);
        int32_t start = S32(b, at), size = S32(b, at + 4);
        char name[9] = {};
        std::memcpy(name, &b[at + 8], 8);
        if (std::strcmp(name, names[k]) != 0) Wrong("entry names");
        if (start < 0 || size < 0 || int64_t(start) + size > dir) Wrong("entry outside the file");
        e[k].assign(b.begin() + start, b.begin() + start + size);
    }
    if (!rebuilt) return;
    const fuzz::Bytes &linedefs = e[2], &vertexes = e[4], &segs = e[5], &ssectors = e[6], &nodes = e[7],
                      &reject = e[9], &blockmap = e[10];
    int nl = int(linedefs.size() / 14), nv = int(vertexes.size() / 4), nsegs = int(segs.size() / 12);
    int nss = int(ssectors.size() / 4), nn = int(nodes.size() / 28);
    for (int i = 0; i < nsegs; i++) {
        size_t at = 12 * size_t(i);
        if (U16(segs, at) >= nv || U16(segs, at + 2) >= nv) Wrong("seg vertex");
        if (U16(segs, at + 6) >= nl) Wrong("seg LineDef");
        if (U16(segs, at + 8) > 1) Wrong("seg side");
    }
    int next = 0;
    for (int i = 0; i < nss; i++) {
        int num = U16(ssectors, 4 * size_t(i)), first = U16(ssectors, 4 * size_t(i) + 2);
        // A level without segs is one empty sub-sector.
        if ((num < 1 && nsegs > 0) || first != next) Wrong("sub-sector segs");
        next += num;
    }
    if (next != nsegs) Wrong("segs outside the sub-sectors");
    if (nss > 1 && nn != nss - 1) Wrong("number of nodes");
    std::vector<int> ssused(size_t(nss), 0), nodeused(size_t(nn), 0);
    for (int i = 0; i < nn; i++)
        for (int k = 0; k < 2; k++) {
            int child = U16(nodes, 28 * size_t(i) + 24 + 2 * size_t(k));
            if (child & 0x8000) {
                if ((child & 0x7fff) >= nss) Wrong("node child sub-sector");
                ssused[size_t(child & 0x7fff)]++;
            } else {
                // Post-order: children are written before their parent.
                if (child >= i) Wrong("node child node");
                nodeused[size_t(child)]++;
            }
        }
    for (int i = 0; i < nn; i++)
        if (nodeused[size_t(i)] != (i == nn - 1 ? 0 : 1)) Wrong("node tree");
    if (nn > 0)
        for (int u : ssused)
            if (u != 1) Wrong("sub-sector tree");
    if (reject.size() != size_t((numsectors * numsectors + 7) / 8)) Wrong("REJECT size");
    if (blockmap.size() < 8) Wrong("BLOCKMAP header");
    // A level too large for the game's BLOCKMAP (16-bit offsets and origin)
    // is saved with a warning; its lists cannot be followed.
    int minx = 32767, miny = 32767;
    for (int v = 0; v < nv; v++) {
        minx = std::min(minx, int(int16_t(U16(vertexes, 4 * size_t(v))))),
        miny = std::min(miny, int(int16_t(U16(vertexes, 4 * size_t(v) + 2))));
    }
    if (blockmap.size() / 2 > 32767 || minx - 72 < -32768 || miny - 72 < -32768) return;
    int x0 = int16_t(U16(blockmap, 0)), y0 = int16_t(U16(blockmap, 2));
    int cols = U16(blockmap, 4), rows = U16(blockmap, 6);
    size_t words = blockmap.size() / 2;
    if (cols < 1 || rows < 1 || 4 + size_t(cols) * size_t(rows) > words) Wrong("BLOCKMAP size");
    for (int blk = 0; blk < cols * rows; blk++) {
        size_t ofs = size_t(U16(blockmap, 8 + 2 * size_t(blk)));
        if (ofs < 4 + size_t(cols * rows) || ofs >= words || U16(blockmap, 2 * ofs) != 0)
            Wrong("BLOCKMAP list");
        size_t w = ofs + 1;
        while (w < words && U16(blockmap, 2 * w) != 0xffff) {
            if (U16(blockmap, 2 * w) >= nl) Wrong("BLOCKMAP LineDef");
            w++;
        }
        if (w >= words) Wrong("BLOCKMAP list end");
    }
    // Only when the lists fit the game's 16-bit offsets and the map its
    // coordinates: then every LineDef is in the block of its start.
    for (int n = 0; n < nl; n++) {
        int v = U16(linedefs, 14 * size_t(n));
        int x = int16_t(U16(vertexes, 4 * size_t(v))), y = int16_t(U16(vertexes, 4 * size_t(v) + 2));
        int col = (x - x0) / 128, row = (y - y0) / 128;
        if (x < x0 || y < y0 || col >= cols || row >= rows) Wrong("vertex outside the BLOCKMAP");
        size_t ofs = size_t(U16(blockmap, 8 + 2 * size_t(row * cols + col)));
        bool found = false;
        for (size_t w = ofs + 1; w < words && U16(blockmap, 2 * w) != 0xffff && !found; w++)
            found = U16(blockmap, 2 * w) == n;
        if (!found) Wrong("LineDef missing from the block of its start");
    }
}

} // namespace

int FuzzSave(const uint8_t *data, size_t size) {
    Reader r{data, size};
    int flags = r.U8();
    bool grid = flags & 1, direct = flags & 2, unchanged = flags & 4;
    int nv = r.U8(), nl = r.U8(), ns = r.U8(), nsec = r.U8(), nt = r.U8();
    uint32_t heap = flags & 8 ? 1024u * (1u + r.U8()) : 0;
    fixture::LevelData l;
    for (int i = 0; i < nv; i++) {
        int16_t x = grid ? int16_t(r.S8() * 8) : r.S16();
        int16_t y = grid ? int16_t(r.S8() * 8) : r.S16();
        l.vertexes.push_back({x, y});
    }
    for (int i = 0; i < nl; i++) {
        int16_t a = r.Ref(), b = r.Ref(), f = r.U8(), s1 = r.Ref(), s2 = r.Ref();
        l.linedefs.push_back({a, b, f, 0, 0, s1, s2});
    }
    for (int i = 0; i < ns; i++) {
        int16_t sec = r.Ref();
        uint8_t t = r.U8();
        l.sidedefs.push_back({0, 0, Textures[t & 3], Textures[(t >> 2) & 3], Textures[(t >> 4) & 3], sec});
    }
    for (int i = 0; i < nsec; i++) {
        int16_t f = int16_t(r.S8() * 8), c = int16_t(r.S8() * 8 + 128), light = r.U8();
        l.sectors.push_back({f, c, "FLAT1", "FLAT2", light, 0, 0});
    }
    for (int i = 0; i < nt; i++) {
        int16_t x = int16_t(r.S8() * 8), y = int16_t(r.S8() * 8), type = r.U8();
        l.things.push_back({x, y, 0, type, 7});
    }
    fixture::LevelData inwad = direct ? fixture::LevelData{} : l;
    inwad.segs.assign(r.p, r.p + r.left);

    fixture::Wad w("IWAD");
    w.AddLevel("E1M1", inwad);
    fuzz::Bytes wad = w.Build();
    fuzz::Run(
        [&] {
            Expert = 1;
            SaveUiBatch = 1;
            SplitFactor = SplitFactors[flags >> 4];
            fuzz::OpenWads({wad});
            if (direct) {
                Level = FindMasterDir(MasterDir, "E1M1");
                PutLevel(l);
            } else {
                ReadLevelData(1, 1);
            }
            MadeMapChanges = !unchanged;
            int numsectors = NumSectors;
            if (heap) SetMemoryLimit(MemoryInUse() + heap);
            if (SaveLevelData("E1M1.WAD")) {
                CheckSavedFile(!unchanged, numsectors);
                // The saved file is now the level's patch WAD: it must load.
                ForgetLevelData();
                ReadLevelData(1, 1);
            }
        },
        {},
        [] {
            SetMemoryLimit(0);
            // A fatal error inside the node builder ends the program with its
            // lists half made; the next run starts as a new program would.
            Segs = LastSeg = nullptr;
            SSectors = LastSSector = nullptr;
            Nodes = nullptr;
            NumSegs = NumSSectors = NumNodes = 0;
        });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzSave)
