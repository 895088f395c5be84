// An independent decoder of the game's graphics for checking what the
// browser draws: pictures in the column format and wall textures composed
// of patches, straight from the bytes of a WAD file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace picdecode {

// A decoded image: -1 where nothing is drawn.
struct Image {
    int width = 0, height = 0;
    std::vector<int> px;
    int at(int x, int y) const { return px[y * width + x]; }
};

// The whole WAD in memory with its directory (later names do not override
// earlier ones: the first entry of a name is the one found).
struct WadBytes {
    std::vector<uint8_t> data;
    struct Entry {
        std::string name;
        int32_t start, size;
    };
    std::vector<Entry> dir;
    explicit WadBytes(const std::string &path);
    const Entry *Find(const std::string &name) const;
    std::vector<uint8_t> Lump(const Entry &e) const;
};

// Every pixel a picture's posts hold, in the order stored (a later one
// overrides an earlier one at the same place), with x and y counted from the
// picture's top-left corner.
struct Pixel {
    int x, y, color;
};
std::vector<Pixel> PicturePixels(const std::vector<uint8_t> &lump);

struct TexDef {
    std::string name;
    int width = 0, height = 0;
    struct Patch {
        int xofs, yofs, pnum;
    };
    std::vector<Patch> patches;
};
// All definitions of a TEXTURE1/TEXTURE2 lump, in order.
std::vector<TexDef> ParseTextures(const std::vector<uint8_t> &lump);
std::vector<std::string> ParsePNames(const std::vector<uint8_t> &lump);

// Composes a texture (clipped to its width and height) from its patches;
// a patch that is not in the WAD is left out.
Image ComposeTexture(const WadBytes &wad, const TexDef &def, const std::vector<std::string> &pnames);

} // namespace picdecode
