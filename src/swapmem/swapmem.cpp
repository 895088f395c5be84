// Swapping the level arrays to temporary files.
#include "swapmem/swapmem.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "memory/memory.h"
#include "platform/system.h"
#include "zelk/zelk.h"

namespace {

// Moves level arrays between memory blocks and temporary files through the Arrays table, which
// ties each array's pointer, count, handle and needed flag together. ObjectsNeeded sets the flags
// and SwapInObjects loads what is flagged; FreeSomeMemory writes out the loaded arrays and then
// loads the flagged ones again. GetFarMemory inside SwapIn can lead back into FreeSomeMemory, so
// the handle and FilesBeingRead are updated before that call. A swapped array's count must not
// change, because SizeOf derives the length to read back from it.
const char kInMemory[] = "...";
const char kTempPrefix[] = "{TALVER}";
constexpr uint32_t kPiece = 32768;

// Names of files being read back by SwapIn: their handles already say "...",
// so that a nested release does not read them twice, but a fatal error in
// the middle must still be able to delete them.
struct FileBeingRead {
    int kind;
    std::string name;
};
std::vector<FileBeingRead> FilesBeingRead;

std::string History;

// The level module's description of its arrays.
using ArrayRef = SwapArray;
SwapArray (&Arrays)[5] = SwapArrays;

ArrayRef *ArrayOfKind(int kind) {
    for (ArrayRef &a : Arrays)
        if (a.kind == kind) return &a;
    return nullptr;
}

// Compares addresses, not text, since several handles can hold "..." at once; SwapIn relies on
// this when it asks for the kind after resetting the handle. A handle outside the table gives 0.
int KindOfHandle(const SwapHandle &h) {
    for (ArrayRef &a : Arrays)
        if (a.handle == &h) return a.kind;
    return 0;
}

void Record(const char *what, const SwapHandle &h, uint32_t size) {
    // Keeps a history that nobody takes bounded: once past 65536 characters the whole text is
    // dropped and recording starts afresh with the current swap.
    if (History.size() > 65536) History.clear();
    if (!History.empty()) History += ' ';
    History += what;
    History += ' ' + std::to_string(KindOfHandle(h)) + ' ' + std::to_string(size);
}

uint32_t SizeOf(const ArrayRef &a) {
    // A negative count would wrap to a huge size, so callers test for a count above 0 first.
    return uint32_t(*a.count) * a.recsize;
}

// The allocators' release: the release may swap out the very level array
// being resized (and bring it back elsewhere if it is needed).
void *ReleaseForRetry(void *block) {
    int kind = LevelArrayKind(block);
    FreeSomeMemory();
    return kind ? LevelArrayInMemory(kind) : block;
}

} // namespace

SwapHandle ThingsH = kInMemory, LineDefsH = kInMemory, SideDefsH = kInMemory, VertexesH = kInMemory,
           SectorsH = kInMemory;
Bool NeedThings = 0, NeedLineDefs = 0, NeedSideDefs = 0, NeedVertexes = 0, NeedSectors = 0;

void InitSwap() {
    for (ArrayRef &a : Arrays)
        *a.handle = kInMemory;
    InstallSwapper();
}

void InstallSwapper() {
    SetLowMemoryHandler(ReleaseForRetry);
}

void ObjectsNeeded(int objtype, ...) {
    for (ArrayRef &a : Arrays)
        *a.need = 0;
    va_list args;
    va_start(args, objtype);
    for (int kind = objtype; kind > 0; kind = va_arg(args, int))
        if (ArrayRef *a = ArrayOfKind(kind)) *a->need = 1;
    va_end(args);
    SwapInObjects();
}

void SwapInObjects() {
    for (ArrayRef &a : Arrays)
        if (*a.need && *a.count > 0 && !*a.ptr) *a.ptr = SwapIn(*a.handle, SizeOf(a));
}

void FreeSomeMemory() {
    for (int i = 4; i >= 0; i--) {
        ArrayRef &a = Arrays[i];
        if (*a.count > 0 && *a.ptr) {
            SwapOut(*a.ptr, *a.handle, SizeOf(a));
            *a.ptr = nullptr;
        }
    }
    SwapInObjects();
}

