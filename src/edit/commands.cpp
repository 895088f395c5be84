// The editor's key commands, the menu bar with its pull-down menus, and the
// save and quit flows.
#include <cstdio>
#include <cstring>
#include <vector>

#include "edit/edit.h"
#include "edit/editloop.h"
#include "editobj/checks.h"
#include "editobj/editobj.h"
#include "editobj/shapes.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace edit {

namespace {

const char *const CommandNames[NUM_EDITOR_COMMANDS] = {"not implemented",
                                                       "quit",
                                                       "escape",
                                                       "help",
                                                       "save",
                                                       "save as",
                                                       "preferences",
                                                       "misc",
                                                       "standard",
                                                       "check",
                                                       "info bar",
                                                       "zoom",
                                                       "move",
                                                       "mode",
                                                       "grid",
                                                       "drag",
                                                       "next",
                                                       "previous",
                                                       "jump",
                                                       "mark",
                                                       "clear",
                                                       "copy",
                                                       "edit",
                                                       "delete",
                                                       "insert",
                                                       "none"};

// ---- Selections used by several commands ------------------------------------

// The selection, or the current object alone while the command runs.
struct TemporarySelection {
    bool temporary = false;
    TemporarySelection() {
        if (!Selected && CurObject >= 0) {
            SelectObject(&Selected, CurObject);
            temporary = true;
        }
    }
    ~TemporarySelection() {
        if (temporary) ForgetSelection(&Selected);
    }
};

void StopDragAndBox() {
    DragObject = StretchSelBox = 0;
}

// The reference point of a drag that starts now: a Thing or vertex drags
// from its own position without snapping, anything else from the pointer.
void SetDragReference() {
    if (EditMode == KIND_THING && CurObject >= 0) {
        ObjectsNeeded(KIND_THING, 0);
        MoveObjectsToCoords(EditMode, nullptr, Things[CurObject].xpos, Things[CurObject].ypos, 0);
    } else if (EditMode == KIND_VERTEX && CurObject >= 0) {
        ObjectsNeeded(KIND_VERTEX, 0);
        MoveObjectsToCoords(EditMode, nullptr, Vertexes[CurObject].x, Vertexes[CurObject].y, 0);
    } else
        MoveObjectsToCoords(EditMode, nullptr, PointerMapX(), PointerMapY(), GridScale);
}

// Adds each vertex of the LineDef to the list once.
void SelectLineDefEnds(SelPtr *list, int ld) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    int start = LineDefs[ld].start, end = LineDefs[ld].end;
    if (!IsSelected(*list, start)) SelectObject(list, start);
    if (!IsSelected(*list, end)) SelectObject(list, end);
}

// ---- Navigation ---------------------------------------------------------------

void MovePointer(int dx, int dy) {
    int x = PointerX + dx, y = PointerY + dy;
    if (x < 0 || x > ScrMaxX || y < 0 || y > ScrMaxY) {
        Beep();
        return;
    }
    if (UseMouse)
        SetMouseCoords(x, y);
    else {
        PointerX = x;
        PointerY = y;
    }
}

void MoveCommand(int key) {
    if (IsScanKey(key, KeyUp))
        MovePointer(0, -MoveSpeed);
    else if (IsScanKey(key, KeyDown))
        MovePointer(0, MoveSpeed);
    else if (IsScanKey(key, KeyLeft))
        MovePointer(-MoveSpeed, 0);
    else if (IsScanKey(key, KeyRight))
        MovePointer(MoveSpeed, 0);
    else if (IsScanKey(key, KeyPgUp)) {
        if (OrigY < MapMaxY) {
            OrigY += static_cast<int>(ScrCenterY / Scale);
            RedrawMap = 1;
        } else
            Beep();
    } else if (IsScanKey(key, KeyPgDn)) {
        if (OrigY > MapMinY) {
            OrigY -= static_cast<int>(ScrCenterY / Scale);
            RedrawMap = 1;
        } else
            Beep();
    } else if (IsScanKey(key, KeyHome)) {
        if (OrigX > MapMinX) {
            OrigX -= static_cast<int>(ScrCenterX / Scale);
            RedrawMap = 1;
        } else
            Beep();
    } else if (IsScanKey(key, KeyEnd)) {
        if (OrigX < MapMaxX) {
            OrigX += static_cast<int>(ScrCenterX / Scale);
            RedrawMap = 1;
        } else
            Beep();
    } else // Space
        MoveSpeed = (MoveSpeed == 1) ? 20 : 1;
}

