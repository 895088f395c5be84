// Swapping the five level arrays to temporary files when memory runs short.
#pragma once

#include "zelk/talverin.h"

void InitSwap();
void ObjectsNeeded(int objtype, ...);
void FreeSomeMemory();
void SwapInObjects();
