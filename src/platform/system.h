// Operating-system services other than display, input and sound: files,
// temporary files, memory figures and the clock.  Only src/platform includes
// operating-system headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Opens a file like fopen.  On a case-sensitive file system an existing file
// is found whatever the case of its name (HERETIC.WAD finds heretic.wad); a
// file that does not exist yet is created with the name as given.  A
// backslash separates folders as a slash does (LEVELS\E1M1.WAD).
FILE *PlatformOpenFile(const char *name, const char *mode);
// The name under which an existing file is found (see above), or the name
// itself when no such file exists.
std::string PlatformResolveName(const char *name);
// True when both names reach the same existing file (same device and inode).
bool PlatformSameFile(const char *a, const char *b);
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
// Size of an open file in bytes, or -1.
int64_t PlatformFileSize(FILE *f);
// Opens a file of PlatformCreateTempFile again, for binary reading, by the
// full name it stored.  Allocates no more than the stream itself, so that
// the rescue writer may read a swap file after memory ran out.
FILE *PlatformOpenTempFile(const char *name);
// Creates a new temporary file atomically (exclusive create, owner-only,
// no link followed) in the system's temporary folder, with the given prefix
// in its name; returns the open stream (binary read/write) and stores the
// full name, or returns null.
FILE *PlatformCreateTempFile(const char *prefix, std::string &name);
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
// target.  Returns 0; on any failure -1, with the new file removed and the
// target as it was.
int PlatformReplaceFile(FILE *f, const std::string &tempname, const std::string &target);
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