void ZoomCommand(int keychar) {
    if (keychar == '+' || keychar == '=') {
        if (CanZoomIn()) {
            ZoomAroundPointer(ZoomStepIn(Scale));
            RedrawMap = 1;
        } else
            Beep();
    } else if (keychar == '-' || keychar == '_') {
        if (CanZoomOut()) {
            ZoomAroundPointer(ZoomStepOut(Scale));
            RedrawMap = 1;
        } else
            Beep();
    } else {
        ZoomAroundPointer(keychar == '0' ? 0.1f : static_cast<float>(1.0 / (keychar - '0')));
        RedrawMap = 1;
    }
}

void ModeCommand(int key, int keychar) {
    if (KeyChar(key) == KeyTab) {
        int next = EditMode == KIND_THING     ? KIND_VERTEX
                   : EditMode == KIND_VERTEX  ? KIND_LINEDEF
                   : EditMode == KIND_LINEDEF ? KIND_SECTOR
                                              : KIND_THING;
        ChangeEditMode(next, true);
    } else if (key == KeyShiftTab) {
        int next = EditMode == KIND_THING     ? KIND_SECTOR
                   : EditMode == KIND_SECTOR  ? KIND_LINEDEF
                   : EditMode == KIND_LINEDEF ? KIND_VERTEX
                                              : KIND_THING;
        ChangeEditMode(next, true);
    } else
        ChangeEditMode(keychar == 'T'   ? KIND_THING
                       : keychar == 'L' ? KIND_LINEDEF
                       : keychar == 'V' ? KIND_VERTEX
                                        : KIND_SECTOR,
                       false);
}

void GridCommand(int keychar, int altkey) {
    bool shift = altkey & ShiftBits;
    if (keychar == 'G') {
        if (!shift)
            GridScale = GridScale == 0 ? 256 : GridScale <= 8 ? 0 : GridScale / 2;
        else
            GridScale = GridScale == 0 ? 8 : GridScale < 256 ? GridScale * 2 : 0;
        RedrawMap = 1;
    } else if (keychar == 'H') {
        if (shift)
            GridScale = 0;
        else
            GridShown = !GridShown;
        RedrawMap = 1;
    } else // R: the own pointer changes shape; the loop erases and redraws it
        ShowRulers = !ShowRulers;
}

// ---- Marking and dragging -----------------------------------------------------

void MarkCommand(int altkey) {
    if (StretchSelBox) {
        StretchSelBox = 0;
        RedrawMap = 1;
        int x = PointerMapX(), y = PointerMapY();
        SelPtr old = nullptr;
        if (AdditiveSelBox)
            old = Selected;
        else
            ForgetSelection(&Selected);
        Selected = SelectObjectsInBox(EditMode, SelBoxX, SelBoxY, x, y);
        if (AdditiveSelBox) {
            for (SelPtr p = old; p; p = p->next)
                if (!IsSelected(Selected, p->objnum)) SelectObject(&Selected, p->objnum);
            ForgetSelection(&old);
        }
        if (Selected) {
            CurObject = Selected->objnum;
            PlaySound(440, 10);
        } else
            CurObject = -1;
    } else if (altkey & ShiftBits) {
        SelBoxX = PointerMapX();
        SelBoxY = PointerMapY();
        StretchSelBox = 1;
        DragObject = 0;
    } else if (CurObject < 0)
        Beep();
    else {
        if (IsSelected(Selected, CurObject))
            UnSelectObject(&Selected, CurObject);
        else
            SelectObject(&Selected, CurObject);
        HidePointer();
        HighlightObject(EditMode, CurObject, GREEN);
        ShowPointer();
        if (Selected) PlaySound(440, 10);
        DragObject = 0;
    }
}

void DragCommand() {
    StretchSelBox = 0;
    if (!DragObject) {
        DragObject = 1;
        SetDragReference();
        return;
    }
    DragObject = 0;
    if (EditMode == KIND_VERTEX) {
        if (!Selected && CurObject >= 0) {
            SelectObject(&Selected, CurObject);
            if (AutoMergeVertices(&Selected)) RedrawMap = 1;
            ForgetSelection(&Selected);
        } else if (AutoMergeVertices(&Selected))
            RedrawMap = 1;
    } else if (EditMode == KIND_LINEDEF) {
        SelPtr ends = nullptr;
        if (Selected) {
            for (SelPtr p = Selected; p; p = p->next)
                SelectLineDefEnds(&ends, p->objnum);
        } else if (CurObject >= 0)
            SelectLineDefEnds(&ends, CurObject);
        if (AutoMergeVertices(&ends)) RedrawMap = 1;
        ForgetSelection(&ends);
    }
}

