// Level checks and statistics: the Check menu, the object counts window and
// the consistency checks with their repairs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "editobj/checks.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "platform/input.h"
#include "platform/system.h"
#include "swapmem/swapmem.h"
#include "undo/undo.h"
#include "zelk/game.h"
#include "zelk/zelk.h"

namespace {

// Message lines are at most 79 characters.
constexpr int MsgSize = 80;

// A texture field of 8 characters that holds exactly "-".
bool IsNoTexture(const char *field) {
    // The comparison ends at the zero after "-", so "-A" does not match. The limit of 8 matters
    // for full-length names, which have no terminating zero in the field.
    return std::strncmp(field, "-", 8) == 0;
}

// "F_SKY1" is shorter than the field, so its terminating zero is compared too and a name such as
// "F_SKY10" is not taken for sky.
bool IsSky(const char *field) {
    return std::strncmp(field, "F_SKY1", 8) == 0;
}

// ---- Sector closure ---------------------------------------------------------

// The one byte per Vertex of the closure check, released on every way out
// of it.
struct VertexTable {
    // Owned by the table. A byte is 0 while its Vertex has not been met in the current Sector.
    uint8_t *marks;
    // The count is raised to at least 1, so a level without Vertexes still gets a block of one
    // byte. The bytes must start at zero, because a zero mark is what puts a Vertex on the touched
    // list.
    explicit VertexTable(int16_t count)
        : marks(static_cast<uint8_t *>(GetFarMemory(static_cast<uint32_t>(std::max<int16_t>(count, 1))))) {
        std::memset(marks, 0, static_cast<size_t>(std::max<int16_t>(count, 1)));
    }
    ~VertexTable() { FreeFarMemory(marks); }
    // A copy would hold the same pointer, and the two destructors would free the block twice.
    VertexTable(const VertexTable &) = delete;
    VertexTable &operator=(const VertexTable &) = delete;
};

// Every Vertex of each Sector must have a side of that Sector ending and one
// starting there.  Each Sector marks only the Vertexes of its own sides
// (bit 1 where a side starts, bit 2 where one ends, as seen from the Sector),
// so that a Sector costs the number of its sides rather than a walk over
// every LineDef and Vertex; the Vertexes it marked are then reported in
// ascending order and cleared again.  Returns false when the user chose to
// see a Vertex.
bool CheckSectorClosure() {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    VertexTable table(NumVertexes);
    // Objects can be out of memory in their temporary file, so the two kinds are requested again
    // once the table has its memory and before the arrays are read.
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);

    // The sides of each Sector, grouped by Sector: (from, to) Vertex pairs.
    std::vector<int32_t> first(static_cast<size_t>(NumSectors) + 1, 0);
    struct Side {
        int16_t from, to;
    };
    // The sides are first collected in LineDef order with their Sector number, then sorted into
    // bySector by counting.
    std::vector<std::pair<int16_t, Side>> sides;
    sides.reserve(static_cast<size_t>(NumLineDefs) * 2);
    for (int n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        // The first side runs from start to end and the second the other way. A LineDef from
        // Vertex 3 to 7 gives (3, 7) to the Sector of its first side and (7, 3) to that of its
        // second. A Sector number out of range is dropped here, because it would index outside
        // first.
        if (ld.sidedef1 >= 0) {
            int16_t s = SideDefs[ld.sidedef1].sector;
            if (s >= 0 && s < NumSectors) sides.push_back({s, {ld.start, ld.end}});
        }
        if (ld.sidedef2 >= 0) {
            int16_t s = SideDefs[ld.sidedef2].sector;
            if (s >= 0 && s < NumSectors) sides.push_back({s, {ld.end, ld.start}});
        }
    }
    // Counts go in one place further on, so that the running sum turns them into start positions.
    // Sectors with 4, 0 and 3 sides give first = 0, 4, 4, 7: Sector 0 owns entries 0 to 3, Sector
    // 1 none, and Sector 2 entries 4 to 6.
    for (const auto &e : sides)
        first[static_cast<size_t>(e.first) + 1]++;
    for (int s = 0; s < NumSectors; s++)
        first[s + 1] += first[s];
    std::vector<Side> bySector(sides.size());
    {
        // The write positions advance in a copy, because first itself must keep the start
        // positions for the walk below.
        std::vector<int32_t> fill(first.begin(), first.end() - 1);
        for (const auto &e : sides)
            bySector[static_cast<size_t>(fill[e.first]++)] = e.second;
    }

