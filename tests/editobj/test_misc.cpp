// The miscellaneous-operations menu: its items in every mode, the checks of
// the selection with their messages, and each operation reached through it
// (what it does is tested with the operations themselves; here, that the
// right one runs on the right objects and what becomes of the selection).
#include <gtest/gtest.h>

#include "editobj/shapes.h"
#include "editobj/test_shapes_fixture.h"
#include "names/names.h"

using namespace shapesfix;
using objfix::ListOf;
using objfix::MakeList;
using objfix::ViewOf;
using rooms::Builder;

namespace {

class MiscTest : public MenuTest {
  protected:
    // Runs the menu in the mode on a selection given front to back; returns
    // the selection afterwards.
    // answers: the keys for the message boxes and questions that follow
    // (see Answer).
    std::vector<int> Misc(int mode, const std::vector<int> &selection, const std::vector<std::string> &keys,
                          const std::string &answers = "", int x0 = -1, int y0 = -1) {
        SelPtr list = MakeList(selection);
        Keys(keys);
        Answer(answers);
        MiscOperations(x0, y0, mode, &list);
        ExpectAllKeysUsed();
        std::vector<int> after = ListOf(list);
        ForgetSelection(&list);
        return after;
    }
};

std::string Kind(int kind) {
    return GetObjectTypeName(static_cast<int16_t>(kind));
}

// A square room (Sector 0, tag 4 on a LineDef, tag 1 on the Sector) with a
// Thing pair inside.
Builder Room() {
    Builder b;
    b.Square(0, 0, 256, b.Sec(0, 128, 1));
    b.l.linedefs[2].tag = 4;
    b.l.things = {{64, 64, 0, 1, 7}, {128, 64, 0, 2, 7}};
    return b;
}

TEST_F(MiscTest, ItemsOfEveryMode) {
    struct {
        int mode;
        std::vector<std::string> items;
        int count;
    } cases[] = {
        {KIND_THING, {"Rotate and scale Things"}, 2},
        {KIND_VERTEX,
         {"Rotate and scale Vertices", "Delete Vertex and join LineDefs", "Merge several Vertices into one",
          "Add a LineDef and split Sector"},
         5},
        {KIND_LINEDEF,
         {"Rotate and scale LineDefs & SideDefs", "Split LineDef (add new Vertex)",
          "Split LineDefs and Sector", "Delete LineDefs and join Sectors", "Flip LineDef", "Swap SideDefs",
          "Align textures (Y offset)", "Align textures (X offset)"},
         9},
        {KIND_SECTOR,
         {"Rotate and scale Sectors", "Make door from Sector", "Make lift from Sector",
          "Distribute Sector floor heights", "Distribute Sector ceiling heights"},
         6},
    };
    fixture::PutLevel(Room().l);
    for (auto &c : cases) {
        SCOPED_TRACE(c.mode);
        ClearScreen();
        std::string shot = Shot("menu");
        // A number past the last item only beeps.
        Misc(c.mode, {}, {c.count < 9 ? "key " + std::to_string(c.count + 1) : "key a", "key Esc"});
        EXPECT_TRUE(Shows(shot, "Misc. Operations"));
        EXPECT_TRUE(Shows(shot, "Find first free tag number"));
        for (auto &item : c.items)
            EXPECT_TRUE(Shows(shot, item)) << item;
        ClearScreen();
        shot = Shot("untitled");
        Misc(c.mode, {}, {"key Esc"}, "", 234, 19);
        EXPECT_FALSE(Shows(shot, "Misc. Operations"));
        EXPECT_TRUE(Shows(shot, "Find first free tag number"));
    }
    EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(Room().l));
    EXPECT_FALSE(MadeChanges);
}

TEST_F(MiscTest, SelectionChecks) {
    struct {
        int mode;
        std::vector<int> selection;
        std::string item;
        std::string message;
    } cases[] = {
        {KIND_THING, {}, "2", "You must select at least one " + Kind(KIND_THING)},
        {KIND_SECTOR, {}, "6", "You must select at least one " + Kind(KIND_SECTOR)},
        {KIND_THING, {1}, "2", "You must select more than one " + Kind(KIND_THING)},
        {KIND_VERTEX, {1}, "2", "You must select more than one " + Kind(KIND_VERTEX)},
        {KIND_VERTEX, {1}, "5", "You must select exactly two Vertices"},
        {KIND_VERTEX, {1, 2, 3}, "5", "You must select exactly two Vertices"},
        {KIND_LINEDEF, {1}, "4", "You must select exactly two LineDefs"},
        {KIND_SECTOR, {0, 0}, "3", "You must select exactly one Sector"},
        {KIND_SECTOR, {0, 0}, "4", "You must select exactly one Sector"},
        {KIND_SECTOR, {0, 0}, "5", "You must select three or more Sectors"},
        {KIND_SECTOR, {0, 0}, "6", "You must select three or more Sectors"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.message);
        fixture::PutLevel(Room().l);
        // A selection of the same Sector twice stands in for two Sectors:
        // the checks count entries.
        SelPtr list = nullptr;
        for (auto it = c.selection.rbegin(); it != c.selection.rend(); ++it)
            SelectObject(&list, *it);
        Keys({"key " + c.item});
        Answer(" ");
        MiscOperations(-1, -1, c.mode, &list);
        ExpectAllKeysUsed();
        EXPECT_TRUE(Boxes({{c.message, ""}}));
        EXPECT_EQ(ListOf(list).size(), c.selection.size());
        ForgetSelection(&list);
        EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(Room().l));
        EXPECT_FALSE(MadeChanges);
    }
}

