// The BSP node builder.
//
// The builder works on regions held as flat arrays: each region's segs with
// their coordinates and the number of the line each lies on, in list order.
// The children's arrays are made while the parent's segs are divided, so the
// vertex array is read once, at the start.
//
// The partition is the seg of least cost (the larger side plus SplitFactor
// per split), the earlier seg on ties.  Some facts make the search cheap
// without changing its answer:
//  - how a seg is classified against a candidate depends only on the
//    candidate's line and direction (the split point, computed exactly and
//    truncated, is the same whichever seg of the line defines it, and the
//    refusal near an end looks only at the seg being split), and reversing
//    the direction swaps the two sides.  So every seg of a line costs the
//    same and one evaluation per line is enough; its seg is the line's
//    earliest.  (A zero-length seg lying on the line breaks the symmetry of
//    the reversal: a region holding one evaluates each direction apart.)
//  - a candidate's cost only grows as segs are counted (for a split factor
//    of 0 or more), so lines are tried in order of a lower bound and dropped
//    as soon as they can no longer beat the best so far.
//  - a seg whose ends both lie strictly on one side of a line is counted on
//    that side without further test.  For an axis-parallel line such segs
//    are counted from sorted coordinates; for a diagonal one, from a tree of
//    boxes over the region's segs, whole boxes at once.  Only the segs that
//    reach the line are classified.  A child's sorted coordinates and tree
//    are made from its parent's, not anew.
// FindNodeLinePlain keeps the plain evaluation, seg against seg, for checks
// and for negative split factors.
//
// With NodesThreads above 1 the tree is planned ahead on other threads (see
// PlanPool); the segs, vertices, sub-sectors and nodes are still made on the
// calling thread, in the order of the one-thread build.
#include "nodes/nodes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/geometry.h"
#include "levels/levels.h"
#include "levels/saveui.h"
#include "memory/memory.h"
#include "objects/objects.h"
#include "zelk/zelk.h"

SEPtr Segs = nullptr, LastSeg = nullptr;
int32_t NumSegs = 0;
SSPtr SSectors = nullptr, LastSSector = nullptr;
int32_t NumSSectors = 0;
NPtr Nodes = nullptr;
int32_t NumNodes = 0;
Bool NodesTooLarge = 0;
SEPtr lastnodeline = nullptr;
int16_t SavedNumVertexes = 0;
Bool NodesPlainSearch = 0;
int NodesThreads = 1;

namespace {

constexpr int64_t kNoCost = std::numeric_limits<int64_t>::max();

// The ends of a seg.
struct XY {
    int32_t x1, y1, x2, y2;
};

// Numbers for the lines segs lie on: one number for every seg of a line,
// whichever way it points.  Keys are the primitive normal (a, b), signed so
// that a > 0 or a = 0 < b, and the offset c = a x + b y.
class LineTable {
  public:
    LineTable() { slots_.assign(1024, Slot{}); }

    // Numbers are then given to several threads at once.
    void Share() { shared_ = true; }

