// The program's node builder against the plain one of reference_builder.h:
// the same VERTEXES, SEGS, SSECTORS and NODES, byte for byte, on the levels of
// freedoom1.wad and on random levels made to be awkward (lines shared by many
// segs in both directions, zero-length LineDefs, many equal costs, crossings
// near ends, maps wider than 32767 units).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "levels/save.h"
#include "nodes/reference_builder.h"
#include "nodes/save_fixture.h"

using namespace fixture;
using namespace savefix;

namespace {

const char *const kFreedoom = "/usr/share/games/doom/freedoom1.wad";

class ReferenceTest : public SaveTest {
  protected:
    // The reference's result for the level now in memory.
    refbsp::Result Reference() {
        std::vector<refbsp::Vtx> v;
        for (int i = 0; i < NumVertexes; i++)
            v.push_back({Vertexes[i].x, Vertexes[i].y});
        std::vector<LineDefRec> lds;
        for (int i = 0; i < NumLineDefs; i++) {
            const LineDef &l = LineDefs[i];
            lds.push_back({l.start, l.end, l.flags, l.type, l.tag, l.sidedef1, l.sidedef2});
        }
        return refbsp::Builder(v, lds, SplitFactor).Build();
    }
    void ExpectSame(const Saved &s, const refbsp::Result &r, const std::string &what) {
        EXPECT_EQ(s["VERTEXES"], r.vertexes) << what;
        EXPECT_EQ(s["SEGS"], r.segs) << what;
        EXPECT_EQ(s["SSECTORS"], r.ssectors) << what;
        EXPECT_EQ(s["NODES"], r.nodes) << what;
    }
};

// A random level: walls between vertices on a coarse grid (so that many lie
// on shared lines and many candidates cost the same), some two-sided, some
// drawn twice in opposite directions, some of zero length, some diagonal
// with vertices off the grid.  Scale stretches the map; a large one makes it
// wider than 32767 units.
LevelData RandomLevel(std::mt19937 &rng, int scale) {
    std::uniform_int_distribution<int> grid(-8, 8), small(-3, 3), kind(0, 9), count(3, 60);
    std::vector<VertexRec> v;
    std::vector<Wall> walls;
    auto vertex = [&](int x, int y) {
        v.push_back({int16_t(x), int16_t(y)});
        return int16_t(v.size() - 1);
    };
    int n = count(rng);
    for (int i = 0; i < n; i++) {
        int k = kind(rng);
        int s1 = int(rng() % 2), s2 = (rng() % 3 == 0) ? int(rng() % 2) : -1;
        if (k == 0 && !walls.empty()) {
            Wall w = walls[rng() % walls.size()];
            walls.push_back({w.v2, w.v1, s1, s2});
        } else if (k == 1) {
            int x = grid(rng) * scale, y = grid(rng) * scale;
            walls.push_back({vertex(x, y), vertex(x, y), s1, s2});
        } else if (k <= 6) {
            int x = grid(rng) * scale, y = grid(rng) * scale, l = grid(rng) * scale;
            if (l == 0) l = scale;
            bool horizontal = k <= 3;
            walls.push_back({vertex(x, y), vertex(horizontal ? x + l : x, horizontal ? y : y + l), s1, s2});
        } else {
            int x0 = grid(rng) * scale + small(rng), y0 = grid(rng) * scale + small(rng);
            int x1 = grid(rng) * scale + small(rng), y1 = grid(rng) * scale + small(rng);
            walls.push_back({vertex(x0, y0), vertex(x1, y1), s1, s2});
        }
    }
    return MakeLevel(v, walls, 2);
}

} // namespace

TEST_F(ReferenceTest, RandomLevelsAreBuiltAsThePlainBuilderBuildsThem) {
    std::mt19937 rng(7177);
    SaveUiBatch = 1; // the widest maps are too large for the game's BLOCKMAP: warned, not asked
    const int scales[] = {16, 16, 64, 1000, 3700};
    const int factors[] = {8, 8, 0, 1, 17};
    for (int iter = 0; iter < 300; iter++) {
        SplitFactor = int16_t(factors[iter % 5]);
        int scale = scales[(iter / 5) % 5];
        LoadLevel(RandomLevel(rng, scale));
        refbsp::Result r = Reference();
        Saved s = Save();
        ASSERT_TRUE(saved_ok) << printed;
        ExpectSame(s, r, "iteration " + std::to_string(iter));
        if (HasFailure()) break;
        ForgetLevelData();
        CloseWadFiles();
    }
}

TEST_F(ReferenceTest, FreedoomLevelsAreBuiltAsThePlainBuilderBuildsThem) {
    ASSERT_TRUE(std::filesystem::exists(kFreedoom)) << kFreedoom << " is missing (Debian package freedoom)";
    testing::internal::CaptureStdout();
    OpenMainWad(kFreedoom);
    testing::internal::GetCapturedStdout();
    for (int e = 1; e <= 4; e++)
        for (int m = 1; m <= 9; m++) {
            std::string name = "E" + std::to_string(e) + "M" + std::to_string(m);
            Load(e, m);
            refbsp::Result r = Reference();
            MadeMapChanges = 1;
            std::string out = Path(name + ".WAD");
            testing::internal::CaptureStdout();
            ASSERT_TRUE(SaveLevelData(out.c_str())) << name;
            testing::internal::GetCapturedStdout();
            ExpectSame(ReadSaved(out), r, name);
            ForgetLevelData();
        }
}
