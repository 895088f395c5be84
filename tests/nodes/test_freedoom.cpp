// talverin-bsp on the 36 levels of freedoom1.wad: every level completes, the
// saved data passes a validity check written here, the files keep their
// recorded checksums, and the plain search gives the same files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "gfx/geometry.h"
#include "levels/save.h"
#include "nodes/save_fixture.h"
#include "objects/objects.h"
#include "support/child.h"
#include "support/screentext.h"
#include "gfx/gfx.h"
#include "platform/display.h"

using namespace fixture;
using namespace savefix;

namespace {

// Checks the node builder on a full set of real levels. The tool runs over the WAD once per
// process, and the tests share its output folder through ToolOutput, whichever of them runs first.
// Parse turns a saved file into plain records, and Check tests these against rules for segs,
// sub-sectors, the tree, REJECT and BLOCKMAP, returning its findings as text. Checksums then catch
// a change of any byte, and a last test saves some levels again with NodesPlainSearch set and
// compares the files. Check also overwrites the program's global vertex and LineDef arrays.
const char *const kFreedoom = "/usr/share/games/doom/freedoom1.wad";

std::vector<std::string> AllLevels() {
    std::vector<std::string> v;
    for (int e = 1; e <= 4; e++)
        for (int m = 1; m <= 9; m++)
            v.push_back("E" + std::to_string(e) + "M" + std::to_string(m));
    return v;
}

// The tool's run over the whole WAD, made once per test process, into a
// folder of the process's own (the tests' temporary folders come and go).
struct ToolRun {
    // Empty until the tool has been run; ToolOutput uses this as its mark.
    std::string dir;
    ChildResult result;
    ~ToolRun() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// The static object lives until the process ends, when its destructor removes the folder. Using
// the process number in the name keeps test processes running side by side out of each other's
// output.
ToolRun &ToolOutput() {
    static ToolRun run;
    if (run.dir.empty()) {
        // Set before the run, so a failing tool is not started again by every test; its status
        // stays in result.
        run.dir = std::string(TALVERIN_BINARY_DIR) + "/freedoom-bsp-" + std::to_string(::getpid());
        run.result =
            RunCommand(std::string(TALVERIN_BINARY_DIR) + "/talverin-bsp " + kFreedoom + " -o " + run.dir);
    }
    return run;
}

// Reads a little-endian word as signed, so the bytes ff ff give -1, the mark for no SideDef.
// Fields that use the full unsigned range are cast back to uint16_t by Parse.
int16_t S16(const Bytes &b, size_t at) {
    return int16_t(b[at] | b[at + 1] << 8);
}

// A saved level as plain records.
struct Level {
    struct Ld {
        int start, end, sd1, sd2;
    };
    struct Sg {
        // linedef and flip together name the side the seg belongs to; angle and dist are unsigned
        // 16-bit values.
        int start, end, angle, linedef, flip, dist;
    };
    struct Nd {
        int x, y, dx, dy, box[2][4], child[2];
    }; // box: maxy, miny, minx, maxx
    std::vector<Ld> linedefs;
    std::vector<std::pair<int, int>> vertexes;
    std::vector<Sg> segs;
    std::vector<std::pair<int, int>> ssectors; // num, first
    std::vector<Nd> nodes;
    std::vector<int> blockmap;
    Bytes reject;
    int nsectors = 0;
};

Level Parse(const Saved &s) {
    Level l;
    const Bytes &ld = s["LINEDEFS"], &vx = s["VERTEXES"], &sg = s["SEGS"], &ss = s["SSECTORS"],
                &nd = s["NODES"];
    // The SideDef numbers stand at bytes 10 and 12, after the two vertices and three words not
    // needed here. The loop condition leaves out an incomplete record at the end.
    for (size_t i = 0; i + 14 <= ld.size(); i += 14)
        l.linedefs.push_back({S16(ld, i), S16(ld, i + 2), S16(ld, i + 10), S16(ld, i + 12)});
    for (size_t i = 0; i + 4 <= vx.size(); i += 4)
        l.vertexes.push_back({S16(vx, i), S16(vx, i + 2)});
    for (size_t i = 0; i + 12 <= sg.size(); i += 12)
        l.segs.push_back({S16(sg, i), S16(sg, i + 2), uint16_t(S16(sg, i + 4)), S16(sg, i + 6),
                          S16(sg, i + 8), uint16_t(S16(sg, i + 10))});
    for (size_t i = 0; i + 4 <= ss.size(); i += 4)
        l.ssectors.push_back({S16(ss, i), S16(ss, i + 2)});
    for (size_t i = 0; i + 28 <= nd.size(); i += 28) {
        Level::Nd n;
        // A node takes 28 bytes: 8 for the partition line, two boxes of 8, and two child numbers
        // at 24 and 26.
        n.x = S16(nd, i), n.y = S16(nd, i + 2), n.dx = S16(nd, i + 4), n.dy = S16(nd, i + 6);
        for (int c = 0; c < 2; c++)
            for (int k = 0; k < 4; k++)
                n.box[c][k] = S16(nd, i + 8 + 8 * c + 2 * k);
        // Read as unsigned, because the sub-sector flag is the top bit and would otherwise make
        // the number negative.
        n.child[0] = uint16_t(S16(nd, i + 24)), n.child[1] = uint16_t(S16(nd, i + 26));
        l.nodes.push_back(n);
    }
    l.blockmap = Words(s["BLOCKMAP"]);
    l.reject = s["REJECT"];
    // A Sector record takes 26 bytes. The count sets the expected REJECT size, one bit for each
    // ordered pair: 3 Sectors need 9 bits, so 2 bytes.
    l.nsectors = int(s["SECTORS"].size() / 26);
    return l;
}

// Everything that must hold of a saved level; returns the faults found.
std::vector<std::string> Check(const Level &l) {
    std::vector<std::string> faults;
    auto fault = [&](const std::string &f) {
        // Stops at 20 findings, so a badly broken level does not flood the report.
        if (faults.size() < 20) faults.push_back(f);
    };
    const int nv = int(l.vertexes.size()), ns = int(l.segs.size()), nss = int(l.ssectors.size());
    // at() throws on a number outside the vertex list, so the LineDefs' own vertex numbers are
    // caught here as an exception and not as a listed fault.
    auto V = [&](int n) { return l.vertexes.at(size_t(n)); };

    // Every seg lies on its LineDef, along the side it belongs to.  A split
    // point is truncated to whole units off the line of the piece it cuts,
    // and a piece may be cut again: each cut of a side may add about 1.4
    // units of distance from the LineDef.
    std::map<std::pair<int, int>, std::vector<int>> sides;
    // Segs with bad numbers are reported and left out of sides, so the checks by side below work
    // with usable indexes.
    for (int k = 0; k < ns; k++) {
        const Level::Sg &s = l.segs[size_t(k)];
        if (s.start < 0 || s.start >= nv || s.end < 0 || s.end >= nv || s.linedef < 0 ||
            s.linedef >= int(l.linedefs.size()) || (s.flip != 0 && s.flip != 1))
            fault("seg " + std::to_string(k) + " has bad numbers");
        else
            sides[{s.linedef, s.flip}].push_back(k);
    }
    for (const auto &[side, segs] : sides) {
        const Level::Ld &ld = l.linedefs[size_t(side.first)];
        // The second side runs from the LineDef's end to its start, so its ends are swapped before
        // measuring.
        int sv = side.second ? ld.end : ld.start, ev = side.second ? ld.start : ld.end;
        double ax = V(sv).first, ay = V(sv).second, dx = V(ev).first - ax, dy = V(ev).second - ay;
        // The allowance grows with the pieces of the side: an uncut side gets 1.5 units, one in
        // three pieces 4.5.
        double len = std::hypot(dx, dy), tolerance = 1.5 * double(segs.size());
        for (int k : segs) {
            const Level::Sg &s = l.segs[size_t(k)];
            for (int p : {s.start, s.end}) {
                double px = V(p).first - ax, py = V(p).second - ay;
                // off is the distance from the LineDef's line and along the position on it from
                // the side's start, both in map units thanks to the division by len.
                double off = std::fabs(px * dy - py * dx) / len, along = (px * dx + py * dy) / len;
                if (off > tolerance || along < -tolerance || along > len + tolerance)
                    fault("seg " + std::to_string(k) + " leaves LineDef " + std::to_string(side.first));
            }
            // The angle must be that of the whole side. Recomputing it from a piece's own ends
            // would differ, since split points are truncated.
            if (s.angle != int(ComputeAngle(int(dx), int(dy))))
                fault("seg " + std::to_string(k) + " has the wrong angle");
        }
    }
    // The segs of each side cover it once, end to end from its start.
    for (int n = 0; n < int(l.linedefs.size()); n++) {
        const Level::Ld &ld = l.linedefs[size_t(n)];
        for (int flip = 0; flip < 2; flip++) {
            bool has = (flip ? ld.sd2 : ld.sd1) != -1;
            auto it = sides.find({n, flip});
            if (!has) {
                if (it != sides.end())
                    fault("LineDef " + std::to_string(n) + " has segs on a side without SideDef");
                continue;
            }
            if (it == sides.end()) {
                fault("LineDef " + std::to_string(n) + " side " + std::to_string(flip) + " has no seg");
                continue;
            }
            // Sorted by dist, the pieces should form a chain. They are saved in sub-sector order,
            // which says nothing about their order along the side.
            std::vector<int> v = it->second;
            std::sort(v.begin(), v.end(),
                      [&](int a, int b) { return l.segs[size_t(a)].dist < l.segs[size_t(b)].dist; });
            int sv = flip ? ld.end : ld.start, ev = flip ? ld.start : ld.end;
            int at = sv;
            for (size_t i = 0; i < v.size(); i++) {
                const Level::Sg &s = l.segs[size_t(v[i])];
                double d = std::hypot(V(s.start).first - V(sv).first, V(s.start).second - V(sv).second);
                // Pieces must meet at the same vertex number, not just at the same place. dist is
                // summed from cut to cut, so the slack grows by one unit per piece: 1 for the
                // first, 3 for the third.
                if (s.start != at || std::fabs(s.dist - d) > 1.0 + double(i))
                    fault("LineDef " + std::to_string(n) + " side " + std::to_string(flip) +
                          " is not covered once");
                at = s.end;
            }
            // Catches a chain that is unbroken but stops before the side's last vertex.
            if (at != ev)
                fault("LineDef " + std::to_string(n) + " side " + std::to_string(flip) + " is cut short");
        }
    }
    // Sub-sectors are consecutive runs covering all segs.
    int next = 0;
    // Each run must start where the one before ended: (4, 0) then (4, 4) is right and leaves next
    // at 8, which must equal the seg count.
    for (int i = 0; i < nss; i++) {
        if (l.ssectors[size_t(i)].second != next || l.ssectors[size_t(i)].first < 1)
            fault("sub-sector " + std::to_string(i) + " does not follow the one before");
        next += l.ssectors[size_t(i)].first;
    }
    if (next != ns) fault("the sub-sectors do not cover all segs");

    // The tree: post-order with the root last, every node and sub-sector
    // reached once, each child's box exactly that of its segs, and no seg
    // farther than a few units on the wrong side of any partition above it
    // (a seg refused a split within 7 units of an end stays whole).
    const int nn = int(l.nodes.size());
    if (nn == 0 && nss != 1) fault("no nodes but several sub-sectors");
    std::vector<int> seen_ss(size_t(nss), 0), seen_node(size_t(nn), 0);
    // One partition on the path from the root to the current place, with the side taken there: 0
    // for the first child, 1 for the second.
    struct Up {
        const Level::Nd *node;
        int side;
    };
    std::vector<Up> ups;
    // Visits a subtree and widens the caller's bounds to cover its segs. The bounds go in
    // reversed, minimum above maximum, so that the first vertex sets them. A bad number ends that
    // branch and leaves the bounds alone.
    std::function<void(int, int &, int &, int &, int &)> walk = [&](int child, int &minx, int &maxx,
                                                                    int &miny, int &maxy) {
        auto widen = [&](int v) {
            minx = std::min(minx, V(v).first), maxx = std::max(maxx, V(v).first);
            miny = std::min(miny, V(v).second), maxy = std::max(maxy, V(v).second);
        };
        if (child & NF_SSECTOR) {
            int s = child & ~NF_SSECTOR;
            if (s >= nss) return fault("bad sub-sector number");
            // Counted and not just marked, so that a sub-sector hanging from two nodes shows up as
            // well as one that is not reached.
            seen_ss[size_t(s)]++;
            for (int k = l.ssectors[size_t(s)].second;
                 k < l.ssectors[size_t(s)].second + l.ssectors[size_t(s)].first && k < ns; k++) {
                const Level::Sg &g = l.segs[size_t(k)];
                widen(g.start), widen(g.end);
                // The seg is held against every partition above it, not just the nearest, since it
                // must lie on the chosen side of them all.
                for (const Up &u : ups)
                    for (int p : {g.start, g.end}) {
                        // The same expression as the builder's side test, divided by the
                        // partition's length to give units. A partition at (128,128) with delta
                        // (0,-128) and the point (0,0) give 16384 / 128 = 128, well on the first
                        // side.
                        double cross = double(u.node->dy) * (V(p).first - u.node->x) -
                                       double(u.node->dx) * (V(p).second - u.node->y);
                        double dist = cross / std::hypot(u.node->dx, u.node->dy); // > 0: first side
                        if ((u.side == 0 && dist < -12) || (u.side == 1 && dist > 12))
                            fault("seg " + std::to_string(k) + " lies across a partition above it");
                    }
            }
            return;
        }
        if (child >= nn) return fault("bad node number");
        seen_node[size_t(child)]++;
        const Level::Nd &n = l.nodes[size_t(child)];
        for (int c = 0; c < 2; c++) {
            // In post-order a child node has a lower number than its parent.
            if (!(n.child[c] & NF_SSECTOR) && n.child[c] >= child)
                fault("node children not numbered before the node");
            int x0 = 32767, x1 = -32767, y0 = 32767, y1 = -32767;
            // ups works as a stack: the entry is there just while this child's subtree is walked,
            // so the second child does not see the first one's side.
            ups.push_back({&n, c});
            walk(n.child[c], x0, x1, y0, y1);
            ups.pop_back();
            // The walk has brought back the true bounds of the child's segs. The saved box must
            // equal them exactly, so one that is merely large enough fails too.
            if (n.box[c][0] != y1 || n.box[c][1] != y0 || n.box[c][2] != x0 || n.box[c][3] != x1)
                fault("node " + std::to_string(child) + " child " + std::to_string(c) +
                      " box is not its segs' box");
            minx = std::min(minx, x0), maxx = std::max(maxx, x1), miny = std::min(miny, y0),
            maxy = std::max(maxy, y1);
        }
    };
    int a = 32767, b = -32767, c = 32767, d = -32767;
    // The root is the last node. Without nodes the walk starts at the bare flag, which stands for
    // sub-sector 0.
    walk(nn > 0 ? nn - 1 : NF_SSECTOR, a, b, c, d);
    for (int i = 0; i < nss; i++)
        if (seen_ss[size_t(i)] != 1)
            fault("sub-sector " + std::to_string(i) + " reached " + std::to_string(seen_ss[size_t(i)]) +
                  " times");
    for (int i = 0; i < nn; i++)
        if (seen_node[size_t(i)] != 1)
            fault("node " + std::to_string(i) + " reached " + std::to_string(seen_node[size_t(i)]) +
                  " times");

    // REJECT: every pair allowed.
    if (l.reject != Bytes(size_t((l.nsectors * l.nsectors + 7) / 8), 0)) fault("REJECT is not all zero");

    // BLOCKMAP: the grid from the bounds of the level's own vertices (those
    // LineDefs use), and each block listing exactly the LineDefs that the
    // LineDef-in-rectangle test gives, tried for every LineDef.
    int minx = 32767, miny = 32767, maxx = -32767, maxy = -32767;
    // Going through the LineDefs leaves out the vertices that cuts added and any that no LineDef
    // uses.
    for (const Level::Ld &ld : l.linedefs)
        for (int v : {ld.start, ld.end})
            minx = std::min(minx, V(v).first), maxx = std::max(maxx, V(v).first),
            miny = std::min(miny, V(v).second), maxy = std::max(maxy, V(v).second);
    // The divisions truncate towards zero: a minx of -100 gives -96 - 64 = -160, and a minx of 0
    // gives -64.
    int x0 = (minx / 8) * 8 - 64, y0 = (miny / 8) * 8 - 64;
    // With x0 = -64 and maxx = 128 this is 1 - 0 + 2 = 3 columns.
    int cols = maxx / 128 - x0 / 128 + 2, rows = maxy / 128 - y0 / 128 + 2;
    const std::vector<int> &bm = l.blockmap;
    // The origin is signed, so its words are converted back before comparing. On a mismatch the
    // check ends here, because all that follows relies on this grid.
    if (bm.size() < 4 || int16_t(bm[0]) != x0 || int16_t(bm[1]) != y0 || bm[2] != cols || bm[3] != rows)
        return fault("BLOCKMAP header"), faults;
    // IsLineDefInside takes just a LineDef number and reads the program's global arrays, so the
    // parsed level is put there first, replacing whatever they held.
    ResizeLevelArray(KIND_VERTEX, 0);
    ResizeLevelArray(KIND_LINEDEF, 0);
    ResizeLevelArray(KIND_VERTEX, nv);
    ResizeLevelArray(KIND_LINEDEF, int32_t(l.linedefs.size()));
    for (int i = 0; i < nv; i++)
        Vertexes[i] = {int16_t(l.vertexes[size_t(i)].first), int16_t(l.vertexes[size_t(i)].second)};
    for (size_t i = 0; i < l.linedefs.size(); i++)
        LineDefs[i] = {int16_t(l.linedefs[i].start), int16_t(l.linedefs[i].end), 0, 0, 0, -1, -1};
    // The lists start after the 4 header words and one offset per block, so at word 13 for a grid
    // of 3 by 3.
    size_t at = 4 + size_t(cols * rows);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            // A list is a 0, the LineDef numbers in rising order, and 0xffff, so even an empty
            // block takes two words.
            std::vector<int> want = {0};
            for (int n = 0; n < NumLineDefs; n++)
                if (IsLineDefInside(n, x0 + 128 * j, y0 + 128 * i, x0 + 128 * j + 127, y0 + 128 * i + 127))
                    want.push_back(n);
            want.push_back(0xffff);
            // The offset must point right behind the previous list, so lists may neither share
            // words nor leave gaps. The size is tested before std::equal, which would otherwise
            // read past the end.
            if (size_t(bm[size_t(4 + i * cols + j)]) != at || at + want.size() > bm.size() ||
                !std::equal(want.begin(), want.end(), bm.begin() + long(at)))
                return fault("BLOCKMAP block " + std::to_string(j) + ", " + std::to_string(i)), faults;
            at += want.size();
        }
    if (at != bm.size()) fault("BLOCKMAP has words after the lists");
    return faults;
}

uint32_t Crc(const std::string &path) {
    Bytes b = ReadFile(path);
    return uint32_t(crc32(0, b.data(), uInt(b.size())));
}

// Checksums of the saved files; a change to the node builder, the saver or
// the BLOCKMAP that changes any byte shows here.
const std::map<std::string, uint32_t> kChecksums = {
    {"E1M1", 0x0a900e08u}, {"E1M2", 0x0b7bbcb2u}, {"E1M3", 0x5315eef6u}, {"E1M4", 0x1d7b37d4u},
    {"E1M5", 0x3cf51f7fu}, {"E1M6", 0x53a122a8u}, {"E1M7", 0x6c845efdu}, {"E1M8", 0x70cd4966u},
    {"E1M9", 0xb406b135u}, {"E2M1", 0x64bc2227u}, {"E2M2", 0x37bcba13u}, {"E2M3", 0xab7849e8u},
    {"E2M4", 0x2d733330u}, {"E2M5", 0x1f2f4c66u}, {"E2M6", 0xbb72a775u}, {"E2M7", 0x97cdb2e0u},
    {"E2M8", 0x659f8d8eu}, {"E2M9", 0x0576f9a0u}, {"E3M1", 0x16e0aabdu}, {"E3M2", 0xbc5f706bu},
    {"E3M3", 0x7991b2e6u}, {"E3M4", 0x70e6f40bu}, {"E3M5", 0xdc2ab820u}, {"E3M6", 0x75bef512u},
    {"E3M7", 0x80182f15u}, {"E3M8", 0x0e41ebfdu}, {"E3M9", 0x9da13f0bu}, {"E4M1", 0xf1e6c912u},
    {"E4M2", 0xd5c4a3a7u}, {"E4M3", 0x90721ad6u}, {"E4M4", 0x86c7aab8u}, {"E4M5", 0x946cf294u},
    {"E4M6", 0x54bed3d2u}, {"E4M7", 0x5cba9751u}, {"E4M8", 0x7e506a2cu}, {"E4M9", 0xc1a626a3u},
};

// Builds on SaveTest for its settings and for restoring them afterwards. A failed assertion in
// SetUp keeps the test body from running, so a missing WAD is reported once with its reason.
class FreedoomBspTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(kFreedoom))
            << kFreedoom << " is missing (Debian package freedoom)";
    }
};

} // namespace

