// The BSP node builder: cuts the level's segs by partition lines into a tree
// of nodes whose leaves are sub-sectors (convex groups of segs).  The level
// saver runs it and writes and releases its results; the builder reads the
// level's vertices and asks its caller for the vertices it adds.
#pragma once

#include "zelk/talverin.h"

struct Seg;
typedef Seg *SEPtr;

// One directed piece of a LineDef side.
struct Seg {
    SEPtr next;      // next seg in whatever list holds it
    int16_t start;   // start vertex
    int16_t end;     // end vertex
    uint16_t angle;  // binary angle of the direction start to end
    int16_t linedef; // LineDef number
    int16_t flip;    // 0: along the LineDef (first side); 1: against it
    uint16_t dist;   // distance from the start of this side of the LineDef to start
};

struct SSector;
typedef SSector *SSPtr;

// One sub-sector: num consecutive segs of the global list from first.
struct SSector {
    SSPtr next;
    int16_t num;
    int16_t first;
};

struct Node;
typedef Node *NPtr;

// A child value with this bit set is a sub-sector number, else it is a node.
#define NF_SSECTOR 0x8000

// One partition: the line through (x, y) along (dx, dy), the bounding boxes
// of the segs on its first (right) and second (left) side, and the children.
struct Node {
    int16_t x, y;
    int16_t dx, dy;
    int16_t miny1, maxy1, minx1, maxx1;
    int16_t miny2, maxy2, minx2, maxx2;
    uint16_t child1, child2; // 0 for a node child, else sub-sector | NF_SSECTOR
    NPtr node1, node2;       // the node children, or null
    int16_t num;             // number given when written
};

// Results, in the order the saver writes them.  The counts are kept wider
// than the file's 16-bit fields so that a level too large for them is seen
// and refused rather than wrapped.
extern SEPtr Segs, LastSeg;
extern int32_t NumSegs;
extern SSPtr SSectors, LastSSector;
extern int32_t NumSSectors;
extern NPtr Nodes;
extern int32_t NumNodes;

// Set by the builder when the level needs more than 32767 vertices or segs;
// the results are then incomplete and the saver refuses to write them.
extern Bool NodesTooLarge;

// Working state: the previously chosen partition and the vertex count
// remembered for the progress meter.
extern SEPtr lastnodeline;
extern int16_t SavedNumVertexes;

// Adds a vertex at (x, y), where the builder cuts a seg, and gives its
// number, or -1 when none can be added (the level is then refused as too
// large).  The builder reads no vertex it has asked for.
typedef int32_t (*NodesNewVertexFn)(int16_t x, int16_t y);

// Shows one of the builder's counters: for objtype KIND_VERTEX the vertices
// (count), KIND_SIDEDEF the SideDefs (count), KIND_SSECTOR the segs (count)
// and sub-sectors (count2), with the meter (for KIND_SSECTOR only) filled to
// meter, 0.0 to 1.0.
typedef void (*NodesProgressFn)(int objtype, int32_t count, int32_t count2, double meter);

// Set by the caller before building: what adds the vertices at cut points
// (needed as soon as a seg is cut), and what shows the progress (null:
// nothing is shown).
extern NodesNewVertexFn NodesNewVertex;
extern NodesProgressFn NodesProgress;

// One seg for each side of each LineDef, in LineDef order: the first side's
// from the LineDef's start to its end, the second side's back.  The LineDefs
// and vertices must be in memory, every LineDef joining two vertices.
SEPtr MakeSegList();

// Makes the node (or sub-sector) for the region seglist.  Returns 1 when a
// node was made and stored through node_r (0 through ssector_r), 0 when the
// region became one sub-sector (null through node_r, its number with
// NF_SSECTOR through ssector_r).
int CreateNodes(NPtr *node_r, uint16_t *ssector_r, SEPtr seglist);

// The precise mode (the option PreciseNodes): the same results from the
// same seg list, with no seg across a partition, convex sub-sectors and
// every split point rounded from its LineDef's exact line (precise.cpp tells
// how).  Its output differs from CreateNodes'.
int CreatePreciseNodes(NPtr *node_r, uint16_t *ssector_r, SEPtr seglist);

// The partition seg chosen for a region, or null when no seg divides it.
SEPtr FindNodeLine(SEPtr seglist);

// The same choice made the plain way: every seg evaluated against every
// other.  FindNodeLine gives exactly its answer; kept for checking and for
// split factors below 0, where a candidate's partial cost may fall again.
SEPtr FindNodeLinePlain(SEPtr seglist);

// Forces the plain search in CreateNodes (for tests).
extern Bool NodesPlainSearch;

// Threads CreateNodes may use for its searches (1, the default: only the
// calling one).  The results are the same for any number.
extern int NodesThreads;

// For tests: how many more threads the builds may be given; one more is
// refused as when the system has none to give (-1, the default: no limit).
extern int NodesThreadsAllowed;

// Starts the threads that builds of up to threads threads use, kept from
// build to build (CreateNodes starts them when first needed; a batch
// program starts them at once, while it reads its files).
void NodesStartThreads(int threads);
// Lets those threads end, when no more builds are coming: they end while the
// program does its last work, not as it exits.  A later build starts others.
void NodesStopThreads();

// The point where the line of seg2 crosses the line of seg1, truncated to
// whole units; 0 when they are parallel or the point lies within 7 units of
// an end of seg2 (no split that close to an existing vertex).
int ComputeIntersection(int16_t *x, int16_t *y, SEPtr seg1, SEPtr seg2);

void StoreInSegList(SEPtr seg, SEPtr *seglist, SEPtr *slistend);
void ComputeBoundingBox(SEPtr seglist, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy);
int CreateSSector(SEPtr seglist);

// Shows the counter of objtype (KIND_VERTEX, KIND_SIDEDEF or KIND_SSECTOR)
// through NodesProgress.  KIND_SIDEDEF also remembers the vertex count that
// the meter counts the added vertices from.
void ShowProgress(int objtype);
