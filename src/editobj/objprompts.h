// Dialog boxes that ask for object numbers or pairs of numbers: the editor's
// commands and the edit dialogs, checks and operations of editobj use them.
#pragma once

#include "zelk/talverin.h"

// Asks for an object number of kind objtype (0 to the highest), starting
// from curobj; below 0 when cancelled.
int InputObjectNumber(int x0, int y0, int objtype, int curobj);
// The same for a cross-reference, with a warning; with allownone -1 is also
// accepted and a cancel gives a value below -1.
int InputObjectXRef(int x0, int y0, int objtype, Bool allownone, int curobj);
// Asks for two vertex numbers, edited in place; 1 when accepted, 0 when
// cancelled.
Bool Input2VertexNumbers(int x0, int y0, const char *prompt1, int *v1, int *v2);
// Asks for two bounded numbers (0..v1max, 0..v2max), edited in place; 1
// when accepted, 0 when cancelled.
Bool Input2Numbers(int x0, int y0, const char *name1, const char *name2, int v1max, int v2max, int *v1,
                   int *v2);