TEST_F(FreedoomBspTest, EveryLevelCompletes) {
    ToolRun &r = ToolOutput();
    EXPECT_EQ(r.result.status, 0) << r.result.out;
    // Matches a complete progress line; the groups are the level and its counts of LineDefs, segs,
    // sub-sectors and nodes.
    std::regex line(R"((E\dM\d): (\d+) LineDefs, (\d+) segs, (\d+) sub-sectors, (\d+) nodes, [0-9.]+ s)");
    std::set<std::string> done;
    std::istringstream in(r.result.out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, line)) continue;
        done.insert(m[1]);
        // Every node has two children, so a full tree has one node fewer than it has sub-sectors;
        // a level with a single sub-sector has none.
        EXPECT_EQ(std::stoi(m[5]), std::stoi(m[4]) - 1) << l;
        Saved s = ReadSaved(r.dir + "/" + std::string(m[1]) + ".WAD");
        EXPECT_EQ(int(s["SEGS"].size() / 12), std::stoi(m[3])) << l;
        EXPECT_EQ(int(s["LINEDEFS"].size() / 14), std::stoi(m[2])) << l;
    }
    // The set holds distinct names, so a level printed twice cannot make up for a missing one.
    EXPECT_EQ(done.size(), 36u) << r.result.out;
}

