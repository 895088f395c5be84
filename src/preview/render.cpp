// The preview's renderer: the level is cut into convex sub-sectors by the
// node builder (on the preview's own vertices), and each picture walks that
// tree from the eye outwards.  Walls are drawn in columns and clip what lies
// behind them; the floor and ceiling left visible between the walls are
// gathered per flat, height and light into planes drawn row by row; the
// masked middle textures and the sprites come last, farthest first, clipped
// by the walls in front of them.  Light falls off with distance by the
// COLORMAP tables, the way the game picks them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "levels/save.h"
#include "memory/memory.h"
#include "nodes/nodes.h"
#include "preview/preview.h"
#include "preview/previewdata.h"
#include "swapmem/swapmem.h"
#include "things/things.h"
#include "wads/wads.h"
#include "zelk/game.h"
#include "zelk/zelk.h"

using namespace preview;

namespace {

// ---- The level as the preview keeps it -----------------------------------------

struct PSide {
    int16_t xoff = 0, yoff = 0;
    int upper = NoTexture, lower = NoTexture, middle = NoTexture;
    int sector = -1;
};

struct PSector {
    double floorh = 0, ceilh = 0;
    int floorflat = NoTexture, ceilflat = NoTexture; // SkyFlat for the sky
    int light = 0;
};

struct PSeg {
    double x1, y1, x2, y2;
    double offset;   // along the LineDef's side, where this piece starts
    int side;        // the SideDef seen from the front
    int front, back; // Sectors, -1 none
    int16_t flags;
    int lightadjust; // darker along x, lighter along y, as the game shades them
};

struct PSub {
    int first, num;
    int sector;
};

// A child value below 0 is the sub-sector ~value.
struct PNode {
    double x, y, dx, dy;
    double box[2][4]; // per child: min x, max x, min y, max y
    int child[2];
};

struct PThing {
    double x, y;
    uint16_t angle;
    int16_t type;
    int sprite; // index into Sprites, -1 none
};

std::vector<PSide> Sides;
std::vector<PSector> Secs;
std::vector<PSeg> PSegs;
std::vector<PSub> Subs;
std::vector<PNode> PNodes;
std::vector<PThing> PThings;
int RootNode = 0; // as a child value
bool Prepared = false;

// Vertices of the preview's own: the level's, then those the builder adds.
std::vector<Vertex> OwnVertexes;

int32_t AddOwnVertex(int16_t x, int16_t y) {
    // The builder keeps vertex numbers in 16 bits; beyond them it leaves
    // segs whole, which costs the picture little.
    if (OwnVertexes.size() >= 32767) return -1;
    OwnVertexes.push_back({x, y});
    return static_cast<int32_t>(OwnVertexes.size() - 1);
}

// ---- Light ---------------------------------------------------------------------

constexpr int LightLevels = 16;
constexpr int NumColormaps = 32;
constexpr int MaxLightScale = 48;
constexpr int MaxLightZ = 128;

int ScaleLight[LightLevels][MaxLightScale]; // colormap numbers
int ZLight[LightLevels][MaxLightZ];

void MakeLightTables() {
    for (int i = 0; i < LightLevels; i++) {
        int startmap = ((LightLevels - 1 - i) * 2) * NumColormaps / LightLevels;
        for (int j = 0; j < MaxLightZ; j++) {
            int scale = 160 / (j + 1);
            ZLight[i][j] = std::clamp(startmap - scale / 2, 0, NumColormaps - 1);
        }
        for (int j = 0; j < MaxLightScale; j++)
            ScaleLight[i][j] = std::clamp(startmap - j / 2, 0, NumColormaps - 1);
    }
}

int LightNum(int light, int adjust) {
    return std::clamp((light >> 4) + adjust, 0, LightLevels - 1);
}

// The game's scale index of something at depth d, as its 320-column screen
// would have it.
int ScaleIndex(double depth) {
    if (depth < 1) return MaxLightScale - 1;
    return std::min(static_cast<int>(2560.0 / depth), MaxLightScale - 1);
}

// ---- The view of one picture -----------------------------------------------------

struct View {
    int w = 0, h = 0;
    uint8_t *out = nullptr;
    double cx = 0, cy = 0;       // centre of the picture
    double xproj = 0, yproj = 0; // pixels per unit at depth 1
    double x = 0, y = 0, z = 0;  // the eye
    double fx = 0, fy = 0;       // forward
    double rx = 0, ry = 0;       // right
    uint16_t angle = 0;
    std::vector<double> tx; // per column: the ray's sideways slope
    std::vector<int16_t> ceilclip, floorclip;
};

View V;

// Solid column ranges, sorted and apart.
struct Range {
    int a, b;
};
std::vector<Range> Solid;

// ---- Planes ----------------------------------------------------------------------

constexpr int16_t Unused = 0x7FFF;

struct Plane {
    int height; // whole units, as the game compares them
    int flat;
    int light;
    int minx, maxx;
    std::vector<int16_t> top, bottom; // indexed x + 1, so that x = -1 and w exist
};

std::vector<Plane> Planes;
int NumPlanes = 0;
std::unordered_map<uint64_t, int> PlaneIndex; // last plane of each key

uint64_t PlaneKey(int height, int flat, int light) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(height)) << 32) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(flat) & 0xFFFFFF) << 8) ^
           static_cast<uint64_t>(light & 0xFF);
}

int NewPlane(int height, int flat, int light, int minx, int maxx) {
    if (NumPlanes == static_cast<int>(Planes.size())) Planes.emplace_back();
    Plane &p = Planes[static_cast<size_t>(NumPlanes)];
    p.height = height;
    p.flat = flat;
    p.light = light;
    p.minx = minx;
    p.maxx = maxx;
    p.top.assign(static_cast<size_t>(V.w) + 2, Unused);
    p.bottom.assign(static_cast<size_t>(V.w) + 2, 0);
    PlaneIndex[PlaneKey(height, flat, light)] = NumPlanes;
    return NumPlanes++;
}

