// The editor's key commands, the menu bar with its pull-down menus, and the
// save and quit flows.
#include <cstdio>
#include <cstring>
#include <vector>

#include "edit/edit.h"
#include "edit/editloop.h"
#include "editobj/checks.h"
#include "editobj/editobj.h"
#include "editobj/find.h"
#include "editobj/objprompts.h"
#include "editobj/shapes.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "levels/save.h"
#include "levels/testplay.h"
#include "memory/memory.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "preview/preview.h"
#include "swapmem/swapmem.h"
#include "undo/undo.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace edit {

namespace {

const char *const CommandNames[NUM_ALL_EDITOR_COMMANDS] = {"not implemented",
                                                       "quit",
                                                       "escape",
                                                       "help",
                                                       "save",
                                                       "save as",
                                                       "find",
                                                       "repeat find",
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
                                                       "undo",
                                                       "redo",
                                                       "none",
                                                       "test play"};

// ---- Selections used by several commands ------------------------------------

// The selection, or the current object alone while the command runs.
struct TemporarySelection {
    LoopState &s;
    bool temporary = false;
    explicit TemporarySelection(LoopState &state) : s(state) {
        if (!s.Selected && s.CurObject >= 0) {
            SelectObject(&s.Selected, s.CurObject);
            temporary = true;
        }
    }
    ~TemporarySelection() {
        if (temporary) ForgetSelection(&s.Selected);
    }
};

void StopDragAndBox(LoopState &s) {
    s.DragObject = s.StretchSelBox = 0;
}

// The reference point of a drag that starts now: a Thing or vertex drags
// from its own position without snapping, anything else from the pointer.
void SetDragReference(LoopState &s) {
    if (s.EditMode == KIND_THING && s.CurObject >= 0) {
        ObjectsNeeded(KIND_THING, 0);
        MoveObjectsToCoords(s.EditMode, nullptr, Things[s.CurObject].xpos, Things[s.CurObject].ypos, 0);
    } else if (s.EditMode == KIND_VERTEX && s.CurObject >= 0) {
        ObjectsNeeded(KIND_VERTEX, 0);
        MoveObjectsToCoords(s.EditMode, nullptr, Vertexes[s.CurObject].x, Vertexes[s.CurObject].y, 0);
    } else
        MoveObjectsToCoords(s.EditMode, nullptr, PointerMapX(), PointerMapY(), s.GridScale);
}

// Adds each vertex of the LineDef to the list once.
void SelectLineDefEnds(SelPtr *list, int ld) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    int start = LineDefs[ld].start, end = LineDefs[ld].end;
    // The second test runs after the first vertex is in the list, so a LineDef with both ends on
    // one vertex adds it once too. The same tests keep a corner shared by two LineDefs from being
    // listed twice.
    if (!IsSelected(*list, start)) SelectObject(list, start);
    if (!IsSelected(*list, end)) SelectObject(list, end);
}

// Switches the edit mode; with carry the selection is carried over (Tab,
// Shift+Tab), else emptied.  keepsel keeps the selection as it is (the
// insert commands, which build the new mode's selection themselves).
void ChangeEditMode(LoopState &s, int newmode, bool carry, bool keepsel = false) {
    if (!keepsel) {
        SelPtr carried = (carry && s.Selected) ? CarrySelection(s.EditMode, newmode, s.Selected) : nullptr;
        ForgetSelection(&s.Selected);
        s.Selected = carried;
    }
    s.EditMode = newmode;
    s.CurObject = (GetMaxObjectNum(newmode) >= 0 && Select0) ? 0 : -1;
    s.OldObject = -1;
    s.DragObject = s.StretchSelBox = 0;
    s.RedrawMap = 1;
}

// ---- Navigation ---------------------------------------------------------------

