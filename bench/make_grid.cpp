// Writes a one-level WAD for the node builder's benchmarks: a grid of square
// rooms of 64 x 64 units, each its own Sector, with two-sided LineDefs between
// neighbours and one-sided walls on the border, and exactly the number of
// LineDefs asked for; every other room is closed, so the game can play it.  Real levels stop at a few
// thousand LineDefs; the grid measures how the builders grow beyond them.
//
//   build/make_grid LINEDEFS OUT.WAD [E1M1 | MAP01 | other level name] [-pwad] [-pillars]
//
// The grid is the widest that the count allows with one LineDef in fifty
// kept back (a column more than rows when that fits); the LineDefs left over
// cut rooms in two along a diagonal, spread evenly over the grid and
// alternating in direction, so that the builders also meet lines that are
// neither horizontal nor vertical.  The same arguments always write the same
// file.
//
// -pillars writes the other layout, for counts the room grid cannot reach:
// past about 16,000 LineDefs the rooms need more than the game's 32767 segs.
// It is one large room, one Sector, holding a regular grid of square
// pillars 24 units wide, 64 apart, each four one-sided LineDefs, in rows and
// columns, so that a partition along a row or column of pillars cuts none of
// them and the level needs about one seg per LineDef.  Four pillars sit in
// each 128-unit block of the BLOCKMAP and none crosses a block's edge, so
// that the BLOCKMAP stays within the game's 32767 words up to about 26,000
// LineDefs.  One pillar in ten is
// a diamond instead (the same four LineDefs, from the middles of the square's
// sides), and the LineDefs left over cut a corner off as many square
// pillars, spread evenly, the corner turning from pillar to pillar; so the
// builders meet diagonal lines here too.
//
// The WAD is an IWAD with a palette, so that talverin-bsp can take it alone
// as its main WAD and zdbsp finds nothing but the level to build; -pwad
// writes a patch WAD without the palette, for playing it over freedoom1.wad
// or freedoom2.wad.  The SideDefs are shared: one for the open sides and one
// for the walls of each Sector on the border.  A SideDef per side would pass
// the game's 32767 at about 16,500 LineDefs, and all open sides of a Sector
// look alike.
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/levelbuilder.h"
#include "support/wadwriter.h"

using namespace fixture;

namespace {

constexpr int kCell = 64;
constexpr int kMaxRecords = 32767; // the game's record numbers are 16-bit

struct Grid {
    int cols = 0, rows = 0, cuts = 0;
};

int GridLines(int cols, int rows) {
    return cols * (rows + 1) + rows * (cols + 1);
}

// The largest grid of about square shape that leaves at least one LineDef in
// fifty for the diagonal cuts, and the cuts that make up the rest.
Grid Plan(int linedefs) {
    Grid g;
    const int budget = linedefs - linedefs / 50;
    int n = 1;
    while (GridLines(n + 1, n + 1) <= budget)
        n++;
    g.cols = GridLines(n + 1, n) <= budget ? n + 1 : n;
    g.rows = n;
    g.cuts = linedefs - GridLines(g.cols, g.rows);
    return g;
}

bool IsLevel(const std::string &s) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (s.size() == 4) return s[0] == 'E' && digit(s[1]) && s[2] == 'M' && digit(s[3]);
    return s.size() == 5 && s.compare(0, 3, "MAP") == 0 && digit(s[3]) && digit(s[4]) && s != "MAP00";
}

int Usage() {
    std::fprintf(stderr, "usage: make_grid LINEDEFS OUT.WAD [E1M1 | MAP01 | other level name] [-pwad] [-pillars]\n"
                         "  LINEDEFS from 40 to 32767, with -pillars from 200\n");
    return 2;
}

// A gap of 40 between pillars lets the player (32 wide) through.
constexpr int kPillar = 24, kPitch = 64;
// Room between the outer wall and the nearest pillars: the player starts
// stand in it along the bottom wall.  The BLOCKMAP's grid starts 64 before
// the wall (whose corner is on a multiple of 8), so that the pillars lie 20
// and 84 units into their blocks.
constexpr int kMargin = 84;
constexpr int kCorner = 6; // the legs of a cut corner

struct Pillars {
    int cols = 0, rows = 0, diamonds = 0, cuts = 0;
};

bool IsDiamond(int p) { return p % 10 == 5; }

// The largest grid of pillars of about square shape within the count, with
// the outer wall's four LineDefs; the rest is corners cut.  False when there
// are fewer square pillars than LineDefs left over (small counts only).
bool PlanPillars(int linedefs, Pillars *g) {
    const int budget = linedefs - 4;
    int n = 1;
    while (4 * (n + 1) * (n + 1) <= budget)
        n++;
    g->cols = 4 * (n + 1) * n <= budget ? n + 1 : n;
    g->rows = n;
    const int count = g->cols * g->rows;
    g->diamonds = 0;
    for (int p = 0; p < count; p++)
        g->diamonds += IsDiamond(p);
    g->cuts = budget - 4 * count;
    return g->cuts <= count - g->diamonds;
}

