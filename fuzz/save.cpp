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
//           bits 4-7 choose the split factor;
//   bytes 1-5  numbers of vertices, LineDefs, SideDefs, Sectors, Things;
//   then the records (vertex 2 or 4 bytes; LineDef start, end, flags, first
//   and second SideDef; SideDef Sector and texture; Sector floor, ceiling,
//   light; Thing x, y, type), a reference byte of 255 meaning -1 and 254
//   meaning -2; the rest is the level's SEGS entry (copied when unchanged).
#include <cstring>

#include "fuzz/fuzz.h"
#include "levels/levels.h"
#include "levels/saveui.h"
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

// Puts the records straight into the level arrays, as the editor holds them.
void PutLevel(const fixture::LevelData &l) {
    ResizeLevelArray(KIND_THING, int32_t(l.things.size()));
    for (size_t i = 0; i < l.things.size(); i++) {
        auto &t = l.things[i];
        Things[i] = {t.x, t.y, t.angle, t.type, t.when};
    }
    ResizeLevelArray(KIND_VERTEX, int32_t(l.vertexes.size()));
    for (size_t i = 0; i < l.vertexes.size(); i++) Vertexes[i] = {l.vertexes[i].x, l.vertexes[i].y};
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
        std::strncpy(sd.tex1, s.upper.c_str(), 8);
        std::strncpy(sd.tex2, s.lower.c_str(), 8);
        std::strncpy(sd.tex3, s.middle.c_str(), 8);
    }
    ResizeLevelArray(KIND_SECTOR, int32_t(l.sectors.size()));
    for (size_t i = 0; i < l.sectors.size(); i++) {
        auto &s = l.sectors[i];
        Sector &sec = Sectors[i];
        std::memset(&sec, 0, sizeof sec);
        sec.floorh = s.floorh, sec.ceilh = s.ceilh, sec.light = s.light;
        std::strncpy(sec.floort, s.floort.c_str(), 8);
        std::strncpy(sec.ceilt, s.ceilt.c_str(), 8);
    }
    ObjectsNeeded(0);
}

} // namespace

int FuzzSave(const uint8_t *data, size_t size) {
    Reader r{data, size};
    int flags = r.U8();
    bool grid = flags & 1, direct = flags & 2, unchanged = flags & 4;
    int nv = r.U8(), nl = r.U8(), ns = r.U8(), nsec = r.U8(), nt = r.U8();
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
    fuzz::Run([&] {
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
        if (SaveLevelData("E1M1.WAD")) {
            // The saved file is now the level's patch WAD: it must load.
            ForgetLevelData();
            ReadLevelData(1, 1);
        }
    });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzSave)
