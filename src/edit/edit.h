// The map editor: entering and leaving it for one level.
#pragma once

#include "zelk/talverin.h"

// Edits level E<episode>M<mission>; an episode or mission of 0 lets the user
// choose the level; with newlevel set the level starts empty.
void EditLevel(int episode, int mission, Bool newlevel);
