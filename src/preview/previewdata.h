// Private to the preview: the graphics it draws with, read once from the
// WAD files and kept while the preview is open (wall textures composed of
// their patches, flats, sprites, the sky and the light tables of COLORMAP).
#pragma once

#include <cstdint>
#include <vector>

namespace preview {

// Numbers of graphics; NoTexture for "-" or a name that no WAD holds.
constexpr int NoTexture = -1;
// The number the sky flat gets.
constexpr int SkyFlat = -2;

// A picture kept column by column (w columns of h rows), with which texels
// are drawn; the offsets are a sprite's.
struct Picture {
    int w = 0, h = 0;
    int leftofs = 0, topofs = 0;
    std::vector<uint8_t> pix, opaque;
};

struct Flat {
    uint8_t pix[64 * 64];
};

// 34 tables of 256 palette indices, darkest last (identity tables when the
// main WAD has no COLORMAP).
extern std::vector<uint8_t> Colormaps;

void LoadGraphics();
void ForgetGraphics();

// Numbers by name (8 characters at most, any case): composed on first use.
int TextureNumber(const char *name8);
int FlatNumber(const char *name8);
const Picture *TextureAt(int n); // null for NoTexture
const Flat *FlatAt(int n);       // null for NoTexture
// The sky of the level being edited, null when it cannot be read.
const Picture *SkyTexture();

// Sprites by the name the game definitions give (such as "SPOSA1"): a
// number for the sprite's first frame, or -1.
int SpriteNumber(const char *name);
// The picture of rotation rot (0 facing the eye, then round) of the sprite,
// and whether it is drawn mirrored; -1 when there is none.
int SpriteFrame(int sprite, int rot, bool *flip);
const Picture *SpritePicture(int n);

// How far below the ceiling a Thing that hangs from it has its foot; -1 for
// Things that stand on the floor.
int HangsFromCeiling(int type);

} // namespace preview
