// Reading the wall texture names (TEXTURE1, TEXTURE2) and the floor texture
// names (the flats between F1_START/F1_END and F2_START/F2_END).
//
// Input: up to three files separated by "#WAD#"; the first is the main WAD.
#include <cstring>

#include "fuzz/fuzz.h"
#include "levels/levels.h"
#include "wads/wads.h"

int FuzzTexnames(const uint8_t *data, size_t size) {
    std::vector<fuzz::Bytes> files = fuzz::SplitFiles(data, size, 3);
    fuzz::Run([&] {
        fuzz::OpenWads(files);
        ReadWTextureNames();
        ReadFTextureNames();
        // The lists are sorted and hold terminated names of at most 8
        // characters.
        for (int i = 0; i < NumWTexture; i++)
            if (std::strlen(WTexture[i]) > 8 || (i > 0 && SortTextures(&WTexture[i - 1], &WTexture[i]) > 0))
                __builtin_trap();
        for (int i = 0; i < NumFTexture; i++)
            if (std::strlen(FTexture[i]) > 8 || (i > 0 && SortTextures(&FTexture[i - 1], &FTexture[i]) > 0))
                __builtin_trap();
    });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzTexnames)
