// The seg list the builder starts from, made from the LineDefs, and the
// plain helpers on seg lists.
#include "gfx/geometry.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "nodes/internal.h"

// A seg of LineDef n from vertex start to vertex end, (dx, dy) apart,
// appended to the list.
static void AddSeg(SEPtr *list, SEPtr *last, int n, int16_t start, int16_t end, int dx, int dy,
                   int16_t flip) {
    SEPtr seg = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
    seg->start = start;
    seg->end = end;
    seg->angle = static_cast<uint16_t>(ComputeAngle(dx, dy));
    seg->linedef = static_cast<int16_t>(n);
    seg->flip = flip;
    seg->dist = 0;
    StoreInSegList(seg, list, last);
}

SEPtr MakeSegList() {
    SEPtr seglist = nullptr, lastseg = nullptr;
    for (int n = 0; n < NumLineDefs; n++) {
        // Allocating may move the arrays: read what is needed first.
        LineDef ld = LineDefs[n];
        Vertex s = Vertexes[ld.start], e = Vertexes[ld.end];
        if (ld.sidedef1 != -1) AddSeg(&seglist, &lastseg, n, ld.start, ld.end, e.x - s.x, e.y - s.y, 0);
        if (ld.sidedef2 != -1) AddSeg(&seglist, &lastseg, n, ld.end, ld.start, s.x - e.x, s.y - e.y, 1);
    }
    return seglist;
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
