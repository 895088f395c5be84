// The undo history: a copy of the level arrays as of the last step, and the
// steps as the records that differ from one position to the next.
#include "undo/undo.h"

#include <cstring>
#include <new>

#include "levels/levels.h"
#include "memory/memory.h"
#include "swapmem/swapmem.h"

namespace {

constexpr int kArrays = 5;
const int kKinds[kArrays] = {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR};
const uint32_t kRecordSize[kArrays] = {sizeof(Thing), sizeof(LineDef), sizeof(SideDef), sizeof(Vertex),
                                       sizeof(Sector)};
enum { A_THINGS, A_LINEDEFS, A_SIDEDEFS, A_VERTEXES, A_SECTORS };

int16_t *const kCount[kArrays] = {&NumThings, &NumLineDefs, &NumSideDefs, &NumVertexes, &NumSectors};

struct Flags {
    Bool changes = 0, mapchanges = 0;
    bool operator==(const Flags &o) const { return changes == o.changes && mapchanges == o.mapchanges; }
};

// Records [at, at + oldlen) before the step became [at, at + newlen) after
// it; their bytes lie in the step's block at olddata and newdata.  Within an
// array whose count is unchanged every range keeps its length; an array
// whose count changed has one range, between the common start and end.
struct Range {
    int32_t at, oldlen, newlen;
    uint32_t olddata, newdata;
};

struct ArrayChange {
    int16_t oldcount, newcount;
    uint32_t first, nranges; // into the step's range table
};

// One step, in one block: this header, the range table, the records.
struct Step {
    Step *older, *newer;
    uint32_t bytes;
    Flags after; // the flags of the position after the step
    // Whether the step changed what the derived data is built from, so that
    // a rebuild on saving makes the positions on its other side stale.
    bool geometry;
    ArrayChange arrays[kArrays];
};

Range *RangesOf(Step *s) {
    return reinterpret_cast<Range *>(s + 1);
}
char *DataOf(Step *s) {
    return reinterpret_cast<char *>(s);
}

struct History {
    bool on = false;      // the copy is taken
    bool pending = false; // a step is under way
    // Taking the copy or applying a step: the copy must stay.  While a step
    // is recorded the copy may go under memory pressure; the recording then
    // stops, and the history starts afresh at the next step.
    bool busy = false;
    Step *inuse = nullptr;
    void *copy[kArrays] = {};
    uint32_t copysize[kArrays] = {};
    int16_t copycount[kArrays] = {};
    Step *oldest = nullptr, *newest = nullptr;
    Step *current = nullptr; // the newest step applied; none at the oldest position
    Flags base;              // the flags of the oldest position
    uint64_t bytes = 0;
    uint64_t limit = 64ull << 20;
};
History H;

// ---- Helpers -------------------------------------------------------------------

Flags FlagsNow() {
    return {MadeChanges, MadeMapChanges};
}

Flags PositionFlags(Step *s) {
    return s ? s->after : H.base;
}

// The needed set of the swapper as the caller had it, given back on leaving.
struct KeepNeeded {
    Bool need[kArrays];
    KeepNeeded() {
        for (int i = 0; i < kArrays; i++)
            need[i] = *SwapArrays[i].need;
    }
    ~KeepNeeded() {
        int kinds[kArrays + 1] = {};
        int n = 0;
        for (int i = 0; i < kArrays; i++)
            if (need[i]) kinds[n++] = SwapArrays[i].kind;
        ObjectsNeeded(kinds[0], kinds[1], kinds[2], kinds[3], kinds[4], kinds[5]);
    }
};

// The level array in memory whatever the needed set (none when empty).
char *ArrayBlock(int a) {
    return static_cast<char *>(LevelArrayInMemory(kKinds[a]));
}

uint64_t Budget() {
    uint64_t most = H.limit;
    if (uint64_t limit = MemoryLimit()) {
        uint64_t others = MemoryInUse() - H.bytes;
        uint64_t left = limit > others ? limit - others : 0;
        if (left / 2 < most) most = left / 2;
    }
    return most;
}

void FreeStep(Step *s) {
    H.bytes -= s->bytes;
    FreeFarMemory(s);
}

bool DropOldestStep() {
    Step *s = H.oldest;
    if (!s || !H.current || s == H.inuse) return false;
    H.base = s->after;
    H.oldest = s->newer;
    if (H.oldest)
        H.oldest->older = nullptr;
    else
        H.newest = nullptr;
    if (H.current == s) H.current = nullptr;
    FreeStep(s);
    return true;
}

bool DropNewestRedoStep() {
    Step *s = H.newest;
    if (!s || s == H.current || s == H.inuse) return false;
    H.newest = s->older;
    if (H.newest)
        H.newest->newer = nullptr;
    else
        H.oldest = nullptr;
    FreeStep(s);
    return true;
}

void DropRedoSteps() {
    while (DropNewestRedoStep()) {
    }
}

void Off() {
    for (Step *s = H.oldest; s;) {
        Step *next = s->newer;
        FreeFarMemory(s);
        s = next;
    }
    for (int a = 0; a < kArrays; a++) {
        FreeFarMemory(H.copy[a]);
        H.copy[a] = nullptr;
        H.copysize[a] = 0;
        H.copycount[a] = 0;
    }
    H.on = H.pending = false;
    H.current = H.oldest = H.newest = nullptr;
    H.bytes = 0;
}

// A block of the history: dropping old steps until it fits the budget and
// the allocator gives it.  None when even without steps it does not.
void *HistoryBlock(void *old, uint32_t oldsize, uint32_t size) {
    for (;;) {
        if (H.bytes - oldsize + size <= Budget()) {
            void *p = TryResizeFarMemory(old, size);
            if (p) {
                H.bytes = H.bytes - oldsize + size;
                return p;
            }
        }
        if (!DropOldestStep() && !DropNewestRedoStep()) return nullptr;
    }
}

// The copy of array a made equal to the level's array.
bool UpdateCopy(int a) {
    uint32_t size = uint32_t(*kCount[a]) * kRecordSize[a];
    // Bringing the array in may take the copy (while recording).
    const char *level = size ? ArrayBlock(a) : nullptr;
    if (!H.on) return false;
    if (size > H.copysize[a]) {
        void *p = HistoryBlock(H.copy[a], H.copysize[a], size);
        if (!p) return false;
        H.copy[a] = p;
        H.copysize[a] = size;
    }
    H.copycount[a] = *kCount[a];
    if (size) std::memcpy(H.copy[a], level, size);
    return true;
}

bool TakeCopy() {
    uint64_t size = 0;
    for (int a = 0; a < kArrays; a++)
        size += uint64_t(*kCount[a]) * kRecordSize[a];
    if (size > Budget()) return false;
    for (int a = 0; a < kArrays; a++)
        if (!UpdateCopy(a)) return false;
    return true;
}

// ---- Comparing ------------------------------------------------------------------

// The runs of records of array a that differ between the copy and the
// level, handed to emit(at, oldlen, newlen) in ascending order.  Runs apart
// by fewer records than a range costs are joined.
template <class Emit> void CompareArray(int a, Emit emit) {
    // Bringing the array in may take the copy (while recording).
    const char *n = ArrayBlock(a);
    if (!H.on) return;
    const char *o = static_cast<const char *>(H.copy[a]);
    int32_t oc = H.copycount[a], nc = *kCount[a];
    size_t rs = kRecordSize[a];
    if (oc != nc) {
        int32_t least = oc < nc ? oc : nc, head = 0, tail = 0;
        while (head < least && std::memcmp(o + head * rs, n + head * rs, rs) == 0)
            head++;
        while (tail < least - head &&
               std::memcmp(o + (oc - 1 - tail) * rs, n + (nc - 1 - tail) * rs, rs) == 0)
            tail++;
        emit(head, oc - head - tail, nc - head - tail);
        return;
    }
    if (nc == 0 || std::memcmp(o, n, size_t(nc) * rs) == 0) return;
    const int32_t join = static_cast<int32_t>(sizeof(Range) / (2 * rs));
    int32_t start = -1, last = -1;
    for (int32_t i = 0; i < nc; i++) {
        if (std::memcmp(o + i * rs, n + i * rs, rs) == 0) continue;
        if (start >= 0 && i - last - 1 > join) {
            emit(start, last - start + 1, last - start + 1);
            start = -1;
        }
        if (start < 0) start = i;
        last = i;
    }
    if (start >= 0) emit(start, last - start + 1, last - start + 1);
}

// Whether the records differ in what the nodes, REJECT and BLOCKMAP are
// built from.
bool GeometryDiffers(int a, const char *o, const char *n, int32_t len) {
    if (a == A_VERTEXES) return true;
    for (int32_t i = 0; i < len; i++) {
        if (a == A_LINEDEFS) {
            const LineDef *x = reinterpret_cast<const LineDef *>(o) + i,
                          *y = reinterpret_cast<const LineDef *>(n) + i;
            if (x->start != y->start || x->end != y->end || x->sidedef1 != y->sidedef1 ||
                x->sidedef2 != y->sidedef2)
                return true;
        } else if (a == A_SIDEDEFS) {
            const SideDef *x = reinterpret_cast<const SideDef *>(o) + i,
                          *y = reinterpret_cast<const SideDef *>(n) + i;
            if (x->sector != y->sector) return true;
        }
    }
    return false;
}

// ---- Applying -------------------------------------------------------------------

// Array a of the level from one side of the step to the other (undo: back
// to the records before it).
void ApplyArray(Step *s, int a, bool undo) {
    const ArrayChange &c = s->arrays[a];
    if (c.nranges == 0) return;
    size_t rs = kRecordSize[a];
    int32_t from = undo ? c.newcount : c.oldcount, to = undo ? c.oldcount : c.newcount;
    Range *r = RangesOf(s) + c.first;
    if (from == to) {
        char *p = ArrayBlock(a);
        for (uint32_t i = 0; i < c.nranges; i++)
            std::memcpy(p + r[i].at * rs, DataOf(s) + (undo ? r[i].olddata : r[i].newdata),
                        size_t(r[i].oldlen) * rs);
        return;
    }
    int32_t fromlen = undo ? r->newlen : r->oldlen, tolen = undo ? r->oldlen : r->newlen;
    int32_t tail = from - r->at - fromlen;
    if (to > from) ResizeLevelArray(kKinds[a], to);
    char *p = ArrayBlock(a);
    if (p && tail > 0) std::memmove(p + (r->at + tolen) * rs, p + (r->at + fromlen) * rs, size_t(tail) * rs);
    if (p && tolen > 0)
        std::memcpy(p + r->at * rs, DataOf(s) + (undo ? r->olddata : r->newdata), size_t(tolen) * rs);
    if (to < from) ResizeLevelArray(kKinds[a], to);
}

bool Apply(Step *s, bool undo) {
    KeepNeeded keep;
    H.busy = true;
    H.inuse = s;
    for (int a = 0; a < kArrays; a++)
        ApplyArray(s, a, undo);
    bool copied = true;
    for (int a = 0; a < kArrays && copied; a++)
        if (s->arrays[a].nranges) copied = UpdateCopy(a);
    H.inuse = nullptr;
    H.busy = false;
    Flags f = undo ? PositionFlags(s->older) : s->after;
    if (undo)
        H.current = s->older;
    else
        H.current = s;
    MadeChanges = f.changes;
    MadeMapChanges = f.mapchanges;
    H.pending = false;
    // Without room to follow the level the copy is wrong: the history
    // starts afresh at the next step.
    if (!copied) Off();
    return true;
}

// ---- The flags of a save ----------------------------------------------------------

// The arrays are unchanged but the flags are not: a save (the flags cleared)
// or a command that marked the level as changed without changing it.
void TakeFlags(Flags now) {
    Flags was = PositionFlags(H.current);
    if (was.changes && !now.changes) {
        // The file now holds this position: every other one differs from it.
        H.base.changes = 1;
        for (Step *s = H.oldest; s; s = s->newer)
            s->after.changes = 1;
    }
    if (was.mapchanges && !now.mapchanges) {
        // The derived data was rebuilt for this position: another position
        // needs a rebuild when a step between the two changed the geometry.
        bool differs = false;
        for (Step *s = H.current; s; s = s->older) {
            differs = differs || s->geometry;
            if (s->older)
                s->older->after.mapchanges = differs;
            else
                H.base.mapchanges = differs;
        }
        differs = false;
        for (Step *s = H.current ? H.current->newer : H.oldest; s; s = s->newer) {
            differs = differs || s->geometry;
            s->after.mapchanges = differs;
        }
    }
    if (H.current)
        H.current->after = now;
    else
        H.base = now;
}

// ---- Recording --------------------------------------------------------------------

void Record() {
    KeepNeeded keep;
    Flags now = FlagsNow();
    // First the sizes, then one block for the whole step.
    uint32_t nranges = 0;
    uint64_t data = 0;
    bool geometry = false;
    for (int a = 0; a < kArrays; a++) {
        CompareArray(a, [&](int32_t at, int32_t oldlen, int32_t newlen) {
            nranges++;
            data += uint64_t(oldlen + newlen) * kRecordSize[a];
            if (oldlen != newlen && a != A_THINGS) geometry = true;
            if (oldlen == newlen && !geometry)
                geometry = GeometryDiffers(a, static_cast<const char *>(H.copy[a]) + at * kRecordSize[a],
                                           ArrayBlock(a) + at * kRecordSize[a], oldlen);
        });
        if (!H.on) return;
    }
    if (nranges == 0) {
        if (!(now == PositionFlags(H.current))) TakeFlags(now);
        return;
    }
    DropRedoSteps();
    uint64_t size = sizeof(Step) + uint64_t(nranges) * sizeof(Range) + data;
    void *block = size <= UINT32_MAX ? HistoryBlock(nullptr, 0, static_cast<uint32_t>(size)) : nullptr;
    if (!block) {
        // No room even for this step alone: it cannot be undone, and the
        // history goes on from the level as it is now.
        Off();
        return;
    }
    Step *s = new (block) Step{};
    s->bytes = static_cast<uint32_t>(size);
    s->after = now;
    s->geometry = geometry;
    Range *r = RangesOf(s);
    uint32_t at = static_cast<uint32_t>(sizeof(Step) + uint64_t(nranges) * sizeof(Range));
    uint32_t next = 0;
    for (int a = 0; a < kArrays; a++) {
        ArrayChange &c = s->arrays[a];
        c.oldcount = H.copycount[a];
        c.newcount = *kCount[a];
        c.first = next;
        size_t rs = kRecordSize[a];
        CompareArray(a, [&](int32_t pos, int32_t oldlen, int32_t newlen) {
            Range &g = r[next++];
            g = {pos, oldlen, newlen, at, at + uint32_t(oldlen) * uint32_t(rs)};
            if (oldlen)
                std::memcpy(DataOf(s) + g.olddata, static_cast<const char *>(H.copy[a]) + pos * rs,
                            size_t(oldlen) * rs);
            if (newlen) std::memcpy(DataOf(s) + g.newdata, ArrayBlock(a) + pos * rs, size_t(newlen) * rs);
            at = g.newdata + uint32_t(newlen) * uint32_t(rs);
        });
        c.nranges = next - c.first;
        if (!H.on) {
            // The history gave its memory back meanwhile (the step's block
            // was not yet part of it).
            FreeFarMemory(block);
            return;
        }
    }
    s->older = H.newest;
    if (H.newest)
        H.newest->newer = s;
    else
        H.oldest = s;
    H.newest = H.current = s;
    // Growing the copy may drop the oldest steps, this one among them: what
    // changed is read before.
    bool changed[kArrays];
    for (int a = 0; a < kArrays; a++)
        changed[a] = s->arrays[a].nranges != 0;
    bool copied = true;
    for (int a = 0; a < kArrays && copied; a++)
        if (changed[a]) copied = UpdateCopy(a);
    if (!copied) Off();
}

} // namespace

