// The preview on every level of freedoom1.wad: prepared, and drawn from its
// Things in four directions, without touching the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "levels/level_fixture.h"
#include "levels/levels.h"
#include "preview/preview.h"
#include "zelk/game.h"

namespace {

const char *const Freedoom = "/usr/share/games/doom/freedoom1.wad";

class PreviewFreedoomTest : public levelfix::LevelTest {
  protected:
    void TearDown() override {
        PreviewRelease();
        Game = GAME_HERETIC;
        levelfix::LevelTest::TearDown();
    }
};

TEST_F(PreviewFreedoomTest, EveryLevelFromItsThings) {
    if (!std::filesystem::exists(Freedoom)) GTEST_SKIP() << "needs freedoom";
    testing::internal::CaptureStdout();
    OpenMainWad(Freedoom);
    ChooseGame();
    testing::internal::GetCapturedStdout();
    std::vector<uint8_t> pic(320 * 200);
    for (int e = 1; e <= 4; e++)
        for (int m = 1; m <= 9; m++) {
            Load(e, m);
            int16_t counts[5] = {NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors};
            ASSERT_TRUE(PreviewPrepare()) << "E" << e << "M" << m;
            std::vector<Thing> things(Things, Things + NumThings);
            int drawn = 0, blank = 0;
            for (size_t t = 0; t < things.size(); t += 4) {
                int sec = PreviewSectorAt(things[t].xpos, things[t].ypos);
                // A closed Sector (a door, a crusher) shows nothing from inside.
                if (sec < 0 || Sectors[sec].ceilh - Sectors[sec].floorh < 8) continue;
                for (int d = 0; d < 4; d++) {
                    PreviewCamera cam;
                    cam.x = things[t].xpos;
                    cam.y = things[t].ypos;
                    cam.z = std::min(Sectors[sec].floorh + 41, Sectors[sec].ceilh - 4);
                    cam.angle = static_cast<uint16_t>(d * 16384 + 4000);
                    PreviewRender(cam, pic.data(), 320, 200, 200);
                    drawn++;
                    // In the dark (light below 64) a picture may well be black.
                    if (Sectors[sec].light >= 64 &&
                        std::all_of(pic.begin(), pic.end(), [](uint8_t c) { return c == 0; }))
                        blank++;
                }
            }
            PreviewRelease();
            EXPECT_GT(drawn, 0) << "E" << e << "M" << m;
            EXPECT_EQ(blank, 0) << "E" << e << "M" << m;
            int16_t after[5] = {NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors};
            EXPECT_TRUE(std::equal(counts, counts + 5, after)) << "E" << e << "M" << m;
            EXPECT_EQ(MadeChanges, 0);
            EXPECT_EQ(MadeMapChanges, 0);
            ForgetLevelData();
        }
}

} // namespace
