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
#include "objects/objects.h"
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
    OppositeRay ray;
    OppositeRayStart(&ray, ld1, firstside);
    // A vertical ray crosses LineDefs whose x range holds x1, a horizontal
    // one those whose y range holds y1; the band lists them in number order.
    const std::vector<int32_t> &first = ray.vertical ? index.colFirst : index.rowFirst;
    const std::vector<int16_t> &lds = ray.vertical ? index.colLineDefs : index.rowLineDefs;
    size_t band = static_cast<size_t>(Band(ray.vertical ? ray.x1 : ray.y1, index.shift));
    for (int32_t k = first[band]; k < first[band + 1]; k++) OppositeRayTry(&ray, lds[static_cast<size_t>(k)]);
    return OppositeRayResult(&ray);
}

} // namespace checks