    std::vector<int16_t> touched;
    for (int s = 0; s < NumSectors; s++) {
        touched.clear();
        for (int32_t k = first[s]; k < first[s + 1]; k++) {
            const Side &side = bySector[static_cast<size_t>(k)];
            // The mark is tested before it is set, so a Vertex enters touched once however many
            // sides of the Sector meet there.
            if (!table.marks[side.from]) touched.push_back(side.from);
            table.marks[side.from] |= 1;
            if (!table.marks[side.to]) touched.push_back(side.to);
            table.marks[side.to] |= 2;
        }
        std::sort(touched.begin(), touched.end());
        for (int16_t v : touched) {
            uint8_t value = table.marks[v];
            // A value of 3 means that sides both start and end at the Vertex, which is what a
            // closed outline needs. Only 1 or 2 is a gap; 0 cannot occur for a touched Vertex.
            if (value != 1 && value != 2) continue;
            char msg1[MsgSize], msg2[MsgSize];
            std::snprintf(msg1, sizeof msg1, "Sector #%d is not closed!", s);
            if (value == 1)
                std::snprintf(msg2, sizeof msg2, "There is no SideDef ending at Vertex #%d", v);
            else
                std::snprintf(msg2, sizeof msg2, "There is no SideDef starting at Vertex #%d", v);
            // Leaving here skips the clearing of the marks, which does no harm since the table is
            // released on return. With another key the remaining Vertexes of the Sector are still
            // reported.
            if (CheckFailed(-1, -1, msg1, msg2, FALSE)) {
                GoToObject(KIND_VERTEX, v);
                return false;
            }
        }
        // The next Sector relies on a table of zeros, and clearing just the touched entries
        // restores that without a pass over all Vertexes.
        for (int16_t v : touched)
            table.marks[v] = 0;
    }
    return true;
}

// What lies across each side, found by geometry, must be the Sector that
// the side names.
void CheckSectorOpposites() {
    checks::OppositeSectorIndex index;
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
    // The index is built once for the whole walk. That holds because this check changes neither
    // LineDefs nor Vertexes.
    checks::BuildOppositeSectorIndex(&index);
    for (int n = 0; n < NumLineDefs; n++) {
        // The value of side doubles as the firstside argument of the lookup: 1 stands for sidedef1
        // and 0 for sidedef2.
        for (int side = 1; side >= 0; side--) {
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
            int sd = side ? LineDefs[n].sidedef1 : LineDefs[n].sidedef2;
            if (sd < 0) continue;
            int s = checks::OppositeSector(index, n, side);
            int own = SideDefs[sd].sector;
            const char *which = side ? "first" : "second";
            char msg1[MsgSize], msg2[MsgSize];
            // A negative result names just the side's own Sector, as there is no other to name. A
            // different Sector is reported together with its own, and an equal one passes
            // silently.
            if (s < 0) {
                std::snprintf(msg1, sizeof msg1, "Sector #%d is not closed!", own);
                std::snprintf(msg2, sizeof msg2, "Check LineDef #%d (%s SideDef: #%d)", n, which, sd);
            } else if (s != own) {
                std::snprintf(msg1, sizeof msg1, "Sectors #%d and #%d are not closed!", own, s);
                std::snprintf(msg2, sizeof msg2, "Check LineDef #%d (%s SideDef: #%d) and the one facing it",
                              n, which, sd);
            } else {
                continue;
            }
            // Going on moves to the next side, so one gap in a Sector may be reported again from
            // several of its LineDefs.
            if (CheckFailed(-1, -1, msg1, msg2, FALSE)) {
                GoToObject(KIND_LINEDEF, n);
                return;
            }
        }
    }
}

// ---- Cross-references -------------------------------------------------------

