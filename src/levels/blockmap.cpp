// The REJECT and BLOCKMAP entries of a saved level.
#include <algorithm>
#include <cstring>
#include <vector>

#include "levels/levels.h"
#include "levels/saveui.h"
#include "memory/memory.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

void PutWord(std::vector<uint8_t> &b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

// Division rounding down, for block numbers left of or below the grid.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

int32_t WriteReject(FILE *file) {
    ObjectsNeeded(KIND_SECTOR, 0);
    SaveUiPanel(SAVEUI_REJECT);
    // No pair of sectors is rejected: the game tests every line of sight.
    int32_t size = (int32_t(NumSectors) * NumSectors + 7) / 8;
    uint8_t *buffer = static_cast<uint8_t *>(GetFarMemory(static_cast<uint32_t>(size)));
    std::memset(buffer, 0, static_cast<size_t>(size));
    for (int i = 0; i < NumSectors; i++)
        SaveUiMeter(SAVEUI_REJECT, double(i) / NumSectors);
    SaveUiMeter(SAVEUI_REJECT, 1.0);
    WriteBytes(file, buffer, size);
    FreeFarMemory(buffer);
    return size;
}

int32_t WriteBlockmap(FILE *file, Bool *toolarge) {
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    SaveUiPanel(SAVEUI_BLOCKMAP);

    // A level without vertices has an empty box: the grid is placed as for
    // a single point at the origin.
    int minx = MapMinX, miny = MapMinY, maxx = MapMaxX, maxy = MapMaxY;
    if (minx > maxx || miny > maxy) minx = miny = maxx = maxy = 0;
    int x0 = (minx / 8) * 8 - 64;
    int y0 = (miny / 8) * 8 - 64;
    int cols = maxx / 128 - x0 / 128 + 2;
    int rows = maxy / 128 - y0 / 128 + 2;
    int blocks = cols * rows;

    // The test is false for every block outside a LineDef's bounding box, so
    // only the blocks that box covers are tried.  LineDefs are taken in
    // ascending order, which is the order of each block's list.
    std::vector<std::pair<int, int16_t>> hits; // (block, LineDef)
    for (int n = 0; n < NumLineDefs; n++) {
        const Vertex &s = Vertexes[LineDefs[n].start];
        const Vertex &e = Vertexes[LineDefs[n].end];
        int j0 = std::max(0, FloorDiv(std::min(s.x, e.x) - x0, 128));
        int j1 = std::min(cols - 1, FloorDiv(std::max(s.x, e.x) - x0, 128));
        int i0 = std::max(0, FloorDiv(std::min(s.y, e.y) - y0, 128));
        int i1 = std::min(rows - 1, FloorDiv(std::max(s.y, e.y) - y0, 128));
        for (int i = i0; i <= i1; i++)
            for (int j = j0; j <= j1; j++)
                if (IsLineDefInside(n, x0 + 128 * j, y0 + 128 * i, x0 + 128 * j + 127, y0 + 128 * i + 127))
                    hits.push_back({i * cols + j, static_cast<int16_t>(n)});
    }
    std::stable_sort(
        hits.begin(), hits.end(),
        [](const std::pair<int, int16_t> &a, const std::pair<int, int16_t> &b) { return a.first < b.first; });

    std::vector<uint8_t> table, lists;
    table.reserve(8 + 2 * size_t(blocks));
    PutWord(table, x0);
    PutWord(table, y0);
    PutWord(table, cols);
    PutWord(table, rows);
    int64_t next = 4 + int64_t(blocks);
    bool offsettoolarge = false;
    size_t h = 0;
    for (int i = 0; i < rows; i++) {
        SaveUiMeter(SAVEUI_BLOCKMAP, double(i) / rows);
        for (int j = 0; j < cols; j++) {
            int b = i * cols + j;
            if (next > 32767) offsettoolarge = true;
            PutWord(table, static_cast<int>(next));
            PutWord(lists, 0);
            next++;
            for (; h < hits.size() && hits[h].first == b; h++) {
                PutWord(lists, hits[h].second);
                next++;
            }
            PutWord(lists, -1);
            next++;
        }
    }
    SaveUiMeter(SAVEUI_BLOCKMAP, 1.0);
    WriteBytes(file, table.data(), static_cast<int32_t>(table.size()));
    WriteBytes(file, lists.data(), static_cast<int32_t>(lists.size()));

    // The game reads the offsets and the origin as signed 16-bit numbers.
    *toolarge = offsettoolarge || x0 < -32768 || y0 < -32768;
    return static_cast<int32_t>(table.size() + lists.size());
}
