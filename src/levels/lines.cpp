// Where a LineDef lies against a box: for the BLOCKMAP and for picking.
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
