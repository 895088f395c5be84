// Level globals.  Loading arrives with the level-data work.
#include "levels/levels.h"

#include "memory/memory.h"

MDirPtr Level = nullptr;
int16_t NumThings = 0, NumLineDefs = 0, NumSideDefs = 0, NumVertexes = 0, NumSectors = 0;
TPtr Things = nullptr;
LDPtr LineDefs = nullptr;
SDPtr SideDefs = nullptr;
VPtr Vertexes = nullptr;
SPtr Sectors = nullptr;
int16_t MapMinX = 32767, MapMinY = 32767, MapMaxX = -32767, MapMaxY = -32767;
Bool MadeChanges = 0, MadeMapChanges = 0;

void ReadLevelData(int, int) {}

void ForgetLevelData() {
    FreeFarMemory(Things);
    Things = nullptr;
    NumThings = 0;
    FreeFarMemory(Vertexes);
    Vertexes = nullptr;
    NumVertexes = 0;
    FreeFarMemory(LineDefs);
    LineDefs = nullptr;
    NumLineDefs = 0;
    FreeFarMemory(SideDefs);
    SideDefs = nullptr;
    NumSideDefs = 0;
    FreeFarMemory(Sectors);
    Sectors = nullptr;
    NumSectors = 0;
}
