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

using fixture::RowOfRooms;

inline fixture::Bytes ArrayBytes(const void *p, size_t n) {
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return fixture::Bytes(b, b + n);
}

} // namespace levelfix
