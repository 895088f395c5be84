// The miscellaneous-operations menu: per edit mode, the geometric
// operations on the selection, after checking that the selection suits the
// chosen one.
#include <cstdio>

#include "editobj/shapes.h"
#include "editobj/objprompts.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "names/names.h"
#include "objects/align.h"
#include "objects/doors.h"
#include "objects/objects.h"
#include "objects/sectorops.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

// The format is filled with name as its single argument, so a format containing %s needs a
// non-null name, while one without it ignores the argument. Text beyond 99 characters is cut.
void Refuse(const char *format, const char *name = nullptr) {
    char text[100];
    std::snprintf(text, sizeof text, format, name);
    Beep();
    Notify(-1, -1, text, nullptr);
}

int Count(SelPtr list) {
    int n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

const char *KindName(int objtype) {
    return GetObjectTypeName(static_cast<int16_t>(objtype));
}

void RotateAndScale(int objtype, SelPtr list) {
    // Reading list->next needs a non-empty list, which MiscOperations has ensured. A lone Thing or
    // Vertex is refused here, but a lone LineDef or Sector goes on.
    if ((objtype == KIND_THING || objtype == KIND_VERTEX) && !list->next) {
        Refuse("You must select more than one %s", KindName(objtype));
        return;
    }
    int angle = 0, scale = 100;
    // The dialog takes whole degrees and percent, with 360 and 1000 passed as limits. The factors
    // turn them into radians and a ratio: 90 and 150 become about 1.5708 and 1.5. Cancelling
    // leaves the objects alone.
    if (Input2Numbers(-1, -1, "rotation angle (\370)", "scale (%)", 360, 1000, &angle, &scale))
        RotateAndScaleObjects(objtype, list, angle * 0.0174533, scale * 0.01);
}

// The SideDefs of the selected LineDefs: for each LineDef in list order its
// first side, then its second side, so the list starts with the second side
// of the last LineDef.
SelPtr SideDefsOf(SelPtr list) {
    SelPtr sdlist = nullptr;
    for (SelPtr cur = list; cur; cur = cur->next) {
        // Adding allocates: the LineDefs are read afresh for each side.
        ObjectsNeeded(KIND_LINEDEF, 0);
        // Both numbers are copied out together, before either SelectObject call, so nothing below
        // reads LineDefs after an allocation.
        int sd1 = LineDefs[cur->objnum].sidedef1, sd2 = LineDefs[cur->objnum].sidedef2;
        // A SideDef shared by two selected LineDefs (packed levels) is listed once.
        if (sd1 >= 0 && !IsSelected(sdlist, sd1)) SelectObject(&sdlist, sd1);
        // This test runs after the first side was added, so a LineDef with the same SideDef on
        // both sides also lists it once. A negative number means that there is no such side.
        if (sd2 >= 0 && !IsSelected(sdlist, sd2)) SelectObject(&sdlist, sd2);
    }
    // The caller owns this list and must release it with ForgetSelection. It is null when no side
    // was found.
    return sdlist;
}

// The item numbers in this and the next two functions are positions in the menus of
// MiscOperations, counted from 1. Items 1 and 2 are handled there, so the cases start at 3, and
// reordering a menu means renumbering them.
void VertexOperation(int item, SelPtr *list) {
    switch (item) {
    case 3:
        DeleteVerticesJoinLineDefs(*list);
        // The deletion receives the list by value and cannot clear the caller's pointer. Without
        // this call the selection would keep the numbers of deleted Vertexes.
        ForgetSelection(list);
        break;
    case 4:
        MergeVertices(list);
        break;
    case 5:
        // The count also protects the next->objnum access below, which needs a second element.
        if (Count(*list) != 2) {
            Refuse("You must select exactly two Vertices");
            return;
        }
        SplitSector((*list)->objnum, (*list)->next->objnum);
        ForgetSelection(list);
        break;
    }
}

void LineDefOperation(int item, SelPtr *list) {
    switch (item) {
    case 3:
        SplitLineDefs(*list);
        break;
    case 4:
        if (Count(*list) != 2) {
            Refuse("You must select exactly two LineDefs");
            return;
        }
        SplitLineDefsAndSector((*list)->objnum, (*list)->next->objnum);
        ForgetSelection(list);
        break;
    case 5:
        DeleteLineDefsJoinSectors(list);
        break;
    case 6:
        FlipLineDefs(*list, TRUE);
        break;
    case 7:
        // Expert is tested first, so expert users skip the question. FALSE is what separates this
        // item from the plain flip above, and the warning tells the user what it affects.
        if (Expert || Confirm(-1, -1, "Warning: the Sector references are also swapped",
                              "You may get strange results if you don't know what you are doing..."))
            FlipLineDefs(*list, FALSE);
        break;
    case 8:
    case 9: {
        // The selection holds LineDef numbers, but the alignment works on SideDefs. A temporary
        // list is therefore built, and the editor's own selection stays as it was.
        SelPtr sdlist = SideDefsOf(*list);
        if (item == 8)
            AlignTexturesY(&sdlist);
        else
            AlignTexturesX(&sdlist);
        // Only the temporary list is released. The alignment got its address, so the pointer is
        // read again here rather than kept from before.
        ForgetSelection(&sdlist);
        break;
    }
    }
}

void SectorOperation(int item, SelPtr *list) {
    switch (item) {
    case 3:
    case 4:
        if (Count(*list) != 1) {
            Refuse("You must select exactly one Sector");
            return;
        }
        if (item == 3)
            MakeDoorFromSector((*list)->objnum);
        else
            MakeLiftFromSector((*list)->objnum);
        break;
    case 5:
    case 6:
        // Three is the smallest count that leaves a Sector between two others, so one or two are
        // refused.
        if (Count(*list) < 3) {
            Refuse("You must select three or more Sectors");
            return;
        }
        if (item == 5)
            DistributeSectorFloors(*list);
        else
            DistributeSectorCeilings(*list);
        break;
    }
}

} // namespace