// Applies a repair to the listed objects when there are any and the user
// agrees (Expert agrees without being asked).  A list that is not repaired
// is forgotten here.
bool RepairAgreed(SelPtr *list, const char *prompt1, const char *prompt2) {
    // The list is tested first, so an empty one brings up no question, even without Expert. On
    // true the list stays with the caller, which hands it to the repair.
    if (*list && (Expert || Confirm(-1, -1, prompt1, prompt2))) return true;
    ForgetSelection(list);
    return false;
}

// The fatal problems of the LineDefs; true when there is none.
bool CheckLineDefReferences() {
    ObjectsNeeded(KIND_LINEDEF, 0);
    for (int n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        char msg[MsgSize];
        // A missing first SideDef is tested before equal ones. With -1 on both sides the numbers
        // are equal too, and the message would otherwise speak of SideDef #-1 used twice.
        if (ld.sidedef1 < 0)
            std::snprintf(msg, sizeof msg, "ERROR: LineDef #%d has no first SideDef!", n);
        else if (ld.sidedef1 == ld.sidedef2)
            std::snprintf(msg, sizeof msg, "ERROR: LineDef #%d uses the same SideDef twice (#%d)", n,
                          ld.sidedef1);
        else if (ld.start == ld.end)
            std::snprintf(msg, sizeof msg, "ERROR: LineDef #%d uses the same Vertex twice (#%d)", n,
                          ld.start);
        else
            continue;
        // The answer is ignored because a fatal failure has no way to continue: whatever key is
        // pressed, the object is shown and the check ends.
        CheckFailed(-1, -1, msg, nullptr, TRUE);
        GoToObject(KIND_LINEDEF, n);
        return false;
    }
    return true;
}

// LineDefs for which a lower-numbered LineDef joins the same two Vertexes
// (either way round), listed from the highest number down.  One pass with a
// set of Vertex pairs finds the same LineDefs as comparing every pair.
SelPtr DuplicateLineDefs() {
    ObjectsNeeded(KIND_LINEDEF, 0);
    std::vector<bool> duplicate(static_cast<size_t>(NumLineDefs), false);
    std::unordered_set<uint32_t> seen;
    seen.reserve(static_cast<size_t>(NumLineDefs) * 2);
    for (int n = 0; n < NumLineDefs; n++) {
        // The smaller number goes in the upper half of the key, so direction does not matter: 2 to
        // 5 and 5 to 2 both give 2 * 65536 + 5 = 131077. Going through uint16_t keeps a sign from
        // spreading into the upper half.
        uint16_t a = static_cast<uint16_t>(LineDefs[n].start), b = static_cast<uint16_t>(LineDefs[n].end);
        uint32_t key = a < b ? (uint32_t(a) << 16 | b) : (uint32_t(b) << 16 | a);
        // insert reports false when the pair is already in the set, so the lowest-numbered LineDef
        // of a group stays unmarked and survives the deletion.
        if (!seen.insert(key).second) duplicate[static_cast<size_t>(n)] = true;
    }
    SelPtr list = nullptr;
    // LineDef 0 has no lower-numbered one to repeat, so the walk can end at 1. With no LineDefs it
    // starts at -1 and does nothing.
    for (int n = NumLineDefs - 1; n >= 1; n--)
        if (duplicate[static_cast<size_t>(n)]) SelectObject(&list, n);
    return list;
}

// The LineDefs whose flags disagree with their sides: one-sided without the
// Impassible bit (0x01), one-sided with the two-sided bit (0x04), two-sided
// without it.
enum FlagFault { ONE_SIDED_PASSABLE, ONE_SIDED_2S, TWO_SIDED_NOT_2S };

// One fault is looked for per call, and a LineDef can have two: one-sided with flags 0x04, it is
// listed for ONE_SIDED_PASSABLE and again for ONE_SIDED_2S.
SelPtr LineDefsWithWrongFlags(FlagFault fault) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    SelPtr list = nullptr;
    for (int n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        bool wrong = false;
        switch (fault) {
        case ONE_SIDED_PASSABLE:
            wrong = ld.sidedef2 < 0 && !(ld.flags & 0x01);
            break;
        case ONE_SIDED_2S:
            wrong = ld.sidedef2 < 0 && (ld.flags & 0x04);
            break;
        case TWO_SIDED_NOT_2S:
            wrong = ld.sidedef2 >= 0 && !(ld.flags & 0x04);
            break;
        }
        if (wrong) SelectObject(&list, n);
    }
    return list;
}