void MovePointer(int dx, int dy) {
    int x = PointerX + dx, y = PointerY + dy;
    // A step that would leave the screen is refused whole, not shortened: from x = 5 with a
    // MoveSpeed of 20, Left would give -15, so the pointer stays at 5.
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

void MoveCommand(LoopState &s, int key) {
    if (IsScanCodeKey(key, PCKEY_UP))
        MovePointer(0, -MoveSpeed);
    else if (IsScanCodeKey(key, PCKEY_DOWN))
        MovePointer(0, MoveSpeed);
    else if (IsScanCodeKey(key, PCKEY_LEFT))
        MovePointer(-MoveSpeed, 0);
    else if (IsScanCodeKey(key, PCKEY_RIGHT))
        MovePointer(MoveSpeed, 0);
    else if (IsScanCodeKey(key, PCKEY_PGUP)) {
        if (OrigY < MapMaxY) {
            OrigY += static_cast<int>(ScrCenterY / Scale);
            s.RedrawMap = 1;
        } else
            Beep();
    } else if (IsScanCodeKey(key, PCKEY_PGDN)) {
        if (OrigY > MapMinY) {
            OrigY -= static_cast<int>(ScrCenterY / Scale);
            s.RedrawMap = 1;
        } else
            Beep();
    } else if (IsScanCodeKey(key, PCKEY_HOME)) {
        if (OrigX > MapMinX) {
            OrigX -= static_cast<int>(ScrCenterX / Scale);
            s.RedrawMap = 1;
        } else
            Beep();
    } else if (IsScanCodeKey(key, PCKEY_END)) {
        if (OrigX < MapMaxX) {
            OrigX += static_cast<int>(ScrCenterX / Scale);
            s.RedrawMap = 1;
        } else
            Beep();
    } else // Space
        MoveSpeed = (MoveSpeed == 1) ? 20 : 1;
}

void ZoomCommand(LoopState &s, int keychar) {
    if (keychar == '+' || keychar == '=') {
        if (CanZoomIn()) {
            ZoomAroundPointer(ZoomStepIn(Scale));
            s.RedrawMap = 1;
        } else
            Beep();
    } else if (keychar == '-' || keychar == '_') {
        if (CanZoomOut()) {
            ZoomAroundPointer(ZoomStepOut(Scale));
            s.RedrawMap = 1;
        } else
            Beep();
    } else {
        ZoomAroundPointer(keychar == '0' ? 0.1f : static_cast<float>(1.0 / (keychar - '0')));
        s.RedrawMap = 1;
    }
}

void ModeCommand(LoopState &s, int key, int keychar) {
    if (KeyChar(key) == PCCHAR_TAB) {
        int next = s.EditMode == KIND_THING     ? KIND_VERTEX
                   : s.EditMode == KIND_VERTEX  ? KIND_LINEDEF
                   : s.EditMode == KIND_LINEDEF ? KIND_SECTOR
                                                : KIND_THING;
        ChangeEditMode(s, next, true);
    } else if (key == PCKEY_SHIFT_TAB) {
        int next = s.EditMode == KIND_THING     ? KIND_SECTOR
                   : s.EditMode == KIND_SECTOR  ? KIND_LINEDEF
                   : s.EditMode == KIND_LINEDEF ? KIND_VERTEX
                                                : KIND_THING;
        ChangeEditMode(s, next, true);
    } else
        ChangeEditMode(s,
                       keychar == 'T'   ? KIND_THING
                       : keychar == 'L' ? KIND_LINEDEF
                       : keychar == 'V' ? KIND_VERTEX
                                        : KIND_SECTOR,
                       false);
}

void GridCommand(LoopState &s, int keychar, int altkey) {
    bool shift = altkey & PCSHIFT_SHIFT;
    if (keychar == 'G') {
        if (!shift)
            s.GridScale = s.GridScale == 0 ? 256 : s.GridScale <= 8 ? 0 : s.GridScale / 2;
        else
            s.GridScale = s.GridScale == 0 ? 8 : s.GridScale < 256 ? s.GridScale * 2 : 0;
        s.RedrawMap = 1;
    } else if (keychar == 'H') {
        if (shift)
            s.GridScale = 0;
        else
            s.GridShown = !s.GridShown;
        s.RedrawMap = 1;
    } else // R: the own pointer changes shape; the loop erases and redraws it
        s.ShowRulers = !s.ShowRulers;
}

// ---- Marking and dragging -----------------------------------------------------

void MarkCommand(LoopState &s, int altkey) {
    if (s.StretchSelBox) {
        s.StretchSelBox = 0;
        s.RedrawMap = 1;
        int x = PointerMapX(), y = PointerMapY();
        SelPtr old = nullptr;
        if (AdditiveSelBox)
            old = s.Selected;
        else
            ForgetSelection(&s.Selected);
        s.Selected = SelectObjectsInBox(s.EditMode, s.SelBoxX, s.SelBoxY, x, y);
        if (AdditiveSelBox) {
            for (SelPtr p = old; p; p = p->next)
                if (!IsSelected(s.Selected, p->objnum)) SelectObject(&s.Selected, p->objnum);
            ForgetSelection(&old);
        }
        if (s.Selected) {
            s.CurObject = s.Selected->objnum;
            PlaySound(440, 10);
        } else
            s.CurObject = -1;
    } else if (altkey & PCSHIFT_SHIFT) {
        s.SelBoxX = PointerMapX();
        s.SelBoxY = PointerMapY();
        s.StretchSelBox = 1;
        s.DragObject = 0;
    } else if (s.CurObject < 0)
        Beep();
    else {
        if (IsSelected(s.Selected, s.CurObject))
            UnSelectObject(&s.Selected, s.CurObject);
        else
            SelectObject(&s.Selected, s.CurObject);
        HidePointer();
        HighlightObject(s.EditMode, s.CurObject, GREEN);
        ShowPointer();
        if (s.Selected) PlaySound(440, 10);
        s.DragObject = 0;
    }
}

void DragCommand(LoopState &s) {
    s.StretchSelBox = 0;
    if (!s.DragObject) {
        s.DragObject = 1;
        SetDragReference(s);
        return;
    }
    s.DragObject = 0;
    if (s.EditMode == KIND_VERTEX) {
        if (!s.Selected && s.CurObject >= 0) {
            SelectObject(&s.Selected, s.CurObject);
            if (AutoMergeVertices(&s.Selected)) s.RedrawMap = 1;
            ForgetSelection(&s.Selected);
        } else if (AutoMergeVertices(&s.Selected))
            s.RedrawMap = 1;
    } else if (s.EditMode == KIND_LINEDEF) {
        SelPtr ends = nullptr;
        if (s.Selected) {
            for (SelPtr p = s.Selected; p; p = p->next)
                SelectLineDefEnds(&ends, p->objnum);
        } else if (s.CurObject >= 0)
            SelectLineDefEnds(&ends, s.CurObject);
        int before = NumLineDefs;
        if (AutoMergeVertices(&ends)) s.RedrawMap = 1;
        ForgetSelection(&ends);
        // Merging superimposed LineDefs deletes and renumbers them (copies
        // dropped where they were made, say): the selection may name
        // LineDefs that are gone.
        if (NumLineDefs != before) ForgetSelection(&s.Selected);
    }
}

void EscapeCommand(LoopState &s) {
    if (s.DragObject) {
        s.DragObject = 0;
        return;
    }
    if (s.StretchSelBox) {
        s.StretchSelBox = 0;
        return;
    }
    ForgetSelection(&s.Selected);
    if (!MadeChanges || Confirm(-1, -1, "You have unsaved changes.  Do you really want to quit?", nullptr))
        s.LeaveEditor = 1;
    else
        s.RedrawMap = 1;
}

// ---- Saving -------------------------------------------------------------------

void QuitCommand(LoopState &s) {
    ForgetSelection(&s.Selected);
    if (!CheckStartingPos()) {
        s.RedrawMap = 1;
        return;
    }
    if (!MadeChanges) {
        s.LeaveEditor = 1;
        return;
    }
    if (!CheckGameNames()) {
        s.RedrawMap = 1;
        return;
    }
    char *name = GetWadFileName(s.Episode, s.Mission);
    if (name) {
        // A refused save has told the user why; the level stays open.
        if (SaveLevelData(name)) s.LeaveEditor = 1;
        FreeMemory(name);
    }
    if (!s.LeaveEditor) s.RedrawMap = 1;
}

void SaveCommand(LoopState &s) {
    if (CheckStartingPos() && CheckGameNames()) {
        char *name = GetWadFileName(s.Episode, s.Mission);
        if (name) {
            SaveLevelData(name);
            FreeMemory(name);
        }
    }
    s.RedrawMap = 1;
}

// Test play (F7): the level as it is, saved or not, in the game; after the
// player-start check, as before a save.
void TestPlayCommand(LoopState &s) {
    if (CheckStartingPos()) TestPlayLevel(s.Episode, s.Mission);
    s.RedrawMap = 1;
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
    // Without an open level or a master entry for the chosen one, the directory stays as it is.
    if (!newlev || !Level) return;
    // The walk stops at the end of either level (a level with fewer than ten
    // entries must not hand its neighbour's marker to the other level).
    MDirPtr from = Level, to = newlev;
    // The marker takes over only the file and keeps its own name and directory record. The entries
    // after it take both the file and the record.
    to->wadfile = from->wadfile;
    // A level's marker is followed by at most ten lumps, from THINGS to BLOCKMAP.
    for (int i = 0; i < 10; i++) {
        from = NextLevelEntry(from);
        to = NextLevelEntry(to);
        if (!from || !to) break;
        to->wadfile = from->wadfile;
        to->dir = from->dir;
    }
    // Level moves only after the copying, since the walk starts from the level it pointed to
    // before.
    Level = newlev;
}

void SaveAsCommand(LoopState &s) {
    s.RedrawMap = 1;
    if (!CheckStartingPos() || !CheckGameNames()) return;
    char *name = GetWadFileName(s.Episode, s.Mission);
    if (!name) return;
    int episode = s.Episode, mission = s.Mission;
    SelectLevel(&episode, &mission);
    if (episode > 0 && mission > 0 && (episode != s.Episode || mission != s.Mission)) {
        s.Episode = episode;
        s.Mission = mission;
        TakeOverLevel(episode, mission);
    }
    SaveLevelData(name);
    FreeMemory(name);
}

// ---- Commands of later parts of the editor ------------------------------------

// Standard shapes: the new LineDefs become the selection in the LineDefs mode.
void StandardObjectCommand(LoopState &s, int x0, int y0) {
    int oldnum = NumLineDefs;
    InsertStandardObject(x0, y0, PointerMapX(), PointerMapY());
    if (NumLineDefs > oldnum) {
        ForgetSelection(&s.Selected);
        ChangeEditMode(s, KIND_LINEDEF, false);
        for (int n = oldnum; n < NumLineDefs; n++)
            SelectObject(&s.Selected, n);
        s.CurObject = NumLineDefs - 1;
        s.OldObject = -1;
        StopDragAndBox(s);
    }
    s.RedrawMap = 1;
}

void MiscCommand(LoopState &s, int x0, int y0) {
    {
        TemporarySelection temp(s);
        MiscOperations(x0, y0, s.EditMode, &s.Selected);
    }
    s.CurObject = -1;
    StopDragAndBox(s);
    s.RedrawMap = 1;
}

void EditObjectsCommand(LoopState &s) {
    {
        TemporarySelection temp(s);
        EditObjectsInfo(0, 30, s.EditMode, s.Selected);
    }
    s.RedrawMap = 1;
    StopDragAndBox(s);
}

// The checks may delete and renumber objects: a selection or a current
// object taken before them may name objects that are gone.
void CheckCommand(LoopState &s, int x0, int y0) {
    int16_t before[5] = {NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors};
    CheckLevel(x0, y0);
    int16_t after[5] = {NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors};
    if (std::memcmp(before, after, sizeof before) != 0) {
        ForgetSelection(&s.Selected);
        s.CurObject = -1;
    }
    s.RedrawMap = 1;
    StopDragAndBox(s);
}

// ---- Objects ------------------------------------------------------------------

void NextObject(LoopState &s, int step) {
    int max = GetMaxObjectNum(s.EditMode);
    if (step > 0)
        s.CurObject = (s.CurObject + 1 > max) ? (max >= 0 ? 0 : -1) : s.CurObject + 1;
    else
        s.CurObject = (s.CurObject - 1 < 0) ? max : s.CurObject - 1;
    s.RedrawMap = 1;
}

void JumpCommand(LoopState &s) {
    int n = InputObjectNumber(-1, -1, s.EditMode, s.CurObject);
    if (n >= 0) {
        s.CurObject = n;
        GoToObject(s.EditMode, n);
    }
    s.OldObject = s.CurObject;
    s.RedrawMap = 1;
}

// Find/Change marks objects and moves the view, like a jump.
void FindCommand(LoopState &s) {
    FindAndChange(0, 30, s.EditMode, &s.LastFind, &s.Selected, &s.CurObject);
    s.OldObject = s.CurObject;
    StopDragAndBox(s);
    s.RedrawMap = 1;
}

// A find made in another mode is repeated in its own mode, from its first
// match on (the mode change empties the selection, as T, L, V and S do).
void RepeatFindCommand(LoopState &s) {
    if (s.LastFind.what != FIND_NOTHING && s.LastFind.mode != s.EditMode) {
        ChangeEditMode(s, s.LastFind.mode, false);
        s.CurObject = -1;
    }
    RepeatFind(&s.LastFind, s.Selected, &s.CurObject);
    s.OldObject = s.CurObject;
    StopDragAndBox(s);
    s.RedrawMap = 1;
}

void CopyCommand(LoopState &s) {
    if (!s.Selected) SelectObject(&s.Selected, s.CurObject);
    CopyObjects(s.EditMode, s.Selected);
    s.DragObject = 1;
    s.CurObject = s.Selected->objnum;
    SetDragReference(s);
    s.RedrawMap = 1;
    s.StretchSelBox = 0;
}

void DeleteCommand(LoopState &s) {
    bool ok = s.EditMode == KIND_THING || Expert;
    if (!ok) {
        if (s.Selected)
            ok = Confirm(-1, -1, "Do you really want to delete these objects?",
                         "This will also delete the objects bound to them.");
        else
            ok = Confirm(-1, -1, "Do you really want to delete this object?",
                         "This will also delete the objects bound to it.");
    }
    if (ok) {
        if (s.Selected)
            DeleteObjects(s.EditMode, &s.Selected);
        else
            DeleteObject(s.EditMode, s.CurObject);
        s.CurObject = -1;
    }
    StopDragAndBox(s);
    s.RedrawMap = 1;
}

// Inserts an object; false when its array is full (InsertObject beeps and
// adds nothing, and the last object must then be left as it is).
bool InsertNew(int kind, int copyfrom, int x, int y) {
    // An empty kind gives -1 here, so its first object, number 0, counts as an addition too.
    int before = GetMaxObjectNum(kind);
    InsertObject(kind, copyfrom, x, y);
    return GetMaxObjectNum(kind) > before;
}

// The LineDef joining two vertices in either direction, or a new one from
// start to end; -1 when there is none and no room for one.
int FindOrAddLineDef(int start, int end) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    // An existing LineDef is reused in whichever direction it runs, so a chain along an edge that
    // is already drawn adds no second one.
    for (int n = 0; n < NumLineDefs; n++)
        if ((LineDefs[n].start == start && LineDefs[n].end == end) ||
            (LineDefs[n].start == end && LineDefs[n].end == start))
            return n;
    if (!InsertNew(KIND_LINEDEF, -1, 0, 0)) return -1;
    // Requested again because the insertion in between may have changed which arrays are at hand.
    // The new LineDef is the last one.
    ObjectsNeeded(KIND_LINEDEF, 0);
    int ld = NumLineDefs - 1;
    LineDefs[ld].start = static_cast<int16_t>(start);
    LineDefs[ld].end = static_cast<int16_t>(end);
    return ld;
}