void EscapeCommand() {
    if (DragObject) {
        DragObject = 0;
        return;
    }
    if (StretchSelBox) {
        StretchSelBox = 0;
        return;
    }
    ForgetSelection(&Selected);
    if (!MadeChanges || Confirm(-1, -1, "You have unsaved changes.  Do you really want to quit?", nullptr))
        LeaveEditor = 1;
    else
        RedrawMap = 1;
}

// ---- Saving -------------------------------------------------------------------

void QuitCommand() {
    ForgetSelection(&Selected);
    if (!CheckStartingPos()) {
        RedrawMap = 1;
        return;
    }
    if (!MadeChanges) {
        LeaveEditor = 1;
        return;
    }
    if (!CheckGameNames()) {
        RedrawMap = 1;
        return;
    }
    char *name = GetWadFileName(Episode, Mission);
    if (name) {
        // A refused save has told the user why; the level stays open.
        if (SaveLevelData(name)) LeaveEditor = 1;
        FreeMemory(name);
    }
    if (!LeaveEditor) RedrawMap = 1;
}

void SaveCommand() {
    if (CheckStartingPos() && CheckGameNames()) {
        char *name = GetWadFileName(Episode, Mission);
        if (name) {
            SaveLevelData(name);
            FreeMemory(name);
        }
    }
    RedrawMap = 1;
}

// The master entry after m, or none when m is the last entry or the next one
// is already another level's marker.
MDirPtr NextLevelEntry(MDirPtr m) {
    MDirPtr n = m->next;
    return (n && !IsLevelName(n->dir.name)) ? n : nullptr;
}

// The edited level is given the chosen level's place in the master
// directory, so that what the saver copies comes from the edited level.
void TakeOverLevel(int episode, int mission) {
    char name[32];
    std::snprintf(name, sizeof name, "E%dM%d", episode, mission);
    MDirPtr newlev = FindMasterDir(MasterDir, name);
    if (!newlev || !Level) return;
    // The walk stops at the end of either level (a level with fewer than ten
    // entries must not hand its neighbour's marker to the other level).
    MDirPtr from = Level, to = newlev;
    to->wadfile = from->wadfile;
    for (int i = 0; i < 10; i++) {
        from = NextLevelEntry(from);
        to = NextLevelEntry(to);
        if (!from || !to) break;
        to->wadfile = from->wadfile;
        to->dir = from->dir;
    }
    Level = newlev;
}

void SaveAsCommand() {
    RedrawMap = 1;
    if (!CheckStartingPos() || !CheckGameNames()) return;
    char *name = GetWadFileName(Episode, Mission);
    if (!name) return;
    int episode = Episode, mission = Mission;
    SelectLevel(&episode, &mission);
    if (episode > 0 && mission > 0 && (episode != Episode || mission != Mission)) {
        Episode = episode;
        Mission = mission;
        TakeOverLevel(episode, mission);
    }
    SaveLevelData(name);
    FreeMemory(name);
}

// ---- Commands of later parts of the editor ------------------------------------

// Standard shapes: the new LineDefs become the selection in the LineDefs mode.
void StandardObjectCommand(int x0, int y0) {
    int oldnum = NumLineDefs;
    InsertStandardObject(x0, y0, PointerMapX(), PointerMapY());
    if (NumLineDefs > oldnum) {
        ForgetSelection(&Selected);
        ChangeEditMode(KIND_LINEDEF, false);
        for (int n = oldnum; n < NumLineDefs; n++)
            SelectObject(&Selected, n);
        CurObject = NumLineDefs - 1;
        OldObject = -1;
        StopDragAndBox();
    }
    RedrawMap = 1;
}

void MiscCommand(int x0, int y0) {
    {
        TemporarySelection temp;
        MiscOperations(x0, y0, EditMode, &Selected);
    }
    CurObject = -1;
    StopDragAndBox();
    RedrawMap = 1;
}