void RepairFlags(SelPtr *list, FlagFault fault) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    for (SelPtr cur = *list; cur; cur = cur->next) {
        int16_t &flags = LineDefs[cur->objnum].flags;
        if (fault == ONE_SIDED_2S)
            flags = static_cast<int16_t>(flags & ~0x04);
        else
            flags = static_cast<int16_t>(flags | (fault == ONE_SIDED_PASSABLE ? 0x01 : 0x04));
    }
    // An applied repair is a change that quitting must not lose.
    MadeChanges = TRUE;
    ForgetSelection(list);
    NextUndoStep();
}

// Every object of a kind that is not marked as used, in ascending order of
// selection (the same list as selecting them all and removing the used
// ones).
SelPtr UnusedObjects(const std::vector<bool> &used) {
    // The size of used sets how many objects are looked at, so callers give it one entry per
    // object of the kind. The result is null when all of them are used.
    SelPtr list = nullptr;
    for (size_t n = 0; n < used.size(); n++)
        if (!used[n]) SelectObject(&list, static_cast<int>(n));
    return list;
}

// A Vertex counts as used when a LineDef starts or ends there; nothing else keeps it off the list.
SelPtr UnusedVertexes() {
    ObjectsNeeded(KIND_LINEDEF, 0);
    std::vector<bool> used(static_cast<size_t>(NumVertexes), false);
    for (int n = 0; n < NumLineDefs; n++) {
        used[static_cast<size_t>(LineDefs[n].start)] = true;
        used[static_cast<size_t>(LineDefs[n].end)] = true;
    }
    return UnusedObjects(used);
}

// A negative number means that the side is absent, so it must not be used as an index.
SelPtr UnusedSideDefs() {
    ObjectsNeeded(KIND_LINEDEF, 0);
    std::vector<bool> used(static_cast<size_t>(NumSideDefs), false);
    for (int n = 0; n < NumLineDefs; n++) {
        if (LineDefs[n].sidedef1 >= 0) used[static_cast<size_t>(LineDefs[n].sidedef1)] = true;
        if (LineDefs[n].sidedef2 >= 0) used[static_cast<size_t>(LineDefs[n].sidedef2)] = true;
    }
    return UnusedObjects(used);
}

// A Sector counts as used only through a SideDef that some LineDef refers to. One named solely by
// an unbound SideDef is therefore listed, even if the user chose to keep such SideDefs.
SelPtr UnusedSectors() {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    std::vector<bool> used(static_cast<size_t>(NumSectors), false);
    for (int n = 0; n < NumLineDefs; n++) {
        for (int sd : {LineDefs[n].sidedef1, LineDefs[n].sidedef2}) {
            if (sd < 0) continue;
            // A SideDef made before any Sector existed has Sector -1.
            int s = SideDefs[sd].sector;
            if (s >= 0) used[static_cast<size_t>(s)] = true;
        }
    }
    return UnusedObjects(used);
}

// ---- Missing textures -------------------------------------------------------

// The fatal problems of the Sectors; true when there is none.
bool CheckSectorTextures() {
    ObjectsNeeded(KIND_SECTOR, 0);
    for (int n = 0; n < NumSectors; n++) {
        const Sector &s = Sectors[n];
        char msg1[MsgSize];
        const char *msg2;
        // The tests form a chain, so a Sector with several faults shows the first that applies. A
        // ceiling level with the floor passes, and so does a height of 1023, while 1024 is
        // reported.
        if (IsNoTexture(s.ceilt)) {
            std::snprintf(msg1, sizeof msg1, "Error: Sector #%d has no ceiling texture", n);
            msg2 = "You probaly used a brain-damaged editor to do that...";
        } else if (IsNoTexture(s.floort)) {
            std::snprintf(msg1, sizeof msg1, "Error: Sector #%d has no floor texture", n);
            msg2 = "You probaly used a brain-damaged editor to do that...";
        } else if (s.ceilh < s.floorh) {
            std::snprintf(msg1, sizeof msg1, "Error: Sector #%d has its ceiling lower than its floor", n);
            msg2 = "The textures will never be displayed if you cannot go there";
        } else if (static_cast<int16_t>(s.ceilh - s.floorh) > 1023) {
            std::snprintf(msg1, sizeof msg1, "Error: Sector #%d has its ceiling too high", n);
            msg2 = "The maximum difference allowed is 1023 (ceiling - floor)";
        } else {
            continue;
        }
        // Fatal, so the key does not matter and the check stops at the first bad Sector.
        CheckFailed(-1, -1, msg1, msg2, TRUE);
        GoToObject(KIND_SECTOR, n);
        return false;
    }
    return true;
}

