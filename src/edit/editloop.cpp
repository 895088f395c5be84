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
#include "zelk/zelk.h"

int MoveSpeed = 20;

namespace edit {

int EditMode = KIND_THING;
int CurObject = -1;
int OldObject = -1;
SelPtr Selected = nullptr;
Bool RedrawMap = 1;
Bool RedrawObj = 0;
Bool DragObject = 0;
Bool StretchSelBox = 0;
int SelBoxX = 0, SelBoxY = 0;
int GridScale = 0;
Bool GridShown = 1;
Bool ShowRulers = 0;
int Episode = 0, Mission = 0;
Bool LeaveEditor = 0;

bool KeyWaiting() {
    return PlatformKeyWaiting();
}
int TakeKey() {
    return PlatformGetKey();
}
int ShiftState() {
    return PlatformShiftState();
}

bool OwnPointerInUse() {
    return FakeCursor || ShowRulers;
}

void ToggleOwnPointer() {
    HidePointer();
    DrawPointer(ShowRulers);
    ShowPointer();
}

namespace {

int OldPointerX = 0, OldPointerY = 0;
int Buttons = 0, OldButtons = 0;

// The object picked in the last pass and what it was picked from: picking
// scans the whole level, so an idle pass with nothing changed reuses it.
struct PickCache {
    bool valid = false;
    int mode, px, py, ox, oy;
    float scale;
    int result;
} Pick;

int PickCurObject() {
    if (Pick.valid && Pick.mode == EditMode && Pick.px == PointerX && Pick.py == PointerY &&
        Pick.ox == OrigX && Pick.oy == OrigY && Pick.scale == Scale)
        return Pick.result;
    int x0, y0, x1, y1;
    GetPickBox(&x0, &y0, &x1, &y1);
    int n = GetCurObject(EditMode, x0, y0, x1, y1);
    Pick = {true, EditMode, PointerX, PointerY, OrigX, OrigY, Scale, n};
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
void ReadMouse(int *key, int *altkey) {
    if (OwnPointerInUse()) ToggleOwnPointer();
    GetMouseCoords(&PointerX, &PointerY, &Buttons);
    if (OwnPointerInUse()) ToggleOwnPointer();
    if (Buttons == 1 && PointerY < 17) {
        *altkey = PCSHIFT_ALT;
        *key = MenuBarKey(PointerX);
        if (*key == 0) Beep();
    } else if (Buttons != OldButtons) {
        switch (Buttons) {
        case 1:
            *key = SwapButtons ? PCCHAR_ENTER : 'M';
            break;
        case 2:
            if (!DragObject) *key = 'D';
            break;
        case 3:
        case 4:
            *key = SwapButtons ? 'M' : PCCHAR_ENTER;
            break;
        default:
            if (StretchSelBox) *key = 'M';
            if (DragObject) *key = 'D';
            break;
        }
        *altkey = ShiftState();
    }
    OldButtons = Buttons;
}

// Step 3: the dragged objects follow the pointer.
void AdvanceDrag() {
    if (!IsSelected(Selected, CurObject))
        ForgetSelection(&Selected);
    else if (Selected->objnum != CurObject) {
        UnSelectObject(&Selected, CurObject);
        SelectObject(&Selected, CurObject);
    }
    bool temporary = false;
    if (!Selected && CurObject >= 0) {
        SelectObject(&Selected, CurObject);
        temporary = true;
    }
    if (Selected) {
        if (MoveObjectsToCoords(EditMode, Selected, PointerMapX(), PointerMapY(), GridScale)) RedrawMap = 1;
        if (temporary) ForgetSelection(&Selected);
    } else {
        Beep();
        DragObject = 0;
    }
}

void DrawSelBox(int x, int y) {
    DrawMapLine(SelBoxX, SelBoxY, SelBoxX, y);
    DrawMapLine(SelBoxX, y, x, y);
    DrawMapLine(x, y, x, SelBoxY);
    DrawMapLine(x, SelBoxY, SelBoxX, SelBoxY);
}

// Step 4: the stretching box, shown for a moment and erased again.
void FlashSelBox() {
    int x = PointerMapX(), y = PointerMapY();
    SetColor(CYAN);
    PlatformSetWriteMode(PLATFORM_XOR_PUT);
    HidePointer();
    DrawSelBox(x, y);
    ShowPointer();
    PlatformDelay(50);
    HidePointer();
    DrawSelBox(x, y);
    ShowPointer();
    PlatformSetWriteMode(PLATFORM_COPY_PUT);
}

// A current object that an operation removed (merged vertices, deleted
// objects) would be read past the end of its array: it becomes none.
void CheckCurObject() {
    if (CurObject > GetMaxObjectNum(EditMode)) CurObject = -1;
    if (OldObject > GetMaxObjectNum(EditMode)) OldObject = -1;
}

// Steps 6 to 9: redraw what changed.
void Redraw() {
    if (RedrawMap) {
        HidePointer();
        DrawMap(EditMode, GridScale, GridShown);
        HighlightSelection(EditMode, Selected);
        ShowPointer();
    }
    if (RedrawMap || CurObject != OldObject || RedrawObj) {
        RedrawObj = 0;
        HidePointer();
        if (!RedrawMap && OldObject >= 0) HighlightObject(EditMode, OldObject, YELLOW);
        if (CurObject != OldObject) {
            PlaySound(50, 10);
            OldObject = CurObject;
        }
        if (CurObject >= 0) HighlightObject(EditMode, CurObject, YELLOW);
        if (KeyWaiting())
            RedrawObj = 1;
        else
            DisplayObjectInfo(EditMode, CurObject);
        ShowPointer();
    }
    if (RedrawMap && OwnPointerInUse()) ToggleOwnPointer();
    if (RedrawMap || PointerX != OldPointerX || PointerY != OldPointerY) {
        HidePointer();
        SetColor(LIGHTGRAY);
        DrawScreenBox(ScrMaxX - 170, 4, ScrMaxX - 50, 12);
        SetColor(BLUE);
        DrawScreenText(ScrMaxX - 170, 4, "%d, %d", PointerMapX(), PointerMapY());
        ShowPointer();
        OldPointerX = PointerX;
        OldPointerY = PointerY;
    }
    RedrawMap = 0;
}

// The least time one step of edge scrolling takes.  A pass of the loop runs
// in a few milliseconds here, and a step of MoveSpeed * 2 pixels a pass would
// fling the view to the map's bound the moment the pointer touches an edge;
// paced, the view moves at about 1000 pixels a second (50 with MoveSpeed 1).
// The headless display does not wait, so scripted passes still scroll a step
// each.
constexpr int EdgeScrollStepMs = 40;

// Step 16: scrolling when the pointer reaches an edge of the screen.
void EdgeScroll() {
    if (ShiftState() & PCSHIFT_SCROLL) return;
    // In a window the pointer can leave the screen: it then stays where it
    // left, often at an edge, and the view would run off to the map's bound
    // while the user works in another window.
    if (UseMouse && !PlatformPointerInWindow()) return;
    Bool redraw = RedrawMap;
    RedrawMap = 0;
    int amount = static_cast<int>(MoveSpeed * 2 / Scale);
    int margin = UseMouse ? 2 : 20;
    int edge = UseMouse ? 8 : 20;
    // Without a mouse the pointer is pushed back from the edge; our own
    // pointer is erased first and drawn again after, so that no stale copy
    // stays behind when the map does not scroll.
    bool push = !UseMouse && (PointerY <= margin || PointerY >= ScrMaxY - edge || PointerX <= edge ||
                              PointerX >= ScrMaxX - edge);
    if (push && OwnPointerInUse()) ToggleOwnPointer();
    if (PointerY <= margin) {
        if (!UseMouse) PointerY += MoveSpeed;
        if (OrigY < MapMaxY) {
            OrigY += amount;
            RedrawMap = 1;
        }
    }
    if (PointerY >= ScrMaxY - edge) {
        if (!UseMouse) PointerY -= MoveSpeed;
        if (OrigY > MapMinY) {
            OrigY -= amount;
            RedrawMap = 1;
        }
    }
    if (PointerX <= edge) {
        if (!UseMouse) PointerX += MoveSpeed;
        if (OrigX > MapMinX) {
            OrigX -= amount;
            RedrawMap = 1;
        }
    }
    if (PointerX >= ScrMaxX - edge) {
        if (!UseMouse) PointerX -= MoveSpeed;
        if (OrigX < MapMaxX) {
            OrigX += amount;
            RedrawMap = 1;
        }
    }
    if (push && OwnPointerInUse()) ToggleOwnPointer();
    if (RedrawMap) PlatformDelay(EdgeScrollStepMs);
    RedrawMap = RedrawMap || redraw;
}

// One pass of the loop.
void EditorPass() {
    int key = 0, altkey = 0;
    if (UseMouse) ReadMouse(&key, &altkey);

    if (DragObject)
        AdvanceDrag();
    else if (StretchSelBox)
        FlashSelBox();
    else if (!RedrawObj) {
        OldObject = CurObject;
        if (!(ShiftState() & PCSHIFT_SHIFT)) {
            int n = PickCurObject();
            if (n >= 0) CurObject = n;
        }
    }
    if (RedrawMap) Pick.valid = false;
    CheckCurObject();
    Redraw();

    if (key == 0 && !KeyWaiting()) {
        EdgeScroll();
        return;
    }
    if (key == 0) {
        key = TakeKey();
        altkey = ShiftState();
    }
    if (altkey & PCSHIFT_ALT) {
        key = MenuBarCommand(key);
        RedrawMap = 1;
    }
    if (key == -1) {
        NotImplemented();
        RedrawMap = 1;
    }
    int keychar = KeyCharUpper(key);
    if (OwnPointerInUse()) ToggleOwnPointer();
    ExecuteCommand(key, keychar, altkey);
    // The command may have changed the level: pick afresh.
    Pick.valid = false;
    if (LeaveEditor) return;
    if (OwnPointerInUse()) ToggleOwnPointer();
    EdgeScroll();
}

} // namespace

} // namespace edit

using namespace edit;

void EditorLoop(int episode, int mission) {
    Episode = episode;
    Mission = mission;
    EditMode = KIND_THING;
    CurObject = OldObject = -1;
    Selected = nullptr;
    RedrawMap = 1;
    RedrawObj = DragObject = StretchSelBox = 0;
    SelBoxX = SelBoxY = 0;
    GridScale = 0;
    GridShown = 1;
    ShowRulers = 0;
    OldPointerX = OldPointerY = 0;
    Buttons = OldButtons = 0;
    LeaveEditor = 0;
    Pick.valid = false;

    // A level whose vertices the loader renumbered no longer matches its
    // stored derived data: it keeps counting as changed geometry.
    MadeChanges = 0;
    MadeMapChanges = VerticesRenumbered ? 1 : 0;
    if (ClearedReferences > 0) MadeChanges = MadeMapChanges = 1;

    if (InitialScale < 1) InitialScale = 1;
    if (InitialScale > 20) InitialScale = 20;
    Scale = static_cast<float>(1.0 / InitialScale);
    CenterMapAroundCoords((MapMinX + MapMaxX) / 2, (MapMinY + MapMaxY) / 2);
    if (UseMouse) {
        ResetMouseLimits();
        SetMouseCoords(PointerX, PointerY);
        ShowMousePointer();
        OldButtons = 0;
    } else
        FakeCursor = 1;

    while (!LeaveEditor)
        EditorPass();

    ForgetSelection(&Selected);
    HidePointer();
}
