// The precise mode of the node builder: small levels where the written mode
// goes wrong and the precise mode must not, and the check of the saved
// nodes (support/nodecheck.h) over every level of freedoom1.wad and
// freedoom2.wad, built by talverin-bsp -precise.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "nodes/save_fixture.h"
#include "support/child.h"
#include "support/nodecheck.h"

using namespace fixture;
using namespace savefix;

namespace {

class PreciseTest : public SaveTest {
  protected:
    void TearDown() override {
        PreciseNodes = 0;
        SaveTest::TearDown();
    }
    // The level saved in the written mode and in the precise mode, and what
    // the check finds in each.
    void BuildBoth(const LevelData &l) {
        for (int precise = 0; precise < 2; precise++) {
            PreciseNodes = Bool(precise);
            Saved s = BuildAndSave(l);
            ASSERT_TRUE(saved_ok);
            saved[precise] = s;
            LevelEntries e(s.data.begin(), s.data.end());
            faults[precise] = CheckNodes(e);
            ForgetLevelData();
        }
        PreciseNodes = 0;
    }
    Saved saved[2];
    NodeFaults faults[2];
};

// An L-shaped room whose inner wall x = 133 crosses the floor's wall
// (128, 0)-(256, 0) 5 units from its end.
LevelData LRoom() {
    return MakeLevel({{0, 0}, {0, 256}, {133, 256}, {133, 128}, {256, 128}, {256, 0}, {128, 0}},
                     {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 4, 0, -1}, {4, 5, 0, -1}, {5, 6, 0, -1},
                      {6, 0, 0, -1}},
                     1);
}

} // namespace

TEST_F(PreciseTest, ASegCrossingAPartitionNearItsEndIsCut) {
    // An L-shaped room whose inner wall x = 133 crosses the floor's wall
    // (128, 0)-(256, 0) 5 units from its end: the written mode leaves that
    // wall whole, 5 units across the partition.
    LevelData l = LRoom();
    BuildBoth(l);
    EXPECT_GT(faults[0].acrossseg, 0) << faults[0].Line();
    EXPECT_TRUE(faults[1].Clean()) << faults[1].Line();
    // The precise mode cuts the wall at (133, 0): a vertex added there.
    EXPECT_EQ(saved[1]["VERTEXES"].size(), saved[0]["VERTEXES"].size() + 4);
    Bytes v = saved[1]["VERTEXES"];
    EXPECT_EQ(Words(Bytes(v.end() - 4, v.end())), W({133, 0}));
}

TEST_F(PreciseTest, ALongDiagonalCutManyTimesStaysOnItsLineDef) {
    // A long room whose top wall is one diagonal LineDef, and a row of
    // square pillars whose sides cut it again and again.
    std::vector<VertexRec> v = {{0, 0}, {0, 300}, {1600, 377}, {1600, 0}};
    std::vector<Wall> w = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}};
    for (int k = 0; k < 11; k++) {
        int16_t x = int16_t(67 + 137 * k), y = int16_t(40 + 13 * (k % 3));
        int16_t n = int16_t(v.size());
        v.insert(v.end(),
                 {{x, y}, {int16_t(x + 29), y}, {int16_t(x + 29), int16_t(y + 31)}, {x, int16_t(y + 31)}});
        w.insert(w.end(), {{n, int16_t(n + 1), 0, -1},
                           {int16_t(n + 1), int16_t(n + 2), 0, -1},
                           {int16_t(n + 2), int16_t(n + 3), 0, -1},
                           {int16_t(n + 3), n, 0, -1}});
    }
    BuildBoth(MakeLevel(v, w, 1));
    EXPECT_GT(faults[0].acrossseg + faults[0].nonconvex + faults[0].offline, 0) << faults[0].Line();
    EXPECT_TRUE(faults[1].Clean()) << faults[1].Line();
    // Every vertex of the precise mode's segs of the diagonal lies within
    // half a diagonal unit of it.
    Bytes segs = saved[1]["SEGS"], vx = saved[1]["VERTEXES"];
    auto V = [&](int n) {
        return std::pair<int, int>(int16_t(vx[4 * n] | vx[4 * n + 1] << 8),
                                   int16_t(vx[4 * n + 2] | vx[4 * n + 3] << 8));
    };
    int pieces = 0;
    for (size_t i = 0; i + 12 <= segs.size(); i += 12) {
        if ((segs[i + 6] | segs[i + 7] << 8) != 1) continue;
        pieces++;
        for (size_t e : {i, i + 2}) {
            auto [x, y] = V(segs[e] | segs[e + 1] << 8);
            double off = std::fabs(77.0 * x - 1600.0 * (y - 300)) / std::hypot(1600.0, 77.0);
            EXPECT_LE(off, 0.71) << x << ", " << y;
        }
    }
    EXPECT_GE(pieces, 6);
}

