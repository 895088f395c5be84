#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "levels/level_fixture.h"
#include "support/child.h"

using namespace fixture;
using levelfix::LevelTest;

namespace {

// WAD names fill 8 bytes and have a terminator only when shorter, so the length is capped at 8:
// "LOW" gives 3 characters, "UPPERTEX" all 8 without reading on into the next field.
std::string Name8(const char *n) {
    return std::string(n, strnlen(n, 8));
}

// The order of the Add calls fixes the directory: PLAYPAL is entry 0, the marker entry 1, then the
// level's own entries, with E1M9 after them. EntryReachingPastTheFileIsFatal patches an entry by
// its number and depends on this order.
Wad MainWith(const LevelData &l, const std::string &marker = "E1M1") {
    Wad w("IWAD");
    w.Add("PLAYPAL", Bytes(768, 1));
    w.AddLevel(marker, l);
    w.AddLevel("E1M9", SquareRoom());
    return w;
}

// Builds a level's entries by hand, for levels that lack some of them.
Wad &AddEntries(Wad &w, const std::string &marker, const LevelData &l,
                const std::vector<std::string> &names) {
    // The marker is an entry without data; a level's entries are recognised by following it. A
    // name outside the five record types below is added empty, which is enough for SEGS, NODES and
    // the like, and for made-up names such as EXTRA1.
    w.Add(marker);
    for (const std::string &n : names) {
        if (n == "THINGS")
            w.Add(n, PackThings(l.things));
        else if (n == "LINEDEFS")
            w.Add(n, PackLineDefs(l.linedefs));
        else if (n == "SIDEDEFS")
            w.Add(n, PackSideDefs(l.sidedefs));
        else if (n == "VERTEXES")
            w.Add(n, PackVertexes(l.vertexes));
        else if (n == "SECTORS")
            w.Add(n, PackSectors(l.sectors));
        else
            w.Add(n);
    }
    return w;
}

} // namespace

// Values are chosen so that a swapped, truncated or wrongly signed field shows up: negative
// numbers, numbers near the 16-bit limit, and a different value in nearly every field of a record.
TEST_F(LevelTest, ReadsEveryFieldOfEveryRecord) {
    LevelData l = SquareRoom();
    l.things.push_back({-300, 32000, 270, 2004, 0x1f});
    l.sidedefs[2] = {-5, 17, "UPPERTEX", "LOW", "MIDDLE12", 0}; // names of 8 characters have no terminator
    // Vertices 1 and 2 and SideDefs 1 and 3 all exist in the square room, so no reference is
    // cleared and the record must come back unchanged.
    l.linedefs[1] = {1, 2, 0x1234, 97, 12, 1, 3};
    // No SideDef refers to this second Sector, yet it must still be loaded: unlike vertices,
    // unused Sectors are kept.
    l.sectors.push_back({-64, 312, "FLATNAM8", "F_SKY1", 255, 9, 999});
    OpenMain(MainWith(l));
    EXPECT_EQ(Load(1, 1), "");
    ASSERT_NE(Level, nullptr);
    EXPECT_EQ(Name8(Level->dir.name), "E1M1");
    ASSERT_EQ(NumThings, 2);
    EXPECT_EQ(Things[1].xpos, -300);
    EXPECT_EQ(Things[1].ypos, 32000);
    EXPECT_EQ(Things[1].angle, 270);
    EXPECT_EQ(Things[1].type, 2004);
    EXPECT_EQ(Things[1].when, 0x1f);
    ASSERT_EQ(NumLineDefs, 4);
    const LineDef &ld = LineDefs[1];
    EXPECT_EQ(ld.start, 1);
    EXPECT_EQ(ld.end, 2);
    EXPECT_EQ(ld.flags, 0x1234);
    EXPECT_EQ(ld.type, 97);
    EXPECT_EQ(ld.tag, 12);
    EXPECT_EQ(ld.sidedef1, 1);
    EXPECT_EQ(ld.sidedef2, 3);
    ASSERT_EQ(NumSideDefs, 4);
    EXPECT_EQ(SideDefs[2].xoff, -5);
    EXPECT_EQ(SideDefs[2].yoff, 17);
    EXPECT_EQ(Name8(SideDefs[2].tex1), "UPPERTEX");
    EXPECT_EQ(Name8(SideDefs[2].tex2), "LOW");
    EXPECT_EQ(Name8(SideDefs[2].tex3), "MIDDLE12");
    ASSERT_EQ(NumSectors, 2);
    const Sector &s = Sectors[1];
    EXPECT_EQ(s.floorh, -64);
    EXPECT_EQ(s.ceilh, 312);
    EXPECT_EQ(Name8(s.floort), "FLATNAM8");
    EXPECT_EQ(Name8(s.ceilt), "F_SKY1");
    EXPECT_EQ(s.light, 255);
    EXPECT_EQ(s.special, 9);
    EXPECT_EQ(s.tag, 999);
    ASSERT_EQ(NumVertexes, 4);
    // Loading a sound level must not mark it as changed, or the user would seem to have unsaved
    // edits just from opening it.
    EXPECT_EQ(VerticesRenumbered, 0);
    EXPECT_EQ(MadeMapChanges, 0);
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(ClearedReferences, 0);
}