void EditObjectsCommand() {
    {
        TemporarySelection temp;
        EditObjectsInfo(0, 30, EditMode, Selected);
    }
    RedrawMap = 1;
    StopDragAndBox();
}

// The checks may delete and renumber objects: a selection or a current
// object taken before them may name objects that are gone.
void CheckCommand(int x0, int y0) {
    int16_t before[5] = {NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors};
    CheckLevel(x0, y0);
    int16_t after[5] = {NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors};
    if (std::memcmp(before, after, sizeof before) != 0) {
        ForgetSelection(&Selected);
        CurObject = -1;
    }
    RedrawMap = 1;
    StopDragAndBox();
}

// ---- Objects ------------------------------------------------------------------

void NextObject(int step) {
    int max = GetMaxObjectNum(EditMode);
    if (step > 0)
        CurObject = (CurObject + 1 > max) ? (max >= 0 ? 0 : -1) : CurObject + 1;
    else
        CurObject = (CurObject - 1 < 0) ? max : CurObject - 1;
    RedrawMap = 1;
}

void JumpCommand() {
    int n = InputObjectNumber(-1, -1, EditMode, CurObject);
    if (n >= 0) {
        CurObject = n;
        GoToObject(EditMode, n);
    }
    OldObject = CurObject;
    RedrawMap = 1;
}

void CopyCommand() {
    if (!Selected) SelectObject(&Selected, CurObject);
    CopyObjects(EditMode, Selected);
    DragObject = 1;
    CurObject = Selected->objnum;
    SetDragReference();
    RedrawMap = 1;
    StretchSelBox = 0;
}

void DeleteCommand() {
    bool ok = EditMode == KIND_THING || Expert;
    if (!ok) {
        if (Selected)
            ok = Confirm(-1, -1, "Do you really want to delete these objects?",
                         "This will also delete the objects bound to them.");
        else
            ok = Confirm(-1, -1, "Do you really want to delete this object?",
                         "This will also delete the objects bound to it.");
    }
    if (ok) {
        if (Selected)
            DeleteObjects(EditMode, &Selected);
        else
            DeleteObject(EditMode, CurObject);
        CurObject = -1;
    }
    StopDragAndBox();
    RedrawMap = 1;
}

// Inserts an object; false when its array is full (InsertObject beeps and
// adds nothing, and the last object must then be left as it is).
bool InsertNew(int kind, int copyfrom, int x, int y) {
    int before = GetMaxObjectNum(kind);
    InsertObject(kind, copyfrom, x, y);
    return GetMaxObjectNum(kind) > before;
}

// The LineDef joining two vertices in either direction, or a new one from
// start to end; -1 when there is none and no room for one.
int FindOrAddLineDef(int start, int end) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    for (int n = 0; n < NumLineDefs; n++)
        if ((LineDefs[n].start == start && LineDefs[n].end == end) ||
            (LineDefs[n].start == end && LineDefs[n].end == start))
            return n;
    if (!InsertNew(KIND_LINEDEF, -1, 0, 0)) return -1;
    ObjectsNeeded(KIND_LINEDEF, 0);
    int ld = NumLineDefs - 1;
    LineDefs[ld].start = static_cast<int16_t>(start);
    LineDefs[ld].end = static_cast<int16_t>(end);
    return ld;
}

// Ins on marked vertices: a chain of LineDefs from the oldest mark to the
// newest, closed with Shift.
void InsertChain(int altkey) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    int count = 0;
    for (SelPtr p = Selected; p; p = p->next)
        count++;
    int firstv = count >= 3 ? Selected->objnum : -1;
    ChangeEditMode(KIND_LINEDEF, false, true);
    SelPtr p = Selected, prev = nullptr;
    int ld = 0;
    for (; p->next; prev = p, p = p->next) {
        if ((ld = FindOrAddLineDef(p->next->objnum, p->objnum)) < 0) break;
        p->objnum = static_cast<int16_t>(ld);
    }
    if (ld >= 0 && firstv >= 0 && (altkey & ShiftBits) && (ld = FindOrAddLineDef(firstv, p->objnum)) >= 0) {
        p->objnum = static_cast<int16_t>(ld);
        return;
    }
    // The entries from p on still hold vertices (the last one, or all from
    // where the LineDefs ran out): they are unlinked directly, since a
    // vertex number may equal a LineDef number earlier in the list.
    if (prev)
        prev->next = nullptr;
    else
        Selected = nullptr;
    while (p) {
        SelPtr next = p->next;
        FreeMemory(p);
        p = next;
    }
}

