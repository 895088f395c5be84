// The standard shapes (F9, Alt+O), the miscellaneous operations (F8, Alt+I)
// and the preferences (F5) end to end: build/talverin run headless on a
// fixture main WAD builds something through each menu and saves it, and the
// saved level's derived data (SEGS, SSECTORS, NODES, REJECT, BLOCKMAP) must
// be a valid description of the map.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/levelbuilder.h"

namespace {

using fixture::Bytes;

int Get16(const Bytes &b, size_t at) {
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}
unsigned GetU16(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}
int32_t Get32(const Bytes &b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}

// The entries after the level marker in a WAD, by name.
std::map<std::string, Bytes> LevelEntries(const std::string &path, const std::string &marker) {
    Bytes b = fixture::ReadFile(path);
    std::map<std::string, Bytes> m;
    if (b.size() < 12) return m;
    int32_t n = Get32(b, 4), dir = Get32(b, 8);
    bool in = false;
    for (int32_t i = 0; i < n; i++) {
        size_t at = static_cast<size_t>(dir) + 16 * static_cast<size_t>(i);
        int32_t start = Get32(b, at), size = Get32(b, at + 4);
        std::string name(reinterpret_cast<const char *>(&b[at + 8]), 8);
        name = name.c_str();
        if (name == marker) {
            in = true;
            continue;
        }
        if (in && !m.count(name)) m[name] = Bytes(b.begin() + start, b.begin() + start + size);
    }
    return m;
}

// The level's records, as saved.
struct Level {
    struct V {
        int x, y;
    };
    struct L {
        int start, end, flags, type, tag, side1, side2;
    };
    struct S {
        int xoff, yoff;
        std::string upper, lower, middle;
        int sector;
    };
    struct Sec {
        int floorh, ceilh, light, special, tag;
        std::string floort, ceilt;
    };
    std::vector<V> vertexes;
    std::vector<L> linedefs;
    std::vector<S> sidedefs;
    std::vector<Sec> sectors;
    std::map<std::string, Bytes> e;
};

std::string Name(const Bytes &b, size_t at) {
    std::string s(reinterpret_cast<const char *>(&b[at]), 8);
    return s.c_str();
}

Level ReadLevel(const std::string &path, const std::string &marker) {
    Level l;
    l.e = LevelEntries(path, marker);
    const Bytes &v = l.e["VERTEXES"], &ld = l.e["LINEDEFS"], &sd = l.e["SIDEDEFS"], &sec = l.e["SECTORS"];
    for (size_t i = 0; i + 4 <= v.size(); i += 4)
        l.vertexes.push_back({Get16(v, i), Get16(v, i + 2)});
    for (size_t i = 0; i + 14 <= ld.size(); i += 14)
        l.linedefs.push_back({Get16(ld, i), Get16(ld, i + 2), Get16(ld, i + 4), Get16(ld, i + 6),
                              Get16(ld, i + 8), Get16(ld, i + 10), Get16(ld, i + 12)});
    for (size_t i = 0; i + 30 <= sd.size(); i += 30)
        l.sidedefs.push_back({Get16(sd, i), Get16(sd, i + 2), Name(sd, i + 4), Name(sd, i + 12),
                              Name(sd, i + 20), Get16(sd, i + 28)});
    for (size_t i = 0; i + 26 <= sec.size(); i += 26)
        l.sectors.push_back({Get16(sec, i), Get16(sec, i + 2), Get16(sec, i + 20), Get16(sec, i + 22),
                             Get16(sec, i + 24), Name(sec, i + 4), Name(sec, i + 12)});
    return l;
}

// Whether the saved derived data describes the map: every seg lies on its
// LineDef and faces a side that exists; the sub-sectors share out the segs
// in order and each lies in one Sector; the node tree reaches every node
// and sub-sector exactly once; REJECT has a bit per pair of Sectors; every
// BLOCKMAP list is well formed and every LineDef is in some list.
testing::AssertionResult DerivedDataValid(Level &l) {
    std::string bad;
    auto fault = [&](const std::string &s) {
        if (bad.size() < 2000) bad += "\n  " + s;
    };
    int nv = int(l.vertexes.size()), nl = int(l.linedefs.size()), ns = int(l.sidedefs.size());
    int nsec = int(l.sectors.size());
    for (const char *n : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                          "SECTORS", "REJECT", "BLOCKMAP"})
        if (!l.e.count(n)) fault(std::string("no ") + n);
    if (!bad.empty()) return testing::AssertionFailure() << bad;
    for (int i = 0; i < nl; i++) {
        auto &d = l.linedefs[i];
        if (d.start < 0 || d.start >= nv || d.end < 0 || d.end >= nv)
            fault("LineDef " + std::to_string(i) + " vertices");
        for (int s : {d.side1, d.side2})
            if (s < -1 || s >= ns) fault("LineDef " + std::to_string(i) + " side " + std::to_string(s));
    }
    for (int i = 0; i < ns; i++)
        if (l.sidedefs[i].sector < 0 || l.sidedefs[i].sector >= nsec)
            fault("SideDef " + std::to_string(i) + " Sector");
    if (!bad.empty()) return testing::AssertionFailure() << bad;