TEST_F(PreciseTest, ALineDefThroughABlockCornerIsListedInThatBlock) {
    // The LineDef (190, 193)-(193, 190) passes through (191.5, 191.5), in the
    // block from (64, 64) to (192, 192); the written test, with its ends
    // and crossings in whole units, does not find it there.
    LevelData l = MakeLevel({{0, 0}, {0, 256}, {256, 256}, {256, 0}, {190, 193}, {193, 190}},
                            {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}, {4, 5, 0, -1}}, 1);
    BuildBoth(l);
    EXPECT_EQ(faults[0].blockmissing, 1) << faults[0].Line();
    EXPECT_TRUE(faults[1].Clean()) << faults[1].Line();
    // Blocks are 4 x 4 from (-64, -64); block (1, 1) lists LineDef 4 alone.
    std::vector<int> bm = Words(saved[1]["BLOCKMAP"]);
    ASSERT_EQ(W({bm[0], bm[1], bm[2], bm[3]}), W({-64, -64, 4, 4}));
    size_t at = size_t(bm[4 + 1 * 4 + 1]);
    std::vector<int> list(bm.begin() + long(at), bm.begin() + long(at) + 3);
    EXPECT_EQ(list, W({0, 4, -1}));
}

TEST_F(PreciseTest, TheOptionReachesEverySaveAndTheWrittenModeStaysTheDefault) {
    // A level where the modes differ: the same file as before with the
    // option off, another with it on; REJECT is all zero in both.
    LevelData l = LRoom();
    Saved before = BuildAndSave(l);
    ForgetLevelData();
    BuildBoth(l);
    EXPECT_EQ(before.data, saved[0].data);
    EXPECT_NE(saved[0]["SEGS"], saved[1]["SEGS"]);
    for (const Saved &s : saved)
        EXPECT_EQ(s["REJECT"], Bytes(1, 0));
}

namespace {

// talverin-bsp over a whole WAD in one mode, into a folder of its own.
struct Run {
    std::string dir;
    ChildResult result;
    explicit Run(const std::string &wad, const std::string &options) {
        static int count = 0;
        dir = std::string(TALVERIN_BINARY_DIR) + "/precise-" + std::to_string(::getpid()) + "-" +
              std::to_string(count++);
        result = RunCommand(std::string(TALVERIN_BINARY_DIR) + "/talverin-bsp " + options + " " + wad +
                            " -o " + dir);
    }
    ~Run() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Segs and sub-sectors summed over the levels, from the tool's lines.
    std::pair<long, long> Sizes() const {
        std::regex line(R"(\w+: \d+ LineDefs, (\d+) segs, (\d+) sub-sectors, \d+ nodes, [0-9.]+ s)");
        std::pair<long, long> sum{0, 0};
        std::istringstream in(result.out);
        for (std::string l; std::getline(in, l);) {
            std::smatch m;
            if (std::regex_match(l, m, line)) sum.first += std::stol(m[1]), sum.second += std::stol(m[2]);
        }
        return sum;
    }
};

void CheckWad(const std::string &wad, int levels) {
    if (!std::filesystem::exists(wad)) GTEST_SKIP() << wad << " is not installed";
    Run precise(wad, "-precise"), written(wad, "");
    ASSERT_EQ(precise.result.status, 0) << precise.result.out;
    ASSERT_EQ(written.result.status, 0) << written.result.out;
    int checked = 0;
    NodeFaults all;
    for (const auto &e : std::filesystem::directory_iterator(precise.dir))
        for (const auto &[name, level] : ReadWadLevels(e.path())) {
            NodeFaults f = CheckNodes(level);
            EXPECT_TRUE(f.Clean()) << name << ": " << f.Line();
            EXPECT_GT(f.samples, 0) << name;
            // REJECT: every pair of Sectors may see each other.
            const Bytes &reject = level.at("REJECT");
            EXPECT_EQ(reject, Bytes(reject.size(), 0)) << name;
            all.Add(f);
            checked++;
        }
    EXPECT_EQ(checked, levels);
    NodeFaults w_all;
    for (const auto &e : std::filesystem::directory_iterator(written.dir))
        for (const auto &[name, level] : ReadWadLevels(e.path()))
            w_all.Add(CheckNodes(level));
    // The tree is neither deeper nor much larger than the written mode's:
    // the deepest sub-sector at most one level deeper, the average depth
    // within 2 %.
    ASSERT_GT(all.leaves, 0);
    ASSERT_GT(w_all.leaves, 0);
    EXPECT_LE(all.depth, w_all.depth + 1) << "written: " << w_all.Line();
    EXPECT_LE(double(all.depthsum) / double(all.leaves), 1.02 * double(w_all.depthsum) / double(w_all.leaves))
        << "written: " << w_all.Line();
    auto p = precise.Sizes(), w = written.Sizes();
    EXPECT_LE(double(p.first), 1.05 * double(w.first));
    EXPECT_LE(double(p.second), 1.05 * double(w.second));
    std::printf("%s -precise: %s\n", wad.c_str(), all.Line().c_str());
}

} // namespace