    // The line's number times 2, plus 1 when the seg points against the
    // line's own direction; -1 for a seg without length.
    int32_t Number(const XY &s) {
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

    int32_t Count() {
        if (!shared_) return count_;
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }

  private:
    bool shared_ = false;
    std::mutex mutex_;
    struct Slot {
        int64_t ab = -1, c = 0;
        int32_t id = -1;
    };
    std::vector<Slot> slots_;
    int32_t count_ = 0;

    int32_t Find(int64_t a, int64_t b, int64_t c) {
        int64_t ab = (a << 18) | (b + 131072); // a < 2^17, |b| < 2^17
        uint64_t h = uint64_t(ab) * 0x9E3779B97F4A7C15ull ^ uint64_t(c) * 0xC2B2AE3D27D4EB4Full;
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

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        size_t mask = slots_.size() - 1;
        for (const Slot &s : old) {
            if (s.id < 0) continue;
            uint64_t h = uint64_t(s.ab) * 0x9E3779B97F4A7C15ull ^ uint64_t(s.c) * 0xC2B2AE3D27D4EB4Full;
            size_t k = (h >> 20) & mask;
            while (slots_[k].id >= 0)
                k = (k + 1) & mask;
            slots_[k] = s;
        }
    }
};

// A growable array whose elements are not initialised: the builder always
// writes them before reading.
template <class T> class Buf {
  public:
    void resize(size_t n) {
        if (n > cap_) {
            cap_ = std::max(n, cap_ * 2);
            p_.reset(new T[cap_]);
        }
        n_ = n;
    }
    void clear() { n_ = 0; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    T *begin() { return p_.get(); }
    T *end() { return p_.get() + n_; }
    const T *begin() const { return p_.get(); }
    const T *end() const { return p_.get() + n_; }
    T &operator[](size_t i) { return p_[i]; }
    const T &operator[](size_t i) const { return p_[i]; }

  private:
    std::unique_ptr<T[]> p_;
    size_t n_ = 0, cap_ = 0;
};

// Values of one coordinate packed with the seg number, for sorting.
inline uint64_t Pack(int32_t v, int32_t i) {
    return (uint64_t(uint32_t(v + 65536)) << 32) | uint32_t(i);
}
inline int32_t Value(uint64_t p) {
    return int32_t(p >> 32) - 65536;
}
inline int32_t Index(uint64_t p) {
    return int32_t(p & 0xffffffffu);
}
constexpr uint64_t kValueBits = ~uint64_t(0xffffffffu);

// How many of the sorted a[0 .. n) are less than key, found without
// branches that depend on the data.
inline size_t CountLess(const uint64_t *a, size_t n, uint64_t key) {
    if (n == 0) return 0;
    const uint64_t *base = a;
    while (n > 1) {
        size_t half = n / 2;
        base = base[half - 1] < key ? base + half : base;
        n -= half;
    }
    return size_t(base - a) + (*base < key);
}

// Segs sorted by their extent along one axis, for counting those wholly on
// one side of an axis-parallel line.
struct AxisIndex {
    Buf<uint64_t> bymin, bymax; // (lower end, seg), (upper end, seg)

    // Segs wholly below / above v.
    int64_t Below(int32_t v) const { return int64_t(CountLess(bymax.begin(), bymax.size(), Pack(v, 0))); }
    int64_t Above(int32_t v) const {
        return int64_t(bymin.size() - CountLess(bymin.begin(), bymin.size(), Pack(v + 1, 0)));
    }
};

// A tree of boxes over the region's segs, halved at the median of the segs'
// middles along the longer side of each box.  Nodes are stored in pre-order;
// each holds a run of the seg order and the index of the node after its
// subtree (the next one for a leaf).
struct BoxTree {
    struct Node {
        int32_t cx2, cy2, w, h; // twice the centre of the box, its width and height
        int32_t first, count;   // its segs: order[first .. first + count)
        int32_t skip;           // the node after its subtree
    };
    std::vector<Node> nodes;
    std::vector<int32_t> order;
    bool Leaf(int32_t k) const { return nodes[size_t(k)].skip == k + 1; }
};

// A region: its segs in list order, their ends and their line numbers, and
// the sorted ends and the tree of boxes once made (a child's are made from
// its parent's).
struct Region {
    std::vector<SEPtr> seg;
    std::vector<XY> xy;
    std::vector<int32_t> line;
    bool anyzero = false; // holds a seg without length
    AxisIndex ax, ay;
    bool sorted = false;
    BoxTree tree;
    bool hastree = false;

    int n() const { return static_cast<int>(seg.size()); }
    void Add(SEPtr s, const XY &e, int32_t l) {
        seg.push_back(s);
        xy.push_back(e);
        line.push_back(l);
        anyzero = anyzero || l < 0;
    }
    void Clear() {
        seg.clear(), xy.clear(), line.clear();
        anyzero = sorted = hastree = false;
        ax.bymin.clear(), ax.bymax.clear(), ay.bymin.clear(), ay.bymax.clear();
        tree.nodes.clear(), tree.order.clear();
    }
};

// A partition line: through (x, y) along (dx, dy).
struct Line {
    int32_t x, y, dx, dy;
    bool dxpos, dypos; // signs of the direction, for segs lying on the line
};

Line LineOf(const XY &s) {
    Line l;
    l.x = s.x1;
    l.y = s.y1;
    l.dx = s.x2 - s.x1;
    l.dy = s.y2 - s.y1;
    l.dxpos = l.dx > 0;
    l.dypos = l.dy > 0;
    return l;
}

enum Cut { CUT_NONE, CUT_POINT, CUT_NEAR_START, CUT_NEAR_END };

// Where the seg from (x2, y2) along (dx2, dy2) crosses the partition line,
// in double precision (every product is exact there, so only the divisions
// round).  No split closer than 7 units to an end of the seg being split:
// its start is tested first, then its end.
Cut Intersect(const Line &p, int32_t x2, int32_t y2, int32_t dx2, int32_t dy2, int *nx, int *ny) {
    double x1 = p.x, y1 = p.y, dx1 = p.dx, dy1 = p.dy;
    double d = dy1 * dx2 - dx1 * dy2;
    if (d == 0) return CUT_NONE;
    double p1 = y1 * dx1 - x1 * dy1;
    double p2 = double(y2) * dx2 - double(x2) * dy2;
    double fx = (dx1 * p2 - dx2 * p1) / d;
    double fy = (dy1 * p2 - dy2 * p1) / d;
    // A crossing point lies between the seg's ends; anything else cannot be
    // a vertex.
    if (!(fx > -32769.0 && fx < 32768.0 && fy > -32769.0 && fy < 32768.0)) return CUT_NONE;
    int x = static_cast<int>(fx), y = static_cast<int>(fy);
    if (x2 - 7 <= x && x <= x2 + 7 && y2 - 7 <= y && y <= y2 + 7) return CUT_NEAR_START;
    int32_t ex = x2 + dx2, ey = y2 + dy2;
    if (ex - 7 <= x && x <= ex + 7 && ey - 7 <= y && y <= ey + 7) return CUT_NEAR_END;
    *nx = x;
    *ny = y;
    return CUT_POINT;
}

// Results of classifying a seg against a partition.
enum Side : uint8_t {
    SIDE_1,    // whole on the first (right) side
    SIDE_2,    // whole on the second (left) side
    SPLIT_1_2, // cut: starts on the first side, ends on the second
    SPLIT_2_1, // cut: starts on the second side, ends on the first
};

// Kinds of partition line, for classifying against one whose direction is
// known to lie along an axis.
enum LineKind { ANY_LINE, VERTICAL, HORIZONTAL };

// The side of a point: a > b first side, a = b on the line, a < b second.
template <LineKind K = ANY_LINE> inline Side Classify(const Line &l, const XY &s, int *nx, int *ny) {
    const int64_t ldx = K == VERTICAL ? 0 : l.dx, ldy = K == HORIZONTAL ? 0 : l.dy;
    int64_t a = ldy * (s.x1 - l.x), b = ldx * (s.y1 - l.y);
    int64_t c = ldy * (s.x2 - l.x), d = ldx * (s.y2 - l.y);
    if (a != b && c != d && (a > b) != (c > d)) {
        switch (Intersect(l, s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1, nx, ny)) {
        case CUT_POINT:
            return a > b ? SPLIT_1_2 : SPLIT_2_1;
        // Refused near its start: nearly all of the seg lies on its end's side.
        case CUT_NEAR_START:
            return c > d ? SIDE_1 : SIDE_2;
        default:
            return a > b ? SIDE_1 : SIDE_2;
        }
    }
    if (a > b) return SIDE_1;
    if (a == b) {
        if (c > d) return SIDE_1;
        if (c == d) return ((s.x2 - s.x1 > 0) == l.dxpos && (s.y2 - s.y1 > 0) == l.dypos) ? SIDE_1 : SIDE_2;
    }
    return SIDE_2;
}

inline bool ZeroLength(const XY &s) {
    return s.x1 == s.x2 && s.y1 == s.y2;
}

inline int64_t Cost(int64_t num1, int64_t num2, int64_t splits) {
    return std::max(num1, num2) + int64_t(SplitFactor) * splits;
}

// The written search: every seg a candidate, in list order, each counted
// against every seg with the early stop after each one.
int FindPlain(const Region &r) {
    const int n = r.n();
    int64_t bestcost = kNoCost;
    int best = -1;
    for (int i = 0; i < n; i++) {
        // A seg without length has no direction to partition by.
        if (ZeroLength(r.xy[size_t(i)])) continue;
        Line l = LineOf(r.xy[size_t(i)]);
        int64_t splits = (l.dx != 0 && l.dy != 0) ? 1 : 0;
        int64_t num1 = 0, num2 = 0;
        bool stopped = false;
        for (int j = 0; j < n; j++) {
            if (j == i) {
                num1++;
                continue;
            }
            int nx, ny;
            switch (Classify(l, r.xy[size_t(j)], &nx, &ny)) {
            case SIDE_1:
                num1++;
                break;
            case SIDE_2:
                num2++;
                break;
            default:
                splits++;
                num1++;
                num2++;
                break;
            }
            if (Cost(num1, num2, splits) > bestcost) {
                stopped = true;
                break;
            }
        }
        if (stopped) continue;
        if (num1 > 0 && num2 > 0 && Cost(num1, num2, splits) < bestcost) {
            bestcost = Cost(num1, num2, splits);
            best = i;
        }
    }
    return best;
}

// Regions smaller than this are searched without a tree of boxes.
constexpr int kTreeMin = 48;
// Most segs in a leaf of the tree.
constexpr int kLeafSegs = 4;
// Segs longer than this along an axis are kept apart when collecting those
// that reach an axis-parallel line.
constexpr int32_t kLong = 128;

// One candidate line of the fast search.
struct Candidate {
    int64_t bound;  // no seg of the line can cost less
    int32_t rep;    // its earliest seg in the region
    int32_t lo, hi; // axis-parallel: segs wholly below and above the line
    LineKind kind;
};

void BuildBoxes(const Region &r, BoxTree &t, const std::vector<int32_t> &mx, const std::vector<int32_t> &my,
                int32_t lo, int32_t hi) {
    size_t at = t.nodes.size();
    t.nodes.push_back({});
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int32_t k = lo; k < hi; k++) {
        const XY &s = r.xy[size_t(t.order[size_t(k)])];
        x0 = std::min({x0, s.x1, s.x2});
        x1 = std::max({x1, s.x1, s.x2});
        y0 = std::min({y0, s.y1, s.y2});
        y1 = std::max({y1, s.y1, s.y2});
    }
    if (hi - lo > kLeafSegs) {
        int32_t mid = lo + (hi - lo) / 2;
        const std::vector<int32_t> &key = (x1 - x0 >= y1 - y0) ? mx : my;
        std::nth_element(t.order.begin() + lo, t.order.begin() + mid, t.order.begin() + hi,
                         [&key](int32_t p, int32_t q) { return key[size_t(p)] < key[size_t(q)]; });
        BuildBoxes(r, t, mx, my, lo, mid);
        BuildBoxes(r, t, mx, my, mid, hi);
    }
    t.nodes[at] = {x0 + x1, y0 + y1, x1 - x0, y1 - y0, lo, hi - lo, int32_t(t.nodes.size())};
}

void BuildBoxTree(Region &r, std::vector<int32_t> &mx, std::vector<int32_t> &my) {
    const int n = r.n();
    BoxTree &t = r.tree;
    t.nodes.clear();
    t.order.resize(size_t(n));
    mx.resize(size_t(n));
    my.resize(size_t(n));
    for (int i = 0; i < n; i++) {
        t.order[size_t(i)] = i;
        mx[size_t(i)] = r.xy[size_t(i)].x1 + r.xy[size_t(i)].x2;
        my[size_t(i)] = r.xy[size_t(i)].y1 + r.xy[size_t(i)].y2;
    }
    BuildBoxes(r, t, mx, my, 0, n);
    r.hastree = true;
}

// Counts the segs of the boxes wholly on each side of the line and lists
// the segs of the leaves the line reaches.  A box lies on the first side
// when dy (x - lx) - dx (y - ly) > 0 at all its points: twice its value at
// the centre exceeds its spread over the box.
void CountBoxes(const BoxTree &t, const Line &l, int64_t *num1, int64_t *num2,
                std::vector<int32_t> &touching) {
    const int64_t dy = l.dy, dx = l.dx, ady = std::abs(dy), adx = std::abs(dx);
    const int64_t ox = 2 * int64_t(l.x), oy = 2 * int64_t(l.y);
    const BoxTree::Node *nodes = t.nodes.data();
    const int32_t count = int32_t(t.nodes.size());
    int64_t n1 = 0, n2 = 0;
    for (int32_t k = 0; k < count;) {
        const BoxTree::Node &b = nodes[k];
        int64_t s = dy * (b.cx2 - ox) - dx * (b.cy2 - oy);
        int64_t spread = ady * b.w + adx * b.h;
        if (s > spread) {
            n1 += b.count;
            k = b.skip;
        } else if (s < -spread) {
            n2 += b.count;
            k = b.skip;
        } else {
            if (b.skip == k + 1)
                touching.insert(touching.end(), t.order.begin() + b.first,
                                t.order.begin() + b.first + b.count);
            k++;
        }
    }
    *num1 = n1;
    *num2 = n2;
}

// The counts of CountBoxes without the list, a level of the tree at a time:
// the large boxes near the root come first, so that a line with more than
// limit segs on one side is given up (false) early.
bool CountBoxesOnly(const BoxTree &t, const Line &l, int64_t limit, int64_t *num1, int64_t *num2,
                    std::vector<int32_t> &level, std::vector<int32_t> &next) {
    const int64_t dy = l.dy, dx = l.dx, ady = std::abs(dy), adx = std::abs(dx);
    const int64_t ox = 2 * int64_t(l.x), oy = 2 * int64_t(l.y);
    const BoxTree::Node *nodes = t.nodes.data();
    int64_t n1 = 0, n2 = 0;
    level.assign(1, 0);
    while (!level.empty()) {
        next.clear();
        for (int32_t k : level) {
            const BoxTree::Node &b = nodes[k];
            int64_t s = dy * (b.cx2 - ox) - dx * (b.cy2 - oy);
            int64_t spread = ady * b.w + adx * b.h;
            if (s > spread)
                n1 += b.count;
            else if (s < -spread)
                n2 += b.count;
            else if (b.skip != k + 1) {
                next.push_back(k + 1);
                next.push_back(nodes[k + 1].skip);
            }
        }
        if (std::max(n1, n2) > limit) return false;
        level.swap(next);
    }
    *num1 = n1;
    *num2 = n2;
    return true;
}

// Sorts packed values by value (they lie within 17 bits).
void SortPacked(Buf<uint64_t> &a, Buf<uint64_t> &tmp) {
    if (a.size() < 64) {
        std::sort(a.begin(), a.end());
        return;
    }
    tmp.resize(a.size());
    for (int shift = 32; shift < 32 + 17; shift += 9) {
        uint32_t cnt[513] = {};
        for (uint64_t v : a)
            cnt[((v >> shift) & 511) + 1]++;
        for (int k = 0; k < 512; k++)
            cnt[k + 1] += cnt[k];
        for (uint64_t v : a)
            tmp[cnt[(v >> shift) & 511]++] = v;
        std::swap(a, tmp);
    }
}

void BuildAxisIndex(const Region &r, bool xaxis, AxisIndex &ix, Buf<uint64_t> &tmp) {
    const int n = r.n();
    ix.bymin.resize(size_t(n));
    ix.bymax.resize(size_t(n));
    for (int i = 0; i < n; i++) {
        const XY &s = r.xy[size_t(i)];
        int32_t a = xaxis ? s.x1 : s.y1, b = xaxis ? s.x2 : s.y2;
        ix.bymin[size_t(i)] = Pack(std::min(a, b), i);
        ix.bymax[size_t(i)] = Pack(std::max(a, b), i);
    }
    SortPacked(ix.bymin, tmp);
    SortPacked(ix.bymax, tmp);
}

constexpr std::chrono::milliseconds kProgressInterval(25);

int MakeSSector(SEPtr seglist);

// Buffers of one thread's searches and divisions, reused from region to
// region, and the regions it has released.
struct Scratch {
    std::vector<int32_t> seen; // per line and direction: the search that met it last
    int32_t search = 0;
    std::vector<Candidate> cands, diag;
    Buf<uint64_t> tmp;
    std::vector<int32_t> mx, my;
    std::vector<int32_t> touching;
    std::vector<int32_t> longx, longy;
    std::vector<int32_t> level, next;

