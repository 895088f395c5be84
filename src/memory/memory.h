// Memory allocation.  The allocators never return null: when an allocation
// fails they ask the low-memory handler to release memory and try once more,
// then end the program.  They count the bytes in use; TALVERIN_HEAP=BYTES in
// the environment sets a limit beyond which allocations fail as an exhausted
// heap would.
#pragma once

#include <cstddef>
#include <cstdint>

void *GetMemory(uint16_t size);
void *ResizeMemory(void *old, uint16_t size);
void FreeMemory(void *ptr);
void *GetFarMemory(uint32_t size);
void *ResizeFarMemory(void *old, uint32_t size);
void FreeFarMemory(void *ptr);

// Blocks of any size for work that may run on several threads (the node
// builder's arrays): counted and limited like the others.  On the program's
// own threads a failure goes the way of GetFarMemory, with its message; on a
// thread marked as a helper it throws std::bad_alloc, so that the work can
// be handed back and the program ends from its own thread, once.
void *GetWorkMemory(size_t size);
void FreeWorkMemory(void *ptr);
// Marks the calling thread as a helper (see GetWorkMemory).  Its other
// allocations (operator new) throw std::bad_alloc on failure as well; on
// the other threads they end the program with the allocator's message.
void MarkHelperThread();

// Bytes handed out and not yet released.
uint64_t MemoryInUse();
// The TALVERIN_HEAP limit in bytes, 0 when there is none.
uint64_t MemoryLimit();
// Set or clear (0) the limit; read from the environment at the first
// allocation unless set here first.
void SetMemoryLimit(uint64_t bytes);
// Free memory for the status bar: the limit less what is in use, or what the
// operating system reports as available when there is no limit; at most
// 99999999, the most the status bar has room for.
uint64_t FreeMemoryFigure();
// The one release before a failed allocation is tried again: the handler
// frees what it can and returns where the block being resized is now (the
// release may move it; none for a new block).  The swapper installs it,
// writing the level arrays out (InstallSwapper); without one the allocation
// is simply tried again.
typedef void *(*LowMemoryHandler)(void *block);
void SetLowMemoryHandler(LowMemoryHandler handler);
// Memory held only for convenience (the undo history) is given back last:
// when an allocation still fails after the low-memory handler, the spare
// handler is called, and the allocation tried again, for as long as it
// reports that it released something.
typedef bool (*SpareMemoryHandler)();
void SetSpareMemoryHandler(SpareMemoryHandler handler);
// One attempt at a block that can be done without: none when the memory is
// not there, without calling either handler and without ending the program.
// Released with FreeFarMemory, resized with TryResizeFarMemory (which leaves
// the old block as it was when it returns none).
void *TryGetFarMemory(uint32_t size);
void *TryResizeFarMemory(void *old, uint32_t size);
// For tests: the next N allocation attempts fail as if memory were exhausted.
void FailNextAllocations(int count);
// For tests: the next N allocation attempts on helper threads fail; returns
// how many of the failures asked for before were still to come.
int FailHelperAllocations(int count);
// The size last asked of the system after rounding (for tests of the rule).
uint64_t LastRoundedSize();
