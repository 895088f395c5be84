// Shared set-up for the level check tests: the headless 16-colour display,
// the log in a temporary file, small texture lists, fixture levels that
// are consistent (one room, two rooms) and a way to answer and read the
// boxes the checks show.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editobj/checks.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "platform/display.h"
#include "platform/input.h"
#include "support/boxshots.h"
#include "support/invariants.h"
#include "support/screentext.h"
#include "support/wadwriter.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace checkfix {

using fixture::LevelData;

// One room (0,0)-(256,256): Vertexes 0 (0,0), 1 (0,256), 2 (256,256),
// 3 (256,0); LineDefs 0->1, 1->2, 2->3, 3->0, one-sided and impassable,
// first sides (SideDefs 0..3) facing inwards into Sector 0.
inline LevelData OneRoom() {
    return fixture::SquareRoom();
}

// Two rooms side by side: A (0,0)-(256,256) is Sector 0, B (256,0)-(512,256)
// Sector 1, both floor 0 and ceiling 128.  LineDef 2 (Vertex 2 (256,256) to
// 3 (256,0)) is the wall between them, two-sided, SideDef 2 facing A and
// SideDef 3 facing B, no textures.  The others are one-sided with their
// first sides facing inwards: 0 (0->1), 1 (1->2), 3 (3->0) of A with
// SideDefs 0, 1, 4; 4 (2->4), 5 (4->5), 6 (5->3) of B with SideDefs 5, 6, 7.
inline LevelData TwoRooms() {
    LevelData l;
    l.vertexes = {{0, 0}, {0, 256}, {256, 256}, {256, 0}, {512, 256}, {512, 0}};
    l.sectors = {{0, 128, "FLOOR01", "FLOOR03", 160, 0, 0}, {0, 128, "FLOOR01", "FLOOR03", 160, 0, 0}};
    l.sidedefs = {{0, 0, "-", "-", "GRSTNPB", 0}, {0, 0, "-", "-", "GRSTNPB", 0},
                  {0, 0, "-", "-", "-", 0},       {0, 0, "-", "-", "-", 1},
                  {0, 0, "-", "-", "GRSTNPB", 0}, {0, 0, "-", "-", "GRSTNPB", 1},
                  {0, 0, "-", "-", "GRSTNPB", 1}, {0, 0, "-", "-", "GRSTNPB", 1}};
    l.linedefs = {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 4, 0, 0, 2, 3},
                  {3, 0, 1, 0, 0, 4, -1}, {2, 4, 1, 0, 0, 5, -1}, {4, 5, 1, 0, 0, 6, -1},
                  {5, 3, 1, 0, 0, 7, -1}};
    l.things = {{128, 128, 90, 1, 7}};
    return l;
}

// The five editable entries of two levels are the same, byte for byte.
inline testing::AssertionResult SameLevel(const LevelData &a, const LevelData &b) {
    using namespace fixture;
    const char *bad = nullptr;
    if (PackThings(a.things) != PackThings(b.things))
        bad = "THINGS";
    else if (PackLineDefs(a.linedefs) != PackLineDefs(b.linedefs))
        bad = "LINEDEFS";
    else if (PackSideDefs(a.sidedefs) != PackSideDefs(b.sidedefs))
        bad = "SIDEDEFS";
    else if (PackVertexes(a.vertexes) != PackVertexes(b.vertexes))
        bad = "VERTEXES";
    else if (PackSectors(a.sectors) != PackSectors(b.sectors))
        bad = "SECTORS";
    if (!bad) return testing::AssertionSuccess();
    return testing::AssertionFailure() << bad << " differ";
}

// The screen as the boxes draw it: a box's text in the colour.
inline bool TextAt(const fixture::ScreenPicture &pic, int x, int y, const std::string &text, int colour) {
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t *g = PlatformGlyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 8; col++) {
                int px = x + 8 * static_cast<int>(i) + col, py = y + row;
                if (px < 0 || py < 0 || px >= pic.width || py >= pic.height) return false;
                bool on = g[row] & (0x80 >> col);
                uint32_t c = pic.pixels[static_cast<size_t>(py) * pic.width + px];
                if (on && c != static_cast<uint32_t>(colour)) return false;
            }
    }
    return true;
}

class CheckTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = fixture::TempDir("checks");
        shots.dir = dir;
        old = {Quieter, Expert, Debug, VideoMode, logfile};
        oldTextures = {DefaultWallTexture, DefaultUpperTexture, DefaultLowerTexture};
        Quieter = 1; // no beeps
        Expert = 0;
        Debug = 1;
        logfile = std::tmpfile();
        VideoMode = 0;
        InitSwap();
        PlatformSelectHeadless(true);
        PlatformResetInput();
        testing::internal::CaptureStdout();
        InitGfx();
        testing::internal::GetCapturedStdout();
        UseMouse = 0;
        Scale = 1.0f;
        OrigX = OrigY = -5000; // far from every fixture object
        DefaultWallTexture = "WALLDEF";
        DefaultUpperTexture = "UPPERDEF";
        DefaultLowerTexture = "LOWERDEF";
        WTexture = walls;
        NumWTexture = static_cast<int16_t>(sizeof walls / sizeof walls[0]);
        FTexture = flats;
        NumFTexture = static_cast<int16_t>(sizeof flats / sizeof flats[0]);
    }
    void TearDown() override {
        EXPECT_EQ(shots.asked, shots.taken) << "answers queued for boxes that were not shown or not checked";
        // A poll line at the end answers "no key" unless answers were left.
        PlatformPushInputLine("poll 1");
        EXPECT_FALSE(PlatformKeyWaiting()) << "answers left over";
        TermGfx();
        PlatformResetInput();
        ForgetLevelData();
        MadeChanges = MadeMapChanges = 0;
        WTexture = FTexture = nullptr;
        NumWTexture = NumFTexture = 0;
        std::fclose(logfile);
        Quieter = old.quieter;
        Expert = old.expert;
        Debug = old.debug;
        VideoMode = old.videomode;
        logfile = old.log;
        DefaultWallTexture = oldTextures[0];
        DefaultUpperTexture = oldTextures[1];
        DefaultLowerTexture = oldTextures[2];
        std::filesystem::remove_all(dir);
    }

    // Answers and photographs of the boxes the checks show (support/boxshots.h).
    void Answer(const std::string &keys) { shots.Answer(keys); }
    testing::AssertionResult Boxes(const std::vector<std::pair<std::string, std::string>> &want) {
        return shots.Boxes(want);
    }
    // Everything logged so far.
    std::string Log() {
        std::fflush(logfile);
        std::rewind(logfile);
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, logfile)) > 0)
            s.append(buf, n);
        std::fseek(logfile, 0, SEEK_END);
        return s;
    }
    // The view is centred on that object (as GoToObject leaves it).
    testing::AssertionResult ViewedAt(int objtype, int objnum) {
        int x = 0, y = 0;
        GetObjectCoords(objtype, objnum, &x, &y);
        if (OrigX == x && OrigY == y) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "view at (" << OrigX << ", " << OrigY << "), object at (" << x << ", " << y << ")";
    }
    bool ViewMoved() const { return OrigX != -5000 || OrigY != -5000; }

    std::string dir;
    fixture::BoxShots shots;
    struct {
        Bool quieter, expert, debug;
        int16_t videomode;
        FILE *log;
    } old{};
    std::vector<const char *> oldTextures;
    char wall0[9] = "-", wall1[9] = "GRSTNPB", wall2[9] = "WALLDEF", wall3[9] = "UPPERDEF",
         wall4[9] = "LOWERDEF";
    char *walls[5] = {wall0, wall1, wall2, wall3, wall4};
    char flat0[9] = "FLOOR01", flat1[9] = "FLOOR03", flat2[9] = "F_SKY1";
    char *flats[3] = {flat0, flat1, flat2};
};

} // namespace checkfix
