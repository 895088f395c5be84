// Memory allocation with byte counting, an optional limit and one
// release-and-retry through the low-memory handler.
#include "memory/memory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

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

// The node builder's planning threads allocate too, so the counter and the
// test settings are shared safely between threads.
std::atomic<uint64_t> InUse{0};
std::atomic<uint64_t> Limit{0};
std::atomic<bool> LimitRead{false};
std::atomic<int> FailCount{0};
std::atomic<int> HelperFailCount{0};
std::atomic<uint64_t> LastRounded{0};
LowMemoryHandler LowMemory = nullptr;
SpareMemoryHandler SpareMemory = nullptr;

// Set on a thread that must not end the program itself (the node builder's
// planning threads): its allocation failures throw std::bad_alloc instead.
thread_local bool HelperThread = false;

// Kept from the start and given back when memory has run out, so that the
// rescue of unsaved work can still open and write its file.
constexpr size_t kReserveBytes = 64 * 1024;
void *Reserve = std::malloc(kReserveBytes);

void ReadLimit() {
    if (LimitRead) return;
    const char *env = std::getenv("TALVERIN_HEAP");
    if (env && *env) Limit = std::strtoull(env, nullptr, 10);
    LimitRead = true;
}

// Sizes of 1024 bytes and more are rounded up to the next multiple of 4096.
uint64_t RoundSize(uint64_t size) {
    if (size >= 1024) size = (size + 4095) & ~uint64_t(4095);
    return size;
}

BlockHeader *HeaderOf(void *ptr) { return static_cast<BlockHeader *>(ptr) - 1; }