// The pillar layout into l (see the top of the file); the line of figures
// for standard output into summary.
void MakePillars(int linedefs, const Pillars &g, LevelData &l, std::string *summary) {
    const int width = g.cols * kPitch - (kPitch - kPillar) + 2 * kMargin;
    const int height = g.rows * kPitch - (kPitch - kPillar) + 2 * kMargin;
    // Both halves are multiples of 8: 64 + 32 per column or row.
    const int x0 = -(width / 2), y0 = -(height / 2);
    l.sectors.push_back({0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0});
    // All walls look alike, so they share one SideDef.
    l.sidedefs.push_back({0, 0, "-", "-", "STARTAN3", 0});
    // A closed outline of one-sided LineDefs, the room on the right of each
    // (looking from its start to its end).
    auto outline = [&](const std::vector<VertexRec> &v) {
        const int16_t first = static_cast<int16_t>(l.vertexes.size());
        for (size_t k = 0; k < v.size(); k++) {
            l.vertexes.push_back(v[k]);
            int16_t a = static_cast<int16_t>(first + k);
            int16_t b = static_cast<int16_t>(k + 1 < v.size() ? a + 1 : first);
            l.linedefs.push_back({a, b, 1, 0, 0, 0, -1});
        }
    };
    auto at = [](int x, int y) { return VertexRec{static_cast<int16_t>(x), static_cast<int16_t>(y)}; };
    // The outer wall clockwise, so that the room is on the inside.
    outline({at(x0, y0), at(x0, y0 + height), at(x0 + width, y0 + height), at(x0 + width, y0)});

    // cut[p]: 0 none, 1 to 4 the corner cut off pillar p (counting
    // anticlockwise from the bottom left); the cuts at even steps over the
    // square pillars in row order.
    const int count = g.cols * g.rows;
    std::vector<int> squares;
    for (int p = 0; p < count; p++)
        if (!IsDiamond(p)) squares.push_back(p);
    std::vector<int> cut(count, 0);
    for (int k = 0; k < g.cuts; k++)
        cut[squares[static_cast<long>(k) * static_cast<long>(squares.size()) / g.cuts]] = 1 + k % 4;

    for (int j = 0; j < g.rows; j++)
        for (int i = 0; i < g.cols; i++) {
            const int p = j * g.cols + i;
            const int l0 = x0 + kMargin + i * kPitch, b0 = y0 + kMargin + j * kPitch;
            const int r0 = l0 + kPillar, t0 = b0 + kPillar, h = kPillar / 2;
            // Anticlockwise around a pillar, so that the room is on the
            // outside.
            if (IsDiamond(p)) {
                outline({at(l0 + h, b0), at(r0, b0 + h), at(l0 + h, t0), at(l0, b0 + h)});
                continue;
            }
            const VertexRec corners[4] = {at(l0, b0), at(r0, b0), at(r0, t0), at(l0, t0)};
            std::vector<VertexRec> v;
            for (int c = 0; c < 4; c++) {
                if (cut[p] != 1 + c) {
                    v.push_back(corners[c]);
                    continue;
                }
                // The corner gives way to two points on its sides, kCorner
                // from it towards the corners before and after it.
                const VertexRec &prev = corners[(c + 3) % 4], &here = corners[c], &next = corners[(c + 1) % 4];
                auto toward = [&](const VertexRec &to) {
                    int dx = (to.x > here.x) - (to.x < here.x), dy = (to.y > here.y) - (to.y < here.y);
                    return at(here.x + kCorner * dx, here.y + kCorner * dy);
                };
                v.push_back(toward(prev));
                v.push_back(toward(next));
            }
            outline(v);
        }

    // The player starts 1 to 4 and the deathmatch starts in a row in the
    // margin along the bottom wall, 48 apart, clear of the pillars (at
    // least seven columns, 576 units, from 200 LineDefs).
    for (int k = 0; k < 8; k++)
        l.things.push_back({static_cast<int16_t>(x0 + 32 + 48 * k), static_cast<int16_t>(y0 + kMargin / 2), 90,
                            static_cast<int16_t>(k < 4 ? 1 + k : 11), 7});

    char line[200];
    std::snprintf(line, sizeof line, "%d x %d pillars, %d diamonds, %d corners cut, %d LineDefs", g.cols, g.rows,
                  g.diamonds, g.cuts, linedefs);
    *summary = line;
}

