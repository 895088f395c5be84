// Texture name lists: the wall textures of TEXTURE1 and TEXTURE2 and the
// flats between F1_START/F1_END and F2_START/F2_END, each list sorted.
#include <cstdlib>
#include <cstring>

#include "levels/levels.h"
#include "memory/memory.h"
#include "zelk/zelk.h"

int16_t NumWTexture = 0;
char **WTexture = nullptr;
int16_t NumFTexture = 0;
char **FTexture = nullptr;

namespace {

char *NewName(const char *src, size_t len) {
    char *n = static_cast<char *>(GetMemory(9));
    std::memset(n, 0, 9);
    std::memcpy(n, src, len > 8 ? 8 : len);
    return n;
}

void Warning(const char *text) {
    std::printf("Warning: %s\n", text);
    LogMessage(": Warning: %s\n", text);
}

// Grows a list of names by the given number of entries.
char **GrowList(char **list, int32_t oldcount, int32_t add) {
    uint32_t bytes = uint32_t(oldcount + add) * sizeof(char *);
    return static_cast<char **>(list ? ResizeFarMemory(list, bytes) : GetFarMemory(bytes));
}

// Appends the names of the textures defined in one texture entry.  An entry
// that is missing, or whose count or offsets point outside it, gives only the
// names that lie inside it, with a warning.
void AppendTextureNames(const char *entryname) {
    MDirPtr e = FindMasterDir(MasterDir, entryname);
    char msg[160];
    if (!e) {
        std::snprintf(msg, sizeof msg, "there is no %s entry; its wall textures are not listed.", entryname);
        Warning(msg);
        return;
    }
    CheckEntryInFile(e->wadfile, e->dir.start, e->dir.size);
    int32_t size = e->dir.size;
    if (size < 4) {
        std::snprintf(msg, sizeof msg,
                      "the %s entry is too short to hold a texture count; no textures listed.", entryname);
        Warning(msg);
        return;
    }
    BasicWadSeek(e->wadfile, e->dir.start);
    int32_t n;
    BasicWadRead(e->wadfile, &n, 4);
    // An offset table that does not fit would make names of whatever bytes
    // follow it: take nothing from such an entry.
    if (n < 0 || n > (size - 4) / 4) {
        std::snprintf(msg, sizeof msg,
                      "the %s entry claims %ld textures but is only %ld bytes long; its textures "
                      "are not listed.",
                      entryname, static_cast<long>(n), static_cast<long>(size));
        Warning(msg);
        return;
    }
    if (n > 32767 - NumWTexture) {
        Warning("too many wall textures; only the first 32767 are listed.");
        n = 32767 - NumWTexture;
    }
    if (n == 0) return;
    int32_t *offsets = static_cast<int32_t *>(GetFarMemory(uint32_t(n) * 4));
    BasicWadRead(e->wadfile, offsets, n * 4);
    WTexture = GrowList(WTexture, NumWTexture, n);
    int32_t bad = 0;
    for (int32_t i = 0; i < n; i++) {
        int32_t off = offsets[i];
        if (off < 0 || off > size - 8) {
            if (bad++ < 10) {
                std::snprintf(msg, sizeof msg,
                              "texture #%ld of the %s entry lies outside the entry; ignored.",
                              static_cast<long>(i), entryname);
                Warning(msg);
            }
            continue;
        }
        char name[8];
        BasicWadSeek(e->wadfile, e->dir.start + off);
        BasicWadRead(e->wadfile, name, 8);
        WTexture[NumWTexture++] = NewName(name, 8);
    }
    if (bad > 10) {
        std::snprintf(msg, sizeof msg, "%ld more textures of the %s entry lie outside the entry; ignored.",
                      static_cast<long>(bad - 10), entryname);
        Warning(msg);
    }
    FreeFarMemory(offsets);
}

// Appends the names of the master entries between a start marker and its end
// marker (or the end of the master directory).
void AppendFlatNames(const char *startname, const char *endname) {
    MDirPtr start = FindMasterDir(MasterDir, startname);
    if (!start) {
        char msg[160];
        std::snprintf(msg, sizeof msg, "there is no %s entry; the flats of that range are not listed.",
                      startname);
        Warning(msg);
        return;
    }
    int32_t n = 0;
    for (MDirPtr m = start->next; m && std::strncmp(m->dir.name, endname, 8) != 0; m = m->next)
        n++;
    if (n > 32767 - NumFTexture) n = 32767 - NumFTexture;
    if (n == 0) return;
    FTexture = GrowList(FTexture, NumFTexture, n);
    MDirPtr m = start->next;
    for (int32_t i = 0; i < n; i++, m = m->next)
        FTexture[NumFTexture++] = NewName(m->dir.name, 8);
}

void ForgetList(char **&list, int16_t &count) {
    for (int16_t i = 0; i < count; i++)
        FreeMemory(list[i]);
    FreeFarMemory(list);
    list = nullptr;
    count = 0;
}

} // namespace

int SortTextures(const void *a, const void *b) {
    return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

void ReadWTextureNames() {
    std::printf("Reading wall texture names\n");
    WTexture = static_cast<char **>(GetFarMemory(sizeof(char *)));
    WTexture[0] = NewName("-", 1);
    NumWTexture = 1;
    AppendTextureNames("TEXTURE1");
    AppendTextureNames("TEXTURE2");
    std::qsort(WTexture, size_t(NumWTexture), sizeof(char *), SortTextures);
}

void ForgetWTextureNames() {
    ForgetList(WTexture, NumWTexture);
}

void ReadFTextureNames() {
    std::printf("Reading floor/ceiling texture names\n");
    AppendFlatNames("F1_START", "F1_END");
    AppendFlatNames("F2_START", "F2_END");
    if (NumFTexture > 0) std::qsort(FTexture, size_t(NumFTexture), sizeof(char *), SortTextures);
}

void ForgetFTextureNames() {
    ForgetList(FTexture, NumFTexture);
}