// Takes one failure asked for by FailNextAllocations (or, on a helper
// thread, FailHelperAllocations), if any is left.
bool TakeFailure(std::atomic<int> &count) {
    int n = count.load();
    while (n > 0)
        if (count.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

// Counts size - oldsize more bytes in use, unless that passes the limit.
bool Count(uint64_t oldsize, uint64_t size) {
    // Only the count itself is shared: no other memory is ordered by it.
    uint64_t limit = Limit.load(std::memory_order_relaxed), used = InUse.load(std::memory_order_relaxed);
    do {
        if (limit && used - oldsize + size > limit) return false;
    } while (!InUse.compare_exchange_weak(used, used - oldsize + size, std::memory_order_relaxed));
    return true;
}

// Small blocks (up to kSmallMost bytes) are cut from slabs of kSlabBytes
// and, once given back, kept for the next ones of their class (the size
// rounded up to 16): the node builder makes thousands of segs, sub-sectors
// and nodes for each level and drops them all when the level is written,
// and the system's allocator costs several times as much for each.  Every
// block of a class has the room of its largest size.  The slabs are never
// given back (a block cut on one thread may be in use on any other); the
// blocks given back are counted as free, as those the system's allocator
// keeps are.  A thread that ends leaves its kept blocks to the others.
constexpr uint64_t kSmallMost = 64;
constexpr int kSmallClasses = int(kSmallMost / 16) + 1;
constexpr size_t kSlabBytes = 64 * 1024;

// Room for the link too, in a block of no bytes.
int SmallClass(uint64_t size) { return size ? int((size + 15) / 16) : 1; }

struct SmallList {
    BlockHeader *head = nullptr, *tail = nullptr; // linked through their first word
    size_t count = 0;
    static BlockHeader *&Next(BlockHeader *h) { return *reinterpret_cast<BlockHeader **>(h + 1); }
    BlockHeader *Take() {
        BlockHeader *h = head;
        if (!h) return nullptr;
        head = Next(h), count--;
        if (!head) tail = nullptr;
        return h;
    }
    void Put(BlockHeader *h) {
        Next(h) = head;
        if (!head) tail = h;
        head = h;
        count++;
    }
    // Moves up to n of this list's blocks to l (all of them at once).
    void MoveTo(SmallList &l, size_t n) {
        if (n >= count) {
            if (!head) return;
            Next(tail) = l.head;
            if (!l.head) l.tail = tail;
            l.head = head;
            l.count += count;
            head = tail = nullptr;
            count = 0;
            return;
        }
        for (; n > 0; n--)
            l.Put(Take());
    }
};

// Blocks cut on one thread may be given back on another (a seg cut on a
// planning thread is written out on the first): a thread that keeps more
// than kKeptMost of a class gives kMoved of them to the others, and a
// thread that has none takes up to kMoved before it cuts new ones.
constexpr size_t kKeptMost = 4096, kMoved = 2048;

std::mutex SmallLock;                                 // for the two below
std::vector<void *> *Slabs = new std::vector<void *>; // every slab, reachable to the end
SmallList LeftBlocks[kSmallClasses];                  // given to the others
std::atomic<size_t> LeftCount{0};                     // blocks there, read without the lock

// A thread's: plain data, valid to the program's very end.
struct SmallBlocks {
    SmallList kept[kSmallClasses];
    char *next = nullptr, *end = nullptr; // what is left of this thread's slab
};
thread_local SmallBlocks Small;

// Gives the blocks a thread keeps to the others when it ends; made in each
// thread that keeps some.
struct SmallLeaver {
    ~SmallLeaver() {
        std::lock_guard<std::mutex> lock(SmallLock);
        for (int c = 0; c < kSmallClasses; c++) {
            LeftCount += Small.kept[c].count;
            Small.kept[c].MoveTo(LeftBlocks[c], SIZE_MAX);
        }
    }
};
thread_local SmallLeaver Leaver;

// A block of class c, or null when the system has no slab to give.
BlockHeader *GetSmall(int c) {
    SmallBlocks &b = Small;
    if (BlockHeader *h = b.kept[c].Take()) return h;
    if (LeftCount.load(std::memory_order_relaxed) > 0) {
        std::lock_guard<std::mutex> lock(SmallLock);
        size_t before = b.kept[c].count;
        LeftBlocks[c].MoveTo(b.kept[c], kMoved);
        LeftCount -= b.kept[c].count - before;
        if (BlockHeader *h = b.kept[c].Take()) return h;
    }
    const size_t bytes = sizeof(BlockHeader) + size_t(c) * 16;
    if (size_t(b.end - b.next) < bytes) {
        (void)&Leaver;
        char *slab = static_cast<char *>(std::malloc(kSlabBytes));
        if (!slab) return nullptr;
        std::lock_guard<std::mutex> lock(SmallLock);
        try {
            Slabs->push_back(slab);
        } catch (const std::bad_alloc &) {
            std::free(slab);
            return nullptr;
        }
        b.next = slab, b.end = slab + kSlabBytes;
    }
    BlockHeader *h = reinterpret_cast<BlockHeader *>(b.next);
    b.next += bytes;
    return h;
}

// Gives a block's memory back, without counting it.
void Drop(BlockHeader *h) {
    h->magic = 0;
    if (h->size > kSmallMost) {
        std::free(h);
        return;
    }
    int c = SmallClass(h->size);
    SmallList &l = Small.kept[c];
    if (!l.head) (void)&Leaver;
    l.Put(h);
    if (l.count > kKeptMost) {
        std::lock_guard<std::mutex> lock(SmallLock);
        l.MoveTo(LeftBlocks[c], kMoved);
        LeftCount += kMoved;
    }
}

// One attempt; null when the system or the limit refuses.  A block moves
// when it is resized from or to a small one.
void *TryAllocate(void *old, uint64_t size) {
    ReadLimit();
    if (TakeFailure(FailCount) || (HelperThread && TakeFailure(HelperFailCount))) return nullptr;
    uint64_t oldsize = old ? HeaderOf(old)->size : 0;
    if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    if (!Count(oldsize, size)) return nullptr;
    BlockHeader *h;
    if (old && oldsize > kSmallMost && size > kSmallMost) {
        h = static_cast<BlockHeader *>(std::realloc(HeaderOf(old), sizeof(BlockHeader) + size));
    } else {
        h = size <= kSmallMost ? GetSmall(SmallClass(size))
                               : static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size));
        if (h && old) {
            std::memcpy(h + 1, old, size_t(std::min(oldsize, size)));
            Drop(HeaderOf(old));
        }
    }
    if (!h) {
        InUse.fetch_sub(size - oldsize, std::memory_order_relaxed);
        return nullptr;
    }
    h->size = size;
    h->magic = kBlockMagic;
    return h + 1;
}