// Offers the default texture for a missing one.  Any key but Esc copies it
// in; Esc goes to the LineDef and makes the caller end the check.
bool RepairTexture(int ldnum, const char *format, int sdnum, char (SideDef::*field)[8], const char *deflt) {
    char msg1[MsgSize], msg2[MsgSize];
    std::snprintf(msg1, sizeof msg1, format, ldnum, sdnum);
    std::snprintf(msg2, sizeof msg2, "Do you want to set the texture to \"%s\" and continue?", deflt);
    if (CheckFailed(-1, -1, msg1, msg2, FALSE)) {
        GoToObject(KIND_LINEDEF, ldnum);
        return false;
    }
    ObjectsNeeded(KIND_SIDEDEF, KIND_SECTOR, 0);
    std::strncpy(SideDefs[sdnum].*field, deflt, 8);
    // An applied repair is a change that quitting must not lose.
    MadeChanges = TRUE;
    NextUndoStep();
    CheckingObjects(-1, -1);
    return true;
}

// The wall textures that a LineDef needs; false when the user chose to see
// it.
bool CheckLineDefTextures(int n) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    // The SideDef numbers are copied out first, so no LineDef has to be in memory once the other
    // two kinds are requested.
    int sd1 = LineDefs[n].sidedef1, sd2 = LineDefs[n].sidedef2;
    ObjectsNeeded(KIND_SIDEDEF, KIND_SECTOR, 0);
    // A SideDef made before any Sector existed has Sector -1: as if absent.
    int s1 = sd1 >= 0 ? SideDefs[sd1].sector : -1;
    int s2 = sd2 >= 0 ? SideDefs[sd2].sector : -1;

    // With no Sector behind it, the side needs just its normal texture. RepairTexture stands last
    // in the condition, so the user is asked only when the texture is really missing, and false
    // comes back only after Esc.
    if (s1 >= 0 && s2 < 0 && IsNoTexture(SideDefs[sd1].tex3) &&
        !RepairTexture(n, "Error in one-sided Linedef #%d: SideDef #%d has no normal texture", sd1,
                       &SideDef::tex3, DefaultWallTexture))
        return false;
    // The upper and lower tests compare two Sectors, so both must exist from here on.
    if (s1 < 0 || s2 < 0) return true;
    // Where both ceilings are sky no upper texture is asked for; the lower textures are tested
    // regardless.
    bool bothSky = IsSky(Sectors[s1].ceilt) && IsSky(Sectors[s2].ceilt);
    // The side in the Sector with the higher ceiling shows the strip between the two. With
    // ceilings at 128 and 72, the first side must cover 72 to 128 and the second needs no upper
    // texture.
    if (Sectors[s1].ceilh > Sectors[s2].ceilh && IsNoTexture(SideDefs[sd1].tex1) && !bothSky &&
        !RepairTexture(n, "Error in first SideDef of Linedef #%d: SideDef #%d has no upper texture", sd1,
                       &SideDef::tex1, DefaultUpperTexture))
        return false;
    // For floors the side in the lower Sector faces the step: with floors at 0 and 24, the first
    // side needs a lower texture for those 24 units.
    if (Sectors[s1].floorh < Sectors[s2].floorh && IsNoTexture(SideDefs[sd1].tex2) &&
        !RepairTexture(n, "Error in first SideDef of Linedef #%d: SideDef #%d has no lower texture", sd1,
                       &SideDef::tex2, DefaultLowerTexture))
        return false;
    // The same two tests seen from the second side. The comparisons are strict and opposite, so a
    // LineDef brings up at most one upper and one lower question.
    if (Sectors[s2].ceilh > Sectors[s1].ceilh && IsNoTexture(SideDefs[sd2].tex1) && !bothSky &&
        !RepairTexture(n, "Error in second SideDef of Linedef #%d: SideDef #%d has no upper texture", sd2,
                       &SideDef::tex1, DefaultUpperTexture))
        return false;
    if (Sectors[s2].floorh < Sectors[s1].floorh && IsNoTexture(SideDefs[sd2].tex2) &&
        !RepairTexture(n, "Error in second SideDef of Linedef #%d: SideDef #%d has no lower texture", sd2,
                       &SideDef::tex2, DefaultLowerTexture))
        return false;
    return true;
}

