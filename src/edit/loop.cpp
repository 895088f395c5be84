// The editor loop: one pass polls the mouse, advances a drag or a stretching
// selection box, picks the object under the pointer, redraws what changed and
// then executes at most one key.  Mouse buttons and menu-bar clicks become
// keys first, so every action exists once, as a key command.
#include <cmath>
#include <vector>

#include "edit/edit.h"
#include "edit/editloop.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "platform/input.h"
#include "platform/speaker.h"
#include "swapmem/swapmem.h"
#include "undo/undo.h"
#include "zelk/zelk.h"

int MoveSpeed = 20;

namespace edit {

bool KeyWaiting() {
    return PlatformKeyWaiting();
}
int TakeKey() {
    return PlatformGetKey();
}
int ShiftState() {
    return PlatformShiftState();
}

namespace {

// Whether the program draws its own pointer, and drawing it (exclusive-or,
// so a second call erases it).
bool OwnPointerInUse(const LoopState &s) {
    return FakeCursor || s.ShowRulers;
}

void ToggleOwnPointer(const LoopState &s) {
    HidePointer();
    DrawPointer(s.ShowRulers);
    ShowPointer();
}

int PickCurObject(LoopState &s) {
    if (s.Pick.valid && s.Pick.mode == s.EditMode && s.Pick.px == PointerX && s.Pick.py == PointerY &&
        s.Pick.ox == OrigX && s.Pick.oy == OrigY && s.Pick.scale == Scale)
        return s.Pick.result;
    int x0, y0, x1, y1;
    GetPickBox(&x0, &y0, &x1, &y1);
    int n = GetCurObject(s.EditMode, x0, y0, x1, y1);
    s.Pick = {true, s.EditMode, PointerX, PointerY, OrigX, OrigY, Scale, n};
    return n;
}

// The key of a click on the menu bar, by its x; 0 (beep) off the titles.
int MenuBarKey(int x) {
    if (x < 12) return 0;
    if (x <= 59) return MENU_FILE;
    if (x <= 107) return MENU_EDIT;
    if (x <= 171) return MENU_SEARCH;
    if (x <= 227) return MENU_MODES;
    if (x <= 275) return MENU_MISC;
    if (x <= 347) return MENU_OBJECTS;
    if (x <= 405) return MENU_CHECK;
    if (x <= ScrMaxX - 44) return 0;
    return MENU_HELP;
}

// Step 2 of a pass: the mouse, translated into a key.
void ReadMouse(LoopState &s, int *key, int *altkey) {
    if (OwnPointerInUse(s)) ToggleOwnPointer(s);
    int buttons = 0;
    GetMouseCoords(&PointerX, &PointerY, &buttons);
    if (OwnPointerInUse(s)) ToggleOwnPointer(s);
    if (buttons == 1 && PointerY < 17) {
        *altkey = PCSHIFT_ALT;
        *key = MenuBarKey(PointerX);
        if (*key == 0) Beep();
    } else if (buttons != s.OldButtons) {
        switch (buttons) {
        case 1:
            *key = SwapButtons ? PCCHAR_ENTER : 'M';
            break;
        case 2:
            if (!s.DragObject) *key = 'D';
            break;
        case 3:
        case 4:
            *key = SwapButtons ? 'M' : PCCHAR_ENTER;
            break;
        default:
            if (s.StretchSelBox) *key = 'M';
            if (s.DragObject) *key = 'D';
            break;
        }
        *altkey = ShiftState();
    }
    s.OldButtons = buttons;
    // A notch of the wheel zooms about the pointer, as + and - do.
    if (*key == 0) {
        int notch = GetMouseWheel();
        if (notch) {
            *key = notch > 0 ? '+' : '-';
            *altkey = 0;
        }
    }
}

// Step 3: the dragged objects follow the pointer.
void AdvanceDrag(LoopState &s) {
    if (!IsSelected(s.Selected, s.CurObject))
        ForgetSelection(&s.Selected);
    else if (s.Selected->objnum != s.CurObject) {
        UnSelectObject(&s.Selected, s.CurObject);
        SelectObject(&s.Selected, s.CurObject);
    }
    bool temporary = false;
    if (!s.Selected && s.CurObject >= 0) {
        SelectObject(&s.Selected, s.CurObject);
        temporary = true;
    }
    if (s.Selected) {
        if (MoveObjectsToCoords(s.EditMode, s.Selected, PointerMapX(), PointerMapY(), s.GridScale))
            s.RedrawMap = 1;
        if (temporary) ForgetSelection(&s.Selected);
    } else {
        Beep();
        s.DragObject = 0;
    }
}

void DrawSelBox(const LoopState &s, int x, int y) {
    DrawMapLine(s.SelBoxX, s.SelBoxY, s.SelBoxX, y);
    DrawMapLine(s.SelBoxX, y, x, y);
    DrawMapLine(x, y, x, s.SelBoxY);
    DrawMapLine(x, s.SelBoxY, s.SelBoxX, s.SelBoxY);
}

// Step 4: the stretching box, shown for a moment and erased again.
void FlashSelBox(const LoopState &s) {
    int x = PointerMapX(), y = PointerMapY();
    SetColor(CYAN);
    PlatformSetWriteMode(PLATFORM_XOR_PUT);
    HidePointer();
    DrawSelBox(s, x, y);
    ShowPointer();
    PlatformDelay(50);
    HidePointer();
    DrawSelBox(s, x, y);
    ShowPointer();
    PlatformSetWriteMode(PLATFORM_COPY_PUT);
}

// A current object that an operation removed (merged vertices, deleted
// objects) would be read past the end of its array: it becomes none.
void CheckCurObject(LoopState &s) {
    if (s.CurObject > GetMaxObjectNum(s.EditMode)) s.CurObject = -1;
    if (s.OldObject > GetMaxObjectNum(s.EditMode)) s.OldObject = -1;
}

// Steps 6 to 9: redraw what changed.
void Redraw(LoopState &s) {
    if (s.RedrawMap) {
        HidePointer();
        DrawMap(s.EditMode, s.GridScale, s.GridShown);
        HighlightSelection(s.EditMode, s.Selected);
        ShowPointer();
    }
    if (s.RedrawMap || s.CurObject != s.OldObject || s.RedrawObj) {
        s.RedrawObj = 0;
        HidePointer();
        if (!s.RedrawMap && s.OldObject >= 0) HighlightObject(s.EditMode, s.OldObject, YELLOW);
        if (s.CurObject != s.OldObject) {
            PlaySound(50, 10);
            s.OldObject = s.CurObject;
        }
        if (s.CurObject >= 0) HighlightObject(s.EditMode, s.CurObject, YELLOW);
        if (KeyWaiting())
            s.RedrawObj = 1;
        else
            DisplayObjectInfo(s.EditMode, s.CurObject);
        ShowPointer();
    }
    if (s.RedrawMap && OwnPointerInUse(s)) ToggleOwnPointer(s);
    if (s.RedrawMap || PointerX != s.OldPointerX || PointerY != s.OldPointerY) {
        HidePointer();
        SetColor(LIGHTGRAY);
        DrawScreenBox(ScrMaxX - 170, 4, ScrMaxX - 50, 12);
        SetColor(BLUE);
        DrawScreenText(ScrMaxX - 170, 4, "%d, %d", PointerMapX(), PointerMapY());
        ShowPointer();
        s.OldPointerX = PointerX;
        s.OldPointerY = PointerY;
    }
    s.RedrawMap = 0;
}

// Step 16: scrolling when the pointer reaches an edge of the screen.
void EdgeScroll(LoopState &s) {
    // In a window the pointer can leave the screen: it then stays where it
    // left, often at an edge, and the view would run off to the map's bound
    // while the user works in another window.
    if ((ShiftState() & PCSHIFT_SCROLL) || (UseMouse && !PlatformPointerInWindow())) {
        PaceStop(s.EdgePace);
        return;
    }
    int margin = UseMouse ? 2 : 20;
    int edge = UseMouse ? 8 : 20;
    if (!(PointerY <= margin || PointerY >= ScrMaxY - edge || PointerX <= edge ||
          PointerX >= ScrMaxX - edge)) {
        PaceStop(s.EdgePace);
        return;
    }
    // At an edge the view moves a step of MoveSpeed * 2 pixels 18 times a
    // second (every pass without a clock, as headless).
    PaceClock clock = LoopClock();
    if (clock && !PaceStep(s.EdgePace, clock())) return;
    Bool redraw = s.RedrawMap;
    s.RedrawMap = 0;
    int amount = static_cast<int>(MoveSpeed * 2 / Scale);
    // Without a mouse the pointer is pushed back from the edge; our own
    // pointer is erased first and drawn again after, so that no stale copy
    // stays behind when the map does not scroll.
    bool push = !UseMouse;
    if (push && OwnPointerInUse(s)) ToggleOwnPointer(s);
    if (PointerY <= margin) {
        if (!UseMouse) PointerY += MoveSpeed;
        if (OrigY < MapMaxY) {
            OrigY += amount;
            s.RedrawMap = 1;
        }
    }
    if (PointerY >= ScrMaxY - edge) {
        if (!UseMouse) PointerY -= MoveSpeed;
        if (OrigY > MapMinY) {
            OrigY -= amount;
            s.RedrawMap = 1;
        }
    }
    if (PointerX <= edge) {
        if (!UseMouse) PointerX += MoveSpeed;
        if (OrigX > MapMinX) {
            OrigX -= amount;
            s.RedrawMap = 1;
        }
    }
    if (PointerX >= ScrMaxX - edge) {
        if (!UseMouse) PointerX -= MoveSpeed;
        if (OrigX < MapMaxX) {
            OrigX += amount;
            s.RedrawMap = 1;
        }
    }
    if (push && OwnPointerInUse(s)) ToggleOwnPointer(s);
    s.RedrawMap = s.RedrawMap || redraw;
}

// One pass of the loop.
void EditorPass(LoopState &s) {
    int key = 0, altkey = 0;
    if (UseMouse) ReadMouse(s, &key, &altkey);

    if (s.DragObject)
        AdvanceDrag(s);
    else if (s.StretchSelBox)
        FlashSelBox(s);
    else if (!s.RedrawObj) {
        s.OldObject = s.CurObject;
        if (!(ShiftState() & PCSHIFT_SHIFT)) {
            int n = PickCurObject(s);
            if (n >= 0) s.CurObject = n;
        }
    }
    if (s.RedrawMap) s.Pick.valid = false;
    CheckCurObject(s);
    Redraw(s);

    if (key == 0 && !KeyWaiting()) {
        EdgeScroll(s);
        return;
    }
    if (key == 0) {
        key = TakeKey();
        altkey = ShiftState();
    }
    if (altkey & PCSHIFT_ALT) {
        if (MenuBarChangesLevel(key)) BeginUndoStep();
        key = MenuBarCommand(s, key);
        s.RedrawMap = 1;
    }
    if (key == -1) {
        NotImplemented();
        s.RedrawMap = 1;
    }
    int keychar = KeyCharUpper(key);
    if (OwnPointerInUse(s)) ToggleOwnPointer(s);
    if (KeyChangesLevel(key, altkey)) BeginUndoStep();
    ExecuteCommand(s, key, keychar, altkey);
    // A step is one command; a drag (also a copy's) ends with its drop.
    if (!s.DragObject) EndUndoStep();
    // The command may have changed the level: pick afresh.
    s.Pick.valid = false;
    if (s.LeaveEditor) return;
    if (OwnPointerInUse(s)) ToggleOwnPointer(s);
    EdgeScroll(s);
}

} // namespace

} // namespace edit

using namespace edit;

void EditorLoop(int episode, int mission) {
    // A fresh record is the state a run starts from.
    LoopState s;
    s.Episode = episode;
    s.Mission = mission;

    // A level whose vertices the loader renumbered no longer matches its
    // stored derived data: it keeps counting as changed geometry.
    MadeChanges = 0;
    MadeMapChanges = VerticesRenumbered ? 1 : 0;
    if (ClearedReferences > 0) MadeChanges = MadeMapChanges = 1;
    ForgetUndoHistory();

    if (InitialScale < 1) InitialScale = 1;
    if (InitialScale > 20) InitialScale = 20;
    Scale = static_cast<float>(1.0 / InitialScale);
    CenterMapAroundCoords((MapMinX + MapMaxX) / 2, (MapMinY + MapMaxY) / 2);
    if (UseMouse) {
        ResetMouseLimits();
        SetMouseCoords(PointerX, PointerY);
        ShowMousePointer();
    } else
        FakeCursor = 1;

    while (!s.LeaveEditor)
        EditorPass(s);

    ForgetSelection(&s.Selected);
    ForgetUndoHistory();
    HidePointer();
}
