// The sorted ends and the trees of boxes over a region's segs.  With them
// the search counts the segs wholly on one side of a candidate line without
// classifying each: from sorted coordinates for an axis-parallel line, whole
// boxes at once for a diagonal one.  A child's are derived from its
// parent's after a division, which costs less than making them anew.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "nodes/internal.h"

namespace nodes {

// Most segs in a leaf of the tree.
constexpr int kLeafSegs = 12;

// The nodes of a subtree over m segs: halved at the middle until a leaf
// holds kLeafSegs or fewer, so the count depends on m alone.
static int32_t TreeNodes(int32_t m) {
    return m <= kLeafSegs ? 1 : 1 + TreeNodes(m / 2) + TreeNodes(m - m / 2);
}

// A subtree left to be made: its segs and its place.
struct Subtree {
    int32_t lo, hi, at;
};

// The subtree over the segs e[lo .. hi), at node at of the tree (its nodes
// follow in preorder); returns how many nodes it has.  The segs' boxes and
// keys travel with them, so that each level reads them in a row; the order
// they take is the one the same selection would give their numbers.  With
// later, the subtrees below depth levels are left there instead of made.
static int32_t BuildBoxes(BoxTree &t, Vec<BoxEntry> &e, int32_t lo, int32_t hi, int32_t at, int depth,
                          std::vector<Subtree> *later) {
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int32_t k = lo; k < hi; k++) {
        const BoxEntry &s = e[size_t(k)];
        x0 = std::min(x0, s.x0);
        x1 = std::max(x1, s.x1);
        y0 = std::min(y0, s.y0);
        y1 = std::max(y1, s.y1);
    }
    int32_t nodes = 1;
    if (hi - lo > kLeafSegs) {
        int32_t mid = lo + (hi - lo) / 2;
        if (x1 - x0 >= y1 - y0)
            std::nth_element(e.begin() + lo, e.begin() + mid, e.begin() + hi,
                             [](const BoxEntry &p, const BoxEntry &q) { return p.mx < q.mx; });
        else
            std::nth_element(e.begin() + lo, e.begin() + mid, e.begin() + hi,
                             [](const BoxEntry &p, const BoxEntry &q) { return p.my < q.my; });
        if (later && depth <= 1) {
            const int32_t left = TreeNodes(mid - lo);
            later->push_back({lo, mid, at + 1});
            later->push_back({mid, hi, at + 1 + left});
            nodes += left + TreeNodes(hi - mid);
        } else {
            const int32_t left = BuildBoxes(t, e, lo, mid, at + 1, depth - 1, later);
            nodes += left + BuildBoxes(t, e, mid, hi, at + 1 + left, depth - 1, later);
        }
    }
    t.nodes[size_t(at)] = {x0 + x1, y0 + y1, x1 - x0, y1 - y0, lo, hi - lo, at + nodes};
    return nodes;
}

void BuildBoxTree(Scratch &b, Region &r) {
    const int n = r.n();
    BoxTree &t = r.tree;
    Vec<BoxEntry> &e = b.boxwork;
    e.resize(size_t(n));
    for (int i = 0; i < n; i++) {
        const XY &s = r.xy[size_t(i)];
        e[size_t(i)] = {s.x1 + s.x2,
                        s.y1 + s.y2,
                        std::min(s.x1, s.x2),
                        std::min(s.y1, s.y2),
                        std::max(s.x1, s.x2),
                        std::max(s.y1, s.y2),
                        i};
    }
    t.nodes.resize(size_t(TreeNodes(n)));
    if (b.team && n >= kShareSegs) {
        // The top four levels here, the sixteen subtrees below them shared
        // out among the free threads (each reads and moves only its segs).
        std::vector<Subtree> later;
        later.reserve(16);
        BuildBoxes(t, e, 0, n, 0, 4, &later);
        b.team->Together(int(later.size()), b, [&](int k, Scratch &) {
            const Subtree &st = later[size_t(k)];
            BuildBoxes(t, e, st.lo, st.hi, st.at, 0, nullptr);
        });
    } else {
        BuildBoxes(t, e, 0, n, 0, 0, nullptr);
    }
    t.order.resize(size_t(n));
    for (int i = 0; i < n; i++)
        t.order[size_t(i)] = e[size_t(i)].index;
    r.hastree = true;
}

