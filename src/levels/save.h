// Saving the level as a patch WAD, with the node builder's data: above the
// level data and the node builder.
#pragma once

#include <cstdio>

#include "zelk/talverin.h"

struct WadFileInfo;
typedef WadFileInfo *WadPtr;

// Saves the level as a patch WAD holding exactly this level.
// Rebuilds the derived data first when the geometry changed (asking unless
// Expert is set), then reopens the file as a patch WAD.  The file is written
// under a temporary name in the same folder and replaces the old file only
// when complete, so a failure (fatal or not) or a kill leaves the old file
// as it was.  Returns 0 when the level cannot be saved for the game (more
// than 32767 vertices or segs after building the nodes): the user is told,
// nothing is written and the change flags stay as they were.
struct Node;
Bool SaveLevelData(const char *outfile);
// For a program that saves many levels in a row (talverin-bsp): while set,
// SaveLevelData leaves each new file complete beside its target, neither
// written to disk nor renamed, and opens it as no patch WAD (the master
// directory stays as it was); CommitSavedLevels puts them in place, all at
// once.  A kill before that leaves the old files (and the temporary files
// beside them); a fatal error puts the complete ones in place first
// (InstallBatchHooks registers CommitSavedLevels) and removes the one being
// written.  No backup is made.
extern bool SaveLevelsDeferred;
// Puts the files of the deferred saves in place (PlatformCommitFiles);
// false when they could not all be written to disk or renamed, those not in
// place being removed (their targets as they were).
bool CommitSavedLevels();
// The size in bytes of the named entry (THINGS, ..., BLOCKMAP) in the file
// that the last completed SaveLevelData wrote; 0 for another name.
int32_t SavedEntrySize(const char *name);
// Saving into an open patch WAD: the next SaveLevelData(outfile) copies the
// level's unchanged entries from wad's file while it writes the new file
// beside it; only when the new file is complete does wad's file take the
// name backup (replacing a file of that name) and the new file the name
// outfile, and wad's record then reads from backup.  A save that fails or
// is refused renames nothing.  Every save forgets this; it applies only to
// a save under that same outfile.
void SetSaveBackup(WadPtr wad, const char *outfile, const char *backup);
// Writes the level into file (open for writing; the caller closes it) as
// SaveLevelData would write it, for test play: the derived data is rebuilt,
// without asking and with the progress display, when the geometry changed.
// Opens nothing as a patch WAD and leaves the level, its map bounds and the
// change flags as they were.  Returns 0 when the level cannot be given to
// the game: the user is told (the messages of SaveLevelData's refusals).
Bool WriteLevelForPlay(FILE *file);
// Writes the node subtree in post-order, numbering the nodes (NumNodes counts them).
void SaveNodes(FILE *file, Node *node);
// Releases the node subtree.
void ForgetNodes(Node *node);
// Releases whatever the node builder made (segs, sub-sectors, nodes), without
// writing it.
void ForgetBuilderResults();
