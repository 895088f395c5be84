// Level checks and statistics: the Check menu, the object counts window and
// the consistency checks with their repairs.
//
// Each check walks the level in ascending object order and stops at a
// problem with a box: the user goes on, lets it repair, or goes to the faulty
// object (the view moves there and the check ends).  Problems are written to
// the log.  The caller redraws the screen afterwards.  A negative x0 or y0
// centres a box in that direction.
//
// The check of the player starting positions, run before a save or a quit,
// belongs to the editor (CheckStartingPos in edit/edit.h).
#pragma once

#include <cstdint>
#include <vector>

#include "zelk/talverin.h"

// The check menu: statistics and the four checks.  With x0 = -1 it has the
// title "Check level consistency" (the editor's F10), otherwise none (the
// menu bar's Check menu).
void CheckLevel(int x0, int y0);

// The window with the number of objects of each kind and their size;
// waits for a key.
void Statistics(int x0, int y0);

// The box that asks the user to wait while the checks run.
void CheckingObjects(int x0, int y0);

// The problem box: one or two lines (prompt2 may be null), logged.  A fatal
// problem is one the game would crash on.  Waits for a key; true when it was
// Esc (the caller then goes to the object), otherwise the box is cleared to
// "Verifying other objects...".
Bool CheckFailed(int x0, int y0, const char *prompt1, const char *prompt2, Bool fatal);

// Whether every Sector is closed: every Vertex of a Sector's boundary has a
// side ending and a side starting there, and what lies across each side by
// geometry is the Sector that side names.
void CheckSectors();

// The references between objects: the fatal problems of LineDefs, then the
// repairs (duplicate LineDefs, wrong one- and two-sided flags, unused
// Vertexes, SideDefs and Sectors), each asked unless Expert is set.
void CheckCrossReferences();

// Missing Sector textures and bad Sector heights (fatal), then missing wall
// textures, which are set to the default textures.
void CheckTextures();

// Whether name (at most 8 characters) is one of the numelems names of list,
// ignoring case.
Bool IsTextureNameInList(const char *name, char **list, int numelems);

// Texture names that are not in the wall or floor texture lists.
void CheckTextureNames();

// ---- Inside the Sector check (for its tests and benchmarks) -----------------

namespace checks {

// The LineDefs that an axis-parallel ray from a LineDef's middle can meet,
// grouped in bands of the map: a ray at y meets only LineDefs whose y range
// includes y, one at x only those whose x range includes x.  Each band lists
// its LineDefs in ascending order.
struct OppositeSectorIndex {
    int shift = 6;                           // band height: 1 << shift map units
    std::vector<int32_t> rowFirst, colFirst; // band b holds entries [first[b], first[b + 1])
    std::vector<int16_t> rowLineDefs, colLineDefs;
};

// Builds the index from the LineDefs and Vertexes in memory (the caller makes
// them resident); valid until they change.
void BuildOppositeSectorIndex(OppositeSectorIndex *index);

// GetOppositeSector(ld1, firstside) of the objects module, computed over the
// LineDefs of one band: the same result, found without walking every LineDef.
int OppositeSector(const OppositeSectorIndex &index, int ld1, int firstside);

} // namespace checks