// Ins on marked vertices: a chain of LineDefs from the oldest mark to the
// newest, closed with Shift.
void InsertChain(LoopState &s, int altkey) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    int count = 0;
    for (SelPtr p = s.Selected; p; p = p->next)
        count++;
    int firstv = count >= 3 ? s.Selected->objnum : -1;
    ChangeEditMode(s, KIND_LINEDEF, false, true);
    SelPtr p = s.Selected, prev = nullptr;
    int ld = 0;
    for (; p->next; prev = p, p = p->next) {
        if ((ld = FindOrAddLineDef(p->next->objnum, p->objnum)) < 0) break;
        p->objnum = static_cast<int16_t>(ld);
    }
    if (ld >= 0 && firstv >= 0 && (altkey & PCSHIFT_SHIFT) &&
        (ld = FindOrAddLineDef(firstv, p->objnum)) >= 0) {
        p->objnum = static_cast<int16_t>(ld);
        return;
    }
    // The entries from p on still hold vertices (the last one, or all from
    // where the LineDefs ran out): they are unlinked directly, since a
    // vertex number may equal a LineDef number earlier in the list.
    if (prev)
        prev->next = nullptr;
    else
        s.Selected = nullptr;
    while (p) {
        SelPtr next = p->next;
        FreeMemory(p);
        p = next;
    }
}

