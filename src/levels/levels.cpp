// The level in memory: loading it from the master directory and releasing it.
#include "levels/levels.h"

#include <cstdarg>
#include <cstring>

#include "levels/records.h"
#include "memory/memory.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

MDirPtr Level = nullptr;
int16_t NumThings = 0, NumLineDefs = 0, NumSideDefs = 0, NumVertexes = 0, NumSectors = 0;
TPtr Things = nullptr;
LDPtr LineDefs = nullptr;
SDPtr SideDefs = nullptr;
VPtr Vertexes = nullptr;
SPtr Sectors = nullptr;
int16_t MapMinX = 32767, MapMinY = 32767, MapMaxX = -32767, MapMaxY = -32767;
Bool MadeChanges = 0, MadeMapChanges = 0;
Bool VerticesRenumbered = 0;
int32_t ClearedReferences = 0;

namespace {

// Beyond this many, cleared references are only counted, so that a level
// whose SECTORS entry is missing does not print thousands of lines.
constexpr int32_t kWarningsShown = 10;

// Bytes of the VERTEXES entry read at a time: bounded, and on the stack, so
// that reading adds nothing to what the allocator sees.  The other entries
// are read straight into their arrays.
constexpr size_t kVertexBuffer = 16384;

// Reads the first count records of the entry, in one read, into recs (an
// array of count records, laid out as in the entry) and decodes them there;
// then hands each record with its number to check.  A short read is fatal as
// in BasicWadRead, but only after the whole records before it have been
// checked, as when the fields were read one by one.
template <class Rec, class Check>
void ReadArray(MDirPtr entry, int kind, Rec *recs, int16_t count, Check check) {
    const size_t recsize = size_t(EntryRecordSize(kind));
    WadPtr w = entry->wadfile;
    BasicWadSeek(w, entry->dir.start);
    size_t want = size_t(count) * recsize;
    size_t got = std::fread(recs, 1, want, w->fileinfo);
    int16_t whole = static_cast<int16_t>(got / recsize);
    DecodeRecords(kind, reinterpret_cast<const uint8_t *>(recs), whole, recs);
    for (int16_t n = 0; n < whole; n++)
        check(recs[n], n);
    if (got < want) ProgError("error reading from \"%s\"", w->filename);
}

// The same for the VERTEXES entry, whose records are not all kept: reads it
// in blocks and hands each record's bytes to decode with its number.
template <class Decode> void ReadRecords(MDirPtr entry, int16_t count, int32_t recsize, Decode decode) {
    uint8_t buffer[kVertexBuffer];
    WadPtr w = entry->wadfile;
    BasicWadSeek(w, entry->dir.start);
    const int32_t perread = static_cast<int32_t>(sizeof buffer) / recsize;
    for (int32_t done = 0; done < count;) {
        int32_t n = count - done < perread ? count - done : perread;
        size_t want = size_t(n) * size_t(recsize);
        size_t got = std::fread(buffer, 1, want, w->fileinfo);
        for (size_t at = 0; at + size_t(recsize) <= got; at += size_t(recsize))
            decode(buffer + at, static_cast<int16_t>(done++));
        if (got < want) ProgError("error reading from \"%s\"", w->filename);
    }
}

// Number of whole records in a level entry (a missing entry has none).  The
// entry must lie inside its file, and its records must be numbered by 16-bit
// object numbers.
int16_t RecordCount(MDirPtr entry, int32_t recsize, const char *level, const char *what) {
    // An empty entry has no data to check or read, wherever its start lies.
    if (!entry || entry->dir.size == 0) return 0;
    CheckEntryInFile(entry->wadfile, entry->dir.start, entry->dir.size);
    int32_t n = entry->dir.size / recsize;
    if (n > 32767)
        ProgError("level %s: the %s entry holds %ld records, more than the 32767 that can be edited", level,
                  what, static_cast<long>(n));
    return static_cast<int16_t>(n);
}

void ClearedReference(const char *level, const char *fmt, ...) TVR_PRINTF(2, 3);

void ClearedReference(const char *level, const char *fmt, ...) {
    ClearedReferences++;
    if (ClearedReferences > kWarningsShown) return;
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::printf("Warning: level %s: %s\n", level, text);
    LogMessage(": Warning: level %s: %s\n", level, text);
}

struct ArraySlot {
    void **ptr;
    int16_t *count;
    uint32_t recsize;
};

bool SlotOfKind(int objtype, ArraySlot &s) {
    switch (objtype) {
    case KIND_THING:
        s = {reinterpret_cast<void **>(&Things), &NumThings, sizeof(Thing)};
        return true;
    case KIND_LINEDEF:
        s = {reinterpret_cast<void **>(&LineDefs), &NumLineDefs, sizeof(LineDef)};
        return true;
    case KIND_SIDEDEF:
        s = {reinterpret_cast<void **>(&SideDefs), &NumSideDefs, sizeof(SideDef)};
        return true;
    case KIND_VERTEX:
        s = {reinterpret_cast<void **>(&Vertexes), &NumVertexes, sizeof(Vertex)};
        return true;
    case KIND_SECTOR:
        s = {reinterpret_cast<void **>(&Sectors), &NumSectors, sizeof(Sector)};
        return true;
    default:
        return false;
    }
}

} // namespace

