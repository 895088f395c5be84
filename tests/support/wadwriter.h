// Builds fixture WAD files for tests from a list of entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<uint8_t>;

// Little-endian packing helpers.
void Put16(Bytes &b, int v);
void Put32(Bytes &b, int32_t v);
void PutName(Bytes &b, const std::string &name); // 8 bytes, NUL padded

struct ThingRec { int16_t x, y, angle, type, when; };
struct LineDefRec { int16_t start, end, flags, type, tag, sidedef1, sidedef2; };
struct SideDefRec { int16_t xoff, yoff; std::string upper, lower, middle; int16_t sector; };
struct VertexRec { int16_t x, y; };
struct SectorRec { int16_t floorh, ceilh; std::string floort, ceilt; int16_t light, special, tag; };

// A level's five editable lumps; the derived ones are written as given
// (empty by default).
struct LevelData {
    std::vector<ThingRec> things;
    std::vector<LineDefRec> linedefs;
    std::vector<SideDefRec> sidedefs;
    std::vector<VertexRec> vertexes;
    std::vector<SectorRec> sectors;
    Bytes segs, ssectors, nodes, reject, blockmap;
};

Bytes PackThings(const std::vector<ThingRec> &v);
Bytes PackLineDefs(const std::vector<LineDefRec> &v);
Bytes PackSideDefs(const std::vector<SideDefRec> &v);
Bytes PackVertexes(const std::vector<VertexRec> &v);
Bytes PackSectors(const std::vector<SectorRec> &v);

// A picture in the game's column format: width x height pixels, 0 as
// "transparent" unless opaque is set (every pixel then drawn).
struct Picture {
    int16_t width = 0, height = 0, xoff = 0, yoff = 0;
    std::vector<int> pixels; // width*height, -1 transparent, else 0..255
};
Bytes PackPicture(const Picture &p);
// A packed picture of one colour, w x h pixels.
Bytes SolidPicture(int colour, int w = 8, int h = 8);
// A picture whose every pixel has its own colour (1 to 240, never 0), with
// transparent holes where hole(x, y) says so; the seed shifts the colours.
Picture PatternPicture(int w, int h, int seed, const std::function<bool(int, int)> &hole = nullptr);
// A 64 x 64 flat of colours 1 to 240 shifted by the seed.
Bytes PatternFlat(int seed);

struct TexturePatch { int16_t xoff, yoff; int16_t patch; };
struct TextureDef { std::string name; int16_t width, height; std::vector<TexturePatch> patches; };
Bytes PackTextures(const std::vector<TextureDef> &defs); // TEXTURE1/TEXTURE2 lump
Bytes PackPNames(const std::vector<std::string> &names);
// A 768-byte palette where entry i is (i, 255 - i, i / 2) unless given.
Bytes MakePalette();

class Wad {
  public:
    explicit Wad(const std::string &type = "PWAD") : type_(type) {}
    Wad &Add(const std::string &name, const Bytes &data = {});
    Wad &AddLevel(const std::string &marker, const LevelData &level);
    // Writes header, entries (in order) and the directory at the end.
    void Write(const std::string &path) const;
    Bytes Build() const;
    struct Entry { std::string name; Bytes data; };
    std::vector<Entry> entries;

  private:
    std::string type_;
};

Bytes ReadFile(const std::string &path);
void WriteFile(const std::string &path, const Bytes &data);
// A fresh empty folder under the system's temporary folder, for one test.
std::string TempDir(const std::string &tag);

} // namespace fixture
