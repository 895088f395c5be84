// Object operations: the primitive changes of the level (inserting objects)
// and the geometric lookups on LineDefs and Sectors.
#pragma once

#include "zelk/talverin.h"

// Appends one object of kind objtype; its number is the new count - 1.
// copyfrom names an object of the same kind whose properties it takes, -1
// gives a blank object with the default values, and for a Vertex -2 places
// it at exactly (xpos, ypos) without snapping or widening the map bounds (the
// node builder's split points).  A kind without an array, or an array already
// holding 32767 objects, gets a beep and nothing is inserted.
void InsertObject(int objtype, int copyfrom, int xpos, int ypos);

// True when LineDef ldnum has an end point inside the rectangle or crosses
// one of its edges (edges included); the caller orders x0 <= x1, y0 <= y1.
Bool IsLineDefInside(int ldnum, int x0, int y0, int x1, int y1);

// The Sector found by geometry on the given side of LineDef ld1 (firstside 1:
// its first side, any other value: its second side), or -1.
int GetOppositeSector(int ld1, int firstside);
