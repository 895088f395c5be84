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

// One search of the fast kind: the best line so far, and the evaluation of
// a line against it.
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
                CountSide(Classify<K>(l, xy[idx ? idx[k] : k], &nx, &ny), num1, num2, splits);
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

} // namespace

// A small region: each line once, in list order, counted against every seg
// with the early stop; no sorted ends are needed.  The order does not
// change the answer: the search keeps the least cost, and of equal costs
// the earliest seg.
static int FindSmall(const Region &r) {
    const int n = r.n();
    const int32_t keymask = r.anyzero ? ~0 : ~1;
    Search s(r);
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
            s.Evaluate<VERTICAL>(i, nullptr, n, 0, 0, 0);
        else if (e.y1 == e.y2)
            s.Evaluate<HORIZONTAL>(i, nullptr, n, 0, 0, 0);
        else if (s.CanWin((n + 1) / 2 + SplitFactor, i))
            s.Evaluate<ANY_LINE>(i, nullptr, n, 0, 0, 1);
    }
    return s.best;
}

static int FindFast(Scratch &b, Region &r, int32_t lines) {
    const int n = r.n();
    if (n < 2) return -1;
    if (n <= kSmallRegion) return FindSmall(r);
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
    Vec<Candidate> &cands = b.cands, &diag = b.diag;
    cands.clear();
    diag.clear();
    const int32_t keymask = r.anyzero ? ~0 : ~1;
    // An axis-parallel line's bound: besides the segs wholly on each side,
    // those reaching more than kNearVertex past it on both sides are cut
    // whichever way they point (the cut point lies on the line, too far from
    // either end to be refused), and count on both sides and as splits.
    // Segs wholly within kNearVertex of the line are counted among neither
    // set twice, so the difference may fall short but never exceed them.
    auto axisbound = [n](const AxisIndex &ix, int32_t v, int64_t lo, int64_t hi) {
        int64_t cut = std::max<int64_t>(0, n - ix.Above(v - kNearVertex - 1) - ix.Below(v + kNearVertex + 1));
        return std::max<int64_t>({(n + cut + 1) / 2, lo + cut, hi + cut}) + int64_t(SplitFactor) * cut;
    };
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
    Vec<int32_t> &touching = b.touching;
    for (const Candidate &c : cands) {
        // Sorted by bound, then seg: once one cannot win, none after it can.
        if (!s.CanWin(c.bound, c.rep)) break;
        const XY &e = r.xy[size_t(c.rep)];
        const bool vertical = c.kind == VERTICAL;
        const AxisIndex &ix = vertical ? ax : ay;
        const int32_t v = vertical ? e.x1 : e.y1;
        if (!s.CanWin(axisbound(ix, v, c.lo, c.hi), c.rep)) continue;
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
        const Vec<int32_t> &longs = vertical ? b.longx : b.longy;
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
        if (vertical)
            s.Evaluate<VERTICAL>(c.rep, touching.data(), int(touching.size()), num1, num2, 0);
        else
            s.Evaluate<HORIZONTAL>(c.rep, touching.data(), int(touching.size()), num1, num2, 0);
    }
    // Then the diagonals that can still win, with the bound their boxes give,
    // and the most promising first.  A tree of boxes is made only for more
    // than a few of them: fewer (in a level of axis-parallel walls) are
    // counted seg by seg for less.
    size_t can = 0;
    for (const Candidate &c : diag)
        can += s.CanWin(c.bound, c.rep);
    if (can == 0) return s.best;
    const bool tree = n >= kTreeMin && (r.hastree || can > kTreeLines);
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