void MiscOperations(int x0, int y0, int objtype, SelPtr *list) {
    char rotate[80];
    std::snprintf(rotate, sizeof rotate, "Rotate and scale %s",
                  GetEditModeName(static_cast<int16_t>(objtype)));
    // The title appears just when x0 is -1; a menu opened at a given position gets none.
    const char *title = x0 == -1 ? "Misc. Operations" : nullptr;
    const char *first = "Find first free tag number";
    int item;
    switch (objtype) {
    case KIND_VERTEX:
        item = DisplayMenu(x0, y0, title, first, rotate, "Delete Vertex and join LineDefs",
                           "Merge several Vertices into one", "Add a LineDef and split Sector", nullptr);
        break;
    case KIND_LINEDEF:
        item =
            DisplayMenu(x0, y0, title, first, rotate, "Split LineDef (add new Vertex)",
                        "Split LineDefs and Sector", "Delete LineDefs and join Sectors", "Flip LineDef",
                        "Swap SideDefs", "Align textures (Y offset)", "Align textures (X offset)", nullptr);
        break;
    case KIND_SECTOR:
        item = DisplayMenu(x0, y0, title, first, rotate, "Make door from Sector", "Make lift from Sector",
                           "Distribute Sector floor heights", "Distribute Sector ceiling heights", nullptr);
        break;
    // Other modes offer only the two common items, so the last switch needs no case for them.
    default:
        item = DisplayMenu(x0, y0, title, first, rotate, nullptr);
        break;
    }
    if (item < 1) return;
    // Item 1 works without a selection. For the other items this check must come before the
    // dispatch, because the code behind it dereferences *list without testing it again.
    if (item > 1 && !*list) {
        Refuse("You must select at least one %s", KindName(objtype));
        return;
    }
    if (item == 1) {
        char text[60];
        std::snprintf(text, sizeof text, "First free tag number: %d", FindFreeTag());
        Notify(-1, -1, text, nullptr);
        return;
    }
    if (item == 2) {
        RotateAndScale(objtype, *list);
        return;
    }
    switch (objtype) {
    case KIND_VERTEX:
        VertexOperation(item, list);
        break;
    case KIND_LINEDEF:
        LineDefOperation(item, list);
        break;
    case KIND_SECTOR:
        SectorOperation(item, list);
        break;
    }
}
