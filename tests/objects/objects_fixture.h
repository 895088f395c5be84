// Shared set-up for the object operation tests: a small map of two rooms
// with shuffled numbering, and a view of a level that names objects by what
// they are (coordinates, offsets, heights) instead of by number, so that a
// renumbering fault shows up as a changed view.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "levels/level_fixture.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "objects/objects.h"
#include "platform/input.h"
#include "support/boxshots.h"
#include "support/invariants.h"
#include "swapmem/swapmem.h"
#include "support/screentext.h"
#include "support/swapfolder.h"
#include "support/wadwriter.h"
#include "zelk/zelk.h"

namespace objfix {

using fixture::LevelData;

class ObjectsTest : public testing::Test {
  protected:
    void SetUp() override {
        oldquieter = Quieter;
        oldexpert = Expert;
        Quieter = 1; // no beeps (they wait 100 ms each)
        Expert = 0;
    }
    void TearDown() override {
        ForgetLevelData();
        MadeChanges = MadeMapChanges = 0;
        Quieter = oldquieter;
        Expert = oldexpert;
    }
    Bool oldquieter = 0, oldexpert = 0;
};

// With the headless display open in the 16-colour mode, for operations that
// ask questions or show messages.  Answer() queues the keys; every message
// box is photographed when it waits for its key, and Boxes() checks what
// the boxes showed.
// Objects tests whose swap files go to a folder of their own, checked to be
// empty when the level is forgotten.
class SwappingObjectsTest : public ObjectsTest {
  protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        dir = fixture::TempDir("objswap");
        swapping.Use(dir);
    }
    void TearDown() override {
        SetMemoryLimit(0);
        ForgetLevelData();
        EXPECT_TRUE(fixture::SwapFiles(dir).empty()) << "a swap file outlived the level";
        swapping.Restore();
        std::filesystem::remove_all(dir);
        ObjectsTest::TearDown();
    }
    std::string dir;
    fixture::SwapFolder swapping;
};

class DialogTest : public ObjectsTest {
  protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        dir = fixture::TempDir("objdialogs");
        shots.dir = dir;
        oldmode = VideoMode;
        VideoMode = 0;
        PlatformSelectHeadless(true);
        PlatformResetInput();
        testing::internal::CaptureStdout();
        InitGfx();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        EXPECT_EQ(shots.asked, shots.taken) << "keys queued for message boxes that were not shown";
        TermGfx();
        PlatformResetInput();
        VideoMode = oldmode;
        std::filesystem::remove_all(dir);
        ObjectsTest::TearDown();
    }
    // One key per character: y, n, or a space for "any key"; the boxes
    // shown since the last call (support/boxshots.h).
    void Answer(const std::string &keys) { shots.Answer(keys); }
    testing::AssertionResult Boxes(const std::vector<std::pair<std::string, std::string>> &want) {
        return shots.Boxes(want);
    }
    std::string dir;
    fixture::BoxShots shots;
    int16_t oldmode = 0;
};

// Two rooms side by side, A (0,0)-(256,256) and B (256,0)-(512,256),
// sharing the two-sided wall x = 256; first sides face inwards.  Room A's
// west and south walls share one SideDef (as packed levels do), a stray
// one-sided LineDef far east has a SideDef with no Sector (-1), and Sector
// "30" is used by no SideDef.  Vertexes, SideDefs and Sectors are stored in
// a shuffled order so that references point both ways across every number.
// Identities: a Vertex is its position, a SideDef its xoff, a Sector its
// floorh; every LineDef has a distinct type.  Everything is shifted by
// (dx, dy).
inline LevelData TwoRooms(int dx = 0, int dy = 0) {
    // Logical vertex positions.
    std::vector<fixture::VertexRec> pos = {{0, 0},     {0, 256}, {256, 256}, {256, 0},
                                           {512, 256}, {512, 0}, {1000, 0},  {1000, 64}};
    const int vperm[] = {5, 2, 7, 0, 3, 6, 1, 4}; // logical vertex i is stored at vperm[i]
    const int sperm[] = {6, 0, 4, 7, 2, 5, 1, 3}; // logical SideDef i at sperm[i]
    const int secperm[] = {2, 0, 1};              // logical Sector i at secperm[i]
    LevelData l;
    l.vertexes.resize(pos.size());
    for (size_t i = 0; i < pos.size(); i++)
        l.vertexes[vperm[i]] = {static_cast<int16_t>(pos[i].x + dx), static_cast<int16_t>(pos[i].y + dy)};
    // Logical SideDefs: xoff 100 + i; sector logical index or -1.
    const int sidesector[] = {0, 0, 0, 1, 1, 1, 1, -1};
    l.sidedefs.resize(8);
    for (int i = 0; i < 8; i++)
        l.sidedefs[sperm[i]] = {static_cast<int16_t>(100 + i),
                                0,
                                "-",
                                "-",
                                "WALL" + std::to_string(i),
                                static_cast<int16_t>(sidesector[i] < 0 ? -1 : secperm[sidesector[i]])};
    l.sectors.resize(3);
    for (int i = 0; i < 3; i++)
        l.sectors[secperm[i]] = {
            static_cast<int16_t>(10 * i),        128, "FLOOR0" + std::to_string(i), "CEIL", 160, 0,
            static_cast<int16_t>(i == 0 ? 5 : 0)};
    struct {
        int s, e, flags, side1, side2;
    } lines[] = {
        {0, 1, 1, 0, -1}, // A west, going up (shares SideDef 0 with A south)
        {1, 2, 1, 1, -1}, // A top, going east
        {2, 3, 4, 2, 3},  // shared wall, going down: A on the right, B on the left
        {3, 0, 1, 0, -1}, // A south, going west
        {2, 4, 1, 4, -1}, // B top, going east
        {4, 5, 1, 5, -1}, // B east, going down
        {5, 3, 1, 6, -1}, // B south, going west
        {6, 7, 1, 7, -1}, // stray LineDef whose side has no Sector
    };
    int type = 0;
    for (auto &ln : lines)
        l.linedefs.push_back({static_cast<int16_t>(vperm[ln.s]), static_cast<int16_t>(vperm[ln.e]),
                              static_cast<int16_t>(ln.flags), static_cast<int16_t>(type++), 0,
                              static_cast<int16_t>(ln.side1 < 0 ? -1 : sperm[ln.side1]),
                              static_cast<int16_t>(ln.side2 < 0 ? -1 : sperm[ln.side2])});
    l.linedefs[1].tag = 5; // A top triggers Sector "0" (tag 5)
    l.things = {
        {64, 64, 0, 1, 7}, {300, 100, 90, 2001, 7}, {300, 100, 180, 2002, 7}, {128, 200, 270, 3004, 7}};
    for (auto &t : l.things) {
        t.x = static_cast<int16_t>(t.x + dx);
        t.y = static_cast<int16_t>(t.y + dy);
    }
    return l;
}

