// Drawing pictures, flats and wall textures from damaged entries on the
// headless 256-colour screen, as the texture and sprite choosers preview
// them, with the palette read from PLAYPAL.
//
// Input: up to three files separated by "#WAD#"; the first is the main WAD.
// The first sixteen entries of the merged directory are each drawn as a
// picture and as a flat, the first sixteen wall textures of TEXTURE1 and
// TEXTURE2 as wall textures; then the wall texture, floor texture and
// sprite choosers are walked with a few keys.
#include "fuzz/fuzz.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "platform/input.h"
#include "textures/textures.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

int FuzzPictures(const uint8_t *data, size_t size) {
    std::vector<fuzz::Bytes> files = fuzz::SplitFiles(data, size, 3);
    fuzz::Run([&] {
        fuzz::OpenWads(files);
        if (!GfxMode) {
            VideoMode = 2;
            BGIDriver = "VESA";
            InitGfx();
        }
        // The previews stop early when a key is waiting: none is.
        PlatformPushInputLine("poll 1000000");
        SetDoomPalette(0);
        SetDoomPalette(1);
        int n = 0;
        for (MDirPtr m = MasterDir; m && n < 16; m = m->next, n++) {
            char name[9];
            EntryName(name, m->dir.name);
            DisplayPic(0, 0, ScrMaxX, ScrMaxY, name);
            DisplayPic(300, 200, 363, 263, name);
            DisplayFloorTexture(400, 50, 463, 113, name);
        }
        ReadWTextureNames();
        for (int i = 0; i < NumWTexture && i < 16; i++) {
            DisplayWallTexture(200, 100, 455, 227, WTexture[i]);
            int w, h;
            GetWallTextureSize(&w, &h, WTexture[i]);
        }
        // The choosers over the lists, walking them with their previews
        // (the sprites between S_START and S_END).
        ReadFTextureNames();
        char name[9] = "";
        PlatformResetInput();
        // Each key after enough polls for the preview to be drawn in full.
        for (const char *key : {"key Down", "key End", "key PgUp", "key Enter", "key Home", "key Down",
                                "key Esc", "key Down", "key Esc"}) {
            PlatformPushInputLine("poll 1000");
            PlatformPushInputLine(key);
        }
        ChooseWallTexture(-1, -1, "Wall", NumWTexture, WTexture, name);
        ChooseFloorTexture(-1, -1, "Floor", NumFTexture, FTexture, name);
        ChooseSprite(-1, -1, "Sprite", nullptr);
    });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzPictures)
