// The node builder on its own, without the saver or the editor: the seg list
// it starts from, the vertices it asks the given function for where it cuts
// a seg, and the progress it shows through the given function only.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "levels/level_fixture.h"
#include "levels/levels.h"
#include "levels/save.h"
#include "memory/memory.h"
#include "nodes/nodes.h"
#include "zelk/zelk.h"

namespace {

// The points the builder asked vertices for.
std::vector<std::pair<int, int>> asked;

// Gives numbers from 100 up, past the level's vertices, and adds nothing:
// the builder must take the cut points from its own arrays, not from the
// level's.
int32_t NumberVertex(int16_t x, int16_t y) {
    asked.push_back({x, y});
    return 100 + int32_t(asked.size()) - 1;
}

// A level with no vertex numbers left.
int32_t RefuseVertex(int16_t x, int16_t y) {
    asked.push_back({x, y});
    return -1;
}

// Appends to the level's vertices, as the saver does.
int32_t AppendVertex(int16_t x, int16_t y) {
    asked.push_back({x, y});
    if (!ResizeLevelArray(KIND_VERTEX, int32_t(NumVertexes) + 1)) return -1;
    Vertexes[NumVertexes - 1] = {x, y};
    return NumVertexes - 1;
}

struct Shown {
    int objtype;
    int32_t count, count2;
    double meter;
};
std::vector<Shown> shown;

void RecordProgress(int objtype, int32_t count, int32_t count2, double meter) {
    shown.push_back({objtype, count, count2, meter});
}

// A seg as written: start, end, angle, LineDef, flip, dist.
using SegRow = std::tuple<int, int, int, int, int, int>;

class BuilderTest : public levelfix::LevelTest {
  protected:
    void SetUp() override {
        levelfix::LevelTest::SetUp();
        asked.clear();
        shown.clear();
        SplitFactor = 8;
        NodesNewVertex = NumberVertex;
        NodesProgress = nullptr;
    }
    void TearDown() override {
        ForgetResults();
        NodesNewVertex = nullptr;
        NodesProgress = nullptr;
        NodesTooLarge = 0;
        levelfix::LevelTest::TearDown();
    }

    // The level's vertices and LineDefs, each LineDef with its SideDef
    // numbers (only -1 or not matters to the builder); nsidedefs SideDefs.
    void SetLevel(const std::vector<Vertex> &v, const std::vector<LineDef> &l, int nsidedefs) {
        ASSERT_TRUE(ResizeLevelArray(KIND_VERTEX, int32_t(v.size())));
        for (size_t i = 0; i < v.size(); i++)
            Vertexes[i] = v[i];
        ASSERT_TRUE(ResizeLevelArray(KIND_LINEDEF, int32_t(l.size())));
        for (size_t i = 0; i < l.size(); i++)
            LineDefs[i] = l[i];
        ASSERT_TRUE(ResizeLevelArray(KIND_SIDEDEF, nsidedefs));
    }

    static std::vector<SegRow> Rows(SEPtr list) {
        std::vector<SegRow> rows;
        for (SEPtr s = list; s; s = s->next)
            rows.push_back({s->start, s->end, s->angle, s->linedef, s->flip, s->dist});
        return rows;
    }
    static std::vector<std::pair<int, int>> SSectorRows() {
        std::vector<std::pair<int, int>> rows;
        for (SSPtr s = SSectors; s; s = s->next)
            rows.push_back({s->num, s->first});
        return rows;
    }

    // Builds the tree of the level's seg list.
    int Build() {
        NodesTooLarge = 0;
        lastnodeline = nullptr;
        uint16_t ssector = 0;
        return CreateNodes(&root, &ssector, MakeSegList());
    }

    void ForgetResults() {
        for (SEPtr s = Segs; s;) {
            SEPtr next = s->next;
            FreeFarMemory(s);
            s = next;
        }
        for (SSPtr s = SSectors; s;) {
            SSPtr next = s->next;
            FreeMemory(s);
            s = next;
        }
        ForgetNodes(root);
        root = nullptr;
        Segs = LastSeg = nullptr;
        SSectors = LastSSector = nullptr;
        NumSegs = NumSSectors = 0;
    }

    NPtr root = nullptr;
};

// A diagonal (0,0)-(64,32) whose line cuts (130,250)-(120,0) at
// (122.45, 61.22): one cut, at (122, 61).
const std::vector<Vertex> kDiagonal = {{0, 0}, {64, 32}, {130, 250}, {120, 0}};
const std::vector<LineDef> kDiagonalLines = {{0, 1, 1, 0, 0, 0, -1}, {2, 3, 1, 0, 0, 1, -1}};

} // namespace

