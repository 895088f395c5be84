// WAD files and the master directory.
#include "wads/wads.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "memory/memory.h"
#include "platform/system.h"
#include "zelk/zelk.h"

// Opens WAD files and merges their directories into one linked list, the master directory, whose
// nodes tell which file holds an entry and where. The main WAD fills the list, and each patch WAD
// then overwrites nodes in place or adds new ones, so the order of opening decides which data is
// seen. Code elsewhere finds entries by name and reads them through the file's open stream. The
// open files form a second list, to which the nodes point without owning anything; a file may be
// released only when no node refers to it.
WadPtr WadFileList = nullptr;
// The order carries meaning: a level's entries belong to it by following its marker, so nodes must
// not be sorted or moved.
MDirPtr MasterDir = nullptr;

namespace {

// The ten entries that follow a level marker, in their fixed order.
const char *const kLevelEntryNames[10] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                          "SSECTORS", "NODES",   "SECTORS",  "REJECT",   "BLOCKMAP"};

// The comparison stops after 8 characters because a name that fills the field, such as LINEDEFS,
// has no terminator.
bool IsLevelEntryName(const char *name) {
    for (const char *n : kLevelEntryNames)
        if (std::strncmp(name, n, 8) == 0) return true;
    return false;
}

// True when the ten entries after a level marker have the level-entry names
// in their fixed order.
bool HasRegularLevelEntries(MDirPtr marker) {
    // The entries must follow the marker directly: one missing REJECT or a foreign entry in
    // between makes the level irregular, and OpenPatchWad then matches by name instead of by
    // position.
    MDirPtr m = marker->next;
    for (const char *n : kLevelEntryNames) {
        if (!m || std::strncmp(m->dir.name, n, 8) != 0) return false;
        m = m->next;
    }
    return true;
}

// The caller owns the copy and must release it with FreeFarMemory, as ReleaseWad does for the file
// name.
char *CopyString(const char *s) {
    size_t n = std::strlen(s) + 1;
    char *c = static_cast<char *>(GetFarMemory(static_cast<uint32_t>(n)));
    std::memcpy(c, s, n);
    return c;
}

// The directory entry is copied, so the node does not depend on the WAD's own directory array. The
// node is not linked here; the caller does that.
MDirPtr NewMasterEntry(WadPtr wad, const Directory &dir) {
    MDirPtr m = static_cast<MDirPtr>(GetMemory(sizeof(MasterDirectory)));
    m->next = nullptr;
    m->wadfile = wad;
    m->dir = dir;
    return m;
}

// A name as a number, over at most eight characters and stopping at a NUL,
// so that two names are equal exactly when FindMasterDir takes them to be.
uint64_t NameKey(const char *name) {
    if constexpr (std::endian::native == std::endian::little) {
        // The eight bytes at once, cleared from the first NUL on: the lowest
        // flagged byte of the zero-byte test is exactly the first NUL.
        uint64_t key;
        std::memcpy(&key, name, 8);
        uint64_t zero = (key - 0x0101010101010101ull) & ~key & 0x8080808080808080ull;
        return key & (((zero & (~zero + 1)) >> 7) - 1);
    }
    uint64_t key = 0;
    for (int i = 0; i < 8 && name[i]; i++)
        key |= uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
    return key;
}

// The first master entry of each name, so that merging a patch WAD finds an
// entry without searching the master directory from its head each time.
// `place` tells whether an entry lies before or after a level marker: the
// entries there when the merge starts are numbered in directory order and
// appended ones after them; an entry put inside a level takes the number of
// that level's marker, as only that level's own entries lie between them.
struct FirstOfName {
    MDirPtr entry;
    uint64_t place;
};
using FirstEntries = std::unordered_map<uint64_t, FirstOfName>;

// One of 64 bits for a name key: a mask of the patch's names lets the walk
// of the master directory skip the lookup for most entries.
uint64_t NameBit(uint64_t key) {
    return uint64_t(1) << ((key * 0x9E3779B97F4A7C15ull) >> 58);
}