// Counts the segs of the boxes wholly on each side of the line and lists
// the segs of the leaves the line reaches.  A box lies on the first side
// when dy (x - lx) - dx (y - ly) > 0 at all its points: twice its value at
// the centre exceeds its spread over the box.
void CountBoxes(const BoxTree &t, const Line &l, int64_t *num1, int64_t *num2, Vec<int32_t> &touching) {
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
                    Vec<int32_t> &level, Vec<int32_t> &next) {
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
static void SortPacked(Buf<Packed> &a, Buf<Packed> &tmp) {
    if (a.size() < 64) {
        std::sort(a.begin(), a.end());
        return;
    }
    tmp.resize(a.size());
    for (int shift = kIndexBits; shift < kIndexBits + 17; shift += 9) {
        uint32_t cnt[513] = {};
        for (Packed v : a)
            cnt[((v >> shift) & 511) + 1]++;
        for (int k = 0; k < 512; k++)
            cnt[k + 1] += cnt[k];
        for (Packed v : a)
            tmp[cnt[(v >> shift) & 511]++] = v;
        std::swap(a, tmp);
    }
}

// One of a region's sorted ends: the lower or upper ends along one axis.
static void SortEnds(const Region &r, bool xaxis, bool upper, Buf<Packed> &out, Buf<Packed> &tmp) {
    const int n = r.n();
    out.resize(size_t(n));
    for (int i = 0; i < n; i++) {
        const XY &s = r.xy[size_t(i)];
        int32_t a = xaxis ? s.x1 : s.y1, b = xaxis ? s.x2 : s.y2;
        out[size_t(i)] = Pack(upper ? std::max(a, b) : std::min(a, b), i);
    }
    SortPacked(out, tmp);
}

void BuildSortedEnds(Scratch &b, Region &r) {
    // Four parts, shared out for a large region.
    auto part = [&](int k, Scratch &own) {
        AxisIndex &ix = k < 2 ? r.ax : r.ay;
        SortEnds(r, k < 2, k % 2 == 1, k % 2 ? ix.bymax : ix.bymin, own.tmp);
    };
    if (b.team && r.n() >= kShareSegs)
        b.team->Together(4, b, part);
    else
        for (int k = 0; k < 4; k++)
            part(k, b);
    r.sorted = true;
}

// The sorted ends of both children made from their parent's: the parent's
// order kept for the segs that went whole to a child, the parts of the cut
// segs merged in.
static void DeriveSorted(const Scratch &b, Scratch &own, const Buf<Packed> &parent, Region *const child[2],
                         bool yaxis, bool upper, AxisIndex Region::*axis, Buf<Packed> AxisIndex::*which) {
    Packed *out[2];
    size_t m[2] = {0, 0}, e[2] = {0, 0};
    for (int c = 0; c < 2; c++) {
        Vec<Packed> &extra = own.extra[c];
        extra.clear();
        for (int32_t k : b.cuts) {
            int32_t j = b.part[c][size_t(k)];
            const XY &s = child[c]->xy[size_t(j)];
            int32_t lo = yaxis ? s.y1 : s.x1, hi = yaxis ? s.y2 : s.x2;
            extra.push_back(Pack(upper ? std::max(lo, hi) : std::min(lo, hi), j));
        }
        std::sort(extra.begin(), extra.end());
        Buf<Packed> &o = child[c]->*axis.*which;
        o.resize(size_t(child[c]->n()));
        out[c] = o.begin();
    }
    const int32_t *dest = b.dest.data();
    const Packed *ex[2] = {own.extra[0].data(), own.extra[1].data()};
    const size_t ne[2] = {own.extra[0].size(), own.extra[1].size()};
    if (ne[0] == 0 && ne[1] == 0) {
        for (Packed p : parent) {
            int32_t d = dest[Index(p)];
            if (d < 0) continue;
            int c = d & 1;
            out[c][m[c]++] = (p & kValueBits) | Packed(d >> 1);
        }
        return;
    }
    for (Packed p : parent) {
        int32_t d = dest[Index(p)];
        if (d < 0) continue;
        int c = d & 1;
        Packed q = (p & kValueBits) | Packed(d >> 1);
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
static void DeriveNode(const BoxTree &pt, const Vec<int32_t> &part, const Vec<int32_t> &cnt, Region &child,
                       int32_t k) {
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

static void DeriveTree(Scratch &b, const BoxTree &pt, const Vec<int32_t> &part, Region &child) {
    Vec<int32_t> &cnt = b.nodecount;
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
    // Seg numbers beyond the packed keys' (only in a level refused as too
    // large) are left to be sorted by the search, which is not made.
    if (!r.sorted || child[0]->n() > kMostObjects || child[1]->n() > kMostObjects) return;
    // Small children are searched without them.
    if (child[0]->n() <= kSmallRegion && child[1]->n() <= kSmallRegion) return;
    // Six parts, each with its own buffers: four sorted ends, two trees; a
    // large region's are shared out among the free threads.
    auto part = [&](int k, Scratch &own) {
        switch (k) {
        case 0:
            return DeriveSorted(b, own, r.ax.bymin, child, false, false, &Region::ax, &AxisIndex::bymin);
        case 1:
            return DeriveSorted(b, own, r.ax.bymax, child, false, true, &Region::ax, &AxisIndex::bymax);
        case 2:
            return DeriveSorted(b, own, r.ay.bymin, child, true, false, &Region::ay, &AxisIndex::bymin);
        case 3:
            return DeriveSorted(b, own, r.ay.bymax, child, true, true, &Region::ay, &AxisIndex::bymax);
        default:
            if (r.hastree && child[k - 4]->n() >= kTreeMin)
                DeriveTree(own, r.tree, b.part[k - 4], *child[k - 4]);
        }
    };
    if (b.team && r.n() >= kShareSegs)
        b.team->Together(6, b, part);
    else
        for (int k = 0; k < 6; k++)
            part(k, b);
    child[0]->sorted = child[1]->sorted = true;
}

} // namespace nodes
