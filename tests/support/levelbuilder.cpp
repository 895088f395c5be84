#include "support/levelbuilder.h"

#include <cstdio>
#include <cstring>

#include "levels/levels.h"
#include "memory/memory.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"

namespace fixture {

namespace {

std::string Name8(const char *p) {
    size_t n = 0;
    while (n < 8 && p[n])
        n++;
    return std::string(p, n);
}

void SetName8(char *dst, const std::string &src) {
    std::memset(dst, 0, 8);
    std::memcpy(dst, src.data(), src.size() < 8 ? src.size() : 8);
}

template <typename T> T *Allocate(size_t n) {
    if (n == 0) return nullptr;
    return static_cast<T *>(GetFarMemory(static_cast<uint32_t>(n * sizeof(T))));
}

} // namespace

LevelData RectangleRoom(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const SectorRec &sector,
                        const std::string &wall) {
    LevelData l;
    l.vertexes = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    l.sectors = {sector};
    for (int i = 0; i < 4; i++) {
        l.sidedefs.push_back({0, 0, "-", "-", wall, 0});
        l.linedefs.push_back({static_cast<int16_t>(i), static_cast<int16_t>((i + 1) % 4), 1, 0, 0,
                              static_cast<int16_t>(i), -1});
    }
    return l;
}

LevelData SquareRoom() {
    LevelData l = RectangleRoom(0, 0, 256, 256, {0, 128, "FLOOR01", "FLOOR03", 160, 0, 0}, "GRSTNPB");
    l.things = {{128, 128, 90, 1, 7}};
    return l;
}

LevelData MakeLevel(const std::vector<VertexRec> &v, const std::vector<Wall> &walls, int nsectors) {
    LevelData l;
    l.vertexes = v;
    for (int i = 0; i < nsectors; i++)
        l.sectors.push_back({0, 128, "FLOOR01", "FLOOR03", 160, 0, 0});
    for (const Wall &w : walls) {
        int16_t sd1 = -1, sd2 = -1;
        if (w.s1 >= 0) {
            sd1 = static_cast<int16_t>(l.sidedefs.size());
            l.sidedefs.push_back({0, 0, "-", "-", "WALL", static_cast<int16_t>(w.s1)});
        }
        if (w.s2 >= 0) {
            sd2 = static_cast<int16_t>(l.sidedefs.size());
            l.sidedefs.push_back({0, 0, "-", "-", "-", static_cast<int16_t>(w.s2)});
        }
        int16_t flags = (sd1 >= 0 && sd2 >= 0) ? 4 : 1;
        l.linedefs.push_back({w.v1, w.v2, flags, 0, 0, sd1, sd2});
    }
    l.things = {{16, 16, 90, 1, 7}};
    return l;
}

LevelData RowOfRooms(int n) {
    LevelData l;
    for (int r = 0; r < n; r++) {
        int16_t x = static_cast<int16_t>(r * 32), v = static_cast<int16_t>(r * 4);
        int16_t s = static_cast<int16_t>(r * 4);
        l.vertexes.push_back({x, 0});
        l.vertexes.push_back({x, 64});
        l.vertexes.push_back({static_cast<int16_t>(x + 24), 64});
        l.vertexes.push_back({static_cast<int16_t>(x + 24), 0});
        l.sectors.push_back({static_cast<int16_t>(r), 128, "FLOOR01", "CEIL" + std::to_string(r % 10), 160,
                             static_cast<int16_t>(r % 7), static_cast<int16_t>(r)});
        for (int i = 0; i < 4; i++) {
            l.sidedefs.push_back({static_cast<int16_t>(r), static_cast<int16_t>(i), "-", "-",
                                  "WALL" + std::to_string(i), static_cast<int16_t>(r)});
            l.linedefs.push_back({static_cast<int16_t>(v + i), static_cast<int16_t>(v + (i + 1) % 4), 1,
                                  static_cast<int16_t>(i), static_cast<int16_t>(r % 3),
                                  static_cast<int16_t>(s + i), -1});
        }
        l.things.push_back({static_cast<int16_t>(x + 24), 32, 90, static_cast<int16_t>(1 + r % 4), 7});
    }
    return l;
}

void AddStarts(LevelData &l, int16_t x, int16_t y) {
    const int16_t types[] = {1, 2, 3, 4, 11, 11, 11, 11};
    for (int i = 0; i < 8; i++)
        l.things.push_back({static_cast<int16_t>(x + 24 * i), y, 0, types[i], 7});
}

void PutLevel(const LevelData &l) {
    ForgetLevelData();
    Things = Allocate<Thing>(l.things.size());
    for (size_t i = 0; i < l.things.size(); i++) {
        const ThingRec &t = l.things[i];
        Things[i] = {t.x, t.y, t.angle, t.type, t.when};
    }
    NumThings = static_cast<int16_t>(l.things.size());
    LineDefs = Allocate<LineDef>(l.linedefs.size());
    for (size_t i = 0; i < l.linedefs.size(); i++) {
        const LineDefRec &d = l.linedefs[i];
        LineDefs[i] = {d.start, d.end, d.flags, d.type, d.tag, d.sidedef1, d.sidedef2};
    }
    NumLineDefs = static_cast<int16_t>(l.linedefs.size());
    SideDefs = Allocate<SideDef>(l.sidedefs.size());
    for (size_t i = 0; i < l.sidedefs.size(); i++) {
        const SideDefRec &s = l.sidedefs[i];
        SideDef &d = SideDefs[i];
        d.xoff = s.xoff;
        d.yoff = s.yoff;
        SetName8(d.tex1, s.upper);
        SetName8(d.tex2, s.lower);
        SetName8(d.tex3, s.middle);
        d.sector = s.sector;
    }
    NumSideDefs = static_cast<int16_t>(l.sidedefs.size());
    Vertexes = Allocate<Vertex>(l.vertexes.size());
    MapMinX = MapMinY = 32767;
    MapMaxX = MapMaxY = -32767;
    for (size_t i = 0; i < l.vertexes.size(); i++) {
        Vertex v = {l.vertexes[i].x, l.vertexes[i].y};
        Vertexes[i] = v;
        if (v.x < MapMinX) MapMinX = v.x;
        if (v.x > MapMaxX) MapMaxX = v.x;
        if (v.y < MapMinY) MapMinY = v.y;
        if (v.y > MapMaxY) MapMaxY = v.y;
    }
    NumVertexes = static_cast<int16_t>(l.vertexes.size());
    Sectors = Allocate<Sector>(l.sectors.size());
    for (size_t i = 0; i < l.sectors.size(); i++) {
        const SectorRec &s = l.sectors[i];
        Sector &d = Sectors[i];
        d.floorh = s.floorh;
        d.ceilh = s.ceilh;
        SetName8(d.floort, s.floort);
        SetName8(d.ceilt, s.ceilt);
        d.light = s.light;
        d.special = s.special;
        d.tag = s.tag;
    }
    NumSectors = static_cast<int16_t>(l.sectors.size());
    MadeChanges = MadeMapChanges = 0;
}

LevelData TakeLevel() {
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    LevelData l;
    for (int i = 0; i < NumThings; i++) {
        const Thing &t = Things[i];
        l.things.push_back({t.xpos, t.ypos, t.angle, t.type, t.when});
    }
    for (int i = 0; i < NumLineDefs; i++) {
        const LineDef &d = LineDefs[i];
        l.linedefs.push_back({d.start, d.end, d.flags, d.type, d.tag, d.sidedef1, d.sidedef2});
    }
    for (int i = 0; i < NumSideDefs; i++) {
        const SideDef &s = SideDefs[i];
        l.sidedefs.push_back({s.xoff, s.yoff, Name8(s.tex1), Name8(s.tex2), Name8(s.tex3), s.sector});
    }
    for (int i = 0; i < NumVertexes; i++)
        l.vertexes.push_back({Vertexes[i].x, Vertexes[i].y});
    for (int i = 0; i < NumSectors; i++) {
        const Sector &s = Sectors[i];
        l.sectors.push_back({s.floorh, s.ceilh, Name8(s.floort), Name8(s.ceilt), s.light, s.special, s.tag});
    }
    ObjectsNeeded(0);
    return l;
}

bool OpenRealMainWad(const char *wad) {
    if (!Exists(wad)) {
        std::fprintf(stderr, "%s not found; nothing to measure\n", wad);
        return false;
    }
    InitSwap();
    if (!std::freopen("/dev/null", "w", stdout)) return false;
    OpenMainWad(wad);
    return true;
}

bool ParseLevelName(const char *name, int *episode, int *mission) {
    if (std::sscanf(name, "E%dM%d", episode, mission) == 2) return true;
    std::fprintf(stderr, "level name like E1M5 expected\n");
    return false;
}

} // namespace fixture