// The caller must have unlinked w already, and no master entry that is still used may point to it.
// The stream may be null, and each block goes back to the allocator it came from.
void ReleaseWad(WadPtr w) {
    if (w->fileinfo) std::fclose(w->fileinfo);
    FreeFarMemory(w->directory);
    FreeFarMemory(w->filename);
    FreeMemory(w);
}

// CloseUnusedWadFiles's mark lies in the padding after dirstart.
static_assert(sizeof(void *) != 8 || sizeof(WadFileInfo) == 56);

} // namespace

Bool MapLevelNames = 0;

Bool IsLevelName(const char *name) {
    if (name[0] == 'E' && name[2] == 'M' && name[4] == '\0') return 1;
    return MapLevelNames && std::strncmp(name, "MAP", 3) == 0 && name[3] >= '0' && name[3] <= '9' &&
           name[4] >= '0' && name[4] <= '9' && name[5] == '\0';
}

// Directory names have no terminator when all 8 characters are used, so they must pass through
// here before they are printed or handled as strings.
void EntryName(char out[9], const char *name) {
    std::strncpy(out, name, 8);
    out[8] = '\0';
}

WadPtr BasicWadOpen(const char *filename) {
    WadPtr w;
    for (w = WadFileList; w; w = w->next)
        if (std::strcmp(w->filename, filename) == 0) break;
    if (w) {
        if (w->fileinfo) std::fclose(w->fileinfo);
        w->fileinfo = nullptr;
        FreeFarMemory(w->directory);
        w->directory = nullptr;
    } else {
        w = static_cast<WadPtr>(GetMemory(sizeof(WadFileInfo)));
        std::memset(w, 0, sizeof *w);
        w->filename = CopyString(filename);
        if (!WadFileList)
            WadFileList = w;
        else {
            WadPtr last = WadFileList;
            while (last->next) last = last->next;
            last->next = w;
        }
    }
    w->dirsize = 0;
    w->dirstart = 0;
    // A FIFO or a device would block the program or read endlessly.
    bool notregular = false;
    w->fileinfo = PlatformOpenRegularFile(filename, notregular);
    if (!w->fileinfo && notregular) ProgError("error opening \"%s\" (not a regular file)", filename);
    if (!w->fileinfo) ProgError("error opening \"%s\"", filename);
    w->filesize = PlatformFileSize(w->fileinfo);
    // The header in one read; a file too short for it is judged as when its
    // fields were read one by one: by its type first, if it has one.
    uint8_t header[12];
    size_t got = std::fread(header, 1, sizeof header, w->fileinfo);
    if (got < 4) ProgError("error reading from \"%s\"", filename);
    std::memcpy(w->type, header, 4);
    if (std::strncmp(w->type, "IWAD", 4) != 0 && std::strncmp(w->type, "PWAD", 4) != 0)
        ProgError("\"%s\" is not a valid WAD file", filename);
    if (got < sizeof header) ProgError("error reading from \"%s\"", filename);
    std::memcpy(&w->dirsize, header + 4, 4);
    std::memcpy(&w->dirstart, header + 8, 4);
    // Check the directory against the file before allocating room for it.
    if (w->dirsize < 0 || w->dirsize > INT32_MAX / 16 || w->dirstart < 0 ||
        (w->filesize >= 0 && int64_t(w->dirstart) + int64_t(w->dirsize) * 16 > w->filesize))
        ProgError("\"%s\" is not a valid WAD file (its directory lies outside the file)", filename);
    w->directory = static_cast<DirPtr>(GetFarMemory(static_cast<uint32_t>(w->dirsize) * 16u));
    BasicWadSeek(w, w->dirstart);
    BasicWadRead(w, w->directory, w->dirsize * 16);
    return w;
}

void BasicWadRead(WadPtr wadfile, void *addr, int32_t size) {
    // Makes an empty directory or entry a valid request that leaves the stream alone.
    if (size <= 0) return;
    if (std::fread(addr, 1, static_cast<size_t>(size), wadfile->fileinfo) != static_cast<size_t>(size))
        ProgError("error reading from \"%s\"", wadfile->filename);
}

