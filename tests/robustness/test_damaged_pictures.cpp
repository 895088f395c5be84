// Pictures damaged in the ways fuzzing found, drawn on the headless
// 256-colour screen: what can be decoded shows, the rest stays as it was.
// (The sanitizer build, scripts/test-sanitize.sh, also checks that nothing
// is computed with undefined behaviour on the way.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/wadwriter.h"
#include "textures/screen.h"
#include "textures/textures.h"
#include "wads/wads.h"

using namespace fixture;

namespace {

constexpr int Ground = 250;

void SetOffset(Bytes &pic, int column, uint32_t offset) {
    for (int i = 0; i < 4; i++)
        pic[8 + 4 * column + i] = static_cast<uint8_t>(offset >> (8 * i));
}

class DamagedPictures : public testing::Test {
  protected:
    void Open(const Bytes &pic) {
        dir = TempDir("damagedpic");
        Wad w("IWAD");
        w.Add("PLAYPAL", MakePalette());
        w.Add("PIC", pic);
        w.Write(dir + "/D.WAD");
        OpenMainWad((dir + "/D.WAD").c_str());
        texscreen::Open256();
        PlatformPushInputLine("poll 1000000");
        PlatformBar(0, 0, ScrMaxX, ScrMaxY, Ground);
    }
    void TearDown() override {
        texscreen::Close();
        CloseWadFiles();
    }
    std::string dir;
};

} // namespace

TEST_F(DamagedPictures, FirstColumnOffsetsFarOutsideTheEntryLeaveOnlyThatColumnEmpty) {
    // Column 0's offset lies far outside the entry, so no block of column
    // data is read; the other columns are each read on their own.
    Picture p;
    p.width = 3;
    p.height = 2;
    p.pixels = {11, 12, 13, 21, 22, 23};
    for (uint32_t bad : {0x80000000u, 0xffffffffu, 0x7fffffffu}) {
        SCOPED_TRACE(bad);
        Bytes pic = PackPicture(p);
        SetOffset(pic, 0, bad);
        Open(pic);
        DisplayPic(100, 50, 355, 177, "PIC");
        EXPECT_EQ(PlatformScreenPixel(100, 50), Ground);
        EXPECT_EQ(PlatformScreenPixel(100, 51), Ground);
        EXPECT_EQ(PlatformScreenPixel(101, 50), 12);
        EXPECT_EQ(PlatformScreenPixel(102, 51), 23);
        TearDown();
    }
}