TEST_F(MiscTest, FreeTagAndRotation) {
    fixture::PutLevel(Room().l);
    Misc(KIND_THING, {}, {"key 1"}, " ");
    EXPECT_TRUE(Boxes({{"First free tag number: 2", ""}}));

    // A single LineDef may be rotated: (0, 0)-(0, 256) turned by 90 degrees
    // about its middle lies from (128, 128) to (-128, 128).
    std::string shot = dir + "/rotate.png";
    std::vector<int> after =
        Misc(KIND_LINEDEF, {0}, {"key 2", "shot " + shot, "type 90", "key Enter", "key Enter"});
    EXPECT_TRUE(Shows(shot, "Give the rotation angle (\370) and scale (%) for the object:"));
    EXPECT_TRUE(Shows(shot, "(0-360)"));
    EXPECT_TRUE(Shows(shot, "(0-1000)"));
    EXPECT_EQ(after, (std::vector<int>{0}));
    EXPECT_EQ(Vertexes[LineDefs[0].start].x, 128);
    EXPECT_EQ(Vertexes[LineDefs[0].start].y, 128);
    EXPECT_EQ(Vertexes[LineDefs[0].end].x, -128);
    EXPECT_EQ(Vertexes[LineDefs[0].end].y, 128);
    EXPECT_TRUE(MadeMapChanges);

    // Two Things scaled to 200 % about their centre; cancelled: nothing.
    fixture::PutLevel(Room().l);
    Misc(KIND_THING, {0, 1}, {"key 2", "key Enter", "type 200", "key Enter"});
    EXPECT_EQ(Things[0].xpos, 33); // -63.5 is rounded towards zero
    EXPECT_EQ(Things[1].xpos, 160);
    fixture::PutLevel(Room().l);
    Misc(KIND_THING, {0, 1}, {"key 2", "key Esc"});
    EXPECT_EQ(Things[0].xpos, 64);
    EXPECT_FALSE(MadeChanges);
}

TEST_F(MiscTest, VertexOperations) {
    // Joining: the Vertex between two walls of a room with one extra
    // Vertex on its west wall goes, and the selection is emptied.
    Builder b;
    int s = b.Sec(0);
    b.Loop({{0, 0}, {0, 128}, {0, 256}, {256, 256}, {256, 0}}, s);
    fixture::PutLevel(b.l);
    EXPECT_TRUE(Misc(KIND_VERTEX, {b.V(0, 128)}, {"key 3"}).empty());
    EXPECT_EQ(NumVertexes, 4);
    EXPECT_EQ(NumLineDefs, 4);

    // Merging into the first listed Vertex.
    fixture::PutLevel(b.l);
    EXPECT_TRUE(Misc(KIND_VERTEX, {b.V(0, 0), b.V(0, 128)}, {"key 4"}).empty());
    EXPECT_EQ(NumVertexes, 4);
    EXPECT_TRUE(fixture::LevelInvariants());

    // Splitting the Sector from the first listed Vertex to the second.
    fixture::PutLevel(b.l);
    EXPECT_TRUE(Misc(KIND_VERTEX, {b.V(0, 128), b.V(256, 256)}, {"key 5"}).empty());
    ASSERT_EQ(NumSectors, 2);
    EXPECT_EQ(LineDefs[NumLineDefs - 1].start, b.V(0, 128));
    EXPECT_EQ(LineDefs[NumLineDefs - 1].end, b.V(256, 256));
    EXPECT_TRUE(rooms::SectorsMatchGeometry());
}

