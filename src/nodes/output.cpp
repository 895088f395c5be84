// What the builder gives and shows while it works: the sub-sectors, whose
// segs go to the global lists that the saver writes, the vertices at cut
// points, from NodesNewVertex, and the counters, through NodesProgress.
// The caller sets both functions, so that the builder knows nothing of the
// editor or of the screen.
#include <chrono>

#include "levels/levels.h"
#include "memory/memory.h"
#include "nodes/internal.h"
#include "nodes/nodes.h"

namespace nodes {

// The counters of vertices and of segs and sub-sectors are shown at most
// every kProgressInterval: drawing them at every split costs more than the
// split.  The last values are shown at the end.
constexpr std::chrono::milliseconds kProgressInterval(25);

void Builder::Progress(int objtype) {
    if (!NodesProgress) return;
    int k = objtype == KIND_VERTEX ? 0 : 1;
    auto now = std::chrono::steady_clock::now();
    if (now - shown[k] >= kProgressInterval) {
        ShowProgress(objtype);
        shown[k] = now;
        pending[k] = false;
    } else
        pending[k] = true;
}

void Builder::FinishProgress() {
    if (pending[0]) ShowProgress(KIND_VERTEX);
    if (pending[1]) ShowProgress(KIND_SSECTOR);
    pending[0] = pending[1] = false;
}

int32_t NewVertex(int x, int y) {
    if (NumVertexes >= kMostObjects) return -1;
    if (!NodesNewVertex) ProgError("BUG: the node builder has no way to add a vertex (this is a BUG!)");
    return NodesNewVertex(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

int MakeSSector(SEPtr seglist) {
    SSPtr ss = static_cast<SSPtr>(GetMemory(sizeof(SSector)));
    NumSSectors++;
    ss->next = nullptr;
    ss->first = static_cast<int16_t>(NumSegs);
    if (SSectors)
        LastSSector->next = ss;
    else
        SSectors = ss;
    LastSSector = ss;

    int32_t first = NumSegs;
    if (seglist) {
        if (Segs)
            LastSeg->next = seglist;
        else
            Segs = seglist;
        for (SEPtr s = seglist; s; s = s->next) {
            NumSegs++;
            LastSeg = s;
        }
    }
    if (NumSegs > kMostObjects) NodesTooLarge = 1;
    ss->num = static_cast<int16_t>(NumSegs - first);
    return NumSSectors - 1;
}

} // namespace nodes

int CreateSSector(SEPtr seglist) {
    int n = nodes::MakeSSector(seglist);
    ShowProgress(KIND_SSECTOR);
    return n;
}

void ShowProgress(int objtype) {
    switch (objtype) {
    case KIND_VERTEX:
        if (NodesProgress) NodesProgress(KIND_VERTEX, NumVertexes, 0, 0.0);
        break;
    case KIND_SIDEDEF:
        if (NodesProgress) NodesProgress(KIND_SIDEDEF, NumSideDefs, 0, 0.0);
        SavedNumVertexes = NumVertexes;
        break;
    case KIND_SSECTOR: {
        int total = NumSideDefs + NumVertexes - SavedNumVertexes;
        // Nothing to count towards: the meter is full.
        if (NodesProgress)
            NodesProgress(KIND_SSECTOR, NumSegs, NumSSectors, total != 0 ? double(NumSegs) / total : 1.0);
        break;
    }
    }
}
