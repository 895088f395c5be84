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

#include "memory/memory.h"
#include "nodes/internal.h"
#include "nodes/nodes.h"

namespace nodes {

// Makes the node or sub-sector of region r, which it releases.  With plan
// (the threaded build) the partition comes from the plan, else from a search
// made here.
static int Build(Builder &b, NPtr *node_r, uint16_t *ssector_r, Region *r, Plan *plan) {
    int best = -1;
    // A level refused as too large needs no more partitions.
    if (NodesTooLarge)
        best = -1;
    else if (plan) {
        b.pool->Wait(plan, b.main);
        best = plan->best;
    } else if (!b.pool)
        best = FindInRegion(b.main, *r, b.lines.Count());
    Chosen(*r, best);
    if (best < 0) {
        *node_r = nullptr;
        *ssector_r = static_cast<uint16_t>(MakeSSector(LinkRegion(*r)) | NF_SSECTOR);
        b.Progress(KIND_SSECTOR);
        b.FreeRegion(b.main, r);
        if (NodesTooLarge && b.pool) b.pool->Cancel();
        return 0;
    }
    Line l = LineOf(r->xy[size_t(best)]);

    NPtr node = static_cast<NPtr>(GetMemory(sizeof(Node)));
    node->x = static_cast<int16_t>(l.x);
    node->y = static_cast<int16_t>(l.y);
    node->dx = static_cast<int16_t>(l.dx);
    node->dy = static_cast<int16_t>(l.dy);
    node->node1 = node->node2 = nullptr;
    node->child1 = node->child2 = 0;
    node->num = 0;

    Region *child[2] = {b.NewRegion(b.main), b.NewRegion(b.main)};
    Divide(b, b.main, *r, best, child, b.pool ? DIVIDE_REPLAY : DIVIDE_BUILD);
    b.FreeRegion(b.main, r);
    if (NodesTooLarge && b.pool) b.pool->Cancel();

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
    Build(b, &node->node1, &node->child1, child[0], plan ? plan->child[0] : nullptr);
    Build(b, &node->node2, &node->child2, child[1], plan ? plan->child[1] : nullptr);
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
    Plan *plan = nullptr;
    if (NodesThreads > 1 && r->n() >= kPlanAlone && !NodesTooLarge) {
        // Without a thread to plan on, the tree is built here alone.
        std::unique_ptr<PlanPool> pool = std::make_unique<PlanPool>(b, NodesThreads - 1);
        if (pool->Threads() > 0) {
            // The plan starts from a copy of the region, without the segs.
            b.lines.Share();
            b.shared = true;
            b.pool = std::move(pool);
            Region *copy = b.NewRegion(b.main);
            copy->seg.assign(size_t(r->n()), nullptr);
            copy->xy = r->xy;
            copy->line = r->line;
            copy->anyzero = r->anyzero;
            plan = b.pool->Start(copy, b.lines.Count());
        }
    }
    int made = Build(b, node_r, ssector_r, r, plan);
    b.pool.reset();
    b.FinishProgress();
    return made;
}
