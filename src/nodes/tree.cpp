// The BSP node builder.
//
// The builder works on regions held as flat arrays: each region's segs with
// their coordinates and the number of the line each lies on, in list order.
// The children's arrays are made while the parent's segs are divided, so the
// vertex array is read once, at the start.
//
// The partition is the seg of least cost (the larger side plus SplitFactor
// per split), the earlier seg on ties.  Some facts make the search cheap
// without changing its answer:
//  - how a seg is classified against a candidate depends only on the
//    candidate's line and direction (the split point, computed exactly and
//    truncated, is the same whichever seg of the line defines it, and the
//    refusal near an end looks only at the seg being split), and reversing
//    the direction swaps the two sides.  So every seg of a line costs the
//    same and one evaluation per line is enough; its seg is the line's
//    earliest.  (A zero-length seg lying on the line breaks the symmetry of
//    the reversal: a region holding one evaluates each direction apart.)
//  - a candidate's cost only grows as segs are counted (for a split factor
//    of 0 or more), so lines are tried in order of a lower bound and dropped
//    as soon as they can no longer beat the best so far.
//  - a seg whose ends both lie strictly on one side of a line is counted on
//    that side without further test.  For an axis-parallel line such segs
//    are counted from sorted coordinates; for a diagonal one, from a tree of
//    boxes over the region's segs, whole boxes at once.  Only the segs that
//    reach the line are classified.  A child's sorted coordinates and tree
//    are made from its parent's, not anew.
// FindNodeLinePlain keeps the plain evaluation, seg against seg, for checks
// and for negative split factors.
//
// With NodesThreads above 1 the tree is planned ahead on other threads
// (planning.cpp); the segs, vertices, sub-sectors and nodes are still made
// on the calling thread, in the order of the one-thread build.
//
// The files: linenumbers.cpp numbers the lines segs lie on; boxes.cpp keeps
// the sorted ends and trees of boxes; search.cpp chooses a region's
// partition; divide.cpp cuts a region in two; planning.cpp plans ahead on
// other threads; output.cpp adds the sub-sectors and shows the progress;
// precise.cpp is the precise mode, a builder of its own.
// They share internal.h.  nodes.cpp holds the globals and makes the seg
// list from the LineDefs.  This file builds the tree.
#include <memory>

#include "levels/levels.h"
#include "memory/memory.h"
#include "nodes/internal.h"
#include "nodes/nodes.h"

