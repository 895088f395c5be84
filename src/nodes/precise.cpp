// The precise mode of the node builder: the same kind of tree from the same
// seg list, made so that the game shows it without faults.
//
// The written mode truncates each split point from the piece it cuts and
// refuses a split within 7 units of a seg's ends, so pieces drift off their
// LineDefs and segs are left lying across partitions.  Here:
//  - every seg keeps the exact line of its LineDef side; a partition is that
//    line (integer ends, as the file holds them), and a split point is where
//    the partition crosses the LineDef's own line, rounded to the nearest
//    unit.  So every vertex lies within half a diagonal unit of where it
//    belongs, however often a LineDef is cut.
//  - a rounded split point within kOnLine of a partition counts as on it, a
//    vertex where it belongs is placed exactly, in the choice and in the
//    division alike; a seg whose cut would round onto one of its ends goes
//    whole to the side of its other end.
//  - a region is a sub-sector when no line of its segs has segs behind it:
//    the sub-sectors are convex within kOnLine.
//  - a seg's offset is measured from its LineDef side's start, not summed
//    piece by piece.
// The partition is chosen by the written cost (the larger side plus
// SplitFactor per cut, a diagonal starting with one), one evaluation per
// line, the earlier seg on ties; a large region tries a spread sample of its
// lines first.  When the best line would leave only one or two segs on a
// side of a region of many (the segs ringing a round pillar, where every
// line of their own peels one seg off), chords between the region's seg
// ends are tried too, and one that costs less (across the ring, halving
// it) is taken instead.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "levels/levels.h"
#include "memory/memory.h"
#include "nodes/internal.h"
#include "nodes/nodes.h"

