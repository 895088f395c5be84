// The preview's graphics: wall textures composed of their patches, flats,
// sprites and COLORMAP, read from the master directory once and kept while
// the preview is open.  Every read stays inside its entry; what cannot be
// found or decoded is simply missing and drawn in the marked colour.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "levels/levels.h"
#include "preview/previewdata.h"
#include "wads/wads.h"
#include "zelk/game.h"

namespace preview {

std::vector<uint8_t> Colormaps;

namespace {

using Bytes = std::vector<uint8_t>;

std::string Key(const char *name8) {
    std::string s;
    for (int i = 0; i < 8 && name8[i]; i++) {
        char c = name8[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        s += c;
    }
    return s;
}

// The first master entry of each name, and those between the flat and the
// sprite markers.
std::unordered_map<std::string, MDirPtr> Entries, FlatEntries, SpriteEntries;
std::vector<MDirPtr> SpriteList;

Bytes ReadWhole(MDirPtr e) {
    Bytes b;
    if (!e || e->dir.size <= 0) return b;
    CheckEntryInFile(e->wadfile, e->dir.start, e->dir.size);
    b.resize(static_cast<size_t>(e->dir.size));
    BasicWadSeek(e->wadfile, e->dir.start);
    BasicWadRead(e->wadfile, b.data(), e->dir.size);
    return b;
}

int32_t Get32(const Bytes &b, size_t at) {
    if (at + 4 > b.size()) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                                static_cast<uint32_t>(b[at + 2]) << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}
int16_t Get16(const Bytes &b, size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

// Draws the picture in column format p into pic at (ox, oy); columns and
// rows outside pic are cut.
void PutPatch(Picture &pic, const Bytes &p, int ox, int oy) {
    if (p.size() < 8) return;
    int w = Get16(p, 0);
    w = std::clamp(w, 0, static_cast<int>((p.size() - 8) / 4));
    for (int c = 0; c < w; c++) {
        int x = ox + c;
        if (x < 0 || x >= pic.w) continue;
        int64_t pos = Get32(p, 8 + 4 * static_cast<size_t>(c));
        if (pos < 0) continue;
        int topdelta = -1;
        for (int guard = 0; guard < 256 && pos < static_cast<int64_t>(p.size()); guard++) {
            int row = p[static_cast<size_t>(pos)];
            if (row == 255) break;
            // Tall patches count rows on from the post above.
            topdelta = row <= topdelta ? topdelta + row : row;
            if (pos + 1 >= static_cast<int64_t>(p.size())) break;
            int count = p[static_cast<size_t>(pos) + 1];
            size_t data = static_cast<size_t>(pos) + 3;
            for (int i = 0; i < count && data + static_cast<size_t>(i) < p.size(); i++) {
                int y = oy + topdelta + i;
                if (y < 0 || y >= pic.h) continue;
                size_t at = static_cast<size_t>(x) * pic.h + static_cast<size_t>(y);
                pic.pix[at] = p[data + static_cast<size_t>(i)];
                pic.opaque[at] = 1;
            }
            pos += count + 4;
        }
    }
}

std::vector<Picture> Textures;
std::unordered_map<std::string, int> TextureNumbers;
std::vector<Flat> Flats;
std::unordered_map<std::string, int> FlatNumbers;
int Sky = NoTexture;
bool SkyLooked = false;

struct TextureDefs {
    Bytes t1, t2, pnames;
    std::unordered_map<std::string, std::pair<int, int32_t>> at; // which entry, offset
    std::vector<Bytes> patches;                                  // by patch number, read on first use
    std::vector<bool> patchread;
};
TextureDefs Defs;

void IndexTextures(const Bytes &t, int which) {
    int32_t n = Get32(t, 0);
    if (n < 0 || t.size() < 4 || static_cast<size_t>(n) > (t.size() - 4) / 4) return;
    for (int32_t i = 0; i < n; i++) {
        int32_t ofs = Get32(t, 4 + 4 * static_cast<size_t>(i));
        if (ofs < 0 || static_cast<size_t>(ofs) + 22 > t.size()) continue;
        char name[9] = {};
        std::memcpy(name, &t[static_cast<size_t>(ofs)], 8);
        std::string k = Key(name);
        // TEXTURE1 first, and the first of a name within an entry.
        if (!Defs.at.count(k)) Defs.at[k] = {which, ofs};
    }
}

const Bytes &Patch(int n) {
    static const Bytes none;
    int32_t count = Get32(Defs.pnames, 0);
    if (n < 0 || n >= count || 4 + 8 * static_cast<size_t>(n) + 8 > Defs.pnames.size()) return none;
    if (static_cast<size_t>(n) >= Defs.patches.size()) {
        Defs.patches.resize(static_cast<size_t>(n) + 1);
        Defs.patchread.resize(static_cast<size_t>(n) + 1);
    }
    if (!Defs.patchread[static_cast<size_t>(n)]) {
        Defs.patchread[static_cast<size_t>(n)] = true;
        char name[9] = {};
        std::memcpy(name, &Defs.pnames[4 + 8 * static_cast<size_t>(n)], 8);
        auto it = Entries.find(Key(name));
        if (it != Entries.end()) Defs.patches[static_cast<size_t>(n)] = ReadWhole(it->second);
    }
    return Defs.patches[static_cast<size_t>(n)];
}

bool Compose(const std::string &k, Picture &pic) {
    auto it = Defs.at.find(k);
    if (it == Defs.at.end()) return false;
    const Bytes &t = it->second.first == 1 ? Defs.t1 : Defs.t2;
    size_t ofs = static_cast<size_t>(it->second.second);
    int w = Get16(t, ofs + 12), h = Get16(t, ofs + 14);
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    pic.w = w;
    pic.h = h;
    pic.pix.assign(static_cast<size_t>(w) * h, 0);
    pic.opaque.assign(static_cast<size_t>(w) * h, 0);
    int n = Get16(t, ofs + 20);
    for (int i = 0; i < n; i++) {
        size_t r = ofs + 22 + 10 * static_cast<size_t>(i);
        if (r + 10 > t.size()) break;
        PutPatch(pic, Patch(Get16(t, r + 4)), Get16(t, r), Get16(t, r + 2));
    }
    return true;
}

std::vector<Picture> SpritePics;
std::unordered_map<std::string, int> SpritePicNumbers;
// Per sprite: the picture and mirroring of rotations 0 (all) and 1..8.
struct SpriteRotations {
    int pic[9];
    bool flip[9];
};
std::vector<SpriteRotations> Sprites;
std::unordered_map<std::string, int> SpriteNumbers;

int SpritePic(MDirPtr e) {
    std::string k = Key(e->dir.name);
    auto it = SpritePicNumbers.find(k);
    if (it != SpritePicNumbers.end()) return it->second;
    Bytes p = ReadWhole(e);
    Picture pic;
    int w = Get16(p, 0), h = Get16(p, 2);
    int n = -1;
    if (w > 0 && h > 0 && w <= 4096 && h <= 4096) {
        pic.w = w;
        pic.h = h;
        pic.leftofs = Get16(p, 4);
        pic.topofs = Get16(p, 6);
        pic.pix.assign(static_cast<size_t>(w) * h, 0);
        pic.opaque.assign(static_cast<size_t>(w) * h, 0);
        PutPatch(pic, p, 0, 0);
        n = static_cast<int>(SpritePics.size());
        SpritePics.push_back(std::move(pic));
    }
    SpritePicNumbers[k] = n;
    return n;
}

} // namespace

void LoadGraphics() {
    ForgetGraphics();
    int range = 0; // 1 among the flats, 2 among the sprites
    for (MDirPtr m = MasterDir; m; m = m->next) {
        std::string k = Key(m->dir.name);
        if (k == "F_START" || k == "FF_START")
            range = 1;
        else if (k == "S_START" || k == "SS_START")
            range = 2;
        else if (k == "F_END" || k == "FF_END" || k == "S_END" || k == "SS_END")
            range = 0;
        else {
            if (!Entries.count(k)) Entries[k] = m;
            if (range == 1 && !FlatEntries.count(k)) FlatEntries[k] = m;
            if (range == 2 && !SpriteEntries.count(k)) {
                SpriteEntries[k] = m;
                SpriteList.push_back(m);
            }
        }
    }
    auto cm = Entries.find("COLORMAP");
    if (cm != Entries.end()) Colormaps = ReadWhole(cm->second);
    if (Colormaps.size() < 34 * 256) {
        Colormaps.resize(34 * 256);
        for (int m = 0; m < 34; m++)
            for (int i = 0; i < 256; i++)
                Colormaps[static_cast<size_t>(m) * 256 + static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    if (Entries.count("TEXTURE1")) Defs.t1 = ReadWhole(Entries["TEXTURE1"]);
    if (Entries.count("TEXTURE2")) Defs.t2 = ReadWhole(Entries["TEXTURE2"]);
    if (Entries.count("PNAMES")) Defs.pnames = ReadWhole(Entries["PNAMES"]);
    IndexTextures(Defs.t1, 1);
    IndexTextures(Defs.t2, 2);
}

void ForgetGraphics() {
    Entries.clear();
    FlatEntries.clear();
    SpriteEntries.clear();
    SpriteList.clear();
    Colormaps.clear();
    Textures.clear();
    TextureNumbers.clear();
    Flats.clear();
    FlatNumbers.clear();
    Defs = TextureDefs();
    SpritePics.clear();
    SpritePicNumbers.clear();
    Sprites.clear();
    SpriteNumbers.clear();
    Sky = NoTexture;
    SkyLooked = false;
}

int TextureNumber(const char *name8) {
    std::string k = Key(name8);
    if (k.empty() || k == "-") return NoTexture;
    auto it = TextureNumbers.find(k);
    if (it != TextureNumbers.end()) return it->second;
    Picture pic;
    int n = NoTexture;
    if (Compose(k, pic)) {
        n = static_cast<int>(Textures.size());
        Textures.push_back(std::move(pic));
    }
    TextureNumbers[k] = n;
    return n;
}

int FlatNumber(const char *name8) {
    std::string k = Key(name8);
    if (k == "F_SKY1") return SkyFlat;
    auto it = FlatNumbers.find(k);
    if (it != FlatNumbers.end()) return it->second;
    int n = NoTexture;
    auto e = FlatEntries.find(k);
    if (e != FlatEntries.end()) {
        Bytes b = ReadWhole(e->second);
        Flat f;
        std::memset(f.pix, 0, sizeof f.pix);
        std::memcpy(f.pix, b.data(), std::min<size_t>(b.size(), sizeof f.pix));
        n = static_cast<int>(Flats.size());
        Flats.push_back(f);
    }
    FlatNumbers[k] = n;
    return n;
}

const Picture *TextureAt(int n) {
    return n >= 0 && n < static_cast<int>(Textures.size()) ? &Textures[static_cast<size_t>(n)] : nullptr;
}

const Flat *FlatAt(int n) {
    return n >= 0 && n < static_cast<int>(Flats.size()) ? &Flats[static_cast<size_t>(n)] : nullptr;
}

const Picture *SkyTexture() {
    if (!SkyLooked) {
        SkyLooked = true;
        int episode = 1;
        if (Level && Level->dir.name[0] == 'E' && Level->dir.name[1] >= '1' && Level->dir.name[1] <= '9')
            episode = Level->dir.name[1] - '0';
        // Heretic's fourth and fifth episodes reuse the first and third skies.
        if (Game == GAME_HERETIC && episode == 4) episode = 1;
        if (Game == GAME_HERETIC && episode == 5) episode = 3;
        char name[8] = {'S', 'K', 'Y', static_cast<char>('0' + std::clamp(episode, 1, 4)), 0, 0, 0, 0};
        Sky = TextureNumber(name);
    }
    return TextureAt(Sky);
}

int SpriteNumber(const char *name) {
    std::string k = Key(name);
    if (k.size() < 5) return -1;
    std::string base = k.substr(0, 5); // the sprite's four letters and the frame
    auto it = SpriteNumbers.find(base);
    if (it != SpriteNumbers.end()) return it->second;
    SpriteRotations r;
    bool any = false;
    for (int i = 0; i < 9; i++)
        r.pic[i] = -1, r.flip[i] = false;
    for (MDirPtr m : SpriteList) {
        const char *n = m->dir.name;
        if (std::strncmp(n, base.c_str(), 4) != 0) continue;
        if (n[4] == base[4] && n[5] >= '0' && n[5] <= '8') {
            r.pic[n[5] - '0'] = SpritePic(m);
            r.flip[n[5] - '0'] = false;
            any = true;
        }
        if (n[6] == base[4] && n[7] >= '0' && n[7] <= '8') {
            r.pic[n[7] - '0'] = SpritePic(m);
            r.flip[n[7] - '0'] = true;
            any = true;
        }
    }
    int num = -1;
    if (any) {
        num = static_cast<int>(Sprites.size());
        Sprites.push_back(r);
    }
    SpriteNumbers[base] = num;
    return num;
}

int SpriteFrame(int sprite, int rot, bool *flip) {
    *flip = false;
    if (sprite < 0 || sprite >= static_cast<int>(Sprites.size())) return -1;
    const SpriteRotations &r = Sprites[static_cast<size_t>(sprite)];
    if (r.pic[0] >= 0) return r.pic[0];
    int i = std::clamp(rot, 0, 7) + 1;
    if (r.pic[i] < 0) {
        for (i = 1; i <= 8 && r.pic[i] < 0; i++) {
        }
        if (i > 8) return -1;
    }
    *flip = r.flip[i];
    return r.pic[i];
}

const Picture *SpritePicture(int n) {
    return n >= 0 && n < static_cast<int>(SpritePics.size()) ? &SpritePics[static_cast<size_t>(n)] : nullptr;
}

int HangsFromCeiling(int type) {
    if (Game != GAME_DOOM) return -1;
    // The hanging decorations and their heights.
    switch (type) {
    case 49:
        return 68;
    case 50:
        return 84;
    case 51:
        return 84;
    case 52:
        return 68;
    case 53:
        return 52;
    case 59:
        return 84;
    case 60:
        return 68;
    case 61:
        return 52;
    case 62:
        return 52;
    case 63:
        return 68;
    default:
        return -1;
    }
}

} // namespace preview
