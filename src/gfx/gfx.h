// Graphics layer (grows with the display work).
#pragma once

#include "zelk/talverin.h"

// Non-zero while a graphics mode is open.
extern int16_t GfxMode;
void TermGfx();
