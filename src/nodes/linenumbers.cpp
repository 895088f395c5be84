// Numbers for the lines that segs lie on.  Every seg of one line costs the
// same as a partition, so the search evaluates one seg per line; these
// numbers tell it which segs share a line, whichever way they point.
#include <mutex>
#include <numeric>
#include <utility>

#include "nodes/internal.h"

namespace nodes {

static uint64_t Hash(int64_t ab, int64_t c) {
    return uint64_t(ab) * 0x9E3779B97F4A7C15ull ^ uint64_t(c) * 0xC2B2AE3D27D4EB4Full;
}

int32_t LineTable::Number(const XY &s) {
    int64_t dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    if (dx == 0 && dy == 0) return -1;
    int64_t a, b;
    if (dx == 0)
        a = dy > 0 ? 1 : -1, b = 0;
    else if (dy == 0)
        a = 0, b = dx > 0 ? -1 : 1;
    else {
        int64_t g = std::gcd(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        a = dy / g, b = -dx / g;
    }
    int32_t dir = 0;
    if (a < 0 || (a == 0 && b < 0)) {
        a = -a, b = -b;
        dir = 1;
    }
    if (!shared_) return Find(a, b, a * s.x1 + b * s.y1) * 2 + dir;
    std::lock_guard<std::mutex> lock(mutex_);
    return Find(a, b, a * s.x1 + b * s.y1) * 2 + dir;
}

int32_t LineTable::Count() {
    if (!shared_) return count_;
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

int32_t LineTable::Find(int64_t a, int64_t b, int64_t c) {
    int64_t ab = (a << 18) | (b + 131072); // a < 2^17, |b| < 2^17
    uint64_t h = Hash(ab, c);
    size_t mask = slots_.size() - 1;
    for (size_t k = (h >> 20) & mask;; k = (k + 1) & mask) {
        Slot &s = slots_[k];
        if (s.id < 0) {
            s = {ab, c, count_++};
            if (size_t(count_) * 2 > slots_.size()) Grow();
            return count_ - 1;
        }
        if (s.ab == ab && s.c == c) return s.id;
    }
}

// The table stays as it was when there is no memory for the larger one (a
// planning thread then gives its work back; the table is still usable).
void LineTable::Grow() {
    Vec<Slot> grown(slots_.size() * 2, Slot{});
    size_t mask = grown.size() - 1;
    for (const Slot &s : slots_) {
        if (s.id < 0) continue;
        uint64_t h = Hash(s.ab, s.c);
        size_t k = (h >> 20) & mask;
        while (grown[k].id >= 0)
            k = (k + 1) & mask;
        grown[k] = s;
    }
    slots_.swap(grown);
}

} // namespace nodes