// A node builder appends vertices for its segs, and sometimes leaves unused
// ones in the middle: only the vertices LineDefs use stay, in entry order.
TEST_F(LevelTest, DropsUnusedVerticesAndRenumbersLineDefs) {
    // In the first case the LineDefs use vertices 1, 3, 4 and 6 of eight, which become 0, 1, 2 and
    // 3, so the last LineDef turns from 6-1 into 3-0. In the second the used vertices are already
    // 0 to 3; cutting off the tail changes no number, and renumbered stays false.
    struct Case {
        const char *what;
        std::vector<VertexRec> vertexes;
        std::vector<LineDefRec> linedefs;
        bool renumbered;
    } cases[] = {
        {"unused first, between and last",
         {{999, 999}, {0, 0}, {-50, 7000}, {0, 256}, {256, 256}, {5000, -5000}, {256, 0}, {-9999, 1}},
         {{1, 3, 1, 0, 0, 0, -1}, {3, 4, 1, 0, 0, 1, -1}, {4, 6, 1, 0, 0, 2, -1}, {6, 1, 1, 0, 0, 3, -1}},
         true},
        {"unused only at the end (the usual node-builder layout)",
         {{0, 0}, {0, 256}, {256, 256}, {256, 0}, {128, 0}, {128, 256}},
         {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 1, 0, 0, 2, -1}, {3, 0, 1, 0, 0, 3, -1}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LevelData l = SquareRoom();
        l.vertexes = c.vertexes;
        l.linedefs = c.linedefs;
        OpenMain(MainWith(l));
        Load(1, 1);
        ASSERT_EQ(NumVertexes, 4);
        // Every LineDef still joins the coordinates it joined in the file.
        for (int i = 0; i < NumLineDefs; i++) {
            // The expected coordinates are looked up with the old numbers in the case's own table
            // and compared with what the new numbers reach in Vertexes. The numbers may differ as
            // long as both ends land on the same points.
            const VertexRec &a = c.vertexes[c.linedefs[i].start], &b = c.vertexes[c.linedefs[i].end];
            EXPECT_EQ(Vertexes[LineDefs[i].start].x, a.x);
            EXPECT_EQ(Vertexes[LineDefs[i].start].y, a.y);
            EXPECT_EQ(Vertexes[LineDefs[i].end].x, b.x);
            EXPECT_EQ(Vertexes[LineDefs[i].end].y, b.y);
        }
        // Kept in entry order; the bounds enclose exactly those that remain.
        EXPECT_EQ(Vertexes[0].x, 0);
        EXPECT_EQ(Vertexes[0].y, 0);
        EXPECT_EQ(Vertexes[3].x, 256);
        EXPECT_EQ(Vertexes[3].y, 0);
        // Dropped vertices must not widen the map: in the first case -9999, 5000 and 7000 belong
        // to unused ones, so the bounds stay 0 to 256 on both axes.
        EXPECT_EQ(MapMinX, 0);
        EXPECT_EQ(MapMinY, 0);
        EXPECT_EQ(MapMaxX, 256);
        EXPECT_EQ(MapMaxY, 256);
        // A renumbering that is not the identity makes the copied VERTEXES,
        // SEGS and BLOCKMAP unusable beside the new LINEDEFS.
        EXPECT_EQ(VerticesRenumbered, c.renumbered ? 1 : 0);
        EXPECT_EQ(MadeMapChanges, c.renumbered ? 1 : 0);
        EXPECT_EQ(MadeChanges, 0);
        ForgetLevelData();
        EXPECT_EQ(VerticesRenumbered, 0);
        CloseWadFiles();
        // The first case leaves this flag at 1 and the second expects 0, so it is reset by hand
        // before the next load.
        MadeMapChanges = 0;
    }
}

// Counts come from dividing the entry's size by the record size and dropping the remainder: 19
// bytes of THINGS give 1 record of 10, 69 bytes of LINEDEFS give 4 of 14, and 19 bytes of VERTEXES
// give 4 of 4.
TEST_F(LevelTest, CountsAreWholeRecordsAndMissingEntriesAreEmpty) {
    LevelData l = SquareRoom();
    // The level has no SideDefs here, so any number left in sidedef1 would be cleared with a
    // warning and Load would not return an empty string.
    for (auto &ld : l.linedefs)
        ld.sidedef1 = -1;
    Wad w("IWAD");
    w.Add("E1M1");
    Bytes things = PackThings(l.things);
    things.resize(things.size() + 9); // not a whole record
    w.Add("THINGS", things);
    Bytes lines = PackLineDefs(l.linedefs);
    lines.resize(lines.size() + 13);
    w.Add("LINEDEFS", lines);
    w.Add("SIDEDEFS", PackSideDefs({}));
    Bytes verts = PackVertexes(l.vertexes);
    verts.resize(verts.size() + 3);
    w.Add("VERTEXES", verts);
    w.Add("SEGS").Add("SSECTORS").Add("NODES").Add("SECTORS").Add("REJECT").Add("BLOCKMAP");
    // An empty entry holds nothing to read, so a start beyond the end of the
    // file (SIDEDEFS is entry 3, SECTORS entry 8) does not matter.
    Bytes b = w.Build();
    int32_t dirstart, far = 0x7ffffff0;
    // The WAD header is 12 bytes: the type, the number of entries, and at offset 8 the position of
    // the directory. Each directory entry takes 16 bytes and begins with its data's start, which
    // is the field overwritten below.
    std::memcpy(&dirstart, &b[8], 4);
    for (int e : {3, 8})
        std::memcpy(&b[size_t(dirstart) + size_t(e) * 16], &far, 4);
    WriteFile(Path("MAIN.WAD"), b);
    testing::internal::CaptureStdout();
    OpenMainWad(Path("MAIN.WAD").c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Load(1, 1), "");
    EXPECT_EQ(NumThings, 1);
    EXPECT_EQ(NumLineDefs, 4);
    EXPECT_EQ(NumVertexes, 4);
    EXPECT_EQ(NumSideDefs, 0);
    // An array without records is a null pointer, not an empty allocation, so code that uses it
    // must go by the count.
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(NumSectors, 0);
    EXPECT_EQ(Sectors, nullptr);
}

// The lookups stay inside the level: a level that lacks an entry must not
// take the next level's.
TEST_F(LevelTest, LookupsStopAtTheNextLevelMarker) {
    // E1M1 gets no SIDEDEFS or SECTORS, while E1M2 right behind it has both. A search running past
    // the E1M2 marker would find 12 SideDefs and 3 Sectors instead of none.
    LevelData small = SquareRoom();
    for (auto &ld : small.linedefs)
        ld.sidedef1 = -1;
    LevelData other = levelfix::RowOfRooms(3);
    Wad w("IWAD");
    AddEntries(w, "E1M1", small, {"THINGS", "LINEDEFS", "VERTEXES"});
    w.AddLevel("E1M2", other);
    // Ten entries after a marker at most: a stray lump further on is not the
    // level's.
    AddEntries(w, "E1M3", small,
               {"THINGS", "LINEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP", "EXTRA1",
                "EXTRA2", "SIDEDEFS", "SECTORS"});
    OpenMain(w);
    // In E1M3 the SIDEDEFS entry is the 11th after the marker and SECTORS the 12th. Both hold
    // records, so counts of 0 prove that the search stopped after ten entries and not that there
    // was nothing to find.
    for (int mission : {1, 3}) {
        SCOPED_TRACE(mission);
        EXPECT_EQ(Load(1, mission), "");
        EXPECT_EQ(NumThings, 1);
        EXPECT_EQ(NumLineDefs, 4);
        EXPECT_EQ(NumSideDefs, 0);
        EXPECT_EQ(NumSectors, 0);
        ForgetLevelData();
    }
    // The level in between still finds its own entries: three rooms with four SideDefs and one
    // Sector each.
    Load(1, 2);
    EXPECT_EQ(NumSideDefs, 12);
    EXPECT_EQ(NumSectors, 3);
}

// A patch that brings a level's first three entries: those come from the
// patch, the rest still from the main WAD.
TEST_F(LevelTest, PatchedEntriesAreReadFromThePatchTheOthersFromTheMainWad) {
    LevelData mainl = SquareRoom();
    OpenMain(MainWith(mainl));
    LevelData p = SquareRoom();
    p.things = {{10, 20, 0, 3001, 4}, {30, 40, 180, 3002, 3}};
    // The patched LineDefs use all four vertices of the main WAD's VERTEXES, so none is dropped
    // and the numbers checked below are still those of the patch.
    p.linedefs = {
        {3, 2, 5, 1, 0, 0, 1}, {2, 1, 1, 0, 0, 1, -1}, {1, 0, 1, 0, 0, 2, -1}, {0, 3, 1, 0, 0, 3, -1}};
    // A fifth SideDef makes the count differ from the main WAD's four, which shows where the array
    // was read from.
    p.sidedefs.push_back({1, 2, "-", "-", "PATCHED", 0});
    Wad patch("PWAD");
    AddEntries(patch, "E1M1", p, {"THINGS", "LINEDEFS", "SIDEDEFS"});
    OpenPatch(patch, "P.WAD");
    // The main WAD is the first in the list and the patch follows it. Each master directory entry
    // points to the file that holds its data, so one level can draw on both.
    WadPtr pw = WadFileList->next;
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(FindLevelEntry(FindMasterDir(MasterDir, "E1M1"), "THINGS")->wadfile, pw);
    EXPECT_EQ(FindLevelEntry(FindMasterDir(MasterDir, "E1M1"), "VERTEXES")->wadfile, WadFileList);
    Load(1, 1);
    ASSERT_EQ(NumThings, 2);
    EXPECT_EQ(Things[1].type, 3002);
    ASSERT_EQ(NumLineDefs, 4);
    EXPECT_EQ(LineDefs[0].start, 3);
    EXPECT_EQ(LineDefs[0].sidedef2, 1);
    ASSERT_EQ(NumSideDefs, 5);
    EXPECT_EQ(Name8(SideDefs[4].tex3), "PATCHED");
    ASSERT_EQ(NumVertexes, 4);
    EXPECT_EQ(Vertexes[2].x, 256);
    ASSERT_EQ(NumSectors, 1);
    EXPECT_EQ(Name8(Sectors[0].floort), "FLOOR01");
}

TEST_F(LevelTest, ForgettingReleasesEverythingAndIsHarmlessWithNothingLoaded) {
    uint64_t before = MemoryInUse();
    // Forgetting when no level is loaded must leave the bounds alone, so they get recognisable
    // values first.
    MapMinX = 5, MapMaxY = 7;
    ForgetLevelData();
    EXPECT_EQ(MemoryInUse(), before);
    EXPECT_EQ(MapMinX, 5);
    EXPECT_EQ(MapMaxY, 7);
    OpenMain(MainWith(levelfix::RowOfRooms(5)));
    // Measured again after opening, because the open WAD and its directory take memory too; the
    // comparison below should cover only what the level itself adds.
    before = MemoryInUse();
    Load(1, 1);
    EXPECT_GT(MemoryInUse(), before);
    ForgetLevelData();
    EXPECT_EQ(MemoryInUse(), before);
    EXPECT_EQ(NumThings + NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
    EXPECT_EQ(Things, nullptr);
    EXPECT_EQ(LineDefs, nullptr);
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(Vertexes, nullptr);
    EXPECT_EQ(Sectors, nullptr);
}

// A return of 1 means the array now has the asked size, 0 that the request was refused and nothing
// changed. Growing keeps the old records and zeroes the new ones, shrinking keeps the first ones,
// and size 0 frees the array.
TEST_F(LevelTest, ResizeLevelArrayGrowsZeroedShrinksAndReleases) {
    OpenMain(MainWith(SquareRoom()));
    Load(1, 1);
    EXPECT_EQ(ResizeLevelArray(KIND_THING, 3), 1);
    ASSERT_EQ(NumThings, 3);
    EXPECT_EQ(Things[0].type, 1);
    EXPECT_EQ(Things[2].type, 0);
    EXPECT_EQ(Things[2].xpos, 0);
    EXPECT_EQ(ResizeLevelArray(KIND_LINEDEF, 2), 1);
    EXPECT_EQ(NumLineDefs, 2);
    EXPECT_EQ(LineDefs[1].start, 1);
    EXPECT_EQ(ResizeLevelArray(KIND_SECTOR, 0), 1);
    EXPECT_EQ(NumSectors, 0);
    EXPECT_EQ(Sectors, nullptr);
    // Growing from the null pointer left by size 0 has to work as well, as when the first Sector
    // of a level is made.
    EXPECT_EQ(ResizeLevelArray(KIND_SECTOR, 1), 1);
    EXPECT_NE(Sectors, nullptr);
    // Object numbers are 16-bit: the array never passes 32767 records.
    EXPECT_EQ(ResizeLevelArray(KIND_VERTEX, 32768), 0);
    // Negative sizes are refused, and so is KIND_SEG, which has no resizable level array. The
    // vertex count of 4 at the end shows that the refusals left the array as it was.
    EXPECT_EQ(ResizeLevelArray(KIND_VERTEX, -1), 0);
    EXPECT_EQ(ResizeLevelArray(KIND_SEG, 1), 0);
    EXPECT_EQ(NumVertexes, 4);
}

// The WAD holds only E1M1 and E1M9, so episode 2, mission 5 is missing. The fatal error ends its
// process with status 5, hence the child.
TEST_F(LevelTest, LevelNotFoundIsFatal) {
    OpenMain(MainWith(SquareRoom()));
    ChildResult r = RunInChild([] { ReadLevelData(2, 5); });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "\nProgram Error: *** level data not found ***\n");
}

// Broken references to vertices are refused (the LineDef has no place on the
// map); broken SideDef and Sector numbers are cleared with a warning.
TEST_F(LevelTest, BrokenLevelsAreRefusedOrRepairedByTheirRule) {
    // damage receives a sound square room and an empty WAD; it must break the level and also add
    // the entries, since some cases leave entries out. out is the complete expected output,
    // including the line of numbers that the child prints when loading survives.
    struct Case {
        const char *what;
        std::function<void(LevelData &, Wad &)> damage;
        int status;
        std::string out;
    };
    // Writes the marker and all ten entries in the usual order, for cases whose damage lies in the
    // records and not in the directory.
    auto level = [](LevelData &l, Wad &w) {
        AddEntries(w, "E1M1", l,
                   {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS",
                    "REJECT", "BLOCKMAP"});
    };
    std::vector<Case> cases = {
        {"vertex number not below the count",
         [&](LevelData &l, Wad &w) {
             // With 4 vertices the valid numbers are 0 to 3, so 4 is the smallest one that must be
             // refused.
             l.linedefs[2].end = 4;
             level(l, w);
         },
         5,
         "\nProgram Error: *** level E1M1: LineDef #2 refers to Vertex #4, but the level has only 4 Vertexes "
         "***\n"},
        {"negative vertex number",
         [&](LevelData &l, Wad &w) {
             l.linedefs[0].start = -3;
             level(l, w);
         },
         5,
         "\nProgram Error: *** level E1M1: LineDef #0 refers to Vertex #-3, but the level has only 4 "
         "Vertexes "
         "***\n"},
        {"LineDefs without a VERTEXES entry",
         [&](LevelData &l, Wad &w) {
             AddEntries(w, "E1M1", l,
                        {"THINGS", "LINEDEFS", "SIDEDEFS", "SEGS", "SSECTORS", "NODES", "SECTORS"});
         },
         5, "\nProgram Error: *** level E1M1 has 4 LineDefs but no Vertexes ***\n"},
        {"LineDefs with an empty VERTEXES entry",
         [&](LevelData &l, Wad &w) {
             // The entry exists but holds no records, which must lead to the same message as a
             // missing entry.
             l.vertexes.clear();
             level(l, w);
         },
         5, "\nProgram Error: *** level E1M1 has 4 LineDefs but no Vertexes ***\n"},
        {"an entry of more than 32767 records",
         [&](LevelData &l, Wad &w) {
             // One record more than the highest 16-bit object count, 32767.
             l.things.assign(32768, {1, 2, 3, 4, 5});
             level(l, w);
         },
         5,
         "\nProgram Error: *** level E1M1: the THINGS entry holds 32768 records, more than the 32767 that "
         "can be "
         "edited ***\n"},
        {"SideDef numbers beyond the SideDefs",
         [&](LevelData &l, Wad &w) {
             // Two cleared references, one too high and one negative but not -1. The expected last
             // line "2 1 1 -1 0" reads: 2 cleared, both change flags set, LineDef 1 now without a
             // first SideDef, and SideDef 3 still in Sector 0.
             l.linedefs[1].sidedef1 = 4;
             l.linedefs[3].sidedef2 = -7;
             level(l, w);
         },
         0,
         "Warning: level E1M1: LineDef #1 refers to SideDef #4, but the level has only 4 SideDefs; reference "
         "cleared.\n"
         "Warning: level E1M1: LineDef #3 refers to SideDef #-7, but the level has only 4 SideDefs; "
         "reference "
         "cleared.\n"
         "2 1 1 -1 0\n"},
        {"a SideDef's Sector beyond the Sectors",
         [&](LevelData &l, Wad &w) {
             // With a single Sector only number 0 is valid, so 1 is cleared to -1, which is the
             // last number of the expected output.
             l.sidedefs[3].sector = 1;
             level(l, w);
         },
         0,
         "Warning: level E1M1: SideDef #3 refers to Sector #1, but the level has only 1 Sectors; reference "
         "cleared.\n"
         "1 1 1 1 -1\n"},
        {"a negative Sector other than -1",
         [&](LevelData &l, Wad &w) {
             l.sidedefs[3].sector = -5;
             level(l, w);
         },
         0,
         "Warning: level E1M1: SideDef #3 refers to Sector #-5, but the level has only 1 Sectors; reference "
         "cleared.\n"
         "1 1 1 1 -1\n"},
        // What a SideDef made before any Sector has: nothing to clear, and the
        // level is not changed by loading it.
        {"a SideDef without a Sector (-1)",
         [&](LevelData &l, Wad &w) {
             // -1 already means no Sector, so there is no warning, the cleared count stays 0 and
             // neither change flag is set.
             l.sidedefs[3].sector = -1;
             level(l, w);
         },
         0, "0 0 0 1 -1\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LevelData l = SquareRoom();
        Wad w("IWAD");
        c.damage(l, w);
        OpenMain(w);
        // A refused level ends the child inside ReadLevelData, so the line of numbers is missing
        // from the output. A repaired one reaches the printf and ends with status 0.
        ChildResult r = RunInChild([] {
            ReadLevelData(1, 1);
            std::printf("%d %d %d %d %d\n", static_cast<int>(ClearedReferences), MadeChanges, MadeMapChanges,
                        NumLineDefs > 3 ? LineDefs[1].sidedef1 : 0, NumSideDefs > 3 ? SideDefs[3].sector : 0);
        });
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        // Only the child loaded the level; the parent has just the WAD to close before the next
        // case opens its own.
        CloseWadFiles();
    }
}

// The first ten bad references, SideDefs 0 to 9, get a line each, and the other 6 of 16 share one
// summary line. With four SideDefs to a room, SideDef 9 referred to Sector 9 / 4 = 2. The limit is
// on messages only: the references not listed are cleared too.
TEST_F(LevelTest, ManyClearedReferencesAreSummed) {
    LevelData l = levelfix::RowOfRooms(4); // 16 SideDefs referring to Sectors 0..3
    l.sectors.clear();
    OpenMain(MainWith(l));
    std::string out = Load(1, 1);
    EXPECT_EQ(ClearedReferences, 16);
    EXPECT_NE(
        out.find("Warning: level E1M1: SideDef #9 refers to Sector #2, but the level has only 0 Sectors; "
                 "reference cleared.\n"),
        std::string::npos);
    EXPECT_EQ(out.find("SideDef #10 "), std::string::npos);
    EXPECT_NE(out.find("Warning: level E1M1: 6 more bad references cleared.\n"), std::string::npos);
    for (int i = 0; i < NumSideDefs; i++)
        EXPECT_EQ(SideDefs[i].sector, -1);
}

// The entry must lie inside its file before anything is allocated for it.
TEST_F(LevelTest, EntryReachingPastTheFileIsFatal) {
    Bytes b = MainWith(SquareRoom()).Build();
    int32_t dirstart;
    std::memcpy(&dirstart, &b[8], 4);
    // Entry 3 is E1M1's LINEDEFS (PLAYPAL, E1M1, THINGS, LINEDEFS).
    int32_t huge = 0x7ffffff0;
    // Offset 4 within a directory entry is its size; the start stays valid, so only the end of the
    // entry lies beyond the file.
    std::memcpy(&b[size_t(dirstart) + 3 * 16 + 4], &huge, 4);
    WriteFile(Path("MAIN.WAD"), b);
    testing::internal::CaptureStdout();
    OpenMainWad(Path("MAIN.WAD").c_str());
    testing::internal::GetCapturedStdout();
    ChildResult r = RunInChild([] { ReadLevelData(1, 1); });
    EXPECT_EQ(r.status, 5);
    // This size would also break the limit of 32767 records and ask for nearly 2 GiB. Getting the
    // read error instead shows that the check against the file comes first.
    EXPECT_EQ(r.out, "\nProgram Error: *** error reading from \"" + Path("MAIN.WAD") + "\" ***\n");
}

// Entries are read in blocks: records that straddle two blocks, and vertex
// numbering across them, come out as in the file.
TEST_F(LevelTest, EntriesLargerThanOneReadLoadRecordForRecord) {
    LevelData l = levelfix::RowOfRooms(1000);
    for (int i = 0; i < 1000; i++)
        l.things.push_back({static_cast<int16_t>(-i), static_cast<int16_t>(i * 3),
                            static_cast<int16_t>(i % 360), static_cast<int16_t>(2000 + i),
                            static_cast<int16_t>(i & 0x1f)});
    // An unused vertex after each room's four, off the map, so that keeping
    // one by mistake shows in the bounds.
    std::vector<VertexRec> verts;
    for (size_t i = 0; i < l.vertexes.size(); i++) {
        verts.push_back(l.vertexes[i]);
        if (i % 4 == 3) verts.push_back({static_cast<int16_t>(-1 - int(i)), -500});
    }
    LevelData file = l;
    file.vertexes = verts;
    for (LineDefRec &ld : file.linedefs) {
        ld.start = static_cast<int16_t>(ld.start + ld.start / 4);
        ld.end = static_cast<int16_t>(ld.end + ld.end / 4);
    }
    OpenMain(MainWith(file));
    EXPECT_EQ(Load(1, 1), "");
    ASSERT_EQ(NumThings, 2000);
    for (int i = 0; i < NumThings; i++) {
        const ThingRec &t = l.things[size_t(i)];
        ASSERT_EQ(Things[i].xpos, t.x) << i;
        ASSERT_EQ(Things[i].ypos, t.y) << i;
        ASSERT_EQ(Things[i].angle, t.angle) << i;
        ASSERT_EQ(Things[i].type, t.type) << i;
        ASSERT_EQ(Things[i].when, t.when) << i;
    }
    ASSERT_EQ(NumLineDefs, 4000);
    for (int i = 0; i < NumLineDefs; i++) {
        const LineDefRec &ld = l.linedefs[size_t(i)];
        ASSERT_EQ(LineDefs[i].start, ld.start) << i;
        ASSERT_EQ(LineDefs[i].end, ld.end) << i;
        ASSERT_EQ(LineDefs[i].flags, ld.flags) << i;
        ASSERT_EQ(LineDefs[i].type, ld.type) << i;
        ASSERT_EQ(LineDefs[i].tag, ld.tag) << i;
        ASSERT_EQ(LineDefs[i].sidedef1, ld.sidedef1) << i;
        ASSERT_EQ(LineDefs[i].sidedef2, ld.sidedef2) << i;
    }
    ASSERT_EQ(NumSideDefs, 4000);
    for (int i = 0; i < NumSideDefs; i++) {
        const SideDefRec &sd = l.sidedefs[size_t(i)];
        ASSERT_EQ(SideDefs[i].xoff, sd.xoff) << i;
        ASSERT_EQ(SideDefs[i].yoff, sd.yoff) << i;
        ASSERT_EQ(Name8(SideDefs[i].tex1), sd.upper) << i;
        ASSERT_EQ(Name8(SideDefs[i].tex2), sd.lower) << i;
        ASSERT_EQ(Name8(SideDefs[i].tex3), sd.middle) << i;
        ASSERT_EQ(SideDefs[i].sector, sd.sector) << i;
    }
    ASSERT_EQ(NumVertexes, 4000);
    for (int i = 0; i < NumVertexes; i++) {
        ASSERT_EQ(Vertexes[i].x, l.vertexes[size_t(i)].x) << i;
        ASSERT_EQ(Vertexes[i].y, l.vertexes[size_t(i)].y) << i;
    }
    EXPECT_EQ(MapMinX, 0);
    EXPECT_EQ(MapMinY, 0);
    EXPECT_EQ(MapMaxX, 999 * 32 + 24);
    EXPECT_EQ(MapMaxY, 64);
    EXPECT_EQ(VerticesRenumbered, 1);
    ASSERT_EQ(NumSectors, 1000);
    for (int i = 0; i < NumSectors; i++) {
        const SectorRec &sec = l.sectors[size_t(i)];
        ASSERT_EQ(Sectors[i].floorh, sec.floorh) << i;
        ASSERT_EQ(Sectors[i].ceilh, sec.ceilh) << i;
        ASSERT_EQ(Name8(Sectors[i].floort), sec.floort) << i;
        ASSERT_EQ(Name8(Sectors[i].ceilt), sec.ceilt) << i;
        ASSERT_EQ(Sectors[i].light, sec.light) << i;
        ASSERT_EQ(Sectors[i].special, sec.special) << i;
        ASSERT_EQ(Sectors[i].tag, sec.tag) << i;
    }
}

// A WAD file cut short after it was opened (so that the directory still
// names the whole entry): the LineDefs read whole before the cut still have
// their checks, in file order, before the read fails.
TEST_F(LevelTest, ShortReadIsFatalAfterTheRecordsBeforeTheCut) {
    struct Case {
        const char *what;
        std::function<void(LevelData &)> damage;
        std::string before; // printed before the read error, or the whole output when it ends earlier
        bool readerror;
    };
    const std::string warning =
        "Warning: level E1M1: LineDef #1 refers to SideDef #4, but the level has only 4 "
        "SideDefs; reference cleared.\n";
    std::vector<Case> cases = {
        {"nothing wrong before the cut", [](LevelData &) {}, "", true},
        {"a SideDef number cleared before the cut", [](LevelData &l) { l.linedefs[1].sidedef1 = 4; }, warning,
         true},
        {"a vertex number refused before the cut", [](LevelData &l) { l.linedefs[1].end = 9; },
         "\nProgram Error: *** level E1M1: LineDef #1 refers to Vertex #9, but the level has only 4 Vertexes "
         "***\n",
         false},
        {"a bad SideDef number in the record that is cut", [](LevelData &l) { l.linedefs[2].sidedef2 = 77; },
         "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LevelData l = SquareRoom();
        c.damage(l);
        // LINEDEFS last, with padding behind it so that the stream holds
        // none of it after reading the directory.
        Wad w("IWAD");
        w.Add("E1M1");
        w.Add("SIDEDEFS", PackSideDefs(l.sidedefs));
        w.Add("VERTEXES", PackVertexes(l.vertexes));
        w.Add("SECTORS", PackSectors(l.sectors));
        w.Add("LINEDEFS", PackLineDefs(l.linedefs));
        w.Add("PADDING", Bytes(65536, 0));
        Bytes b = w.Build();
        int32_t dirstart, linedefsstart;
        std::memcpy(&dirstart, &b[8], 4);
        std::memcpy(&linedefsstart, &b[size_t(dirstart) + 4 * 16], 4);
        OpenMain(w);
        // Two LineDefs and half of the third remain.
        std::filesystem::resize_file(Path("MAIN.WAD"), uintmax_t(linedefsstart) + 2 * 14 + 5);
        ChildResult r = RunInChild([] { ReadLevelData(1, 1); });
        EXPECT_EQ(r.status, 5);
        std::string expected = c.before;
        if (c.readerror)
            expected += "\nProgram Error: *** error reading from \"" + Path("MAIN.WAD") + "\" ***\n";
        EXPECT_EQ(r.out, expected);
        CloseWadFiles();
    }
}

// Real data: every level of the free main WAD loads with the counts its
// entries give, and every LineDef keeps the coordinates it had in the file.
TEST_F(LevelTest, LoadsEveryFreedoomLevel) {
    const char *wad = "/usr/share/games/doom/freedoom1.wad";
    if (!Exists(wad)) GTEST_SKIP() << "freedoom1.wad is not installed";
    testing::internal::CaptureStdout();
    OpenMainWad(wad);
    testing::internal::GetCapturedStdout();
    int levels = 0, renumbered = 0;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        if (!IsLevelName(m->dir.name)) continue;
        char name[9];
        EntryName(name, m->dir.name);
        SCOPED_TRACE(name);
        auto size = [&](const char *e) { return FindLevelEntry(m, e)->dir.size; };
        // Reads an entry's bytes straight from its WAD, bypassing the loader, to have something
        // independent to compare with. The seek must come before the read, and the entry may lie
        // in any open file, so its own wadfile is used.
        auto raw = [&](const char *e) {
            MDirPtr d = FindLevelEntry(m, e);
            Bytes b(size_t(d->dir.size));
            BasicWadSeek(d->wadfile, d->dir.start);
            BasicWadRead(d->wadfile, b.data(), d->dir.size);
            return b;
        };
        Bytes lines = raw("LINEDEFS"), verts = raw("VERTEXES");
        // Records store 16-bit numbers with the low byte first. The cast restores the sign: bytes
        // 0xff 0xff make 65535, which becomes -1.
        auto get16 = [](const Bytes &b, size_t off) { return int16_t(b[off] | (b[off + 1] << 8)); };
        // Level names have the form E1M1, so the characters at 1 and 3 are the episode and mission
        // digits.
        EXPECT_EQ(Load(name[1] - '0', name[3] - '0'), "");
        EXPECT_EQ(NumThings, size("THINGS") / 10);
        EXPECT_EQ(NumLineDefs, size("LINEDEFS") / 14);
        EXPECT_EQ(NumSideDefs, size("SIDEDEFS") / 30);
        EXPECT_EQ(NumSectors, size("SECTORS") / 26);
        // One flag for each vertex in the file, set when a LineDef starts or ends there. A vertex
        // shared by several LineDefs counts once, so the number of set flags is what the loader
        // should keep.
        std::vector<bool> used(size_t(size("VERTEXES") / 4));
        for (int i = 0; i < NumLineDefs; i++)
            used[size_t(get16(lines, 14 * i))] = used[size_t(get16(lines, 14 * i + 2))] = true;
        EXPECT_EQ(NumVertexes, std::count(used.begin(), used.end(), true));
        int16_t minx = 32767, maxx = -32767;
        for (int i = 0; i < NumLineDefs; i++)
            for (int k = 0; k < 2; k++) {
                // In a 14-byte LineDef record the start vertex is at offset 0 and the end vertex
                // at 2, so k picks the end in both the file's record and the loaded one.
                int16_t old = get16(lines, 14 * i + 2 * k);
                int16_t now = k ? LineDefs[i].end : LineDefs[i].start;
                ASSERT_EQ(Vertexes[now].x, get16(verts, 4 * size_t(old)));
                ASSERT_EQ(Vertexes[now].y, get16(verts, 4 * size_t(old) + 2));
                // The expected bounds grow only from vertices that LineDefs use, as the loader's
                // must.
                minx = std::min(minx, Vertexes[now].x), maxx = std::max(maxx, Vertexes[now].x);
            }
        EXPECT_EQ(MapMinX, minx);
        EXPECT_EQ(MapMaxX, maxx);
        EXPECT_EQ(ClearedReferences, 0);
        // Adds up over the levels and goes into the test report as a property; no value is
        // expected of it.
        renumbered += VerticesRenumbered;
        ForgetLevelData();
        MadeMapChanges = 0;
        levels++;
    }
    // Without this count, a walk that recognised no level marker would pass with nothing checked.
    EXPECT_EQ(levels, 36);
    RecordProperty("renumbered_levels", renumbered);
}