TEST_F(BuilderTest, SegListHasOneSegPerSideInLineDefOrder) {
    // Angles of north, south (as the binary angle rounds it) and west.
    constexpr int kNorth = 16384, kSouth = 49153, kWest = 32768;
    struct Case {
        const char *what;
        std::vector<LineDef> lines;
        std::vector<SegRow> segs;
    };
    const Case cases[] = {
        {"first side only", {{0, 1, 1, 0, 0, 0, -1}}, {{0, 1, kNorth, 0, 0, 0}}},
        {"both sides", {{0, 1, 4, 0, 0, 0, 1}}, {{0, 1, kNorth, 0, 0, 0}, {1, 0, kSouth, 0, 1, 0}}},
        {"second side only", {{2, 0, 1, 0, 0, -1, 0}}, {{0, 2, kWest, 0, 1, 0}}},
        {"no side", {{0, 2, 1, 0, 0, -1, -1}}, {}},
        {"several LineDefs",
         {{2, 0, 1, 0, 0, -1, 0}, {0, 2, 1, 0, 0, -1, -1}, {0, 1, 4, 0, 0, 1, 2}},
         {{0, 2, kWest, 0, 1, 0}, {0, 1, kNorth, 2, 0, 0}, {1, 0, kSouth, 2, 1, 0}}},
    };
    for (const Case &c : cases) {
        SetLevel({{0, 0}, {0, 64}, {-64, 0}}, c.lines, 3);
        SEPtr list = MakeSegList();
        EXPECT_EQ(Rows(list), c.segs) << c.what;
        for (SEPtr s = list; s;) {
            SEPtr next = s->next;
            FreeFarMemory(s);
            s = next;
        }
    }
}

TEST_F(BuilderTest, CutAsksTheGivenFunctionForItsVertex) {
    SetLevel(kDiagonal, kDiagonalLines, 2);
    EXPECT_EQ(Build(), 1);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{122, 61}}));
    // Both pieces end at the number given; the second piece's dist is the
    // rounded length of the first.  No vertex was added to the level.
    EXPECT_EQ(Rows(Segs), (std::vector<SegRow>{
                              {0, 1, 4836, 0, 0, 0}, {100, 3, 48736, 1, 0, 189}, {2, 100, 48736, 1, 0, 0}}));
    EXPECT_EQ(SSectorRows(), (std::vector<std::pair<int, int>>{{2, 0}, {1, 2}}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::vector<int>({root->minx1, root->maxx1, root->miny1, root->maxy1}),
              std::vector<int>({0, 122, 0, 61}));
    EXPECT_EQ(NumVertexes, 4);
    EXPECT_FALSE(NodesTooLarge);
}

TEST_F(BuilderTest, RefusedVertexLeavesTheSegWholeAndTheLevelTooLarge) {
    NodesNewVertex = RefuseVertex;
    SetLevel(kDiagonal, kDiagonalLines, 2);
    Build();
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{122, 61}}));
    EXPECT_TRUE(NodesTooLarge);
    std::vector<SegRow> segs = Rows(Segs);
    EXPECT_EQ(segs.size(), 2u);
    for (const SegRow &s : segs)
        EXPECT_TRUE(std::get<0>(s) < 4 && std::get<1>(s) < 4) << "a seg ends at a vertex never made";
}

TEST_F(BuilderTest, ProgressGoesToTheGivenFunctionWithTheLastCountsShownAtTheEnd) {
    NodesNewVertex = AppendVertex;
    NodesProgress = RecordProgress;
    SetLevel(kDiagonal, kDiagonalLines, 2);
    // As the saver starts it: the vertices, then the SideDefs.
    ShowProgress(KIND_VERTEX);
    ShowProgress(KIND_SIDEDEF);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(std::make_tuple(shown[0].objtype, shown[0].count), std::make_tuple(KIND_VERTEX, 4));
    EXPECT_EQ(std::make_tuple(shown[1].objtype, shown[1].count), std::make_tuple(KIND_SIDEDEF, 2));
    Build();
    // Counters may be skipped while the builder works, but the last values
    // are always shown: 5 vertices, and 3 segs in 2 sub-sectors with the
    // meter full (3 segs of 2 SideDefs and 1 added vertex).
    const Shown *vertices = nullptr, *segs = nullptr;
    for (const Shown &s : shown) {
        if (s.objtype == KIND_VERTEX) vertices = &s;
        if (s.objtype == KIND_SSECTOR) segs = &s;
    }
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(segs, nullptr);
    EXPECT_EQ(vertices->count, 5);
    EXPECT_EQ(std::make_tuple(segs->count, segs->count2, segs->meter), std::make_tuple(3, 2, 1.0));

    // Without a progress function nothing is shown, and the tree is the same.
    ForgetResults();
    SetLevel(kDiagonal, kDiagonalLines, 2);
    NodesProgress = nullptr;
    shown.clear();
    ShowProgress(KIND_VERTEX);
    Build();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(SSectorRows(), (std::vector<std::pair<int, int>>{{2, 0}, {1, 2}}));
}