int FindPlane(int height, int flat, int light) {
    if (flat == SkyFlat) height = light = 0;
    auto it = PlaneIndex.find(PlaneKey(height, flat, light));
    if (it != PlaneIndex.end()) return it->second;
    return NewPlane(height, flat, light, V.w, -1);
}

// The plane to mark columns start..stop in: this one when none of them is
// taken yet, else a new one of the same kind.
int CheckPlane(int pl, int start, int stop) {
    Plane &p = Planes[static_cast<size_t>(pl)];
    int intrl, intrh, unionl, unionh;
    if (start < p.minx)
        intrl = p.minx, unionl = start;
    else
        unionl = p.minx, intrl = start;
    if (stop > p.maxx)
        intrh = p.maxx, unionh = stop;
    else
        unionh = p.maxx, intrh = stop;
    int x = intrl;
    for (; x <= intrh; x++)
        if (p.top[static_cast<size_t>(x) + 1] != Unused) break;
    if (x > intrh) {
        p.minx = unionl;
        p.maxx = unionh;
        return pl;
    }
    return NewPlane(p.height, p.flat, p.light, start, stop);
}

// ---- Wall columns --------------------------------------------------------------

const uint8_t *ColormapFor(int n) {
    return Colormaps.data() + static_cast<size_t>(n) * 256;
}

// A column of a texture of height th drawn from rows y1 to y2, texture row
// v = tm + (y + 0.5 - cy) * iscale, repeating every th rows.
void DrawColumn(int x, int y1, int y2, const uint8_t *col, int th, double tm, double iscale,
                const uint8_t *cm) {
    if (y1 > y2) return;
    uint8_t *dst = V.out + static_cast<size_t>(y1) * V.w + x;
    const int pitch = V.w;
    if (!col) {
        uint8_t c = PreviewMissingColour();
        for (int y = y1; y <= y2; y++, dst += pitch)
            *dst = c;
        return;
    }
    const int64_t hmax = static_cast<int64_t>(th) << 16;
    double v = tm + (y1 + 0.5 - V.cy) * iscale;
    int64_t frac = static_cast<int64_t>(std::floor(v * 65536.0)) % hmax;
    if (frac < 0) frac += hmax;
    int64_t step = static_cast<int64_t>(iscale * 65536.0) % hmax;
    if ((th & (th - 1)) == 0) {
        uint32_t f = static_cast<uint32_t>(frac), s = static_cast<uint32_t>(step);
        uint32_t mask = static_cast<uint32_t>(th - 1);
        for (int y = y1; y <= y2; y++, dst += pitch) {
            *dst = cm[col[(f >> 16) & mask]];
            f += s;
        }
    } else {
        for (int y = y1; y <= y2; y++, dst += pitch) {
            *dst = cm[col[frac >> 16]];
            frac += step;
            if (frac >= hmax) frac -= hmax;
        }
    }
}

// Draws only the opaque texels of a column, without repeating it, rows
// y1..y2 at most.
void DrawMaskedColumn(int x, int y1, int y2, const Picture &pic, int c, double tm, double iscale,
                      const uint8_t *cm) {
    if (c < 0 || c >= pic.w) return;
    // Rows where 0 <= v < height.
    double ytop = V.cy + (0 - tm) / iscale - 0.5;
    double ybot = V.cy + (pic.h - tm) / iscale - 0.5;
    y1 = std::max(y1, static_cast<int>(std::ceil(ytop)));
    y2 = std::min(y2, static_cast<int>(std::ceil(ybot)) - 1);
    if (y1 > y2) return;
    const uint8_t *col = pic.pix.data() + static_cast<size_t>(c) * pic.h;
    const uint8_t *op = pic.opaque.data() + static_cast<size_t>(c) * pic.h;
    uint8_t *dst = V.out + static_cast<size_t>(y1) * V.w + x;
    double v = tm + (y1 + 0.5 - V.cy) * iscale;
    for (int y = y1; y <= y2; y++, dst += V.w, v += iscale) {
        int r = std::clamp(static_cast<int>(v), 0, pic.h - 1);
        if (op[r]) *dst = cm[col[r]];
    }
}

// What is kept of a drawn seg for the sprites and the masked middles: the
// opening left after it, per column, and the masked texture's columns.
struct DrawSeg {
    int x1, x2;
    double mindepth, maxdepth;
    int seg;
    size_t clip;      // into ClipTop / ClipBottom, x - x1
    long masked = -1; // into MaskCol / MaskDepth / MaskLight, x - x1
    int texture = NoTexture;
    double tm = 0;
};
std::vector<DrawSeg> DrawSegs;
std::vector<int16_t> ClipTop, ClipBottom;
std::vector<int32_t> MaskCol; // -1 drawn or none
std::vector<float> MaskDepth;
std::vector<uint8_t> MaskLight;

int RowFor(double z, double scale) {
    return static_cast<int>(std::ceil(V.cy - (z - V.z) * scale - 0.5));
}

