// WAD files, the list of open WAD files and the master directory.
#pragma once

#include <cstdio>
#include <memory>

#include "zelk/talverin.h"

// One directory entry, byte for byte as in the file.
struct Directory {
    int32_t start; // file offset of the data
    int32_t size;  // length of the data
    char name[8];  // NUL-padded, unterminated when 8 characters long
};
typedef Directory *DirPtr;
static_assert(sizeof(Directory) == 16);

struct WadFileInfo;
typedef WadFileInfo *WadPtr;

// One open WAD file.
struct WadFileInfo {
    WadPtr next;        // next open WAD file
    char *filename;     // the name it was opened with (a copy owned by the record)
    FILE *fileinfo;     // open for binary reading
    char type[4];       // "IWAD" or "PWAD", unterminated
    int32_t dirsize;    // number of directory entries
    int32_t dirstart;   // file offset of the directory
    // Scratch of CloseUnusedWadFiles: a master entry names the file.  It
    // sits in what was padding, so the record (and the memory figure the
    // status bar shows) keeps its size.
    bool inuse;
    DirPtr directory;   // dirsize entries
    int64_t filesize;   // length of the file, for checking entries against it
};

struct MasterDirectory;
typedef MasterDirectory *MDirPtr;

// One entry of the merged directory.
struct MasterDirectory {
    MDirPtr next;   // next entry
    WadPtr wadfile; // the WAD file whose data this entry names
    Directory dir;  // a copy of that file's directory entry
};

extern WadPtr WadFileList;
extern MDirPtr MasterDir;

void OpenMainWad(const char *filename);
void OpenPatchWad(const char *filename);
void CloseUnusedWadFiles();
void CloseWadFiles();
WadPtr BasicWadOpen(const char *filename);
void BasicWadRead(WadPtr wadfile, void *addr, int32_t size);
void BasicWadSeek(WadPtr wadfile, int32_t offset);
MDirPtr FindMasterDir(MDirPtr from, const char *name);
Bool Exists(const char *filename);

// Refuses ("error reading from ...") an entry whose data does not lie wholly
// inside its file; readers call it before allocating a buffer for the entry.
void CheckEntryInFile(WadPtr wadfile, int32_t start, int32_t size);
// True when the 8-character name is a level marker (ExMy; also MAPxx while
// MapLevelNames is set).
Bool IsLevelName(const char *name);
// Set by a program that also takes the levels named MAP01 to MAP99 (the
// batch node builder), so that the master directory keeps their entries
// together as it does an ExMy level's.  The editor leaves it off.
extern Bool MapLevelNames;
// Copies an 8-character entry name into a terminated 9-byte buffer.
void EntryName(char out[9], const char *name);

// Directory listings, hex dumps and entry transfer.  Entry names given by
// the caller match master entries over at most eight characters, ignoring
// case.  Listings and dumps to standard output pause after each screenful
// when standard input and output are terminals.
void ListMasterDirectory(FILE *file);
void ListFileDirectory(FILE *file, WadPtr wad);
void DumpDirectoryEntry(FILE *file, const char *entryname);
// Writes a one-entry patch WAD (header, directory, data) holding the entry.
void SaveDirectoryEntry(FILE *file, const char *entryname);
// Writes the entry's bytes alone.
void SaveEntryToRawFile(FILE *file, const char *entryname);
// Writes a one-entry patch WAD holding the whole raw file under the name.
void SaveEntryFromRawFile(FILE *file, FILE *raw, const char *entryname);
void WriteBytes(FILE *file, const void *addr, int32_t size);
// size zero bytes (a long run of them as a hole in the file where it can be).
void WriteZeros(FILE *file, int32_t size);
void CopyBytes(FILE *dest, FILE *source, int32_t size);
// The first master entry whose name matches entryname as the transfers
// match it, or null.
MDirPtr FindMasterEntryIgnoringCase(const char *entryname);

// The output files of the prompt's commands (listings and dumps to a file,
// saved, extracted and inserted entries, new WADs) are written as a level
// is saved: under a temporary name beside the file, which replaces the old
// file only when complete.  A failure, or any fatal error on the way,
// removes the temporary file: the old file stays as it was, and no file is
// left where there was none.  A device or FIFO is written directly.
//
// Opens the output for binary writing; null, creating nothing, when it
// cannot be created (the caller gives the fatal message).
FILE *OpenOutputFile(const char *name);
// Puts a complete output in place; fatal "error writing to file" on failure.
void CloseOutputFile(FILE *file);
// Removes an output that will not be completed; the old file stays.
void DiscardOutputFile(FILE *file);
// Discards the output when the scope that opened it is left early (the fuzz
// targets turn ProgError into a return).  Release it before closing by hand.
struct OutputFileDiscarder {
    void operator()(FILE *f) const { DiscardOutputFile(f); }
};
using OutputFileGuard = std::unique_ptr<FILE, OutputFileDiscarder>;
// Fatal "error writing to file", error being errno of the failed write.
// For an output file, the fatal error is followed by a line that names it
// and gives the system's reason (ReportOutputFailure).
[[noreturn]] void WriteError(FILE *file, int error);
// The fatal-error handler that prints that line.
void ReportOutputFailure();

// Writes the whole master directory as a new main WAD (patchonly 0), or the
// entries that come from patch WADs as a compound patch WAD (patchonly 1).
void BuildNewMainWad(const char *filename, Bool patchonly);
