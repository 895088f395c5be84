// The opposite-Sector lookup of the Sector check over bands of the map.
//
// The check asks for the Sector across every side of every LineDef; walking
// every LineDef for each of them is quadratic.  A ray parallel to the x axis
// at height y can only meet a LineDef whose ends lie on different sides of
// y, that is whose y range [low, high) includes y, so the LineDefs are
// grouped by the bands their range covers and a ray walks only its band.
// Within the band the tests, the order and the tie rules are those of
// GetOppositeSector, so the result is the same.
#include <algorithm>
#include <cstdint>

#include "editobj/checks.h"
#include "levels/levels.h"

namespace checks {

namespace {

int Band(int v, int shift) {
    return (v + 32768) >> shift;
}

// Groups the LineDefs by the bands of their x (columns) or y (rows) range.
void FillBands(int shift, bool rows, std::vector<int32_t> &first, std::vector<int16_t> &lds) {
    size_t bands = static_cast<size_t>(65536 >> shift);
    first.assign(bands + 1, 0);
    auto range = [rows](int n, int &lo, int &hi) {
        const Vertex &s = Vertexes[LineDefs[n].start];
        const Vertex &e = Vertexes[LineDefs[n].end];
        int a = rows ? s.y : s.x, b = rows ? e.y : e.x;
        lo = std::min(a, b);
        hi = std::max(a, b);
    };
    for (int n = 0; n < NumLineDefs; n++) {
        int lo, hi;
        range(n, lo, hi);
        if (lo == hi) continue; // never crossed by a ray along that axis
        for (int b = Band(lo, shift); b <= Band(hi - 1, shift); b++)
            first[static_cast<size_t>(b) + 1]++;
    }
    for (size_t b = 0; b < bands; b++)
        first[b + 1] += first[b];
    lds.assign(static_cast<size_t>(first[bands]), 0);
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (int n = 0; n < NumLineDefs; n++) {
        int lo, hi;
        range(n, lo, hi);
        if (lo == hi) continue;
        for (int b = Band(lo, shift); b <= Band(hi - 1, shift); b++)
            lds[static_cast<size_t>(fill[static_cast<size_t>(b)]++)] = static_cast<int16_t>(n);
    }
}

} // namespace

void BuildOppositeSectorIndex(OppositeSectorIndex *index) {
    FillBands(index->shift, true, index->rowFirst, index->rowLineDefs);
    FillBands(index->shift, false, index->colFirst, index->colLineDefs);
}

int OppositeSector(const OppositeSectorIndex &index, int ld1, int firstside) {
    int x0 = Vertexes[LineDefs[ld1].start].x;
    int y0 = Vertexes[LineDefs[ld1].start].y;
    int dx0 = Vertexes[LineDefs[ld1].end].x - x0;
    int dy0 = Vertexes[LineDefs[ld1].end].y - y0;
    int x1 = (x0 + x0 + dx0) / 2;
    int y1 = (y0 + y0 + dy0) / 2;

    int dx1, dy1;
    if (firstside == 1) {
        dx1 = dy0;
        dy1 = -dx0;
    } else {
        dx1 = -dy0;
        dy1 = dx0;
    }

    bool vertical = (dy1 < 0 ? -dy1 : dy1) > (dx1 < 0 ? -dx1 : dx1);
    bool growing = vertical ? dy1 > 0 : dx1 > 0;
    int bestld = -1;
    int64_t bestdist = growing ? 32767 : -32767;
    int64_t bestmdist = bestdist;

    // A vertical ray crosses LineDefs whose x range holds x1, a horizontal
    // one those whose y range holds y1.
    const std::vector<int32_t> &first = vertical ? index.colFirst : index.rowFirst;
    const std::vector<int16_t> &lds = vertical ? index.colLineDefs : index.rowLineDefs;
    size_t band = static_cast<size_t>(Band(vertical ? x1 : y1, index.shift));
    for (int32_t k = first[band]; k < first[band + 1]; k++) {
        int ld2 = lds[static_cast<size_t>(k)];
        if (ld2 == ld1) continue;
        const Vertex &s = Vertexes[LineDefs[ld2].start];
        const Vertex &e = Vertexes[LineDefs[ld2].end];
        int x2 = s.x, y2 = s.y;
        int dx2 = e.x - x2, dy2 = e.y - y2;
        int64_t dist, mdist, origin;
        if (vertical) {
            if ((s.x > x1) == (e.x > x1)) continue;
            dist = y2 + int64_t(dy2) * (x1 - x2) / dx2;
            mdist = y2 + dy2 / 2;
            origin = y1;
        } else {
            if ((s.y > y1) == (e.y > y1)) continue;
            dist = x2 + int64_t(dx2) * (y1 - y2) / dy2;
            mdist = x2 + dx2 / 2;
            origin = x1;
        }
        bool take;
        if (growing)
            take = dist > origin && (dist < bestdist || (dist == bestdist && mdist < bestmdist));
        else
            take = dist < origin && (dist > bestdist || (dist == bestdist && mdist > bestmdist));
        if (take) {
            bestld = ld2;
            bestdist = dist;
            bestmdist = mdist;
        }
    }
    if (bestld < 0) return -1;

    const LineDef &best = LineDefs[bestld];
    const Vertex &s = Vertexes[best.start];
    const Vertex &e = Vertexes[best.end];
    bool first1;
    if (vertical)
        first1 = (s.x < e.x) == (dy1 > 0);
    else
        first1 = (s.y < e.y) != (dx1 > 0);
    int side = first1 ? best.sidedef1 : best.sidedef2;
    if (side < 0) return -1;
    return SideDefs[side].sector;
}

} // namespace checks
