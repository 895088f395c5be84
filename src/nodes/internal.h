// What the node builder's files share: the regions the tree is cut from, the
// classification of a seg against a partition line, the sorted ends and
// trees of boxes that make the search cheap, and the state of one build.
// Nothing outside src/nodes includes this.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "memory/memory.h"
#include "zelk/zelk.h"

// The seg and node records of nodes/nodes.h, which the files of the builder
// include too; named here without including it, so that this header depends
// on nothing of its own module.
struct Seg;
typedef Seg *SEPtr;
struct Node;
typedef Node *NPtr;

namespace nodes {

constexpr int64_t kNoCost = std::numeric_limits<int64_t>::max();

// No seg is cut closer than this to one of its ends, in x and in y alike:
// the point would be all but a vertex already there.
constexpr int32_t kNearVertex = 7;

// Vertices and segs are numbered in 16 signed bits in the saved file.
constexpr int32_t kMostObjects = 32767;

// A box of no points: every point widens it.
constexpr int32_t kEmptyMin = 32767, kEmptyMax = -32767;

// The builder's arrays take their memory from the program's allocator, so
// that it counts against the limit and running out ends the program's way
// (on a planning thread it throws std::bad_alloc; planning.cpp hands the
// work back to the building thread).
template <class T> struct Counted {
    using value_type = T;
    Counted() = default;
    template <class U> Counted(const Counted<U> &) {}
    T *allocate(size_t n) { return static_cast<T *>(GetWorkMemory(n * sizeof(T))); }
    void deallocate(T *p, size_t) { FreeWorkMemory(p); }
    template <class U> bool operator==(const Counted<U> &) const { return true; }
};
template <class T> using Vec = std::vector<T, Counted<T>>;

// The ends of a seg.
struct XY {
    int32_t x1, y1, x2, y2;
};

// ---- Line numbers (linenumbers.cpp) ------------------------------------------

// Numbers for the lines segs lie on: one number for every seg of a line,
// whichever way it points.  Keys are the primitive normal (a, b), signed so
// that a > 0 or a = 0 < b, and the offset c = a x + b y.
class LineTable {
  public:
    // Small at first: the table's memory counts against the heap limit,
    // and it grows with the lines.
    LineTable() { slots_.assign(16, Slot{}); }

    // Numbers are then given to several threads at once.
    void Share() { shared_ = true; }

    // The line's number times 2, plus 1 when the seg points against the
    // line's own direction; -1 for a seg without length.
    int32_t Number(const XY &s);

    int32_t Count();

  private:
    bool shared_ = false;
    std::mutex mutex_;
    struct Slot {
        int64_t ab = -1, c = 0;
        int32_t id = -1;
    };
    Vec<Slot> slots_;
    int32_t count_ = 0;