// The number at which logical object i of TwoRooms is stored.
inline int TwoRoomsVertex(int i) {
    return std::vector<int>{5, 2, 7, 0, 3, 6, 1, 4}[i];
}
inline int TwoRoomsSideDef(int i) {
    return std::vector<int>{6, 0, 4, 7, 2, 5, 1, 3}[i];
}
inline int TwoRoomsSector(int i) {
    return std::vector<int>{2, 0, 1}[i];
}

// A view of a level by identities, order-free: every LineDef as its end
// positions, fields and sides, every SideDef as its xoff and Sector, every
// Sector as its floor height, every Thing as its fields.
struct View {
    std::multiset<std::string> linedefs, sidedefs, sectors, things, vertexes;
    bool operator==(const View &o) const = default;
};

inline std::string SectorKey(const LevelData &l, int s) {
    if (s < 0) return "S-";
    if (s >= int(l.sectors.size())) return "S?" + std::to_string(s);
    return "S" + std::to_string(l.sectors[s].floorh);
}

inline std::string SideKey(const LevelData &l, int s) {
    if (s < 0) return "-";
    if (s >= int(l.sidedefs.size())) return "?" + std::to_string(s);
    return std::to_string(l.sidedefs[s].xoff) + "/" + SectorKey(l, l.sidedefs[s].sector);
}

inline std::string PosKey(const LevelData &l, int v) {
    if (v < 0 || v >= int(l.vertexes.size())) return "(?" + std::to_string(v) + ")";
    return "(" + std::to_string(l.vertexes[v].x) + "," + std::to_string(l.vertexes[v].y) + ")";
}

inline std::string LineKey(const LevelData &l, const fixture::LineDefRec &d) {
    return PosKey(l, d.start) + "->" + PosKey(l, d.end) + " f" + std::to_string(d.flags) + " t" +
           std::to_string(d.type) + " g" + std::to_string(d.tag) + " R[" + SideKey(l, d.sidedef1) + "] L[" +
           SideKey(l, d.sidedef2) + "]";
}

inline View ViewOf(const LevelData &l) {
    View v;
    for (auto &d : l.linedefs)
        v.linedefs.insert(LineKey(l, d));
    for (size_t i = 0; i < l.sidedefs.size(); i++)
        v.sidedefs.insert(SideKey(l, int(i)));
    for (size_t i = 0; i < l.sectors.size(); i++)
        v.sectors.insert(SectorKey(l, int(i)));
    for (auto &t : l.things)
        v.things.insert(std::to_string(t.x) + "," + std::to_string(t.y) + " a" + std::to_string(t.angle) +
                        " t" + std::to_string(t.type));
    for (size_t i = 0; i < l.vertexes.size(); i++)
        v.vertexes.insert(PosKey(l, int(i)));
    return v;
}

inline std::string Describe(const View &v) {
    std::string s;
    for (auto *set : {&v.linedefs, &v.sidedefs, &v.sectors, &v.things, &v.vertexes}) {
        for (auto &e : *set)
            s += "  " + e + "\n";
        s += "  --\n";
    }
    return s;
}

// Numbers of a selection list, front to back.
inline std::vector<int> ListOf(SelPtr list) {
    std::vector<int> v;
    for (SelPtr c = list; c; c = c->next)
        v.push_back(c->objnum);
    return v;
}

// A list holding the numbers so that it reads front to back as given.
inline SelPtr MakeList(const std::vector<int> &front_to_back) {
    SelPtr list = nullptr;
    for (auto it = front_to_back.rbegin(); it != front_to_back.rend(); ++it)
        SelectObject(&list, *it);
    return list;
}

} // namespace objfix
