// Temporary swap files sent to a folder of the test's own, so that a test
// can count them and see that none outlives the level.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "swapmem/swapmem.h"

namespace fixture {

// The swap files in a folder.
inline std::vector<std::string> SwapFiles(const std::string &dir) {
    std::vector<std::string> v;
    for (auto &e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("{TALVER}", 0) == 0) v.push_back(e.path().string());
    return v;
}

// While in use, TMPDIR names the folder, where the swapper, made ready
// afresh, puts its files.
struct SwapFolder {
    std::string oldtmp;
    bool hadtmp = false;

    void Use(const std::string &folder) {
        const char *old = std::getenv("TMPDIR");
        hadtmp = old != nullptr;
        oldtmp = old ? old : "";
        ::setenv("TMPDIR", folder.c_str(), 1);
        InitSwap();
        TakeSwapHistory();
    }
    // TMPDIR as it was before Use.
    void Restore() const {
        if (hadtmp)
            ::setenv("TMPDIR", oldtmp.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
};

} // namespace fixture