// Columns x1..x2 of seg s, none of them hidden by a solid wall yet.
void StoreWallRange(int si, int x1, int x2, bool solid) {
    const PSeg &s = PSegs[static_cast<size_t>(si)];
    const PSector &F = Secs[static_cast<size_t>(s.front)];
    const PSector *B = s.back >= 0 ? &Secs[static_cast<size_t>(s.back)] : nullptr;
    const PSide &sd = Sides[static_cast<size_t>(s.side)];
    double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    double len = std::sqrt(dx * dx + dy * dy);
    double ax = s.x1 - V.x, ay = s.y1 - V.y;
    // Along column x the ray is forward + tx * right; where it meets the
    // seg's line gives the depth and the place along the seg.
    double d0 = V.fx * dy - V.fy * dx, d1 = V.rx * dy - V.ry * dx;
    double kn = ax * dy - ay * dx;
    double t0 = ax * V.fy - ay * V.fx, t1 = ax * V.ry - ay * V.rx;

    int lightnum = LightNum(F.light, s.lightadjust);
    double ftop = F.ceilh, fbot = F.floorh;
    bool skyboth = B && F.ceilflat == SkyFlat && B->ceilflat == SkyFlat;
    if (skyboth) ftop = B->ceilh;
    bool upper = B && B->ceilh < ftop;
    bool lower = B && B->floorh > fbot;

    // Texture positions, pegged as the game pegs them.
    const Picture *mid = nullptr, *up = nullptr, *low = nullptr;
    double midtm = 0, uptm = 0, lowtm = 0;
    if (!B) {
        mid = TextureAt(sd.middle);
        double th = mid ? mid->h : 128;
        midtm = (s.flags & 16) ? fbot + th - V.z : F.ceilh - V.z;
        midtm += sd.yoff;
    } else {
        if (upper) {
            up = TextureAt(sd.upper);
            double th = up ? up->h : 128;
            uptm = (s.flags & 8) ? ftop - V.z : B->ceilh + th - V.z;
            uptm += sd.yoff;
        }
        if (lower) {
            low = TextureAt(sd.lower);
            lowtm = (s.flags & 16) ? ftop - V.z : B->floorh - V.z;
            lowtm += sd.yoff;
        }
    }

    int floorpl = -1, ceilpl = -1;
    if (F.floorh < V.z)
        floorpl = CheckPlane(FindPlane(static_cast<int>(F.floorh), F.floorflat, F.light), x1, x2);
    if (F.ceilh > V.z || F.ceilflat == SkyFlat)
        ceilpl = CheckPlane(FindPlane(static_cast<int>(F.ceilh), F.ceilflat, F.light), x1, x2);

    DrawSeg ds;
    ds.x1 = x1;
    ds.x2 = x2;
    ds.seg = si;
    ds.clip = ClipTop.size();
    ds.mindepth = 1e30;
    ds.maxdepth = 0;
    const Picture *masked = nullptr;
    if (B && sd.middle != NoTexture) {
        masked = TextureAt(sd.middle);
        if (masked) {
            ds.masked = static_cast<long>(MaskCol.size());
            ds.texture = sd.middle;
            ds.tm = (s.flags & 16) ? std::max(F.floorh, B->floorh) + masked->h - V.z
                                   : std::min(F.ceilh, B->ceilh) - V.z;
            ds.tm += sd.yoff;
        }
    }

    for (int x = x1; x <= x2; x++) {
        double tx = V.tx[static_cast<size_t>(x)];
        double den = d0 + tx * d1;
        double depth = std::fabs(den) > 1e-12 ? kn / den : 1e9;
        double t = std::fabs(den) > 1e-12 ? (t0 + tx * t1) / den : 0;
        if (depth < 0.5) depth = 0.5;
        t = std::clamp(t, 0.0, 1.0);
        ds.mindepth = std::min(ds.mindepth, depth);
        ds.maxdepth = std::max(ds.maxdepth, depth);
        double scale = V.yproj / depth;
        double iscale = depth / V.yproj;
        double u = s.offset + t * len + sd.xoff;
        const uint8_t *cm = ColormapFor(ScaleLight[lightnum][ScaleIndex(depth)]);

        int ct = V.ceilclip[static_cast<size_t>(x)], fb = V.floorclip[static_cast<size_t>(x)];
        int yl = std::max(RowFor(ftop, scale), ct + 1);
        int yh = std::min(RowFor(fbot, scale) - 1, fb - 1);
        if (ceilpl >= 0) {
            int top = ct + 1, bottom = std::min(yl - 1, fb - 1);
            if (top <= bottom) {
                Plane &p = Planes[static_cast<size_t>(ceilpl)];
                p.top[static_cast<size_t>(x) + 1] = static_cast<int16_t>(top);
                p.bottom[static_cast<size_t>(x) + 1] = static_cast<int16_t>(bottom);
            }
        }
        if (floorpl >= 0) {
            int top = std::max(yh + 1, ct + 1), bottom = fb - 1;
            if (top <= bottom) {
                Plane &p = Planes[static_cast<size_t>(floorpl)];
                p.top[static_cast<size_t>(x) + 1] = static_cast<int16_t>(top);
                p.bottom[static_cast<size_t>(x) + 1] = static_cast<int16_t>(bottom);
            }
        }
        auto column = [&](const Picture *pic, int from, int to, double tm) {
            if (from > to) return;
            if (!pic) {
                DrawColumn(x, from, to, nullptr, 1, 0, 0, nullptr);
                return;
            }
            int c = static_cast<int>(std::floor(u)) % pic->w;
            if (c < 0) c += pic->w;
            DrawColumn(x, from, to, pic->pix.data() + static_cast<size_t>(c) * pic->h, pic->h, tm, iscale,
                       cm);
        };
        if (!B) {
            column(mid, yl, yh, midtm);
            V.ceilclip[static_cast<size_t>(x)] = static_cast<int16_t>(V.h);
            V.floorclip[static_cast<size_t>(x)] = -1;
        } else {
            if (upper) {
                int m = std::min(RowFor(B->ceilh, scale) - 1, fb - 1);
                if (m >= yl) {
                    column(up, yl, m, uptm);
                    V.ceilclip[static_cast<size_t>(x)] = static_cast<int16_t>(m);
                } else
                    V.ceilclip[static_cast<size_t>(x)] = static_cast<int16_t>(yl - 1);
            } else
                V.ceilclip[static_cast<size_t>(x)] = static_cast<int16_t>(yl - 1);
            if (lower) {
                int m = std::max(RowFor(B->floorh, scale), V.ceilclip[static_cast<size_t>(x)] + 1);
                if (m <= yh) {
                    column(low, m, yh, lowtm);
                    V.floorclip[static_cast<size_t>(x)] = static_cast<int16_t>(m);
                } else
                    V.floorclip[static_cast<size_t>(x)] = static_cast<int16_t>(yh + 1);
            } else
                V.floorclip[static_cast<size_t>(x)] = static_cast<int16_t>(yh + 1);
            if (solid) {
                V.ceilclip[static_cast<size_t>(x)] = static_cast<int16_t>(V.h);
                V.floorclip[static_cast<size_t>(x)] = -1;
            }
        }
        ClipTop.push_back(V.ceilclip[static_cast<size_t>(x)]);
        ClipBottom.push_back(V.floorclip[static_cast<size_t>(x)]);
        if (ds.masked >= 0) {
            int c = static_cast<int>(std::floor(u)) % masked->w;
            if (c < 0) c += masked->w;
            MaskCol.push_back(c);
            MaskDepth.push_back(static_cast<float>(depth));
            MaskLight.push_back(static_cast<uint8_t>(ScaleLight[lightnum][ScaleIndex(depth)]));
        }
    }
    DrawSegs.push_back(ds);
}

