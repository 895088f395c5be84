// Time to draw a large level into a 640 x 480 framebuffer: 7000 map lines
// and 1000 circles per frame, as the editor's map display would.
//
//   build/gfx_draw [WAD]    (default /usr/share/games/doom/freedoom1.wad)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "support/wadwriter.h"
#include "zelk/hooks.h"

namespace {

struct Line {
    int x0, y0, x1, y1;
};
struct Circle {
    int x, y, r;
};

// WAD numbers are little-endian. The cast back to 16 bits restores the sign: the bytes FE FF give
// 0xFFFE, which becomes -2.
int16_t S16(const uint8_t *p) {
    return static_cast<int16_t>(p[0] | p[1] << 8);
}
// The top byte is made unsigned before its shift, because a value of 0x80 or more would otherwise
// move a bit into the sign of an int.
int32_t S32(const uint8_t *p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
}

// The LineDefs and Things of the level with the most LineDefs.
bool LoadLargestLevel(const std::string &path, std::vector<Line> &lines, std::vector<Circle> &circles,
                      std::string &name) {
    fixture::Bytes w;
    // A missing file has to end here with false, which sends main to its random lines, before
    // ReadFile is asked for it.
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    w = fixture::ReadFile(path);
    // The header takes 12 bytes, with the entry count at offset 4 and the directory's offset at 8.
    if (w.size() < 12) return false;
    int32_t n = S32(&w[4]), dir = S32(&w[8]);
    struct Entry {
        std::string name;
        int32_t start, size;
    };
    std::vector<Entry> e;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t *d = &w[static_cast<size_t>(dir) + 16 * i];
        // A name of eight letters, such as LINEDEFS, fills its field with no zero byte after it,
        // so the length is capped at 8.
        e.push_back({std::string(reinterpret_cast<const char *>(d + 8),
                                 strnlen(reinterpret_cast<const char *>(d + 8), 8)),
                     S32(d), S32(d + 4)});
    }
    size_t best = 0;
    int32_t bestCount = -1;
    // A level's marker comes first, then THINGS, then LINEDEFS, hence i + 2; the bound leaves room
    // up to VERTEXES at i + 4. A LineDef takes 14 bytes, so size / 14 is their number. On a tie
    // the earlier level stays.
    for (size_t i = 0; i + 4 < e.size(); ++i)
        if (e[i + 2].name == "LINEDEFS" && e[i + 2].size / 14 > bestCount)
            best = i, bestCount = e[i + 2].size / 14;
    if (bestCount < 0) return false;
    name = e[best].name;
    // Levels use the same lump names, so the search keeps to the ten entries after the chosen
    // marker. The pointers lead into e, which must not grow while they are in use.
    auto find = [&](const char *lump) -> const Entry * {
        for (size_t i = best + 1; i < e.size() && i <= best + 10; ++i)
            if (e[i].name == lump) return &e[i];
        return nullptr;
    };
    const Entry *ld = find("LINEDEFS"), *vx = find("VERTEXES"), *th = find("THINGS");
    if (!ld || !vx || !th) return false;
    for (int32_t i = 0; i < ld->size / 14; ++i) {
        // A LineDef begins with the numbers of its two vertices, and a vertex is an x and a y of
        // two bytes each. LineDef 3 is thus at byte 42 of its lump and vertex 10 at byte 40 of its
        // own.
        const uint8_t *p = &w[static_cast<size_t>(ld->start) + 14 * i];
        int a = S16(p), b = S16(p + 2);
        const uint8_t *va = &w[static_cast<size_t>(vx->start) + 4 * a],
                      *vb = &w[static_cast<size_t>(vx->start) + 4 * b];
        lines.push_back({S16(va), S16(va + 2), S16(vb), S16(vb + 2)});
    }
    for (int32_t i = 0; i < th->size / 10; ++i) {
        const uint8_t *p = &w[static_cast<size_t>(th->start) + 10 * i];
        // The radius comes from the Thing's position in the list, not from its type: 16, 32, 48,
        // 64, then 16 again.
        circles.push_back({S16(p), S16(p + 2), 16 + (i % 4) * 16});
    }
    return true;
}

// Gives the median time in milliseconds, so that a few interrupted frames do not shift the result.
// For 200 repeats that is element 100 of the sorted times; repeats must be at least 1.
double Frame(const std::vector<Line> &lines, const std::vector<Circle> &circles, int repeats) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        ClearScreen();
        SetColor(WHITE);
        for (const Line &l : lines)
            DrawMapLine(l.x0, l.y0, l.x1, l.y1);
        SetColor(LIGHTGREEN);
        for (const Circle &c : circles)
            DrawMapCircle(c.x, c.y, c.r);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    InstallHooks();
    std::string wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    std::vector<Line> lines;
    std::vector<Circle> circles;
    std::string level;
    if (!LoadLargestLevel(wad, lines, circles, level)) {
        // No real level at hand: random lines over a level-sized area.
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> pos(-4000, 4000), len(-200, 200);
        for (int i = 0; i < 7000; ++i) {
            int x = pos(rng), y = pos(rng);
            lines.push_back({x, y, x + len(rng), y + len(rng)});
        }
        for (int i = 0; i < 1000; ++i)
            circles.push_back({pos(rng), pos(rng), 32});
        level = "random";
    }
    size_t ownLines = lines.size(), ownCircles = circles.size();
    // Exactly 7000 lines and 1000 circles, repeating the level's own.
    for (size_t i = 0; lines.size() < 7000; ++i)
        lines.push_back(lines[i]);
    lines.resize(7000);
    for (size_t i = 0; circles.size() < 1000; ++i)
        circles.push_back(circles[i]);
    circles.resize(1000);

    PlatformSelectHeadless(true);
    if (PlatformOpenDisplay(PlatformRegisterDriver("VESA"), 2) != 0) return 1;
    GfxMode = -2;
    ScrMaxX = 639, ScrMaxY = 479, ScrCenterX = 319, ScrCenterY = 239;
    int minx = 32767, maxx = -32768, miny = 32767, maxy = -32768;
    for (const Line &l : lines) {
        minx = std::min({minx, l.x0, l.x1}), maxx = std::max({maxx, l.x0, l.x1});
        miny = std::min({miny, l.y0, l.y1}), maxy = std::max({maxy, l.y0, l.y1});
    }
    CenterMapAroundCoords((minx + maxx) / 2, (miny + maxy) / 2);
    std::printf("level %s of %s (%zu LineDefs, %zu Things): %zu lines, %zu circles, map %d x %d units\n",
                level.c_str(), wad.c_str(), ownLines, ownCircles, lines.size(), circles.size(), maxx - minx,
                maxy - miny);
    struct View {
        const char *what;
        float scale;
    } views[] = {
        {"whole level on screen", std::min(600.0f / (maxx - minx), 440.0f / (maxy - miny))},
        {"scale 1/8 (the editor's initial zoom)", 0.125f},
        {"scale 1 (most lines clipped)", 1.0f},
        {"scale 4 (nearly all clipped)", 4.0f},
    };
    for (const View &v : views) {
        Scale = v.scale;
        double ms = Frame(lines, circles, 200);
        std::printf("  %-36s scale %.4f: %.3f ms per frame (median of 200)\n", v.what, Scale, ms);
    }
    PlatformCloseDisplay();
    return 0;
}
