// Shared set-up for the editor tests: a folder per test, the headless
// display with an input script, levels put straight into the level arrays
// (fixture::PutLevel), and a way to read what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "edit/edit.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "mouse/mouse.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/levelbuilder.h"
#include "support/openwads.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace editfix {

// Whether the text is drawn with its top left at (x, y) in the colour: every
// pixel of its glyphs has that colour on the screen.
inline bool TextShown(int x, int y, const std::string &text, int colour) {
    int shown = TranslateToDoomColor(colour) & (PlatformScreenColours() <= 16 ? 15 : 255);
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t *g = PlatformGlyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 8; col++)
                if (g[row] & (0x80 >> col))
                    if (PlatformScreenPixel(x + 8 * static_cast<int>(i) + col, y + row) != shown)
                        return false;
    }
    return true;
}

// The colour number shown at a screen pixel, as the program names colours
// (the palette entry translated back in 256-colour modes).
inline int ColourAt(int x, int y) {
    int p = PlatformScreenPixel(x, y);
    for (int c = 0; c < 16; c++)
        if ((TranslateToDoomColor(c) & (PlatformScreenColours() <= 16 ? 15 : 255)) == p) return c;
    return -1;
}

class EditorTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = fixture::TempDir("edit");
        PlatformSelectHeadless(true);
        PlatformResetInput();
        InitSwap();
        oldexpert = Expert;
        oldinfo = InfoShown;
        oldmain = MainWad;
    }
    void TearDown() override {
        TermGfx();
        fixture::ForgetLevelAndWads();
        Expert = oldexpert;
        InfoShown = oldinfo;
        MainWad = oldmain;
        PlatformResetInput();
        std::filesystem::remove_all(dir);
    }
    std::string Path(const std::string &n) const { return dir + "/" + n; }
    void OpenDisplay() {
        testing::internal::CaptureStdout();
        InitGfx();
        testing::internal::GetCapturedStdout();
        CheckMouseDriver();
    }
    void Script(std::initializer_list<const char *> lines) {
        for (const char *l : lines)
            PlatformPushInputLine(l);
    }
    // Writes the WAD as the main WAD and opens it, quietly.
    void OpenMain(const fixture::Wad &w, const std::string &name = "MAIN.WAD") {
        mainwad = Path(name);
        MainWad = mainwad.c_str();
        fixture::OpenMainQuietly(w, mainwad);
    }
    void OpenPatch(const fixture::Wad &w, const std::string &name) {
        fixture::OpenPatchQuietly(w, Path(name));
    }
    std::string dir, mainwad;
    Bool oldexpert = 0, oldinfo = 1;
    const char *oldmain = nullptr;
};

// The editor loop at scale 1 driven by input-script lines: the base of the
// loop tests.
class LoopFixture : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        oldscale = InitialScale;
        InitialScale = 1;
    }
    void TearDown() override {
        InitialScale = oldscale;
        EditorTest::TearDown();
    }
    // Puts the level in and opens the display; the view will start centred
    // on the middle of the level's bounds.
    void Start(const fixture::LevelData &l) {
        fixture::PutLevel(l);
        OpenDisplay();
        cx = (MapMinX + MapMaxX) / 2;
        cy = (MapMinY + MapMaxY) / 2;
    }
    void Run(const std::vector<std::string> &lines) {
        for (const std::string &l : lines)
            PlatformPushInputLine(l.c_str());
        EditorLoop(1, 1);
    }

  public:
    // The mouse at map point (x, y) at scale 1 with the view as it starts.
    std::string At(int x, int y, int buttons = 0) const {
        return "mouse " + std::to_string(ScrCenterX + (x - cx)) + " " +
               std::to_string(ScrCenterY + (cy - y)) + " " + std::to_string(buttons);
    }

  protected:
    int16_t oldscale = 1;
    int cx = 0, cy = 0;
};

} // namespace editfix
