// Directory listings, hex dumps, one-entry patch WADs and raw files.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "memory/memory.h"
#include "platform/system.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

constexpr int32_t kPiece = 32768;
// Zeros beyond this many are written as a hole where the file can have one.
constexpr int32_t kHoleMin = 65536;

// Counts one line of a listing.  On standard output, after a screenful, it
// shows the prompt and waits for a key, which it returns in upper case; it
// returns 0 when it does not pause.  Piped output never pauses, so that
// scripts run through.
int CountLine(FILE *file, int &counter, const std::string &prompt, int erase) {
    if (file != stdout) return 0;
    // Starting from 0, 22 lines pass and the 23rd call pauses. Callers start higher to allow for
    // their heading: from 5, 17 lines pass and the 18th call pauses.
    if (counter <= 21) {
        counter++;
        return 0;
    }
    counter = 0;
    if (!PlatformConsoleIsTerminal()) return 0;
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    int key = PlatformConsoleGetKey();
    // Overwrites the prompt with blanks, so erase must be at least the prompt's width or its tail
    // stays on the screen.
    std::printf("\r%*s\r", erase, "");
    std::fflush(stdout);
    // A read that yields no key still returns a blank, which keeps 0 reserved for "did not pause".
    return key > 0 ? std::toupper(key) : ' ';
}

// Positions the entry's WAD at its data, after checking that the data lies
// inside the file.  Empty entries are never read, so their start is not
// looked at (markers often carry any value there).
void SeekToEntry(MDirPtr m) {
    if (m->dir.size == 0) return;
    CheckEntryInFile(m->wadfile, m->dir.start, m->dir.size);
    BasicWadSeek(m->wadfile, m->dir.start);
}

// Writes the bytes as they lie in memory, which gives the little-endian numbers of a WAD on a
// little-endian machine.
void Write32(FILE *file, int32_t v) {
    WriteBytes(file, &v, 4);
}

// Lays out 28 bytes: the 12-byte WAD header (type, one entry, directory at 12) and the single
// 16-byte directory entry (data at 28, size, name). The data must follow directly, since the entry
// points just behind itself.
void WriteOneEntryHeader(FILE *file, int32_t size, const char name[8]) {
    WriteBytes(file, "PWAD", 4);
    Write32(file, 1);
    Write32(file, 12);
    Write32(file, 28);
    Write32(file, size);
    WriteBytes(file, name, 8);
}

} // namespace

MDirPtr FindMasterEntryIgnoringCase(const char *entryname) {
    for (MDirPtr m = MasterDir; m; m = m->next)
        if (PlatformCompareNoCaseN(m->dir.name, entryname, 8) == 0) return m;
    return nullptr;
}

void ListMasterDirectory(FILE *file) {
    std::fprintf(file, "The Master Directory\n");
    std::fprintf(file, "====================\n\n");
    std::fprintf(file, "NAME____  FILE________________  SIZE__  START____\n");
    int counter = 3;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        char name[9];
        EntryName(name, m->dir.name);
        // The start goes through uint32_t first; a negative value would otherwise be sign-extended
        // and print as 16 digits where long has 64 bits.
        std::fprintf(file, "%-8s  %-20s  %6ld  x%08lx\n", name, m->wadfile->filename, long(m->dir.size),
                     static_cast<unsigned long>(static_cast<uint32_t>(m->dir.start)));
        if (CountLine(file, counter, "[Q to abort, any other key to continue]", 39) == 'Q') break;
    }
}

void ListFileDirectory(FILE *file, WadPtr wad) {
    std::fprintf(file, "WAD File Directory\n");
    std::fprintf(file, "==================\n\n");
    std::fprintf(file, "Wad File: %s\n\n", wad->filename);
    std::fprintf(file, "NAME____  SIZE__  START____  END______\n");
    int counter = 5;
    for (int32_t n = 0; n < wad->dirsize; n++) {
        const Directory &d = wad->directory[n];
        char name[9];
        EntryName(name, d.name);
        // The end is start + size - 1 in 32 bits, so an empty entry shows start - 1.
        uint32_t start = static_cast<uint32_t>(d.start);
        uint32_t end = start + static_cast<uint32_t>(d.size) - 1u;
        std::fprintf(file, "%-8s  %6ld  x%08lx  x%08lx\n", name, long(d.size),
                     static_cast<unsigned long>(start), static_cast<unsigned long>(end));
        if (CountLine(file, counter, "[Q to abort, any other key to continue]", 39) == 'Q') break;
    }
}