void MergeSolid(int x1, int x2) {
    // Insert and join what touches.
    auto it =
        std::lower_bound(Solid.begin(), Solid.end(), x1, [](const Range &r, int v) { return r.b + 1 < v; });
    int a = x1, b = x2;
    auto end = it;
    while (end != Solid.end() && end->a <= x2 + 1) {
        a = std::min(a, end->a);
        b = std::max(b, end->b);
        ++end;
    }
    it = Solid.erase(it, end);
    Solid.insert(it, {a, b});
}

// Draws the parts of x1..x2 that no solid wall hides yet.
void ClipWall(int si, int x1, int x2, bool solid) {
    int x = x1;
    for (const Range &r : Solid) {
        if (r.b < x) continue;
        if (r.a > x2) break;
        if (r.a > x) StoreWallRange(si, x, r.a - 1, solid);
        x = r.b + 1;
        if (x > x2) break;
    }
    if (x <= x2) StoreWallRange(si, x, x2, solid);
    if (solid) MergeSolid(x1, x2);
}

bool ScreenFull() {
    return Solid.size() == 1 && Solid[0].a <= 0 && Solid[0].b >= V.w - 1;
}

constexpr double NearDepth = 1.0;

// The columns a segment of the map covers, after cutting it at the near
// distance; false when none.
bool ProjectSegment(double x1, double y1, double x2, double y2, int *c1, int *c2) {
    double f1 = (x1 - V.x) * V.fx + (y1 - V.y) * V.fy, s1 = (x1 - V.x) * V.rx + (y1 - V.y) * V.ry;
    double f2 = (x2 - V.x) * V.fx + (y2 - V.y) * V.fy, s2 = (x2 - V.x) * V.rx + (y2 - V.y) * V.ry;
    if (f1 < NearDepth && f2 < NearDepth) return false;
    if (f1 < NearDepth) {
        double k = (NearDepth - f1) / (f2 - f1);
        s1 += (s2 - s1) * k;
        f1 = NearDepth;
    } else if (f2 < NearDepth) {
        double k = (NearDepth - f2) / (f1 - f2);
        s2 += (s1 - s2) * k;
        f2 = NearDepth;
    }
    double sx1 = std::clamp(V.cx + s1 / f1 * V.xproj, -1e7, 1e7);
    double sx2 = std::clamp(V.cx + s2 / f2 * V.xproj, -1e7, 1e7);
    int a = static_cast<int>(std::ceil(sx1 - 0.5)), b = static_cast<int>(std::ceil(sx2 - 0.5)) - 1;
    a = std::max(a, 0);
    b = std::min(b, V.w - 1);
    if (a > b) return false;
    *c1 = a;
    *c2 = b;
    return true;
}

void AddSeg(int si) {
    const PSeg &s = PSegs[static_cast<size_t>(si)];
    if (s.front < 0) return;
    // Only the front of a seg is drawn: the eye must be on its right.
    if ((s.x2 - s.x1) * (V.y - s.y1) - (s.y2 - s.y1) * (V.x - s.x1) >= 0) return;
    int c1, c2;
    if (!ProjectSegment(s.x1, s.y1, s.x2, s.y2, &c1, &c2)) return;
    bool solid = s.back < 0;
    if (!solid) {
        const PSector &F = Secs[static_cast<size_t>(s.front)], &B = Secs[static_cast<size_t>(s.back)];
        // A closed door or a step too high to see past.
        if (B.ceilh <= F.floorh || B.floorh >= F.ceilh || B.ceilh <= B.floorh) solid = true;
    }
    ClipWall(si, c1, c2, solid);
}

// Whether any part of the box may be seen: its outline cut at the near
// distance, projected, against the solid walls.
bool BoxVisible(const double *box) {
    if (V.x >= box[0] && V.x <= box[1] && V.y >= box[2] && V.y <= box[3]) return true;
    double px[4] = {box[0], box[1], box[1], box[0]}, py[4] = {box[2], box[2], box[3], box[3]};
    double lo = 1e30, hi = -1e30;
    bool any = false;
    for (int i = 0; i < 4; i++) {
        int j = (i + 1) & 3;
        double fi = (px[i] - V.x) * V.fx + (py[i] - V.y) * V.fy,
               si = (px[i] - V.x) * V.rx + (py[i] - V.y) * V.ry;
        double fj = (px[j] - V.x) * V.fx + (py[j] - V.y) * V.fy,
               sj = (px[j] - V.x) * V.rx + (py[j] - V.y) * V.ry;
        if (fi >= NearDepth) {
            double sx = si / fi;
            lo = std::min(lo, sx), hi = std::max(hi, sx), any = true;
        }
        if ((fi >= NearDepth) != (fj >= NearDepth)) {
            double k = (NearDepth - fi) / (fj - fi);
            double sx = (si + (sj - si) * k) / NearDepth;
            lo = std::min(lo, sx), hi = std::max(hi, sx), any = true;
        }
    }
    if (!any) return false;
    double sx1 = std::clamp(V.cx + lo * V.xproj, -1e7, 1e7), sx2 = std::clamp(V.cx + hi * V.xproj, -1e7, 1e7);
    int a = std::max(static_cast<int>(std::floor(sx1)) - 1, 0);
    int b = std::min(static_cast<int>(std::ceil(sx2)) + 1, V.w - 1);
    if (a > b) return false;
    for (const Range &r : Solid)
        if (r.a <= a && r.b >= b) return false;
    return true;
}

