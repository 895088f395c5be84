// Set-up for the node builder and saver tests: levels made of a few LineDefs,
// loaded through the program's own loader from a fixture main WAD, saved with
// SaveLevelData, and the saved patch WAD read back entry by entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "levels/level_fixture.h"
#include "levels/levels.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "nodes/nodes.h"
#include "support/wadwriter.h"
#include "zelk/zelk.h"

namespace savefix {

using fixture::MakeLevel;
using fixture::Wall;

// Room A (0..128) and room B (128..256) share the two-sided wall x = 128,
// drawn southwards with A on its first side.
inline fixture::LevelData TwoSquareRooms() {
    return MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}},
                     {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1}, {2, 4, 1, -1}, {4, 5, 1, -1},
                      {5, 3, 1, -1}},
                     2);
}

// A saved WAD read back.
struct Saved {
    std::string type;
    int32_t count = 0, dirstart = 0;
    int64_t filesize = 0;
    std::vector<std::string> names;
    std::vector<int32_t> starts, sizes;
    std::map<std::string, fixture::Bytes> data;
    const fixture::Bytes &operator[](const std::string &n) const { return data.at(n); }
};

inline int32_t Get32(const fixture::Bytes &b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                   uint32_t(b[at + 3]) << 24);
}

inline Saved ReadSaved(const std::string &path) {
    fixture::Bytes f = fixture::ReadFile(path);
    Saved s;
    s.filesize = int64_t(f.size());
    s.type.assign(f.begin(), f.begin() + 4);
    s.count = Get32(f, 4);
    s.dirstart = Get32(f, 8);
    for (int i = 0; i < s.count; i++) {
        size_t e = size_t(s.dirstart) + 16 * size_t(i);
        int32_t start = Get32(f, e), size = Get32(f, e + 4);
        std::string name(reinterpret_cast<const char *>(&f[e + 8]),
                         strnlen(reinterpret_cast<const char *>(&f[e + 8]), 8));
        s.names.push_back(name);
        s.starts.push_back(start);
        s.sizes.push_back(size);
        s.data[name] = fixture::Bytes(f.begin() + start, f.begin() + start + size);
    }
    return s;
}

// 16-bit words of an entry, each as an unsigned value.
inline std::vector<int> Words(const fixture::Bytes &b) {
    std::vector<int> w;
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        w.push_back(b[i] | b[i + 1] << 8);
    return w;
}

// Expected words, written with signed or unsigned numbers alike.
inline std::vector<int> W(std::initializer_list<int> v) {
    std::vector<int> w;
    for (int x : v)
        w.push_back(x & 0xffff);
    return w;
}

class SaveTest : public levelfix::LevelTest {
  protected:
    void SetUp() override {
        levelfix::LevelTest::SetUp();
        Expert = 1;
        Quieter = 1; // the beeps of a level without nodes would only wait
        SplitFactor = 8;
        SaveUiBatch = 0;
    }
    void TearDown() override {
        // The log of a test that opened one.
        if (logfile) std::fclose(logfile);
        logfile = nullptr;
        Debug = 0;
        Expert = 0;
        Quieter = 0;
        SplitFactor = 8;
        SaveUiBatch = 0;
        NodesPlainSearch = 0;
        NodesThreads = 1;
        NodesNewVertex = nullptr;
        NodesProgress = nullptr;
        levelfix::LevelTest::TearDown();
    }
    // A main WAD holding the level as E1M1 (and E1M9 after it), loaded.
    void LoadLevel(const fixture::LevelData &l) {
        fixture::Wad w("IWAD");
        w.Add("PLAYPAL", fixture::Bytes(768, 1));
        w.AddLevel("E1M1", l);
        w.AddLevel("E1M9", fixture::SquareRoom());
        OpenMain(w);
        Load(1, 1);
    }
    // Saves with the geometry marked changed (rebuilding, as Expert is set)
    // and reads the file back.
    Saved Save(bool mapchanged = true) {
        if (mapchanged) MadeMapChanges = 1;
        testing::internal::CaptureStdout();
        saved_ok = SaveLevelData(Path("OUT.WAD").c_str());
        printed = testing::internal::GetCapturedStdout();
        return saved_ok ? ReadSaved(Path("OUT.WAD")) : Saved{};
    }
    Saved BuildAndSave(const fixture::LevelData &l) {
        LoadLevel(l);
        return Save();
    }
    Bool saved_ok = 0;
    std::string printed;
};

} // namespace savefix
