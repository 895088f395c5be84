#include "support/wadwriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fixture {

// Low byte first; -1 becomes ff ff, and bits above the low 16 are dropped.
void Put16(Bytes &b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void Put32(Bytes &b, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xff));
}

// Names longer than 8 characters are cut without a warning.
void PutName(Bytes &b, const std::string &name) {
    for (size_t i = 0; i < 8; i++) b.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

Bytes PackThings(const std::vector<ThingRec> &v) {
    Bytes b;
    for (auto &t : v) {
        Put16(b, t.x), Put16(b, t.y), Put16(b, t.angle), Put16(b, t.type), Put16(b, t.when);
    }
    return b;
}

Bytes PackLineDefs(const std::vector<LineDefRec> &v) {
    Bytes b;
    for (auto &l : v) {
        Put16(b, l.start), Put16(b, l.end), Put16(b, l.flags), Put16(b, l.type), Put16(b, l.tag);
        Put16(b, l.sidedef1), Put16(b, l.sidedef2);
    }
    return b;
}

// Each record takes 30 bytes: three 16-bit numbers and three 8-byte names.
Bytes PackSideDefs(const std::vector<SideDefRec> &v) {
    Bytes b;
    for (auto &s : v) {
        Put16(b, s.xoff), Put16(b, s.yoff);
        PutName(b, s.upper), PutName(b, s.lower), PutName(b, s.middle);
        Put16(b, s.sector);
    }
    return b;
}

Bytes PackVertexes(const std::vector<VertexRec> &v) {
    Bytes b;
    for (auto &p : v) Put16(b, p.x), Put16(b, p.y);
    return b;
}

Bytes PackSectors(const std::vector<SectorRec> &v) {
    Bytes b;
    for (auto &s : v) {
        Put16(b, s.floorh), Put16(b, s.ceilh);
        PutName(b, s.floort), PutName(b, s.ceilt);
        Put16(b, s.light), Put16(b, s.special), Put16(b, s.tag);
    }
    return b;
}

// Writes an 8-byte header, one 32-bit offset per column, then the columns. Each column is a list
// of posts, the runs of pixels that are not transparent. A column of -1, 5, 6, -1 becomes 1, 2, 0,
// 5, 6, 0, 255: start row, length, filler, pixels, filler, end mark.
Bytes PackPicture(const Picture &p) {
    Bytes b;
    Put16(b, p.width), Put16(b, p.height), Put16(b, p.xoff), Put16(b, p.yoff);
    size_t table = b.size();
    for (int x = 0; x < p.width; x++) Put32(b, 0);
    for (int x = 0; x < p.width; x++) {
        uint32_t off = static_cast<uint32_t>(b.size());
        // The slot is found by index each time, because appending can move the vector's storage.
        std::memcpy(&b[table + 4 * x], &off, 4);
        int y = 0;
        while (y < p.height) {
            while (y < p.height && p.pixels[y * p.width + x] < 0) y++;
            // Transparent pixels at the foot of a column must not produce an empty post.
            if (y >= p.height) break;
            // A run stops at 254 pixels so that its length fits in a byte; 300 opaque pixels
            // become posts of 254 and 46.
            int start = y;
            while (y < p.height && p.pixels[y * p.width + x] >= 0 && y - start < 254) y++;
            b.push_back(static_cast<uint8_t>(start));
            b.push_back(static_cast<uint8_t>(y - start));
            b.push_back(0); // unused byte before the post
            for (int k = start; k < y; k++) b.push_back(static_cast<uint8_t>(p.pixels[k * p.width + x]));
            b.push_back(0); // unused byte after the post
        }
        // Ends the column. A wholly transparent column consists of this byte alone.
        b.push_back(0xff);
    }
    return b;
}

Bytes SolidPicture(int colour, int w, int h) {
    Picture p;
    p.width = static_cast<int16_t>(w);
    p.height = static_cast<int16_t>(h);
    p.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), colour);
    return PackPicture(p);
}

