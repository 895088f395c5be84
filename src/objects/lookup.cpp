// LineDef and Sector lookup by geometry.
#include <cstdint>

#include "levels/levels.h"
#include "objects/objects.h"

// Differences and products are formed in 32 and 64 bits, so that no
// coordinate difference wraps, whatever the extent of the map.

void OppositeRayStart(OppositeRay *ray, int ld1, int firstside) {
    int x0 = Vertexes[LineDefs[ld1].start].x;
    int y0 = Vertexes[LineDefs[ld1].start].y;
    int dx0 = Vertexes[LineDefs[ld1].end].x - x0;
    int dy0 = Vertexes[LineDefs[ld1].end].y - y0;

    // The ray starts at the middle of the LineDef; the sums are 32-bit so
    // that they do not wrap on large maps.
    ray->ld1 = ld1;
    ray->x1 = (x0 + x0 + dx0) / 2;
    ray->y1 = (y0 + y0 + dy0) / 2;
    // The direction is the LineDef turned by a right angle. For (0,0) to (64,0), side 1 gives
    // (0,-64) and the other side (0,64).
    if (firstside == 1) {
        ray->dx1 = dy0;
        ray->dy1 = -dx0;
    } else {
        ray->dx1 = -dy0;
        ray->dy1 = dx0;
    }
    // The ray is then followed straight along its longer axis: (30,-40) becomes vertical and not
    // growing. A tie counts as horizontal.
    int adx = ray->dx1 < 0 ? -ray->dx1 : ray->dx1, ady = ray->dy1 < 0 ? -ray->dy1 : ray->dy1;
    ray->vertical = ady > adx;
    ray->growing = ray->vertical ? ray->dy1 > 0 : ray->dx1 > 0;
    ray->bestld = -1;
    // Distances are absolute map coordinates, not lengths, so the search starts from the far end
    // of the 16-bit range.
    ray->bestdist = ray->growing ? 32767 : -32767;
    ray->bestmdist = ray->bestdist;
}

void OppositeRayTry(OppositeRay *ray, int ld2) {
    if (ld2 == ray->ld1) return;
    const Vertex &s = Vertexes[LineDefs[ld2].start];
    const Vertex &e = Vertexes[LineDefs[ld2].end];
    int x2 = s.x, y2 = s.y;
    int dx2 = e.x - x2, dy2 = e.y - y2;
    int64_t dist, mdist, origin;
    if (ray->vertical) {
        // An end exactly on the ray counts as not beyond it. With x1 = 10, a LineDef from 10 to 20
        // is hit and one from 0 to 10 is not. Passing this test also means dx2 is not zero.
        if ((s.x > ray->x1) == (e.x > ray->x1)) return;
        dist = y2 + int64_t(dy2) * (ray->x1 - x2) / dx2;
        mdist = y2 + dy2 / 2;
        origin = ray->y1;
    } else {
        if ((s.y > ray->y1) == (e.y > ray->y1)) return;
        dist = x2 + int64_t(dx2) * (ray->y1 - y2) / dy2;
        mdist = x2 + dx2 / 2;
        origin = ray->x1;
    }
    bool take;
    // When two LineDefs meet the ray at the same point, the one whose middle is nearer wins. On a
    // full tie the one tried first stays, which is why candidates must come in number order.
    if (ray->growing)
        take = dist > origin && (dist < ray->bestdist || (dist == ray->bestdist && mdist < ray->bestmdist));
    else
        take = dist < origin && (dist > ray->bestdist || (dist == ray->bestdist && mdist > ray->bestmdist));
    if (take) {
        ray->bestld = ld2;
        ray->bestdist = dist;
        ray->bestmdist = mdist;
    }
}

int OppositeRayResult(const OppositeRay *ray) {
    if (ray->bestld < 0) return -1;
    const LineDef &best = LineDefs[ray->bestld];
    const Vertex &s = Vertexes[best.start];
    const Vertex &e = Vertexes[best.end];
    bool first;
    // Chooses the side facing the ray's origin. A ray going towards larger y meets the first side
    // of a LineDef that runs towards larger x.
    if (ray->vertical)
        first = (s.x < e.x) == (ray->dy1 > 0);
    else
        first = (s.y < e.y) != (ray->dx1 > 0);
    int side = first ? best.sidedef1 : best.sidedef2;
    if (side < 0) return -1;
    return SideDefs[side].sector;
}

// Nothing is kept between calls, so SplitSector sees the SideDefs it has already re-pointed.
// LineDefs, SideDefs and Vertexes must be held by the caller.
int GetOppositeSector(int ld1, int firstside) {
    OppositeRay ray;
    OppositeRayStart(&ray, ld1, firstside);
    for (int ld2 = 0; ld2 < NumLineDefs; ld2++) OppositeRayTry(&ray, ld2);
    return OppositeRayResult(&ray);
}