TEST(PreciseFreedoomTest, EveryLevelOfFreedoom1PassesTheCheck) {
    CheckWad("/usr/share/games/doom/freedoom1.wad", 36);
}

TEST(PreciseFreedoomTest, EveryLevelOfFreedoom2PassesTheCheck) {
    CheckWad("/usr/share/games/doom/freedoom2.wad", 32);
}

TEST_F(PreciseTest, ALargeSyntheticLevelPassesTheCheck) {
    // A hall 4000 units across holding a grid of pillars: small polygons of
    // 3 to 7 sides at many angles, so that partitions cross each other and
    // the hall's walls at every slope.
    std::vector<VertexRec> v = {{0, 0}, {0, 4000}, {4000, 4000}, {4000, 0}};
    std::vector<Wall> w = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}};
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int gy = 0; gy < 24; gy++)
        for (int gx = 0; gx < 24; gx++) {
            double cx = 110 + 160 * gx + int(next() % 40), cy = 110 + 160 * gy + int(next() % 40);
            double r = 20 + int(next() % 30), turn = (next() % 1000) / 1000.0;
            int sides = 3 + int(next() % 5);
            int16_t first = int16_t(v.size());
            // Clockwise, so that the pillar's first sides face the hall.
            for (int k = 0; k < sides; k++) {
                double a = -6.283185307 * (k + turn) / sides;
                v.push_back(
                    {int16_t(std::lround(cx + r * std::cos(a))), int16_t(std::lround(cy + r * std::sin(a)))});
            }
            for (int k = 0; k < sides; k++)
                w.push_back({int16_t(first + k), int16_t(first + (k + 1) % sides), 0, -1});
        }
    BuildBoth(MakeLevel(v, w, 1));
    EXPECT_FALSE(faults[0].Clean()) << faults[0].Line();
    EXPECT_TRUE(faults[1].Clean()) << faults[1].Line();
    EXPECT_GT(faults[1].samples, 1000);
    // Not much larger nor deeper than the written mode's tree.
    EXPECT_LE(double(saved[1]["SEGS"].size()), 1.05 * double(saved[0]["SEGS"].size()));
    EXPECT_LE(double(saved[1]["SSECTORS"].size()), 1.05 * double(saved[0]["SSECTORS"].size()));
    EXPECT_LE(faults[1].depth, faults[0].depth);
    std::printf("written: %s\nprecise: %s\n", faults[0].Line().c_str(), faults[1].Line().c_str());
}

TEST_F(PreciseTest, RoundStepsAreHalvedNotPeeledOneSegAtATime) {
    // A hall holding round platforms of stepped two-sided rings, 32 to 48
    // sides each: the line of each of a ring's sides has all its other
    // sides, and the rings inside it, behind it.
    std::vector<VertexRec> v = {{0, 0}, {0, 3000}, {3000, 3000}, {3000, 0}};
    std::vector<Wall> w = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}};
    int sectors = 1;
    auto steps = [&](double cx, double cy, int sides) {
        int outside = 0;
        for (double r = 300; r >= 120; r -= 30, outside = sectors++) {
            int16_t first = int16_t(v.size());
            // Anticlockwise, so that the ring's first sides face outwards.
            for (int k = 0; k < sides; k++) {
                double a = 6.283185307 * k / sides;
                v.push_back(
                    {int16_t(std::lround(cx + r * std::cos(a))), int16_t(std::lround(cy + r * std::sin(a)))});
            }
            for (int k = 0; k < sides; k++)
                w.push_back({int16_t(first + k), int16_t(first + (k + 1) % sides), outside, sectors});
        }
    };
    steps(800, 800, 32);
    steps(2200, 2100, 48);
    BuildBoth(MakeLevel(v, w, sectors));
    std::printf("written: %s\nprecise: %s\n", faults[0].Line().c_str(), faults[1].Line().c_str());
    EXPECT_TRUE(faults[1].Clean()) << faults[1].Line();
    EXPECT_GT(faults[1].samples, 1000);
    // Peeled one side at a time, the deepest sub-sector would lie below
    // nearly 200 nodes (written mode: 49); halved, it is not deeper than
    // the written mode's, the tree being somewhat larger for the cut rings.
    EXPECT_LE(faults[1].depth, faults[0].depth);
    EXPECT_LE(double(faults[1].depthsum) / double(faults[1].leaves),
              1.2 * double(faults[0].depthsum) / double(faults[0].leaves));
    EXPECT_LE(double(saved[1]["SEGS"].size()), 1.15 * double(saved[0]["SEGS"].size()));
    EXPECT_LE(double(saved[1]["SSECTORS"].size()), 1.15 * double(saved[0]["SSECTORS"].size()));
}