TEST_F(FreedoomBspTest, SavedLevelsAreValid) {
    ToolRun &r = ToolOutput();
    for (const std::string &name : AllLevels()) {
        std::string path = r.dir + "/" + name + ".WAD";
        ASSERT_TRUE(std::filesystem::exists(path)) << name;
        // The findings are joined into one message, so a failure shows all of them for the level,
        // and the loop goes on to the next.
        std::vector<std::string> faults = Check(Parse(ReadSaved(path)));
        std::string all;
        for (auto &f : faults)
            all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << name << ":" << all;
    }
}

TEST_F(FreedoomBspTest, SavedFilesKeepTheirChecksums) {
    ToolRun &r = ToolOutput();
    std::string table;
    int differ = 0;
    for (const std::string &name : AllLevels()) {
        uint32_t crc = Crc(r.dir + "/" + name + ".WAD");
        char line[64];
        // Written in the form of the kChecksums entries, so after an intended change the printed
        // table can replace the old one.
        std::snprintf(line, sizeof line, "    {\"%s\", 0x%08xu},\n", name.c_str(), crc);
        table += line;
        auto it = kChecksums.find(name);
        // A level without a recorded checksum counts as different too.
        if (it == kChecksums.end() || it->second != crc) differ++;
    }
    EXPECT_EQ(differ, 0) << "saved files differ from the recorded ones; now:\n" << table;
}