// ---- Texture names ----------------------------------------------------------

// Reports a name that is not in its list; false when the user chose to see
// the object.
bool ReportBadName(int objtype, int objnum, const char *format1, const char *name, const char *format2) {
    char msg1[MsgSize], msg2[MsgSize];
    // format1 takes the object number and format2 the name. Unlike RepairTexture, nothing is
    // changed here, so going on leaves the bad name in place.
    std::snprintf(msg1, sizeof msg1, format1, objnum);
    std::snprintf(msg2, sizeof msg2, format2, name);
    if (CheckFailed(-1, -1, msg1, msg2, FALSE)) {
        GoToObject(objtype, objnum);
        return false;
    }
    CheckingObjects(-1, -1);
    return true;
}

} // namespace

// ---- The menu and the boxes ---------------------------------------------------

void CheckLevel(int x0, int y0) {
    // The cases follow the order of the menu lines, so a new line has to shift them. A result
    // outside 1 to 5 does nothing. The title is given only when x0 is -1.
    switch (DisplayMenu(x0, y0, x0 == -1 ? "Check level consistency" : nullptr, "Number of objects",
                        "Check if all Sectors are closed", "Check all cross-references",
                        "Check for missing textures", "Check texture names", nullptr)) {
    case 1:
        Statistics(-1, -1);
        break;
    case 2:
        CheckSectors();
        break;
    case 3:
        CheckCrossReferences();
        break;
    case 4:
        CheckTextures();
        break;
    case 5:
        CheckTextureNames();
        break;
    }
}

// A negative coordinate centres the box along that axis. The call returns after a key has been
// pressed.
void Statistics(int x0, int y0) {
    if (x0 < 0) x0 = (ScrMaxX - 270) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 100) / 2;
    HidePointer();
    DrawScreenBox3D(x0, y0, x0 + 270, y0 + 100);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 5, "Statistics");
    // An array that is null while its count is above zero is in its temporary file, and its line
    // is drawn in dark gray. The count has to be tested as well, since a kind without objects may
    // have no array either.
    struct Line {
        const char *format;
        int16_t count;
        bool swapped; // in its temporary file, not in memory
        uint32_t recsize;
    } lines[] = {
        {"Number of Things:   %4d (%lu K)", NumThings, NumThings > 0 && !Things, 10},
        {"Number of Vertices: %4d (%lu K)", NumVertexes, NumVertexes > 0 && !Vertexes, 4},
        {"Number of LineDefs: %4d (%lu K)", NumLineDefs, NumLineDefs > 0 && !LineDefs, 14},
        {"Number of SideDefs: %4d (%lu K)", NumSideDefs, NumSideDefs > 0 && !SideDefs, 30},
        {"Number of Sectors:  %4d (%lu K)", NumSectors, NumSectors > 0 && !Sectors, 26},
    };
    int y = y0 + 25;
    for (const Line &l : lines) {
        // Adding 512 rounds to the nearest K: 100 SideDefs of 30 bytes give (3000 + 512) / 1024 =
        // 3, while 10 Things of 10 bytes show as 0.
        uint32_t kbytes = (static_cast<uint32_t>(l.count) * l.recsize + 512) / 1024;
        SetColor(l.swapped ? DARKGRAY : BLACK);
        DrawScreenText(x0 + 10, y, l.format, l.count, static_cast<unsigned long>(kbytes));
        y += 10;
    }
    SetColor(YELLOW);
    DrawScreenText(x0 + 10, y0 + 85, "Press any key to continue...");
    ShowPointer();
    PlatformGetKey();
}

