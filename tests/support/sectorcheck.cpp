#include "support/sectorcheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"

namespace fixture {

std::string WrittenSectorCheck() {
    std::string out;
    char line[200];
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
    std::vector<uint8_t> table(static_cast<size_t>(NumVertexes));
    for (int s = 0; s < NumSectors; s++) {
        std::fill(table.begin(), table.end(), 0);
        for (int n = 0; n < NumLineDefs; n++) {
            const LineDef &ld = LineDefs[n];
            if (ld.sidedef1 >= 0 && SideDefs[ld.sidedef1].sector == s) {
                table[static_cast<size_t>(ld.start)] |= 1;
                table[static_cast<size_t>(ld.end)] |= 2;
            }
            if (ld.sidedef2 >= 0 && SideDefs[ld.sidedef2].sector == s) {
                table[static_cast<size_t>(ld.end)] |= 1;
                table[static_cast<size_t>(ld.start)] |= 2;
            }
        }
        for (int v = 0; v < NumVertexes; v++) {
            uint8_t value = table[static_cast<size_t>(v)];
            if (value != 1 && value != 2) continue;
            std::snprintf(line, sizeof line,
                          "\tSector #%d is not closed!\n\tThere is no SideDef %s at Vertex #%d\n", s,
                          value == 1 ? "ending" : "starting", v);
            out += line;
        }
    }
    for (int n = 0; n < NumLineDefs; n++) {
        for (int side = 1; side >= 0; side--) {
            int sd = side ? LineDefs[n].sidedef1 : LineDefs[n].sidedef2;
            if (sd < 0) continue;
            int s = GetOppositeSector(n, side);
            int own = SideDefs[sd].sector;
            const char *which = side ? "first" : "second";
            if (s < 0)
                std::snprintf(line, sizeof line,
                              "\tSector #%d is not closed!\n\tCheck LineDef #%d (%s SideDef: #%d)\n", own, n,
                              which, sd);
            else if (s != own)
                std::snprintf(
                    line, sizeof line,
                    "\tSectors #%d and #%d are not closed!\n\tCheck LineDef #%d (%s SideDef: #%d) and the "
                    "one facing it\n",
                    own, s, n, which, sd);
            else
                continue;
            out += line;
        }
    }
    return out;
}

} // namespace fixture