// Memory has run out for good: the fatal error, with the reserve given
// back first so that what ProgError does next has room.
[[noreturn]] void OutOfMemory(const char *msg, uint64_t size) {
    std::free(Reserve);
    Reserve = nullptr;
    ProgError(msg, static_cast<unsigned long>(size));
}

void *Allocate(void *old, uint64_t size, const char *msg) {
    size = RoundSize(size);
    LastRounded.store(size, std::memory_order_relaxed);
    void *p = TryAllocate(old, size);
    if (!p && HelperThread) throw std::bad_alloc();
    if (!p) {
        // The release may move the very block being resized: retry on
        // where it is now.
        if (LowMemory) old = LowMemory(old);
        p = TryAllocate(old, size);
    }
    while (!p && SpareMemory && SpareMemory())
        p = TryAllocate(old, size);
    if (!p) OutOfMemory(msg, size);
    return p;
}

void Release(void *ptr) {
    if (!ptr) return;
    BlockHeader *h = HeaderOf(ptr);
    InUse.fetch_sub(h->size, std::memory_order_relaxed);
    Drop(h);
}

constexpr const char *kFarMessage = "out of memory (cannot allocate %lu far bytes)";

} // namespace

void *GetMemory(uint16_t size) { return Allocate(nullptr, size, "out of memory (cannot allocate %lu bytes)"); }

void *ResizeMemory(void *old, uint16_t size) {
    if (!old) return GetMemory(size);
    return Allocate(old, size, "out of memory (cannot reallocate %lu bytes)");
}

void FreeMemory(void *ptr) { Release(ptr); }

void *GetFarMemory(uint32_t size) { return Allocate(nullptr, size, kFarMessage); }

void *ResizeFarMemory(void *old, uint32_t size) {
    if (!old) return GetFarMemory(size);
    return Allocate(old, size, "out of memory (cannot reallocate %lu far bytes)");
}

void FreeFarMemory(void *ptr) { Release(ptr); }

void *GetWorkMemory(size_t size) { return Allocate(nullptr, size, kFarMessage); }

void FreeWorkMemory(void *ptr) { Release(ptr); }

void MarkHelperThread() { HelperThread = true; }

uint64_t MemoryInUse() { return InUse; }

uint64_t MemoryLimit() {
    ReadLimit();
    return Limit;
}

void SetMemoryLimit(uint64_t bytes) {
    Limit = bytes;
    LimitRead = true;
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

int FailHelperAllocations(int count) { return HelperFailCount.exchange(count); }

uint64_t LastRoundedSize() { return LastRounded; }

// Every other allocation of the program (its strings and containers) goes
// through these: not counted against the limit, but a failure ends the
// program as the allocator's does, where the library would abort.  There is
// no release and retry here: code that holds a level array's address across
// such an allocation may rely on the array staying where it is.
void *operator new(size_t size) {
    if (size == 0) size = 1;
    void *p = std::malloc(size);
    if (!p) {
        if (HelperThread) throw std::bad_alloc();
        OutOfMemory(kFarMessage, RoundSize(size));
    }
    return p;
}

void *operator new[](size_t size) { return operator new(size); }

void *operator new(size_t size, const std::nothrow_t &) noexcept { return std::malloc(size ? size : 1); }

void *operator new[](size_t size, const std::nothrow_t &) noexcept { return std::malloc(size ? size : 1); }

void operator delete(void *ptr) noexcept { std::free(ptr); }

void operator delete[](void *ptr) noexcept { std::free(ptr); }

void operator delete(void *ptr, size_t) noexcept { std::free(ptr); }

void operator delete[](void *ptr, size_t) noexcept { std::free(ptr); }

void operator delete(void *ptr, const std::nothrow_t &) noexcept { std::free(ptr); }

void operator delete[](void *ptr, const std::nothrow_t &) noexcept { std::free(ptr); }
