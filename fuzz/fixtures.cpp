// Small valid WADs for the fuzz targets.
#include "fuzz/fixtures.h"

using namespace fixture;

namespace fuzz {

namespace {

// Transparent holes along diagonals.
bool Diagonals(int x, int y) {
    return (x + y) % 5 == 0;
}

// Two rooms joined by a two-sided LineDef, so that the node builder has a
// partition to make.
LevelData TwoRooms() {
    LevelData l;
    l.vertexes = {{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}, {64, 64}};
    l.sectors = {{0, 128, "FLAT1", "FLAT2", 160, 0, 0}, {16, 112, "FLAT2", "FLAT1", 200, 1, 3}};
    auto side = [&](int16_t sector) { l.sidedefs.push_back({0, 0, "-", "-", "WALL1", sector}); };
    auto line = [&](int16_t a, int16_t b, int16_t s1, int16_t s2, int16_t flags) {
        l.linedefs.push_back({a, b, flags, 0, 0, s1, s2});
    };
    // SideDefs 0 to 2 face the first room and 3 to 5 the second; 6 and 7 are the two faces of the
    // shared line. The line calls below rely on this order.
    for (int16_t s : {0, 0, 0, 1, 1, 1, 0, 1})
        side(s);
    // Each line runs clockwise around its room, so its first SideDef, on the right, faces inwards;
    // -1 means no second side.
    line(0, 1, 0, -1, 1);
    line(1, 2, 1, -1, 1);
    line(3, 0, 2, -1, 1);
    line(2, 4, 3, -1, 1);
    line(4, 5, 4, -1, 1);
    line(5, 3, 5, -1, 1);
    // Running down from vertex 2 to 3, this line has the first room on its right, so SideDef 6
    // comes first.
    line(2, 3, 6, 7, 4);
    l.things = {{32, 32, 90, 1, 7}, {200, 64, 180, 2, 7}};
    // Vertex 6 is used by no LineDef: the loader drops it.
    return l;
}

} // namespace

Wad SampleMainWad() {
    Wad w("IWAD");
    w.Add("PLAYPAL", MakePalette());
    w.AddLevel("E1M1", SquareRoom());
    w.AddLevel("E1M2", TwoRooms());
    w.Add("PNAMES", PackPNames({"PATCHA", "PATCHB", "NOPATCH"}));
    w.Add("TEXTURE1", PackTextures({{"WALL1", 64, 64, {{0, 0, 0}, {-8, 20, 1}}},
                                    {"WALL2", 32, 16, {{0, 0, 1}, {4, 4, 2}}}}));
    w.Add("TEXTURE2", PackTextures({{"GRSTNPB", 16, 8, {{0, 0, 0}}}}));
    w.Add("PATCHA", PackPicture(PatternPicture(32, 16, 21)));
    w.Add("PATCHB", PackPicture(PatternPicture(12, 10, 37, Diagonals)));
    w.Add("S_START");
    w.Add("SPRA0", PackPicture(PatternPicture(9, 7, 3, Diagonals)));
    w.Add("S_END");
    w.Add("F1_START");
    w.Add("FLAT1", PatternFlat(5));
    w.Add("F1_END");
    w.Add("F2_START");
    w.Add("FLAT2", PatternFlat(9));
    w.Add("F2_END");
    return w;
}

Wad SamplePatchWad() {
    Wad w("PWAD");
    LevelData l = SquareRoom();
    l.things.push_back({64, 64, 0, 3001, 7});
    w.AddLevel("E1M1", l);
    w.AddLevel("E2M1", SquareRoom());
    // This WAD has no PNAMES of its own, so patch 1 is PATCHB through the list in the main WAD.
    w.Add("TEXTURE2", PackTextures({{"NEWTEX", 32, 32, {{0, 0, 1}}}}));
    return w;
}

} // namespace fuzz