// Ins on marked LineDefs: a new Sector inside them.
void InsertSector(LoopState &s) {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    for (SelPtr p = s.Selected; p; p = p->next)
        if (LineDefs[p->objnum].sidedef1 >= 0 && LineDefs[p->objnum].sidedef2 >= 0) {
            Beep();
            char msg[100];
            std::snprintf(msg, sizeof msg, "LineDef #%d already has two SideDefs", p->objnum);
            Notify(-1, -1, "Error: cannot add the new Sector", msg);
            return;
        }
    if (!InsertNew(KIND_SECTOR, -1, 0, 0)) return;
    int sec = NumSectors - 1;
    ChangeEditMode(s, KIND_SECTOR, false, true);
    for (SelPtr p = s.Selected; p; p = p->next) {
        // Without room for more SideDefs the LineDefs done so far keep theirs.
        if (!InsertNew(KIND_SIDEDEF, -1, 0, 0)) break;
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_SECTOR, 0);
        int sd = NumSideDefs - 1;
        SideDefs[sd].sector = static_cast<int16_t>(sec);
        LineDef *ld = &LineDefs[p->objnum];
        if (ld->sidedef1 < 0)
            ld->sidedef1 = static_cast<int16_t>(sd);
        else {
            int old = SideDefs[ld->sidedef1].sector;
            if (old >= 0 && old < NumSectors) {
                Sectors[sec].floorh = Sectors[old].floorh;
                Sectors[sec].ceilh = Sectors[old].ceilh;
                std::memcpy(Sectors[sec].floort, Sectors[old].floort, 8);
                std::memcpy(Sectors[sec].ceilt, Sectors[old].ceilt, 8);
                Sectors[sec].light = Sectors[old].light;
            }
            ld->sidedef2 = static_cast<int16_t>(sd);
            ld->flags = 4;
            std::memset(SideDefs[ld->sidedef1].tex3, 0, 8);
            SideDefs[ld->sidedef1].tex3[0] = '-';
            std::memset(SideDefs[sd].tex3, 0, 8);
            SideDefs[sd].tex3[0] = '-';
        }
    }
    ForgetSelection(&s.Selected);
    SelectObject(&s.Selected, sec);
}