    std::vector<uint64_t> extra[2];
    std::vector<Side> sides;
    std::vector<int32_t> cutx, cuty;
    std::vector<int32_t> part[2]; // the index in each child of a seg's part there, or -1
    std::vector<int32_t> dest;    // a seg not cut: its index in its child times 2, plus the child; -1 if cut
    std::vector<int32_t> cuts;    // the segs cut
    std::vector<int32_t> nodecount;

    std::vector<Region *> spare;
};

class PlanPool;

// State of one build: line numbers, the regions, the threads.
struct Builder {
    LineTable lines;
    Scratch main; // the calling thread's
    std::unique_ptr<PlanPool> pool;

    std::mutex regionslock;
    bool shared = false; // regions are made by several threads
    std::vector<std::unique_ptr<Region>> regions;

    Region *NewRegion(Scratch &s) {
        if (!s.spare.empty()) {
            Region *r = s.spare.back();
            s.spare.pop_back();
            return r;
        }
        std::unique_lock<std::mutex> lock(regionslock, std::defer_lock);
        if (shared) lock.lock();
        regions.push_back(std::make_unique<Region>());
        return regions.back().get();
    }
    void FreeRegion(Scratch &s, Region *r) {
        r->Clear();
        s.spare.push_back(r);
    }

    // On the screen the counters of vertices (4) and of segs and sub-sectors
    // (6) are drawn at most every kProgressInterval: drawing them at every
    // split costs more than the split.  The last values are drawn at the end.
    std::chrono::steady_clock::time_point shown[2];
    bool pending[2] = {false, false};