void ForgetUndoHistory() {
    Off();
}

void BeginUndoStep() {
    if (!H.on) {
        KeepNeeded keep;
        H.on = H.busy = true;
        bool taken = TakeCopy();
        H.busy = false;
        if (!taken) {
            Off();
            return;
        }
        H.base = FlagsNow();
    }
    H.pending = true;
}

void EndUndoStep() {
    if (!H.pending) return;
    H.pending = false;
    if (H.on) Record();
}

void NextUndoStep() {
    if (!H.pending) return;
    EndUndoStep();
    BeginUndoStep();
}

// A change made outside any step (none should be) becomes a step of its own
// before anything is undone or redone, so that a step is only ever applied
// to the level it was recorded on.
static void CatchUp() {
    H.pending = false;
    if (H.on) Record();
}

bool UndoChange() {
    CatchUp();
    if (!H.on || !H.current) return false;
    return Apply(H.current, true);
}

bool RedoChange() {
    CatchUp();
    if (!H.on) return false;
    Step *s = H.current ? H.current->newer : H.oldest;
    if (!s) return false;
    return Apply(s, false);
}

int UndoStepCount() {
    int n = 0;
    for (Step *s = H.current; s; s = s->older)
        n++;
    return n;
}

int RedoStepCount() {
    int n = 0;
    for (Step *s = H.current ? H.current->newer : H.oldest; s; s = s->newer)
        n++;
    return n;
}

uint64_t UndoHistoryBytes() {
    return H.bytes;
}

void SetUndoHistoryLimit(uint64_t bytes) {
    H.limit = bytes;
}

uint64_t UndoHistoryLimit() {
    return H.limit;
}

bool ReleaseUndoMemory() {
    if (DropOldestStep() || DropNewestRedoStep()) return true;
    if (H.busy || !H.on) return false;
    Off();
    return true;
}
