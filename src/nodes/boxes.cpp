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

// The subtree over the segs order[lo .. hi), appended to the tree's nodes.
static void BuildBoxes(const Region &r, BoxTree &t, const Vec<int32_t> &mx, const Vec<int32_t> &my,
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
        const Vec<int32_t> &key = (x1 - x0 >= y1 - y0) ? mx : my;
        std::nth_element(t.order.begin() + lo, t.order.begin() + mid, t.order.begin() + hi,
                         [&key](int32_t p, int32_t q) { return key[size_t(p)] < key[size_t(q)]; });
        BuildBoxes(r, t, mx, my, lo, mid);
        BuildBoxes(r, t, mx, my, mid, hi);
    }
    t.nodes[at] = {x0 + x1, y0 + y1, x1 - x0, y1 - y0, lo, hi - lo, int32_t(t.nodes.size())};
}

void BuildBoxTree(Region &r, Vec<int32_t> &mx, Vec<int32_t> &my) {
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

void BuildAxisIndex(const Region &r, bool xaxis, AxisIndex &ix, Buf<Packed> &tmp) {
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

// The sorted ends of both children made from their parent's: the parent's
// order kept for the segs that went whole to a child, the parts of the cut
// segs merged in.
static void DeriveSorted(Scratch &b, const Buf<Packed> &parent, Region *const child[2], bool yaxis,
                         bool upper, AxisIndex Region::*axis, Buf<Packed> AxisIndex::*which) {
    Packed *out[2];
    size_t m[2] = {0, 0}, e[2] = {0, 0};
    for (int c = 0; c < 2; c++) {
        Vec<Packed> &extra = b.extra[c];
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
    const Packed *ex[2] = {b.extra[0].data(), b.extra[1].data()};
    const size_t ne[2] = {b.extra[0].size(), b.extra[1].size()};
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
    DeriveSorted(b, r.ax.bymin, child, false, false, &Region::ax, &AxisIndex::bymin);
    DeriveSorted(b, r.ax.bymax, child, false, true, &Region::ax, &AxisIndex::bymax);
    DeriveSorted(b, r.ay.bymin, child, true, false, &Region::ay, &AxisIndex::bymin);
    DeriveSorted(b, r.ay.bymax, child, true, true, &Region::ay, &AxisIndex::bymax);
    for (int c = 0; c < 2; c++) {
        child[c]->sorted = true;
        if (r.hastree && child[c]->n() >= kTreeMin) DeriveTree(b, r.tree, b.part[c], *child[c]);
    }
}

} // namespace nodes
