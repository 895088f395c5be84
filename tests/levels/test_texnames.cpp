/*
 * Checks the sorted name lists that the wall and flat readers build from whatever WADs are open.
 * Walls come from the TEXTURE1 and TEXTURE2 entries plus a leading "-", flats from the names of
 * the directory entries that follow F1_START and F2_START. Each test opens its WADs first, runs
 * both readers, then compares the global arrays and their counts with the expected names. Three
 * tests build small WADs in memory, whole or damaged; the last takes an installed WAD and derives
 * the expected counts from its own entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "levels/level_fixture.h"

using namespace fixture;
using levelfix::LevelTest;

namespace {

// Copies the C strings so that lists compare by content, not by pointer. Each name must end in a
// NUL, also one of eight characters; a count of 0 gives an empty list.
std::vector<std::string> List(char **names, int16_t n) {
    return std::vector<std::string>(names, names + n);
}

// Only the name varies between textures: the lists depend on nothing else in the record.
TextureDef Tex(const std::string &name) {
    return {name, 64, 128, {{0, 0, 0}}};
}

// Main WAD with both texture entries and both flat ranges.
Wad Textured() {
    Wad w("IWAD");
    w.Add("PNAMES", PackPNames({"WALL00_1"}));
    w.Add("TEXTURE1", PackTextures({Tex("STONE"), Tex("EIGHTCHR"), Tex("brick")}));
    // STONE stands in TEXTURE1 too, to show that the merged list keeps duplicates.
    w.Add("TEXTURE2", PackTextures({Tex("ANOTHER"), Tex("STONE")}));
    w.Add("F_START").Add("F1_START");
    // The names are out of order on purpose, so an unsorted list would fail the comparison.
    w.Add("FLOOR02", Bytes(4096, 1)).Add("FLAT8CHR", Bytes(4096, 2)).Add("AFLAT", Bytes(4096, 3));
    w.Add("F1_END").Add("F2_START").Add("ZFLAT", Bytes(4096, 4)).Add("F2_END");
    // This third range lies between F_START and F_END, yet F3FLAT is absent from the expected
    // flats: only the F1 and F2 ranges are read.
    w.Add("F3_START").Add("F3FLAT", Bytes(4096, 5)).Add("F3_END").Add("F_END");
    return w;
}

} // namespace

TEST_F(LevelTest, WallAndFlatListsHoldBothSourcesSorted) {
    OpenMain(Textured());
    // Capturing starts after the WAD is opened, which keeps the loading message out of the text
    // compared below.
    testing::internal::CaptureStdout();
    ReadWTextureNames();
    ReadFTextureNames();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Reading wall texture names\nReading floor/ceiling texture names\n");
    // "-" first, a name of eight characters whole, the same name in both
    // entries twice, byte order (lower case after upper case).
    EXPECT_EQ(List(WTexture, NumWTexture),
              (std::vector<std::string>{"-", "ANOTHER", "EIGHTCHR", "STONE", "STONE", "brick"}));
    EXPECT_EQ(List(FTexture, NumFTexture),
              (std::vector<std::string>{"AFLAT", "FLAT8CHR", "FLOOR02", "ZFLAT"}));
    // Taken while both lists still exist, so the drop below shows that forgetting them releases
    // memory and does not merely reset the counts.
    uint64_t inuse = MemoryInUse();
    ForgetWTextureNames();
    ForgetFTextureNames();
    EXPECT_LT(MemoryInUse(), inuse);
    EXPECT_EQ(NumWTexture, 0);
    EXPECT_EQ(WTexture, nullptr);
    EXPECT_EQ(NumFTexture, 0);
    EXPECT_EQ(FTexture, nullptr);
    ForgetWTextureNames(); // harmless when empty
}

TEST_F(LevelTest, FlatRangesFollowTheMasterDirectory) {
    Wad w("IWAD");
    // Both entries exist but hold no textures, which leaves "-" as the only wall name.
    w.Add("TEXTURE1", PackTextures({})).Add("TEXTURE2", PackTextures({}));
    w.Add("F1_START").Add("F1_END").Add("F2_START").Add("LAST1").Add("LAST2"); // F2_END missing
    OpenMain(w);
    Wad p("PWAD");
    // LAST1 has the name of a main WAD entry and replaces it, so it is listed once; NEWFLAT has no
    // counterpart there.
    p.Add("LAST1", Bytes(4096, 9)).Add("NEWFLAT", Bytes(4096, 9));
    OpenPatch(p, "P.WAD");
    testing::internal::CaptureStdout();
    ReadWTextureNames();
    ReadFTextureNames();
    // Ends the capture and drops the text; this test checks only the names.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(List(WTexture, NumWTexture), (std::vector<std::string>{"-"}));
    // The empty first range adds nothing; the second runs to the end of the
    // main WAD's entries; a replaced flat keeps its place, a flat added by a
    // patch lies after them all and is taken in only because F2_END is missing.
    EXPECT_EQ(List(FTexture, NumFTexture), (std::vector<std::string>{"LAST1", "LAST2", "NEWFLAT"}));
}

// Damaged or missing sources give the names that can be read, with a
// warning for each problem, and never read outside the entry.
TEST_F(LevelTest, BrokenTextureSourcesGiveWhatCanBeReadWithWarnings) {
    // Overwrites the count in the first four bytes. The entry is passed by value, so the original
    // stays intact for the other cases. A count of 1000 would need 4 + 4 * 1000 = 4004 bytes for
    // the offsets alone.
    auto withcount = [](Bytes b, int32_t count) {
        std::memcpy(b.data(), &count, 4);
        return b;
    };
    // Overwrites one offset in the table that follows the four-byte count: index 2 lies at byte 4
    // + 4 * 2 = 12.
    auto withoffset = [](Bytes b, int index, int32_t off) {
        std::memcpy(b.data() + 4 + 4 * index, &off, 4);
        return b;
    };
    // 112 bytes: 4 for the count, 12 for the offsets and 32 for each texture. An offset of size -
    // 7 = 105 leaves room for only seven of a name's eight bytes, so it tests the limit by a
    // single byte.
    Bytes three = PackTextures({Tex("ONE"), Tex("TWO"), Tex("THREE")});
    struct Case {
        const char *what;
        // A vector keeps the entries in the order given, which matters because a flat range is
        // defined by position in the directory.
        std::vector<std::pair<std::string, Bytes>> entries;
        // In the last case F1_START has no end marker, so its range runs on to the end of the
        // directory and F2_START itself is listed as a flat.
        std::vector<std::string> walls, flats;
        std::string out;
    } cases[] = {
        {"nothing at all",
         {},
         {"-"},
         {},
         "Reading wall texture names\n"
         "Warning: there is no TEXTURE1 entry; its wall textures are not listed.\n"
         "Warning: there is no TEXTURE2 entry; its wall textures are not listed.\n"
         "Reading floor/ceiling texture names\n"
         "Warning: there is no F1_START entry; the flats of that range are not listed.\n"
         "Warning: there is no F2_START entry; the flats of that range are not listed.\n"},
        {"only TEXTURE2 and F2_START",
         {{"TEXTURE2", three}, {"F2_START", {}}, {"FL", Bytes(4096)}, {"F2_END", {}}},
         {"-", "ONE", "THREE", "TWO"},
         {"FL"},
         "Reading wall texture names\n"
         "Warning: there is no TEXTURE1 entry; its wall textures are not listed.\n"
         "Reading floor/ceiling texture names\n"
         "Warning: there is no F1_START entry; the flats of that range are not listed.\n"},
        {"offsets outside the entry",
         {{"TEXTURE1", withoffset(withoffset(three, 0, -4), 2, int32_t(three.size()) - 7)},
          {"TEXTURE2", withoffset(three, 1, 0x7ffffff0)},
          {"F1_START", {}},
          {"F1_END", {}},
          {"F2_START", {}},
          {"F2_END", {}}},
         {"-", "ONE", "THREE", "TWO"},
         {},
         "Reading wall texture names\n"
         "Warning: texture #0 of the TEXTURE1 entry lies outside the entry; ignored.\n"
         "Warning: texture #2 of the TEXTURE1 entry lies outside the entry; ignored.\n"
         "Warning: texture #1 of the TEXTURE2 entry lies outside the entry; ignored.\n"
         "Reading floor/ceiling texture names\n"},
        {"counts beyond the entry and negative",
         {{"TEXTURE1", withcount(three, 1000)},
          {"TEXTURE2", withcount(three, -1)},
          {"F1_START", {}},
          {"F1_END", {}},
          {"F2_START", {}},
          {"F2_END", {}}},
         {"-"},
         {},
         "Reading wall texture names\n"
         "Warning: the TEXTURE1 entry claims 1000 textures but is only 112 bytes long; its textures are not "
         "listed.\n"
         "Warning: the TEXTURE2 entry claims -1 textures but is only 112 bytes long; its textures are not "
         "listed.\n"
         "Reading floor/ceiling texture names\n"},
        {"an entry too short for its count",
         {{"TEXTURE1", Bytes(3)}, {"TEXTURE2", PackTextures({})}, {"F1_START", {}}, {"F2_START", {}}},
         {"-"},
         {"F2_START"},
         "Reading wall texture names\n"
         "Warning: the TEXTURE1 entry is too short to hold a texture count; no textures listed.\n"
         "Reading floor/ceiling texture names\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Wad w("IWAD");
        // Gives the WAD one unrelated entry, so that even the case without entries of its own has
        // a directory that is not empty.
        w.Add("PLAYPAL", Bytes(768));
        for (auto &e : c.entries)
            w.Add(e.first, e.second);
        OpenMain(w);
        testing::internal::CaptureStdout();
        ReadWTextureNames();
        ReadFTextureNames();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(List(WTexture, NumWTexture), c.walls);
        EXPECT_EQ(List(FTexture, NumFTexture), c.flats);
        // The lists and the open WADs are global, so each round must clear them before the next.
        // The checks above are EXPECTs, which let this cleanup run even after a mismatch.
        ForgetWTextureNames();
        ForgetFTextureNames();
        CloseWadFiles();
    }
}

TEST_F(LevelTest, ReadsTheFreedoomTextureLists) {
    const char *wad = "/usr/share/games/doom/freedoom1.wad";
    if (!Exists(wad)) GTEST_SKIP() << "freedoom1.wad is not installed";
    testing::internal::CaptureStdout();
    // Opened inside the capture here, so the loading message is part of the expected text.
    OpenMainWad(wad);
    ReadWTextureNames();
    ReadFTextureNames();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nLoading main WAD file: " + std::string(wad) +
                                                          "...\nReading wall texture names\n"
                                                          "Reading floor/ceiling texture names\n");
    int32_t n1, n2;
    MDirPtr t1 = FindMasterDir(MasterDir, "TEXTURE1"), t2 = FindMasterDir(MasterDir, "TEXTURE2");
    BasicWadSeek(t1->wadfile, t1->dir.start);
    BasicWadRead(t1->wadfile, &n1, 4);
    BasicWadSeek(t2->wadfile, t2->dir.start);
    BasicWadRead(t2->wadfile, &n2, 4);
    // Each entry begins with its texture count; the extra one is the "-" name.
    EXPECT_EQ(NumWTexture, n1 + n2 + 1);
    // Equal neighbours are allowed, since a name may occur more than once.
    for (int i = 1; i < NumWTexture; i++)
        ASSERT_LE(std::strcmp(WTexture[i - 1], WTexture[i]), 0);
    int flats = 0;
    // Counts every directory entry between the markers, whatever it holds. Directory names fill up
    // to eight bytes and need not end in a NUL, hence strncmp with 8.
    for (MDirPtr m = FindMasterDir(MasterDir, "F1_START")->next; std::strncmp(m->dir.name, "F1_END", 8);
         m = m->next)
        flats++;
    for (MDirPtr m = FindMasterDir(MasterDir, "F2_START")->next; std::strncmp(m->dir.name, "F2_END", 8);
         m = m->next)
        flats++;
    EXPECT_EQ(NumFTexture, flats);
}
