// Drawing flats, pictures in the column format and wall textures composed
// of patches, read straight out of the WAD files.
//
// Every read stays inside the entry it belongs to (whose place in its file
// is checked before anything is allocated), so a damaged picture or texture
// shows what can be decoded of it and nothing else.
#include "textures/textures.h"

#include <algorithm>
#include <cstring>

#include "gfx/gfx.h"
#include "memory/memory.h"
#include "textures/texdraw.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

// Column data is decoded while the scan position is below this; a column
// still unterminated there is cut off.
constexpr int32_t ColumnScan = 512;
// How far a column's data may reach: the post that starts last within the
// scan limit can hold 255 pixels plus its count, unused bytes and the next
// row start.
constexpr int32_t ColumnReach = ColumnScan + 258;
// The column data of a picture is read in one block of at most this size.
constexpr int32_t ColumnBlock = 61440;

int32_t Get32(const uint8_t *p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int16_t Get16(const uint8_t *p) {
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

// Checks the entry against its file once; afterwards every read inside the
// entry is known to be in the file.
void CheckEntry(MDirPtr e) {
    CheckEntryInFile(e->wadfile, e->dir.start, e->dir.size);
}

// Reads up to len bytes at offset ofs of the entry, never beyond its end.
// Returns the number of bytes read.
int32_t ReadEntry(MDirPtr e, int32_t ofs, int32_t len, void *buf) {
    if (ofs < 0 || len <= 0 || ofs >= e->dir.size) return 0;
    len = std::min(len, e->dir.size - ofs);
    BasicWadSeek(e->wadfile, e->dir.start + ofs);
    BasicWadRead(e->wadfile, buf, len);
    return len;
}

// The dark grey cross that stands for a graphic that cannot be found.
void DrawMissing(int x0, int y0, int x1, int y1) {
    SetColor(8);
    DrawScreenLine(x0, y0, x1, y1);
    DrawScreenLine(x0, y1, x1, y0);
    texdraw::MarkDrawn();
}

// Draws one column at x whose data (n bytes from d) starts with its first
// row start; rows below y1 are not drawn.  Stops where the
// data ends, and cuts a column still unterminated at the scan limit.
void DrawColumn(const uint8_t *d, int32_t n, int x, int y0, int y1) {
    if (n < 1) return;
    int32_t pos = 1;
    int row = d[0];
    while (row != 255 && pos < ColumnScan) {
        if (pos >= n) return;
        int count = d[pos];
        pos += 2;
        // Rows start at 0, so only the bottom edge and the data end clip.
        int last = std::min({count - 1, y1 - y0 - row, n - 1 - pos});
        for (int i = 0; i <= last; i++)
            texdraw::PutPixel(x, y0 + row + i, d[pos + i]);
        pos += count + 1;
        if (pos >= n) return;
        row = d[pos];
        pos += 1;
    }
}

bool UpperEqual8(const char *a, const char *b) {
    for (int i = 0; i < 8; i++) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
    return true;
}

// Where a wall texture's definition lies.
struct TextureDefAt {
    MDirPtr entry = nullptr; // TEXTURE1 or TEXTURE2
    int32_t ofs = 0;         // offset of the definition in the entry
};

// Size of a definition's fixed part, before its patch records.
constexpr int32_t TexDefHeader = 22;

// Looks texname up in one texture entry: the definitions in order, the
// first whose name matches over 8 characters ignoring case.  Definitions
// lying outside the entry are passed over.
bool FindTextureIn(const char *entryname, const char *texname, TextureDefAt &at) {
    MDirPtr e = FindMasterDir(MasterDir, entryname);
    if (!e) return false;
    CheckEntry(e);
    uint8_t buf[8];
    if (ReadEntry(e, 0, 4, buf) < 4) return false;
    int32_t numtex = std::clamp(Get32(buf), 0, (e->dir.size - 4) / 4);
    if (numtex == 0) return false;
    auto *offsets = static_cast<uint8_t *>(GetFarMemory(4u * static_cast<uint32_t>(numtex)));
    ReadEntry(e, 4, 4 * numtex, offsets);
    bool found = false;
    for (int32_t i = 0; i < numtex && !found; i++) {
        int32_t ofs = Get32(offsets + 4 * i);
        if (ofs < 0 || ofs > e->dir.size - TexDefHeader) continue;
        char name[8];
        ReadEntry(e, ofs, 8, name);
        if (UpperEqual8(name, texname)) {
            at.entry = e;
            at.ofs = ofs;
            found = true;
        }
    }
    FreeFarMemory(offsets);
    return found;
}

bool FindTexture(const char *texname, TextureDefAt &at) {
    return FindTextureIn("TEXTURE1", texname, at) || FindTextureIn("TEXTURE2", texname, at);
}

// Reads a patch name from PNAMES into a terminated, upper-cased buffer;
// false when the number is not a patch of PNAMES.
bool ReadPatchName(MDirPtr pnames, int32_t count, int pnameind, char name[9]) {
    if (!pnames || pnameind < 0 || pnameind >= count) return false;
    int32_t ofs = 4 + 8 * pnameind;
    if (ofs > pnames->dir.size - 8) return false;
    ReadEntry(pnames, ofs, 8, name);
    name[8] = '\0';
    for (int i = 0; i < 8; i++)
        if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 'a' + 'A');
    return true;
}

} // namespace

void DisplayFloorTexture(int x0, int y0, int x1, int y1, const char *texname) {
    MDirPtr e = FindMasterDir(MasterDir, texname);
    if (!e) {
        DrawMissing(x0, y0, x1, y1);
        return;
    }
    CheckEntry(e);
    // A short flat keeps its bytes; the rest of the block stays 0.
    auto *pixels = static_cast<uint8_t *>(GetMemory(64 * 64));
    std::memset(pixels, 0, 64 * 64);
    ReadEntry(e, 0, 64 * 64, pixels);
    texdraw::PutBlock(x0, y0, 64, 64, pixels);
    FreeMemory(pixels);
}

