// The REJECT and BLOCKMAP entries of a saved level.
#include <algorithm>
#include <cstring>
#include <vector>

#include "levels/levels.h"
#include "levels/saveui.h"
#include "memory/memory.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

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
    for (int i = 0; i < NumSectors; i++)
        SaveUiMeter(SAVEUI_REJECT, double(i) / NumSectors);
    SaveUiMeter(SAVEUI_REJECT, 1.0);
    WriteZeros(file, size);
    return size;
}

int32_t WriteBlockmap(FILE *file, Bool *toolarge, bool exact) {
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
    std::vector<int32_t> start(size_t(blocks) + 1, 0);
    for (int n = 0; n < NumLineDefs; n++) {
        const Vertex &s = Vertexes[LineDefs[n].start];
        const Vertex &e = Vertexes[LineDefs[n].end];
        int j0 = std::max(0, FloorDiv(std::min(s.x, e.x) - x0, 128));
        int j1 = std::min(cols - 1, FloorDiv(std::max(s.x, e.x) - x0, 128));
        int i0 = std::max(0, FloorDiv(std::min(s.y, e.y) - y0, 128));
        int i1 = std::min(rows - 1, FloorDiv(std::max(s.y, e.y) - y0, 128));
        if (exact) {
            // A LineDef on a block's far edge belongs to the next block too.
            j0 = std::max(0, FloorDiv(std::min(s.x, e.x) - x0 - 1, 128));
            i0 = std::max(0, FloorDiv(std::min(s.y, e.y) - y0 - 1, 128));
        }
        for (int i = i0; i <= i1; i++)
            for (int j = j0; j <= j1; j++)
                if (exact ? LineDefTouches(n, x0 + 128 * j, y0 + 128 * i, x0 + 128 * j + 128,
                                           y0 + 128 * i + 128)
                          : IsLineDefInside(n, x0 + 128 * j, y0 + 128 * i, x0 + 128 * j + 127,
                                            y0 + 128 * i + 127)) {
                    hits.push_back({i * cols + j, static_cast<int16_t>(n)});
                    start[size_t(i * cols + j) + 1]++;
                }
    }
    // Each block's LineDefs, in LineDef order.
    for (int b = 0; b < blocks; b++)
        start[size_t(b) + 1] += start[size_t(b)];
    std::vector<int16_t> lists(hits.size());
    {
        std::vector<int32_t> at(start.begin(), start.end() - 1);
        for (const auto &h : hits)
            lists[size_t(at[size_t(h.first)]++)] = h.second;
    }

    // The offsets of the blocks' lists, then the lists: 0, the LineDefs, -1.
    size_t words = 4 + size_t(blocks) + 2 * size_t(blocks) + hits.size();
    std::vector<uint8_t> out(2 * words);
    uint8_t *w = out.data();
    auto put = [&w](int v) {
        *w++ = static_cast<uint8_t>(v & 0xff);
        *w++ = static_cast<uint8_t>((v >> 8) & 0xff);
    };
    put(x0);
    put(y0);
    put(cols);
    put(rows);
    int64_t next = 4 + int64_t(blocks);
    bool offsettoolarge = false;
    for (int b = 0; b < blocks; b++) {
        if (b % cols == 0) SaveUiMeter(SAVEUI_BLOCKMAP, double(b / cols) / rows);
        if (next > 32767) offsettoolarge = true;
        put(static_cast<int>(next));
        next += 2 + (start[size_t(b) + 1] - start[size_t(b)]);
    }
    for (int b = 0; b < blocks; b++) {
        put(0);
        for (int32_t k = start[size_t(b)]; k < start[size_t(b) + 1]; k++)
            put(lists[size_t(k)]);
        put(-1);
    }
    SaveUiMeter(SAVEUI_BLOCKMAP, 1.0);
    WriteBytes(file, out.data(), static_cast<int32_t>(out.size()));

    // The game reads the offsets and the origin as signed 16-bit numbers.
    *toolarge = offsettoolarge || x0 < -32768 || y0 < -32768;
    return static_cast<int32_t>(out.size());
}
