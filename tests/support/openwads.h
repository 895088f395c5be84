// Fixture WADs written to a file and opened as the program opens them, with
// its messages kept off the test's output; and the level, the texture lists
// and the WAD files released again.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "levels/levels.h"
#include "support/wadwriter.h"
#include "wads/wads.h"

namespace fixture {

// Writes the WAD to path and opens it as the main WAD.
inline void OpenMainQuietly(const Wad &w, const std::string &path) {
    w.Write(path);
    testing::internal::CaptureStdout();
    OpenMainWad(path.c_str());
    testing::internal::GetCapturedStdout();
}

// Writes the WAD to path and opens it as a patch WAD.
inline void OpenPatchQuietly(const Wad &w, const std::string &path) {
    w.Write(path);
    testing::internal::CaptureStdout();
    OpenPatchWad(path.c_str());
    testing::internal::GetCapturedStdout();
}

// No level, no texture lists, no WAD files, no changes.
inline void ForgetLevelAndWads() {
    ForgetLevelData();
    ForgetWTextureNames();
    ForgetFTextureNames();
    CloseWadFiles();
    Level = nullptr;
    MadeChanges = MadeMapChanges = 0;
}

} // namespace fixture
