// Drawing with the mouse (W) end to end: build/talverin run headless with an
// input script of clicks on a new empty level and on a room, the level saved
// and read back.  Every saved LineDef's sides must face the Sectors they
// name, and every Sector must be closed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/levelbuilder.h"

namespace {

int16_t Get16(const fixture::Bytes &b, size_t at) {
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}
int32_t Get32(const fixture::Bytes &b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}

// The ten entries after the marker in a WAD file, by name.
std::map<std::string, fixture::Bytes> ReadLevel(const std::string &path, const std::string &marker) {
    fixture::Bytes b = fixture::ReadFile(path);
    std::map<std::string, fixture::Bytes> m;
    if (b.size() < 12) return m;
    int32_t n = Get32(b, 4), dir = Get32(b, 8);
    int found = -1;
    for (int32_t i = 0; i < n; i++) {
        size_t at = static_cast<size_t>(dir) + 16 * static_cast<size_t>(i);
        std::string name(reinterpret_cast<const char *>(&b[at + 8]), 8);
        name = name.c_str();
        if (name == marker) found = i;
        if (found >= 0 && i > found && i <= found + 10) {
            int32_t start = Get32(b, at), size = Get32(b, at + 4);
            m[name] = fixture::Bytes(b.begin() + start, b.begin() + start + size);
        }
    }
    return m;
}

// The saved level's geometry.
struct Saved {
    struct V {
        int x, y;
    };
    struct L {
        int start, end, flags, side1, side2;
    };
    std::vector<V> v;
    std::vector<L> l;
    std::vector<int> sidesector;
    std::vector<std::string> tex3;
    int sectors = 0;
};

Saved Parse(std::map<std::string, fixture::Bytes> &e) {
    Saved s;
    for (size_t i = 0; i + 4 <= e["VERTEXES"].size(); i += 4)
        s.v.push_back({Get16(e["VERTEXES"], i), Get16(e["VERTEXES"], i + 2)});
    const fixture::Bytes &ld = e["LINEDEFS"];
    for (size_t i = 0; i + 14 <= ld.size(); i += 14)
        s.l.push_back(
            {Get16(ld, i), Get16(ld, i + 2), Get16(ld, i + 4), Get16(ld, i + 10), Get16(ld, i + 12)});
    const fixture::Bytes &sd = e["SIDEDEFS"];
    for (size_t i = 0; i + 30 <= sd.size(); i += 30) {
        s.sidesector.push_back(Get16(sd, i + 28));
        s.tex3.push_back(std::string(reinterpret_cast<const char *>(&sd[i + 20]), 8).c_str());
    }
    s.sectors = static_cast<int>(e["SECTORS"].size() / 26);
    return s;
}

int SideSector(const Saved &s, int side) {
    return side < 0 ? -1 : s.sidesector[static_cast<size_t>(side)];
}

// Whether the point lies inside the Sector: an odd number of its boundary
// LineDefs (those with it on one side only) cross a ray towards +x.
bool InsideSector(const Saved &s, int sector, double x, double y) {
    bool in = false;
    for (const Saved::L &l : s.l) {
        if ((SideSector(s, l.side1) == sector) == (SideSector(s, l.side2) == sector)) continue;
        const Saved::V &a = s.v[static_cast<size_t>(l.start)], &b = s.v[static_cast<size_t>(l.end)];
        if ((a.y > y) != (b.y > y)) {
            double cx = a.x + (b.x - a.x) * (y - a.y) / static_cast<double>(b.y - a.y);
            if (cx > x) in = !in;
        }
    }
    return in;
}

// The faults of the saved level: a side that does not face its Sector (a
// point just off the middle of its LineDef, on its side, lies outside the
// Sector), a LineDef with a second side but no first, a Sector that is not
// closed (a vertex where its boundary does not go on).
std::string Faults(const Saved &s) {
    std::string f;
    for (size_t n = 0; n < s.l.size(); n++) {
        const Saved::L &l = s.l[n];
        const Saved::V &a = s.v[static_cast<size_t>(l.start)], &b = s.v[static_cast<size_t>(l.end)];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
        // The right-hand normal, a unit long.
        double nx = dy / len, ny = -dx / len;
        if (l.side1 < 0 && l.side2 >= 0) f += "LineDef " + std::to_string(n) + " has only a second side\n";
        int s1 = SideSector(s, l.side1), s2 = SideSector(s, l.side2);
        if (l.side1 >= 0 && !InsideSector(s, s1, mx + nx, my + ny))
            f += "LineDef " + std::to_string(n) + ": first side does not face Sector " + std::to_string(s1) +
                 "\n";
        if (l.side2 >= 0 && !InsideSector(s, s2, mx - nx, my - ny))
            f += "LineDef " + std::to_string(n) + ": second side does not face Sector " + std::to_string(s2) +
                 "\n";
        if (l.side1 >= 0 && l.side2 >= 0 && (l.flags & 4) == 0)
            f += "LineDef " + std::to_string(n) + " has two sides but is not two-sided\n";
    }
    for (int sec = 0; sec < s.sectors; sec++) {
        std::vector<int> balance(s.v.size(), 0);
        for (const Saved::L &l : s.l) {
            if (SideSector(s, l.side1) == sec)
                balance[static_cast<size_t>(l.start)]++, balance[static_cast<size_t>(l.end)]--;
            if (SideSector(s, l.side2) == sec)
                balance[static_cast<size_t>(l.end)]++, balance[static_cast<size_t>(l.start)]--;
        }
        for (size_t v = 0; v < balance.size(); v++)
            if (balance[v] != 0)
                f += "Sector " + std::to_string(sec) + " is open at vertex " + std::to_string(v) + "\n";
    }
    return f;
}

// One drawing: the level it starts from, what the script does in the
// editor, and what the saved level holds.
struct Drawing {
    const char *name;
    int level; // 0: a new empty level (C 1 2); 1: the room E1M1; 3: the room with a pillar E1M3
    std::vector<std::string> script;
    size_t vertexes, linedefs, sidedefs;
    int sectors;
    int twosided;         // LineDefs with two sides
    bool nomouse = false; // run without a mouse (TALVERIN_MOUSE=none)
};

// The mouse at a map point at scale 1: the screen centre (319, 239) shows
// (0, 0).
std::string At(int x, int y, int buttons = 0) {
    return "mouse " + std::to_string(319 + x) + " " + std::to_string(239 - y) + " " + std::to_string(buttons);
}

// A left click at a map point.
std::vector<std::string> Click(int x, int y) {
    return {At(x, y), At(x, y, 1), At(x, y)};
}

std::vector<std::string> Clicks(std::initializer_list<std::pair<int, int>> pts) {
    std::vector<std::string> s;
    for (auto &p : pts)
        for (const std::string &l : Click(p.first, p.second))
            s.push_back(l);
    return s;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> s;
    for (auto &p : parts)
        s.insert(s.end(), p.begin(), p.end());
    return s;
}

const std::vector<std::string> W = {"key w"};

void PrintTo(const Drawing &d, std::ostream *os) {
    *os << d.name;
}

class Drawings : public testing::TestWithParam<Drawing> {
  protected:
    void SetUp() override {
        dir = fixture::TempDir("drawing-e2e");
        fixture::Wad main("IWAD");
        // A room from (-128, -128) to (128, 128) with its player starts.
        fixture::LevelData room =
            fixture::RectangleRoom(-128, -128, 128, 128, {8, 96, "FLOOR01", "CEIL01", 144, 0, 0}, "WALL");
        fixture::AddStarts(room, -96, 64);
        main.AddLevel("E1M1", room);
        main.AddLevel("E1M2", fixture::SquareRoom());
        // The same room with a solid pillar east of its middle.
        fixture::LevelData pillar = fixture::MakeLevel(
            {{-128, -128}, {-128, 128}, {128, 128}, {128, -128}, {48, -24}, {96, -24}, {96, 24}, {48, 24}},
            {{0, 1, 0, -1},
             {1, 2, 0, -1},
             {2, 3, 0, -1},
             {3, 0, 0, -1},
             {4, 5, 0, -1},
             {5, 6, 0, -1},
             {6, 7, 0, -1},
             {7, 4, 0, -1}},
            1);
        pillar.things.clear();
        fixture::AddStarts(pillar, -96, 64);
        main.AddLevel("E1M3", pillar);
        main.Write(dir + "/MAIN.WAD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the editor on the script, then quits saving.
    fixture::ChildResult Run(const Drawing &d) {
        std::ofstream s(dir + "/input.txt");
        for (const std::string &l : d.script)
            s << l << "\n";
        // The empty level has no player start: Q asks, Y saves anyway.
        s << "key q\n" << (d.level == 0 ? "key y\n" : "") << "key Enter\n";
        s.close();
        std::string cmd = std::string(d.nomouse ? "TALVERIN_MOUSE=none " : "") +
                          "TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir + "/input.txt " +
                          TALVERIN_BINARY_DIR + "/talverin +reminder1 -w MAIN.WAD -v 0 -z 1 -e";
        std::string prompt = d.level == 0 ? "C 1 2\nQ\n" : "E 1 " + std::to_string(d.level) + "\nQ\n";
        return fixture::RunCommand(cmd, prompt, dir);
    }
    std::string dir;
};

TEST_P(Drawings, SavedLevelHoldsTheShapeWithSidesFacingTheirSectors) {
    const Drawing &d = GetParam();
    fixture::ChildResult r = Run(d);
    ASSERT_EQ(r.status, 0) << r.out;
    std::string name = "E1M" + std::to_string(d.level == 0 ? 2 : d.level);
    auto entries = ReadLevel(dir + "/" + name + ".WAD", name);
    Saved s = Parse(entries);
    // Saving adds the node builder's split points behind the level's own
    // vertices: only those of the LineDefs count.
    std::set<int> used;
    for (const Saved::L &l : s.l)
        used.insert(l.start), used.insert(l.end);
    EXPECT_EQ(used.size(), d.vertexes);
    EXPECT_EQ(s.l.size(), d.linedefs);
    EXPECT_EQ(s.sidesector.size(), d.sidedefs);
    EXPECT_EQ(s.sectors, d.sectors);
    int twosided = 0;
    for (const Saved::L &l : s.l)
        if (l.side1 >= 0 && l.side2 >= 0) twosided++;
    EXPECT_EQ(twosided, d.twosided);
    EXPECT_EQ(Faults(s), "");
    // The middle textures of two-sided LineDefs are "-".
    for (const Saved::L &l : s.l)
        if (l.side1 >= 0 && l.side2 >= 0) {
            EXPECT_EQ(s.tex3[static_cast<size_t>(l.side1)], "-");
            EXPECT_EQ(s.tex3[static_cast<size_t>(l.side2)], "-");
        }
}

const Drawing Cases[] = {
    // Four corners and the first again: a room of its own.
    {"RoomInEmptySpace", 0, Join({W, Clicks({{-64, -64}, {-64, 64}, {64, 64}, {64, -64}, {-64, -64}})}), 4, 4,
     4, 1, 0},
    // The same room drawn the other way round: its sides still face in.
    {"RoomDrawnCounterClockwise", 0,
     Join({W, Clicks({{-64, -64}, {64, -64}, {64, 64}, {-64, 64}, {-64, -64}})}), 4, 4, 4, 1, 0},
    // Ins puts a point as a click does; the right button is not needed.
    {"RoomWithIns", 0,
     Join({W,
           {At(-64, -64), "key Ins", At(-64, 64), "key Ins", At(64, 64), "key Ins", At(64, -64), "key Ins",
            At(-64, -64), "key Ins"}}),
     4, 4, 4, 1, 0},
    // Without a mouse: the cursor keys move the pointer 20 pixels, Ins puts the points.
    {"RoomWithoutMouse",
     0,
     {"key w", "key Ins", "key Right", "key Right", "key Right", "key Ins", "key Up", "key Up", "key Up",
      "key Ins", "key Left", "key Left", "key Left", "key Ins", "key Down", "key Down", "key Down",
      "key Ins"},
     4,
     4,
     4,
     1,
     0,
     true},
    // A room inside the room: two-sided walls between the two Sectors.
    {"RoomInsideRoom", 1, Join({W, Clicks({{-64, -64}, {-64, 64}, {64, 64}, {64, -64}, {-64, -64}})}), 8, 8,
     12, 2, 4},
    // A room drawn round the room: the old room's walls become two-sided,
    // with the new Sector on their outer sides.
    {"RoomAroundRoom", 1,
     Join({W, Clicks({{-200, -200}, {-200, 200}, {200, 200}, {200, -200}, {-200, -200}})}), 8, 8, 12, 2, 4},
    // A line from the west wall to the east wall splits both walls and the room.
    {"LineAcrossRoom", 1, Join({W, Clicks({{-128, 0}, {128, 0}})}), 6, 7, 8, 2, 1},
    // A line splitting the room with a pillar: the pillar's sides go with the
    // half it stands in.
    {"SplitTakesThePillarAlong", 3, Join({W, Clicks({{0, -128}, {0, 128}})}), 10, 11, 12, 2, 1},
    {"SplitLeavesThePillarWhereItIs", 3, Join({W, Clicks({{0, 128}, {0, -128}})}), 10, 11, 12, 2, 1},
    // A line with a bend across the room, from the south wall to the north.
    {"BentLineAcrossRoom", 1, Join({W, Clicks({{0, -128}, {40, 0}, {0, 128}})}), 7, 8, 10, 2, 2},
    // Starting and ending on the room's corners: a room beside it, sharing its
    // east wall, which becomes two-sided.
    {"RoomOnExistingVertices", 1, Join({W, Clicks({{128, 128}, {256, 128}, {256, -128}, {128, -128}})}), 6, 7,
     8, 2, 1},
    // Backspace takes the stray third point back.
    {"Backspace", 0,
     Join({W,
           Clicks({{-64, -64}, {-64, 64}, {200, 200}}),
           {"key Backspace"},
           Clicks({{64, 64}, {64, -64}, {-64, -64}})}),
     4, 4, 4, 1, 0},
    // Esc part-way keeps the open path; drawing again from its end along the
    // rest of the room closes it through the path's first LineDef.
    {"EscPartWayThenClose", 0,
     Join({W,
           Clicks({{-64, -64}, {-64, 64}}),
           {"key Esc"},
           W,
           Clicks({{-64, 64}, {64, 64}, {64, -64}, {-64, -64}})}),
     4, 4, 4, 1, 0},
    // The right button ends an open path inside the room: its LineDefs have
    // the room on both sides.
    {"RightButtonEndsOpenPath", 1,
     Join({W, Clicks({{-64, -64}, {-64, 64}, {64, 64}}), {At(64, 64, 2), At(64, 64)}}), 7, 6, 8, 1, 2},
    // Refused clicks: a second click on the same place (length 0), a line out
    // through the west wall, and closing after two points; none adds a point.
    {"RefusedClicks", 1,
     Join({W, Clicks({{-64, -64},
                      {-64, -64},
                      {-200, -64},
                      {-64, 64},
                      {-64, -64},
                      {64, 64},
                      {64, -64},
                      {-64, -64}})}),
     8, 8, 12, 2, 4},
};

INSTANTIATE_TEST_SUITE_P(Shapes, Drawings, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Drawing> &i) { return std::string(i.param.name); });

} // namespace