// Draws the notice and returns without waiting for a key, so the caller's work goes on behind it.
void CheckingObjects(int x0, int y0) {
    if (x0 < 0) x0 = (ScrMaxX - 172) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 30) / 2;
    HidePointer();
    DrawScreenBox3D(x0, y0, x0 + 172, y0 + 30);
    SetColor(BLACK);
    DrawScreenText(x0 + 10, y0 + 5, "Checking objects...");
    DrawScreenText(x0 + 10, y0 + 15, "   Please wait");
    ShowPointer();
}

Bool CheckFailed(int x0, int y0, const char *prompt1, const char *prompt2, Bool fatal) {
    int len = fatal ? 44 : 27;
    len = std::max(len, static_cast<int>(std::strlen(prompt1)));
    if (prompt2) len = std::max(len, static_cast<int>(std::strlen(prompt2)));
    int h = prompt2 ? 73 : 63;
    if (x0 < 0) x0 = (ScrMaxX - 8 * len - 22) / 2;
    if (y0 < 0) y0 = (ScrMaxY - h) / 2;
    // The line below the prompts.
    int next = prompt2 ? y0 + 38 : y0 + 28;

    HidePointer();
    DrawScreenBox3D(x0, y0, x0 + 8 * len + 22, y0 + h);
    SetColor(RED);
    DrawScreenText(x0 + 10, y0 + 8, "Verification failed:");
    Beep();
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 18, "%s", prompt1);
    LogMessage("\t%s\n", prompt1);
    if (prompt2) {
        DrawScreenText(x0 + 10, y0 + 28, "%s", prompt2);
        LogMessage("\t%s\n", prompt2);
    }
    if (fatal) {
        DrawScreenText(x0 + 10, next, "%s will crash if you play with this level.", CurrentGame().crashname);
        SetColor(YELLOW);
        DrawScreenText(x0 + 10, next + 20, "Press any key to see the object");
        LogMessage("\n");
    } else {
        SetColor(YELLOW);
        DrawScreenText(x0 + 10, next + 10, "Press Esc to see the object,");
        DrawScreenText(x0 + 10, next + 20, "or any other key to continue");
    }
    bool esc = KeyChar(PlatformGetKey()) == PCCHAR_ESC;
    if (!esc) {
        DrawScreenBox3D(x0, y0, x0 + 8 * len + 22, y0 + h);
        SetColor(BLACK);
        DrawScreenText(x0 + 4 * len - 94, y0 + 28, "Verifying other objects...");
    }
    ShowPointer();
    return esc ? TRUE : FALSE;
}

// ---- The checks -----------------------------------------------------------------

void CheckSectors() {
    CheckingObjects(-1, -1);
    LogMessage("\nVerifying Sectors...\n");
    // False means that the user asked to see a Vertex, so the second check must not start. Gaps
    // that were passed over with another key do not prevent it.
    if (!CheckSectorClosure()) return;
    CheckSectorOpposites();
}