Picture PatternPicture(int w, int h, int seed, const std::function<bool(int, int)> &hole) {
    Picture p;
    p.width = static_cast<int16_t>(w);
    p.height = static_cast<int16_t>(h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.pixels.push_back(hole && hole(x, y) ? -1 : 1 + (seed + 7 * x + 13 * y) % 240);
    return p;
}

Bytes PatternFlat(int seed) {
    Bytes b;
    for (int i = 0; i < 4096; i++)
        b.push_back(static_cast<uint8_t>(1 + (seed + i * 5) % 240));
    return b;
}

Bytes PackTextures(const std::vector<TextureDef> &defs) {
    Bytes b;
    Put32(b, static_cast<int32_t>(defs.size()));
    size_t table = b.size();
    for (size_t i = 0; i < defs.size(); i++) Put32(b, 0);
    for (size_t i = 0; i < defs.size(); i++) {
        // Offsets count from the start of the lump, so with a single texture the first is 8: the
        // count and one table entry.
        int32_t off = static_cast<int32_t>(b.size());
        std::memcpy(&b[table + 4 * i], &off, 4);
        const TextureDef &d = defs[i];
        PutName(b, d.name);
        Put32(b, 0); // flags
        Put16(b, d.width), Put16(b, d.height);
        Put32(b, 0); // column directory (unused)
        Put16(b, static_cast<int>(d.patches.size()));
        for (auto &p : d.patches) {
            Put16(b, p.xoff), Put16(b, p.yoff), Put16(b, p.patch);
            Put16(b, 1), Put16(b, 0); // stepdir, colormap
        }
    }
    return b;
}

// Order matters, since a TexturePatch refers to its patch by position in this list.
Bytes PackPNames(const std::vector<std::string> &names) {
    Bytes b;
    Put32(b, static_cast<int32_t>(names.size()));
    for (auto &n : names) PutName(b, n);
    return b;
}

// Red equals the index, so no two entries share a colour; entry 10 is (10, 245, 5).
Bytes MakePalette() {
    Bytes b;
    for (int i = 0; i < 256; i++) {
        b.push_back(static_cast<uint8_t>(i));
        b.push_back(static_cast<uint8_t>(255 - i));
        b.push_back(static_cast<uint8_t>(i / 2));
    }
    return b;
}

Wad &Wad::Add(const std::string &name, const Bytes &data) {
    entries.push_back({name, data});
    return *this;
}

// The marker is an empty entry, and the lumps must follow it in the order the game expects.
Wad &Wad::AddLevel(const std::string &marker, const LevelData &l) {
    Add(marker);
    Add("THINGS", PackThings(l.things));
    Add("LINEDEFS", PackLineDefs(l.linedefs));
    Add("SIDEDEFS", PackSideDefs(l.sidedefs));
    Add("VERTEXES", PackVertexes(l.vertexes));
    Add("SEGS", l.segs);
    Add("SSECTORS", l.ssectors);
    Add("NODES", l.nodes);
    Add("SECTORS", PackSectors(l.sectors));
    Add("REJECT", l.reject);
    Add("BLOCKMAP", l.blockmap);
    return *this;
}

Bytes Wad::Build() const {
    Bytes b(type_.begin(), type_.end());
    // The type field is exactly 4 bytes, whatever the length of the string.
    b.resize(4);
    Put32(b, static_cast<int32_t>(entries.size()));
    // Holds the place of the directory offset at byte 8, filled in below once the data is written.
    Put32(b, 0);
    std::vector<int32_t> starts;
    for (auto &e : entries) {
        // Empty entries get offset 0; the first one with data starts at 12, right after the
        // header.
        starts.push_back(e.data.empty() ? 0 : static_cast<int32_t>(b.size()));
        b.insert(b.end(), e.data.begin(), e.data.end());
    }
    int32_t dirstart = static_cast<int32_t>(b.size());
    std::memcpy(&b[8], &dirstart, 4);
    for (size_t i = 0; i < entries.size(); i++) {
        Put32(b, starts[i]);
        Put32(b, static_cast<int32_t>(entries[i].data.size()));
        PutName(b, entries[i].name);
    }
    return b;
}

void Wad::Write(const std::string &path) const { WriteFile(path, Build()); }

Bytes ReadFile(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path);
    Bytes b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return b;
}

void WriteFile(const std::string &path, const Bytes &data) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + path);
    // Empty data still leaves a file of length zero.
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

std::string TempDir(const std::string &tag) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in place, so the string must be writable. Removing the folder is
    // left to others.
    std::string templ = (fs::temp_directory_path() / ("talverin-test-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

} // namespace fixture
