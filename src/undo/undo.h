// The undo history of the level being edited.
//
// The history keeps a copy of the five level arrays as they were at the end
// of the last step.  When a step ends, the arrays are compared with the copy
// and only the records that differ (with the counts) are kept as the step;
// so every command is covered without recording anything itself, and a step
// costs what it changed.  The editor loop marks where steps begin and end: a
// command, a drag from pick-up to drop, a dialog session.
//
// Each position in the history carries the change flags (MadeChanges,
// MadeMapChanges) that go with it, so that undoing back to the level as it
// was loaded gives back its flags; a save, which clears the flags without
// changing the arrays, marks every other position as changed.
//
// The memory comes from the program's allocator and counts against
// TALVERIN_HEAP.  It is never needed: allocations for the history are single
// attempts that drop the oldest steps when they fail, and the allocators ask
// the history to give memory back before an allocation would fail.
#pragma once

#include <cstdint>

// Forgets every step and the copy of the arrays (the editor starts a level
// or leaves it).
void ForgetUndoHistory();

// Before something that may change the level: makes sure the history holds
// the level as it is now (taking the copy the first time) and that the next
// EndUndoStep compares.  Without memory for the copy the history stays off
// and undo has nothing to give back.
void BeginUndoStep();
// After it: records what changed since BeginUndoStep as one step (dropping
// the steps that were undone), or, when the arrays are unchanged but the
// change flags are not (a save), takes the flags as those of this position.
// Does nothing when no step was begun.
void EndUndoStep();
// Ends the step under way and begins the next, for commands made of several
// steps (each repair of a level check).
void NextUndoStep();

// Undoes the newest step, or redoes the newest undone one: the arrays and
// the change flags as they were.  False, with nothing changed, when there is
// no such step.  The caller empties the selection.
bool UndoChange();
bool RedoChange();

// Figures for tests and benchmarks: the steps that can be undone and redone,
// and the bytes the history holds (steps and the copy).
int UndoStepCount();
int RedoStepCount();
uint64_t UndoHistoryBytes();

// The most the history may hold, in bytes (64 MB); the oldest steps go first.
// Under a TALVERIN_HEAP limit it also keeps to half of what the rest of the
// program leaves free.
void SetUndoHistoryLimit(uint64_t bytes);
uint64_t UndoHistoryLimit();

// Gives back memory under pressure: the oldest step, else the newest undone
// one, else the copy of the arrays (the history then starts afresh at the
// next step).  True when it released something.  The allocators' spare
// memory handler.
bool ReleaseUndoMemory();
