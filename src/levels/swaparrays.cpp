// The five level arrays as the swapper sees them: the swapper works on this
// description and needs no level records of its own.
#include "levels/levels.h"
#include "swapmem/swapmem.h"

// In the order of swapping in; swapping out walks it backwards.
SwapArray SwapArrays[5] = {
    {KIND_THING, reinterpret_cast<void **>(&Things), &NumThings, &ThingsH, &NeedThings, sizeof(Thing)},
    {KIND_LINEDEF, reinterpret_cast<void **>(&LineDefs), &NumLineDefs, &LineDefsH, &NeedLineDefs,
     sizeof(LineDef)},
    {KIND_SIDEDEF, reinterpret_cast<void **>(&SideDefs), &NumSideDefs, &SideDefsH, &NeedSideDefs,
     sizeof(SideDef)},
    {KIND_VERTEX, reinterpret_cast<void **>(&Vertexes), &NumVertexes, &VertexesH, &NeedVertexes,
     sizeof(Vertex)},
    {KIND_SECTOR, reinterpret_cast<void **>(&Sectors), &NumSectors, &SectorsH, &NeedSectors, sizeof(Sector)},
};
