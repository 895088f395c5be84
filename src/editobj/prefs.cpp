// Preferences: the default textures and heights that new objects receive.
#include <cstdio>
#include <cstring>

#include "editobj/shapes.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "menus/menus.h"
#include "textures/textures.h"
#include "zelk/zelk.h"

namespace {

// The chosen names live here: an option's text may be a literal or belong
// to the configuration reader, so it is never written over in place.
char ChosenName[5][9];

// The order is shared with ChosenName and with the numbers passed to ChooseDefault: 0 to 2 are
// wall textures, 3 is the floor and 4 the ceiling. The entries point at the option variables, so
// an assignment through them changes the default itself.
const char **const TextureOption[5] = {&DefaultWallTexture, &DefaultUpperTexture, &DefaultLowerTexture,
                                       &DefaultFloorTexture, &DefaultCeilingTexture};

void ChooseDefault(int which, int x, int y) {
    char name[9] = {0};
    // At most 8 characters are copied into 9 zeroed bytes, so even a full-length name stays
    // terminated.
    std::strncpy(name, *TextureOption[which], 8);
    if (which < 3)
        ChooseWallTexture(x, y, "Choose a wall texture", NumWTexture, WTexture, name);
    else
        ChooseFloorTexture(x, y, which == 3 ? "Choose a floor texture" : "Choose a ceiling texture",
                           NumFTexture, FTexture, name);
    // An empty name keeps the old default. That default may already point into ChosenName from an
    // earlier choice, which is why the chooser works on the local copy.
    if (name[0] == '\0') return;
    std::memcpy(ChosenName[which], name, sizeof name);
    ChosenName[which][8] = '\0';
    *TextureOption[which] = ChosenName[which];
}

void ChooseHeight(int16_t *option, int x, int y) {
    int value = InputIntegerValue(x, y, -512, 511, *option);
    // A result below -512 lies outside the offered range and leaves the height unchanged.
    if (value >= -512) *option = static_cast<int16_t>(value);
}

} // namespace

void Preferences(int x0, int y0) {
    if (x0 < 0) x0 = (ScrMaxX - 419) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 78) / 2;
    char *items[8];
    for (char *&item : items)
        item = static_cast<char *>(GetMemory(80));
    std::snprintf(items[0], 80, "Change default wall texture    (Current: %s)", DefaultWallTexture);
    std::snprintf(items[1], 80, "Change default \"upper\" texture (Current: %s)", DefaultUpperTexture);
    std::snprintf(items[2], 80, "Change default \"lower\" texture (Current: %s)", DefaultLowerTexture);
    std::snprintf(items[3], 80, "Change default floor texture   (Current: %s)", DefaultFloorTexture);
    std::snprintf(items[4], 80, "Change default ceiling texture (Current: %s)", DefaultCeilingTexture);
    std::snprintf(items[5], 80, "Change default floor height    (Current: %d)", DefaultFloorHeight);
    std::snprintf(items[6], 80, "Change default ceiling height  (Current: %d)", DefaultCeilingHeight);
    // After the written items, no wider than they are: the node builder's
    // mode for the saves that follow.
    std::snprintf(items[7], 80, "Precise nodes when saving      (Current: %s)", PreciseNodes ? "ON" : "OFF");
    int choice = DisplayMenuArray(x0, y0, "Preferences", 8, nullptr, items, nullptr);
    for (char *&item : items)
        FreeMemory(item);
    switch (choice) {
    case 1:
        ChooseDefault(0, x0 + 42, y0 + 34);
        break;
    case 2:
        ChooseDefault(1, x0 + 42, y0 + 34);
        break;
    case 3:
        ChooseDefault(2, x0 + 42, y0 + 34);
        break;
    case 4:
        ChooseDefault(3, x0 + 42, y0 + 44);
        break;
    case 5:
        ChooseDefault(4, x0 + 42, y0 + 54);
        break;
    case 6:
        ChooseHeight(&DefaultFloorHeight, x0 + 42, y0 + 64);
        break;
    case 7:
        ChooseHeight(&DefaultCeilingHeight, x0 + 42, y0 + 74);
        break;
    case 8:
        PreciseNodes = !PreciseNodes;
        break;
    }
}