// Ins on marked LineDefs: a new Sector inside them.
void InsertSector() {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    for (SelPtr p = Selected; p; p = p->next)
        if (LineDefs[p->objnum].sidedef1 >= 0 && LineDefs[p->objnum].sidedef2 >= 0) {
            Beep();
            char msg[100];
            std::snprintf(msg, sizeof msg, "LineDef #%d already has two SideDefs", p->objnum);
            Notify(-1, -1, "Error: cannot add the new Sector", msg);
            return;
        }
    if (!InsertNew(KIND_SECTOR, -1, 0, 0)) return;
    int s = NumSectors - 1;
    ChangeEditMode(KIND_SECTOR, false, true);
    for (SelPtr p = Selected; p; p = p->next) {
        // Without room for more SideDefs the LineDefs done so far keep theirs.
        if (!InsertNew(KIND_SIDEDEF, -1, 0, 0)) break;
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_SECTOR, 0);
        int sd = NumSideDefs - 1;
        SideDefs[sd].sector = static_cast<int16_t>(s);
        LineDef *ld = &LineDefs[p->objnum];
        if (ld->sidedef1 < 0)
            ld->sidedef1 = static_cast<int16_t>(sd);
        else {
            int old = SideDefs[ld->sidedef1].sector;
            if (old >= 0 && old < NumSectors) {
                Sectors[s].floorh = Sectors[old].floorh;
                Sectors[s].ceilh = Sectors[old].ceilh;
                std::memcpy(Sectors[s].floort, Sectors[old].floort, 8);
                std::memcpy(Sectors[s].ceilt, Sectors[old].ceilt, 8);
                Sectors[s].light = Sectors[old].light;
            }
            ld->sidedef2 = static_cast<int16_t>(sd);
            ld->flags = 4;
            std::memset(SideDefs[ld->sidedef1].tex3, 0, 8);
            SideDefs[ld->sidedef1].tex3[0] = '-';
            std::memset(SideDefs[sd].tex3, 0, 8);
            SideDefs[sd].tex3[0] = '-';
        }
    }
    ForgetSelection(&Selected);
    SelectObject(&Selected, s);
}

// In 32 bits: the caller checks the result against the map's range.
int SnapToGrid(int v) {
    if (GridScale <= 0) return v;
    return (v + GridScale / 2) & ~(GridScale - 1);
}

bool InMapRange(int v) {
    return v >= -32768 && v <= 32767;
}

void InsertCommand(int altkey) {
    int count = 0;
    for (SelPtr p = Selected; p; p = p->next)
        count++;
    if (EditMode == KIND_VERTEX && count >= 2)
        InsertChain(altkey);
    else if (EditMode == KIND_LINEDEF && Selected)
        InsertSector();
    else if ((EditMode == KIND_THING || EditMode == KIND_VERTEX) &&
             (!InMapRange(SnapToGrid(PointerMapX())) || !InMapRange(SnapToGrid(PointerMapY())))) {
        // Beyond the map's edge a stored coordinate would wrap to the other
        // side of the map.
        Beep();
        Notify(-1, -1, "Cannot insert the object here.",
               "A coordinate would leave the map's range (-32768 to 32767).");
    } else {
        ForgetSelection(&Selected);
        if (!InsertNew(EditMode, CurObject, SnapToGrid(PointerMapX()), SnapToGrid(PointerMapY()))) {
            // The array is full: nothing was added, and the last object is
            // not the new one.
            StopDragAndBox();
            RedrawMap = 1;
            return;
        }
        CurObject = GetMaxObjectNum(EditMode);
        if (EditMode == KIND_LINEDEF && CurObject >= 0) {
            ObjectsNeeded(KIND_LINEDEF, 0);
            int start = LineDefs[CurObject].start, end = LineDefs[CurObject].end;
            if (Input2VertexNumbers(-1, -1, "Choose the two vertices for the new LineDef", &start, &end)) {
                ObjectsNeeded(KIND_LINEDEF, 0);
                LineDefs[CurObject].start = static_cast<int16_t>(start);
                LineDefs[CurObject].end = static_cast<int16_t>(end);
            } else {
                DeleteObject(KIND_LINEDEF, CurObject);
                CurObject = -1;
            }
        } else if (EditMode == KIND_VERTEX && CurObject >= 0) {
            SelectObject(&Selected, CurObject);
            AutoMergeVertices(&Selected);
            ForgetSelection(&Selected);
        }
    }
    StopDragAndBox();
    RedrawMap = 1;
}

