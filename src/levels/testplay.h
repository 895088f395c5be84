// Test play: the game engine run on the level being edited, read from a
// temporary patch WAD that holds the level as a save would write it, without
// saving the level.  Above the saver; the editor's F7 calls it.
#pragma once

#include <string>
#include <vector>

#include "zelk/talverin.h"

// The engine of test play: the option "engine", else the game's own,
// chocolate-heretic for Heretic and chocolate-doom for Doom.
const char *TestPlayEngine();

// The words of a text separated by blanks (the option "engineargs"); no
// quoting, nothing else is special.
std::vector<std::string> EngineArgWords(const char *text);

// The engine's argument list to play E<episode>M<mission> from tempwad:
// engine, -iwad and the main WAD, -file with the open patch WADs in the
// order they were opened and tempwad last, -warp with the episode and the
// mission, then the words of the option "engineargs".
std::vector<std::string> TestPlayArguments(const std::string &engine, const std::string &tempwad, int episode,
                                           int mission);

// Plays the level in memory: writes it to a new temporary patch WAD in the
// temporary folder, runs the engine on it and waits for it, then removes
// the file.  Tells the user when the level cannot be written or the engine
// cannot be started or fails.  Writes none of the user's files, opens
// nothing as a patch WAD and leaves the level and the change flags as they
// were.  True when the engine ran and ended with status 0.
bool TestPlayLevel(int episode, int mission);

// Removes the temporary WAD of a test play under way; for fatal errors.
void ForgetTestPlayFile();