void CheckCrossReferences() {
    CheckingObjects(-1, -1);
    LogMessage("\nVerifying cross-references...\n");
    if (!CheckLineDefReferences()) return;

    SelPtr list = DuplicateLineDefs();
    if (RepairAgreed(&list, "There are multiple LineDefs between the same Vertices",
                     "Do you want to delete the redundant LineDefs?")) {
        DeleteObjects(KIND_LINEDEF, &list);
        NextUndoStep();
    }

    CheckingObjects(-1, -1);
    list = LineDefsWithWrongFlags(ONE_SIDED_PASSABLE);
    if (RepairAgreed(&list, "Some LineDefs have only one side but their Im bit is not set",
                     "Do you want to set the 'Impassible' flag?"))
        RepairFlags(&list, ONE_SIDED_PASSABLE);

    CheckingObjects(-1, -1);
    list = LineDefsWithWrongFlags(ONE_SIDED_2S);
    if (RepairAgreed(&list, "Some LineDefs have only one side but their 2S bit is set",
                     "Do you want to clear the 'two-sided' flag?"))
        RepairFlags(&list, ONE_SIDED_2S);

    CheckingObjects(-1, -1);
    list = LineDefsWithWrongFlags(TWO_SIDED_NOT_2S);
    if (RepairAgreed(&list, "Some LineDefs have two sides but their 2S bit is not set",
                     "Do you want to set the 'two-sided' flag?"))
        RepairFlags(&list, TWO_SIDED_NOT_2S);

    CheckingObjects(-1, -1);
    list = UnusedVertexes();
    if (RepairAgreed(&list, "Some Vertices are not bound to any LineDef",
                     "Do you want to delete these unused Vertices?")) {
        DeleteObjects(KIND_VERTEX, &list);
        NextUndoStep();
    }

    CheckingObjects(-1, -1);
    list = UnusedSideDefs();
    if (RepairAgreed(&list, "Some SideDefs are not bound to any LineDef",
                     "Do you want to delete these unused SideDefs?")) {
        DeleteObjects(KIND_SIDEDEF, &list);
        NextUndoStep();
    }

    CheckingObjects(-1, -1);
    list = UnusedSectors();
    if (RepairAgreed(&list, "Some Sectors are not bound to any SideDef",
                     "Do you want to delete these unused Sectors?")) {
        DeleteObjects(KIND_SECTOR, &list);
        NextUndoStep();
    }
}

void CheckTextures() {
    CheckingObjects(-1, -1);
    LogMessage("\nVerifying textures...\n");
    // Sector faults are fatal, so the walls are not looked at until there are none.
    if (!CheckSectorTextures()) return;
    for (int n = 0; n < NumLineDefs; n++)
        if (!CheckLineDefTextures(n)) return;
}

Bool IsTextureNameInList(const char *name, char **list, int numelems) {
    for (int n = 0; n < numelems; n++)
        if (PlatformCompareNoCaseN(name, list[n], 8) == 0) return TRUE;
    return FALSE;
}

void CheckTextureNames() {
    LogMessage("\nVerifying texture names...\n");
    for (int n = 0; n < NumSectors; n++) {
        ObjectsNeeded(KIND_SECTOR, 0);
        // One byte more than the field, and zeroed, so that a name of 8 characters still ends in a
        // zero when it is compared and printed.
        char name[9] = {};
        std::memcpy(name, Sectors[n].ceilt, 8);
        if (!IsTextureNameInList(name, FTexture, NumFTexture) &&
            !ReportBadName(KIND_SECTOR, n, "Invalid ceiling texture in Sector #%d", name,
                           "The name \"%s\" is not a floor/ceiling texture"))
            return;
        ObjectsNeeded(KIND_SECTOR, 0);
        // All 8 bytes are overwritten, so nothing of the ceiling name is left, and the ninth stays
        // zero.
        std::memcpy(name, Sectors[n].floort, 8);
        if (!IsTextureNameInList(name, FTexture, NumFTexture) &&
            !ReportBadName(KIND_SECTOR, n, "Invalid floor texture in Sector #%d", name,
                           "The name \"%s\" is not a floor/ceiling texture"))
            return;
    }
    // Pairs each texture field with its message through a member pointer, so one loop serves all
    // three.
    struct Field {
        char (SideDef::*field)[8];
        const char *format;
    } fields[] = {
        {&SideDef::tex1, "Invalid upper texture in SideDef #%d"},
        {&SideDef::tex2, "Invalid lower texture in SideDef #%d"},
        {&SideDef::tex3, "Invalid normal texture in SideDef #%d"},
    };
    for (int n = 0; n < NumSideDefs; n++) {
        // The fields are tested independently, so a SideDef can be reported up to three times
        // before the walk moves on.
        for (const Field &f : fields) {
            ObjectsNeeded(KIND_SIDEDEF, 0);
            char name[9] = {};
            std::memcpy(name, SideDefs[n].*f.field, 8);
            if (!IsTextureNameInList(name, WTexture, NumWTexture) &&
                !ReportBadName(KIND_SIDEDEF, n, f.format, name, "The name \"%s\" is not a wall texture"))
                return;
        }
    }
}
