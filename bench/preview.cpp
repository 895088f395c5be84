// Pictures per second of the 3D preview on a real level, drawn and put on
// the headless display as the preview does, at 640 x 480 and 1920 x 1080.
//
//   build/preview [WAD] [LEVEL] [SECONDS]
//
// WAD defaults to freedoom1.wad, LEVEL to E1M5, SECONDS (per measurement) to
// 2.  The busiest spots are found first: from every Thing of the level in
// eight directions, the views that take longest at 320 x 240; then each of
// the five busiest is drawn for the given time at each size, and the median
// and the slowest of the five are printed with the time to prepare the
// level (its BSP and graphics).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "platform/display.h"
#include "preview/preview.h"
#include "support/levelbuilder.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/game.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Spot {
    PreviewCamera cam;
    double cost = 0;
};

PreviewCamera CameraAt(double x, double y, uint16_t angle) {
    PreviewCamera c;
    c.x = x;
    c.y = y;
    c.angle = angle;
    int s = PreviewSectorAt(x, y);
    ObjectsNeeded(KIND_SECTOR, 0);
    c.z = (s >= 0 ? Sectors[s].floorh : 0) + 41;
    return c;
}

// Pictures per second from one spot at one size, the frame put on the
// display each time.
double Rate(const PreviewCamera &cam, int w, int h, double seconds) {
    std::vector<uint8_t> frame(static_cast<size_t>(w) * static_cast<size_t>(h));
    PreviewRender(cam, frame.data(), w, h, h);
    int n = 0;
    auto t0 = Clock::now();
    while (Seconds(t0) < seconds) {
        PreviewRender(cam, frame.data(), w, h, h);
        PlatformPutImage(0, 0, w, h, frame.data(), PLATFORM_COPY_PUT);
        n++;
    }
    return n / Seconds(t0);
}

} // namespace

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    const char *level = argc > 2 ? argv[2] : "E1M5";
    double seconds = argc > 3 ? std::atof(argv[3]) : 2.0;
    int episode = 0, mission = 0;
    if (!fixture::ParseLevelName(level, &episode, &mission)) return 2;
    PlatformSelectHeadless(true);
    if (!fixture::OpenRealMainWad(wad)) return 0;
    ChooseGame(); // the sprites are named by the game definitions
    ReadLevelData(episode, mission);

    auto t0 = Clock::now();
    if (!PreviewPrepare()) {
        std::fprintf(stderr, "%s: nothing to draw\n", level);
        return 1;
    }
    double prepare = Seconds(t0);

    std::vector<Spot> spots;
    ObjectsNeeded(KIND_THING, 0);
    std::vector<Thing> things(Things, Things + NumThings);
    std::vector<uint8_t> small(320 * 240);
    for (const Thing &t : things) {
        if (PreviewSectorAt(t.xpos, t.ypos) < 0) continue;
        for (int d = 0; d < 8; d++) {
            Spot s;
            s.cam = CameraAt(t.xpos, t.ypos, static_cast<uint16_t>(d * 8192));
            auto t1 = Clock::now();
            for (int i = 0; i < 3; i++)
                PreviewRender(s.cam, small.data(), 320, 240, 240);
            s.cost = Seconds(t1);
            spots.push_back(s);
        }
    }
    std::sort(spots.begin(), spots.end(), [](const Spot &a, const Spot &b) { return a.cost > b.cost; });
    spots.resize(std::min<size_t>(spots.size(), 5));

    std::fprintf(stderr, "%s of %s: %d LineDefs, %d Things; prepared in %.3f s; %zu busiest spots\n", level,
                 wad, NumLineDefs, NumThings, prepare, spots.size());
    const int sizes[][3] = {{640, 480, 2}, {1920, 1080, 7}};
    for (const auto &sz : sizes) {
        // Each size is a fresh start of the display in its mode.
        GfxResetForTests();
        VideoMode = sz[2];
        InitGfx();
        std::vector<double> rates;
        for (const Spot &s : spots)
            rates.push_back(Rate(s.cam, ScrMaxX + 1, ScrMaxY + 1, seconds));
        std::vector<double> sorted = rates;
        std::sort(sorted.begin(), sorted.end());
        std::fprintf(
            stderr, "%d x %d: median %.0f pictures per second, slowest spot %.0f (at %.0f, %.0f facing %d)\n",
            ScrMaxX + 1, ScrMaxY + 1, sorted[sorted.size() / 2], sorted[0],
            spots[static_cast<size_t>(std::min_element(rates.begin(), rates.end()) - rates.begin())].cam.x,
            spots[static_cast<size_t>(std::min_element(rates.begin(), rates.end()) - rates.begin())].cam.y,
            spots[static_cast<size_t>(std::min_element(rates.begin(), rates.end()) - rates.begin())]
                    .cam.angle *
                360 / 65536);
        TermGfx();
    }
    PreviewRelease();
    ForgetLevelData();
    CloseWadFiles();
    return 0;
}