MDirPtr FindLevelEntry(MDirPtr marker, const char *name) {
    if (!marker) return nullptr;
    MDirPtr m = marker->next;
    for (int i = 0; i < 10 && m; i++, m = m->next) {
        if (IsLevelName(m->dir.name)) break; // the next level begins
        if (std::strncmp(m->dir.name, name, 8) == 0) return m;
    }
    return nullptr;
}

void ReadLevelData(int episode, int mission) {
    char name[16];
    std::snprintf(name, sizeof name, "E%dM%d", episode, mission);
    ReadNamedLevelData(name);
}

void ReadNamedLevelData(const char *name) {
    // Nothing needs to stay in memory while loading: the swapper may move
    // finished arrays out.
    ObjectsNeeded(0);
    ProgressMessage("Reading data for level %s...", name);
    Level = FindMasterDir(MasterDir, name);
    if (!Level) ProgError("level data not found");
    VerticesRenumbered = 0;
    ClearedReferences = 0;

    MDirPtr thingsE = FindLevelEntry(Level, "THINGS");
    MDirPtr linedefsE = FindLevelEntry(Level, "LINEDEFS");
    MDirPtr sidedefsE = FindLevelEntry(Level, "SIDEDEFS");
    MDirPtr vertexesE = FindLevelEntry(Level, "VERTEXES");
    MDirPtr sectorsE = FindLevelEntry(Level, "SECTORS");
    // All counts are known before anything is allocated, so that the links
    // between the arrays can be checked while reading.
    int16_t nthings = RecordCount(thingsE, ThingRecordSize, name, "THINGS");
    int16_t nlinedefs = RecordCount(linedefsE, LineDefRecordSize, name, "LINEDEFS");
    int16_t nsidedefs = RecordCount(sidedefsE, SideDefRecordSize, name, "SIDEDEFS");
    int16_t oldvertexes = RecordCount(vertexesE, VertexRecordSize, name, "VERTEXES");
    int16_t nsectors = RecordCount(sectorsE, SectorRecordSize, name, "SECTORS");
    if (nlinedefs > 0 && oldvertexes == 0)
        ProgError("level %s has %d LineDefs but no Vertexes", name, nlinedefs);

    // Vertex usage: one 16-bit flag per vertex of the entry.
    int16_t *used = nullptr;
    if (oldvertexes > 0) {
        used = static_cast<int16_t *>(GetFarMemory(uint32_t(oldvertexes) * 2));
        std::memset(used, 0, size_t(oldvertexes) * 2);
    }

    if (nthings > 0) {
        TPtr t = static_cast<TPtr>(GetFarMemory(uint32_t(nthings) * sizeof(Thing)));
        Things = t;
        NumThings = nthings;
        ReadArray(thingsE, KIND_THING, t, nthings, [](const Thing &, int16_t) {});
    }

    if (nlinedefs > 0) {
        LDPtr l = static_cast<LDPtr>(GetFarMemory(uint32_t(nlinedefs) * sizeof(LineDef)));
        LineDefs = l;
        NumLineDefs = nlinedefs;
        ReadArray(linedefsE, KIND_LINEDEF, l, nlinedefs, [&](LineDef &ld, int16_t n) {
            // A LineDef without its vertices has no place on the map: refuse
            // the level rather than guess one.
            for (int16_t v : {ld.start, ld.end})
                if (v < 0 || v >= oldvertexes)
                    ProgError(
                        "level %s: LineDef #%d refers to Vertex #%d, but the level has only %d Vertexes",
                        name, n, v, oldvertexes);
            used[ld.start] = 1;
            used[ld.end] = 1;
            for (int16_t *sd : {&ld.sidedef1, &ld.sidedef2})
                if (*sd != -1 && (*sd < 0 || *sd >= nsidedefs)) {
                    ClearedReference(name,
                                     "LineDef #%d refers to SideDef #%d, but the level has only %d SideDefs; "
                                     "reference cleared.",
                                     n, *sd, nsidedefs);
                    *sd = -1;
                }
        });
    }

    if (nsidedefs > 0) {
        SDPtr s = static_cast<SDPtr>(GetFarMemory(uint32_t(nsidedefs) * sizeof(SideDef)));
        SideDefs = s;
        NumSideDefs = nsidedefs;
        ReadArray(sidedefsE, KIND_SIDEDEF, s, nsidedefs, [&](SideDef &sd, int16_t n) {
            // -1 is what a SideDef made before any Sector has: the editor
            // knows it, and the mapper can give the SideDef a Sector.  It is
            // kept as it is; any other number outside the Sectors becomes -1.
            if (sd.sector != -1 && (sd.sector < 0 || sd.sector >= nsectors)) {
                ClearedReference(name,
                                 "SideDef #%d refers to Sector #%d, but the level has only %d Sectors; "
                                 "reference cleared.",
                                 n, sd.sector, nsectors);
                sd.sector = -1;
            }
        });
    }

    // Only the vertices that LineDefs use are kept (the others were left
    // by a node builder for its segs).
    int16_t nvertexes = 0;
    for (int16_t n = 0; n < oldvertexes; n++)
        if (used[n]) nvertexes++;
    NumVertexes = 0;
    if (nvertexes > 0) {
        VPtr v = static_cast<VPtr>(GetFarMemory(uint32_t(nvertexes) * sizeof(Vertex)));
        Vertexes = v;
        NumVertexes = nvertexes;
        MapMinX = 32767;
        MapMinY = 32767;
        MapMaxX = -32767;
        MapMaxY = -32767;
        int16_t appended = 0;
        ReadRecords(vertexesE, oldvertexes, VertexRecordSize, [&](const uint8_t *p, int16_t n) {
            if (!used[n] || appended >= nvertexes) return;
            Vertex &vx = v[appended++];
            DecodeVertex(p, &vx);
            if (vx.x < MapMinX) MapMinX = vx.x;
            if (vx.x > MapMaxX) MapMaxX = vx.x;
            if (vx.y < MapMinY) MapMinY = vx.y;
            if (vx.y > MapMaxY) MapMaxY = vx.y;
        });
        if (appended != nvertexes) ProgError("inconsistency in the Vertexes data\n");
    }

    // Renumbering: each used vertex gets the number of used vertices before it.
    int16_t next = 0;
    for (int16_t n = 0; n < oldvertexes; n++)
        if (used[n]) {
            if (next != n) VerticesRenumbered = 1;
            used[n] = next++;
        }
    if (NumLineDefs > 0) {
        ObjectsNeeded(KIND_LINEDEF, 0);
        LDPtr l = LineDefs;
        for (int16_t n = 0; n < NumLineDefs; n++) {
            l[n].start = used[l[n].start];
            l[n].end = used[l[n].end];
        }
    }
    FreeFarMemory(used);
    ObjectsNeeded(0);

    if (nsectors > 0) {
        SPtr s = static_cast<SPtr>(GetFarMemory(uint32_t(nsectors) * sizeof(Sector)));
        Sectors = s;
        NumSectors = nsectors;
        ReadArray(sectorsE, KIND_SECTOR, s, nsectors, [](const Sector &, int16_t) {});
    }

    // The LINEDEFS in memory no longer match the level's other entries, so
    // the next save must rebuild them.
    if (VerticesRenumbered) MadeMapChanges = 1;
    if (ClearedReferences > 0) {
        if (ClearedReferences > kWarningsShown) {
            std::printf("Warning: level %s: %ld more bad references cleared.\n", name,
                        static_cast<long>(ClearedReferences - kWarningsShown));
            LogMessage(": Warning: level %s: %ld more bad references cleared.\n", name,
                       static_cast<long>(ClearedReferences - kWarningsShown));
        }
        MadeChanges = 1;
        MadeMapChanges = 1;
    }
}