void BasicWadSeek(WadPtr wadfile, int32_t offset) {
    // Entries usually follow each other; staying put keeps the stream's buffer.
    FILE *f = wadfile->fileinfo;
    // After an end of file or an error the shortcut is not taken, so that a real seek is made and
    // clears the end-of-file state.
    if (offset >= 0 && !std::feof(f) && !std::ferror(f) && ftello(f) == offset) return;
    if (offset < 0 || std::fseek(wadfile->fileinfo, offset, SEEK_SET) != 0)
        ProgError("error reading from \"%s\"", wadfile->filename);
}

// The sum is formed in 64 bits because two valid 32-bit values can exceed INT32_MAX together. When
// the file size is negative only the signs are checked.
void CheckEntryInFile(WadPtr wadfile, int32_t start, int32_t size) {
    if (start < 0 || size < 0 || (wadfile->filesize >= 0 && int64_t(start) + int64_t(size) > wadfile->filesize))
        ProgError("error reading from \"%s\"", wadfile->filename);
}

// Starting from a level marker finds that level's entry, but the search does not stop at the next
// marker: if the level lacks the name, a later level's entry is returned. Case matters here.
MDirPtr FindMasterDir(MDirPtr from, const char *name) {
    for (MDirPtr m = from; m; m = m->next)
        if (std::strncmp(m->dir.name, name, 8) == 0) return m;
    return nullptr;
}

Bool Exists(const char *filename) {
    // Without waiting at a FIFO; opening it as a WAD then says what it is.
    bool notregular = false;
    FILE *f = PlatformOpenRegularFile(filename, notregular);
    if (!f) return notregular ? 1 : 0;
    std::fclose(f);
    return 1;
}

// Appends every entry without looking for equal names, so duplicates within the main WAD remain
// and lookups find the first.
void OpenMainWad(const char *filename) {
    std::printf("\nLoading main WAD file: %s...\n", filename);
    WadPtr w = BasicWadOpen(filename);
    if (std::strncmp(w->type, "IWAD", 4) != 0) ProgError("\"%s\" is not the main WAD file", filename);
    MDirPtr last = MasterDir;
    while (last && last->next) last = last->next;
    for (int32_t n = 0; n < w->dirsize; n++) {
        MDirPtr m = NewMasterEntry(w, w->directory[n]);
        if (last)
            last->next = m;
        else
            MasterDir = m;
        last = m;
    }
}