// A mode or option item of a menu: the check mark in place of the first
// space when it is on.
const char *Checked(char *buf, size_t size, const char *text, bool on) {
    std::snprintf(buf, size, "%s", text);
    if (on) buf[0] = static_cast<char>(251);
    return buf;
}

} // namespace

int MenuBarCommand(int key) {
    switch ((key >> 8) & 0xFF) {
    case 0x21: // File
        return PullDownMenu(18, 19, "Save         F2", KeyF2, 'S', 1, "Save As ExMx F3", KeyF3, 'A', 6,
                            "Print          ", -1, 'P', -1, "Quit          Q", 'Q', 'Q', 1, nullptr);
    case 0x12: // Edit
        if (EditMode == KIND_VERTEX)
            return PullDownMenu(66, 19, "Copy object(s)      O", 'O', 'C', 1, "Add object        Ins", KeyIns,
                                'A', 1, "Delete object(s)  Del", KeyDel, 'D', 1, nullptr);
        return PullDownMenu(66, 19, "Copy object(s)      O", 'O', 'C', 1, "Add object        Ins", KeyIns,
                            'A', 1, "Delete object(s)  Del", KeyDel, 'D', 1, "Preferences        F5", KeyF5,
                            'P', 1, nullptr);
    case 0x1F: // Search
        return PullDownMenu(114, 19, "Find/Change       F4", -1, 'F', -1, "Repeat last find    ", -1, 'R', -1,
                            "Next object        N", 'N', 'N', 1, "Prev object        P", 'P', 'P', 1,
                            "Jump to object...  J", 'J', 'J', 1, nullptr);
    case 0x32: { // Modes
        char t[32], l[32], v[32], s[32];
        return PullDownMenu(
            178, 19, Checked(t, sizeof t, "  Things              T", EditMode == KIND_THING), 'T', 'T', 3,
            Checked(l, sizeof l, "  Linedefs+Sidedefs   L", EditMode == KIND_LINEDEF), 'L', 'L', 3,
            Checked(v, sizeof v, "  Vertexes            V", EditMode == KIND_VERTEX), 'V', 'V', 3,
            Checked(s, sizeof s, "  Sectors             S", EditMode == KIND_SECTOR), 'S', 'S', 3,
            "  Next mode         Tab", KeyTab, 'N', 3, "  Last mode   Shift+Tab", KeyShiftTab, 'L', 3,
            "  3D Preview          3", '3', '3', -1, nullptr);
    }
    case 0x17: // Misc
        MiscCommand(234, 19);
        return 0;
    case 0x18: // Objects
        if (PointerY < 20) {
            PointerX = ScrCenterX;
            PointerY = ScrCenterY;
            if (UseMouse) SetMouseCoords(PointerX, PointerY);
        }
        StandardObjectCommand(282, 19);
        return 0;
    case 0x2E: // Check
        CheckCommand(354, 19);
        return 0;
    case 0x23: { // Help
        char i[32];
        return PullDownMenu(ScrMaxX, 19, "  Keyboard & mouse  F1", KeyF1, 'K', 3,
                            Checked(i, sizeof i, "  Info bar           I", InfoShown), 'I', 'I', 3,
                            "  About TALVERIN...   ", -1, 'A', -1, nullptr);
    }
    default:
        Beep();
        return 0;
    }
}

void ChangeEditMode(int newmode, bool carry, bool keepsel) {
    if (!keepsel) {
        SelPtr carried = (carry && Selected) ? CarrySelection(EditMode, newmode, Selected) : nullptr;
        ForgetSelection(&Selected);
        Selected = carried;
    }
    EditMode = newmode;
    CurObject = (GetMaxObjectNum(newmode) >= 0 && Select0) ? 0 : -1;
    OldObject = -1;
    DragObject = StretchSelBox = 0;
    RedrawMap = 1;
}