    // Segs.
    const Bytes &segs = l.e["SEGS"];
    int nsegs = int(segs.size() / 12);
    std::vector<int> segsector(nsegs, -1);
    std::set<std::pair<int, int>> covered; // (LineDef, side) with a seg
    for (int i = 0; i < nsegs; i++) {
        int v1 = Get16(segs, 12 * i), v2 = Get16(segs, 12 * i + 2), ld = Get16(segs, 12 * i + 6),
            flip = Get16(segs, 12 * i + 8);
        std::string id = "seg " + std::to_string(i);
        if (v1 < 0 || v1 >= nv || v2 < 0 || v2 >= nv || ld < 0 || ld >= nl || (flip != 0 && flip != 1)) {
            fault(id + " refers outside the level");
            continue;
        }
        auto &d = l.linedefs[ld];
        int side = flip ? d.side2 : d.side1;
        if (side < 0) {
            fault(id + " faces a missing side");
            continue;
        }
        segsector[i] = l.sidedefs[side].sector;
        covered.insert({ld, flip});
        // On the LineDef's line, within a unit (split points are truncated).
        double ax = l.vertexes[d.start].x, ay = l.vertexes[d.start].y;
        double bx = l.vertexes[d.end].x, by = l.vertexes[d.end].y, len = std::hypot(bx - ax, by - ay);
        for (int v : {v1, v2}) {
            double px = l.vertexes[v].x, py = l.vertexes[v].y;
            double off = len > 0 ? std::fabs((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / len : 0;
            if (off > 1.5) fault(id + " leaves LineDef " + std::to_string(ld));
        }
    }
    for (int i = 0; i < nl; i++) {
        if (l.linedefs[i].side1 >= 0 && !covered.count({i, 0}))
            fault("no seg for LineDef " + std::to_string(i));
        if (l.linedefs[i].side2 >= 0 && !covered.count({i, 1}))
            fault("no seg for the second side of LineDef " + std::to_string(i));
    }

    // Sub-sectors: consecutive runs of segs, one Sector each.
    const Bytes &ss = l.e["SSECTORS"];
    int nss = int(ss.size() / 4), next = 0;
    for (int i = 0; i < nss; i++) {
        int count = Get16(ss, 4 * i), first = Get16(ss, 4 * i + 2);
        if (first != next || count < 1 || first + count > nsegs) {
            fault("sub-sector " + std::to_string(i) + " segs " + std::to_string(first) + "+" +
                  std::to_string(count));
            break;
        }
        for (int k = first + 1; k < first + count; k++)
            if (segsector[k] != segsector[first])
                fault("sub-sector " + std::to_string(i) + " spans two Sectors");
        next = first + count;
    }
    if (next != nsegs)
        fault("the sub-sectors hold " + std::to_string(next) + " of " + std::to_string(nsegs) + " segs");

    // Nodes: from the root (the last), every node and sub-sector once.
    const Bytes &nodes = l.e["NODES"];
    int nn = int(nodes.size() / 28);
    std::vector<int> seennode(nn, 0), seenss(nss, 0);
    std::vector<int> stack;
    if (nn == 0) {
        if (nss != 1)
            fault("no nodes but " + std::to_string(nss) + " sub-sectors");
        else
            seenss[0] = 1;
    } else {
        stack.push_back(nn - 1);
    }
    while (!stack.empty()) {
        int n = stack.back();
        stack.pop_back();
        if (seennode[n]++) {
            fault("node " + std::to_string(n) + " reached twice");
            continue;
        }
        if (Get16(nodes, 28 * n + 4) == 0 && Get16(nodes, 28 * n + 6) == 0)
            fault("node " + std::to_string(n) + " has no direction");
        for (int c = 0; c < 2; c++) {
            unsigned child = GetU16(nodes, 28 * n + 24 + 2 * c);
            if (child & 0x8000) {
                int s = int(child & 0x7FFF);
                if (s >= nss)
                    fault("node " + std::to_string(n) + " names sub-sector " + std::to_string(s));
                else
                    seenss[s]++;
            } else if (int(child) >= n) {
                fault("node " + std::to_string(n) + " names node " + std::to_string(child));
            } else {
                stack.push_back(int(child));
            }
        }
    }
    for (int i = 0; i < nn; i++)
        if (seennode[i] != 1)
            fault("node " + std::to_string(i) + " reached " + std::to_string(seennode[i]) + " times");
    for (int i = 0; i < nss; i++)
        if (seenss[i] != 1)
            fault("sub-sector " + std::to_string(i) + " reached " + std::to_string(seenss[i]) + " times");

    // REJECT and BLOCKMAP.
    if (l.e["REJECT"].size() != size_t((nsec * nsec + 7) / 8)) fault("REJECT size");
    const Bytes &bm = l.e["BLOCKMAP"];
    if (bm.size() < 8) {
        fault("BLOCKMAP too short");
    } else {
        int cols = Get16(bm, 4), rows = Get16(bm, 6);
        std::set<int> listed;
        if (cols < 1 || rows < 1 || bm.size() < 8 + 2 * size_t(cols * rows))
            fault("BLOCKMAP header");
        else
            for (int b = 0; b < cols * rows; b++) {
                size_t at = 2 * size_t(GetU16(bm, 8 + 2 * b));
                if (at + 2 > bm.size() || Get16(bm, at) != 0) {
                    fault("block " + std::to_string(b) + " list");
                    continue;
                }
                for (at += 2; at + 2 <= bm.size() && GetU16(bm, at) != 0xFFFF; at += 2)
                    if (Get16(bm, at) < 0 || Get16(bm, at) >= nl)
                        fault("block " + std::to_string(b) + " LineDef");
                    else
                        listed.insert(Get16(bm, at));
                if (at + 2 > bm.size()) fault("block " + std::to_string(b) + " list not ended");
            }
        if (int(listed.size()) != nl)
            fault(std::to_string(listed.size()) + " LineDefs in the BLOCKMAP of " + std::to_string(nl));
    }
    if (bad.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << bad;
}

// A square room around (0, 0) with its player starts, as E1M1; wall
// textures, flats and a palette for the choosers.
fixture::Wad MainWad() {
    fixture::LevelData l =
        fixture::RectangleRoom(-128, -128, 128, 128, {8, 96, "FLOOR01", "FLOOR03", 144, 0, 0}, "W64");
    l.linedefs[2].tag = 3;
    fixture::AddStarts(l, -96, 64);
    fixture::Picture patch;
    patch.width = patch.height = 8;
    patch.pixels.assign(64, 40);
    fixture::Wad w("IWAD");
    w.Add("PLAYPAL", fixture::MakePalette());
    w.AddLevel("E1M1", l);
    w.Add("PNAMES", fixture::PackPNames({"WPATCH"}));
    w.Add("TEXTURE1", fixture::PackTextures({{"W64", 64, 64, {{0, 0, 0}}}, {"WALL1", 64, 64, {{0, 0, 0}}}}));
    w.Add("WPATCH", fixture::PackPicture(patch));
    w.Add("F1_START").Add("FLOOR01", Bytes(4096, 62)).Add("FLOOR03", Bytes(4096, 63)).Add("F1_END");
    w.Add("F2_START").Add("F2_END");
    return w;
}

class ShapesProgram : public testing::Test {
  protected:
    void SetUp() override {
        dir = fixture::TempDir("shapes-e2e");
        MainWad().Write(dir + "/MAIN.WAD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Edits E1M1 with the script, ending with Q and the proposed file name,
    // and reads back the saved level.  Expert (-e): no questions.
    Level Edit(std::vector<std::string> script) {
        script.insert(script.end(), {"key q", "key Enter"});
        std::ofstream s(dir + "/input.txt");
        for (const std::string &l : script)
            s << l << "\n";
        s.close();
        std::string cmd = "TALVERIN_HEAP=16000000 TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir +
                          "/input.txt " + TALVERIN_BINARY_DIR +
                          "/talverin +reminder1 -w MAIN.WAD -v 0 -z 1 -e";
        fixture::ChildResult r = fixture::RunCommand(cmd, "E 1 1\nQ\n", dir);
        EXPECT_EQ(r.status, 0) << r.out;
        return ReadLevel(dir + "/E1M1.WAD", "E1M1");
    }
    // The mouse at a map point at scale 1 (map (0, 0) is the screen centre).
    static std::string At(int x, int y) {
        return "mouse " + std::to_string(319 + x) + " " + std::to_string(239 - y) + " 0";
    }
    std::string dir;
};

TEST_F(ShapesProgram, StandardShapesMakeARoomAndAPillar) {
    // F9 above the room: a new 256 x 128 room; Alt+O in the room: a
    // hexagonal pillar of radius 64.
    Level l = Edit({At(0, 200), "poll 1", "key F9", "key 1", "key Enter", "key Enter", At(0, 0), "poll 1",
                    "key Alt+O", "key 2", "type 6", "key Enter", "type 64", "key Enter"});
    ASSERT_EQ(l.linedefs.size(), 14u);
    ASSERT_EQ(l.sectors.size(), 2u);
    // The room's walls face into the new Sector, the pillar's out into the old one.
    for (int i = 4; i < 8; i++)
        EXPECT_EQ(l.sidedefs[l.linedefs[i].side1].sector, 1);
    for (int i = 8; i < 14; i++)
        EXPECT_EQ(l.sidedefs[l.linedefs[i].side1].sector, 0);
    EXPECT_EQ(l.vertexes[4].x, -128);
    EXPECT_EQ(l.vertexes[4].y, 136);
    EXPECT_TRUE(DerivedDataValid(l));
}

TEST_F(ShapesProgram, MiscOperationsSplitTheRoomAndMakeALift) {
    // F8 on two marked corners splits the room along the diagonal; Alt+I
    // on the Sector under the pointer makes it a lift.
    Level l = Edit({"key v", At(-128, -128), "poll 1", "key m", At(128, 128), "poll 1", "key m", "key F8",
                    "key 5", "key s", At(64, -64), "poll 1", "key Alt+I", "key 4"});
    ASSERT_EQ(l.sectors.size(), 2u);
    ASSERT_EQ(l.linedefs.size(), 5u);
    int lifts = 0;
    for (auto &d : l.linedefs)
        if (d.type == 62 || d.type == 88) {
            lifts++;
            EXPECT_EQ(d.tag, 1);
        }
    EXPECT_EQ(lifts, 1);
    EXPECT_TRUE(l.sectors[0].tag == 1 || l.sectors[1].tag == 1);
    EXPECT_TRUE(DerivedDataValid(l));
}

TEST_F(ShapesProgram, PreferencesGiveTheNextRoomItsHeightAndTexture) {
    Level l = Edit({"key F5", "key 6", "type 32", "key Enter", "key F5", "key 1", "type WALL1", "key Enter",
                    At(0, 200), "poll 1", "key F9", "key 1", "key Enter", "key Enter"});
    ASSERT_EQ(l.sectors.size(), 2u);
    EXPECT_EQ(l.sectors[1].floorh, 32);
    ASSERT_EQ(l.linedefs.size(), 8u);
    for (int i = 4; i < 8; i++)
        EXPECT_EQ(l.sidedefs[l.linedefs[i].side1].middle, "WALL1");
    EXPECT_EQ(l.sidedefs[0].middle, "W64");
    EXPECT_TRUE(DerivedDataValid(l));
}

} // namespace
