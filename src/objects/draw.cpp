// Drawn shapes: placing their points and building them into the level.
#include "objects/draw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

int64_t Orient(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

int Sign(int64_t v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// c lies on the segment a-b (ends included), given that it is on its line.
bool WithinBox(int ax, int ay, int bx, int by, int cx, int cy) {
    return std::min(ax, bx) <= cx && cx <= std::max(ax, bx) && std::min(ay, by) <= cy &&
           cy <= std::max(ay, by);
}

// Whether the segments p-q and c-d have any point in common.
bool Touch(int px, int py, int qx, int qy, int cx, int cy, int dx, int dy) {
    int o1 = Sign(Orient(px, py, qx, qy, cx, cy)), o2 = Sign(Orient(px, py, qx, qy, dx, dy));
    int o3 = Sign(Orient(cx, cy, dx, dy, px, py)), o4 = Sign(Orient(cx, cy, dx, dy, qx, qy));
    if (o1 != o2 && o3 != o4 && o1 * o2 <= 0 && o3 * o4 <= 0 && (o1 || o2) && (o3 || o4)) return true;
    if (o1 == 0 && WithinBox(px, py, qx, qy, cx, cy)) return true;
    if (o2 == 0 && WithinBox(px, py, qx, qy, dx, dy)) return true;
    if (o3 == 0 && WithinBox(cx, cy, dx, dy, px, py)) return true;
    if (o4 == 0 && WithinBox(cx, cy, dx, dy, qx, qy)) return true;
    return false;
}

// Two segments from the shared point s, to o and to t: whether they run
// along each other.
bool Overlap(int sx, int sy, int ox, int oy, int tx, int ty) {
    return Orient(sx, sy, ox, oy, tx, ty) == 0 &&
           static_cast<int64_t>(ox - sx) * (tx - sx) + static_cast<int64_t>(oy - sy) * (ty - sy) > 0;
}

bool InMap(int v) {
    return v >= -32768 && v <= 32767;
}

int VertexAt(int x, int y) {
    ObjectsNeeded(KIND_VERTEX, 0);
    for (int v = 0; v < NumVertexes; v++)
        if (Vertexes[v].x == x && Vertexes[v].y == y) return v;
    return -1;
}

// A place on the LineDef for a new vertex near map point (mx, my): a
// multiple of 8 (where InsertObject puts it) close enough to the LineDef for
// the automatic merge to split the LineDef there.
bool PlaceOnLineDef(int ld, int mx, int my, int *x, int *y) {
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    const Vertex &a = Vertexes[LineDefs[ld].start], &b = Vertexes[LineDefs[ld].end];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((mx - a.x) * dx + (my - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    double px = a.x + t * dx, py = a.y + t * dy;
    int bx = static_cast<int>(px) & ~7, by = static_cast<int>(py) & ~7;
    double best = 1e18;
    bool found = false;
    for (int i = -2; i <= 3; i++)
        for (int j = -2; j <= 3; j++) {
            int cx = bx + 8 * i, cy = by + 8 * j;
            if (!InMap(cx) || !InMap(cy)) continue;
            if (!IsLineDefInside(ld, cx - 3, cy - 3, cx + 3, cy + 3)) continue;
            double d = (cx - px) * (cx - px) + (cy - py) * (cy - py);
            if (d < best) {
                best = d;
                *x = cx;
                *y = cy;
                found = true;
            }
        }
    return found;
}

bool SameVertexOrPlace(const DrawPoint &a, const DrawPoint &b) {
    return (a.vertex >= 0 && a.vertex == b.vertex) || (a.x == b.x && a.y == b.y);
}

// The LineDef joining two vertices in either direction, or -1.
int JoiningLineDef(int a, int b) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    for (int n = 0; n < NumLineDefs; n++)
        if ((LineDefs[n].start == a && LineDefs[n].end == b) ||
            (LineDefs[n].start == b && LineDefs[n].end == a))
            return n;
    return -1;
}

int SideSector(int sd) {
    return sd < 0 ? -1 : SideDefs[sd].sector;
}

void SetNoTexture(char *tex) {
    std::memset(tex, 0, 8);
    tex[0] = '-';
}

// A new SideDef naming the Sector; its number.
int NewSideDef(int sector, bool notexture) {
    InsertObject(KIND_SIDEDEF, -1, 0, 0);
    ObjectsNeeded(KIND_SIDEDEF, 0);
    int sd = NumSideDefs - 1;
    SideDefs[sd].sector = static_cast<int16_t>(sector);
    if (notexture) SetNoTexture(SideDefs[sd].tex3);
    return sd;
}

void Reverse(LineDef &ld) {
    std::swap(ld.start, ld.end);
    std::swap(ld.sidedef1, ld.sidedef2);
}

// One LineDef of a closed shape's loop, walked from vertex from to vertex to.
struct Step {
    int ld, from, to;
};

// Walks along existing LineDefs from vertex from to vertex to, keeping the
// Sector sector on the right (-1: no side there), as the Sector split walks
// a Sector's boundary.  The LineDefs of the drawn path are not taken.
bool Walk(int from, int to, int sector, std::set<int> used, std::vector<Step> *steps) {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    int cur = from;
    for (int k = 0; k <= NumLineDefs; k++) {
        if (cur == to) return true;
        int next = -1, found = -1;
        for (int n = 0; n < NumLineDefs && found < 0; n++) {
            if (used.count(n)) continue;
            const LineDef &l = LineDefs[n];
            if (SideSector(l.sidedef1) == sector && l.start == cur)
                found = n, next = l.end;
            else if (SideSector(l.sidedef2) == sector && l.end == cur)
                found = n, next = l.start;
        }
        if (found < 0) return false;
        used.insert(found);
        steps->push_back({found, cur, next});
        cur = next;
        if (cur == from) return false;
    }
    return false;
}

// Twice the signed area of the loop: positive when it runs counter-clockwise.
int64_t LoopArea(const std::vector<Step> &loop) {
    ObjectsNeeded(KIND_VERTEX, 0);
    int64_t a = 0;
    for (const Step &s : loop) {
        const Vertex &p = Vertexes[s.from], &q = Vertexes[s.to];
        a += static_cast<int64_t>(p.x) * q.y - static_cast<int64_t>(q.x) * p.y;
    }
    return a;
}

std::vector<Step> Reversed(const std::vector<Step> &loop) {
    std::vector<Step> r;
    for (auto it = loop.rbegin(); it != loop.rend(); ++it)
        r.push_back({it->ld, it->to, it->from});
    return r;
}

// Whether the point lies inside the loop (crossings of a ray towards +x).
bool InsideLoop(const std::vector<Step> &loop, double x, double y) {
    bool in = false;
    for (const Step &s : loop) {
        const Vertex &p = Vertexes[s.from], &q = Vertexes[s.to];
        if ((p.y > y) != (q.y > y)) {
            double cx = p.x + (q.x - p.x) * (y - p.y) / static_cast<double>(q.y - p.y);
            if (cx > x) in = !in;
        }
    }
    return in;
}

} // namespace

bool DrawPointAt(int mx, int my, int x0, int y0, int x1, int y1, int grid, const std::vector<DrawPoint> &pts,
                 DrawPoint *point) {
    *point = DrawPoint();
    int v = GetCurObject(KIND_VERTEX, x0, y0, x1, y1);
    if (v >= 0) {
        ObjectsNeeded(KIND_VERTEX, 0);
        point->vertex = v;
        point->x = Vertexes[v].x;
        point->y = Vertexes[v].y;
        point->first = !pts.empty() && pts[0].vertex == v;
        return true;
    }
    if (!pts.empty() && std::min(x0, x1) <= pts[0].x && pts[0].x <= std::max(x0, x1) &&
        std::min(y0, y1) <= pts[0].y && pts[0].y <= std::max(y0, y1)) {
        *point = pts[0];
        point->first = true;
        return true;
    }
    int ld = GetCurObject(KIND_LINEDEF, x0, y0, x1, y1);
    if (ld >= 0) {
        int x, y;
        if (!PlaceOnLineDef(ld, mx, my, &x, &y)) return false;
        point->x = x;
        point->y = y;
        point->vertex = VertexAt(x, y);
        if (point->vertex < 0) point->linedef = ld;
        return true;
    }
    int x = mx, y = my;
    if (grid > 0) {
        x = (x + grid / 2) & ~(grid - 1);
        y = (y + grid / 2) & ~(grid - 1);
    }
    // New vertices go on multiples of 8; the nearest one is shown and built.
    x = (x + 4) & ~7;
    y = (y + 4) & ~7;
    if (!InMap(x) || !InMap(y)) return false;
    point->x = x;
    point->y = y;
    point->vertex = VertexAt(x, y);
    return true;
}

bool DrawPointAllowed(const std::vector<DrawPoint> &pts, const DrawPoint &q) {
    if (pts.empty()) return !q.first;
    size_t n = pts.size();
    const DrawPoint &p = pts[n - 1];
    if (p.x == q.x && p.y == q.y) return false;
    if (q.first && n < 3) return false;
    // The path may meet itself only where it closes.
    for (size_t i = q.first ? 1 : 0; i < n; i++)
        if (SameVertexOrPlace(pts[i], q)) return false;
    if (p.linedef >= 0 && p.linedef == q.linedef) return false;

    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    for (int n2 = 0; n2 < NumLineDefs; n2++) {
        const LineDef &l = LineDefs[n2];
        const Vertex &c = Vertexes[l.start], &d = Vertexes[l.end];
        bool pOn = p.linedef == n2, qOn = q.linedef == n2;
        bool pEnd = p.vertex >= 0 && (l.start == p.vertex || l.end == p.vertex);
        bool qEnd = q.vertex >= 0 && (l.start == q.vertex || l.end == q.vertex);
        // Along the LineDef from a point on it to one of its ends.
        if ((pOn && qEnd) || (qOn && pEnd)) return false;
        if (pOn || qOn) continue;
        if (pEnd && qEnd) continue; // the LineDef joining them is reused
        if (pEnd) {
            const Vertex &o = l.start == p.vertex ? d : c;
            if (Overlap(p.x, p.y, o.x, o.y, q.x, q.y)) return false;
            continue;
        }
        if (qEnd) {
            const Vertex &o = l.start == q.vertex ? d : c;
            if (Overlap(q.x, q.y, o.x, o.y, p.x, p.y)) return false;
            continue;
        }
        if (Touch(p.x, p.y, q.x, q.y, c.x, c.y, d.x, d.y)) return false;
    }
    // The shape's own lines: only the neighbours share a point with the new one.
    for (size_t i = 0; i + 1 < n; i++) {
        const DrawPoint &a = pts[i], &b = pts[i + 1];
        if (i + 2 == n) {
            if (Overlap(p.x, p.y, a.x, a.y, q.x, q.y)) return false;
        } else if (i == 0 && q.first) {
            if (Overlap(q.x, q.y, b.x, b.y, p.x, p.y)) return false;
        } else if (Touch(p.x, p.y, q.x, q.y, a.x, a.y, b.x, b.y))
            return false;
    }
    return true;
}

bool DrawPointEndsShape(const std::vector<DrawPoint> &pts, const DrawPoint &q) {
    if (pts.empty()) return false;
    if (q.first) return true;
    bool onExisting = q.vertex >= 0 || q.linedef >= 0;
    if (!onExisting || (pts[0].vertex < 0 && pts[0].linedef < 0)) return false;
    // A path that only follows existing LineDefs closes nothing new.
    for (size_t i = 0; i < pts.size(); i++) {
        const DrawPoint &a = pts[i], &b = i + 1 < pts.size() ? pts[i + 1] : q;
        if (a.vertex < 0 || b.vertex < 0 || JoiningLineDef(a.vertex, b.vertex) < 0) return true;
    }
    return false;
}

int BuildDrawnShape(const std::vector<DrawPoint> &points, bool closed, SelPtr *linedefs) {
    std::vector<DrawPoint> pts = points;
    bool selfclosed = closed && pts.size() >= 2 && pts.back().first;
    if (selfclosed) pts.pop_back();
    size_t n = pts.size();
    if (n < 2) return -1;
    // Room for the shape in every array, counted generously (each point may
    // split LineDefs; each LineDef may take two SideDefs), so that it is never
    // left half built.
    int need = 8 * static_cast<int>(n) + 8;
    if (NumVertexes + need > 32767 || NumLineDefs + need > 32767 || NumSideDefs + need > 32767 ||
        NumSectors + 1 > 32767) {
        Beep();
        return -1;
    }

    // The vertices; a new one on a LineDef splits it there (the written
    // automatic merge, which asks nothing: the user clicked on the LineDef).
    std::vector<int> v(n);
    std::vector<int> made;
    for (size_t i = 0; i < n; i++) {
        if (pts[i].vertex >= 0) {
            v[i] = pts[i].vertex;
            continue;
        }
        InsertObject(KIND_VERTEX, -1, pts[i].x, pts[i].y);
        v[i] = NumVertexes - 1;
        made.push_back(v[i]);
    }
    Bool expert = Expert;
    Expert = 1;
    for (int nv : made) {
        SelPtr one = nullptr;
        SelectObject(&one, nv);
        AutoMergeVertices(&one);
        ForgetSelection(&one);
    }
    Expert = expert;

    // The LineDefs of the path, and the Sector each new one runs through.
    struct Edge {
        int a, b, ld, outer;
        bool isnew;
    };
    std::vector<Edge> edges;
    for (size_t i = 0; i + 1 < n || (selfclosed && i < n); i++)
        edges.push_back({v[i], v[(i + 1) % n], -1, -1, false});
    for (Edge &e : edges) {
        e.ld = JoiningLineDef(e.a, e.b);
        if (e.ld >= 0) continue;
        ObjectsNeeded(KIND_VERTEX, 0);
        int mx = (Vertexes[e.a].x + Vertexes[e.b].x) / 2, my = (Vertexes[e.a].y + Vertexes[e.b].y) / 2;
        e.outer = GetCurObject(KIND_SECTOR, mx, my, mx, my);
        e.isnew = true;
    }
    std::set<int> pathlds;
    for (Edge &e : edges) {
        if (!e.isnew) {
            pathlds.insert(e.ld);
            continue;
        }
        InsertObject(KIND_LINEDEF, -1, 0, 0);
        ObjectsNeeded(KIND_LINEDEF, 0);
        e.ld = NumLineDefs - 1;
        LineDefs[e.ld].start = static_cast<int16_t>(e.a);
        LineDefs[e.ld].end = static_cast<int16_t>(e.b);
        pathlds.insert(e.ld);
        SelectObject(linedefs, e.ld);
    }
    MadeChanges = MadeMapChanges = 1;

    int outer = -1;
    for (const Edge &e : edges)
        if (e.isnew) {
            outer = e.outer;
            break;
        }

    // The loop of a closed shape, clockwise, so that its inside lies on the
    // right of every step.
    std::vector<Step> loop;
    if (closed) {
        std::vector<Step> path;
        for (const Edge &e : edges)
            path.push_back({e.ld, e.a, e.b});
        if (selfclosed) {
            loop = path;
            if (LoopArea(loop) > 0) loop = Reversed(loop);
        } else {
            // Back from the last point to the first along existing LineDefs,
            // one way round or the other: the way that leaves the inside of
            // the loop in the Sector (or the empty space) the path runs through.
            std::vector<Step> walk;
            if (Walk(v[n - 1], v[0], outer, pathlds, &walk)) {
                loop = path;
                loop.insert(loop.end(), walk.begin(), walk.end());
                if (LoopArea(loop) >= 0) loop.clear();
            }
            walk.clear();
            if (loop.empty() && Walk(v[0], v[n - 1], outer, pathlds, &walk)) {
                loop = path;
                std::vector<Step> back = Reversed(walk);
                loop.insert(loop.end(), back.begin(), back.end());
                if (LoopArea(loop) > 0)
                    loop = Reversed(loop);
                else
                    loop.clear();
            }
        }
        if (!loop.empty() && LoopArea(loop) == 0) loop.clear();
    }

    if (loop.empty()) {
        // An open path: inside a Sector its LineDefs have that Sector on both
        // sides; in empty space they have no sides, as the chain of Ins does.
        for (const Edge &e : edges) {
            if (!e.isnew || e.outer < 0) continue;
            int sd1 = NewSideDef(e.outer, true), sd2 = NewSideDef(e.outer, true);
            ObjectsNeeded(KIND_LINEDEF, 0);
            LineDefs[e.ld].sidedef1 = static_cast<int16_t>(sd1);
            LineDefs[e.ld].sidedef2 = static_cast<int16_t>(sd2);
            LineDefs[e.ld].flags = 4;
        }
        return -1;
    }

    // The new Sector: a room of its own in empty space with the defaults; a
    // part split off a Sector is a copy of it, as the Sector split makes; a
    // room inside a Sector takes its heights, flats and light.
    int sec;
    if (outer < 0)
        InsertObject(KIND_SECTOR, -1, 0, 0);
    else if (!selfclosed)
        InsertObject(KIND_SECTOR, outer, 0, 0);
    else
        InsertObject(KIND_SECTOR, -1, 0, 0);
    ObjectsNeeded(KIND_SECTOR, 0);
    sec = NumSectors - 1;
    if (outer >= 0 && selfclosed) {
        Sectors[sec].floorh = Sectors[outer].floorh;
        Sectors[sec].ceilh = Sectors[outer].ceilh;
        std::memcpy(Sectors[sec].floort, Sectors[outer].floort, 8);
        std::memcpy(Sectors[sec].ceilt, Sectors[outer].ceilt, 8);
        Sectors[sec].light = Sectors[outer].light;
    }

    std::set<int> looplds, outers;
    if (outer >= 0) outers.insert(outer);
    for (const Step &st : loop) {
        looplds.insert(st.ld);
        const Edge *e = nullptr;
        for (const Edge &ed : edges)
            if (ed.ld == st.ld && ed.isnew) e = &ed;
        ObjectsNeeded(KIND_LINEDEF, 0);
        bool forward = LineDefs[st.ld].start == st.from;
        if (e && e->outer < 0) {
            // A wall of a new room: one side, facing in.
            if (!forward) std::swap(LineDefs[st.ld].start, LineDefs[st.ld].end);
            int sd = NewSideDef(sec, false);
            ObjectsNeeded(KIND_LINEDEF, 0);
            LineDefs[st.ld].sidedef1 = static_cast<int16_t>(sd);
        } else if (e) {
            // Between the Sector around and the new one: the one around on
            // the first side, as the Sector split and Ins on LineDefs make it.
            outers.insert(e->outer);
            if (forward) std::swap(LineDefs[st.ld].start, LineDefs[st.ld].end);
            int sd1 = NewSideDef(e->outer, true), sd2 = NewSideDef(sec, true);
            ObjectsNeeded(KIND_LINEDEF, 0);
            LineDefs[st.ld].sidedef1 = static_cast<int16_t>(sd1);
            LineDefs[st.ld].sidedef2 = static_cast<int16_t>(sd2);
            LineDefs[st.ld].flags = 4;
        } else {
            // An existing LineDef: its side towards the inside names the new
            // Sector; a side that was missing makes it two-sided.
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
            int side = forward ? LineDefs[st.ld].sidedef1 : LineDefs[st.ld].sidedef2;
            if (side >= 0) {
                if (SideDefs[side].sector >= 0) outers.insert(SideDefs[side].sector);
                SideDefs[side].sector = static_cast<int16_t>(sec);
            } else {
                int sd = NewSideDef(sec, false);
                ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
                LineDef &l = LineDefs[st.ld];
                (forward ? l.sidedef1 : l.sidedef2) = static_cast<int16_t>(sd);
                if (l.sidedef1 >= 0 && l.sidedef2 >= 0) {
                    l.flags = 4;
                    SetNoTexture(SideDefs[l.sidedef1].tex3);
                    SetNoTexture(SideDefs[l.sidedef2].tex3);
                }
                if (l.sidedef1 < 0) Reverse(l);
            }
        }
    }

    // What lies inside the loop now stands in the new Sector: the sides of a
    // pillar that faced the Sector around, and in empty space the outer
    // faces of a room drawn round, which become two-sided.
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
    for (int l = 0; l < NumLineDefs; l++) {
        if (looplds.count(l)) continue;
        double mx = (Vertexes[LineDefs[l].start].x + Vertexes[LineDefs[l].end].x) / 2.0;
        double my = (Vertexes[LineDefs[l].start].y + Vertexes[LineDefs[l].end].y) / 2.0;
        bool faces = false;
        for (int sd : {LineDefs[l].sidedef1, LineDefs[l].sidedef2})
            faces = faces || (sd >= 0 ? outers.count(SideDefs[sd].sector) > 0 : outer < 0);
        if (!faces || !InsideLoop(loop, mx, my)) continue;
        for (int slot = 0; slot < 2; slot++) {
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
            int sd = slot == 0 ? LineDefs[l].sidedef1 : LineDefs[l].sidedef2;
            if (sd >= 0 && outers.count(SideDefs[sd].sector))
                SideDefs[sd].sector = static_cast<int16_t>(sec);
            else if (sd < 0 && outer < 0) {
                sd = NewSideDef(sec, false);
                ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
                (slot == 0 ? LineDefs[l].sidedef1 : LineDefs[l].sidedef2) = static_cast<int16_t>(sd);
            }
        }
        LineDef &ld = LineDefs[l];
        if (ld.sidedef1 >= 0 && ld.sidedef2 >= 0 && !(ld.flags & 4)) {
            ld.flags = 4;
            SetNoTexture(SideDefs[ld.sidedef1].tex3);
            SetNoTexture(SideDefs[ld.sidedef2].tex3);
        }
    }
    return sec;
}
