// Where a LineDef lies against a box: for the BLOCKMAP and for picking.
#include <algorithm>
#include <cstdint>

#include "levels/levels.h"

// Differences and products are formed in 32 and 64 bits, so that no
// coordinate difference wraps, whatever the extent of the map.

Bool IsLineDefInside(int ldnum, int x0, int y0, int x1, int y1) {
    const LineDef &ld = LineDefs[ldnum];
    int lx0 = Vertexes[ld.start].x, ly0 = Vertexes[ld.start].y;
    int lx1 = Vertexes[ld.end].x, ly1 = Vertexes[ld.end].y;

    if (lx0 >= x0 && lx0 <= x1 && ly0 >= y0 && ly0 <= y1) return 1;
    if (lx1 >= x0 && lx1 <= x1 && ly1 >= y0 && ly1 <= y1) return 1;
    // Crossing a horizontal edge: the crossing tests keep the divisor non-zero.
    if ((ly0 > y0) != (ly1 > y0)) {
        int64_t i = lx0 + int64_t(lx1 - lx0) * (y0 - ly0) / (ly1 - ly0);
        if (i >= x0 && i <= x1) return 1;
    }
    if ((ly0 > y1) != (ly1 > y1)) {
        int64_t i = lx0 + int64_t(lx1 - lx0) * (y1 - ly0) / (ly1 - ly0);
        if (i >= x0 && i <= x1) return 1;
    }
    if ((lx0 > x0) != (lx1 > x0)) {
        int64_t i = ly0 + int64_t(ly1 - ly0) * (x0 - lx0) / (lx1 - lx0);
        if (i >= y0 && i <= y1) return 1;
    }
    if ((lx0 > x1) != (lx1 > x1)) {
        int64_t i = ly0 + int64_t(ly1 - ly0) * (x1 - lx0) / (lx1 - lx0);
        if (i >= y0 && i <= y1) return 1;
    }
    return 0;
}

bool LineDefTouches(int ldnum, int x0, int y0, int x1, int y1) {
    const LineDef &ld = LineDefs[ldnum];
    int64_t lx0 = Vertexes[ld.start].x, ly0 = Vertexes[ld.start].y;
    int64_t lx1 = Vertexes[ld.end].x, ly1 = Vertexes[ld.end].y;
    // Apart when the boxes are, or when every corner lies strictly on one
    // side of the LineDef's line: all in whole numbers, nothing rounded.
    if (std::max(lx0, lx1) < x0 || std::min(lx0, lx1) > x1 || std::max(ly0, ly1) < y0 ||
        std::min(ly0, ly1) > y1)
        return false;
    int above = 0, below = 0;
    for (int64_t cx : {int64_t(x0), int64_t(x1)})
        for (int64_t cy : {int64_t(y0), int64_t(y1)}) {
            int64_t c = (lx1 - lx0) * (cy - ly0) - (ly1 - ly0) * (cx - lx0);
            above += c > 0, below += c < 0;
        }
    return above < 4 && below < 4;
}
