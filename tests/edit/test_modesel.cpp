// The selection carried from one edit mode to the next by Tab and Shift+Tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "edit/editor_fixture.h"
#include "objects/objects.h"

using editfix::EditorTest;

namespace {

std::vector<int> Numbers(SelPtr list) {
    std::vector<int> v;
    for (SelPtr p = list; p; p = p->next)
        v.push_back(p->objnum);
    return v;
}

SelPtr ListOf(std::initializer_list<int> numbers) {
    SelPtr list = nullptr;
    for (int n : numbers)
        SelectObject(&list, n);
    return list;
}

// A triangle (LineDefs 0-2, Sector 0) beside a square (LineDefs 3-6,
// Sector 1); Sector 2 has no sides at all.  LineDef 7 is a loose line whose
// only SideDef has no Sector (made before any Sector existed).
fixture::LevelData TriangleAndSquare() {
    fixture::LevelData l;
    l.vertexes = {{0, 0},     {0, 128}, {128, 0}, {256, 0}, {256, 128},
                  {384, 128}, {384, 0}, {500, 0}, {500, 64}};
    l.sectors = {{0, 128, "F", "C", 160, 0, 0}, {0, 128, "F", "C", 160, 0, 0}, {0, 128, "F", "C", 160, 0, 0}};
    const int16_t tri[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (auto &e : tri) {
        l.sidedefs.push_back({0, 0, "-", "-", "W", 0});
        l.linedefs.push_back({e[0], e[1], 1, 0, 0, static_cast<int16_t>(l.sidedefs.size() - 1), -1});
    }
    for (int i = 0; i < 4; i++) {
        l.sidedefs.push_back({0, 0, "-", "-", "W", 1});
        l.linedefs.push_back({static_cast<int16_t>(3 + i), static_cast<int16_t>(3 + (i + 1) % 4), 1, 0, 0,
                              static_cast<int16_t>(l.sidedefs.size() - 1), -1});
    }
    l.sidedefs.push_back({0, 0, "-", "-", "W", -1});
    l.linedefs.push_back({7, 8, 1, 0, 0, static_cast<int16_t>(l.sidedefs.size() - 1), -1});
    return l;
}

TEST_F(EditorTest, SelectionCarriedBetweenModes) {
    fixture::PutLevel(TriangleAndSquare());
    const struct {
        int from, to;
        std::initializer_list<int> selected;
        std::vector<int> carried; // newest first
    } cases[] = {
        // The triangle's LineDefs give its three vertices, each once.
        {KIND_LINEDEF, KIND_VERTEX, {0, 1, 2}, {1, 0, 2}},
        // Its vertices give back the LineDefs with both ends selected.
        {KIND_VERTEX, KIND_LINEDEF, {0, 1, 2}, {2, 1, 0}},
        {KIND_VERTEX, KIND_LINEDEF, {0, 1}, {0}},
        // The triangle's LineDefs give its Sector, and the Sector without
        // sides; the loose LineDef's SideDef without a Sector is passed over.
        {KIND_LINEDEF, KIND_SECTOR, {0, 1, 2}, {2, 0}},
        {KIND_LINEDEF, KIND_SECTOR, {3, 4, 5, 6}, {2, 1}},
        {KIND_LINEDEF, KIND_SECTOR, {0}, {2}},
        // A Sector gives every LineDef with a side in it.
        {KIND_SECTOR, KIND_LINEDEF, {1}, {6, 5, 4, 3}},
        {KIND_SECTOR, KIND_LINEDEF, {2}, {}},
        // Any other pair carries nothing.
        {KIND_THING, KIND_VERTEX, {0}, {}},
        {KIND_VERTEX, KIND_THING, {0, 1}, {}},
        {KIND_SECTOR, KIND_THING, {0}, {}},
        {KIND_THING, KIND_SECTOR, {0}, {}},
    };
    for (const auto &c : cases) {
        SelPtr sel = ListOf(c.selected);
        SelPtr carried = CarrySelection(c.from, c.to, sel);
        EXPECT_EQ(Numbers(carried), c.carried) << "from " << c.from << " to " << c.to;
        EXPECT_EQ(Numbers(sel).size(), c.selected.size()) << "the old selection is left alone";
        ForgetSelection(&carried);
        ForgetSelection(&sel);
    }
    EXPECT_EQ(CarrySelection(KIND_LINEDEF, KIND_SECTOR, nullptr), nullptr);
}

} // namespace
