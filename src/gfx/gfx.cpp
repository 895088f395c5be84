#include "gfx/gfx.h"

int16_t GfxMode = 0;
void TermGfx() { GfxMode = 0; }