void ExecuteCommand(int key, int keychar, int altkey) {
    switch (EditorCommandFor(key)) {
    case CMD_QUIT:
        QuitCommand();
        break;
    case CMD_ESCAPE:
        EscapeCommand();
        break;
    case CMD_HELP:
        DisplayHelp(EditMode, GridScale);
        RedrawMap = 1;
        break;
    case CMD_SAVE:
        SaveCommand();
        break;
    case CMD_SAVEAS:
        SaveAsCommand();
        break;
    case CMD_PREFERENCES:
        Preferences(-1, -1);
        RedrawMap = 1;
        break;
    case CMD_MISC:
        MiscCommand(-1, -1);
        break;
    case CMD_STANDARD:
        StandardObjectCommand(-1, -1);
        break;
    case CMD_CHECK:
        CheckCommand(-1, -1);
        break;
    case CMD_INFOBAR:
        InfoShown = !InfoShown;
        RedrawMap = 1;
        break;
    case CMD_ZOOM:
        ZoomCommand(keychar);
        break;
    case CMD_MOVE:
        MoveCommand(key);
        break;
    case CMD_MODE:
        ModeCommand(key, keychar);
        break;
    case CMD_GRID:
        GridCommand(keychar, altkey);
        break;
    case CMD_DRAG:
        DragCommand();
        break;
    case CMD_NEXT:
        NextObject(1);
        break;
    case CMD_PREV:
        NextObject(-1);
        break;
    case CMD_JUMP:
        JumpCommand();
        break;
    case CMD_MARK:
        MarkCommand(altkey);
        break;
    case CMD_CLEAR:
        ForgetSelection(&Selected);
        StopDragAndBox();
        RedrawMap = 1;
        break;
    case CMD_COPY:
        if (CurObject >= 0)
            CopyCommand();
        else
            Beep();
        break;
    case CMD_EDIT:
        if (CurObject >= 0)
            EditObjectsCommand();
        else
            Beep();
        break;
    case CMD_DELETE:
        if (CurObject >= 0)
            DeleteCommand();
        else
            Beep();
        break;
    case CMD_INSERT:
        InsertCommand(altkey);
        break;
    case CMD_NOTIMPLEMENTED: // the message came first; it matches no command
    default:
        if (key != 0) Beep();
        break;
    }
}

} // namespace edit

using namespace edit;

int EditorCommandFor(int key) {
    int c = KeyCharUpper(key);
    int ch = key < 0 ? -1 : KeyChar(key);
    if (key == -1) return CMD_NOTIMPLEMENTED;
    if (c == 'Q') return CMD_QUIT;
    if (ch == KeyEsc) return CMD_ESCAPE;
    if (IsScanKey(key, KeyF1)) return CMD_HELP;
    if (IsScanKey(key, KeyF2)) return CMD_SAVE;
    if (IsScanKey(key, KeyF3)) return CMD_SAVEAS;
    if (IsScanKey(key, KeyF5)) return CMD_PREFERENCES;
    if (IsScanKey(key, KeyF8)) return CMD_MISC;
    if (IsScanKey(key, KeyF9)) return CMD_STANDARD;
    if (IsScanKey(key, KeyF10)) return CMD_CHECK;
    if (c == 'I') return CMD_INFOBAR;
    if (c && std::strchr("+=-_0123456789", c)) return CMD_ZOOM;
    if (IsScanKey(key, KeyUp) || IsScanKey(key, KeyDown) || IsScanKey(key, KeyLeft) ||
        IsScanKey(key, KeyRight) || IsScanKey(key, KeyPgUp) || IsScanKey(key, KeyPgDn) ||
        IsScanKey(key, KeyHome) || IsScanKey(key, KeyEnd) || c == ' ')
        return CMD_MOVE;
    if (ch == KeyTab || key == KeyShiftTab || (c && std::strchr("TVLS", c))) return CMD_MODE;
    if (c && std::strchr("GHR", c)) return CMD_GRID;
    if (c == 'D') return CMD_DRAG;
    if (c == 'N' || c == '>') return CMD_NEXT;
    if (c == 'P' || c == '<') return CMD_PREV;
    if (c == 'J' || c == '#') return CMD_JUMP;
    if (c == 'M') return CMD_MARK;
    if (c == 'C') return CMD_CLEAR;
    if (c == 'O') return CMD_COPY;
    if (ch == KeyEnter) return CMD_EDIT;
    if (IsScanKey(key, KeyDel)) return CMD_DELETE;
    if (IsScanKey(key, KeyIns)) return CMD_INSERT;
    return CMD_NONE;
}

const char *EditorCommandName(int command) {
    if (command < 0 || command >= NUM_EDITOR_COMMANDS) return "?";
    return CommandNames[command];
}
