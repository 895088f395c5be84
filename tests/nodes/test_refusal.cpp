// A level whose nodes would need more than 32767 segs is refused as soon as
// the count of segs passes the limit, before the build has gone on: at once
// when the LineDefs alone give too many, at the first cut when they give
// exactly the most there may be.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "memory/memory.h"
#include "nodes/save_fixture.h"

using namespace savefix;
namespace fs = std::filesystem;

namespace {

// count random LineDefs between random vertices of a box 6000 units across,
// all crossing many others.
void AddRandomLineDefs(fixture::LevelData &l, int count, int vertexes, bool twosided, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(-3000, 3000);
    int16_t first = static_cast<int16_t>(l.vertexes.size());
    for (int i = 0; i < vertexes; i++)
        l.vertexes.push_back({int16_t(coord(rng)), int16_t(coord(rng))});
    std::uniform_int_distribution<int> vertex(0, vertexes - 1);
    for (int i = 0; i < count; i++) {
        int a = vertex(rng), b = vertex(rng);
        while (b == a)
            b = vertex(rng);
        l.linedefs.push_back({int16_t(first + a), int16_t(first + b), int16_t(twosided ? 4 : 1), 0, 0, 0,
                              int16_t(twosided ? 1 : -1)});
    }
}

fixture::LevelData Empty() {
    fixture::LevelData l;
    l.sectors.push_back({0, 128, "FLOOR01", "FLOOR03", 160, 0, 0});
    l.sidedefs = {{0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "-", 0}};
    l.things = {{16, 16, 90, 1, 7}};
    return l;
}

// 16500 random two-sided LineDefs: 33000 segs before any cut.
fixture::LevelData TooManySegs() {
    fixture::LevelData l = Empty();
    AddRandomLineDefs(l, 16500, 4000, true, 19);
    return l;
}

// Exactly 32767 segs: a row of 16284 two-sided LineDefs 2 units long (too
// short to be cut anywhere) and 199 random one-sided ones crossing each
// other, of which the first partition cuts some.
fixture::LevelData AllTheSegsThereMayBe() {
    fixture::LevelData l = Empty();
    for (int i = 0; i <= 16284; i++)
        l.vertexes.push_back({int16_t(-16284 + 2 * i), 0});
    for (int i = 0; i < 16284; i++)
        l.linedefs.push_back({int16_t(i), int16_t(i + 1), 4, 0, 0, 0, 1});
    AddRandomLineDefs(l, 199, 398, false, 7);
    return l;
}

class RefusalTest : public SaveTest {};

} // namespace

TEST_F(RefusalTest, LevelsOfRandomLineDefsNeedingTooManySegsAreRefusedEarly) {
    struct Case {
        const char *what;
        fixture::LevelData level;
    };
    for (const Case &c : {Case{"too many segs", TooManySegs()}, Case{"no seg to spare", AllTheSegsThereMayBe()}}) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            LoadLevel(c.level);
            NodesThreads = threads;
            uint64_t before = MemoryInUse();
            int16_t vertexes = NumVertexes;
            SaveUiBatch = 1;
            Save();
            EXPECT_FALSE(saved_ok);
            EXPECT_EQ(printed, "Cannot save E1M1: its nodes need more than 32767 vertices or segs. "
                               "The file has not been written.\n");
            for (auto &e : fs::directory_iterator(dir))
                EXPECT_EQ(e.path().filename().string().rfind("OUT.WAD", 0), std::string::npos) << e.path();
            EXPECT_EQ(NumVertexes, vertexes);
            EXPECT_EQ(MadeMapChanges, 1);
            EXPECT_EQ(Segs, nullptr);
            EXPECT_EQ(SSectors, nullptr);
            EXPECT_EQ(Nodes, nullptr);
            EXPECT_EQ(NumSegs, 0);
            EXPECT_EQ(MemoryInUse(), before);
            ForgetLevelData();
            CloseWadFiles();
        }
    }
}
