// The node builder's globals, and the seg list it starts from, made from
// the LineDefs.  The builder itself is in the other files of this folder
// (tree.cpp tells how it works); only they share nodes/internal.h.
#include "nodes/nodes.h"

#include "gfx/geometry.h"
#include "levels/levels.h"
#include "memory/memory.h"

SEPtr Segs = nullptr, LastSeg = nullptr;
int32_t NumSegs = 0;
SSPtr SSectors = nullptr, LastSSector = nullptr;
int32_t NumSSectors = 0;
NPtr Nodes = nullptr;
int32_t NumNodes = 0;
Bool NodesTooLarge = 0;
SEPtr lastnodeline = nullptr;
int16_t SavedNumVertexes = 0;
Bool NodesPlainSearch = 0;
int NodesThreads = 1;
int NodesThreadsAllowed = -1;
NodesNewVertexFn NodesNewVertex = nullptr;
NodesProgressFn NodesProgress = nullptr;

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
