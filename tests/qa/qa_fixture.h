// Shared set-up for the mapping sessions: build/talverin run headless in a
// folder of its own with a piped prompt and an input script, the saved
// patch WADs read back byte by byte, and Debian's chocolate-doom playing a
// demo on them under an Xvfb of the test's own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/wadwriter.h"

namespace qafix {

extern const char *const kFreedoom;
extern const char *const kEngine;

// Writes the input script into dir and runs the program there on
// freedoom1.wad with the prompt lines on its standard input (and the
// options after the main WAD).
fixture::ChildResult RunEditor(const std::string &dir, const std::vector<std::string> &script,
                               const std::string &prompt, const std::string &options = "");

// A level as saved: its ten entries by name and the five editable ones as
// records (texture names as the text before the first NUL).
struct SavedLevel {
    std::map<std::string, fixture::Bytes> entries;
    std::vector<fixture::ThingRec> things;
    std::vector<fixture::LineDefRec> linedefs;
    std::vector<fixture::SideDefRec> sidedefs;
    std::vector<fixture::VertexRec> vertexes;
    std::vector<fixture::SectorRec> sectors;
};
// The level after the marker in the WAD file (empty when there is none).
SavedLevel ReadSavedLevel(const std::string &path, const std::string &marker);

// One game tic of a demo: forward and side move, turn (the high byte of the
// angle), buttons (1 fire, 2 use).
struct Tic {
    int8_t forward = 0, side = 0;
    uint8_t turn = 0, buttons = 0;
};
// A demo in the game's 1.9 format for one player, skill 3, on ExMy.
fixture::Bytes Demo(int episode, int mission, const std::vector<Tic> &tics);

// The result of playing a demo in the game.
struct GameRun {
    std::string skipped; // why the game could not be run (then nothing else is set)
    int status = -1;
    std::string out;      // what the engine printed
    int gametics = -1;    // from its closing "timed N gametics" line
    std::string statdump; // the statistics of the levels finished
};
// Plays the demo with -timedemo on freedoom1.wad and the patch WAD, with the
// engine's -statdump, in a home folder of its own under dir.
GameRun PlayDemo(const std::string &dir, const std::string &patchwad, const fixture::Bytes &demo);

} // namespace qafix
