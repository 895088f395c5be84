// The REJECT and BLOCKMAP entries written on their own: the all-zero REJECT,
// the grid placement, the offset table and the lists, checked against the
// LineDef-in-block test made for every LineDef in every block.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "levels/levels.h"
#include "nodes/save_fixture.h"
#include "objects/objects.h"

using namespace fixture;
using namespace savefix;

namespace {

class BlockmapTest : public SaveTest {
  protected:
    // The words the writer puts in a file of its own.
    std::vector<int> Blockmap(Bool *toolarge = nullptr) {
        FILE *f = std::tmpfile();
        Bool big = 0;
        int32_t size = WriteBlockmap(f, &big);
        if (toolarge) *toolarge = big;
        std::rewind(f);
        Bytes b(static_cast<size_t>(size));
        EXPECT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
        std::fclose(f);
        return Words(b);
    }
    Bytes Reject() {
        FILE *f = std::tmpfile();
        int32_t size = WriteReject(f);
        std::rewind(f);
        Bytes b(static_cast<size_t>(size));
        EXPECT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
        std::fclose(f);
        return b;
    }
    // LineDefs from (x0, y0, x1, y1) quadruples; the bounds as the saver sets them.
    void SetLines(const std::vector<std::vector<int>> &lines) {
        ResizeLevelArray(KIND_VERTEX, int32_t(2 * lines.size()));
        ResizeLevelArray(KIND_LINEDEF, int32_t(lines.size()));
        MapMinX = MapMinY = 32767;
        MapMaxX = MapMaxY = -32767;
        for (size_t i = 0; i < lines.size(); i++) {
            Vertexes[2 * i] = {int16_t(lines[i][0]), int16_t(lines[i][1])};
            Vertexes[2 * i + 1] = {int16_t(lines[i][2]), int16_t(lines[i][3])};
            LineDefs[i] = {int16_t(2 * i), int16_t(2 * i + 1), 1, 0, 0, -1, -1};
            for (int k = 0; k < 2; k++) {
                const Vertex &v = Vertexes[2 * i + k];
                MapMinX = std::min(MapMinX, v.x), MapMaxX = std::max(MapMaxX, v.x);
                MapMinY = std::min(MapMinY, v.y), MapMaxY = std::max(MapMaxY, v.y);
            }
        }
    }
};

} // namespace

TEST_F(BlockmapTest, RejectHasABitPerPairOfSectorsAllZero) {
    for (int n : {0, 1, 3, 8, 9, 300}) {
        ResizeLevelArray(KIND_SECTOR, n);
        EXPECT_EQ(Reject(), Bytes(size_t((n * n + 7) / 8), 0)) << n << " sectors";
    }
    EXPECT_EQ(SaveUiMeterValue[SAVEUI_REJECT], 1.0);
}

TEST_F(BlockmapTest, GridIsPlacedFromTheMapBounds) {
    // x0 = (MapMinX / 8) * 8 - 64 with division toward zero:
    // -100 / 8 = -12, so x0 = -160; 100 / 8 = 12, so 32.
    SetLines({{-100, 100, 1000, 105}});
    std::vector<int> bm = Blockmap();
    EXPECT_EQ(W({bm[0], bm[1]}), W({-160, 32}));
    // cols = 1000 / 128 - (-160 / 128) + 2 = 7 + 1 + 2; rows = 0 - 0 + 2.
    EXPECT_EQ(W({bm[2], bm[3]}), W({10, 2}));
    // The first list follows the table; each table entry names a 0 word.
    EXPECT_EQ(bm[4], 4 + 10 * 2);
    for (int b = 0; b < 20; b++)
        EXPECT_EQ(bm[size_t(bm[4 + b])], 0);
    EXPECT_EQ(SaveUiMeterValue[SAVEUI_BLOCKMAP], 1.0);
}

TEST_F(BlockmapTest, ListsHoldTheLineDefsEachBlockTouches) {
    // Grid from (-64, -64): block columns -64..63, 64..191, 192..319.
    SetLines({
        {0, 0, 0, 0},        // a point in block (0, 0)
        {64, 10, 64, 200},   // on the border x = 64 (block columns 0 and 1 meet at 63 | 64)
        {10, 300, 300, 300}, // along row 2, across three columns
        {300, 0, 300, 0},    // a point in block (2, 0)
    });
    std::vector<int> bm = Blockmap();
    ASSERT_EQ(W({bm[2], bm[3]}), W({4, 4}));
    auto list = [&](int col, int row) {
        size_t at = size_t(bm[size_t(4 + row * 4 + col)]);
        std::vector<int> l;
        EXPECT_EQ(bm[at], 0);
        for (at++; bm[at] != 0xffff; at++)
            l.push_back(bm[at]);
        return l;
    };
    EXPECT_EQ(list(0, 0), std::vector<int>({0}));
    EXPECT_EQ(list(1, 0), std::vector<int>({1})); // x = 64 lies in column 1 only
    EXPECT_EQ(list(0, 1), std::vector<int>());
    EXPECT_EQ(list(1, 1), std::vector<int>({1}));
    EXPECT_EQ(list(2, 0), std::vector<int>({3}));
    EXPECT_EQ(list(0, 2), std::vector<int>({2}));
    EXPECT_EQ(list(1, 2), std::vector<int>({1, 2})); // LineDef 1 ends at y = 200 in row 2
    EXPECT_EQ(list(2, 2), std::vector<int>({2}));
    EXPECT_EQ(list(3, 3), std::vector<int>()); // an empty block: 0 and -1
}

TEST_F(BlockmapTest, EveryBlockListsExactlyWhatTheLineDefTestGives) {
    // Random LineDefs, many on block borders and corners, against the test
    // made for every LineDef in every block.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grid(-6, 6), off(-1, 1), wide(-700, 700);
    for (int round = 0; round < 20; round++) {
        std::vector<std::vector<int>> lines;
        for (int i = 0; i < 40; i++) {
            if (i % 2)
                lines.push_back({wide(rng), wide(rng), wide(rng), wide(rng)});
            else
                lines.push_back({64 + 128 * grid(rng) + off(rng), 64 + 128 * grid(rng) + off(rng),
                                 64 + 128 * grid(rng) + off(rng), 64 + 128 * grid(rng) + off(rng)});
        }
        SetLines(lines);
        std::vector<int> bm = Blockmap();
        int x0 = int16_t(bm[0]), y0 = int16_t(bm[1]), cols = bm[2], rows = bm[3];
        size_t next = 4 + size_t(cols * rows);
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++) {
                std::vector<int> want = {0};
                for (int n = 0; n < NumLineDefs; n++)
                    if (IsLineDefInside(n, x0 + 128 * j, y0 + 128 * i, x0 + 128 * j + 127,
                                        y0 + 128 * i + 127))
                        want.push_back(n);
                want.push_back(0xffff);
                ASSERT_EQ(size_t(bm[size_t(4 + i * cols + j)]), next);
                ASSERT_EQ(std::vector<int>(bm.begin() + long(next), bm.begin() + long(next + want.size())),
                          want)
                    << "block " << j << ", " << i;
                next += want.size();
            }
        EXPECT_EQ(next, bm.size());
    }
}

TEST_F(BlockmapTest, NoVerticesGivesTheGridOfAPointAtTheOrigin) {
    MapMinX = MapMinY = 32767;
    MapMaxX = MapMaxY = -32767;
    Bool toolarge = 1;
    EXPECT_EQ(Blockmap(&toolarge), W({-64, -64, 2, 2, 8, 10, 12, 14, 0, -1, 0, -1, 0, -1, 0, -1}));
    EXPECT_EQ(toolarge, 0);
}