// In 32 bits: the caller checks the result against the map's range.
int SnapToGrid(int v, int grid) {
    if (grid <= 0) return v;
    return (v + grid / 2) & ~(grid - 1);
}

bool InMapRange(int v) {
    return v >= -32768 && v <= 32767;
}

void InsertCommand(LoopState &s, int altkey) {
    int count = 0;
    for (SelPtr p = s.Selected; p; p = p->next)
        count++;
    if (s.EditMode == KIND_VERTEX && count >= 2)
        InsertChain(s, altkey);
    else if (s.EditMode == KIND_LINEDEF && s.Selected)
        InsertSector(s);
    else if ((s.EditMode == KIND_THING || s.EditMode == KIND_VERTEX) &&
             (!InMapRange(SnapToGrid(PointerMapX(), s.GridScale)) ||
              !InMapRange(SnapToGrid(PointerMapY(), s.GridScale)))) {
        // Beyond the map's edge a stored coordinate would wrap to the other
        // side of the map.
        Beep();
        Notify(-1, -1, "Cannot insert the object here.",
               "A coordinate would leave the map's range (-32768 to 32767).");
    } else if (s.EditMode == KIND_LINEDEF && NumVertexes < 1) {
        // Without a vertex to join, the new LineDef could never be given
        // its ends, and until the question was cancelled the level would
        // hold a LineDef that refers to no vertex (a rescue made then could
        // not be loaded).
        Beep();
        Notify(-1, -1, "Cannot insert a LineDef.", "The level has no Vertexes to join.");
    } else {
        ForgetSelection(&s.Selected);
        if (!InsertNew(s.EditMode, s.CurObject, SnapToGrid(PointerMapX(), s.GridScale),
                       SnapToGrid(PointerMapY(), s.GridScale))) {
            // The array is full: nothing was added, and the last object is
            // not the new one.
            StopDragAndBox(s);
            s.RedrawMap = 1;
            return;
        }
        s.CurObject = GetMaxObjectNum(s.EditMode);
        if (s.EditMode == KIND_LINEDEF && s.CurObject >= 0) {
            ObjectsNeeded(KIND_LINEDEF, 0);
            int start = LineDefs[s.CurObject].start, end = LineDefs[s.CurObject].end;
            if (Input2VertexNumbers(-1, -1, "Choose the two vertices for the new LineDef", &start, &end)) {
                ObjectsNeeded(KIND_LINEDEF, 0);
                LineDefs[s.CurObject].start = static_cast<int16_t>(start);
                LineDefs[s.CurObject].end = static_cast<int16_t>(end);
            } else {
                DeleteObject(KIND_LINEDEF, s.CurObject);
                s.CurObject = -1;
            }
        } else if (s.EditMode == KIND_VERTEX && s.CurObject >= 0) {
            SelectObject(&s.Selected, s.CurObject);
            AutoMergeVertices(&s.Selected);
            ForgetSelection(&s.Selected);
        }
    }
    StopDragAndBox(s);
    s.RedrawMap = 1;
}

