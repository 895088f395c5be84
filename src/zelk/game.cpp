// The choice of the game and the facts of each game that are no names.
#include "zelk/game.h"

#include <cstdio>
#include <cstring>

#include "platform/system.h"
#include "wads/wads.h"
#include "zelk/options.h"
#include "zelk/zelk.h"

GameId Game = GAME_HERETIC;

namespace {

const GameDef Games[NUM_GAMES] = {
    // Heretic: E1M1 to E3M9 and E4M1.
    {"Heretic", "HERETIC", "GRSTNPB", "GRSTNPB", "GRSTNPB", "FLOOR03", "FLOOR03", 0, 128, {9, 9, 9, 1}},
    // Doom: textures and flats that the first game's main WAD holds, in
    // freedoom1.wad as in DOOM.WAD; E1M1 to E4M9.
    {"Doom", "DOOM", "STARTAN3", "STARTAN3", "STARTAN3", "FLOOR4_8", "CEIL3_5", 0, 128, {9, 9, 9, 9}},
};

// Why the game was chosen, for the start-up line.
const char *Reason = "";

// Whether the main WAD's own directory (not a patch's) has the entry.
bool MainWadHolds(const char *entry) {
    // The main WAD is the first file opened.
    const WadFileInfo *w = WadFileList;
    if (!w || !w->directory) return false;
    for (int32_t i = 0; i < w->dirsize; i++)
        if (std::strncmp(w->directory[i].name, entry, 8) == 0) return true;
    return false;
}

// An option variable takes the game's value unless the user gave it.
void TakeDefault(const char **variable, const char *value) {
    if (!OptionGiven(variable)) *variable = value;
}
void TakeDefault(int16_t *variable, int16_t value) {
    if (!OptionGiven(variable)) *variable = value;
}

} // namespace

const GameDef &CurrentGame() {
    return Games[Game];
}

void ChooseGame() {
    if (GameName) {
        if (PlatformCompareNoCase(GameName, "heretic") == 0)
            Game = GAME_HERETIC;
        else if (PlatformCompareNoCase(GameName, "doom") == 0)
            Game = GAME_DOOM;
        else
            ProgError("unknown game \"%s\" (heretic or doom)", GameName);
        Reason = "the option game";
    } else if (MainWadHolds("ENDOOM")) {
        Game = GAME_DOOM;
        Reason = "the main WAD holds ENDOOM";
    } else {
        Game = GAME_HERETIC;
        Reason = "the main WAD holds no ENDOOM";
    }
    const GameDef &g = Games[Game];
    TakeDefault(&DefaultWallTexture, g.walltexture);
    TakeDefault(&DefaultLowerTexture, g.lowertexture);
    TakeDefault(&DefaultUpperTexture, g.uppertexture);
    TakeDefault(&DefaultFloorTexture, g.floortexture);
    TakeDefault(&DefaultCeilingTexture, g.ceiltexture);
    TakeDefault(&DefaultFloorHeight, g.floorheight);
    TakeDefault(&DefaultCeilingHeight, g.ceilheight);
}

void ReportGame() {
    std::printf("Game definitions: %s (%s).\n", CurrentGame().name, Reason);
}

Bool IsGameLevel(int episode, int mission) {
    if (episode < 1 || episode > 4) return FALSE;
    return mission >= 1 && mission <= CurrentGame().lastmission[episode - 1];
}
