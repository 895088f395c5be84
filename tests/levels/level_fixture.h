// Shared set-up for the level and swapper tests: a folder per test, a main
// WAD opened from it, temporary swap files sent to a folder of their own, and
// everything released afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/levels.h"
#include "memory/memory.h"
#include "support/levelbuilder.h"
#include "support/openwads.h"
#include "support/swapfolder.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"

namespace levelfix {

using fixture::SwapFiles;

class LevelTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = fixture::TempDir("levels");
        swapdir = dir + "/tmp";
        std::filesystem::create_directory(swapdir);
        swapping.Use(swapdir);
    }
    void TearDown() override {
        SetMemoryLimit(0);
        fixture::ForgetLevelAndWads();
        EXPECT_TRUE(SwapFiles(swapdir).empty()) << "a swap file outlived the level";
        swapping.Restore();
        std::filesystem::remove_all(dir);
    }
    std::string Path(const std::string &n) const { return dir + "/" + n; }
    // Writes the WAD as the main WAD and opens it, quietly.
    void OpenMain(const fixture::Wad &w) { fixture::OpenMainQuietly(w, Path("MAIN.WAD")); }
    void OpenPatch(const fixture::Wad &w, const std::string &name) {
        fixture::OpenPatchQuietly(w, Path(name));
    }
    // Loads a level and returns what it printed.
    std::string Load(int episode, int mission) {
        testing::internal::CaptureStdout();
        ReadLevelData(episode, mission);
        return testing::internal::GetCapturedStdout();
    }
    std::string dir, swapdir;
    fixture::SwapFolder swapping;
};

// A level with enough of every record to make the arrays span several
// 4096-byte pages: a row of n rooms side by side (n up to 1000).
inline fixture::LevelData RowOfRooms(int n) {
    fixture::LevelData l;
    for (int r = 0; r < n; r++) {
        int16_t x = static_cast<int16_t>(r * 32), v = static_cast<int16_t>(r * 4);
        int16_t s = static_cast<int16_t>(r * 4);
        l.vertexes.push_back({x, 0});
        l.vertexes.push_back({x, 64});
        l.vertexes.push_back({static_cast<int16_t>(x + 24), 64});
        l.vertexes.push_back({static_cast<int16_t>(x + 24), 0});
        l.sectors.push_back({static_cast<int16_t>(r), 128, "FLOOR01", "CEIL" + std::to_string(r % 10), 160,
                             static_cast<int16_t>(r % 7), static_cast<int16_t>(r)});
        for (int i = 0; i < 4; i++) {
            l.sidedefs.push_back({static_cast<int16_t>(r), static_cast<int16_t>(i), "-", "-",
                                  "WALL" + std::to_string(i), static_cast<int16_t>(r)});
            l.linedefs.push_back({static_cast<int16_t>(v + i), static_cast<int16_t>(v + (i + 1) % 4), 1,
                                  static_cast<int16_t>(i), static_cast<int16_t>(r % 3),
                                  static_cast<int16_t>(s + i), -1});
        }
        l.things.push_back({static_cast<int16_t>(x + 24), 32, 90, static_cast<int16_t>(1 + r % 4), 7});
    }
    return l;
}

inline fixture::Bytes ArrayBytes(const void *p, size_t n) {
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return fixture::Bytes(b, b + n);
}

} // namespace levelfix