void DumpDirectoryEntry(FILE *file, const char *entryname) {
    bool found = false;
    int counter = 5;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        if (PlatformCompareNoCaseN(m->dir.name, entryname, 8) != 0) continue;
        found = true;
        char name[9];
        EntryName(name, m->dir.name);
        std::fprintf(file, "Contents of entry %s (size = %ld bytes):\n", name, long(m->dir.size));
        SeekToEntry(m);
        int32_t size = m->dir.size;
        for (int32_t offset = 0; offset < size;) {
            unsigned char bytes[16];
            int n = size - offset < 16 ? int(size - offset) : 16;
            BasicWadRead(m->wadfile, bytes, n);
            char line[16 * 3 + 32];
            int len = std::snprintf(line, sizeof line, "%04X: ", unsigned(offset) & 0xffffu);
            for (int i = 0; i < n; i++)
                len += std::snprintf(line + len, sizeof line - len, " %02X", bytes[i]);
            len += std::snprintf(line + len, sizeof line - len, "   ");
            for (int i = 0; i < n; i++)
                line[len++] = bytes[i] >= 32 ? char(bytes[i]) : ' ';
            line[len++] = '\n';
            std::fwrite(line, 1, size_t(len), file);
            offset += n;
            char prompt[80];
            std::snprintf(prompt, sizeof prompt,
                          "[%d%% - Q to abort, S to skip this entry, any other key to continue]",
                          int(int64_t(offset) * 100 / size));
            int key = CountLine(file, counter, prompt, 68);
            if (key == 'Q') return;
            if (key == 'S') break;
        }
    }
    if (!found) std::printf("[Entry not in master directory]\n");
}

void SaveDirectoryEntry(FILE *file, const char *entryname) {
    MDirPtr m = FindMasterEntryIgnoringCase(entryname);
    if (!m) {
        std::printf("[Entry not in master directory]\n");
        return;
    }
    SeekToEntry(m); // refuses a damaged entry before anything is written
    // The name is taken from the directory, so the patch keeps its spelling there whatever case
    // the user typed.
    WriteOneEntryHeader(file, m->dir.size, m->dir.name);
    CopyBytes(file, m->wadfile->fileinfo, m->dir.size);
}

void SaveEntryToRawFile(FILE *file, const char *entryname) {
    MDirPtr m = FindMasterEntryIgnoringCase(entryname);
    if (!m) {
        std::printf("[Entry not in master directory]\n");
        return;
    }
    SeekToEntry(m);
    CopyBytes(file, m->wadfile->fileinfo, m->dir.size);
}

void SaveEntryFromRawFile(FILE *file, FILE *raw, const char *entryname) {
    char name[8];
    std::memset(name, 0, sizeof name);
    // Copies at most 8 characters over the zero fill: a short name is padded with zeros and a
    // longer one is cut, without a terminator.
    std::memcpy(name, entryname, strnlen(entryname, 8));
    WriteBytes(file, "PWAD", 4);
    Write32(file, 1);
    Write32(file, 12);
    Write32(file, 28);
    // The length is found by seeking to the end, so raw must be a seekable file; it is rewound
    // before the copy.
    if (std::fseek(raw, 0, SEEK_END) != 0) ProgError("error reading from raw file");
    off_t length = ftello(raw);
    // A WAD entry's size has 32 bits; a longer file cannot be stored whole.
    if (length < 0 || length > INT32_MAX || std::fseek(raw, 0, SEEK_SET) != 0)
        ProgError("error reading from raw file");
    Write32(file, static_cast<int32_t>(length));
    WriteBytes(file, name, 8);
    CopyBytes(file, raw, static_cast<int32_t>(length));
}

void WriteBytes(FILE *file, const void *addr, int32_t size) {
    const char *p = static_cast<const char *>(addr);
    while (size > kPiece) {
        if (std::fwrite(p, 1, kPiece, file) != size_t(kPiece)) WriteError(file, errno);
        p += kPiece;
        size -= kPiece;
    }
    if (size > 0 && std::fwrite(p, 1, size_t(size), file) != size_t(size)) WriteError(file, errno);
}

void WriteZeros(FILE *file, int32_t size) {
    static const char zeros[4096] = {};
    // A long run of zeros (the REJECT of a level of thousands of sectors,
    // megabytes) is left as a hole where the file can have one: it reads
    // as the same zeros, takes no room on the disk and costs nothing to
    // write or to make durable.  The last byte is written, so that the file
    // is as long as its bytes whatever follows.
    if (size > kHoleMin) {
        if (std::fflush(file) != 0) WriteError(file, errno);
        if (fseeko(file, off_t(size) - 1, SEEK_CUR) == 0) size = 1;
    }
    while (size > 0) {
        int32_t piece = size > int32_t(sizeof zeros) ? int32_t(sizeof zeros) : size;
        if (std::fwrite(zeros, 1, size_t(piece), file) != size_t(piece)) WriteError(file, errno);
        size -= piece;
    }
}

void CopyBytes(FILE *dest, FILE *source, int32_t size) {
    char *buffer = static_cast<char *>(GetFarMemory(kPiece + 2));
    while (size > 0) {
        int32_t piece = size > kPiece ? kPiece : size;
        if (std::fread(buffer, 1, size_t(piece), source) != size_t(piece))
            ProgError("error reading from file");
        if (std::fwrite(buffer, 1, size_t(piece), dest) != size_t(piece)) WriteError(dest, errno);
        size -= piece;
    }
    FreeFarMemory(buffer);
}
