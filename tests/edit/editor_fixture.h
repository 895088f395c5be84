// Shared set-up for the editor tests: a folder per test, the headless
// display with an input script, a level put straight into the level arrays,
// and a way to read what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "edit/edit.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "mouse/mouse.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/wadwriter.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace editfix {

inline void CopyName(char out[8], const std::string &s) {
    std::memset(out, 0, 8);
    std::memcpy(out, s.data(), s.size() < 8 ? s.size() : 8);
}

// Puts a level into the level arrays as the loader would leave it.
inline void SetLevel(const fixture::LevelData &l) {
    ResizeLevelArray(KIND_THING, static_cast<int32_t>(l.things.size()));
    ResizeLevelArray(KIND_LINEDEF, static_cast<int32_t>(l.linedefs.size()));
    ResizeLevelArray(KIND_SIDEDEF, static_cast<int32_t>(l.sidedefs.size()));
    ResizeLevelArray(KIND_VERTEX, static_cast<int32_t>(l.vertexes.size()));
    ResizeLevelArray(KIND_SECTOR, static_cast<int32_t>(l.sectors.size()));
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    for (size_t n = 0; n < l.things.size(); n++) {
        const auto &t = l.things[n];
        Things[n] = {t.x, t.y, t.angle, t.type, t.when};
    }
    for (size_t n = 0; n < l.linedefs.size(); n++) {
        const auto &d = l.linedefs[n];
        LineDefs[n] = {d.start, d.end, d.flags, d.type, d.tag, d.sidedef1, d.sidedef2};
    }
    for (size_t n = 0; n < l.sidedefs.size(); n++) {
        const auto &s = l.sidedefs[n];
        SideDefs[n].xoff = s.xoff;
        SideDefs[n].yoff = s.yoff;
        CopyName(SideDefs[n].tex1, s.upper);
        CopyName(SideDefs[n].tex2, s.lower);
        CopyName(SideDefs[n].tex3, s.middle);
        SideDefs[n].sector = s.sector;
    }
    MapMinX = MapMinY = 32767;
    MapMaxX = MapMaxY = -32768;
    for (size_t n = 0; n < l.vertexes.size(); n++) {
        Vertexes[n] = {l.vertexes[n].x, l.vertexes[n].y};
        if (Vertexes[n].x < MapMinX) MapMinX = Vertexes[n].x;
        if (Vertexes[n].x > MapMaxX) MapMaxX = Vertexes[n].x;
        if (Vertexes[n].y < MapMinY) MapMinY = Vertexes[n].y;
        if (Vertexes[n].y > MapMaxY) MapMaxY = Vertexes[n].y;
    }
    for (size_t n = 0; n < l.sectors.size(); n++) {
        const auto &s = l.sectors[n];
        Sectors[n].floorh = s.floorh;
        Sectors[n].ceilh = s.ceilh;
        CopyName(Sectors[n].floort, s.floort);
        CopyName(Sectors[n].ceilt, s.ceilt);
        Sectors[n].light = s.light;
        Sectors[n].special = s.special;
        Sectors[n].tag = s.tag;
    }
}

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
        ForgetLevelData();
        ForgetWTextureNames();
        ForgetFTextureNames();
        CloseWadFiles();
        Level = nullptr;
        MadeChanges = MadeMapChanges = 0;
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
        w.Write(Path(name));
        mainwad = Path(name);
        MainWad = mainwad.c_str();
        testing::internal::CaptureStdout();
        OpenMainWad(MainWad);
        testing::internal::GetCapturedStdout();
    }
    void OpenPatch(const fixture::Wad &w, const std::string &name) {
        w.Write(Path(name));
        testing::internal::CaptureStdout();
        OpenPatchWad(Path(name).c_str());
        testing::internal::GetCapturedStdout();
    }
    std::string dir, mainwad;
    Bool oldexpert = 0, oldinfo = 1;
    const char *oldmain = nullptr;
};

} // namespace editfix