TEST_F(MiscTest, LineDefOperations) {
    Builder b;
    int s = b.Sec(0), t = b.Sec(16);
    b.Square(0, 0, 256, s);
    b.Line(64, 64, 64, 192, s, t); // 4: two-sided, from Sector 0 to "16"
    fixture::PutLevel(b.l);
    // Splitting one LineDef: the selection stays.
    EXPECT_EQ(Misc(KIND_LINEDEF, {0}, {"key 3"}), (std::vector<int>{0}));
    EXPECT_EQ(NumLineDefs, 6);

    // Splitting two opposite walls and the room between: emptied.
    fixture::PutLevel(b.l);
    EXPECT_TRUE(Misc(KIND_LINEDEF, {0, 2}, {"key 4"}).empty());
    EXPECT_EQ(NumSectors, 3);

    // Deleting the two-sided LineDef joins its Sectors; the list is used up.
    fixture::PutLevel(b.l);
    EXPECT_TRUE(Misc(KIND_LINEDEF, {4}, {"key 5"}).empty());
    EXPECT_EQ(NumSectors, 1);
    EXPECT_EQ(NumLineDefs, 4);

    // Flip: reversed, each SideDef staying on its side of the wall.
    fixture::PutLevel(b.l);
    Misc(KIND_LINEDEF, {4}, {"key 6"});
    EXPECT_EQ(LineDefs[4].start, b.V(64, 192));
    EXPECT_EQ(SideDefs[LineDefs[4].sidedef1].sector, t);

    // Swap: asks first unless Expert; only the sides trade places.
    const std::pair<std::string, std::string> warning = {
        "Warning: the Sector references are also swapped",
        "You may get strange results if you don't know what you are doing..."};
    fixture::PutLevel(b.l);
    Misc(KIND_LINEDEF, {4}, {"key 7"}, "n");
    EXPECT_TRUE(Boxes({warning}));
    EXPECT_EQ(ViewOf(fixture::TakeLevel()), ViewOf(b.l));
    Misc(KIND_LINEDEF, {4}, {"key 7"}, "y");
    EXPECT_TRUE(Boxes({warning}));
    EXPECT_EQ(LineDefs[4].start, b.V(64, 64));
    EXPECT_EQ(SideDefs[LineDefs[4].sidedef1].sector, t);
    Expert = 1;
    Misc(KIND_LINEDEF, {4}, {"key 7"});
    EXPECT_TRUE(Boxes({}));
    EXPECT_EQ(SideDefs[LineDefs[4].sidedef1].sector, s);
}

TEST_F(MiscTest, AlignmentOfTheSelectedChain) {
    // Walls A->B, B->C, C->D of lengths 64, 96 and 32 with the 64 wide W64,
    // selected in that order (the selection lists the newest first).
    Builder b;
    int low = b.Sec(0, 128), high = b.Sec(0, 200);
    b.Line(0, 0, 64, 0, low);
    b.Line(64, 0, 64, 96, high);
    b.Line(64, 96, 32, 96, low);
    for (auto &sd : b.l.sidedefs) {
        sd.middle = "W64";
        sd.xoff = sd.yoff = 5;
    }
    fixture::PutLevel(b.l);
    EXPECT_EQ(Misc(KIND_LINEDEF, {2, 1, 0}, {"key 9", "key 1"}), (std::vector<int>{2, 1, 0}));
    std::vector<int> xoff;
    for (int n = 0; n < NumSideDefs; n++)
        xoff.push_back(SideDefs[n].xoff);
    EXPECT_EQ(xoff, (std::vector<int>{0, 0, 32})); // 64 and 160 modulo the width 64
    EXPECT_TRUE(MadeChanges);

    // Vertical: the first wall's SideDef is the reference.
    Misc(KIND_LINEDEF, {2, 1, 0}, {"key 8"});
    std::vector<int> yoff;
    for (int n = 0; n < NumSideDefs; n++)
        yoff.push_back(SideDefs[n].yoff);
    EXPECT_EQ(yoff, (std::vector<int>{0, -72, 0}));
}

TEST_F(MiscTest, SectorOperations) {
    // Four rooms in a row: 0, 1, 2, 3 with floors 0, 10, 20, 30.
    Builder b;
    for (int i = 0; i < 4; i++)
        b.Sec(10 * i);
    for (int i = 0; i < 4; i++) {
        b.Line(64 * i, 256, 64 * i + 64, 256, i);
        b.Line(64 * i + 64, 0, 64 * i, 0, i);
        if (i > 0) b.Line(64 * i, 256, 64 * i, 0, i - 1, i);
    }
    b.Line(0, 0, 0, 256, 0);
    b.Line(256, 256, 256, 0, 3);
    b.l.sectors[3].floorh = 90;
    fixture::PutLevel(b.l);
    // Floors spread between the first and the last listed: 3 (90) ... 0 (0).
    Misc(KIND_SECTOR, {3, 2, 1, 0}, {"key 5"});
    EXPECT_EQ(Sectors[2].floorh, 60);
    EXPECT_EQ(Sectors[1].floorh, 30);
    Misc(KIND_SECTOR, {0, 2, 1}, {"key 6"});
    EXPECT_EQ(Sectors[0].ceilh, 128);
    EXPECT_EQ(Sectors[2].ceilh, 128);

    // Sector 1 between 0 and 2 becomes a door, Sector 2 a lift.
    fixture::PutLevel(b.l);
    Misc(KIND_SECTOR, {1}, {"key 3"});
    EXPECT_EQ(Sectors[1].ceilh, Sectors[1].floorh);
    Misc(KIND_SECTOR, {2}, {"key 4"});
    EXPECT_EQ(Sectors[2].floorh, 90);
    EXPECT_EQ(Sectors[2].tag, 1);
    EXPECT_TRUE(fixture::LevelInvariants());
    EXPECT_TRUE(rooms::SectorsMatchGeometry());
}

} // namespace