void OpenPatchWad(const char *filename) {
    if (!Exists(filename)) {
        std::printf("Warning: patch WAD file \"%s\" doesn't exist.  Ignored.\n", filename);
        return;
    }
    std::printf("Loading patch WAD file: %s...\n", filename);
    WadPtr w = BasicWadOpen(filename);
    if (std::strncmp(w->type, "PWAD", 4) != 0) ProgError("\"%s\" is not a patch WAD file", filename);

    // Only the patch's own names are ever looked up, so only they are
    // indexed: the saver merges an eleven-entry patch after each level, and
    // indexing the whole master directory each time cost far more than the
    // merge.  The walk still numbers every entry, for the places.  Each
    // patch entry keeps the address of its name's record (which stays put
    // as the map grows), so the merge itself looks nothing up.
    FirstEntries first;
    first.reserve(static_cast<size_t>(w->dirsize));
    std::vector<FirstOfName *> slot(static_cast<size_t>(w->dirsize));
    uint64_t names = 0;
    for (int32_t n = 0; n < w->dirsize; n++) {
        uint64_t key = NameKey(w->directory[n].name);
        slot[size_t(n)] = &first.try_emplace(key, FirstOfName{nullptr, 0}).first->second;
        names |= NameBit(key);
    }
    uint64_t places = 0;
    MDirPtr last = nullptr;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        uint64_t key = NameKey(m->dir.name);
        if (names & NameBit(key)) {
            auto f = first.find(key);
            if (f != first.end() && !f->second.entry) f->second = FirstOfName{m, places};
        }
        places++;
        last = m;
    }
    auto append = [&](const Directory &dir, FirstOfName &f) {
        MDirPtr m = NewMasterEntry(w, dir);
        if (last)
            last->next = m;
        else
            MasterDir = m;
        last = m;
        if (!f.entry) f = FirstOfName{m, places};
        places++;
        return m;
    };

    int levels = 0;      // entries still expected after an updated level marker
    int appended = 0;    // level entries still to append after a new level marker
    int irregular = 0;   // level entries still to place by name in an irregular level
    MDirPtr marker = nullptr;
    uint64_t markerplace = 0;
    MDirPtr cur = nullptr;
    for (int32_t n = 0; n < w->dirsize; n++) {
        const Directory &d = w->directory[n];
        FirstOfName &f = *slot[size_t(n)];
        char name[9];
        EntryName(name, d.name);
        if (irregular > 0 && IsLevelEntryName(d.name)) {
            // The master directory's level lacks entries or has them out of
            // the usual order: each entry replaces the one of its name among
            // the level's own, or joins the level after its last entry.
            MDirPtr tail = marker;
            cur = nullptr;
            for (int k = 0; k < 10 && tail->next && !IsLevelName(tail->next->dir.name); k++) {
                tail = tail->next;
                if (!cur && std::strncmp(tail->dir.name, d.name, 8) == 0) cur = tail;
            }
            if (!cur) {
                cur = NewMasterEntry(w, d);
                cur->next = tail->next;
                tail->next = cur;
                if (last == tail) last = cur;
                // No entry of this name lies from the marker to here, so
                // the new one comes first unless one lies before the marker.
                if (!f.entry || f.place >= markerplace) f = FirstOfName{cur, markerplace};
            }
            irregular--;
        } else if (levels > 0) {
            cur = cur->next;
            if (!cur || std::strncmp(cur->dir.name, d.name, 8) != 0)
                ProgError("%s\" is not an understandable PWAD file (error with %s)", filename, name);
            levels--;
        } else if (appended > 0 && IsLevelEntryName(d.name)) {
            // The data of a level the master directory did not have belongs
            // after its own marker, not over the first level's entries.
            std::printf("   [Adding new entry %s]\n", name);
            cur = append(d, f);
            appended--;
        } else {
            appended = 0;
            irregular = 0;
            MDirPtr found = f.entry;
            if (!found) {
                std::printf("   [Adding new entry %s]\n", name);
                cur = append(d, f);
                if (IsLevelName(d.name)) appended = 10;
            } else if (IsLevelName(d.name)) {
                std::printf("   [Updating level %s]\n", name);
                cur = found;
                if (HasRegularLevelEntries(found)) {
                    levels = 10;
                } else {
                    marker = found;
                    markerplace = f.place;
                    irregular = 10;
                }
            } else {
                std::printf("   [Updating entry %s]\n", name);
                cur = found;
            }
        }
        cur->wadfile = w;
        cur->dir = d;
    }
}

void CloseUnusedWadFiles() {
    // One walk of the master directory marks the files in use, instead of a
    // walk per open file, and ends as soon as every file is marked.  Nothing
    // is allocated: this also runs when memory is short.
    int32_t unmarked = 0;
    for (WadPtr w = WadFileList; w; w = w->next, unmarked++)
        w->inuse = false;
    WadPtr seen = nullptr;
    for (MDirPtr m = MasterDir; m && unmarked > 0; m = m->next)
        if (m->wadfile != seen) {
            seen = m->wadfile;
            if (seen && !seen->inuse) {
                seen->inuse = true;
                unmarked--;
            }
        }
    WadPtr prev = nullptr, w = WadFileList;
    while (w) {
        WadPtr next = w->next;
        if (!w->inuse) {
            if (prev)
                prev->next = next;
            else
                WadFileList = next;
            ReleaseWad(w);
        } else
            prev = w;
        w = next;
    }
}

void CloseWadFiles() {
    // Both list heads are cleared before their nodes are freed, so the globals do not point to
    // released memory. Pointers into either list that were kept elsewhere are invalid afterwards.
    WadPtr w = WadFileList;
    WadFileList = nullptr;
    while (w) {
        WadPtr next = w->next;
        ReleaseWad(w);
        w = next;
    }
    MDirPtr m = MasterDir;
    MasterDir = nullptr;
    while (m) {
        MDirPtr next = m->next;
        FreeMemory(m);
        m = next;
    }
}