std::vector<int> SubsDrawn; // in the order drawn, for the sprites

void RenderSub(int n) {
    const PSub &ss = Subs[static_cast<size_t>(n)];
    SubsDrawn.push_back(n);
    for (int i = 0; i < ss.num; i++)
        AddSeg(ss.first + i);
}

int PointSide(double x, double y, const PNode &nd) {
    double c = nd.dx * (y - nd.y) - nd.dy * (x - nd.x);
    return c > 0 ? 1 : 0;
}

void RenderNode(int child) {
    if (ScreenFull()) return;
    if (child < 0) {
        RenderSub(~child);
        return;
    }
    const PNode &nd = PNodes[static_cast<size_t>(child)];
    int side = PointSide(V.x, V.y, nd);
    RenderNode(nd.child[side]);
    if (BoxVisible(nd.box[side ^ 1])) RenderNode(nd.child[side ^ 1]);
}

// ---- Floors, ceilings and the sky ------------------------------------------------

std::vector<int> SpanStart;

void MapPlaneRow(const Plane &p, int y, int x1, int x2) {
    if (x1 > x2) return;
    uint8_t *dst = V.out + static_cast<size_t>(y) * V.w + x1;
    const Flat *flat = FlatAt(p.flat);
    if (!flat) {
        std::memset(dst, PreviewMissingColour(), static_cast<size_t>(x2 - x1 + 1));
        return;
    }
    double dz = std::fabs(p.height - V.z);
    double dy = std::fabs(y + 0.5 - V.cy);
    if (dy < 0.5) dy = 0.5;
    double dist = dz * V.yproj / dy;
    int lightnum = LightNum(p.light, 0);
    const uint8_t *cm = ColormapFor(ZLight[lightnum][std::min(static_cast<int>(dist / 16), MaxLightZ - 1)]);
    double tx = V.tx[static_cast<size_t>(x1)];
    double u = V.x + dist * (V.fx + tx * V.rx);
    double v = -(V.y + dist * (V.fy + tx * V.ry));
    double du = dist * V.rx / V.xproj, dv = -dist * V.ry / V.xproj;
    // 16.16 fixed point wraps the way the flat repeats.
    uint32_t fu = static_cast<uint32_t>(static_cast<int64_t>(std::floor(u * 65536.0)));
    uint32_t fv = static_cast<uint32_t>(static_cast<int64_t>(std::floor(v * 65536.0)));
    uint32_t su = static_cast<uint32_t>(static_cast<int64_t>(std::floor(du * 65536.0)));
    uint32_t sv = static_cast<uint32_t>(static_cast<int64_t>(std::floor(dv * 65536.0)));
    const uint8_t *src = flat->pix;
    for (int x = x1; x <= x2; x++) {
        *dst++ = cm[src[((fv >> 10) & (63 * 64)) | ((fu >> 16) & 63)]];
        fu += su;
        fv += sv;
    }
}

void DrawSky(const Plane &p) {
    const Picture *sky = SkyTexture();
    for (int x = p.minx; x <= p.maxx; x++) {
        int t = p.top[static_cast<size_t>(x) + 1], b = p.bottom[static_cast<size_t>(x) + 1];
        if (t > b) continue;
        if (!sky) {
            DrawColumn(x, t, b, nullptr, 1, 0, 0, nullptr);
            continue;
        }
        // Four widths of a 256-column sky go round once; to the left the
        // angle grows.
        double a = V.angle / 65536.0 * 1024.0 - std::atan(V.tx[static_cast<size_t>(x)]) * 1024.0 / (2 * M_PI);
        int c = static_cast<int>(std::floor(a)) % sky->w;
        if (c < 0) c += sky->w;
        double iscale = 160.0 / V.yproj;
        DrawColumn(x, t, b, sky->pix.data() + static_cast<size_t>(c) * sky->h, sky->h, 100.0, iscale,
                   ColormapFor(0));
    }
}

void DrawPlanes() {
    SpanStart.assign(static_cast<size_t>(V.h), 0);
    for (int i = 0; i < NumPlanes; i++) {
        Plane &p = Planes[static_cast<size_t>(i)];
        if (p.minx > p.maxx) continue;
        if (p.flat == SkyFlat) {
            DrawSky(p);
            continue;
        }
        p.top[static_cast<size_t>(p.maxx) + 2] = Unused;
        p.top[static_cast<size_t>(p.minx)] = Unused;
        for (int x = p.minx; x <= p.maxx + 1; x++) {
            int t1 = p.top[static_cast<size_t>(x)], b1 = p.bottom[static_cast<size_t>(x)];
            int t2 = p.top[static_cast<size_t>(x) + 1], b2 = p.bottom[static_cast<size_t>(x) + 1];
            if (t1 == Unused) t1 = V.h, b1 = -1;
            if (t2 == Unused) t2 = V.h, b2 = -1;
            while (t1 < t2 && t1 <= b1) {
                MapPlaneRow(p, t1, SpanStart[static_cast<size_t>(t1)], x - 1);
                t1++;
            }
            while (b1 > b2 && b1 >= t1) {
                MapPlaneRow(p, b1, SpanStart[static_cast<size_t>(b1)], x - 1);
                b1--;
            }
            while (t2 < t1 && t2 <= b2) {
                SpanStart[static_cast<size_t>(t2)] = x;
                t2++;
            }
            while (b2 > b1 && b2 >= t2) {
                SpanStart[static_cast<size_t>(b2)] = x;
                b2--;
            }
        }
    }
}

