// Which game's vocabulary the editor speaks: Heretic or Doom (the first
// game), chosen by the option "game" or, without it, from the main WAD.
//
// The game's Thing, LineDef and Sector tables live with the other names
// (things/, names/); this is the choice itself and the few facts of a game
// that are no names: its default textures and heights and its levels.
#pragma once

#include "zelk/talverin.h"

enum GameId : int16_t {
    GAME_HERETIC = 0,
    GAME_DOOM = 1,
};
constexpr int NUM_GAMES = 2;

// The game in use; Heretic until ChooseGame says otherwise.
extern GameId Game;

struct GameDef {
    const char *name;      // for the start-up line and the messages
    const char *crashname; // in the warnings that the game will crash
    // The defaults of new objects and of the texture repairs, taken by the
    // option variables that were not given explicitly.
    const char *walltexture, *lowertexture, *uppertexture;
    const char *floortexture, *ceiltexture;
    int16_t floorheight, ceilheight;
    // The last mission of each episode 1 to 4.
    int16_t lastmission[4];
};

// The definition of the game in use.
const GameDef &CurrentGame();

// Chooses the game once the main WAD is open: the option "game" when given
// (a name that is neither game is fatal), else Doom when the main WAD holds
// an ENDOOM entry and Heretic when not.  The default textures and heights of
// that game then go into the option variables not set explicitly.
void ChooseGame();

// Prints the start-up line that tells which game is used and why.
void ReportGame();

// Whether E<episode>M<mission> is a level of the game (episode 1 to 4,
// mission 1 to the episode's last).
Bool IsGameLevel(int episode, int mission);
