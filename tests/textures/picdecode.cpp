/*
 * Turns raw WAD bytes into names, texture definitions and composed images. WadBytes loads the file
 * once and keeps its directory, and the parsers work on lump copies taken from it. ComposeTexture
 * joins both: a patch number leads through the PNAMES list to a directory entry and then to its
 * pixels. R16 and R32 read the multi-byte numbers and throw when a read would pass the end of the
 * buffer.
 */
#include "textures/picdecode.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "support/wadwriter.h"

namespace picdecode {

namespace {
int32_t R32(const std::vector<uint8_t> &b, size_t o) {
    if (o + 4 > b.size()) throw std::runtime_error("read past lump");
    // The top byte is made unsigned first, because 128 or more shifted left by 24 does not fit an
    // int. FF FF FF FF gives -1.
    return static_cast<int32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 |
                                static_cast<uint32_t>(b[o + 3]) << 24);
}
int R16(const std::vector<uint8_t> &b, size_t o) {
    if (o + 2 > b.size()) throw std::runtime_error("read past lump");
    // The cast brings back the sign: FE FF gives -2, so patch offsets can be negative.
    return static_cast<int16_t>(b[o] | b[o + 1] << 8);
}
std::string Name8(const uint8_t *p) {
    // A name of full length has no terminator; find then returns npos and substr keeps all eight
    // characters.
    std::string s(reinterpret_cast<const char *>(p), 8);
    return s.substr(0, s.find('\0'));
}
} // namespace

WadBytes::WadBytes(const std::string &path) : data(fixture::ReadFile(path)) {
    int32_t n = R32(data, 4), ofs = R32(data, 8);
    for (int32_t i = 0; i < n; i++) {
        size_t p = static_cast<size_t>(ofs) + 16 * i;
        dir.push_back({Name8(&data[p + 8]), R32(data, p), R32(data, p + 4)});
    }
}

const WadBytes::Entry *WadBytes::Find(const std::string &name) const {
    for (auto &e : dir)
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<uint8_t> WadBytes::Lump(const Entry &e) const {
    return std::vector<uint8_t>(data.begin() + e.start, data.begin() + e.start + e.size);
}

std::vector<Pixel> PicturePixels(const std::vector<uint8_t> &b) {
    std::vector<Pixel> out;
    int width = R16(b, 0);
    for (int x = 0; x < width; x++) {
        size_t p = static_cast<size_t>(R32(b, 8 + 4 * x));
        while (b.at(p) != 255) {
            int row = b.at(p), count = b.at(p + 1);
            for (int i = 0; i < count; i++)
                out.push_back({x, row + i, b.at(p + 3 + i)});
            // A post is row, count, a skipped byte, the pixels and another skipped byte, so 5
            // pixels take 9 bytes.
            p += count + 4;
        }
    }
    return out;
}

std::vector<TexDef> ParseTextures(const std::vector<uint8_t> &b) {
    std::vector<TexDef> defs;
    int32_t n = R32(b, 0);
    for (int32_t i = 0; i < n; i++) {
        size_t o = static_cast<size_t>(R32(b, 4 + 4 * i));
        TexDef d;
        d.name = Name8(&b.at(o));
        d.width = R16(b, o + 12);
        d.height = R16(b, o + 14);
        int fields = R16(b, o + 20);
        for (int k = 0; k < fields; k++) {
            size_t r = o + 22 + 10 * k;
            d.patches.push_back({R16(b, r), R16(b, r + 2), R16(b, r + 4)});
        }
        defs.push_back(d);
    }
    return defs;
}

std::vector<std::string> ParsePNames(const std::vector<uint8_t> &b) {
    std::vector<std::string> names;
    int32_t n = R32(b, 0);
    for (int32_t i = 0; i < n; i++) {
        std::string s = Name8(&b.at(4 + 8 * i));
        // Find compares names exactly, so a lower-case patch name would miss its capital directory
        // entry without this.
        for (char &c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(s);
    }
    return names;
}

Image ComposeTexture(const WadBytes &wad, const TexDef &def, const std::vector<std::string> &pnames) {
    Image img;
    img.width = def.width;
    img.height = def.height;
    img.px.assign(static_cast<size_t>(img.width) * img.height, -1);
    for (auto &p : def.patches) {
        const WadBytes::Entry *e = wad.Find(pnames.at(p.pnum));
        if (!e) continue;
        for (const Pixel &q : PicturePixels(wad.Lump(*e))) {
            int tx = p.xofs + q.x, ty = p.yofs + q.y;
            // Gaps in a patch yield no Pixel, so what an earlier patch drew there stays visible.
            // With xofs -8, column 10 lands at 2 and column 3 is dropped.
            if (tx >= 0 && tx < img.width && ty >= 0 && ty < img.height)
                img.px[ty * img.width + tx] = q.color;
        }
    }
    return img;
}

} // namespace picdecode