// ---- Masked middles and sprites ---------------------------------------------------

void RenderMaskedRange(DrawSeg &ds, int x1, int x2) {
    if (ds.masked < 0) return;
    const Picture *pic = TextureAt(ds.texture);
    if (!pic) return;
    for (int x = std::max(x1, ds.x1); x <= std::min(x2, ds.x2); x++) {
        size_t i = static_cast<size_t>(ds.masked) + static_cast<size_t>(x - ds.x1);
        if (MaskCol[i] < 0) continue;
        size_t ci = ds.clip + static_cast<size_t>(x - ds.x1);
        double iscale = MaskDepth[i] / V.yproj;
        DrawMaskedColumn(x, ClipTop[ci] + 1, ClipBottom[ci] - 1, *pic, MaskCol[i], ds.tm, iscale,
                         ColormapFor(MaskLight[i]));
        MaskCol[i] = -1;
    }
}

struct VisSprite {
    int x1, x2;
    double depth;
    double xl;     // screen x of the picture's left edge
    double xscale; // pixels per texel across
    double tm;     // top of the picture above the eye
    double gx, gy;
    int picture;
    bool flip;
    int light; // colormap
};

bool OnFrontSide(double x, double y, const PSeg &s) {
    return (s.x2 - s.x1) * (y - s.y1) - (s.y2 - s.y1) * (x - s.x1) < 0;
}

std::vector<int16_t> SprTop, SprBottom;

void DrawSprite(const VisSprite &vs) {
    const Picture *pic = SpritePicture(vs.picture);
    if (!pic) return;
    for (int x = vs.x1; x <= vs.x2; x++)
        SprTop[static_cast<size_t>(x)] = -2, SprBottom[static_cast<size_t>(x)] = -2;
    // The farthest seg in front of the sprite holds the tightest opening.
    for (int i = static_cast<int>(DrawSegs.size()) - 1; i >= 0; i--) {
        DrawSeg &ds = DrawSegs[static_cast<size_t>(i)];
        if (ds.x1 > vs.x2 || ds.x2 < vs.x1) continue;
        const PSeg &s = PSegs[static_cast<size_t>(ds.seg)];
        if (ds.mindepth > vs.depth || (ds.maxdepth > vs.depth && OnFrontSide(vs.gx, vs.gy, s))) {
            RenderMaskedRange(ds, vs.x1, vs.x2);
            continue;
        }
        for (int x = std::max(ds.x1, vs.x1); x <= std::min(ds.x2, vs.x2); x++) {
            size_t ci = ds.clip + static_cast<size_t>(x - ds.x1);
            if (SprTop[static_cast<size_t>(x)] == -2) SprTop[static_cast<size_t>(x)] = ClipTop[ci];
            if (SprBottom[static_cast<size_t>(x)] == -2) SprBottom[static_cast<size_t>(x)] = ClipBottom[ci];
        }
    }
    double iscale = vs.depth / V.yproj;
    const uint8_t *cm = ColormapFor(vs.light);
    for (int x = vs.x1; x <= vs.x2; x++) {
        int top = SprTop[static_cast<size_t>(x)], bot = SprBottom[static_cast<size_t>(x)];
        if (top == -2) top = -1;
        if (bot == -2) bot = static_cast<int16_t>(V.h);
        int c = static_cast<int>((x + 0.5 - vs.xl) / vs.xscale);
        c = std::clamp(c, 0, pic->w - 1);
        if (vs.flip) c = pic->w - 1 - c;
        DrawMaskedColumn(x, top + 1, bot - 1, *pic, c, vs.tm, iscale, cm);
    }
}

std::vector<VisSprite> VisSprites;

void ProjectSprites() {
    VisSprites.clear();
    for (const PThing &t : PThings) {
        double gx = t.x - V.x, gy = t.y - V.y;
        double f = gx * V.fx + gy * V.fy;
        if (f < 4) continue;
        double sx = gx * V.rx + gy * V.ry;
        if (std::fabs(sx) > f * 4) continue;
        // The rotation seen from the eye: 1 faces us, counting round.
        double toward = std::atan2(gy, gx) * 32768.0 / M_PI;
        uint16_t rel = static_cast<uint16_t>(static_cast<int>(std::lround(toward)) - t.angle + 4096 * 9);
        int rot = rel >> 13;
        bool flip = false;
        int pic = SpriteFrame(t.sprite, rot, &flip);
        const Picture *p = SpritePicture(pic);
        if (!p) continue;
        double xscale = V.xproj / f;
        double xcentre = V.cx + sx * xscale;
        double left = flip ? p->w - p->leftofs : p->leftofs;
        double xl = xcentre - left * xscale;
        double xr = xl + p->w * xscale;
        int x1 = std::max(static_cast<int>(std::ceil(xl - 0.5)), 0);
        int x2 = std::min(static_cast<int>(std::ceil(xr - 0.5)) - 1, V.w - 1);
        if (x1 > x2) continue;
        int sec = PreviewSectorAt(t.x, t.y);
        if (sec < 0) continue;
        const PSector &S = Secs[static_cast<size_t>(sec)];
        double z = HangsFromCeiling(t.type) >= 0 ? S.ceilh - HangsFromCeiling(t.type) : S.floorh;
        VisSprite vs;
        vs.x1 = x1;
        vs.x2 = x2;
        vs.depth = f;
        vs.xl = xl;
        vs.xscale = xscale;
        vs.tm = z + p->topofs - V.z;
        vs.gx = t.x;
        vs.gy = t.y;
        vs.picture = pic;
        vs.flip = flip;
        vs.light = ScaleLight[LightNum(S.light, 0)][ScaleIndex(f)];
        VisSprites.push_back(vs);
    }
    std::sort(VisSprites.begin(), VisSprites.end(),
              [](const VisSprite &a, const VisSprite &b) { return a.depth > b.depth; });
}