namespace nodes {
namespace {

// Points closer than this to a partition lie on it.  A split point rounded
// to whole units lies within sqrt(1/2) of its line, so it is always "on"
// the partition that made it, and never on either side of it.
constexpr double kOnLine = 0.75;

// Regions with more lines than this try a sample of this many first.
constexpr size_t kSample = 48;

// The exact line of a LineDef side: from its start along its direction.
struct SideLine {
    int32_t x, y, dx, dy;
    double thr; // kOnLine times the length: the cross product's tolerance
    bool diagonal;
};

// A seg of a region: its ends and its side's line.
struct PSeg {
    SEPtr seg;
    int32_t x1, y1, x2, y2;
    int32_t side;        // LineDef * 2 + flip
    int32_t line;        // number of the line (both directions alike)
    bool round1, round2; // an end is a split point rounded off its exact place
};
using PRegion = Vec<PSeg>;

enum PSide { P_FRONT, P_BACK, P_SPLIT_FB, P_SPLIT_BF };

struct Precise {
    Builder b;
    Vec<SideLine> sides;
    Vec<int32_t> seen;
    int32_t search = 0;
    std::unordered_map<uint64_t, int32_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                       Counted<std::pair<const uint64_t, int32_t>>>
        cuts; // vertices made at split points, by place
};

// The side of a point: 1 front, -1 back, 0 on the line.  A point that is
// where it belongs (a vertex of the map, or a split point that needed no
// rounding) is placed exactly, so that a sliver between two LineDefs is
// divided however thin; a rounded split point within kOnLine is on the line.
inline int Where(const SideLine &p, int32_t x, int32_t y, bool rounded) {
    int64_t c = int64_t(p.dy) * (x - p.x) - int64_t(p.dx) * (y - p.y);
    if (!rounded) return c > 0 ? 1 : (c < 0 ? -1 : 0);
    double d = double(c);
    return d > p.thr ? 1 : (d < -p.thr ? -1 : 0);
}

bool CutPoint(const Precise &pr, const SideLine &p, const PSeg &s, int32_t *x, int32_t *y, bool *rounded);

inline PSide Classify(const Precise &pr, const SideLine &p, const PSeg &s) {
    int a = Where(p, s.x1, s.y1, s.round1), c = Where(p, s.x2, s.y2, s.round2);
    if ((a > 0 && c < 0) || (a < 0 && c > 0)) {
        int32_t x, y;
        bool rounded;
        if (CutPoint(pr, p, s, &x, &y, &rounded)) return a > 0 ? P_SPLIT_FB : P_SPLIT_BF;
        // The cut would fall on an end: the seg goes whole to the side of
        // its other end.
        int64_t ca = int64_t(p.dy) * (s.x1 - p.x) - int64_t(p.dx) * (s.y1 - p.y);
        int64_t cc = int64_t(p.dy) * (s.x2 - p.x) - int64_t(p.dx) * (s.y2 - p.y);
        return (std::llabs(ca) >= std::llabs(cc) ? a : c) > 0 ? P_FRONT : P_BACK;
    }
    if (a > 0 || c > 0) return P_FRONT;
    if (a < 0 || c < 0) return P_BACK;
    // On the line: by the direction of its LineDef side.
    const SideLine &l = pr.sides[size_t(s.side)];
    return int64_t(l.dx) * p.dx + int64_t(l.dy) * p.dy > 0 ? P_FRONT : P_BACK;
}

// The cost of dividing r by partition p, or kNoCost when it leaves a side
// empty or cannot beat best; *small is then the number of segs on its
// smaller side and *cuts the number of segs it cuts.  Each cut (and a
// diagonal partition) weighs sf, the split factor unless given.
int64_t Evaluate(const Precise &pr, const PRegion &r, const SideLine &p, int64_t best, int64_t *small,
                 int64_t *cuts = nullptr, int64_t sf = -1) {
    if (sf < 0) sf = SplitFactor;
    auto cost_of = [sf](int64_t a, int64_t b, int64_t c) { return std::max(a, b) + sf * c; };
    int64_t num1 = 0, num2 = 0, splits = p.diagonal ? 1 : 0;
    const int n = int(r.size());
    for (int k = 0; k < n; k++) {
        switch (Classify(pr, p, r[size_t(k)])) {
        case P_FRONT:
            num1++;
            break;
        case P_BACK:
            num2++;
            break;
        default:
            num1++, num2++, splits++;
        }
        if ((k & 7) == 7 && cost_of(num1, num2, splits) > best) return kNoCost;
    }
    if (num1 == 0 || num2 == 0) return kNoCost;
    int64_t cost = cost_of(num1, num2, splits);
    if (cost > best) return kNoCost;
    *small = std::min(num1, num2);
    if (cuts) *cuts = splits - (p.diagonal ? 1 : 0);
    return cost;
}

SideLine Through(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    SideLine l{x1, y1, x2 - x1, y2 - y1, 0.0, false};
    l.thr = kOnLine * std::sqrt(double(l.dx) * l.dx + double(l.dy) * l.dy);
    l.diagonal = l.dx != 0 && l.dy != 0;
    return l;
}

// A region of kChordMin to kChordRegion segs whose best line of its own
// leaves at most kChordSmall segs on one side also tries chords between its
// seg ends.  A chord may cut at most kChordCuts segs, and is weighed with
// kChordSplit per cut in place of the split factor.
constexpr size_t kChordRegion = 1024;
constexpr int kChordMin = 24;
constexpr int64_t kChordSmall = 2;
constexpr int64_t kChordCuts = 8;
constexpr int64_t kChordSplit = 2;

// Chords of r: from each seg's start to the seg end farthest from it.  When
// r's segs ring a round pillar, the lines of its own segs peel one seg at a
// time (each has all the others behind it), while a chord across the pillar
// halves the ring.  The chord costing least (cuts weighed by kChordSplit)
// replaces the peeling line only when it costs less than that line.
bool Chord(const Precise &pr, const PRegion &r, int64_t *bestcost, SideLine *best) {
    bool found = false;
    for (size_t i = 0; i < r.size(); i++) {
        const int32_t ax = r[i].x1, ay = r[i].y1;
        int64_t far = -1;
        int32_t bx = ax, by = ay;
        for (const PSeg &s : r)
            for (int e = 0; e < 2; e++) {
                int32_t x = e ? s.x2 : s.x1, y = e ? s.y2 : s.y1;
                int64_t d = int64_t(x - ax) * (x - ax) + int64_t(y - ay) * (y - ay);
                if (d > far) far = d, bx = x, by = y;
            }
        // The node keeps its direction in 16 bits.
        if (far <= 0 || std::abs(bx - ax) > 32767 || std::abs(by - ay) > 32767) continue;
        SideLine c = Through(ax, ay, bx, by);
        int64_t small = 0, cuts = 0;
        int64_t cost = Evaluate(pr, r, c, *bestcost - 1, &small, &cuts, kChordSplit);
        if (cost == kNoCost || cost >= *bestcost || cuts > kChordCuts) continue;
        *bestcost = cost, *best = c, found = true;
    }
    return found;
}

// The partition of r, or false when r is convex.
bool Choose(Precise &pr, const PRegion &r, SideLine *partition) {
    const int n = int(r.size());
    if (n < 2) return false;
    pr.search++;
    Vec<int32_t> cands;
    for (int i = 0; i < n; i++) {
        const PSeg &s = r[size_t(i)];
        if (s.line < 0 || pr.seen[size_t(s.line)] == pr.search) continue;
        pr.seen[size_t(s.line)] = pr.search;
        cands.push_back(i);
    }
    int64_t bestcost = kNoCost, bestsmall = 0;
    int best = -1;
    auto tryline = [&](int i) {
        int64_t small = 0;
        int64_t c = Evaluate(pr, r, pr.sides[size_t(r[size_t(i)].side)], bestcost, &small);
        if (c == kNoCost) return;
        if (c < bestcost || (c == bestcost && i < best)) bestcost = c, best = i, bestsmall = small;
    };
    if (cands.size() > kSample) {
        // A spread sample first: nearly as good a line as all of them give,
        // at a fraction of the cost.
        const size_t step = cands.size() / kSample;
        for (size_t k = 0; k < cands.size(); k += step)
            tryline(cands[k]);
    }
    if (best < 0)
        for (int32_t i : cands)
            tryline(i);
    if (best < 0) return false;
    *partition = pr.sides[size_t(r[size_t(best)].side)];
    if (bestsmall <= kChordSmall && n >= kChordMin && r.size() <= kChordRegion)
        Chord(pr, r, &bestcost, partition);
    return true;
}

// The vertex at (x, y) where a seg is cut, shared by every seg cut there;
// -1 when the level has no vertex number left.
int32_t CutVertex(Precise &pr, int32_t x, int32_t y) {
    uint64_t key = (uint64_t(uint32_t(x + 65536)) << 32) | uint32_t(y + 65536);
    auto it = pr.cuts.find(key);
    if (it != pr.cuts.end()) return it->second;
    int32_t v = NewVertex(x, y);
    if (v >= 0) pr.cuts.emplace(key, v);
    return v;
}

// Where partition p crosses the LineDef line of s, rounded to whole units.
// The LineDef's own direction is used for both of its sides, so that both
// are cut at the same point.
bool CutPoint(const Precise &pr, const SideLine &p, const PSeg &s, int32_t *x, int32_t *y, bool *rounded) {
    SideLine l = pr.sides[size_t(s.side)];
    if (s.side & 1) l.x += l.dx, l.y += l.dy, l.dx = -l.dx, l.dy = -l.dy;
    int64_t den = int64_t(p.dx) * l.dy - int64_t(p.dy) * l.dx;
    if (den == 0) return false;
    int64_t num = int64_t(p.dx) * (p.y - l.y) - int64_t(p.dy) * (p.x - l.x);
    double fx = l.x + double(int64_t(l.dx) * num) / double(den);
    double fy = l.y + double(int64_t(l.dy) * num) / double(den);
    *x = int32_t(std::floor(fx + 0.5));
    *y = int32_t(std::floor(fy + 0.5));
    *rounded = fx != *x || fy != *y;
    return !((*x == s.x1 && *y == s.y1) || (*x == s.x2 && *y == s.y2));
}

uint16_t Offset(const Precise &pr, const PSeg &s, int32_t x, int32_t y) {
    const SideLine &l = pr.sides[size_t(s.side)];
    double len = std::sqrt(double(l.dx) * l.dx + double(l.dy) * l.dy);
    double along = (double(x - l.x) * l.dx + double(y - l.y) * l.dy) / len;
    return static_cast<uint16_t>(std::max(0.0, std::floor(along + 0.5)));
}

SEPtr Link(const PRegion &r) {
    for (size_t i = 0; i + 1 < r.size(); i++)
        r[i].seg->next = r[i + 1].seg;
    if (r.empty()) return nullptr;
    r.back().seg->next = nullptr;
    return r[0].seg;
}

void Box(const PRegion &r, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy) {
    int32_t x0 = kEmptyMin, y0 = kEmptyMin, x1 = kEmptyMax, y1 = kEmptyMax;
    for (const PSeg &s : r) {
        x0 = std::min({x0, s.x1, s.x2});
        x1 = std::max({x1, s.x1, s.x2});
        y0 = std::min({y0, s.y1, s.y2});
        y1 = std::max({y1, s.y1, s.y2});
    }
    *minx = static_cast<int16_t>(x0), *maxx = static_cast<int16_t>(x1);
    *miny = static_cast<int16_t>(y0), *maxy = static_cast<int16_t>(y1);
}

void Leaf(Precise &pr, NPtr *node_r, uint16_t *ssector_r, const PRegion &r) {
    *node_r = nullptr;
    *ssector_r = static_cast<uint16_t>(MakeSSector(Link(r)) | NF_SSECTOR);
    pr.b.Progress(KIND_SSECTOR);
}

// Divides r by partition p into front and back, in list order;
// a cut seg keeps its first piece and gives the second to the other side.
void Divide(Precise &pr, const PRegion &r, const SideLine &p, PRegion &front, PRegion &back) {
    for (const PSeg &s : r) {
        PSide side = Classify(pr, p, s);
        if (side == P_FRONT || side == P_BACK) {
            (side == P_FRONT ? front : back).push_back(s);
            continue;
        }
        PRegion &here = side == P_SPLIT_FB ? front : back, &there = side == P_SPLIT_FB ? back : front;
        int32_t x, y, vertex = -1;
        bool rounded = true;
        bool cut = CutPoint(pr, p, s, &x, &y, &rounded);
        if (cut && pr.b.segs < kMostObjects) {
            vertex = CutVertex(pr, x, y);
            if (vertex >= 0) pr.b.segs++;
        }
        if (!cut || vertex < 0) {
            // No vertex or seg number left: the level is refused, the seg
            // stays whole.
            NodesTooLarge = 1;
            here.push_back(s);
            continue;
        }
        SEPtr piece = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
        SEPtr seg = s.seg;
        piece->start = static_cast<int16_t>(vertex);
        piece->end = seg->end;
        piece->angle = seg->angle;
        piece->linedef = seg->linedef;
        piece->flip = seg->flip;
        piece->dist = Offset(pr, s, x, y);
        seg->end = piece->start;
        PSeg head = s, tail = s;
        head.x2 = x, head.y2 = y, head.round2 = rounded;
        tail.seg = piece, tail.x1 = x, tail.y1 = y, tail.round1 = rounded;
        here.push_back(head);
        there.push_back(tail);
        pr.b.Progress(KIND_VERTEX);
    }
}

int Build(Precise &pr, NPtr *node_r, uint16_t *ssector_r, PRegion &r) {
    SideLine p;
    if (NodesTooLarge || !Choose(pr, r, &p)) {
        Leaf(pr, node_r, ssector_r, r);
        return 0;
    }
    PRegion front, back;
    front.reserve(r.size()), back.reserve(r.size() / 2 + 1);
    Divide(pr, r, p, front, back);
    PRegion().swap(r);
    if (front.empty() || back.empty()) {
        Leaf(pr, node_r, ssector_r, front.empty() ? back : front);
        return 0;
    }
    NPtr node = NewNode(p.x, p.y, p.dx, p.dy);
    Box(front, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    Box(back, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    Build(pr, &node->node1, &node->child1, front);
    Build(pr, &node->node2, &node->child2, back);
    *node_r = node;
    *ssector_r = 0;
    return 1;
}

} // namespace
} // namespace nodes

int CreatePreciseNodes(NPtr *node_r, uint16_t *ssector_r, SEPtr seglist) {
    using namespace nodes;
    Precise pr;
    PRegion r;
    const Vertex *v = Vertexes;
    // The segs are those MakeSegList gives, one per LineDef side, so each
    // one's ends are its side's exact line.
    pr.sides.resize(size_t(NumLineDefs) * 2, SideLine{0, 0, 0, 0, 0.0, false});
    for (SEPtr s = seglist; s; s = s->next) {
        v = Vertexes;
        PSeg p;
        p.seg = s;
        p.x1 = v[s->start].x, p.y1 = v[s->start].y, p.x2 = v[s->end].x, p.y2 = v[s->end].y;
        p.side = s->linedef * 2 + (s->flip ? 1 : 0);
        p.round1 = p.round2 = false;
        SideLine &l = pr.sides[size_t(p.side)];
        l.x = p.x1, l.y = p.y1, l.dx = p.x2 - p.x1, l.dy = p.y2 - p.y1;
        l.thr = kOnLine * std::sqrt(double(l.dx) * l.dx + double(l.dy) * l.dy);
        l.diagonal = l.dx != 0 && l.dy != 0;
        int32_t key = pr.b.lines.Number({p.x1, p.y1, p.x2, p.y2});
        p.line = key < 0 ? -1 : key >> 1;
        r.push_back(p);
    }
    pr.seen.assign(size_t(pr.b.lines.Count()), 0);
    pr.b.segs = NumSegs + int32_t(r.size());
    if (pr.b.segs > kMostObjects) NodesTooLarge = 1;
    int made = Build(pr, node_r, ssector_r, r);
    pr.b.FinishProgress();
    return made;
}