    void Progress(int objtype) {
        if (SaveUiBatch) {
            ShowProgress(objtype);
            return;
        }
        int k = objtype == 4 ? 0 : 1;
        auto now = std::chrono::steady_clock::now();
        if (now - shown[k] >= kProgressInterval) {
            ShowProgress(objtype);
            shown[k] = now;
            pending[k] = false;
        } else
            pending[k] = true;
    }
    void FinishProgress() {
        if (pending[0]) ShowProgress(4);
        if (pending[1]) ShowProgress(6);
        pending[0] = pending[1] = false;
    }
};

struct Search {
    const Region &r;
    int64_t bestcost = kNoCost;
    int best = -1;

    explicit Search(const Region &reg) : r(reg) {}

    // Could a line whose seg is rep and whose cost is at least bound still
    // win?  Ties go to the earlier seg.
    bool CanWin(int64_t bound, int rep) const {
        return bound < bestcost || (bound == bestcost && rep < best);
    }

    // Counts the segs listed in idx (all segs when idx is null) against the
    // line of rep, starting from the given counts; keeps the line if it wins.
    template <LineKind K>
    void Evaluate(int rep, const int32_t *idx, int count, int64_t num1, int64_t num2, int64_t splits) {
        Line l = LineOf(r.xy[size_t(rep)]);
        const XY *xy = r.xy.data();
        // The bound is tested after every few segs: it never falls, so a
        // line is dropped a little later but never wrongly.
        for (int k0 = 0; k0 < count; k0 += 4) {
            const int k1 = std::min(count, k0 + 4);
            for (int k = k0; k < k1; k++) {
                int nx, ny;
                switch (Classify<K>(l, xy[idx ? idx[k] : k], &nx, &ny)) {
                case SIDE_1:
                    num1++;
                    break;
                case SIDE_2:
                    num2++;
                    break;
                default:
                    splits++;
                    num1++;
                    num2++;
                    break;
                }
            }
            // Each seg still to come adds at least one to one of the sides.
            int64_t rest = count - k1;
            int64_t larger = std::max(std::max(num1, num2), (num1 + num2 + rest + 1) / 2);
            if (!CanWin(larger + int64_t(SplitFactor) * splits, rep)) return;
        }
        if (num1 > 0 && num2 > 0 && CanWin(Cost(num1, num2, splits), rep)) {
            bestcost = Cost(num1, num2, splits);
            best = rep;
        }
    }
};

int FindFast(Scratch &b, Region &r, int32_t lines) {
    const int n = r.n();
    if (n < 2) return -1;
    if (!r.sorted) {
        BuildAxisIndex(r, true, r.ax, b.tmp);
        BuildAxisIndex(r, false, r.ay, b.tmp);
        r.sorted = true;
    }
    const AxisIndex &ax = r.ax, &ay = r.ay;
    const int64_t half = (n + 1) / 2;

    // One candidate per line (per line and direction with a zero-length seg
    // about): its earliest seg.  Axis-parallel lines get their bound at once.
    b.search++;
    if (b.seen.size() < size_t(lines) * 2) b.seen.resize(size_t(lines) * 2, 0);
    std::vector<Candidate> &cands = b.cands, &diag = b.diag;
    cands.clear();
    diag.clear();
    const int32_t keymask = r.anyzero ? ~0 : ~1;
    for (int i = 0; i < n; i++) {
        int32_t key = r.line[size_t(i)];
        if (key < 0) continue;
        key &= keymask;
        if (b.seen[size_t(key)] == b.search) continue;
        b.seen[size_t(key)] = b.search;
        const XY &s = r.xy[size_t(i)];
        if (s.x1 == s.x2) {
            int32_t lo = int32_t(ax.Below(s.x1)), hi = int32_t(ax.Above(s.x1));
            cands.push_back({std::max<int64_t>({half, lo, hi}), i, lo, hi, VERTICAL});
        } else if (s.y1 == s.y2) {
            int32_t lo = int32_t(ay.Below(s.y1)), hi = int32_t(ay.Above(s.y1));
            cands.push_back({std::max<int64_t>({half, lo, hi}), i, lo, hi, HORIZONTAL});
        } else
            diag.push_back({half + SplitFactor, i, 0, 0, ANY_LINE});
    }

    // Segs longer than kLong along each axis.
    b.longx.clear();
    b.longy.clear();
    for (int i = 0; i < n; i++) {
        const XY &e = r.xy[size_t(i)];
        if (std::abs(e.x2 - e.x1) > kLong) b.longx.push_back(i);
        if (std::abs(e.y2 - e.y1) > kLong) b.longy.push_back(i);
    }

    // The axis-parallel lines first: their bounds are cheap and close.
    auto order = [](const Candidate &p, const Candidate &q) {
        if (p.bound != q.bound) return p.bound < q.bound;
        return p.rep < q.rep;
    };
    std::sort(cands.begin(), cands.end(), order);

    Search s(r);
    std::vector<int32_t> &touching = b.touching;
    for (const Candidate &c : cands) {
        // Sorted by bound, then seg: once one cannot win, none after it can.
        if (!s.CanWin(c.bound, c.rep)) break;
        const XY &e = r.xy[size_t(c.rep)];
        const bool vertical = c.kind == VERTICAL;
        const AxisIndex &ix = vertical ? ax : ay;
        const int32_t v = vertical ? e.x1 : e.y1;
        // The segs wholly on one side are counted at once; only those
        // reaching the line are classified.  Wholly below x (vertical line)
        // lies left of it: the second side when the line points up.  Wholly
        // below y (horizontal line) lies right of it when the line points
        // along +x.
        const bool up = vertical ? e.y2 > e.y1 : e.x2 > e.x1;
        const int64_t lo = c.lo, hi = c.hi;
        int64_t num1 = vertical ? (up ? hi : lo) : (up ? lo : hi);
        int64_t num2 = vertical ? (up ? lo : hi) : (up ? hi : lo);
        // The reaching segs are those not wholly below nor above.  Collect
        // them from the shortest of: the segs whose lower end is at most v,
        // those whose upper end is at least v, or those whose upper end is
        // at most kLong past v together with the longer segs.
        touching.clear();
        const int64_t nmin = n - hi; // segs whose lower end is at most v
        const int64_t nmax = n - lo; // segs whose upper end is at least v
        const std::vector<int32_t> &longs = vertical ? b.longx : b.longy;
        int64_t near = nmax;
        if (int64_t(longs.size()) < std::min(nmin, nmax))
            near = int64_t(CountLess(ix.bymax.begin() + lo, size_t(n - lo), Pack(v + kLong + 1, 0))) +
                   int64_t(longs.size());
        if (near < std::min(nmin, nmax)) {
            const uint64_t end = Pack(v + kLong + 1, 0);
            for (int64_t k = lo; k < n && ix.bymax[size_t(k)] < end; k++) {
                int32_t j = Index(ix.bymax[size_t(k)]);
                const XY &t = r.xy[size_t(j)];
                if ((vertical ? std::min(t.x1, t.x2) : std::min(t.y1, t.y2)) <= v) touching.push_back(j);
            }
            for (int32_t j : longs) {
                const XY &t = r.xy[size_t(j)];
                int32_t a = vertical ? std::min(t.x1, t.x2) : std::min(t.y1, t.y2);
                int32_t z = vertical ? std::max(t.x1, t.x2) : std::max(t.y1, t.y2);
                if (a <= v && z > v + kLong) touching.push_back(j);
            }
        } else if (nmin <= nmax) {
            for (int64_t k = 0; k < nmin; k++) {
                int32_t j = Index(ix.bymin[size_t(k)]);
                const XY &t = r.xy[size_t(j)];
                if ((vertical ? std::max(t.x1, t.x2) : std::max(t.y1, t.y2)) >= v) touching.push_back(j);
            }
        } else {
            for (int64_t k = lo; k < n; k++) {
                int32_t j = Index(ix.bymax[size_t(k)]);
                const XY &t = r.xy[size_t(j)];
                if ((vertical ? std::min(t.x1, t.x2) : std::min(t.y1, t.y2)) <= v) touching.push_back(j);
            }
        }
        if (vertical)
            s.Evaluate<VERTICAL>(c.rep, touching.data(), int(touching.size()), num1, num2, 0);
        else
            s.Evaluate<HORIZONTAL>(c.rep, touching.data(), int(touching.size()), num1, num2, 0);
    }
    if (diag.empty()) return s.best;

    // Then the diagonals that can still win, with the bound their boxes give,
    // and the most promising first.
    const bool tree = n >= kTreeMin;
    if (tree && !r.hastree) BuildBoxTree(r, b.mx, b.my);
    size_t ndiag = 0;
    for (Candidate &c : diag) {
        if (!s.CanWin(c.bound, c.rep)) continue;
        if (tree) {
            // The most segs a side may hold for the line still to win.
            int64_t limit = std::numeric_limits<int64_t>::max();
            if (s.bestcost != kNoCost) limit = s.bestcost - SplitFactor - (c.rep < s.best ? 0 : 1);
            int64_t num1, num2;
            if (!CountBoxesOnly(r.tree, LineOf(r.xy[size_t(c.rep)]), limit, &num1, &num2, b.level, b.next))
                continue;
            c.bound = std::max({half, num1, num2}) + SplitFactor;
            if (!s.CanWin(c.bound, c.rep)) continue;
        }
        diag[ndiag++] = c;
    }
    diag.resize(ndiag);
    std::sort(diag.begin(), diag.end(), order);
    for (const Candidate &c : diag) {
        if (!s.CanWin(c.bound, c.rep)) break;
        if (!tree) {
            s.Evaluate<ANY_LINE>(c.rep, nullptr, n, 0, 0, 1);
            continue;
        }
        // Only the segs of the leaves the line reaches.
        touching.clear();
        int64_t num1, num2;
        CountBoxes(r.tree, LineOf(r.xy[size_t(c.rep)]), &num1, &num2, touching);
        s.Evaluate<ANY_LINE>(c.rep, touching.data(), int(touching.size()), num1, num2, 1);
    }
    return s.best;
}

// The partition seg of a region (its index), or -1.
int FindInRegion(Scratch &b, Region &r, int32_t lines) {
    return (NodesPlainSearch || SplitFactor < 0) ? FindPlain(r) : FindFast(b, r, lines);
}

// The same, kept as the last partition chosen.  Choosing the parent's
// partition again is not a fault: a split vertex rounded to whole units can
// leave a piece a fraction of a unit across a diagonal partition, and the
// second choice still divides the region.
int Chosen(Region &r, int best) {
    if (best >= 0) lastnodeline = r.seg[size_t(best)];
    return best;
}

// Reads a seg list into a region.
void LoadRegion(Builder &b, SEPtr list, Region &r) {
    const Vertex *v = Vertexes;
    for (SEPtr s = list; s; s = s->next) {
        XY xy = {v[s->start].x, v[s->start].y, v[s->end].x, v[s->end].y};
        r.Add(s, xy, b.lines.Number(xy));
    }
}

// Links a region's segs into a list in their order.
SEPtr LinkRegion(const Region &r) {
    const int n = r.n();
    for (int i = 0; i + 1 < n; i++)
        r.seg[size_t(i)]->next = r.seg[size_t(i) + 1];
    if (n == 0) return nullptr;
    r.seg[size_t(n) - 1]->next = nullptr;
    return r.seg[0];
}

// The box of a region's ends, as ComputeBoundingBox gives it for the list.
void RegionBox(const Region &r, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy) {
    int32_t x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
    if (r.sorted && r.n() > 0) {
        size_t last = size_t(r.n()) - 1;
        x0 = std::min(x0, Value(r.ax.bymin[0]));
        x1 = std::max(x1, Value(r.ax.bymax[last]));
        y0 = std::min(y0, Value(r.ay.bymin[0]));
        y1 = std::max(y1, Value(r.ay.bymax[last]));
    } else {
        for (const XY &s : r.xy) {
            x0 = std::min({x0, s.x1, s.x2});
            x1 = std::max({x1, s.x1, s.x2});
            y0 = std::min({y0, s.y1, s.y2});
            y1 = std::max({y1, s.y1, s.y2});
        }
    }
    *minx = static_cast<int16_t>(x0);
    *maxx = static_cast<int16_t>(x1);
    *miny = static_cast<int16_t>(y0);
    *maxy = static_cast<int16_t>(y1);
}

// The sorted ends of both children made from their parent's: the parent's
// order kept for the segs that went whole to a child, the parts of the cut
// segs merged in.
void DeriveSorted(Scratch &b, const Buf<uint64_t> &parent, Region *const child[2], bool yaxis, bool upper,
                  AxisIndex Region::*axis, Buf<uint64_t> AxisIndex::*which) {
    uint64_t *out[2];
    size_t m[2] = {0, 0}, e[2] = {0, 0};
    for (int c = 0; c < 2; c++) {
        std::vector<uint64_t> &extra = b.extra[c];
        extra.clear();
        for (int32_t k : b.cuts) {
            int32_t j = b.part[c][size_t(k)];
            const XY &s = child[c]->xy[size_t(j)];
            int32_t lo = yaxis ? s.y1 : s.x1, hi = yaxis ? s.y2 : s.x2;
            extra.push_back(Pack(upper ? std::max(lo, hi) : std::min(lo, hi), j));
        }
        std::sort(extra.begin(), extra.end());
        Buf<uint64_t> &o = child[c]->*axis.*which;
        o.resize(size_t(child[c]->n()));
        out[c] = o.begin();
    }
    const int32_t *dest = b.dest.data();
    const uint64_t *ex[2] = {b.extra[0].data(), b.extra[1].data()};
    const size_t ne[2] = {b.extra[0].size(), b.extra[1].size()};
    if (ne[0] == 0 && ne[1] == 0) {
        for (uint64_t p : parent) {
            int32_t d = dest[Index(p)];
            if (d < 0) continue;
            int c = d & 1;
            out[c][m[c]++] = (p & kValueBits) | uint32_t(d >> 1);
        }
        return;
    }
    for (uint64_t p : parent) {
        int32_t d = dest[Index(p)];
        if (d < 0) continue;
        int c = d & 1;
        uint64_t q = (p & kValueBits) | uint32_t(d >> 1);
        while (e[c] < ne[c] && ex[c][e[c]] < q)
            out[c][m[c]++] = ex[c][e[c]++];
        out[c][m[c]++] = q;
    }
    for (int c = 0; c < 2; c++)
        while (e[c] < ne[c])
            out[c][m[c]++] = ex[c][e[c]++];
}

// Copies into the child's tree the subtree of parent node k, keeping only
// the segs that have a part in the child (cnt: how many under each node).
// A node left with one child gives way to it; one left with few segs
// becomes a leaf.
void DeriveNode(const BoxTree &pt, const std::vector<int32_t> &part, const std::vector<int32_t> &cnt,
                Region &child, int32_t k) {
    if (cnt[size_t(k)] == 0) return;
    BoxTree &t = child.tree;
    const BoxTree::Node &nd = pt.nodes[size_t(k)];
    if (!pt.Leaf(k) && cnt[size_t(k)] > kLeafSegs) {
        int32_t l = k + 1, r = pt.nodes[size_t(l)].skip;
        if (cnt[size_t(l)] == 0) return DeriveNode(pt, part, cnt, child, r);
        if (cnt[size_t(r)] == 0) return DeriveNode(pt, part, cnt, child, l);
        size_t at = t.nodes.size();
        t.nodes.push_back({});
        DeriveNode(pt, part, cnt, child, l);
        size_t mid = t.nodes.size();
        DeriveNode(pt, part, cnt, child, r);
        const BoxTree::Node &a = t.nodes[at + 1], &c = t.nodes[mid];
        int32_t x0 = std::min(a.cx2 - a.w, c.cx2 - c.w) / 2, x1 = std::max(a.cx2 + a.w, c.cx2 + c.w) / 2;
        int32_t y0 = std::min(a.cy2 - a.h, c.cy2 - c.h) / 2, y1 = std::max(a.cy2 + a.h, c.cy2 + c.h) / 2;
        t.nodes[at] = {x0 + x1, y0 + y1, x1 - x0, y1 - y0, a.first, cnt[size_t(k)], int32_t(t.nodes.size())};
        return;
    }
    int32_t first = int32_t(t.order.size());
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int32_t m = nd.first; m < nd.first + nd.count; m++) {
        int32_t j = part[size_t(pt.order[size_t(m)])];
        if (j < 0) continue;
        t.order.push_back(j);
        const XY &s = child.xy[size_t(j)];
        x0 = std::min({x0, s.x1, s.x2});
        x1 = std::max({x1, s.x1, s.x2});
        y0 = std::min({y0, s.y1, s.y2});
        y1 = std::max({y1, s.y1, s.y2});
    }
    t.nodes.push_back(
        {x0 + x1, y0 + y1, x1 - x0, y1 - y0, first, cnt[size_t(k)], int32_t(t.nodes.size()) + 1});
}

void DeriveTree(Scratch &b, const BoxTree &pt, const std::vector<int32_t> &part, Region &child) {
    std::vector<int32_t> &cnt = b.nodecount;
    cnt.resize(pt.nodes.size());
    for (int32_t k = int32_t(pt.nodes.size()) - 1; k >= 0; k--) {
        const BoxTree::Node &nd = pt.nodes[size_t(k)];
        if (pt.Leaf(k)) {
            int32_t c = 0;
            for (int32_t m = nd.first; m < nd.first + nd.count; m++)
                c += part[size_t(pt.order[size_t(m)])] >= 0;
            cnt[size_t(k)] = c;
        } else
            cnt[size_t(k)] = cnt[size_t(k) + 1] + cnt[size_t(pt.nodes[size_t(k) + 1].skip)];
    }
    child.tree.nodes.clear();
    child.tree.order.clear();
    child.tree.order.reserve(size_t(child.n()));
    DeriveNode(pt, part, cnt, child, 0);
    child.hastree = true;
}

// The children's sorted ends and trees of boxes, made from their parent's.
void DeriveChildren(Scratch &b, const Region &r, Region *const child[2]) {
    if (!r.sorted) return;
    DeriveSorted(b, r.ax.bymin, child, false, false, &Region::ax, &AxisIndex::bymin);
    DeriveSorted(b, r.ax.bymax, child, false, true, &Region::ax, &AxisIndex::bymax);
    DeriveSorted(b, r.ay.bymin, child, true, false, &Region::ay, &AxisIndex::bymin);
    DeriveSorted(b, r.ay.bymax, child, true, true, &Region::ay, &AxisIndex::bymax);
    for (int c = 0; c < 2; c++) {
        child[c]->sorted = true;
        if (r.hastree && child[c]->n() >= kTreeMin) DeriveTree(b, r.tree, b.part[c], *child[c]);
    }
}

// How Divide treats a region's segs.
enum DivideMode {
    DIVIDE_BUILD,  // the one-thread build: segs cut, line numbers, sorted ends and trees
    DIVIDE_PLAN,   // ahead of the build, on any thread: no seg touched, line numbers, sorted ends and trees
    DIVIDE_REPLAY, // the build of a planned region: segs cut, nothing for a search
};

// Divides region r by the line of its seg best into the two (empty) child
// regions, in list order: each seg goes to the side of its start, a seg cut
// in two sends its second piece to the other side.
void Divide(Builder &b, Scratch &s, Region &r, int best, Region *const child[2], DivideMode mode) {
    const int n = r.n();
    const Line l = LineOf(r.xy[size_t(best)]);
    // Sides first, to size the two lists; then the cuts, in list order.
    std::vector<Side> &sides = s.sides;
    std::vector<int32_t> &cutx = s.cutx, &cuty = s.cuty;
    sides.resize(size_t(n));
    cutx.resize(size_t(n));
    cuty.resize(size_t(n));
    size_t n1 = 0, n2 = 0;
    for (int k = 0; k < n; k++) {
        int nx = 0, ny = 0;
        Side side = Classify(l, r.xy[size_t(k)], &nx, &ny);
        sides[size_t(k)] = side;
        cutx[size_t(k)] = nx;
        cuty[size_t(k)] = ny;
        bool cut = side == SPLIT_1_2 || side == SPLIT_2_1;
        bool start1 = side == SIDE_1 || side == SPLIT_1_2;
        if (start1 || cut) n1++;
        if (!start1 || cut) n2++;
    }
    const bool search = mode != DIVIDE_REPLAY; // the children will be searched here
    for (int c = 0; c < 2; c++) {
        size_t m = c == 0 ? n1 : n2;
        child[c]->seg.reserve(m), child[c]->xy.reserve(m);
        if (search) child[c]->line.reserve(m);
        s.part[c].assign(size_t(n), -1);
    }
    s.dest.resize(size_t(n));
    s.cuts.clear();

    bool whole = false; // a seg left whole for want of a vertex number
    for (int k = 0; k < n; k++) {
        SEPtr seg = r.seg[size_t(k)];
        const XY &xy = r.xy[size_t(k)];
        Side side = sides[size_t(k)];
        bool cut = side == SPLIT_1_2 || side == SPLIT_2_1;
        int h = (side == SIDE_1 || side == SPLIT_1_2) ? 0 : 1; // the child of the seg's start
        Region &here = *child[h], &there = *child[1 - h];
        s.part[h][size_t(k)] = here.n();
        if (!cut || (mode != DIVIDE_PLAN && NumVertexes >= 32767)) {
            // No vertex number left: the level is refused, the seg stays whole.
            if (cut) NodesTooLarge = 1, whole = true;
            s.dest[size_t(k)] = here.n() * 2 + h;
            here.Add(seg, xy, search ? r.line[size_t(k)] : 0);
            continue;
        }
        s.cuts.push_back(k);
        s.dest[size_t(k)] = -1;
        s.part[1 - h][size_t(k)] = there.n();
        int nx = cutx[size_t(k)], ny = cuty[size_t(k)];
        XY head = {xy.x1, xy.y1, nx, ny}, tail = {nx, ny, xy.x2, xy.y2};
        here.Add(seg, head, search ? b.lines.Number(head) : 0);
        SEPtr piece = nullptr;
        if (mode != DIVIDE_PLAN) {
            InsertObject(KIND_VERTEX, -2, nx, ny);
            piece = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
            piece->start = static_cast<int16_t>(NumVertexes - 1);
            piece->end = seg->end;
            piece->angle = seg->angle;
            piece->linedef = seg->linedef;
            piece->flip = seg->flip;
            piece->dist = static_cast<uint16_t>(seg->dist + ComputeDist(nx - xy.x1, ny - xy.y1));
            seg->end = piece->start;
        }
        there.Add(piece, tail, search ? b.lines.Number(tail) : 0);
        if (mode != DIVIDE_PLAN) b.Progress(4);
    }
    if (search && !whole) DeriveChildren(s, r, child);
}

// A node of the tree as planned ahead: the partition chosen for a region
// and the plans of its two children.
struct Plan {
    Region *region; // until it is searched and divided
    int32_t lines;  // line numbers given when the region was made
    int best = -1;
    Plan *child[2] = {nullptr, nullptr};
    int state = 0; // 0 waiting, 1 under way, 2 done
};

// Regions smaller than this are planned with all their descendants at once.
constexpr int kPlanAlone = 128;

// Threads that plan the tree ahead of its building: each searches a region,
// divides it without touching a seg and queues the children.  The calling
// thread then builds the tree in its order, cutting the segs and making the
// vertices, sub-sectors and nodes as the one-thread build does; it plans a
// region itself when no thread has begun it.  A plan depends only on the
// region's coordinates, and those are the same however the work is shared,
// so the result is the same for any number of threads.
class PlanPool {
  public:
    PlanPool(Builder &b, int workers) : b_(b) {
        for (int i = 0; i < workers; i++)
            threads_.emplace_back([this] { Work(); });
    }
    ~PlanPool() {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Every plan begun is finished before the regions go.
            draining_ = true;
            idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread &t : threads_)
            t.join();
    }