bool WriteWad(const std::string &path, bool pwad, const std::string &level, const LevelData &l) {
    Wad w(pwad ? "PWAD" : "IWAD");
    if (!pwad) w.Add("PLAYPAL", MakePalette());
    w.AddLevel(level, l);
    Bytes file = w.Build();
    FILE *out = std::fopen(path.c_str(), "wb");
    bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "make_grid: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args;
    bool pwad = false, pillars = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-pwad") == 0)
            pwad = true;
        else if (std::strcmp(argv[i], "-pillars") == 0)
            pillars = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2 || args.size() > 3) return Usage();
    char *end = nullptr;
    long asked = std::strtol(args[0].c_str(), &end, 10);
    // Below 40 the grid is too narrow for the deathmatch starts.
    if (*end != '\0' || asked < 40 || asked > kMaxRecords) return Usage();
    std::string level = args.size() == 3 ? args[2] : "E1M1";
    for (char &c : level)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!IsLevel(level)) {
        std::fprintf(stderr, "make_grid: \"%s\" is not a level name (ExMy or MAPxx)\n", args[2].c_str());
        return 2;
    }

    const int linedefs = static_cast<int>(asked);
    if (pillars) {
        // Below 200 the LineDefs left over can outnumber the square pillars.
        Pillars g;
        if (linedefs < 200 || !PlanPillars(linedefs, &g)) return Usage();
        LevelData l;
        std::string summary;
        MakePillars(linedefs, g, l, &summary);
        if (static_cast<int>(l.vertexes.size()) > kMaxRecords) {
            std::fprintf(stderr, "make_grid: %d LineDefs need more Vertexes than the game can number\n", linedefs);
            return 2;
        }
        if (static_cast<int>(l.linedefs.size()) != linedefs) {
            std::fprintf(stderr, "make_grid: made %zu LineDefs instead of %d\n", l.linedefs.size(), linedefs);
            return 1;
        }
        if (!WriteWad(args[1], pwad, level, l)) return 1;
        std::printf("%s: %s, %s, %zu Vertexes, 1 Sector\n", args[1].c_str(), level.c_str(), summary.c_str(),
                    l.vertexes.size());
        return 0;
    }
    const Grid g = Plan(linedefs);
    const int cells = g.cols * g.rows;
    // A cut can only take a room that is still whole.
    if (g.cuts > cells) return Usage();
    const int x0 = -(g.cols * kCell / 2), y0 = -(g.rows * kCell / 2);

    LevelData l;
    for (int j = 0; j <= g.rows; j++)
        for (int i = 0; i <= g.cols; i++)
            l.vertexes.push_back(
                {static_cast<int16_t>(x0 + i * kCell), static_cast<int16_t>(y0 + j * kCell)});
    auto vertex = [&](int i, int j) { return static_cast<int16_t>(j * (g.cols + 1) + i); };

    // cut[c]: 0 whole, 1 from the bottom left to the top right corner, 2 from
    // the top left to the bottom right.  The cuts are spread at even steps
    // over the rooms in row order.
    std::vector<int> cut(cells, 0);
    for (int k = 0; k < g.cuts; k++)
        cut[static_cast<long>(k) * cells / g.cuts] = 1 + k % 2;

    // Room c is Sector c; the other half of a cut room is a Sector after them.
    std::vector<int> half(cells, -1);
    int nsectors = cells;
    for (int c = 0; c < cells; c++)
        if (cut[c]) half[c] = nsectors++;
    // The rooms alternate like the squares of a chessboard between open
    // rooms and closed ones (the ceiling down on the floor, as a closed door
    // is).  A closed room hides everything behind it, so that the game never
    // draws more than one room: across an open grid of this size the game
    // runs out of its 128 floor and ceiling pieces ("no more visplanes")
    // and stops.  The node builders see the same lines either way.
    std::vector<char> closed(nsectors, 0);
    for (int c = 0; c < cells; c++) {
        closed[c] = (c % g.cols + c / g.cols) % 2;
        if (cut[c]) closed[half[c]] = closed[c];
    }
    for (int s = 0; s < nsectors; s++) {
        // The light changes from room to room, so that the rooms can be told
        // apart in the game.
        int16_t light = static_cast<int16_t>(112 + 16 * ((s * 5) % 8));
        l.sectors.push_back(
            {0, static_cast<int16_t>(closed[s] ? 0 : 128), "FLOOR4_8", "CEIL3_5", light, 0, 0});
    }

    enum Edge { BOTTOM, TOP, LEFT, RIGHT };
    // The Sector of room (i, j) that lies along the given edge of the room.
    auto sector = [&](int i, int j, Edge e) {
        int c = j * g.cols + i;
        if (cut[c] == 1) return (e == BOTTOM || e == RIGHT) ? c : half[c];
        if (cut[c] == 2) return (e == BOTTOM || e == LEFT) ? c : half[c];
        return c;
    };

    // SideDef s faces Sector s across a two-sided line (an open room sees
    // the closed room's face as its upper texture); the Sectors of the border
    // get a second one for their walls when first needed (a SideDef no
    // LineDef uses would be dropped by zdbsp and kept by us).
    for (int s = 0; s < nsectors; s++)
        l.sidedefs.push_back({0, 0, closed[s] ? "-" : "STARTAN3", "-", "-", static_cast<int16_t>(s)});
    std::vector<int> walls(nsectors, -1);
    auto across = [](int s) { return static_cast<int16_t>(s); };
    auto wall = [&](int s) {
        if (walls[s] < 0) {
            walls[s] = static_cast<int>(l.sidedefs.size());
            l.sidedefs.push_back({0, 0, "-", "-", "STARTAN3", static_cast<int16_t>(s)});
        }
        return static_cast<int16_t>(walls[s]);
    };
    // The first side of a LineDef is on its right, looking from its start to
    // its end.
    auto twosided = [&](int16_t a, int16_t b, int front, int back) {
        l.linedefs.push_back({a, b, 4, 0, 0, across(front), across(back)});
    };
    auto onesided = [&](int16_t a, int16_t b, int front) {
        l.linedefs.push_back({a, b, 1, 0, 0, wall(front), -1});
    };

    // Room by room, as a mapper would draw them: its bottom and left edges,
    // its cut; the top row and the right column close the grid.
    for (int j = 0; j < g.rows; j++)
        for (int i = 0; i < g.cols; i++) {
            // Eastwards the right side is the room below.
            if (j == 0)
                onesided(vertex(i + 1, 0), vertex(i, 0), sector(i, 0, BOTTOM));
            else
                twosided(vertex(i, j), vertex(i + 1, j), sector(i, j - 1, TOP), sector(i, j, BOTTOM));
            // Northwards the right side is the room to the east.
            if (i == 0)
                onesided(vertex(0, j), vertex(0, j + 1), sector(0, j, LEFT));
            else
                twosided(vertex(i, j), vertex(i, j + 1), sector(i, j, LEFT), sector(i - 1, j, RIGHT));
            int c = j * g.cols + i;
            if (cut[c] == 1) twosided(vertex(i, j), vertex(i + 1, j + 1), c, half[c]);
            if (cut[c] == 2) twosided(vertex(i, j + 1), vertex(i + 1, j), c, half[c]);
        }
    for (int i = 0; i < g.cols; i++)
        onesided(vertex(i, g.rows), vertex(i + 1, g.rows), sector(i, g.rows - 1, TOP));
    for (int j = 0; j < g.rows; j++)
        onesided(vertex(g.cols, j + 1), vertex(g.cols, j), sector(g.cols - 1, j, RIGHT));
    if (static_cast<int>(l.sidedefs.size()) > kMaxRecords ||
        static_cast<int>(l.vertexes.size()) > kMaxRecords) {
        std::fprintf(stderr,
                     "make_grid: %d LineDefs need more SideDefs or Vertexes than the game can number\n",
                     linedefs);
        return 2;
    }
    if (static_cast<int>(l.linedefs.size()) != linedefs) {
        std::fprintf(stderr, "make_grid: made %zu LineDefs instead of %d\n", l.linedefs.size(), linedefs);
        return 1;
    }

    // The player starts 1 to 4 in the open room at the bottom left, the
    // deathmatch starts in the open room two to the east of it, so that
    // saving asks nothing about them; each on a side of the room, off both
    // diagonals, as the room may be cut.
    const int spots[4][2] = {{32, 12}, {52, 32}, {32, 52}, {12, 32}};
    for (int k = 0; k < 8; k++) {
        int16_t x = static_cast<int16_t>(x0 + (k < 4 ? 0 : 2 * kCell) + spots[k % 4][0]);
        int16_t y = static_cast<int16_t>(y0 + spots[k % 4][1]);
        l.things.push_back({x, y, 0, static_cast<int16_t>(k < 4 ? 1 + k : 11), 7});
    }

    if (!WriteWad(args[1], pwad, level, l)) return 1;
    std::printf("%s: %s, %d x %d rooms, %d cut, %zu LineDefs, %zu SideDefs, %zu Vertexes, %d Sectors\n",
                args[1].c_str(), level.c_str(), g.cols, g.rows, g.cuts, l.linedefs.size(), l.sidedefs.size(),
                l.vertexes.size(), nsectors);
    return 0;
}