void SwapOut(void *ptr, SwapHandle &handle, uint32_t size) {
    std::string name;
    // The file is created together with its name, so that nothing can take
    // the name between the two.
    FILE *f = PlatformCreateTempFile(kTempPrefix, name);
    if (!f) ProgError("error creating temporary file \"%s\"", (std::string(kTempPrefix) + "XXXXXX").c_str());
    // Set before the first write, so that DiscardSwapFiles can delete a half-written file if an
    // error strikes. FreeSomeMemory clears the array's pointer only after SwapOut returns, so
    // SwapFileOf does not offer the partial file meanwhile.
    handle = name;
    const char *p = static_cast<const char *>(ptr);
    uint32_t left = size;
    while (left > 0) {
        // For example, 70000 bytes go out as pieces of 32768, 32768 and 4464.
        uint32_t n = left > kPiece ? kPiece : left;
        if (std::fwrite(p, 1, n, f) != n) {
            std::fclose(f);
            ProgError("error writing to temporary file \"%s\"", name.c_str());
        }
        p += n;
        left -= n;
    }
    // Buffered data may be written only at closing, so a failure here counts as a write error; the
    // block is still held at this point.
    if (std::fclose(f) != 0) ProgError("error writing to temporary file \"%s\"", name.c_str());
    Record("out", handle, size);
    FreeFarMemory(ptr);
}

void *SwapIn(SwapHandle &handle, uint32_t size) {
    if (handle == kInMemory) return nullptr;
    std::string name = handle;
    handle = kInMemory;
    FilesBeingRead.push_back({KindOfHandle(handle), name});
    char *block = static_cast<char *>(GetFarMemory(size));
    FILE *f = PlatformOpenTempFile(name.c_str());
    if (!f) ProgError("error opening temporary file \"%s\"", name.c_str());
    char *p = block;
    uint32_t left = size;
    while (left > 0) {
        uint32_t n = left > kPiece ? kPiece : left;
        if (std::fread(p, 1, n, f) != n) {
            std::fclose(f);
            ProgError("error reading from temporary file \"%s\"", name.c_str());
        }
        p += n;
        left -= n;
    }
    std::fclose(f);
    std::remove(name.c_str());
    for (size_t i = FilesBeingRead.size(); i-- > 0;)
        if (FilesBeingRead[i].name == name) {
            FilesBeingRead.erase(FilesBeingRead.begin() + static_cast<long>(i));
            break;
        }
    Record("in", handle, size);
    return block;
}

void DiscardSwapFiles() {
    // The pointers and counts are left alone, so a later SwapIn for such an array finds "..." and
    // returns null.
    for (ArrayRef &a : Arrays)
        if (*a.handle != kInMemory) {
            std::remove(a.handle->c_str());
            *a.handle = kInMemory;
        }
    for (const FileBeingRead &f : FilesBeingRead)
        std::remove(f.name.c_str());
    FilesBeingRead.clear();
}

const char *SwapFileOf(int objtype) {
    ArrayRef *a = ArrayOfKind(objtype);
    if (!a || *a->ptr || *a->count <= 0) return nullptr;
    if (*a->handle != kInMemory) return a->handle->c_str();
    for (size_t i = FilesBeingRead.size(); i-- > 0;)
        if (FilesBeingRead[i].kind == objtype) return FilesBeingRead[i].name.c_str();
    return nullptr;
}

int LevelArrayKind(const void *block) {
    // Swapped-out arrays have null pointers, so without this test a null block would match the
    // first of them.
    if (!block) return 0;
    for (ArrayRef &a : Arrays)
        if (*a.ptr == block) return a.kind;
    return 0;
}

void *LevelArrayInMemory(int objtype) {
    ArrayRef *a = ArrayOfKind(objtype);
    if (!a) return nullptr;
    if (!*a->ptr && *a->count > 0) {
        void *block = SwapIn(*a->handle, SizeOf(*a));
        *a->ptr = block;
    }
    return *a->ptr;
}

std::string TakeSwapHistory() {
    std::string h;
    h.swap(History);
    return h;
}
