// Find/Change: finds the objects of the edit mode by type, tag, texture or
// position, marks them or goes to them, and changes that field of all of
// them at once.
#pragma once

#include "zelk/talverin.h"

struct SelectionList;
typedef SelectionList *SelPtr;

// What a find looks for.
enum FindWhat {
    FIND_NOTHING,     // nothing looked for yet
    FIND_THINGTYPE,   // Things of a type
    FIND_LINEDEFTYPE, // LineDefs of a type
    FIND_LINEDEFTAG,  // LineDefs with a tag
    FIND_WALLTEXTURE, // LineDefs whose SideDefs use a wall texture in any part
    FIND_VERTEX,      // Vertexes at a point
    FIND_SECTORTYPE,  // Sectors of a type
    FIND_SECTORTAG,   // Sectors with a tag
    FIND_FLOORFLAT,   // Sectors with a floor flat
    FIND_CEILINGFLAT, // Sectors with a ceiling flat
};

// A find as the user gave it, kept for repeating it.
struct FindCriterion {
    int mode = 0;             // the edit mode it looks in
    int what = FIND_NOTHING;  // a FindWhat
    int value = 0, y = 0;     // the number; for a Vertex its x and y
    char name[9] = "";        // the texture or flat, compared without regard to case
    bool inselection = false; // only among the selected objects
};

// Find/Change (F4): a menu of what can be found in the edit mode, the value
// to find, then what to do with the matches: mark them all, go to the
// first, or change them all to a value asked the same way; with a
// selection, the search can be kept within it.  *selected and *curobj are
// the editor's selection and current object, which marking and going
// change.  *last receives the find.  Menus cascade from (x0, y0); the
// caller redraws the map afterwards.  A change sets MadeChanges, and
// MadeMapChanges when Vertexes move.
void FindAndChange(int x0, int y0, int editmode, FindCriterion *last, SelPtr *selected, int *curobj);

// Repeat last find (Shift+F4): the first match after *curobj, wrapping to
// the first of all, becomes *curobj and the view goes to it.  The find's
// mode must be the edit mode.  Beeps and says so when nothing matches.
void RepeatFind(const FindCriterion *last, SelPtr selected, int *curobj);
