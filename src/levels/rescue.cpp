// Rescuing unsaved work when the program must end: the level in memory is
// written to a new patch WAD before the fatal error releases it.
//
// This runs inside ProgError, possibly because memory or the disk ran out,
// so it allocates nothing beyond a stream, never calls ProgError, and reads
// a swapped-out array straight from its swap file.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "levels/levels.h"
#include "levels/records.h"
#include "platform/system.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

// Records converted per write; the buffers are static, not on the heap.
constexpr int kChunk = 128;
uint8_t RawRecords[kChunk * SideDefRecordSize];
unsigned char FileRecords[kChunk * sizeof(SideDef)];
char RescueName[4096];

struct RescueFile {
    FILE *file;
    bool ok;       // every write succeeded
    bool complete; // every array was there to be written
    int32_t pos;   // running file position
};

void Put(RescueFile &r, const void *data, size_t size) {
    if (r.ok && size > 0 && std::fwrite(data, 1, size, r.file) != size) r.ok = false;
    r.pos += static_cast<int32_t>(size);
}

void Put32(RescueFile &r, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    Put(r, b, 4);
}

// Bytes of one record in the level array, and so in its swap file.
uint32_t RecordSize(int kind) {
    switch (kind) {
    case KIND_THING:
        return sizeof(Thing);
    case KIND_LINEDEF:
        return sizeof(LineDef);
    case KIND_SIDEDEF:
        return sizeof(SideDef);
    case KIND_VERTEX:
        return sizeof(Vertex);
    case KIND_SECTOR:
        return sizeof(Sector);
    default:
        return 0;
    }
}

// Writes one level array from memory or, when it is swapped out, from its
// swap file; returns the bytes written.  An array that cannot be read (lost
// or a short swap file) is written as far as it can be and marks the rescue
// incomplete.
int32_t PutArray(RescueFile &r, int kind, const void *block, int16_t count) {
    if (count <= 0) return 0;
    uint32_t recsize = RecordSize(kind);
    size_t entrysize = size_t(EntryRecordSize(kind));
    FILE *swap = nullptr;
    if (!block) {
        const char *swapname = SwapFileOf(kind);
        swap = swapname ? PlatformOpenTempFile(swapname) : nullptr;
        if (!swap) {
            r.complete = false;
            return 0;
        }
    }
    const unsigned char *mem = static_cast<const unsigned char *>(block);
    int32_t start = r.pos;
    bool shortfile = false;
    for (int done = 0; done < count && !shortfile;) {
        int n = count - done < kChunk ? count - done : kChunk;
        const unsigned char *recs;
        if (swap) {
            size_t got = std::fread(FileRecords, recsize, size_t(n), swap);
            if (got < size_t(n)) {
                shortfile = true;
                r.complete = false;
                n = static_cast<int>(got);
            }
            recs = FileRecords;
        } else {
            recs = mem + size_t(done) * recsize;
        }
        EncodeRecords(kind, recs, n, RawRecords);
        Put(r, RawRecords, size_t(n) * entrysize);
        done += n;
    }
    if (swap) std::fclose(swap);
    return r.pos - start;
}

// The marker's name, made safe for a file name.
void LevelFileStem(char out[9]) {
    EntryName(out, Level->dir.name);
    for (char *c = out; *c; c++)
        if (!std::isalnum(static_cast<unsigned char>(*c))) *c = '_';
    if (!out[0]) std::strcpy(out, "LEVEL");
}

} // namespace

int WriteRescueWad(const char *filename) {
    if (!Level) return RESCUE_NOT_CREATED;
    FILE *f = PlatformCreateNewFile(filename);
    if (!f) return RESCUE_NOT_CREATED;
    RescueFile r = {f, true, true, 0};
    Put(r, "PWAD", 4);
    Put32(r, 11);
    Put32(r, 0); // the directory offset, filled in at the end
    int32_t sizes[10] = {};
    sizes[0] = PutArray(r, KIND_THING, Things, NumThings);
    sizes[1] = PutArray(r, KIND_LINEDEF, LineDefs, NumLineDefs);
    sizes[2] = PutArray(r, KIND_SIDEDEF, SideDefs, NumSideDefs);
    sizes[3] = PutArray(r, KIND_VERTEX, Vertexes, NumVertexes);
    // SEGS, SSECTORS and NODES stay empty: the derived data is rebuilt later.
    sizes[7] = PutArray(r, KIND_SECTOR, Sectors, NumSectors);
    // REJECT and BLOCKMAP likewise.

    static const char *const names[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                          "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
    int32_t dirstart = r.pos;
    Put32(r, 12);
    Put32(r, 0);
    Put(r, Level->dir.name, 8);
    int32_t start = 12;
    for (int k = 0; k < 10; k++) {
        char name[8] = {};
        std::memcpy(name, names[k], std::strlen(names[k]));
        Put32(r, start);
        Put32(r, sizes[k]);
        Put(r, name, 8);
        start += sizes[k];
    }
    if (r.ok && std::fseek(f, 8, SEEK_SET) != 0) r.ok = false;
    Put32(r, dirstart);
    if (std::fflush(f) != 0) r.ok = false;
    if (std::fclose(f) != 0) r.ok = false;
    if (!r.ok) {
        std::remove(filename);
        return RESCUE_FAILED;
    }
    return r.complete ? RESCUE_WRITTEN : RESCUE_INCOMPLETE;
}

const char *RescueLevelData() {
    if (!Level || !MadeChanges) return nullptr;
    char stem[9];
    LevelFileStem(stem);
    // The folder the program was started in, where a mapper looks first;
    // the temporary folder when nothing can be written there.
    const char *folders[2] = {"", PlatformTempFolder()};
    for (const char *folder : folders) {
        for (int n = 1; n <= 99; n++) {
            char number[8] = "";
            if (n > 1) std::snprintf(number, sizeof number, "%d", n);
            std::snprintf(RescueName, sizeof RescueName, "%s%s%s.RESCUE%s.WAD", folder, folder[0] ? "/" : "",
                          stem, number);
            int result = WriteRescueWad(RescueName);
            if (result == RESCUE_NOT_CREATED) continue; // taken: never overwrite a file
            if (result == RESCUE_FAILED) break;         // this folder cannot take it
            const char *fmt = result == RESCUE_WRITTEN
                                  ? "The unsaved level %s was written to \"%s\".\n"
                                  : "The unsaved level %s was written to \"%s\", but not all of it could be "
                                    "read back from the swap files.\n";
            std::printf(fmt, stem, RescueName);
            std::fflush(stdout);
            LogMessage(fmt, stem, RescueName);
            return RescueName;
        }
    }
    std::printf("The unsaved level %s could not be written to a rescue file.\n", stem);
    std::fflush(stdout);
    LogMessage("The unsaved level %s could not be written to a rescue file.\n", stem);
    return nullptr;
}