void DrawMasked() {
    SprTop.assign(static_cast<size_t>(V.w), -2);
    SprBottom.assign(static_cast<size_t>(V.w), -2);
    for (const VisSprite &vs : VisSprites)
        DrawSprite(vs);
    for (int i = static_cast<int>(DrawSegs.size()) - 1; i >= 0; i--)
        RenderMaskedRange(DrawSegs[static_cast<size_t>(i)], 0, V.w - 1);
}

// ---- Preparing the level ---------------------------------------------------------

int CopyNode(NPtr n) {
    int index = static_cast<int>(PNodes.size());
    PNodes.emplace_back();
    PNode nd;
    nd.x = n->x, nd.y = n->y, nd.dx = n->dx, nd.dy = n->dy;
    nd.box[0][0] = n->minx1, nd.box[0][1] = n->maxx1, nd.box[0][2] = n->miny1, nd.box[0][3] = n->maxy1;
    nd.box[1][0] = n->minx2, nd.box[1][1] = n->maxx2, nd.box[1][2] = n->miny2, nd.box[1][3] = n->maxy2;
    nd.child[0] = (n->child1 & NF_SSECTOR) ? ~static_cast<int>(n->child1 & ~NF_SSECTOR) : CopyNode(n->node1);
    nd.child[1] = (n->child2 & NF_SSECTOR) ? ~static_cast<int>(n->child2 & ~NF_SSECTOR) : CopyNode(n->node2);
    PNodes[static_cast<size_t>(index)] = nd;
    return index;
}

} // namespace

uint8_t PreviewMissingColour() {
    return static_cast<uint8_t>(TranslateToDoomColor(LIGHTMAGENTA));
}

void PreviewRelease() {
    Sides.clear();
    Secs.clear();
    PSegs.clear();
    Subs.clear();
    PNodes.clear();
    PThings.clear();
    OwnVertexes.clear();
    ForgetGraphics();
    Prepared = false;
}