// Ctrl+Z and Ctrl+Y.  A drag under way ends where it is, as a step of its
// own, and is what an undo takes back first.
void UndoCommand(LoopState &s, bool undo) {
    StopDragAndBox(s);
    EndUndoStep();
    if (!(undo ? UndoChange() : RedoChange())) {
        Beep();
        return;
    }
    // The numbers of the selection may name other objects now; the current
    // object stays if it still exists.
    ForgetSelection(&s.Selected);
    if (s.CurObject > GetMaxObjectNum(s.EditMode)) s.CurObject = -1;
    if (s.OldObject > GetMaxObjectNum(s.EditMode)) s.OldObject = -1;
    s.RedrawMap = 1;
}

// W, which the written table leaves without a command, draws.
bool IsDrawKey(int key, int altkey) {
    return KeyCharUpper(key) == 'W' && !(altkey & PCSHIFT_ALT);
}

// A mode or option item of a menu: the check mark in place of the first
// space when it is on.
const char *Checked(char *buf, size_t size, const char *text, bool on) {
    std::snprintf(buf, size, "%s", text);
    // The mark overwrites the first character, so the text has to begin with a space. Code 251 is
    // the check mark in the PC character set.
    if (on) buf[0] = static_cast<char>(251);
    return buf;
}

} // namespace

bool MenuBarChangesLevel(int key) {
    int title = key & 0xFF00;
    return title == MENU_MISC || title == MENU_OBJECTS || title == MENU_CHECK;
}

bool CommandChangesLevel(int command) {
    switch (command) {
    case CMD_NOTIMPLEMENTED:
    case CMD_ESCAPE:
    case CMD_HELP:
    case CMD_INFOBAR:
    case CMD_ZOOM:
    case CMD_MOVE:
    case CMD_MODE:
    case CMD_GRID:
    case CMD_NEXT:
    case CMD_PREV:
    case CMD_JUMP:
    case CMD_MARK:
    case CMD_CLEAR:
    case CMD_UNDO:
    case CMD_REDO:
    case CMD_NONE:
        return false;
    default:
        return true;
    }
}