TEST_F(FreedoomBspTest, PlainSearchSavesTheSameFiles) {
    // The search seg against seg, on a few levels of every size.
    testing::internal::CaptureStdout();
    OpenMainWad(kFreedoom);
    testing::internal::GetCapturedStdout();
    // Set after the WAD is opened and left on for all the levels; TearDown clears it for later
    // tests.
    NodesPlainSearch = 1;
    for (const char *name : {"E1M1", "E1M5", "E2M8", "E3M3", "E4M6"}) {
        // The digits of the name give episode and map: E2M8 loads 2, 8.
        Load(name[1] - '0', name[3] - '0');
        // Marks the geometry as changed, so that the save rebuilds the nodes with the plain search
        // instead of keeping those loaded from the WAD.
        MadeMapChanges = 1;
        std::string out = Path(std::string(name) + ".WAD");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(SaveLevelData(out.c_str())) << name;
        testing::internal::GetCapturedStdout();
        // Compares whole files with the tool's output. When this test runs alone, this call is
        // what starts the tool.
        EXPECT_EQ(ReadFile(out), ReadFile(ToolOutput().dir + "/" + name + ".WAD")) << name;
        ForgetLevelData();
    }
}

TEST_F(FreedoomBspTest, ProgressCountersShowTheFinalNumbers) {
    // The counters are redrawn only now and then while the nodes are built;
    // when saving ends they hold the last numbers all the same.
    PlatformSelectHeadless(true);
    testing::internal::CaptureStdout();
    InitGfx();
    OpenMainWad(kFreedoom);
    testing::internal::GetCapturedStdout();
    Load(1, 1);
    MadeMapChanges = 1;
    std::string out = Path("E1M1.WAD");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SaveLevelData(out.c_str()));
    testing::internal::GetCapturedStdout();
    ScreenPicture pic = CurrentScreen();
    TermGfx();
    Saved s = ReadSaved(out);
    char vertices[64], segs[64], ssectors[64];
    std::snprintf(vertices, sizeof vertices, "Number of Vertices: %d", int(s["VERTEXES"].size() / 4));
    std::snprintf(segs, sizeof segs, "Number of Segs:     %d", int(s["SEGS"].size() / 12));
    std::snprintf(ssectors, sizeof ssectors, "Number of SSectors: %d", int(s["SSECTORS"].size() / 4));
    EXPECT_TRUE(ShowsText(pic, vertices)) << vertices;
    EXPECT_TRUE(ShowsText(pic, segs)) << segs;
    EXPECT_TRUE(ShowsText(pic, ssectors)) << ssectors;
    ForgetLevelData();
}
