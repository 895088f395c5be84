// Build-time generator of the 8 x 8 screen font: takes the glyphs of the
// PC character set (code page 437) from a PSF version 1 console font with a
// Unicode table, and writes them as a C++ table.
//
//   mkfont8x8 FONT.psf.gz OUTPUT.cpp
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Unicode code point of each character of code page 437.  Character 0 is
// drawn blank.
const uint16_t Cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The console font has no glyph for these characters (it shows the two
// pointers only as the arrows of characters 26 and 27).
struct Fallback {
    uint16_t code;
    uint8_t rows[8];
};
const Fallback Fallbacks[] = {
    {0x25BA, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}}, // black right-pointing pointer
    {0x25C4, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}}, // black left-pointing pointer
    {0x20A7, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}}, // peseta
    {0x2310, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}}, // reversed not
    {0x221E, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}}, // infinity
    {0x2229, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}}, // intersection
    {0x2261, {0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00}}, // identical to
};

bool ReadGz(const char *path, std::vector<uint8_t> &out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    uint8_t buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.insert(out.end(), buf, buf + n);
    bool ok = n == 0;
    gzclose(f);
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkfont8x8 FONT.psf.gz OUTPUT.cpp\n");
        return 2;
    }
    std::vector<uint8_t> psf;
    if (!ReadGz(argv[1], psf)) {
        std::fprintf(stderr, "mkfont8x8: cannot read %s\n", argv[1]);
        return 1;
    }
    // PSF version 1: magic 36h 04h, mode, glyph height; mode bit 0 gives 512
    // glyphs, bit 1 a Unicode table after the glyphs.
    if (psf.size() < 4 || psf[0] != 0x36 || psf[1] != 0x04) {
        std::fprintf(stderr, "mkfont8x8: %s is not a PSF version 1 font\n", argv[1]);
        return 1;
    }
    unsigned mode = psf[2], height = psf[3];
    size_t count = (mode & 1) ? 512 : 256;
    if (height != 8 || !(mode & 2) || psf.size() < 4 + count * height) {
        std::fprintf(stderr, "mkfont8x8: %s is not an 8 x 8 font with a Unicode table\n", argv[1]);
        return 1;
    }
    std::map<uint16_t, size_t> glyphOf;
    size_t pos = 4 + count * height;
    for (size_t g = 0; g < count && pos + 1 < psf.size(); ++g) {
        bool inSequence = false;
        while (pos + 1 < psf.size()) {
            uint16_t u = static_cast<uint16_t>(psf[pos] | psf[pos + 1] << 8);
            pos += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE)
                inSequence = true; // combining sequences are not single characters
            else if (!inSequence && !glyphOf.count(u))
                glyphOf[u] = g;
        }
    }

    uint8_t font[256][8] = {};
    int fallbacksUsed = 0;
    for (int c = 1; c < 256; ++c) {
        auto it = glyphOf.find(Cp437[c]);
        if (it != glyphOf.end()) {
            for (unsigned r = 0; r < 8; ++r)
                font[c][r] = psf[4 + it->second * height + r];
            continue;
        }
        bool found = false;
        for (const Fallback &f : Fallbacks)
            if (f.code == Cp437[c]) {
                for (unsigned r = 0; r < 8; ++r)
                    font[c][r] = f.rows[r];
                found = true;
                ++fallbacksUsed;
            }
        if (!found) {
            std::fprintf(stderr, "mkfont8x8: no glyph for character %d (U+%04X)\n", c, Cp437[c]);
            return 1;
        }
    }

    FILE *out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "mkfont8x8: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated by mkfont8x8 from %s; do not edit.\n", argv[1]);
    std::fprintf(out, "#include <cstdint>\n\nextern const uint8_t PlatformFont8x8[256][8];\n");
    std::fprintf(out, "const uint8_t PlatformFont8x8[256][8] = {\n");
    for (int c = 0; c < 256; ++c) {
        std::fprintf(out, "    {");
        for (int r = 0; r < 8; ++r)
            std::fprintf(out, "0x%02X%s", font[c][r], r < 7 ? ", " : "");
        std::fprintf(out, "}, // %d\n", c);
    }
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) return 1;
    std::printf("mkfont8x8: 255 glyphs, %d of them fallbacks\n", fallbacksUsed);
    return 0;
}