namespace {

// DisplayPic; fresh is false for the patches of a wall texture.
void DrawPicture(int x0, int y0, int x1, int y1, const char *picname, bool fresh) {
    if (texdraw::KeyWaiting(fresh)) return;
    MDirPtr e = FindMasterDir(MasterDir, picname);
    if (!e) {
        DrawMissing(x0, y0, x1, y1);
        return;
    }
    CheckEntry(e);
    uint8_t header[8];
    if (ReadEntry(e, 0, 8, header) < 8) return;
    // Only the width is used; the height and the picture's own offsets are
    // ignored, so its top-left corner lands on (x0, y0).
    int32_t width = std::clamp<int32_t>(Get16(header), 0, (e->dir.size - 8) / 4);
    // Columns right of the rectangle are never drawn.
    width = std::min<int32_t>(width, std::max(0, x1 - x0 + 1));
    if (width == 0) return;
    auto *offsets = static_cast<uint8_t *>(GetFarMemory(4u * static_cast<uint32_t>(width)));
    ReadEntry(e, 8, 4 * width, offsets);

    // The column data in one block from the first column on; a column that
    // the block does not hold up to its reach gets a window of its own.
    int32_t blockstart = Get32(offsets);
    uint8_t *block = nullptr;
    int32_t blocklen = 0;
    if (blockstart >= 0 && blockstart < e->dir.size) {
        blocklen = std::min(ColumnBlock, e->dir.size - blockstart);
        block = static_cast<uint8_t *>(GetMemory(static_cast<uint16_t>(blocklen)));
        ReadEntry(e, blockstart, blocklen, block);
    }
    bool blockatend = block && blockstart + blocklen == e->dir.size;
    for (int32_t col = 0; col < width; col++) {
        int32_t ofs = Get32(offsets + 4 * col);
        if (ofs < 0 || ofs >= e->dir.size) continue; // damaged: no such column data
        // Without a block the first offset may be anything (even -2^31).
        int32_t rel = block ? ofs - blockstart : -1;
        if (block && rel >= 0 && rel < blocklen && (blocklen - rel >= ColumnReach || blockatend)) {
            DrawColumn(block + rel, std::min(ColumnReach, blocklen - rel), x0 + col, y0, y1);
        } else {
            int32_t n = std::min(ColumnReach, e->dir.size - ofs);
            auto *window = static_cast<uint8_t *>(GetMemory(static_cast<uint16_t>(n)));
            ReadEntry(e, ofs, n, window);
            DrawColumn(window, n, x0 + col, y0, y1);
            FreeMemory(window);
        }
    }
    if (block) FreeMemory(block);
    FreeFarMemory(offsets);
}

} // namespace

void DisplayPic(int x0, int y0, int x1, int y1, const char *picname) {
    DrawPicture(x0, y0, x1, y1, picname, true);
}

void DisplayWallTexture(int x0, int y0, int x1, int y1, const char *texname) {
    if (texdraw::KeyWaiting(true)) return;
    TextureDefAt at;
    bool found = FindTexture(texname, at);
    SetColor(7);
    DrawScreenBox(x0 - 171, y0 + 40, x0 - 110, y0 + 50);
    if (!found) return;
    MDirPtr e = at.entry;
    uint8_t def[TexDefHeader];
    ReadEntry(e, at.ofs, TexDefHeader, def);
    int xsize = Get16(def + 12), ysize = Get16(def + 14);
    int32_t fields = std::clamp<int32_t>(Get16(def + 20), 0, (e->dir.size - at.ofs - TexDefHeader) / 10);
    SetColor(0);
    DrawScreenText(x0 - 171, y0 + 40, "%dx%d", xsize, ysize);
    texdraw::MarkDrawn();
    if (texdraw::KeyWaiting(false)) return;

    // The drawing window covers the texture and no more.
    if (x1 - x0 + 1 > xsize) x1 = x0 + xsize - 1;
    if (y1 - y0 + 1 > ysize) y1 = y0 + ysize - 1;
    if (x1 < x0 || y1 < y0) return;

    MDirPtr pnames = FindMasterDir(MasterDir, "PNAMES");
    int32_t count = 0;
    if (pnames) {
        CheckEntry(pnames);
        uint8_t buf[4];
        if (ReadEntry(pnames, 0, 4, buf) == 4) count = Get32(buf);
    }
    texdraw::SetWindow(x0, y0, x1, y1);
    for (int32_t k = 0; k < fields; k++) {
        uint8_t rec[10];
        ReadEntry(e, at.ofs + TexDefHeader + 10 * k, 10, rec);
        int xofs = Get16(rec), yofs = Get16(rec + 2), pnameind = Get16(rec + 4);
        char name[9];
        if (ReadPatchName(pnames, count, pnameind, name)) {
            DrawPicture(xofs, yofs, x1 - x0, y1 - y0, name, false);
        } else if (!texdraw::KeyWaiting(false)) {
            DrawMissing(xofs, yofs, x1 - x0, y1 - y0); // no such patch number
        }
    }
    texdraw::RestoreWindow();
}

void GetWallTextureSize(int *xsize_r, int *ysize_r, const char *texname) {
    TextureDefAt at;
    if (!FindTexture(texname, at)) {
        *xsize_r = -1;
        *ysize_r = -1;
        return;
    }
    uint8_t def[TexDefHeader];
    ReadEntry(at.entry, at.ofs, TexDefHeader, def);
    *xsize_r = Get16(def + 12);
    *ysize_r = Get16(def + 14);
}
