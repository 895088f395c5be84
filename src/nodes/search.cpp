// The search for a region's partition: the seg of least cost (the larger
// side plus SplitFactor per split, a diagonal starting with one split), the
// earlier seg on ties.  FindPlain evaluates every seg against every other,
// as the rule says; FindFast gives the same answer with one evaluation per
// line, the cheapest lines first, counting the segs wholly on one side from
// the sorted ends and the trees of boxes.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "levels/levels.h"
#include "nodes/internal.h"
#include "nodes/nodes.h"

namespace nodes {

// Counts a classified seg on its side, or on both when it is cut.
static inline void CountSide(Side side, int64_t &num1, int64_t &num2, int64_t &splits) {
    switch (side) {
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
            CountSide(Classify(l, r.xy[size_t(j)], &nx, &ny), num1, num2, splits);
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

// Segs longer than this along an axis are kept apart when collecting those
// that reach an axis-parallel line.
constexpr int32_t kLong = 128;

namespace {

// The best line so far, as a search on one thread keeps it.
struct OwnBest {
    int64_t bestcost = kNoCost;
    int best = -1;
    // Could a line whose seg is rep and whose cost is at least bound still
    // win?  Ties go to the earlier seg.
    bool CanWin(int64_t bound, int rep) const {
        return bound < bestcost || (bound == bestcost && rep < best);
    }
    void Offer(int64_t cost, int rep) {
        if (CanWin(cost, rep)) bestcost = cost, best = rep;
    }
};

// The same, shared by the threads of one search: the cost and the seg in one
// word (costs stay far below 2^47, segs below 2^15), so that one
// compare-and-swap keeps the least cost and, of equal costs, the earliest
// seg, whichever thread finds it first.
struct SharedBest {
    std::atomic<uint64_t> packed{UINT64_MAX};
    static uint64_t Pack(int64_t cost, int rep) { return uint64_t(cost) << 16 | uint64_t(rep); }
    bool CanWin(int64_t bound, int rep) const {
        return Pack(bound, rep) < packed.load(std::memory_order_relaxed);
    }
    void Offer(int64_t cost, int rep) {
        uint64_t v = Pack(cost, rep), cur = packed.load(std::memory_order_relaxed);
        while (v < cur && !packed.compare_exchange_weak(cur, v, std::memory_order_relaxed)) {
        }
    }
    OwnBest Now() const {
        uint64_t p = packed.load(std::memory_order_relaxed);
        if (p == UINT64_MAX) return {};
        return {int64_t(p >> 16), int(p & 0xffff)};
    }
};

// Counts the segs listed in idx (all segs when idx is null) against the
// line of rep, starting from the given counts; offers the line to best.
template <LineKind K, class Best>
void Evaluate(const Region &r, Best &best, int rep, const int32_t *idx, int count, int64_t num1, int64_t num2,
              int64_t splits) {
    Line l = LineOf(r.xy[size_t(rep)]);
    const XY *xy = r.xy.data();
    // The bound is tested after every few segs: it never falls, so a line
    // is dropped a little later but never wrongly.
    for (int k0 = 0; k0 < count; k0 += 4) {
        const int k1 = std::min(count, k0 + 4);
        for (int k = k0; k < k1; k++) {
            int nx, ny;
            CountSide(Classify<K>(l, xy[idx ? idx[k] : k], &nx, &ny), num1, num2, splits);
        }
        // Each seg still to come adds at least one to one of the sides.
        int64_t rest = count - k1;
        int64_t larger = std::max(std::max(num1, num2), (num1 + num2 + rest + 1) / 2);
        if (!best.CanWin(larger + int64_t(SplitFactor) * splits, rep)) return;
    }
    if (num1 > 0 && num2 > 0) best.Offer(Cost(num1, num2, splits), rep);
}

// What the parts of one fast search share: the region, its sorted ends, the
// candidate lines and the long segs (the searching thread's, only read by
// the parts).
struct FastSearch {
    Region &r;
    const int n;
    const int64_t half;
    const Vec<Candidate> &cands;
    Vec<Candidate> &diag;
    const Vec<int32_t> &longx, &longy;
    bool tree = false;
};

// The segs reaching axis-parallel candidate c's line, into touching; the
// counts of those wholly on each side.
void Reaching(const FastSearch &f, const Candidate &c, Vec<int32_t> &touching, int64_t &num1, int64_t &num2) {
    const Region &r = f.r;
    const int n = f.n;
    const XY &e = r.xy[size_t(c.rep)];
    const bool vertical = c.kind == VERTICAL;
    const AxisIndex &ix = vertical ? r.ax : r.ay;
    const int32_t v = vertical ? e.x1 : e.y1;
    // The segs wholly on one side are counted at once; only those reaching
    // the line are classified.  Wholly below x (vertical line) lies left of
    // it: the second side when the line points up.  Wholly below y
    // (horizontal line) lies right of it when the line points along +x.
    const bool up = vertical ? e.y2 > e.y1 : e.x2 > e.x1;
    const int64_t lo = c.lo, hi = c.hi;
    num1 = vertical ? (up ? hi : lo) : (up ? lo : hi);
    num2 = vertical ? (up ? lo : hi) : (up ? hi : lo);
    // The reaching segs are those not wholly below nor above.  Collect them
    // from the shortest of: the segs whose lower end is at most v, those
    // whose upper end is at least v, or those whose upper end is at most
    // kLong past v together with the longer segs.
    touching.clear();
    const int64_t nmin = n - hi; // segs whose lower end is at most v
    const int64_t nmax = n - lo; // segs whose upper end is at least v
    const Vec<int32_t> &longs = vertical ? f.longx : f.longy;
    int64_t near = nmax;
    if (int64_t(longs.size()) < std::min(nmin, nmax))
        near = int64_t(CountLess(ix.bymax.begin() + lo, size_t(n - lo), Pack(v + kLong + 1, 0))) +
               int64_t(longs.size());
    if (near < std::min(nmin, nmax)) {
        const Packed end = Pack(v + kLong + 1, 0);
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
}

// An axis-parallel line's bound: besides the segs wholly on each side, those
// reaching more than kNearVertex past it on both sides are cut whichever
// way they point (the cut point lies on the line, too far from either end
// to be refused), and count on both sides and as splits.  Segs wholly
// within kNearVertex of the line are counted among neither set twice, so
// the difference may fall short but never exceed them.
int64_t AxisBound(const FastSearch &f, const Candidate &c) {
    const XY &e = f.r.xy[size_t(c.rep)];
    const bool vertical = c.kind == VERTICAL;
    const AxisIndex &ix = vertical ? f.r.ax : f.r.ay;
    const int32_t v = vertical ? e.x1 : e.y1;
    const int64_t n = f.n;
    int64_t cut = std::max<int64_t>(0, n - ix.Above(v - kNearVertex - 1) - ix.Below(v + kNearVertex + 1));
    return std::max<int64_t>({(n + cut + 1) / 2, c.lo + cut, c.hi + cut}) + int64_t(SplitFactor) * cut;
}

// The axis-parallel candidates [from, to), in their order; false once one
// can no longer win (then none after it can).
template <class Best> bool AxisLines(const FastSearch &f, Best &best, size_t from, size_t to, Scratch &own) {
    for (size_t i = from; i < to; i++) {
        const Candidate &c = f.cands[i];
        // Sorted by bound, then seg: once one cannot win, none after it can.
        if (!best.CanWin(c.bound, c.rep)) return false;
        if (!best.CanWin(AxisBound(f, c), c.rep)) continue;
        int64_t num1, num2;
        Reaching(f, c, own.touching, num1, num2);
        const int32_t *idx = own.touching.data();
        const int count = int(own.touching.size());
        if (c.kind == VERTICAL)
            Evaluate<VERTICAL>(f.r, best, c.rep, idx, count, num1, num2, 0);
        else
            Evaluate<HORIZONTAL>(f.r, best, c.rep, idx, count, num1, num2, 0);
    }
    return true;
}

// The bounds the trees of boxes give the diagonals [from, to) that can
// still win against best (fixed meanwhile); kNoCost for those that cannot.
void DiagonalBounds(const FastSearch &f, const OwnBest &best, size_t from, size_t to, Scratch &own) {
    for (size_t i = from; i < to; i++) {
        Candidate &c = f.diag[i];
        if (!best.CanWin(c.bound, c.rep)) continue;
        // The most segs a side may hold for the line still to win.
        int64_t limit = std::numeric_limits<int64_t>::max();
        if (best.bestcost != kNoCost) limit = best.bestcost - SplitFactor - (c.rep < best.best ? 0 : 1);
        int64_t num1, num2;
        if (!CountBoxesOnly(f.r.tree, LineOf(f.r.xy[size_t(c.rep)]), limit, &num1, &num2, own.level,
                            own.next))
            c.bound = kNoCost;
        else
            c.bound = std::max({f.half, num1, num2}) + SplitFactor;
    }
}

// The diagonals [from, to), sorted by their bounds; false as for AxisLines.
template <class Best>
bool DiagonalLines(const FastSearch &f, Best &best, size_t from, size_t to, Scratch &own) {
    for (size_t i = from; i < to; i++) {
        const Candidate &c = f.diag[i];
        if (!best.CanWin(c.bound, c.rep)) return false;
        if (!f.tree) {
            Evaluate<ANY_LINE>(f.r, best, c.rep, nullptr, f.n, 0, 0, 1);
            continue;
        }
        // Only the segs of the leaves the line reaches.
        own.touching.clear();
        int64_t num1, num2;
        CountBoxes(f.r.tree, LineOf(f.r.xy[size_t(c.rep)]), &num1, &num2, own.touching);
        Evaluate<ANY_LINE>(f.r, best, c.rep, own.touching.data(), int(own.touching.size()), num1, num2, 1);
    }
    return true;
}

} // namespace

// A small region: each line once, in list order, counted against every seg
// with the early stop; no sorted ends are needed.  The order does not
// change the answer: the search keeps the least cost, and of equal costs
// the earliest seg.
static int FindSmall(const Region &r) {
    const int n = r.n();
    const int32_t keymask = r.anyzero ? ~0 : ~1;
    OwnBest best;
    for (int i = 0; i < n; i++) {
        int32_t key = r.line[size_t(i)];
        if (key < 0) continue;
        key &= keymask;
        bool seen = false;
        for (int j = 0; j < i && !seen; j++)
            seen = r.line[size_t(j)] >= 0 && (r.line[size_t(j)] & keymask) == key;
        if (seen) continue;
        const XY &e = r.xy[size_t(i)];
        if (e.x1 == e.x2)
            Evaluate<VERTICAL>(r, best, i, nullptr, n, 0, 0, 0);
        else if (e.y1 == e.y2)
            Evaluate<HORIZONTAL>(r, best, i, nullptr, n, 0, 0, 0);
        else if (best.CanWin((n + 1) / 2 + SplitFactor, i))
            Evaluate<ANY_LINE>(r, best, i, nullptr, n, 0, 0, 1);
    }
    return best.best;
}

// The lines of a shared search are taken in runs of kShareRun.
constexpr size_t kShareRun = 8;

// Runs phase over [0, count) in runs of kShareRun, on this thread and the
// free planning threads; a run that returns false ends the phase for the
// runs not yet begun (those after it).
template <class Phase> void Shared(Scratch &b, size_t count, Phase phase) {
    const int runs = int((count + kShareRun - 1) / kShareRun);
    std::atomic<bool> over{false};
    b.team->Together(runs, b, [&](int k, Scratch &own) {
        if (over.load(std::memory_order_relaxed)) return;
        size_t from = size_t(k) * kShareRun, to = std::min(count, from + kShareRun);
        if (!phase(from, to, own)) over.store(true, std::memory_order_relaxed);
    });
}

static int FindFast(Scratch &b, Region &r, int32_t lines) {
    const int n = r.n();
    if (n < 2) return -1;
    if (n <= kSmallRegion) return FindSmall(r);
    if (!r.sorted) BuildSortedEnds(b, r);
    const AxisIndex &ax = r.ax, &ay = r.ay;
    const int64_t half = (n + 1) / 2;

    // One candidate per line (per line and direction with a zero-length seg
    // about): its earliest seg.  Axis-parallel lines get their bound at once.
    b.search++;
    if (b.seen.size() < size_t(lines) * 2) b.seen.resize(size_t(lines) * 2, 0);
    Vec<Candidate> &cands = b.cands, &diag = b.diag;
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

    // A large region's lines are shared out among the free threads: each
    // finds the least cost of the lines it takes, all prune against the
    // least found by any, so the answer is the one-thread search's.
    FastSearch f{r, n, half, cands, diag, b.longx, b.longy};
    const bool share = b.team && n >= kShareSegs;
    OwnBest own;
    SharedBest shared;
    if (share)
        Shared(b, cands.size(),
               [&](size_t from, size_t to, Scratch &s) { return AxisLines(f, shared, from, to, s); });
    else
        AxisLines(f, own, 0, cands.size(), b);
    OwnBest best = share ? shared.Now() : own;

    // Then the diagonals that can still win, with the bound their boxes give,
    // and the most promising first.  A tree of boxes is made only for more
    // than a few of them: fewer (in a level of axis-parallel walls) are
    // counted seg by seg for less.
    size_t can = 0;
    for (const Candidate &c : diag)
        can += best.CanWin(c.bound, c.rep);
    if (can == 0) return best.best;
    f.tree = n >= kTreeMin && (r.hastree || can > kTreeLines);
    if (f.tree && !r.hastree) BuildBoxTree(b, r);
    if (f.tree) {
        if (share)
            Shared(b, diag.size(), [&](size_t from, size_t to, Scratch &s) {
                DiagonalBounds(f, best, from, to, s);
                return true;
            });
        else
            DiagonalBounds(f, best, 0, diag.size(), b);
    }
    size_t ndiag = 0;
    for (const Candidate &c : diag)
        if (best.CanWin(c.bound, c.rep)) diag[ndiag++] = c;
    diag.resize(ndiag);
    std::sort(diag.begin(), diag.end(), order);
    if (!share) {
        DiagonalLines(f, own, 0, diag.size(), b);
        return own.best;
    }
    Shared(b, diag.size(),
           [&](size_t from, size_t to, Scratch &s) { return DiagonalLines(f, shared, from, to, s); });
    return shared.Now().best;
}

// The partition seg of a region (its index), or -1.
int FindInRegion(Scratch &b, Region &r, int32_t lines) {
    // The sorted ends number the segs in 15 bits; a larger seg list is never
    // a level's.
    if (NodesPlainSearch || SplitFactor < 0 || r.n() > kMostObjects) return FindPlain(r);
    return FindFast(b, r, lines);
}

// The same, kept as the last partition chosen.  Choosing the parent's
// partition again is not a fault: a split vertex rounded to whole units can
// leave a piece a fraction of a unit across a diagonal partition, and the
// second choice still divides the region.
int Chosen(Region &r, int best) {
    if (best >= 0) lastnodeline = r.seg[size_t(best)];
    return best;
}

} // namespace nodes

using namespace nodes;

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