    int32_t Find(int64_t a, int64_t b, int64_t c);
    void Grow();
};

// ---- Sorted ends and trees of boxes (boxes.cpp) ------------------------------

// A growable array whose elements are not initialised: the builder always
// writes them before reading.  For plain types only.
template <class T> class Buf {
  public:
    void resize(size_t n) {
        if (n > cap_) {
            size_t cap = std::max(n, cap_ * 2);
            p_.reset(static_cast<T *>(GetWorkMemory(cap * sizeof(T))));
            cap_ = cap;
        }
        n_ = n;
    }
    void clear() { n_ = 0; }
    void release() { p_.reset(), n_ = cap_ = 0; }
    size_t capacity() const { return cap_; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    T *begin() { return p_.get(); }
    T *end() { return p_.get() + n_; }
    const T *begin() const { return p_.get(); }
    const T *end() const { return p_.get() + n_; }
    T &operator[](size_t i) { return p_[i]; }
    const T &operator[](size_t i) const { return p_[i]; }

  private:
    struct Release {
        void operator()(T *p) const { FreeWorkMemory(p); }
    };
    std::unique_ptr<T[], Release> p_;
    size_t n_ = 0, cap_ = 0;
};

// Values of one coordinate packed with the seg number, for sorting: the
// value (offset to lie within 17 bits, with room for the search's margins)
// above the number (15 bits: a region that is searched holds at most
// kMostObjects segs).  Half the size of a wider key, so the sorted arrays
// take half the memory and are read and derived twice as fast.
using Packed = uint32_t;
constexpr int kIndexBits = 15;
inline Packed Pack(int32_t v, int32_t i) {
    return (Packed(v + 65536) << kIndexBits) | Packed(i);
}
inline int32_t Value(Packed p) {
    return int32_t(p >> kIndexBits) - 65536;
}
inline int32_t Index(Packed p) {
    return int32_t(p & ((Packed(1) << kIndexBits) - 1));
}
constexpr Packed kValueBits = ~((Packed(1) << kIndexBits) - 1);

// How many of the sorted a[0 .. n) are less than key, found without
// branches that depend on the data.
inline size_t CountLess(const Packed *a, size_t n, Packed key) {
    if (n == 0) return 0;
    const Packed *base = a;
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
    Buf<Packed> bymin, bymax; // (lower end, seg), (upper end, seg)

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
    Vec<Node> nodes;
    Vec<int32_t> order;
    bool Leaf(int32_t k) const { return nodes[size_t(k)].skip == k + 1; }
};

// A spare region keeps room for at most this many segs, and only the first
// kSpareRoom spares of a thread keep room.
constexpr size_t kSpareSegs = 256;
constexpr size_t kSpareRoom = 16;

// Regions of at most this many segs are searched seg against seg, without
// sorted ends.
constexpr int kSmallRegion = 24;
// Regions smaller than this are searched without a tree of boxes, and so
// are larger ones with no more than kTreeLines diagonal lines to try.
constexpr int kTreeMin = 128;
constexpr size_t kTreeLines = 8;

// ---- Regions ------------------------------------------------------------------

// A region: its segs in list order, their ends and their line numbers, and
// the sorted ends and the tree of boxes once made (a child's are made from
// its parent's).
struct Region {
    Vec<SEPtr> seg;
    Vec<XY> xy;
    Vec<int32_t> line;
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
    // Cleared, and the arrays given back when they hold many segs: a spare
    // region keeps only the room a small one needs, so that the spares do
    // not each hold as much as the largest region they ever were.
    void Clear(size_t keep) {
        if (seg.capacity() > keep || ax.bymin.capacity() > keep || tree.order.capacity() > keep) {
            Vec<SEPtr>().swap(seg), Vec<XY>().swap(xy), Vec<int32_t>().swap(line);
            ax.bymin.release(), ax.bymax.release(), ay.bymin.release(), ay.bymax.release();
            Vec<BoxTree::Node>().swap(tree.nodes), Vec<int32_t>().swap(tree.order);
        }
        Clear();
    }
};

// ---- Classifying a seg against a partition line -------------------------------

// A partition line: through (x, y) along (dx, dy).
struct Line {
    int32_t x, y, dx, dy;
    bool dxpos, dypos; // signs of the direction, for segs lying on the line
};

inline Line LineOf(const XY &s) {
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

// Whether (x, y) lies within kNearVertex units of (vx, vy) in both
// coordinates.
inline bool NearVertex(int32_t x, int32_t y, int32_t vx, int32_t vy) {
    return vx - kNearVertex <= x && x <= vx + kNearVertex && vy - kNearVertex <= y && y <= vy + kNearVertex;
}

// Where the seg from (x2, y2) along (dx2, dy2) crosses the partition line,
// in double precision (every product is exact there, so only the divisions
// round).  No split closer than kNearVertex units to an end of the seg being
// split: its start is tested first, then its end.
inline Cut Intersect(const Line &p, int32_t x2, int32_t y2, int32_t dx2, int32_t dy2, int *nx, int *ny) {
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
    if (NearVertex(x, y, x2, y2)) return CUT_NEAR_START;
    if (NearVertex(x, y, x2 + dx2, y2 + dy2)) return CUT_NEAR_END;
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

// ---- The state of one build -----------------------------------------------------

// One candidate line of the fast search.
struct Candidate {
    int64_t bound;  // no seg of the line can cost less
    int32_t rep;    // its earliest seg in the region
    int32_t lo, hi; // axis-parallel: segs wholly below and above the line
    LineKind kind;
};

class PlanPool;

// Regions of this many segs and more share the parts of their search and
// division with the planning threads that have nothing else to do.
constexpr int kShareSegs = 1024;

// A seg as a tree of boxes is made: the keys it is ordered by (twice its
// centre), its box and its index.
struct BoxEntry {
    int32_t mx, my;
    int32_t x0, y0, x1, y1;
    int32_t index;
};

// Buffers of one thread's searches and divisions, reused from region to
// region, and the regions it has released.
struct PlanStore;
struct Scratch {
    Vec<int32_t> seen; // per line and direction: the search that met it last
    int32_t search = 0;
    Vec<Candidate> cands, diag;
    Buf<Packed> tmp;
    Vec<BoxEntry> boxwork;
    Vec<int32_t> touching;
    Vec<int32_t> longx, longy;
    Vec<int32_t> level, next;

    Vec<Packed> extra[2];
    Vec<Side> sides;
    Vec<int32_t> cutx, cuty;
    Vec<int32_t> part[2]; // the index in each child of a seg's part there, or -1
    Vec<int32_t> dest;    // a seg not cut: its index in its child times 2, plus the child; -1 if cut
    Vec<int32_t> cuts;    // the segs cut
    Vec<int32_t> nodecount;
    Vec<SEPtr> pieces; // the second parts of the segs cut, made before any seg is touched

    // A planning thread whose memory ran out after it had begun cutting:
    // it finishes the division and stops.
    bool starved = false;

    Vec<Region *> spare;
    PlanStore *plans = nullptr; // where this thread's plans are kept (the threaded build)
    PlanPool *team = nullptr;   // the threads that may share this thread's searches (the threaded build)

    // Gives back the arrays that hold room for more than keep segs or lines,
    // so that each of the threads keeps only what a small region needs.
    void Trim(size_t keep) {
        auto trim = [keep](auto &v) {
            if (v.capacity() > keep) std::remove_reference_t<decltype(v)>().swap(v);
        };
        trim(seen), trim(cands), trim(diag), trim(boxwork), trim(touching), trim(longx), trim(longy);
        trim(level), trim(next), trim(extra[0]), trim(extra[1]), trim(sides), trim(cutx), trim(cuty);
        trim(part[0]), trim(part[1]), trim(dest), trim(cuts), trim(nodecount), trim(pieces);
        if (tmp.capacity() > keep) tmp.release();
    }
};

// A point where a seg was cut ahead of the build, for the vertex to be made
// there in the one-thread build's order.
struct CutPoint {
    int16_t x, y;
};

struct PlanStore;

// State of one build: line numbers, the regions, the threads.
struct Builder {
    LineTable lines;
    int32_t segs = 0; // segs there are, in regions and sub-sectors

    // The threaded build cuts segs on any thread.  A cut point's vertex gets
    // a number to stand for it at once (vertexbase and up, in the order the
    // threads cut), and its own number when the building thread makes the
    // vertices in the one-thread order; a sub-sector's segs are renumbered
    // when it is made.
    // Too many vertices or segs for the level refuses it, as in the
    // one-thread build.
    int32_t vertexbase = 0;
    std::atomic<int32_t> aheadvertices{0}, aheadsegs{0};
    std::atomic<bool> toolarge{false};
    Vec<int16_t> vertexnumber; // the vertex made for each standing number (less vertexbase)
    Scratch main;              // the calling thread's
    std::unique_ptr<PlanPool> pool;

    std::mutex regionslock;
    bool shared = false; // regions are made by several threads
    Vec<std::unique_ptr<Region>> regions;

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
    // Never throws: a region that finds no room among the spares stays
    // with the others until the end of the build.
    void FreeRegion(Scratch &s, Region *r) {
        // A thread may free more regions than it makes: beyond a few, the
        // spares keep no room at all.
        r->Clear(s.spare.size() < kSpareRoom ? kSpareSegs : 0);
        try {
            s.spare.push_back(r);
        } catch (const std::bad_alloc &) {
        }
    }

    // The counters of vertices and of segs and sub-sectors, shown at most
    // now and then (output.cpp).
    std::chrono::steady_clock::time_point shown[2];
    bool pending[2] = {false, false};
    void Progress(int objtype);
    void FinishProgress();
};

// ---- Planning on other threads (planning.cpp) -----------------------------------

// A node of the tree as planned ahead: the partition chosen for a region
// and the plans of its two children.
// What the building thread needs from a planned region: for a node, the
// partition and the children's boxes; for a sub-sector, its segs; for
// either, the points cut there, whose vertices it makes.
struct Plan {
    Region *region; // until it is searched and divided
    int32_t lines;  // line numbers given when the region was made
    Plan *child[2] = {nullptr, nullptr};
    // 0 waiting, 1 under way, 2 done.  Taken (0 to 1) under the pool's
    // lock; a plan's results are read once it is seen done.
    std::atomic<int> state{0};

    SEPtr partition = nullptr; // the partition's seg, also when no child was made
    Line line{};
    int16_t box[2][4] = {};  // minx, maxx, miny, maxy of each child
    SEPtr ssector = nullptr; // a sub-sector's segs, linked in order
    Vec<CutPoint> cuts;
    int32_t firstcut = 0; // the standing number of the first cut's vertex

    PlanStore *owner = nullptr;
    Plan *next = nullptr; // in its store's lists of plans given back
};

// The plans of one thread, made without a lock, kept until the end of the
// build.
struct PlanStore {
    std::deque<Plan, Counted<Plan>> plans;
    // Plans made, given back by the building thread once it has made their
    // node or sub-sector, and made again: only the plans between the two
    // take memory.  The building thread gives back onto returned; the
    // store's own thread takes them all from there at once.
    Plan *free = nullptr;
    std::atomic<Plan *> returned{nullptr};
};

// Regions smaller than this are planned with all their descendants at once.
constexpr int kPlanAlone = 128;

// Threads that plan the tree ahead of its building (planning.cpp tells how).
class PlanPool {
  public:
    // Borrows up to workers threads; fewer when the system refuses some.
    PlanPool(Builder &b, int workers);
    ~PlanPool();

    // The threads borrowed.
    int Threads() const { return threads_; }

    Plan *Start(Region *r, int32_t lines);

    // The building thread is done with p: it may be made again.
    static void GiveBack(Plan *p);

    // Waits until p is planned, planning it here if no thread has begun
    // (or a thread gave it back).
    void Wait(Plan *p, Scratch &mine);

    // No more children are planned (the level is refused).
    void Cancel() { cancel_ = true; }

    // Calls job(k, scratch) for each k of [0, parts): here, with mine, and
    // on the threads that have nothing else to do meanwhile, with theirs;
    // returns when all are done.  A part that a planning thread could not
    // finish for want of memory is done again here.
    void Together(int parts, Scratch &mine, const std::function<void(int, Scratch &)> &job);

  private:
    Builder &b_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Plan *, Counted<Plan *>> queue_;
    std::vector<std::unique_ptr<PlanStore>> stores_; // the building thread's, then one per thread
    int sleeping_ = 0;                               // threads waiting for work
    std::atomic<bool> waiting_{false};               // the building thread waits for a plan
    std::atomic<bool> stop_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<size_t> queued_{0}; // queue_.size(), read without the lock
    int threads_ = 0;

    // The parts of one Together, which the free threads join.
    struct Parts {
        int count;
        const std::function<void(int, Scratch &)> *job;
        std::atomic<int> next{0}, finished{0};
        std::atomic<int> joined{0}; // threads in it besides the one that began it
        std::mutex lock;            // for failed
        std::vector<int> failed;    // parts a thread ran out of memory in
    };
    std::atomic<Parts *> parts_{nullptr}; // set and cleared with mutex_ held
    std::atomic<unsigned> partsmade_{0};  // counts the parts set (with mutex_ held)
    void Join(Parts &p, Scratch &s, bool helper);

    Plan *NewPlan(Scratch &s, Region *r, int32_t lines);
    Plan *TakeOldest();
    void Queue(Plan *p);
    void Finish(Plan *p, Plan *const kids[2], int state, bool wake = true);
    bool Run(Plan *p, Scratch &s);
    bool RunAll(Plan *p, Scratch &s, bool wake);
    void Plan1(Plan *p, Scratch &s, Plan *kids[2]);
    void Work(PlanStore *store);
};

// ---- Across the files ---------------------------------------------------------

// Waits a while (kSpinTime) for ready() without sleeping, and tells whether
// it came: a thread about to be given work soon is woken at once, where a
// processor left to sleep may take a millisecond to wake.  Only for threads
// that have a processor each.
constexpr std::chrono::microseconds kSpinTime{5000};
template <class F> bool SpinUntil(F ready) {
    const auto end = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        for (int i = 0; i < 64; i++) {
            if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= end) return false;
        // A thread of the program's own that is waiting for this processor
        // (the syncing one, say) goes first.
        std::this_thread::yield();
    }
}

// crew.cpp: the threads kept from build to build.  LendThreads gives up to n
// of them job, each with its number from 0 (threads are started as needed,
// fewer when the system refuses), and returns how many took it;
// TakeBackThreads waits until they have all returned from it.
int LendThreads(int n, std::function<void(int)> job);
void TakeBackThreads();
// Whether the crew's threads may spin while waiting (SpinUntil).
bool CrewSpins();

// boxes.cpp: the sorted ends and the trees of boxes, made for a region or
// derived from its parent's after a division.
// The region's sorted ends along both axes (shared out among the free
// threads for a large region).
void BuildSortedEnds(Scratch &b, Region &r);
void BuildBoxTree(Scratch &b, Region &r);
void CountBoxes(const BoxTree &t, const Line &l, int64_t *num1, int64_t *num2, Vec<int32_t> &touching);
bool CountBoxesOnly(const BoxTree &t, const Line &l, int64_t limit, int64_t *num1, int64_t *num2,
                    Vec<int32_t> &level, Vec<int32_t> &next);
void DeriveChildren(Scratch &b, const Region &r, Region *const child[2]);

// search.cpp: the partition of a region (the index of its seg), or -1.
int FindPlain(const Region &r);
int FindInRegion(Scratch &b, Region &r, int32_t lines);
int Chosen(Region &r, int best);

// divide.cpp: regions made from seg lists and back, and divided.
void LoadRegion(Builder &b, SEPtr list, Region &r);
SEPtr LinkRegion(const Region &r);
void RegionBox(const Region &r, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy);

// How Divide treats a region's segs.
enum DivideMode {
    DIVIDE_BUILD, // the one-thread build: segs cut, vertices made, line numbers, sorted ends and trees
    DIVIDE_AHEAD, // the threaded build, on any thread: segs cut with standing vertex numbers, the cut
                  // points kept in plan; nothing is touched before all memory is had, so that running
                  // out throws std::bad_alloc with the region as it was
};
void Divide(Builder &b, Scratch &s, Region &r, int best, Region *const child[2], DivideMode mode,
            Plan *plan = nullptr);

// tree.cpp: a node on the partition line through (x, y) along (dx, dy),
// without children yet (both builds make theirs with it).
NPtr NewNode(int32_t x, int32_t y, int32_t dx, int32_t dy);

// output.cpp: a sub-sector of the segs of seglist, appended to the results
// (without the progress counters); its number.
int MakeSSector(SEPtr seglist);
// The number of a new vertex at a cut point, from NodesNewVertex; -1 when
// the level has no vertex number left.
int32_t NewVertex(int x, int y);

} // namespace nodes
