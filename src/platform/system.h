// Operating-system services other than display, input and sound: files,
// temporary files, memory figures and the clock.  Only src/platform includes
// operating-system headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

// Opens a file like fopen.  On a case-sensitive file system an existing file
// is found whatever the case of its name (HERETIC.WAD finds heretic.wad); a
// file that does not exist yet is created with the name as given.  A
// backslash separates folders as a slash does (LEVELS\E1M1.WAD).
FILE *PlatformOpenFile(const char *name, const char *mode);
// Opens an existing file for binary reading (with the case rule above), but
// only a regular file: a FIFO, a device or a folder is refused without
// waiting for a writer or touching the device.  The name is checked before
// opening, and the open descriptor again (opened without blocking), so that
// a file put in its place meanwhile cannot block either.  Returns null, with
// notregular set when the name was there but not a regular file.
FILE *PlatformOpenRegularFile(const char *name, bool &notregular);
// The name under which an existing file is found (see above), or the name
// itself when no such file exists.
std::string PlatformResolveName(const char *name);
// True when both names reach the same existing file (same device and inode).
bool PlatformSameFile(const char *a, const char *b);

// The process's number: a forked child's differs from its parent's.
long PlatformProcessId();
// How many processors the process may run on.
int PlatformProcessors();
// The processor the calling thread runs on, or -1.
int PlatformCurrentProcessor();
// Has the thread t, just started, first run on another processor than
// processor from (the caller's by default): the number-th after it, where
// it is not kept waiting for that one's turn to end.  The thread calls
// PlatformFreeThisThread as it starts.
void PlatformPlaceThreadAway(std::thread &t, int number, int from = -1);
// Lets the calling thread run on any of the process's processors again.
void PlatformFreeThisThread();

// Large blocks go back to the system as soon as they are freed, instead of
// staying with the thread that freed them: for the batch tool, whose threads
// would otherwise each keep as much as they once held.
void PlatformReturnLargeBlocks();
// Closes a stream when the scope that opened it is left early.  The program
// itself ends at a fatal error, but the fuzz targets turn ProgError into a
// return, which must not leave the stream open.  Release it before closing
// the stream by hand.
struct PlatformFileCloser {
    void operator()(FILE *f) const {
        if (f) std::fclose(f);
    }
};
using PlatformFileGuard = std::unique_ptr<FILE, PlatformFileCloser>;
// Removes and renames files, with the case rule above for existing names.
int PlatformRemove(const char *name);
int PlatformRename(const char *from, const char *to);
// True when the name finds an existing file that is neither a regular file
// nor a folder: a device, a FIFO or a socket, whose contents no other file
// can replace.
bool PlatformIsSpecialFile(const char *name);
// Size of an open file in bytes, or -1.
int64_t PlatformFileSize(FILE *f);
// Opens a file of PlatformCreateTempFile again, for binary reading, by the
// full name it stored.  Allocates no more than the stream itself, so that
// the rescue writer may read a swap file after memory ran out.
FILE *PlatformOpenTempFile(const char *name);
// Creates a new temporary file atomically (exclusive create, owner-only,
// no link followed) in the system's temporary folder, with the given prefix
// in its name and the suffix at its end; returns the open stream (binary
// read/write) and stores the full name, or returns null.
FILE *PlatformCreateTempFile(const char *prefix, std::string &name, const char *suffix = "");
// Writing a file so that its old contents survive any failure: the new
// contents go to a file created beside it (same folder, so that the final
// rename is one step; exclusive create with a unique name, no link
// followed), which replaces the old file only when it is complete.
//
// Creates that file for binary writing and stores its name and the name it
// will replace: the existing file the name finds (see above; through a
// symbolic link, the file the link points to, so the link stays), else the
// name as given.  The new file gets the old file's permissions, or for a new
// file those that fopen would give.  Returns null, creating nothing, when
// the folder cannot take a new file or the existing file is not a regular
// file that may be written.
FILE *PlatformCreateFileBeside(const char *name, std::string &tempname, std::string &target);
// Flushes, writes to disk and closes the file, then renames it over the
// target.  Returns 0; on any failure -1, with the new file removed, the
// target as it was and errno telling the first failure.
int PlatformReplaceFile(FILE *f, const std::string &tempname, const std::string &target);
// As PlatformReplaceFile, for a target that is kept under the name backup
// (the case rule above; a file of that name is replaced): the new file and
// the target swap names in one step where the file system can, so that the
// target's name always gives the old file or the complete new one, and the
// old file then takes the backup name.  A stream still open on the old file
// goes on reading it there.  Returns 0, or one of the results below with the
// new file removed and nothing renamed.
int PlatformReplaceFileKeepingOld(FILE *f, const std::string &tempname, const std::string &target,
                                  const char *backup);