    Plan *Start(Region *r, int32_t lines) {
        std::lock_guard<std::mutex> lock(mutex_);
        Plan *p = NewPlan(r, lines);
        Queue(p);
        return p;
    }

    // Waits until p is planned, planning it here if no thread has begun.
    void Wait(Plan *p, Scratch &mine) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (p->state == 0) {
            auto at = std::find(queue_.begin(), queue_.end(), p);
            if (at != queue_.end()) queue_.erase(at);
            p->state = 1;
            running_++;
            lock.unlock();
            Run(p, mine);
            return;
        }
        waiting_ = true;
        done_.wait(lock, [p] { return p->state == 2; });
        waiting_ = false;
    }

    // No more children are planned (the level is refused).
    void Cancel() { cancel_ = true; }

  private:
    Builder &b_;
    std::mutex mutex_;
    std::condition_variable work_, done_, idle_;
    std::deque<Plan *> queue_;
    std::deque<Plan> plans_;
    int running_ = 0;
    int sleeping_ = 0;      // threads waiting for work
    bool waiting_ = false;  // the building thread waits for a plan
    bool draining_ = false; // the pool is closing
    bool stop_ = false;
    std::atomic<bool> cancel_{false};
    std::vector<std::thread> threads_;

    Plan *NewPlan(Region *r, int32_t lines) {
        plans_.push_back(Plan{r, lines});
        return &plans_.back();
    }
    void Queue(Plan *p) {
        queue_.push_back(p);
        if (sleeping_ > 0) work_.notify_one();
    }

    // Plans p (state 1, counted as running), and all its descendants when
    // the region is small.
    void Run(Plan *p, Scratch &s) {
        bool alone = p->region->n() < kPlanAlone;
        Plan *kids[2] = {nullptr, nullptr};
        Plan1(p, s, kids);
        if (alone) {
            for (Plan *k : kids)
                if (k) RunAll(k, s);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        for (int c = 0; c < 2; c++) {
            if (!kids[c]) continue;
            kids[c]->state = alone ? 2 : 0;
            if (!alone) Queue(kids[c]);
        }
        p->child[0] = kids[0], p->child[1] = kids[1];
        p->state = 2;
        running_--;
        if (waiting_) done_.notify_all();
        if (draining_ && queue_.empty() && running_ == 0) idle_.notify_all();
    }

    // A small region's descendants, planned in a row here.
    void RunAll(Plan *p, Scratch &s) {
        Plan *kids[2] = {nullptr, nullptr};
        Plan1(p, s, kids);
        for (Plan *k : kids)
            if (k) RunAll(k, s);
        std::lock_guard<std::mutex> lock(mutex_);
        for (Plan *k : kids)
            if (k) k->state = 2;
        p->child[0] = kids[0], p->child[1] = kids[1];
    }

    // Searches and divides p's region, giving the children's plans (not yet
    // published).
    void Plan1(Plan *p, Scratch &s, Plan *kids[2]) {
        Region *r = p->region;
        p->region = nullptr;
        int best = cancel_ ? -1 : FindInRegion(s, *r, p->lines);
        p->best = best;
        if (best >= 0) {
            Region *child[2] = {b_.NewRegion(s), b_.NewRegion(s)};
            Divide(b_, s, *r, best, child, DIVIDE_PLAN);
            if (child[0]->n() == 0 || child[1]->n() == 0) {
                b_.FreeRegion(s, child[0]);
                b_.FreeRegion(s, child[1]);
            } else {
                int32_t lines = b_.lines.Count();
                std::lock_guard<std::mutex> lock(mutex_);
                kids[0] = NewPlan(child[0], lines);
                kids[1] = NewPlan(child[1], lines);
                kids[0]->state = kids[1]->state = 1;
            }
        }
        b_.FreeRegion(s, r);
    }

    void Work() {
        Scratch mine;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            sleeping_++;
            work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            sleeping_--;
            if (stop_) return;
            // The oldest first: the largest regions, those the building
            // thread needs last.
            Plan *p = queue_.front();
            queue_.pop_front();
            p->state = 1;
            running_++;
            lock.unlock();
            Run(p, mine);
            lock.lock();
        }
    }
};

