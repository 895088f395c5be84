// Memory allocation with byte counting, an optional limit and one
// release-and-retry through the low-memory handler.
#include "memory/memory.h"

#include <cstdlib>
#include <cstring>

#include "platform/system.h"
#include "zelk/zelk.h"

namespace {

// Every block carries its size in front of it, so that the allocators can
// count what is in use and the resize functions know the old size.
struct alignas(16) BlockHeader {
    uint64_t size;
    uint64_t magic;
};
constexpr uint64_t kBlockMagic = 0x54414c564d454d31ull; // "TALVMEM1"

uint64_t InUse = 0;
uint64_t Limit = 0;
bool LimitRead = false;
int FailCount = 0;
uint64_t LastRounded = 0;
LowMemoryHandler LowMemory = nullptr;
SpareMemoryHandler SpareMemory = nullptr;

void ReadLimit() {
    if (LimitRead) return;
    LimitRead = true;
    const char *env = std::getenv("TALVERIN_HEAP");
    if (env && *env) Limit = std::strtoull(env, nullptr, 10);
}

// Sizes of 1024 bytes and more are rounded up to the next multiple of 4096.
uint64_t RoundSize(uint64_t size) {
    if (size >= 1024) size = (size + 4095) & ~uint64_t(4095);
    return size;
}

BlockHeader *HeaderOf(void *ptr) { return static_cast<BlockHeader *>(ptr) - 1; }

// One attempt; null when the system or the limit refuses.
void *TryAllocate(void *old, uint64_t size) {
    ReadLimit();
    if (FailCount > 0) {
        FailCount--;
        return nullptr;
    }
    uint64_t oldsize = old ? HeaderOf(old)->size : 0;
    if (Limit && InUse - oldsize + size > Limit) return nullptr;
    if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    void *raw = old ? std::realloc(HeaderOf(old), sizeof(BlockHeader) + size)
                    : std::malloc(sizeof(BlockHeader) + size);
    if (!raw) return nullptr;
    BlockHeader *h = static_cast<BlockHeader *>(raw);
    h->size = size;
    h->magic = kBlockMagic;
    InUse = InUse - oldsize + size;
    return h + 1;
}

void *Allocate(void *old, uint64_t size, const char *msg) {
    size = RoundSize(size);
    LastRounded = size;
    void *p = TryAllocate(old, size);
    if (!p) {
        // The release may move the very block being resized: retry on
        // where it is now.
        if (LowMemory) old = LowMemory(old);
        p = TryAllocate(old, size);
    }
    while (!p && SpareMemory && SpareMemory())
        p = TryAllocate(old, size);
    if (!p) ProgError(msg, static_cast<unsigned long>(size));
    return p;
}

void Release(void *ptr) {
    if (!ptr) return;
    BlockHeader *h = HeaderOf(ptr);
    InUse -= h->size;
    h->magic = 0;
    std::free(h);
}

} // namespace

void *GetMemory(uint16_t size) { return Allocate(nullptr, size, "out of memory (cannot allocate %lu bytes)"); }

void *ResizeMemory(void *old, uint16_t size) {
    if (!old) return GetMemory(size);
    return Allocate(old, size, "out of memory (cannot reallocate %lu bytes)");
}

void FreeMemory(void *ptr) { Release(ptr); }

void *GetFarMemory(uint32_t size) { return Allocate(nullptr, size, "out of memory (cannot allocate %lu far bytes)"); }

void *ResizeFarMemory(void *old, uint32_t size) {
    if (!old) return GetFarMemory(size);
    return Allocate(old, size, "out of memory (cannot reallocate %lu far bytes)");
}

void FreeFarMemory(void *ptr) { Release(ptr); }

uint64_t MemoryInUse() { return InUse; }

uint64_t MemoryLimit() {
    ReadLimit();
    return Limit;
}

void SetMemoryLimit(uint64_t bytes) {
    LimitRead = true;
    Limit = bytes;
}

uint64_t FreeMemoryFigure() {
    // Today's machines have gigabytes where the status bar was laid out for
    // six digits: in the LineDefs mode of a 640-pixel screen a figure of
    // more than eight digits runs into the scale beside it.
    const uint64_t most = 99999999;
    ReadLimit();
    uint64_t figure = Limit ? (Limit > InUse ? Limit - InUse : 0) : PlatformAvailableMemory();
    return figure < most ? figure : most;
}

void SetLowMemoryHandler(LowMemoryHandler handler) { LowMemory = handler; }

void SetSpareMemoryHandler(SpareMemoryHandler handler) { SpareMemory = handler; }

void *TryGetFarMemory(uint32_t size) {
    uint64_t rounded = RoundSize(size);
    LastRounded = rounded;
    return TryAllocate(nullptr, rounded);
}

void *TryResizeFarMemory(void *old, uint32_t size) {
    if (!old) return TryGetFarMemory(size);
    uint64_t rounded = RoundSize(size);
    LastRounded = rounded;
    return TryAllocate(old, rounded);
}

void FailNextAllocations(int count) { FailCount = count; }

uint64_t LastRoundedSize() { return LastRounded; }