namespace nodes {

NPtr NewNode(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    NPtr node = static_cast<NPtr>(GetMemory(sizeof(Node)));
    node->x = static_cast<int16_t>(x);
    node->y = static_cast<int16_t>(y);
    node->dx = static_cast<int16_t>(dx);
    node->dy = static_cast<int16_t>(dy);
    node->node1 = node->node2 = nullptr;
    node->child1 = node->child2 = 0;
    node->num = 0;
    return node;
}

// Makes the node or sub-sector of region r, which it releases, from a search
// made here.
static int Build(Builder &b, NPtr *node_r, uint16_t *ssector_r, Region *r) {
    // A level refused as too large needs no more partitions.
    int best = NodesTooLarge ? -1 : FindInRegion(b.main, *r, b.lines.Count());
    Chosen(*r, best);
    if (best < 0) {
        *node_r = nullptr;
        *ssector_r = static_cast<uint16_t>(MakeSSector(LinkRegion(*r)) | NF_SSECTOR);
        b.Progress(KIND_SSECTOR);
        b.FreeRegion(b.main, r);
        return 0;
    }
    const Line l = LineOf(r->xy[size_t(best)]);
    NPtr node = NewNode(l.x, l.y, l.dx, l.dy);

    Region *child[2] = {b.NewRegion(b.main), b.NewRegion(b.main)};
    Divide(b, b.main, *r, best, child, DIVIDE_BUILD);
    b.FreeRegion(b.main, r);

    if (child[0]->n() == 0 || child[1]->n() == 0) {
        // Cannot happen while both sides are counted non-empty; should it,
        // the region is kept whole (no seg was cut, so one list holds them all
        // in their order).
        FreeMemory(node);
        *node_r = nullptr;
        *ssector_r = static_cast<uint16_t>(MakeSSector(LinkRegion(child[0]->n() ? *child[0] : *child[1])) |
                                           NF_SSECTOR);
        b.Progress(KIND_SSECTOR);
        b.FreeRegion(b.main, child[0]);
        b.FreeRegion(b.main, child[1]);
        return 0;
    }

    RegionBox(*child[0], &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    RegionBox(*child[1], &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    Build(b, &node->node1, &node->child1, child[0]);
    Build(b, &node->node2, &node->child2, child[1]);
    *node_r = node;
    *ssector_r = 0;
    return 1;
}

// The segs of a list get the own numbers of the vertices cut ahead.
static void RenumberVertices(Builder &b, SEPtr first) {
    const int32_t base = b.vertexbase, count = int32_t(b.vertexnumber.size());
    const int16_t *number = b.vertexnumber.data();
    for (SEPtr s = first; s; s = s->next) {
        int32_t k = s->start - base;
        if (k >= 0 && k < count) s->start = number[k];
        k = s->end - base;
        if (k >= 0 && k < count) s->end = number[k];
    }
}

// The same from a plan of the threaded build, whose segs are already cut:
// the vertices of its cut points, then its node or sub-sector.
static int Emit(Builder &b, NPtr *node_r, uint16_t *ssector_r, Plan *plan) {
    b.pool->Wait(plan, b.main);
    if (plan->partition) lastnodeline = plan->partition;
    if (b.toolarge) NodesTooLarge = 1;
    size_t ncut = plan->cuts.size();
    if (ncut > 0) {
        size_t at = size_t(plan->firstcut);
        if (b.vertexnumber.size() < at + ncut) b.vertexnumber.resize(at + ncut, -1);
        for (size_t i = 0; i < ncut; i++) {
            int32_t vertex = NodesTooLarge ? -1 : NewVertex(plan->cuts[i].x, plan->cuts[i].y);
            if (vertex < 0) NodesTooLarge = 1;
            b.vertexnumber[at + i] = static_cast<int16_t>(vertex);
            b.Progress(KIND_VERTEX);
        }
    }
    if (NodesTooLarge) b.pool->Cancel();
    if (!plan->child[0]) {
        SEPtr segs = plan->ssector;
        PlanPool::GiveBack(plan);
        // Every vertex of its segs was cut in a region around it, whose
        // vertices are made: the segs get their own numbers.
        if (!NodesTooLarge) RenumberVertices(b, segs);
        *node_r = nullptr;
        *ssector_r = static_cast<uint16_t>(MakeSSector(segs) | NF_SSECTOR);
        b.Progress(KIND_SSECTOR);
        return 0;
    }
    NPtr node = NewNode(plan->line.x, plan->line.y, plan->line.dx, plan->line.dy);
    node->minx1 = plan->box[0][0], node->maxx1 = plan->box[0][1];
    node->miny1 = plan->box[0][2], node->maxy1 = plan->box[0][3];
    node->minx2 = plan->box[1][0], node->maxx2 = plan->box[1][1];
    node->miny2 = plan->box[1][2], node->maxy2 = plan->box[1][3];
    Plan *child[2] = {plan->child[0], plan->child[1]};
    PlanPool::GiveBack(plan);
    Emit(b, &node->node1, &node->child1, child[0]);
    Emit(b, &node->node2, &node->child2, child[1]);
    *node_r = node;
    *ssector_r = 0;
    return 1;
}

} // namespace nodes

int CreateNodes(NPtr *node_r, uint16_t *ssector_r, SEPtr seglist) {
    using namespace nodes;
    Builder b;
    Region *r = b.NewRegion(b.main);
    LoadRegion(b, seglist, *r);
    // Segs are only added: a level that has too many already is refused
    // without a search.
    b.segs = NumSegs + r->n();
    if (b.segs > kMostObjects) NodesTooLarge = 1;
    if (NodesThreads > 1 && r->n() >= kPlanAlone && !NodesTooLarge) {
        // Without a thread to plan on, the tree is built here alone.
        std::unique_ptr<PlanPool> pool = std::make_unique<PlanPool>(b, NodesThreads - 1);
        if (pool->Threads() > 0) {
            b.lines.Share();
            b.shared = true;
            b.vertexbase = NumVertexes;
            b.aheadsegs = b.segs;
            b.pool = std::move(pool);
            int made = Emit(b, node_r, ssector_r, b.pool->Start(r, b.lines.Count()));
            b.pool.reset();
            b.FinishProgress();
            return made;
        }
    }
    int made = Build(b, node_r, ssector_r, r);
    b.FinishProgress();
    return made;
}