bool KeyChangesLevel(int key, int altkey) {
    return CommandChangesLevel(EditorCommandFor(key)) || IsDrawKey(key, altkey);
}

int MenuBarCommand(LoopState &s, int key) {
    switch (key & 0xFF00) {
    case MENU_FILE:
        return PullDownMenu(18, 19, "Save         F2", PCKEY_F2, 'S', 1, "Save As ExMx F3", PCKEY_F3, 'A', 6,
                            "Print          ", -1, 'P', -1, "Quit          Q", 'Q', 'Q', 1, nullptr);
    case MENU_EDIT:
        if (s.EditMode == KIND_VERTEX)
            return PullDownMenu(66, 19, "Copy object(s)      O", 'O', 'C', 1, "Add object        Ins", PCKEY_INS,
                                'A', 1, "Delete object(s)  Del", PCKEY_DEL, 'D', 1, nullptr);
        return PullDownMenu(66, 19, "Copy object(s)      O", 'O', 'C', 1, "Add object        Ins", PCKEY_INS,
                            'A', 1, "Delete object(s)  Del", PCKEY_DEL, 'D', 1, "Preferences        F5", PCKEY_F5,
                            'P', 1, nullptr);
    case MENU_SEARCH:
        return PullDownMenu(114, 19, "Find/Change       F4", PCKEY_F4, 'F', 1, "Repeat last find    ",
                            PCKEY_SHIFT_F4, 'R', 1, "Next object        N", 'N', 'N', 1,
                            "Prev object        P", 'P', 'P', 1, "Jump to object...  J", 'J', 'J', 1,
                            nullptr);
    case MENU_MODES: {
        char t[32], l[32], v[32], sc[32];
        return PullDownMenu(
            178, 19, Checked(t, sizeof t, "  Things              T", s.EditMode == KIND_THING), 'T', 'T', 3,
            Checked(l, sizeof l, "  Linedefs+Sidedefs   L", s.EditMode == KIND_LINEDEF), 'L', 'L', 3,
            Checked(v, sizeof v, "  Vertexes            V", s.EditMode == KIND_VERTEX), 'V', 'V', 3,
            Checked(sc, sizeof sc, "  Sectors             S", s.EditMode == KIND_SECTOR), 'S', 'S', 3,
            "  Next mode         Tab", PCCHAR_TAB, 'N', 3, "  Last mode   Shift+Tab", PCKEY_SHIFT_TAB, 'L', 3,
            "  3D Preview          3", PCKEY_F6, '3', 3, nullptr);
    }
    case MENU_MISC:
        MiscCommand(s, 234, 19);
        return 0;
    case MENU_OBJECTS:
        if (PointerY < 20) {
            PointerX = ScrCenterX;
            PointerY = ScrCenterY;
            if (UseMouse) SetMouseCoords(PointerX, PointerY);
        }
        StandardObjectCommand(s, 282, 19);
        return 0;
    case MENU_CHECK:
        CheckCommand(s, 354, 19);
        return 0;
    case MENU_HELP: {
        char i[32];
        return PullDownMenu(ScrMaxX, 19, "  Keyboard & mouse  F1", PCKEY_F1, 'K', 3,
                            Checked(i, sizeof i, "  Info bar           I", InfoShown), 'I', 'I', 3,
                            "  About TALVERIN...   ", -1, 'A', -1, nullptr);
    }
    default:
        Beep();
        return 0;
    }
}

