#include "support/invariants.h"

#include <sstream>
#include <string>

#include "levels/levels.h"
#include "memory/memory.h"
#include "swapmem/swapmem.h"

namespace fixture {

testing::AssertionResult LevelInvariants() {
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    std::ostringstream faults;
    int nfaults = 0;
    auto fault = [&](const std::string &s) {
        // Only the first 20 faults are spelled out, to keep the message short, but nfaults goes on
        // counting.
        if (nfaults++ < 20) faults << "\n  " << s;
    };
    // The table copies the pointers, so it must be built after ObjectsNeeded, which can replace
    // them.
    struct {
        const char *name;
        int count;
        const void *ptr;
    } arrays[] = {{"Things", NumThings, Things},
                  {"LineDefs", NumLineDefs, LineDefs},
                  {"SideDefs", NumSideDefs, SideDefs},
                  {"Vertexes", NumVertexes, Vertexes},
                  {"Sectors", NumSectors, Sectors}};
    for (auto &a : arrays) {
        if (a.count < 0) fault(std::string(a.name) + " count is " + std::to_string(a.count));
        if ((a.count > 0) != (a.ptr != nullptr))
            fault(std::string(a.name) + " count " + std::to_string(a.count) + " with pointer " +
                  (a.ptr ? "set" : "null"));
    }
    // A count above 0 with a null pointer has been reported above; testing the pointer here keeps
    // the loop from reading through it.
    for (int n = 0; n < NumLineDefs && LineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        std::string id = "LineDef #" + std::to_string(n);
        if (ld.start < 0 || ld.start >= NumVertexes)
            fault(id + " starts at Vertex #" + std::to_string(ld.start));
        if (ld.end < 0 || ld.end >= NumVertexes) fault(id + " ends at Vertex #" + std::to_string(ld.end));
        // -1 stands for no SideDef, so the lower limit is one less than for the Vertexes, where -1
        // is a fault.
        if (ld.sidedef1 < -1 || ld.sidedef1 >= NumSideDefs)
            fault(id + " has first SideDef #" + std::to_string(ld.sidedef1));
        if (ld.sidedef2 < -1 || ld.sidedef2 >= NumSideDefs)
            fault(id + " has second SideDef #" + std::to_string(ld.sidedef2));
    }
    for (int n = 0; n < NumSideDefs && SideDefs; n++)
        if (SideDefs[n].sector < -1 || SideDefs[n].sector >= NumSectors)
            fault("SideDef #" + std::to_string(n) + " names Sector #" + std::to_string(SideDefs[n].sector));
    ObjectsNeeded(0);
    if (nfaults == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << nfaults << " broken references in the level (" << NumVertexes << " Vertexes, " << NumSideDefs
           << " SideDefs, " << NumSectors << " Sectors):" << faults.str();
}

} // namespace fixture