void ForgetLevelData() {
    // Arrays on disk are not read back just to be released: their files are
    // deleted, so that this never allocates (it also runs inside fatal errors
    // caused by exhausted memory).
    NumThings = 0;
    FreeFarMemory(Things);
    Things = nullptr;
    NumVertexes = 0;
    FreeFarMemory(Vertexes);
    Vertexes = nullptr;
    NumLineDefs = 0;
    FreeFarMemory(LineDefs);
    LineDefs = nullptr;
    NumSideDefs = 0;
    FreeFarMemory(SideDefs);
    SideDefs = nullptr;
    NumSectors = 0;
    FreeFarMemory(Sectors);
    Sectors = nullptr;
    DiscardSwapFiles();
    ObjectsNeeded(0);
    // No level, no unsaved changes: a fatal error while the next level is
    // loading has nothing to rescue.
    MadeChanges = MadeMapChanges = 0;
    VerticesRenumbered = 0;
    ClearedReferences = 0;
}

Bool ResizeLevelArray(int objtype, int32_t newcount) {
    ArraySlot s;
    if (!SlotOfKind(objtype, s) || newcount < 0 || newcount > 32767) return 0;
    void *block = LevelArrayInMemory(objtype);
    int16_t old = *s.count;
    if (newcount == old) return 1;
    if (newcount == 0) {
        *s.count = 0;
        FreeFarMemory(block);
        *s.ptr = nullptr;
        return 1;
    }
    uint32_t bytes = uint32_t(newcount) * s.recsize;
    if (newcount > old) {
        // Enlarge first: until the count is raised, a swap-out inside the
        // allocation writes only the records that exist.
        char *grown = static_cast<char *>(block ? ResizeFarMemory(block, bytes) : GetFarMemory(bytes));
        std::memset(grown + size_t(old) * s.recsize, 0, size_t(newcount - old) * s.recsize);
        *s.ptr = grown;
        *s.count = static_cast<int16_t>(newcount);
    } else {
        *s.count = static_cast<int16_t>(newcount);
        *s.ptr = ResizeFarMemory(block, bytes);
    }
    return 1;
}