enum {
    PLATFORM_NOT_WRITTEN = -1,        // the new file could not be completed
    PLATFORM_BACKUP_NOT_DELETED = -2, // the backup name is held by what cannot be removed
    PLATFORM_BACKUP_NOT_RENAMED = -3  // the old file could not take the backup name
};
// Why PlatformCreateFileBeside refuses a name, found by trying it (the file
// it creates is removed at once): PLATFORM_FILE_OK when it does not.
enum {
    PLATFORM_FILE_OK,
    PLATFORM_FILE_FOLDER,     // the name is a folder
    PLATFORM_FILE_SPECIAL,    // a FIFO, a device or a socket
    PLATFORM_FILE_DANGLING,   // a symbolic link to nothing
    PLATFORM_FILE_NO_FOLDER,  // the folder it would be in does not exist
    PLATFORM_FILE_READ_ONLY,  // an existing file that may not be written
    PLATFORM_FILE_NOT_CREATED // its folder takes no new file
};
int PlatformCheckFileBeside(const char *name);
// For a program that saves many files in a row (talverin-bsp), whose disk
// writes are cheaper together: closes a complete file of
// PlatformCreateFileBeside without writing it to disk or renaming it, to be
// put in place by PlatformCommitFiles.  Until then it stays unfinished (a
// fatal error removes it; a kill leaves it beside its target, which keeps
// its old contents).  Returns 0; on a failure -1, with the file removed and
// errno telling the first failure.
int PlatformCloseFileForLater(FILE *f, const std::string &tempname, const std::string &target);
// Has the disk start writing what was written to f so far, without waiting
// for it; a failure shows when the file is closed.
void PlatformStartWriting(FILE *f);
// For a file of PlatformCreateFileBeside that is to be closed for later:
// has the syncing thread write its creation to disk while the caller fills
// it, so that the commit's sync has less to write (a new file's first sync
// also writes its folder where the file system keeps no journal, and took
// twice as long).  Only time changes; a failure to write is reported by the
// commit.
void PlatformSyncFileEarly(FILE *f);
// Puts every file of PlatformCloseFileForLater in place, each as
// PlatformReplaceFile would, but without waiting for the renames to reach
// the disk: first all of them are written to disk, then each is renamed
// over its target.  So every target gives its old file or its complete new
// one, whenever the system stops (after a power failure soon after the
// commit, possibly the old one).  Returns 0; -1 when a file could not
// be written to disk or renamed (errno tells why): then no file is renamed
// that was not yet complete on disk, and those not put in place are removed.
int PlatformCommitFiles();
// Closes and removes a file from PlatformCreateFileBeside without putting it
// in place.
void PlatformAbandonFile(FILE *f, const std::string &tempname);
// Removes every file of PlatformCreateFileBeside that was neither put in
// place nor abandoned; for fatal errors.  Allocates nothing.
void PlatformDiscardUnfinishedFiles();
// Creates a file that does not exist yet (exclusive create, no link
// followed), for binary writing; null when the name exists or the file
// cannot be created.  Allocates no more than the stream itself.
FILE *PlatformCreateNewFile(const char *name);
// The longest file name, folders included, that the system takes (in
// characters, without the terminating NUL).
size_t PlatformLongestFileName();
// The system's temporary folder (TMPDIR, else /tmp).
const char *PlatformTempFolder();
// Memory the operating system reports as available, in bytes.
uint64_t PlatformAvailableMemory();
// Milliseconds of a clock that only runs forward (not the time of day).
uint64_t PlatformMilliseconds();
// The local date and time as the 24 characters of the C library's
// time-to-text conversion ("Sat Dec 21 14:05:09 1996"), without line end.
std::string PlatformTimeStamp();
// Compares two strings as strcmp does, but without regard to the case of
// ASCII letters (names of options, entries, textures and files); the second
// form compares at most n characters.
int PlatformCompareNoCase(const char *a, const char *b);
int PlatformCompareNoCaseN(const char *a, const char *b, size_t n);
// True when standard input and standard output are both terminals.
bool PlatformConsoleIsTerminal();
// Waits for one key at the terminal (raw, unbuffered); returns its character.
int PlatformConsoleGetKey();
