// The BSP node builder.
//
// A region's segs are read once into flat coordinate arrays.  The partition
// is the seg of least cost (the larger side plus SplitFactor per split), the
// earlier seg on ties.  Two facts make the search cheap without changing its
// answer:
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
// FindNodeLinePlain keeps the plain evaluation, seg against seg, for checks
// and for negative split factors.
#include "nodes/nodes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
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

namespace {

// The partition seg of the current call and the tails of its two lists.
SEPtr nodeline = nullptr;
SEPtr lastseg1 = nullptr, lastseg2 = nullptr;

constexpr int64_t kNoCost = std::numeric_limits<int64_t>::max();

// Coordinates of a region's segs, in list order.
struct Region {
    std::vector<SEPtr> seg;
    std::vector<int32_t> x1, y1, x2, y2;
    int n = 0;
};

void LoadRegion(SEPtr list, Region &r) {
    r.n = 0;
    for (SEPtr s = list; s; s = s->next)
        r.n++;
    r.seg.resize(r.n);
    r.x1.resize(r.n), r.y1.resize(r.n), r.x2.resize(r.n), r.y2.resize(r.n);
    const Vertex *v = Vertexes;
    int i = 0;
    for (SEPtr s = list; s; s = s->next, i++) {
        r.seg[i] = s;
        r.x1[i] = v[s->start].x;
        r.y1[i] = v[s->start].y;
        r.x2[i] = v[s->end].x;
        r.y2[i] = v[s->end].y;
    }
}

// A partition line: through (x, y) along (dx, dy).
struct Line {
    int32_t x, y, dx, dy;
    bool dxpos, dypos; // signs of the direction, for segs lying on the line
};

Line LineOf(const Region &r, int i) {
    Line l;
    l.x = r.x1[i];
    l.y = r.y1[i];
    l.dx = r.x2[i] - r.x1[i];
    l.dy = r.y2[i] - r.y1[i];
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
enum Side {
    SIDE_1,    // whole on the first (right) side
    SIDE_2,    // whole on the second (left) side
    SPLIT_1_2, // cut: starts on the first side, ends on the second
    SPLIT_2_1, // cut: starts on the second side, ends on the first
};

// The side of a point: a > b first side, a = b on the line, a < b second.
inline Side Classify(const Line &l, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int *nx, int *ny) {
    int64_t a = int64_t(l.dy) * (sx1 - l.x), b = int64_t(l.dx) * (sy1 - l.y);
    int64_t c = int64_t(l.dy) * (sx2 - l.x), d = int64_t(l.dx) * (sy2 - l.y);
    if (a != b && c != d && (a > b) != (c > d)) {
        switch (Intersect(l, sx1, sy1, sx2 - sx1, sy2 - sy1, nx, ny)) {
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
        if (c == d) return ((sx2 - sx1 > 0) == l.dxpos && (sy2 - sy1 > 0) == l.dypos) ? SIDE_1 : SIDE_2;
    }
    return SIDE_2;
}

inline bool ZeroLength(const Region &r, int i) {
    return r.x1[i] == r.x2[i] && r.y1[i] == r.y2[i];
}

inline int64_t Cost(int64_t num1, int64_t num2, int64_t splits) {
    return std::max(num1, num2) + int64_t(SplitFactor) * splits;
}

// The written search: every seg a candidate, in list order, each counted
// against every seg with the early stop after each one.
int FindPlain(const Region &r) {
    int64_t bestcost = kNoCost;
    int best = -1;
    for (int i = 0; i < r.n; i++) {
        // A seg without length has no direction to partition by.
        if (ZeroLength(r, i)) continue;
        Line l = LineOf(r, i);
        int64_t splits = (l.dx != 0 && l.dy != 0) ? 1 : 0;
        int64_t num1 = 0, num2 = 0;
        bool stopped = false;
        for (int j = 0; j < r.n; j++) {
            if (j == i) {
                num1++;
                continue;
            }
            int nx, ny;
            switch (Classify(l, r.x1[j], r.y1[j], r.x2[j], r.y2[j], &nx, &ny)) {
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

// One candidate line of the fast search.
struct Candidate {
    int rep;       // its earliest seg in the region
    int64_t bound; // no seg of the line can cost less
    int8_t axis;   // 0 diagonal, 1 vertical, 2 horizontal
};

// Segs sorted by their extent along one axis, for counting those wholly on
// one side of an axis-parallel line.
struct AxisIndex {
    std::vector<int32_t> minv, maxv; // sorted values
    std::vector<int> bymin, bymax;   // seg numbers in those orders
};

void BuildAxisIndex(const Region &r, const std::vector<int32_t> &a, const std::vector<int32_t> &b,
                    AxisIndex &ix) {
    ix.bymin.resize(r.n);
    ix.bymax.resize(r.n);
    std::iota(ix.bymin.begin(), ix.bymin.end(), 0);
    std::iota(ix.bymax.begin(), ix.bymax.end(), 0);
    auto lo = [&](int i) { return std::min(a[i], b[i]); };
    auto hi = [&](int i) { return std::max(a[i], b[i]); };
    std::sort(ix.bymin.begin(), ix.bymin.end(), [&](int p, int q) { return lo(p) < lo(q); });
    std::sort(ix.bymax.begin(), ix.bymax.end(), [&](int p, int q) { return hi(p) < hi(q); });
    ix.minv.resize(r.n);
    ix.maxv.resize(r.n);
    for (int k = 0; k < r.n; k++) {
        ix.minv[k] = lo(ix.bymin[k]);
        ix.maxv[k] = hi(ix.bymax[k]);
    }
}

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
    void Evaluate(int rep, const int *idx, int count, int64_t num1, int64_t num2, int64_t splits) {
        Line l = LineOf(r, rep);
        for (int k = 0; k < count; k++) {
            int j = idx ? idx[k] : k;
            int nx, ny;
            switch (Classify(l, r.x1[j], r.y1[j], r.x2[j], r.y2[j], &nx, &ny)) {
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
            // Each seg still to come adds at least one to one of the sides.
            int64_t rest = count - 1 - k;
            int64_t larger = std::max(std::max(num1, num2), (num1 + num2 + rest + 1) / 2);
            if (!CanWin(larger + int64_t(SplitFactor) * splits, rep)) return;
        }
        if (num1 > 0 && num2 > 0 && CanWin(Cost(num1, num2, splits), rep)) {
            bestcost = Cost(num1, num2, splits);
            best = rep;
        }
    }
};

int FindFast(const Region &r) {
    const int n = r.n;
    if (n < 2) return -1;

    bool anyzero = false;
    for (int i = 0; i < n && !anyzero; i++)
        anyzero = ZeroLength(r, i);

    // Group the segs by line: the primitive normal (A, B), sign-normalised,
    // and the offset C.  With a zero-length seg about, the direction is part
    // of the key too.
    struct Key {
        int64_t a, b, c;
        int dir;
        int seg;
    };
    std::vector<Key> keys;
    keys.reserve(n);
    for (int i = 0; i < n; i++) {
        if (ZeroLength(r, i)) continue;
        int32_t dx = r.x2[i] - r.x1[i], dy = r.y2[i] - r.y1[i];
        int32_t g = std::gcd(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        int64_t a = dy / g, b = -dx / g;
        int dir = 1;
        if (a < 0 || (a == 0 && b < 0)) {
            a = -a;
            b = -b;
            dir = -1;
        }
        keys.push_back({a, b, a * r.x1[i] + b * r.y1[i], anyzero ? dir : 0, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key &p, const Key &q) {
        if (p.a != q.a) return p.a < q.a;
        if (p.b != q.b) return p.b < q.b;
        if (p.c != q.c) return p.c < q.c;
        if (p.dir != q.dir) return p.dir < q.dir;
        return p.seg < q.seg;
    });

    AxisIndex ax, ay;
    BuildAxisIndex(r, r.x1, r.x2, ax);
    BuildAxisIndex(r, r.y1, r.y2, ay);
    const int64_t half = (n + 1) / 2;

    // Segs wholly below / above the value v along an axis.
    auto below = [&](const AxisIndex &ix, int32_t v) {
        return int64_t(std::lower_bound(ix.maxv.begin(), ix.maxv.end(), v) - ix.maxv.begin());
    };
    auto above = [&](const AxisIndex &ix, int32_t v) {
        return int64_t(ix.minv.end() - std::upper_bound(ix.minv.begin(), ix.minv.end(), v));
    };

    std::vector<Candidate> cands;
    for (size_t k = 0; k < keys.size(); k++) {
        const Key &key = keys[k];
        if (k > 0 && keys[k - 1].a == key.a && keys[k - 1].b == key.b && keys[k - 1].c == key.c &&
            keys[k - 1].dir == key.dir)
            continue;
        Candidate c;
        c.rep = key.seg;
        if (key.b == 0) { // vertical: x constant
            int32_t x = r.x1[key.seg];
            c.axis = 1;
            c.bound = std::max({half, below(ax, x), above(ax, x)});
        } else if (key.a == 0) { // horizontal
            int32_t y = r.y1[key.seg];
            c.axis = 2;
            c.bound = std::max({half, below(ay, y), above(ay, y)});
        } else {
            c.axis = 0;
            c.bound = half + SplitFactor;
        }
        cands.push_back(c);
    }
    std::sort(cands.begin(), cands.end(), [](const Candidate &p, const Candidate &q) {
        if (p.bound != q.bound) return p.bound < q.bound;
        return p.rep < q.rep;
    });

    Search s(r);
    std::vector<int> touching;
    touching.reserve(n);
    for (const Candidate &c : cands) {
        // Sorted by bound, then seg: once one cannot win, none after it can.
        if (!s.CanWin(c.bound, c.rep)) break;
        if (c.axis == 0) {
            s.Evaluate(c.rep, nullptr, n, 0, 0, 1);
            continue;
        }
        // Axis-parallel: the segs wholly on one side are counted at once;
        // only those reaching the line are classified.
        const AxisIndex &ix = c.axis == 1 ? ax : ay;
        int32_t v = c.axis == 1 ? r.x1[c.rep] : r.y1[c.rep];
        int64_t lo = below(ix, v), hi = above(ix, v);
        // Wholly below x (vertical line) lies left of it: the second side
        // when the line points up.  Wholly below y (horizontal line) lies
        // right of it when the line points along +x.
        Line l = LineOf(r, c.rep);
        int64_t num1, num2;
        if (c.axis == 1) {
            num1 = l.dy > 0 ? hi : lo;
            num2 = l.dy > 0 ? lo : hi;
        } else {
            num1 = l.dx > 0 ? lo : hi;
            num2 = l.dx > 0 ? hi : lo;
        }
        // The reaching segs are those not wholly below nor above; collect
        // them from the shorter of the two sorted runs that hold them.
        touching.clear();
        int64_t nmin = n - hi; // segs whose minimum is at most v
        int64_t nmax = n - lo; // segs whose maximum is at least v
        const std::vector<int32_t> &a1 = c.axis == 1 ? r.x1 : r.y1;
        const std::vector<int32_t> &a2 = c.axis == 1 ? r.x2 : r.y2;
        if (nmin <= nmax) {
            for (int64_t k = 0; k < nmin; k++) {
                int j = ix.bymin[k];
                if (std::max(a1[j], a2[j]) >= v) touching.push_back(j);
            }
        } else {
            for (int64_t k = lo; k < n; k++) {
                int j = ix.bymax[k];
                if (std::min(a1[j], a2[j]) <= v) touching.push_back(j);
            }
        }
        s.Evaluate(c.rep, touching.data(), static_cast<int>(touching.size()), num1, num2, 0);
    }
    return s.best;
}

int FindInRegion(const Region &r) {
    int best = (NodesPlainSearch || SplitFactor < 0) ? FindPlain(r) : FindFast(r);
    // Choosing the parent's partition again is not a fault: a split vertex
    // rounded to whole units can leave a piece a fraction of a unit across a
    // diagonal partition, and the second choice still divides the region.
    if (best >= 0) lastnodeline = r.seg[best];
    return best;
}

} // namespace

SEPtr FindNodeLine(SEPtr seglist) {
    Region r;
    LoadRegion(seglist, r);
    int best = FindInRegion(r);
    return best >= 0 ? r.seg[best] : nullptr;
}

SEPtr FindNodeLinePlain(SEPtr seglist) {
    Region r;
    LoadRegion(seglist, r);
    int best = FindPlain(r);
    return best >= 0 ? r.seg[best] : nullptr;
}

int ComputeIntersection(int16_t *x, int16_t *y, SEPtr seg1, SEPtr seg2) {
    const Vertex *v = Vertexes;
    Line l;
    l.x = v[seg1->start].x;
    l.y = v[seg1->start].y;
    l.dx = v[seg1->end].x - l.x;
    l.dy = v[seg1->end].y - l.y;
    l.dxpos = l.dx > 0;
    l.dypos = l.dy > 0;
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

int CreateSSector(SEPtr seglist) {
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
    ShowProgress(6);
    return NumSSectors - 1;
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
    NPtr node;
    SEPtr list1 = nullptr, list2 = nullptr;
    {
        Region r;
        LoadRegion(seglist, r);
        int best = NodesTooLarge ? -1 : FindInRegion(r);
        if (best < 0) {
            *node_r = nullptr;
            *ssector_r = static_cast<uint16_t>(CreateSSector(seglist) | NF_SSECTOR);
            return 0;
        }
        nodeline = r.seg[best];
        Line l = LineOf(r, best);

        node = static_cast<NPtr>(GetMemory(sizeof(Node)));
        node->x = static_cast<int16_t>(l.x);
        node->y = static_cast<int16_t>(l.y);
        node->dx = static_cast<int16_t>(l.dx);
        node->dy = static_cast<int16_t>(l.dy);
        node->node1 = node->node2 = nullptr;
        node->child1 = node->child2 = 0;
        node->num = 0;

        for (int k = 0; k < r.n; k++) {
            SEPtr seg = r.seg[k];
            int nx = 0, ny = 0;
            Side side = Classify(l, r.x1[k], r.y1[k], r.x2[k], r.y2[k], &nx, &ny);
            bool cut = side == SPLIT_1_2 || side == SPLIT_2_1;
            bool start1 = side == SIDE_1 || side == SPLIT_1_2;
            if (start1)
                StoreInSegList(seg, &list1, &lastseg1);
            else
                StoreInSegList(seg, &list2, &lastseg2);
            if (!cut) continue;
            if (NumVertexes >= 32767) {
                // No vertex number left: the level is refused, the seg stays whole.
                NodesTooLarge = 1;
                continue;
            }
            InsertObject(KIND_VERTEX, -2, nx, ny);
            SEPtr piece = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
            piece->start = static_cast<int16_t>(NumVertexes - 1);
            piece->end = seg->end;
            piece->angle = seg->angle;
            piece->linedef = seg->linedef;
            piece->flip = seg->flip;
            piece->dist = static_cast<uint16_t>(seg->dist + ComputeDist(nx - r.x1[k], ny - r.y1[k]));
            seg->end = piece->start;
            if (start1)
                StoreInSegList(piece, &list2, &lastseg2);
            else
                StoreInSegList(piece, &list1, &lastseg1);
            ShowProgress(4);
        }
    }

    if (!list1 || !list2) {
        // Cannot happen while both sides are counted non-empty; should it,
        // the region is kept whole (no seg was cut, so one list holds them all
        // in their order).
        FreeMemory(node);
        *node_r = nullptr;
        *ssector_r = static_cast<uint16_t>(CreateSSector(list1 ? list1 : list2) | NF_SSECTOR);
        return 0;
    }

    ComputeBoundingBox(list1, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    CreateNodes(&node->node1, &node->child1, list1);
    ComputeBoundingBox(list2, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    CreateNodes(&node->node2, &node->child2, list2);
    *node_r = node;
    *ssector_r = 0;
    return 1;
}
