// Placeholder until the level data arrives: nothing to swap yet.
#include "swapmem/swapmem.h"

void InitSwap() {}
void ObjectsNeeded(int, ...) {}
void FreeSomeMemory() {}
void SwapInObjects() {}
