// Shared set-up for the tests of the standard shapes, the miscellaneous
// operations and the preferences: the headless display, a main WAD with a
// palette, wall textures and flats, and input scripts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/objects_fixture.h"
#include "objects/test_sectorops_rooms.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"

namespace shapesfix {

class MenuTest : public objfix::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        fixture::Wad w("IWAD");
        w.Add("PLAYPAL", fixture::MakePalette());
        w.Add("PNAMES", fixture::PackPNames({"WPATCH"}));
        w.Add("TEXTURE1", fixture::PackTextures({{"W128", 128, 64, {{0, 0, 0}}},
                                                 {"W64", 64, 64, {{0, 0, 0}}},
                                                 {"WALL1", 64, 64, {{0, 0, 0}}}}));
        w.Add("F1_START").Add("FLAT5", fixture::Bytes(4096, 64)).Add("FLOOR01", fixture::Bytes(4096, 62));
        w.Add("FLOOR03", fixture::Bytes(4096, 63)).Add("F1_END").Add("F2_START").Add("F2_END");
        w.Write(dir + "/MENUS.WAD");
        testing::internal::CaptureStdout();
        OpenMainWad((dir + "/MENUS.WAD").c_str());
        ReadWTextureNames();
        ReadFTextureNames();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        ForgetWTextureNames();
        ForgetFTextureNames();
        CloseWadFiles();
        DialogTest::TearDown();
    }
    // Input script lines, in order.
    void Keys(const std::vector<std::string> &lines) {
        for (const std::string &l : lines)
            PlatformPushInputLine(l.c_str());
    }
    // A screenshot taken when the program next waits for input; its path.
    std::string Shot(const std::string &name) {
        std::string path = dir + "/" + name + ".png";
        PlatformPushInputLine(("shot " + path).c_str());
        return path;
    }
    // After the call: every queued line was used.
    void ExpectAllKeysUsed() {
        PlatformPushInputLine("poll 1");
        EXPECT_FALSE(PlatformKeyWaiting()) << "keys left unread";
        PlatformResetInput();
    }
};

inline bool Shows(const std::string &shot, const std::string &text) {
    return fixture::ShowsText(fixture::ReadScreenShot(shot), text);
}

} // namespace shapesfix
