// Building a new main WAD, or a compound patch WAD, from the master directory.
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/system.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

void BuildNewMainWad(const char *filename, Bool patchonly) {
    if (patchonly)
        std::printf("Building a compound Patch Wad file \"%s\".\n", filename);
    else
        std::printf("Building a new Main Wad file \"%s\" (size approx 10000K)\n", filename);
    FILE *file = OpenOutputFile(filename);
    if (!file) ProgError("unable to open file \"%s\"", filename);
    // Many small entries: a large buffer turns them into few writes.  It
    // outlives the stream even when a fatal error ends the program, since
    // exit does not unwind the stack.
    std::vector<char> buffer(1 << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    // Declared after the buffer, so closed before it is released.
    OutputFileGuard guard(file);
    int32_t twelve = 12;
    WriteBytes(file, patchonly ? "PWAD" : "IWAD", 4);
    WriteBytes(file, &twelve, 4);
    WriteBytes(file, &twelve, 4);

    // A compound patch WAD holds what the patch WADs bring, not the main WAD.
    auto included = [patchonly](MDirPtr m) { return !patchonly || m->wadfile != WadFileList; };

    // Offsets in a WAD have 32 bits: a directory that would lie beyond them
    // cannot be written.
    int64_t position = 12;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        if (!included(m)) continue;
        if (m->dir.size != 0) {
            if (position + m->dir.size > INT32_MAX) WriteError(file, EFBIG);
            CheckEntryInFile(m->wadfile, m->dir.start, m->dir.size);
            BasicWadSeek(m->wadfile, m->dir.start);
            CopyBytes(file, m->wadfile->fileinfo, m->dir.size);
            position += m->dir.size;
        }
        std::printf("Size: %dK\r", int(position / 1024));
    }
    int32_t dirstart = int32_t(position);

    int32_t count = 0;
    int32_t start = 12;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        if (!included(m)) continue;
        if (count % 100 == 0) std::printf("Outputting directory %04d...\r", int(count));
        Directory d = m->dir;
        // Only an empty entry keeps start 0; data read from offset 0 of its
        // source is copied like any other and must not name the header.
        d.start = m->dir.start == 0 && m->dir.size == 0 ? 0 : start;
        if (m->dir.size > 0) start += m->dir.size;
        WriteBytes(file, &d, sizeof d);
        count++;
    }

    if (std::fseek(file, 4, SEEK_SET) != 0) WriteError(file, errno);
    WriteBytes(file, &count, 4);
    WriteBytes(file, &dirstart, 4);
    std::printf("%28s\r", "");
    // Buffered data reaches the file only now; a failure here loses it.
    CloseOutputFile(guard.release());
}