bool PreviewPrepare() {
    PreviewRelease();
    MakeLightTables();
    LoadGraphics();

    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, KIND_THING, 0);
    std::vector<LineDef> lines(LineDefs, LineDefs + NumLineDefs);
    std::vector<SideDef> sides(SideDefs, SideDefs + NumSideDefs);
    std::vector<Sector> sectors(Sectors, Sectors + NumSectors);
    std::vector<Thing> things(Things, Things + NumThings);
    OwnVertexes.assign(Vertexes, Vertexes + NumVertexes);

    for (const Sector &s : sectors) {
        PSector p;
        p.floorh = s.floorh;
        p.ceilh = s.ceilh;
        p.floorflat = FlatNumber(s.floort);
        p.ceilflat = FlatNumber(s.ceilt);
        p.light = std::clamp<int>(s.light, 0, 255);
        Secs.push_back(p);
    }
    for (const SideDef &s : sides) {
        PSide p;
        p.xoff = s.xoff;
        p.yoff = s.yoff;
        p.upper = TextureNumber(s.tex1);
        p.lower = TextureNumber(s.tex2);
        p.middle = TextureNumber(s.tex3);
        p.sector = (s.sector >= 0 && s.sector < static_cast<int>(Secs.size())) ? s.sector : -1;
        Sides.push_back(p);
    }

    // The builder takes only LineDefs that join two vertices and have a side
    // with a Sector; it works on the level's arrays, which it only reads, and
    // keeps the vertices it adds in ours.
    std::vector<int16_t> keep;
    for (int n = 0; n < NumLineDefs; n++) {
        const LineDef &l = lines[static_cast<size_t>(n)];
        bool ok = l.start >= 0 && l.start < NumVertexes && l.end >= 0 && l.end < NumVertexes;
        if (!ok) continue;
        auto sideok = [&](int sd) {
            return sd >= 0 && sd < static_cast<int>(Sides.size()) &&
                   Sides[static_cast<size_t>(sd)].sector >= 0;
        };
        if (sideok(l.sidedef1) || sideok(l.sidedef2)) keep.push_back(static_cast<int16_t>(n));
    }
    if (keep.empty()) return false;

    // Segs of the LineDefs kept, as the saver makes them.
    SEPtr seglist = nullptr, lastseg = nullptr;
    auto addseg = [&](int n, int16_t a, int16_t b, int16_t flip) {
        SEPtr seg = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
        seg->start = a;
        seg->end = b;
        seg->angle = static_cast<uint16_t>(
            ComputeAngle(OwnVertexes[static_cast<size_t>(b)].x - OwnVertexes[static_cast<size_t>(a)].x,
                         OwnVertexes[static_cast<size_t>(b)].y - OwnVertexes[static_cast<size_t>(a)].y));
        seg->linedef = static_cast<int16_t>(n);
        seg->flip = flip;
        seg->dist = 0;
        StoreInSegList(seg, &seglist, &lastseg);
    };
    for (int16_t n : keep) {
        const LineDef &l = lines[static_cast<size_t>(n)];
        auto sideok = [&](int sd) {
            return sd >= 0 && sd < static_cast<int>(Sides.size()) &&
                   Sides[static_cast<size_t>(sd)].sector >= 0;
        };
        if (sideok(l.sidedef1)) addseg(n, l.start, l.end, 0);
        if (sideok(l.sidedef2)) addseg(n, l.end, l.start, 1);
    }

    NodesNewVertexFn oldnew = NodesNewVertex;
    NodesProgressFn oldprogress = NodesProgress;
    NodesNewVertex = AddOwnVertex;
    NodesProgress = nullptr;
    NodesTooLarge = 0;
    lastnodeline = nullptr;
    Segs = LastSeg = nullptr;
    SSectors = LastSSector = nullptr;
    Nodes = nullptr;
    NumSegs = NumSSectors = NumNodes = 0;
    ObjectsNeeded(KIND_VERTEX, 0);
    NPtr root = nullptr;
    uint16_t rootss = 0;
    int made = CreateNodes(&root, &rootss, seglist);
    Nodes = root;
    NodesNewVertex = oldnew;
    NodesProgress = oldprogress;
    lastnodeline = nullptr; // it points into the segs released below

    // Our copies of the results.
    std::vector<SEPtr> seglistv;
    for (SEPtr s = Segs; s; s = s->next)
        seglistv.push_back(s);
    for (SEPtr s : seglistv) {
        // Every seg keeps its place, so that the sub-sectors' numbers hold;
        // one that names no vertex of ours is drawn as nothing.
        if (s->start < 0 || s->end < 0 || static_cast<size_t>(s->start) >= OwnVertexes.size() ||
            static_cast<size_t>(s->end) >= OwnVertexes.size() || s->linedef < 0 ||
            s->linedef >= NumLineDefs) {
            PSeg none{};
            none.front = none.back = -1;
            none.side = 0;
            PSegs.push_back(none);
            continue;
        }
        const LineDef &l = lines[static_cast<size_t>(s->linedef)];
        PSeg p;
        const Vertex &a = OwnVertexes[static_cast<size_t>(s->start)],
                     &b = OwnVertexes[static_cast<size_t>(s->end)];
        p.x1 = a.x, p.y1 = a.y, p.x2 = b.x, p.y2 = b.y;
        p.offset = s->dist;
        int front = s->flip ? l.sidedef2 : l.sidedef1, back = s->flip ? l.sidedef1 : l.sidedef2;
        p.side = front;
        p.front = Sides[static_cast<size_t>(front)].sector;
        p.back = (back >= 0 && back < static_cast<int>(Sides.size()))
                     ? Sides[static_cast<size_t>(back)].sector
                     : -1;
        // A LineDef not marked two-sided is a wall whatever lies behind it.
        if (!(l.flags & 4)) p.back = -1;
        p.flags = l.flags;
        const Vertex &ls = OwnVertexes[static_cast<size_t>(l.start)],
                     &le = OwnVertexes[static_cast<size_t>(l.end)];
        p.lightadjust = ls.y == le.y ? -1 : ls.x == le.x ? 1 : 0;
        PSegs.push_back(p);
    }
    for (SSPtr s = SSectors; s; s = s->next) {
        PSub p;
        p.first = s->first;
        p.num = s->num;
        p.first = std::clamp(p.first, 0, static_cast<int>(PSegs.size()));
        p.num = std::clamp(p.num, 0, static_cast<int>(PSegs.size()) - p.first);
        p.sector = -1;
        for (int i = 0; i < p.num && p.sector < 0; i++)
            p.sector = PSegs[static_cast<size_t>(p.first + i)].front;
        Subs.push_back(p);
    }
    if (made && root)
        RootNode = CopyNode(root);
    else
        RootNode = ~static_cast<int>(rootss & ~NF_SSECTOR);
    ForgetBuilderResults();
    bool treeok = RootNode >= 0 || static_cast<size_t>(~RootNode) < Subs.size();
    for (const PNode &nd : PNodes)
        for (int c : nd.child)
            if (c < 0 && static_cast<size_t>(~c) >= Subs.size()) treeok = false;
    if (Subs.empty() || !treeok) {
        PreviewRelease();
        return false;
    }

    for (const Thing &t : things) {
        const char *name = GetThingSprite(t.type);
        if (!name) continue;
        int sp = SpriteNumber(name);
        if (sp < 0) continue;
        PThing p;
        p.x = t.xpos;
        p.y = t.ypos;
        p.angle = static_cast<uint16_t>(static_cast<int>(t.angle) * 65536 / 360);
        p.type = t.type;
        p.sprite = sp;
        PThings.push_back(p);
    }
    Prepared = true;
    return true;
}

int PreviewSectorAt(double x, double y) {
    if (!Prepared) return -1;
    int child = RootNode;
    while (child >= 0) {
        const PNode &nd = PNodes[static_cast<size_t>(child)];
        child = nd.child[PointSide(x, y, nd)];
    }
    return Subs[static_cast<size_t>(~child)].sector;
}

void PreviewRender(const PreviewCamera &cam, uint8_t *out, int width, int height, int fullheight) {
    if (width <= 0 || height <= 0) return;
    std::memset(out, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!Prepared) return;
    V.w = width;
    V.h = height;
    V.out = out;
    V.cx = width / 2.0;
    V.cy = height / 2.0;
    double ref = std::min(static_cast<double>(width), std::max(fullheight, height) * 4.0 / 3.0);
    V.xproj = ref / 2.0;
    // The game's pixels are 1.2 times as tall as wide on its 4:3 picture.
    V.yproj = V.xproj * 1.2;
    V.x = cam.x;
    V.y = cam.y;
    V.z = cam.z;
    V.angle = cam.angle;
    double a = cam.angle * (2 * M_PI / 65536.0);
    V.fx = std::cos(a), V.fy = std::sin(a);
    V.rx = std::sin(a), V.ry = -std::cos(a);
    V.tx.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; x++)
        V.tx[static_cast<size_t>(x)] = (x + 0.5 - V.cx) / V.xproj;
    V.ceilclip.assign(static_cast<size_t>(width), -1);
    V.floorclip.assign(static_cast<size_t>(width), static_cast<int16_t>(height));
    Solid.clear();
    NumPlanes = 0;
    PlaneIndex.clear();
    DrawSegs.clear();
    ClipTop.clear();
    ClipBottom.clear();
    MaskCol.clear();
    MaskDepth.clear();
    MaskLight.clear();
    SubsDrawn.clear();

    RenderNode(RootNode);
    DrawPlanes();
    ProjectSprites();
    DrawMasked();
}