// Makes the node or sub-sector of region r, which it releases.  With plan
// (the threaded build) the partition comes from the plan, else from a search
// made here.
int Build(Builder &b, NPtr *node_r, uint16_t *ssector_r, Region *r, Plan *plan) {
    int best = -1;
    if (plan) {
        b.pool->Wait(plan, b.main);
        best = plan->best;
    } else if (!b.pool && !NodesTooLarge)
        best = FindInRegion(b.main, *r, b.lines.Count());
    if (NodesTooLarge) best = -1;
    Chosen(*r, best);
    if (best < 0) {
        *node_r = nullptr;
        *ssector_r = static_cast<uint16_t>(MakeSSector(LinkRegion(*r)) | NF_SSECTOR);
        b.Progress(6);
        b.FreeRegion(b.main, r);
        if (NodesTooLarge && b.pool) b.pool->Cancel();
        return 0;
    }
    Line l = LineOf(r->xy[size_t(best)]);

    NPtr node = static_cast<NPtr>(GetMemory(sizeof(Node)));
    node->x = static_cast<int16_t>(l.x);
    node->y = static_cast<int16_t>(l.y);
    node->dx = static_cast<int16_t>(l.dx);
    node->dy = static_cast<int16_t>(l.dy);
    node->node1 = node->node2 = nullptr;
    node->child1 = node->child2 = 0;
    node->num = 0;

    Region *child[2] = {b.NewRegion(b.main), b.NewRegion(b.main)};
    Divide(b, b.main, *r, best, child, b.pool ? DIVIDE_REPLAY : DIVIDE_BUILD);
    b.FreeRegion(b.main, r);
    if (NodesTooLarge && b.pool) b.pool->Cancel();

    if (child[0]->n() == 0 || child[1]->n() == 0) {
        // Cannot happen while both sides are counted non-empty; should it,
        // the region is kept whole (no seg was cut, so one list holds them all
        // in their order).
        FreeMemory(node);
        *node_r = nullptr;
        *ssector_r = static_cast<uint16_t>(MakeSSector(LinkRegion(child[0]->n() ? *child[0] : *child[1])) |
                                           NF_SSECTOR);
        b.Progress(6);
        b.FreeRegion(b.main, child[0]);
        b.FreeRegion(b.main, child[1]);
        return 0;
    }

    RegionBox(*child[0], &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    RegionBox(*child[1], &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    Build(b, &node->node1, &node->child1, child[0], plan ? plan->child[0] : nullptr);
    Build(b, &node->node2, &node->child2, child[1], plan ? plan->child[1] : nullptr);
    *node_r = node;
    *ssector_r = 0;
    return 1;
}

} // namespace

SEPtr FindNodeLine(SEPtr seglist) {
    Builder b;
    Region r;
    LoadRegion(b, seglist, r);
    int best = Chosen(r, FindInRegion(b.main, r, b.lines.Count()));
    return best >= 0 ? r.seg[size_t(best)] : nullptr;
}

SEPtr FindNodeLinePlain(SEPtr seglist) {
    Builder b;
    Region r;
    LoadRegion(b, seglist, r);
    int best = FindPlain(r);
    return best >= 0 ? r.seg[size_t(best)] : nullptr;
}

int ComputeIntersection(int16_t *x, int16_t *y, SEPtr seg1, SEPtr seg2) {
    const Vertex *v = Vertexes;
    Line l = LineOf({v[seg1->start].x, v[seg1->start].y, v[seg1->end].x, v[seg1->end].y});
    int32_t x2 = v[seg2->start].x, y2 = v[seg2->start].y;
    int nx, ny;
    if (Intersect(l, x2, y2, v[seg2->end].x - x2, v[seg2->end].y - y2, &nx, &ny) != CUT_POINT) return 0;
    *x = static_cast<int16_t>(nx);
    *y = static_cast<int16_t>(ny);
    return 1;
}

void StoreInSegList(SEPtr seg, SEPtr *seglist, SEPtr *slistend) {
    if (*seglist)
        (*slistend)->next = seg;
    else
        *seglist = seg;
    *slistend = seg;
    seg->next = nullptr;
}

void ComputeBoundingBox(SEPtr seglist, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy) {
    int16_t x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
    const Vertex *v = Vertexes;
    for (SEPtr s = seglist; s; s = s->next) {
        for (int16_t n : {s->start, s->end}) {
            if (v[n].x < x0) x0 = v[n].x;
            if (v[n].x > x1) x1 = v[n].x;
            if (v[n].y < y0) y0 = v[n].y;
            if (v[n].y > y1) y1 = v[n].y;
        }
    }
    *minx = x0;
    *maxx = x1;
    *miny = y0;
    *maxy = y1;
}

namespace {

// CreateSSector without the progress counters.
int MakeSSector(SEPtr seglist) {
    SSPtr ss = static_cast<SSPtr>(GetMemory(sizeof(SSector)));
    NumSSectors++;
    ss->next = nullptr;
    ss->first = static_cast<int16_t>(NumSegs);
    if (SSectors)
        LastSSector->next = ss;
    else
        SSectors = ss;
    LastSSector = ss;

    int32_t first = NumSegs;
    if (seglist) {
        if (Segs)
            LastSeg->next = seglist;
        else
            Segs = seglist;
        for (SEPtr s = seglist; s; s = s->next) {
            NumSegs++;
            LastSeg = s;
        }
    }
    if (NumSegs > 32767) NodesTooLarge = 1;
    ss->num = static_cast<int16_t>(NumSegs - first);
    return NumSSectors - 1;
}

} // namespace

int CreateSSector(SEPtr seglist) {
    int n = MakeSSector(seglist);
    ShowProgress(6);
    return n;
}

void ShowProgress(int objtype) {
    switch (objtype) {
    case 4:
        SaveUiCounters(4, NumVertexes, 0);
        break;
    case 3:
        SaveUiCounters(3, NumSideDefs, 0);
        SavedNumVertexes = NumVertexes;
        break;
    case 6: {
        SaveUiCounters(6, NumSegs, NumSSectors);
        int total = NumSideDefs + NumVertexes - SavedNumVertexes;
        // Nothing to count towards: the meter is full.
        SaveUiMeter(SAVEUI_NODES, total != 0 ? double(NumSegs) / total : 1.0);
        break;
    }
    }
}

int CreateNodes(NPtr *node_r, uint16_t *ssector_r, SEPtr seglist) {
    Builder b;
    Region *r = b.NewRegion(b.main);
    LoadRegion(b, seglist, *r);
    Plan *plan = nullptr;
    if (NodesThreads > 1 && r->n() >= kPlanAlone) {
        // The plan starts from a copy of the region, without the segs.
        b.lines.Share();
        b.shared = true;
        b.pool = std::make_unique<PlanPool>(b, NodesThreads - 1);
        Region *copy = b.NewRegion(b.main);
        copy->seg.assign(size_t(r->n()), nullptr);
        copy->xy = r->xy;
        copy->line = r->line;
        copy->anyzero = r->anyzero;
        plan = b.pool->Start(copy, b.lines.Count());
    }
    int made = Build(b, node_r, ssector_r, r, plan);
    b.pool.reset();
    b.FinishProgress();
    return made;
}