void ExecuteCommand(LoopState &s, int key, int keychar, int altkey) {
    // F6 (also the Modes menu's 3D Preview) lies outside the written command
    // table: the preview, after which the map is drawn again as it was.
    if (IsScanCodeKey(key, PCKEY_F6)) {
        Preview3D(s.EditMode, s.CurObject);
        s.RedrawMap = 1;
        return;
    }
    switch (EditorCommandFor(key)) {
    case CMD_QUIT:
        QuitCommand(s);
        break;
    case CMD_ESCAPE:
        EscapeCommand(s);
        break;
    case CMD_HELP:
        DisplayHelp(s.EditMode, s.GridScale);
        s.RedrawMap = 1;
        break;
    case CMD_SAVE:
        SaveCommand(s);
        break;
    case CMD_SAVEAS:
        SaveAsCommand(s);
        break;
    case CMD_FIND:
        FindCommand(s);
        break;
    case CMD_REPEATFIND:
        RepeatFindCommand(s);
        break;
    case CMD_PREFERENCES:
        Preferences(-1, -1);
        s.RedrawMap = 1;
        break;
    case CMD_MISC:
        MiscCommand(s, -1, -1);
        break;
    case CMD_STANDARD:
        StandardObjectCommand(s, -1, -1);
        break;
    case CMD_CHECK:
        CheckCommand(s, -1, -1);
        break;
    case CMD_INFOBAR:
        InfoShown = !InfoShown;
        s.RedrawMap = 1;
        break;
    case CMD_ZOOM:
        ZoomCommand(s, keychar);
        break;
    case CMD_MOVE:
        MoveCommand(s, key);
        break;
    case CMD_MODE:
        ModeCommand(s, key, keychar);
        break;
    case CMD_GRID:
        GridCommand(s, keychar, altkey);
        break;
    case CMD_DRAG:
        DragCommand(s);
        break;
    case CMD_NEXT:
        NextObject(s, 1);
        break;
    case CMD_PREV:
        NextObject(s, -1);
        break;
    case CMD_JUMP:
        JumpCommand(s);
        break;
    case CMD_MARK:
        MarkCommand(s, altkey);
        break;
    case CMD_CLEAR:
        ForgetSelection(&s.Selected);
        StopDragAndBox(s);
        s.RedrawMap = 1;
        break;
    case CMD_COPY:
        if (s.CurObject >= 0)
            CopyCommand(s);
        else
            Beep();
        break;
    case CMD_EDIT:
        if (s.CurObject >= 0)
            EditObjectsCommand(s);
        else
            Beep();
        break;
    case CMD_DELETE:
        if (s.CurObject >= 0)
            DeleteCommand(s);
        else
            Beep();
        break;
    case CMD_INSERT:
        InsertCommand(s, altkey);
        break;
    case CMD_TESTPLAY:
        TestPlayCommand(s);
        break;
    case CMD_UNDO:
        UndoCommand(s, !(altkey & PCSHIFT_SHIFT));
        break;
    case CMD_REDO:
        UndoCommand(s, false);
        break;
    case CMD_NOTIMPLEMENTED: // the message came first; it matches no command
    default:
        if (IsDrawKey(key, altkey)) {
            DrawCommand(s);
            break;
        }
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
    if (ch == PCCHAR_ESC) return CMD_ESCAPE;
    if (IsScanCodeKey(key, PCKEY_F1)) return CMD_HELP;
    if (IsScanCodeKey(key, PCKEY_F2)) return CMD_SAVE;
    if (IsScanCodeKey(key, PCKEY_F3)) return CMD_SAVEAS;
    if (IsScanCodeKey(key, PCKEY_F4)) return CMD_FIND;
    if (IsScanCodeKey(key, PCKEY_SHIFT_F4)) return CMD_REPEATFIND;
    if (IsScanCodeKey(key, PCKEY_F5)) return CMD_PREFERENCES;
    if (IsScanCodeKey(key, PCKEY_F8)) return CMD_MISC;
    if (IsScanCodeKey(key, PCKEY_F9)) return CMD_STANDARD;
    if (IsScanCodeKey(key, PCKEY_F10)) return CMD_CHECK;
    if (IsScanCodeKey(key, PCKEY_F7)) return CMD_TESTPLAY;
    if (c == 'I') return CMD_INFOBAR;
    if (c && std::strchr("+=-_0123456789", c)) return CMD_ZOOM;
    if (IsScanCodeKey(key, PCKEY_UP) || IsScanCodeKey(key, PCKEY_DOWN) || IsScanCodeKey(key, PCKEY_LEFT) ||
        IsScanCodeKey(key, PCKEY_RIGHT) || IsScanCodeKey(key, PCKEY_PGUP) || IsScanCodeKey(key, PCKEY_PGDN) ||
        IsScanCodeKey(key, PCKEY_HOME) || IsScanCodeKey(key, PCKEY_END) || c == ' ')
        return CMD_MOVE;
    if (ch == PCCHAR_TAB || key == PCKEY_SHIFT_TAB || (c && std::strchr("TVLS", c))) return CMD_MODE;
    if (c && std::strchr("GHR", c)) return CMD_GRID;
    if (c == 'D') return CMD_DRAG;
    if (c == 'N' || c == '>') return CMD_NEXT;
    if (c == 'P' || c == '<') return CMD_PREV;
    if (c == 'J' || c == '#') return CMD_JUMP;
    if (c == 'M') return CMD_MARK;
    if (c == 'C') return CMD_CLEAR;
    if (c == 'O') return CMD_COPY;
    if (ch == PCCHAR_ENTER) return CMD_EDIT;
    if (IsScanCodeKey(key, PCKEY_DEL)) return CMD_DELETE;
    if (IsScanCodeKey(key, PCKEY_INS)) return CMD_INSERT;
    if (ch == PCCHAR_CTRL_Z) return CMD_UNDO;
    if (ch == PCCHAR_CTRL_Y) return CMD_REDO;
    return CMD_NONE;
}

const char *EditorCommandName(int command) {
    if (command < 0 || command >= NUM_ALL_EDITOR_COMMANDS) return "?";
    return CommandNames[command];
}
