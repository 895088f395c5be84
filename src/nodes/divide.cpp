// Regions: a seg list read into flat arrays and linked back, the box of a
// region (and of a seg list), and the division of a region by its partition.  Dividing cuts
// the segs that cross the line, asking NodesNewVertex for each cut point,
// and makes the children's arrays (and, for a later search, their line
// numbers, sorted ends and trees) while the parent's segs are read.
#include <algorithm>
#include <vector>

#include "gfx/geometry.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "nodes/internal.h"
#include "nodes/nodes.h"

namespace nodes {

// Reads a seg list into a region.
void LoadRegion(Builder &b, SEPtr list, Region &r) {
    // Sized once: growing by doubling would hold up to twice the room, and
    // both copies while it grows.
    size_t n = 0;
    for (SEPtr s = list; s; s = s->next)
        n++;
    r.seg.reserve(n), r.xy.reserve(n), r.line.reserve(n);
    for (SEPtr s = list; s; s = s->next) {
        // Growing the region may swap the vertices out and in elsewhere.
        const Vertex *v = Vertexes;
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
    int32_t x0 = kEmptyMin, y0 = kEmptyMin, x1 = kEmptyMax, y1 = kEmptyMax;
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

// Makes piece the part of seg from the cut point (x, y), whose vertex is
// vertex, and ends seg there; xy is seg's ends before the cut.
static void CutSeg(SEPtr seg, SEPtr piece, const XY &xy, int x, int y, int32_t vertex) {
    piece->start = static_cast<int16_t>(vertex);
    piece->end = seg->end;
    piece->angle = seg->angle;
    piece->linedef = seg->linedef;
    piece->flip = seg->flip;
    piece->dist = static_cast<uint16_t>(seg->dist + ComputeDist(x - xy.x1, y - xy.y1));
    seg->end = piece->start;
}

// Divides region r by the line of its seg best into the two (empty) child
// regions, in list order: each seg goes to the side of its start, a seg cut
// in two sends its second piece to the other side.
void Divide(Builder &b, Scratch &s, Region &r, int best, Region *const child[2], DivideMode mode,
            Plan *plan) {
    const int n = r.n();
    const Line l = LineOf(r.xy[size_t(best)]);
    const bool ahead = mode == DIVIDE_AHEAD;
    // Sides first, to size the two lists; then the cuts, in list order.
    Vec<Side> &sides = s.sides;
    Vec<int32_t> &cutx = s.cutx, &cuty = s.cuty;
    sides.resize(size_t(n));
    cutx.resize(size_t(n));
    cuty.resize(size_t(n));
    size_t n1 = 0, n2 = 0, ncut = 0;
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
        ncut += cut;
    }
    for (int c = 0; c < 2; c++) {
        size_t m = c == 0 ? n1 : n2;
        child[c]->seg.reserve(m), child[c]->xy.reserve(m), child[c]->line.reserve(m);
        s.part[c].assign(size_t(n), -1);
    }
    s.dest.resize(size_t(n));
    s.cuts.clear();
    s.cuts.reserve(ncut);

    // Ahead of the build the pieces are made first, so that nothing is cut
    // when memory runs out.
    Vec<SEPtr> &pieces = s.pieces;
    if (ahead) {
        plan->cuts.clear();
        plan->cuts.reserve(ncut);
        pieces.clear();
        pieces.reserve(ncut);
        try {
            for (size_t i = 0; i < ncut; i++)
                pieces.push_back(static_cast<SEPtr>(GetFarMemory(sizeof(Seg))));
        } catch (const std::bad_alloc &) {
            for (SEPtr piece : pieces)
                FreeFarMemory(piece);
            pieces.clear();
            throw;
        }
    }

    bool whole = false; // a seg left whole for want of a vertex number
    try {
        for (int k = 0; k < n; k++) {
            SEPtr seg = r.seg[size_t(k)];
            const XY &xy = r.xy[size_t(k)];
            Side side = sides[size_t(k)];
            bool cut = side == SPLIT_1_2 || side == SPLIT_2_1;
            int h = (side == SIDE_1 || side == SPLIT_1_2) ? 0 : 1; // the child of the seg's start
            Region &here = *child[h], &there = *child[1 - h];
            s.part[h][size_t(k)] = here.n();
            int nx = cutx[size_t(k)], ny = cuty[size_t(k)];
            // The cut point's vertex, when the new piece still has a seg
            // number (ahead of the build: all are counted when cut).
            int32_t vertex = -1;
            if (cut && !ahead && b.segs < kMostObjects) {
                vertex = NewVertex(nx, ny);
                if (vertex >= 0) b.segs++;
            }
            if (!cut || (!ahead && vertex < 0)) {
                // No vertex or seg number left: the level is refused, the seg
                // stays whole.
                if (cut) NodesTooLarge = 1, whole = true;
                s.dest[size_t(k)] = here.n() * 2 + h;
                here.Add(seg, xy, r.line[size_t(k)]);
                continue;
            }
            s.dest[size_t(k)] = -1;
            s.part[1 - h][size_t(k)] = there.n();
            XY head = {xy.x1, xy.y1, nx, ny}, tail = {nx, ny, xy.x2, xy.y2};
            here.Add(seg, head, b.lines.Number(head));
            SEPtr piece;
            if (ahead) {
                piece = pieces[s.cuts.size()];
                plan->cuts.push_back({static_cast<int16_t>(nx), static_cast<int16_t>(ny)});
            } else {
                piece = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
                CutSeg(seg, piece, xy, nx, ny, vertex);
                b.Progress(KIND_VERTEX);
            }
            s.cuts.push_back(k);
            there.Add(piece, tail, b.lines.Number(tail));
        }
    } catch (const std::bad_alloc &) {
        // Only ahead of the build (elsewhere running out ends the program):
        // no seg has been touched yet.
        for (SEPtr piece : pieces)
            FreeFarMemory(piece);
        pieces.clear();
        child[0]->Clear();
        child[1]->Clear();
        throw;
    }

    if (ahead && ncut > 0) {
        // Every piece is had: the segs are cut, with the standing numbers of
        // their vertices.
        int32_t first = b.aheadvertices.fetch_add(int32_t(ncut));
        if (b.vertexbase + first + int32_t(ncut) > kMostObjects ||
            b.aheadsegs.fetch_add(int32_t(ncut)) + int32_t(ncut) > kMostObjects)
            b.toolarge = true;
        plan->firstcut = first;
        for (size_t i = 0; i < ncut; i++) {
            int k = s.cuts[i];
            int32_t vertex = b.vertexbase + first + int32_t(i);
            CutSeg(r.seg[size_t(k)], pieces[i], r.xy[size_t(k)], cutx[size_t(k)], cuty[size_t(k)],
                   vertex <= kMostObjects ? vertex : -1);
        }
        pieces.clear();
    }
    if (whole) return;
    if (!ahead) {
        DeriveChildren(s, r, child);
        return;
    }
    try {
        DeriveChildren(s, r, child);
    } catch (const std::bad_alloc &) {
        // The children are searched without their sorted ends and trees,
        // which their search makes; this thread stops after this region.
        for (int c = 0; c < 2; c++)
            child[c]->sorted = child[c]->hastree = false;
        s.starved = true;
    }
}

} // namespace nodes

void ComputeBoundingBox(SEPtr seglist, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy) {
    int16_t x0 = nodes::kEmptyMin, y0 = nodes::kEmptyMin, x1 = nodes::kEmptyMax, y1 = nodes::kEmptyMax;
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
