#include "support/nodecheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

namespace fixture {

namespace {

// Faults this close to a line are rounding, not faults.
constexpr double kTolerance = 1.5;

int S16(const std::vector<uint8_t> &b, size_t at) {
    return int16_t(uint16_t(b[at] | b[at + 1] << 8));
}
int U16(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

struct Ld {
    int v1, v2, sd1, sd2;
};
struct Sg {
    int v1, v2, linedef, flip, offset;
};
struct Nd {
    int x, y, dx, dy, child[2];
};
struct Pt {
    double x, y;
};

const std::vector<uint8_t> &Entry(const LevelEntries &l, const char *name) {
    static const std::vector<uint8_t> none;
    auto it = l.find(name);
    return it == l.end() ? none : it->second;
}

// Signed distance of p from the line through a along d: > 0 on its right
// (the front of a seg, the first side of a partition).
double Right(Pt a, Pt d, Pt p) {
    double len = std::hypot(d.x, d.y);
    if (len == 0) return 0;
    return (d.y * (p.x - a.x) - d.x * (p.y - a.y)) / len;
}

// Whether the segment a-b meets the box [x0, x1] x [y0, y1].
bool SegmentMeetsBox(Pt a, Pt b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; i++) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace

void NodeFaults::Add(const NodeFaults &f) {
    levels += f.levels;
    samples += f.samples;
    wrongsector += f.wrongsector;
    wrongsectorlevels += f.wrongsectorlevels;
    acrossseg += f.acrossseg;
    acrosslevels += f.acrosslevels;
    worstacross = std::max(worstacross, f.worstacross);
    nonconvex += f.nonconvex;
    offline += f.offline;
    badoffset += f.badoffset;
    blockmissing += f.blockmissing;
    badnumbers += f.badnumbers;
    depth = std::max(depth, f.depth);
    leaves += f.leaves;
    depthsum += f.depthsum;
}

std::string NodeFaults::Line() const {
    char b[400];
    std::snprintf(b, sizeof b,
                  "%d levels: wrong Sector %d of %d samples (%d levels), segs across a partition %d (%d "
                  "levels, worst %.2f), not convex %d, segs off their LineDef %d, bad offsets %d, BLOCKMAP "
                  "blocks missing a "
                  "LineDef %d, bad numbers %d, depth %d (average %.2f)",
                  levels, wrongsector, samples, wrongsectorlevels, acrossseg, acrosslevels, worstacross,
                  nonconvex, offline, badoffset, blockmissing, badnumbers, depth,
                  leaves > 0 ? double(depthsum) / double(leaves) : 0.0);
    return b;
}

NodeFaults CheckNodes(const LevelEntries &level) {
    NodeFaults f;
    f.levels = 1;
    const auto &lde = Entry(level, "LINEDEFS"), &sde = Entry(level, "SIDEDEFS"),
               &vxe = Entry(level, "VERTEXES"), &sge = Entry(level, "SEGS"), &sse = Entry(level, "SSECTORS"),
               &nde = Entry(level, "NODES"), &bme = Entry(level, "BLOCKMAP");
    std::vector<Ld> lds;
    for (size_t i = 0; i + 14 <= lde.size(); i += 14)
        lds.push_back({U16(lde, i), U16(lde, i + 2), S16(lde, i + 10), S16(lde, i + 12)});
    std::vector<int> sidesector;
    for (size_t i = 0; i + 30 <= sde.size(); i += 30)
        sidesector.push_back(S16(sde, i + 28));
    std::vector<Pt> vx;
    for (size_t i = 0; i + 4 <= vxe.size(); i += 4)
        vx.push_back({double(S16(vxe, i)), double(S16(vxe, i + 2))});
    std::vector<Sg> sgs;
    for (size_t i = 0; i + 12 <= sge.size(); i += 12)
        sgs.push_back({U16(sge, i), U16(sge, i + 2), U16(sge, i + 6), U16(sge, i + 8), U16(sge, i + 10)});
    std::vector<std::pair<int, int>> sss; // count, first
    for (size_t i = 0; i + 4 <= sse.size(); i += 4)
        sss.push_back({U16(sse, i), U16(sse, i + 2)});
    std::vector<Nd> nds;
    for (size_t i = 0; i + 28 <= nde.size(); i += 28)
        nds.push_back({S16(nde, i),
                       S16(nde, i + 2),
                       S16(nde, i + 4),
                       S16(nde, i + 6),
                       {U16(nde, i + 24), U16(nde, i + 26)}});
    const int nv = int(vx.size());
    for (const Ld &l : lds)
        if (l.v1 >= nv || l.v2 >= nv) return f.badnumbers++, f;
    for (const Sg &s : sgs)
        if (s.v1 >= nv || s.v2 >= nv || s.linedef >= int(lds.size()) || s.flip > 1) return f.badnumbers++, f;
    for (const auto &ss : sss)
        if (ss.second + ss.first > int(sgs.size()) || ss.first < 1) return f.badnumbers++, f;

    // The line a seg belongs to: its LineDef, in the seg's direction.
    auto segline = [&](const Sg &s, Pt *a, Pt *d) {
        const Ld &l = lds[size_t(s.linedef)];
        Pt p = vx[size_t(l.v1)], q = vx[size_t(l.v2)];
        if (s.flip) std::swap(p, q);
        *a = p, *d = {q.x - p.x, q.y - p.y};
    };
    auto sectorof = [&](const Sg &s) {
        const Ld &l = lds[size_t(s.linedef)];
        int sd = s.flip ? l.sd2 : l.sd1;
        return sd >= 0 && sd < int(sidesector.size()) ? sidesector[size_t(sd)] : -1;
    };

    // Segs on their LineDefs.
    for (const Sg &s : sgs) {
        Pt a, d;
        segline(s, &a, &d);
        double len = std::hypot(d.x, d.y);
        bool off = false;
        for (int v : {s.v1, s.v2}) {
            Pt p = vx[size_t(v)];
            double along = len > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len : 0;
            off = off || std::fabs(Right(a, d, p)) > kTolerance || along < -kTolerance ||
                  along > len + kTolerance;
        }
        f.offline += off;
        Pt p = vx[size_t(s.v1)];
        double along = len > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len : 0;
        f.badoffset += std::fabs(along - s.offset) > kTolerance;
    }

    // Sub-sectors convex: no seg end behind the line of another seg of it.
    for (const auto &ss : sss) {
        bool bad = false;
        for (int i = ss.second; i < ss.second + ss.first && !bad; i++) {
            Pt a, d;
            segline(sgs[size_t(i)], &a, &d);
            for (int j = ss.second; j < ss.second + ss.first && !bad; j++)
                for (int v : {sgs[size_t(j)].v1, sgs[size_t(j)].v2})
                    if (Right(a, d, vx[size_t(v)]) < -kTolerance) bad = true;
        }
        f.nonconvex += bad;
    }

    // The tree: every seg on its side of every partition above it; each
    // sub-sector reached once.
    const int nn = int(nds.size());
    std::vector<int> reached(sss.size(), 0);
    std::vector<char> across(sgs.size(), 0);
    std::vector<std::pair<int, int>> ups; // node, side
    std::function<void(int, int)> walk = [&](int child, int depth) {
        if (depth > 4000) return void(f.badnumbers++);
        if (child & 0x8000) {
            int s = child & 0x7fff;
            if (s >= int(sss.size())) return void(f.badnumbers++);
            reached[size_t(s)]++;
            f.depth = std::max(f.depth, depth);
            f.leaves++, f.depthsum += depth;
            for (int k = sss[size_t(s)].second; k < sss[size_t(s)].second + sss[size_t(s)].first; k++)
                for (const auto &u : ups) {
                    const Nd &n = nds[size_t(u.first)];
                    for (int v : {sgs[size_t(k)].v1, sgs[size_t(k)].v2}) {
                        double r =
                            Right({double(n.x), double(n.y)}, {double(n.dx), double(n.dy)}, vx[size_t(v)]);
                        double wrong = u.second == 0 ? -r : r;
                        if (wrong > kTolerance) {
                            across[size_t(k)] = 1;
                            f.worstacross = std::max(f.worstacross, wrong);
                        }
                    }
                }
            return;
        }
        if (child >= nn) return void(f.badnumbers++);
        for (int c = 0; c < 2; c++) {
            ups.push_back({child, c});
            walk(nds[size_t(child)].child[c], depth + 1);
            ups.pop_back();
        }
    };
    walk(nn > 0 ? nn - 1 : 0x8000, 0);
    for (int r : reached)
        if (r != 1) f.badnumbers++;
    for (char a : across)
        f.acrossseg += a;
    f.acrosslevels = f.acrossseg > 0;

    // Sample points inside Sectors, found by walking the tree as the game
    // does, against the Sector that a ray to the east meets first.  Points
    // lie off the whole-unit grid, so that no ray passes through a vertex.
    if (!lds.empty() && !sss.empty()) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Ld &l : lds)
            for (int v : {l.v1, l.v2})
                x0 = std::min(x0, vx[size_t(v)].x), x1 = std::max(x1, vx[size_t(v)].x),
                y0 = std::min(y0, vx[size_t(v)].y), y1 = std::max(y1, vx[size_t(v)].y);
        const double cell = 128;
        const int cols = int((x1 - x0) / cell) + 1, rows = int((y1 - y0) / cell) + 1;
        std::vector<std::vector<int>> near(size_t(cols) * size_t(rows));
        std::vector<std::vector<int>> band(static_cast<size_t>(rows));
        for (int n = 0; n < int(lds.size()); n++) {
            Pt a = vx[size_t(lds[size_t(n)].v1)], b = vx[size_t(lds[size_t(n)].v2)];
            int c0 = std::max(0, int((std::min(a.x, b.x) - 2 - x0) / cell)),
                c1 = std::min(cols - 1, int((std::max(a.x, b.x) + 2 - x0) / cell));
            int r0 = std::max(0, int((std::min(a.y, b.y) - 2 - y0) / cell)),
                r1 = std::min(rows - 1, int((std::max(a.y, b.y) + 2 - y0) / cell));
            for (int r = r0; r <= r1; r++) {
                band[size_t(r)].push_back(n);
                for (int c = c0; c <= c1; c++)
                    near[size_t(r) * size_t(cols) + size_t(c)].push_back(n);
            }
        }
        const double step = 32;
        for (double py = y0 + 0.25 + step / 2; py < y1; py += step)
            for (double px = x0 + 0.5 + step / 2; px < x1; px += step) {
                int r = std::min(rows - 1, int((py - y0) / cell)),
                    c = std::min(cols - 1, int((px - x0) / cell));
                bool close = false;
                for (int n : near[size_t(r) * size_t(cols) + size_t(c)]) {
                    Pt a = vx[size_t(lds[size_t(n)].v1)], b = vx[size_t(lds[size_t(n)].v2)];
                    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
                    double t = l2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l2, 0.0, 1.0) : 0;
                    if (std::hypot(a.x + t * dx - px, a.y + t * dy - py) <= 2) close = true;
                }
                if (close) continue;
                // The Sector met first by a ray to the east and one to the west;
                // a point where they differ lies in a Sector that is not closed
                // (a trick of the map), not one the nodes can get right.
                int truth = -2;
                for (int dir : {1, -1}) {
                    double best = 1e18;
                    int met = -1;
                    for (int n : band[size_t(r)]) {
                        const Ld &l = lds[size_t(n)];
                        Pt a = vx[size_t(l.v1)], b = vx[size_t(l.v2)];
                        if ((a.y > py) == (b.y > py)) continue;
                        double cx = (a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y) - px) * dir;
                        if (cx <= 0 || cx >= best) continue;
                        best = cx;
                        // The side facing the point: the first when it lies on the right.
                        int sd = Right(a, {b.x - a.x, b.y - a.y}, {px, py}) > 0 ? l.sd1 : l.sd2;
                        met = sd >= 0 && sd < int(sidesector.size()) ? sidesector[size_t(sd)] : -1;
                    }
                    truth = truth == -2 || truth == met ? met : -1;
                }
                if (truth < 0) continue;
                int child = nn > 0 ? nn - 1 : 0x8000, guard = 0;
                while (!(child & 0x8000) && child < nn && guard++ < 4000) {
                    const Nd &n = nds[size_t(child)];
                    double side = double(n.dy) * (px - n.x) - double(n.dx) * (py - n.y);
                    child = n.child[side > 0 ? 0 : 1];
                }
                if (!(child & 0x8000) || (child & 0x7fff) >= int(sss.size())) continue;
                f.samples++;
                int found = sectorof(sgs[size_t(sss[size_t(child & 0x7fff)].second)]);
                f.wrongsector += found != truth;
            }
        f.wrongsectorlevels = f.wrongsector > 0;
    }

    // BLOCKMAP: every block a LineDef crosses lists it.  A LineDef that only
    // touches a block's edge or corner is not counted: which block a point
    // on the border belongs to is not a fault of the BLOCKMAP.
    if (bme.size() >= 8) {
        int bx = S16(bme, 0), by = S16(bme, 2), cols = U16(bme, 4), rows = U16(bme, 6);
        for (int n = 0; n < int(lds.size()); n++) {
            Pt a = vx[size_t(lds[size_t(n)].v1)], b = vx[size_t(lds[size_t(n)].v2)];
            int c0 = std::max(0, int(std::floor((std::min(a.x, b.x) - bx) / 128))),
                c1 = std::min(cols - 1, int(std::floor((std::max(a.x, b.x) - bx) / 128)));
            int r0 = std::max(0, int(std::floor((std::min(a.y, b.y) - by) / 128))),
                r1 = std::min(rows - 1, int(std::floor((std::max(a.y, b.y) - by) / 128)));
            for (int r = r0; r <= r1; r++)
                for (int c = c0; c <= c1; c++) {
                    double ox = bx + 128.0 * c, oy = by + 128.0 * r;
                    const double in = 1.0 / 1024;
                    if (!SegmentMeetsBox(a, b, ox + in, oy + in, ox + 128 - in, oy + 128 - in)) continue;
                    size_t off = 2 * size_t(U16(bme, 8 + 2 * (size_t(r) * size_t(cols) + size_t(c))));
                    bool listed = false;
                    for (size_t k = off + 2; k + 1 < bme.size() && U16(bme, k) != 0xffff; k += 2)
                        listed = listed || U16(bme, k) == n;
                    f.blockmissing += !listed;
                }
        }
    }
    return f;
}

std::vector<std::pair<std::string, LevelEntries>> ReadWadLevels(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<std::string, LevelEntries>> out;
    if (b.size() < 12) return out;
    auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    uint32_t count = u32(4), dir = u32(8);
    for (uint32_t i = 0; i < count && dir + 16 * (i + 1) <= b.size(); i++) {
        size_t e = dir + 16 * size_t(i);
        uint32_t start = u32(e), size = u32(e + 4);
        char name[9] = {};
        std::copy(b.begin() + long(e) + 8, b.begin() + long(e) + 16, name);
        std::string n(name);
        bool marker = (n.size() == 4 && n[0] == 'E' && n[2] == 'M') ||
                      (n.size() == 5 && n.compare(0, 3, "MAP") == 0 && isdigit(n[3]) && isdigit(n[4]));
        if (marker) {
            out.push_back({n, {}});
            continue;
        }
        if (out.empty() || out.back().second.size() >= 10 || start + uint64_t(size) > b.size()) continue;
        out.back().second[n] = std::vector<uint8_t>(b.begin() + long(start), b.begin() + long(start + size));
    }
    return out;
}

} // namespace fixture
