// Swapping the five level arrays to temporary files when memory runs short.
//
// An array is always either in memory (its global pointer set) or in exactly
// one temporary file (its pointer none and its handle naming the file).
// Before using arrays, code names them with ObjectsNeeded; the allocators call
// FreeSomeMemory when an allocation fails, which writes every array out and
// reads back only the needed ones.  Array pointers must therefore be read
// again from the globals after anything that may allocate.
#pragma once

#include <cstdint>
#include <string>

#include "zelk/talverin.h"

// "..." while the array is in memory (or empty), else the name of the
// temporary file that holds it.  Kept at its real length.
typedef std::string SwapHandle;

extern SwapHandle ThingsH, LineDefsH, SideDefsH, VertexesH, SectorsH;
// The set of arrays named by the latest ObjectsNeeded call.
extern Bool NeedThings, NeedLineDefs, NeedSideDefs, NeedVertexes, NeedSectors;

// One level array as the swapper sees it.  The level data module describes
// its five arrays (levels/swaparrays.cpp), in the order of swapping in, so
// that the swapper sits below the level records.
struct SwapArray {
    int kind;
    void **ptr;
    int16_t *count;
    SwapHandle *handle;
    Bool *need;
    uint32_t recsize;
};
extern SwapArray SwapArrays[5];

// Sets all handles to "..." and installs the swapper (below); called first
// thing at start-up.
void InitSwap();
// Makes the allocators call FreeSomeMemory when an allocation fails, before
// they try once more.  Safe before static initialization is complete.
void InstallSwapper();
// Makes the listed kinds (KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX,
// KIND_SECTOR; other kinds ignored) the needed set and brings them into
// memory.  The list MUST end with 0 (any value of 0 or below ends it);
// ObjectsNeeded(0) empties the needed set.
void ObjectsNeeded(int objtype, ...);
// Swaps every level array out, then brings the needed ones back.
void FreeSomeMemory();
// Brings every needed, swapped-out, non-empty array into memory.
void SwapInObjects();
// Reads a swapped array into a new block and removes its file; none when the
// handle is "...".
void *SwapIn(SwapHandle &handle, uint32_t size);
// Writes the block to a new temporary file named in the handle and releases
// the block.
void SwapOut(void *ptr, SwapHandle &handle, uint32_t size);

// Deletes every swap file without reading it back (also the file of an array
// that was being read back when a fatal error struck) and sets the handles to
// "...".  The level's release uses it, so that it never allocates and no swap
// file outlives the level even when memory is exhausted.
void DiscardSwapFiles();

// For the rescue writer of a fatal error: the file that holds the level
// array of that kind while it is not in memory (also while it is being read
// back), or none when the array is in memory, empty or lost.  Allocates
// nothing.
const char *SwapFileOf(int objtype);

// The kind of the level array whose block this is, or 0.
int LevelArrayKind(const void *block);
// Makes sure the level array of that kind is in memory whatever the needed
// set, reading it back from its file if it was swapped out; returns its block
// (none when the array is empty).  A resize of a level array that failed and
// released memory retries on this block, since the release may have moved
// the array.
void *LevelArrayInMemory(int objtype);

// Diagnostics: the swaps done since the last call, oldest first, one
// "out KIND BYTES" or "in KIND BYTES" per swap, separated by blanks.
std::string TakeSwapHistory();
