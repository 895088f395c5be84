// The level in memory: five arrays of plain records with their counts, the
// map bounds and the change flags.
#pragma once

#include "levels/records.h"
#include "wads/wads.h"
#include "zelk/talverin.h"

static_assert(sizeof(Thing) == 10);
static_assert(sizeof(LineDef) == 14);
static_assert(sizeof(SideDef) == 30);
static_assert(sizeof(Vertex) == 4);
static_assert(sizeof(Sector) == 26);

extern MDirPtr Level;
extern int16_t NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors;
extern TPtr Things;
extern LDPtr LineDefs;
extern SDPtr SideDefs;
extern VPtr Vertexes;
extern SPtr Sectors;
extern int16_t MapMinX, MapMinY, MapMaxX, MapMaxY;
extern Bool MadeChanges, MadeMapChanges;

// Set by ReadLevelData when dropping the vertices that no LineDef uses gave
// the remaining ones new numbers (an unused vertex lay before a used one).
// The LINEDEFS in memory then no longer match the level's VERTEXES, SEGS and
// BLOCKMAP entries, so such a level counts as changed geometry: the loader
// also sets MadeMapChanges.  Code that clears the change flags when the
// editor starts must keep MadeMapChanges set while this is set.
extern Bool VerticesRenumbered;
// Number of bad references that ReadLevelData cleared (a SideDef number
// beyond the SideDefs, a Sector number beyond the Sectors), each with a
// warning; when above 0 the loader also sets MadeChanges and MadeMapChanges.
extern int32_t ClearedReferences;

// Loads level E<episode>M<mission> from the master directory; no level may
// be loaded.  Broken data is refused or repaired as the README describes.
void ReadLevelData(int episode, int mission);
// The same for the level whose marker is name (ExMy, or MAPxx for the batch
// node builder).
void ReadNamedLevelData(const char *name);
// Releases the five arrays (deleting any swap file unread) and sets the
// counts to 0; safe with no level loaded.
void ForgetLevelData();

// The level entry of that name among the ten entries after the level marker,
// stopping early at the next level marker; none if the level has none.
MDirPtr FindLevelEntry(MDirPtr marker, const char *name);

// True when LineDef ldnum has an end point inside the rectangle or crosses
// one of its edges (edges included); the caller orders x0 <= x1, y0 <= y1.
Bool IsLineDefInside(int ldnum, int x0, int y0, int x1, int y1);
// The same without rounding: true when any point of LineDef ldnum lies in
// the rectangle, edges included.  The precise BLOCKMAP uses it.
bool LineDefTouches(int ldnum, int x0, int y0, int x1, int y1);

// Gives the level array of the kind (KIND_THING, KIND_LINEDEF, KIND_SIDEDEF,
// KIND_VERTEX, KIND_SECTOR) newcount records, keeping those below it.  Use it
// to grow and shrink level arrays: growing enlarges the block first and
// raises the count only afterwards, so that a swap-out during the
// enlargement never writes records that do not exist yet; shrinking lowers
// the count first.  New records are zero.  Count 0 releases the array (its
// pointer becomes none).  The array is brought into memory first if it was
// swapped out.  Returns 0 and changes nothing when newcount is negative or
// above 32767 (the callers refuse the operation), else 1.
Bool ResizeLevelArray(int objtype, int32_t newcount);

// Texture name lists (wall textures from TEXTURE1/TEXTURE2, floor textures
// from the flats between F1_START and F2_END).
extern int16_t NumWTexture;
extern char **WTexture;
extern int16_t NumFTexture;
extern char **FTexture;

void ReadWTextureNames();
void ForgetWTextureNames();
void ReadFTextureNames();
void ForgetFTextureNames();
// Compares the names that a and b point to (elements of WTexture or
// FTexture), by byte values; for qsort.
int SortTextures(const void *a, const void *b);

// Saving the level is in levels/save.h.

// The derived REJECT and BLOCKMAP entries, written at the file's current
// position (blockmap.cpp); each returns the number of bytes written.  The
// BLOCKMAP uses the map bounds the saver computed; *toolarge is set when the
// game cannot read it (list offsets above 32767 or an origin outside 16 bits).
// With exact (the precise mode) a block lists every LineDef that touches it,
// its far edges included (LineDefTouches), instead of those the written test
// finds.
int32_t WriteReject(FILE *file);
int32_t WriteBlockmap(FILE *file, Bool *toolarge, bool exact = false);

// Rescue of unsaved work on a fatal error (rescue.cpp).  Neither function
// allocates beyond one stream or calls ProgError; an array that is swapped
// out is copied from its swap file.
//
// Outcomes of WriteRescueWad.
enum {
    RESCUE_NOT_CREATED = -1, // the file exists already (or cannot be created): nothing written
    RESCUE_FAILED = 0,       // a write failed: the partial file is removed
    RESCUE_WRITTEN = 1,      // the whole level is in the file
    RESCUE_INCOMPLETE = 2    // written, but an array could not be read back from its swap file
};
// Writes the level in memory to the new file filename (never an existing
// one) as a patch WAD of the marker and the ten entries: THINGS, LINEDEFS,
// SIDEDEFS, VERTEXES and SECTORS from the arrays, the derived entries empty.
int WriteRescueWad(const char *filename);
// When a level with unsaved changes is open (Level set, MadeChanges set),
// writes it with WriteRescueWad to LEVEL.RESCUE.WAD in the current folder
// (LEVEL.RESCUE2.WAD ... LEVEL.RESCUE99.WAD when taken; the same names in
// the temporary folder when the current folder cannot take it) and prints
// (and logs) a line naming the file, or saying that it could not be written.
// Returns the file's name (a static buffer), or none.  ProgError calls it.
const char *RescueLevelData();
