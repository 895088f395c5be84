// W: drawing one shape with the mouse.  The drawing runs as one command with
// its own small loop (like a menu, it polls the mouse and keys itself): each
// left click or Ins puts a point, a line follows the pointer from the last
// one, Backspace takes a point back, Esc or the right button ends the shape.
// Nothing is built until the shape ends, so the level changes once per shape.
#include <vector>

#include "edit/edit.h"
#include "edit/editloop.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "mouse/mouse.h"
#include "objects/draw.h"
#include "objects/objects.h"
#include "platform/display.h"
#include "zelk/zelk.h"

namespace edit {

namespace {

struct Drawing {
    std::vector<DrawPoint> pts;
    DrawPoint cand; // the point the pointer would put
    bool candok = false;
    bool bandshown = false; // the line from the last point is on the screen
    int bandx = 0, bandy = 0;
    int px = -1, py = -1, ox = 0, oy = 0; // what cand was found for
    float scale = 0;
    bool redraw = true;
    bool done = false, closed = false;
    // The program's own pointer (without a mouse, or as rulers), where drawn.
    bool ownshown = false;
    int ownx = 0, owny = 0;
};

// The own pointer follows PointerX, PointerY: erased where it was (it is
// drawn in exclusive-or) and drawn anew.
void MoveOwnPointer(const LoopState &s, Drawing &d, bool show) {
    if (!FakeCursor && !s.ShowRulers) return;
    if (d.ownshown && show && d.ownx == PointerX && d.owny == PointerY) return;
    int x = PointerX, y = PointerY;
    HidePointer();
    if (d.ownshown) {
        PointerX = d.ownx, PointerY = d.owny;
        DrawPointer(s.ShowRulers);
        PointerX = x, PointerY = y;
    }
    if (show) DrawPointer(s.ShowRulers);
    ShowPointer();
    d.ownshown = show;
    d.ownx = x, d.owny = y;
}

void DrawBand(const Drawing &d) {
    if (d.pts.empty()) return;
    PlatformSetWriteMode(PLATFORM_XOR_PUT);
    SetColor(YELLOW);
    HidePointer();
    DrawMapLine(d.pts.back().x, d.pts.back().y, d.bandx, d.bandy);
    ShowPointer();
    PlatformSetWriteMode(PLATFORM_COPY_PUT);
}

// The length and angle of the line from the last point, in the status bar.
void ShowStatus(const Drawing &d) {
    HidePointer();
    SetColor(LIGHTGRAY);
    DrawScreenBox(5, ScrMaxY - 9, ScrCenterX - 60, ScrMaxY - 1);
    SetColor(BLACK);
    if (d.pts.empty())
        DrawScreenText(5, ScrMaxY - 8, "Drawing: click the first point");
    else {
        int dx = d.bandx - d.pts.back().x, dy = d.bandy - d.pts.back().y;
        int degrees = static_cast<int>(ComputeAngle(dx, dy) * 360.0 / 65536.0 + 0.5) % 360;
        DrawScreenText(5, ScrMaxY - 8, "Drawing: length %d  angle %d", ComputeDist(dx, dy), degrees);
    }
    ShowPointer();
}

void RedrawAll(LoopState &s, Drawing &d) {
    HidePointer();
    DrawMap(s.EditMode, s.GridScale, s.GridShown);
    SetColor(LIGHTGREEN);
    for (size_t i = 0; i + 1 < d.pts.size(); i++)
        DrawMapLine(d.pts[i].x, d.pts[i].y, d.pts[i + 1].x, d.pts[i + 1].y);
    for (const DrawPoint &p : d.pts) {
        int x = MapToScreenX(p.x), y = MapToScreenY(p.y);
        DrawScreenBox(x - 1, y - 1, x + 1, y + 1);
    }
    ShowPointer();
    d.bandshown = false;
    d.ownshown = false;
    d.redraw = false;
}

// The point under the pointer, found again when the pointer or the view moved.
void FindCandidate(LoopState &s, Drawing &d, bool force) {
    if (!force && d.px == PointerX && d.py == PointerY && d.ox == OrigX && d.oy == OrigY && d.scale == Scale)
        return;
    d.px = PointerX, d.py = PointerY, d.ox = OrigX, d.oy = OrigY, d.scale = Scale;
    int x0, y0, x1, y1;
    GetPickBox(&x0, &y0, &x1, &y1);
    d.candok = DrawPointAt(PointerMapX(), PointerMapY(), x0, y0, x1, y1, s.GridScale, d.pts, &d.cand);
}

void UpdateBand(Drawing &d) {
    int x = d.candok ? d.cand.x : PointerMapX(), y = d.candok ? d.cand.y : PointerMapY();
    if (d.bandshown && x == d.bandx && y == d.bandy) return;
    if (d.bandshown) DrawBand(d);
    d.bandx = x, d.bandy = y;
    DrawBand(d);
    d.bandshown = !d.pts.empty();
    ShowStatus(d);
}

void AddPoint(Drawing &d) {
    if (!d.candok || !DrawPointAllowed(d.pts, d.cand)) {
        Beep();
        return;
    }
    bool ends = DrawPointEndsShape(d.pts, d.cand);
    d.pts.push_back(d.cand);
    d.redraw = true;
    if (ends) d.done = d.closed = true;
}

void Zoom(Drawing &d, bool in) {
    if (in ? CanZoomIn() : CanZoomOut()) {
        ZoomAroundPointer(in ? ZoomStepIn(Scale) : ZoomStepOut(Scale));
        d.redraw = true;
    } else
        Beep();
}

void DrawingKey(LoopState &s, Drawing &d, int key) {
    int c = KeyCharUpper(key);
    if (IsScanCodeKey(key, PCKEY_INS))
        AddPoint(d);
    else if (KeyChar(key) == PCCHAR_BACKSPACE) {
        if (d.pts.empty())
            Beep();
        else {
            d.pts.pop_back();
            d.redraw = true;
        }
    } else if (KeyChar(key) == PCCHAR_ESC)
        d.done = true;
    else if (c == '+' || c == '=' || c == '-' || c == '_')
        Zoom(d, c == '+' || c == '=');
    else if (c == 'G' || c == 'H' || (c >= '0' && c <= '9') || IsScanCodeKey(key, PCKEY_UP) ||
             IsScanCodeKey(key, PCKEY_DOWN) || IsScanCodeKey(key, PCKEY_LEFT) ||
             IsScanCodeKey(key, PCKEY_RIGHT) || IsScanCodeKey(key, PCKEY_PGUP) ||
             IsScanCodeKey(key, PCKEY_PGDN) || IsScanCodeKey(key, PCKEY_HOME) ||
             IsScanCodeKey(key, PCKEY_END)) {
        // The view and the grid work as in the editor.
        ExecuteCommand(s, key, c, ShiftState());
        if (s.RedrawMap) d.redraw = true;
        s.RedrawMap = 0;
    } else
        Beep();
}

} // namespace

void DrawCommand(LoopState &s) {
    s.DragObject = s.StretchSelBox = 0;
    Drawing d;
    int oldbuttons = s.OldButtons;
    while (!d.done) {
        if (UseMouse) {
            int buttons = 0;
            GetMouseCoords(&PointerX, &PointerY, &buttons);
            int pressed = buttons & ~oldbuttons;
            oldbuttons = buttons;
            FindCandidate(s, d, false);
            if (pressed & 2)
                d.done = true;
            else if (pressed & 1)
                AddPoint(d);
            if (int notch = GetMouseWheel()) Zoom(d, notch > 0);
        }
        if (d.done) break;
        if (d.redraw) {
            RedrawAll(s, d);
            FindCandidate(s, d, true);
        }
        // Without a mouse the cursor keys moved the pointer.
        FindCandidate(s, d, false);
        UpdateBand(d);
        MoveOwnPointer(s, d, true);
        if (KeyWaiting()) {
            int key = TakeKey();
            FindCandidate(s, d, true);
            DrawingKey(s, d, key);
        }
    }
    s.OldButtons = oldbuttons;
    // The editor loop draws its own pointer again after the command.
    MoveOwnPointer(s, d, false);

    SelPtr lds = nullptr;
    int sec = BuildDrawnShape(d.pts, d.closed, &lds);
    ForgetSelection(&s.Selected);
    if (sec >= 0) {
        ForgetSelection(&lds);
        s.EditMode = KIND_SECTOR;
        SelectObject(&s.Selected, sec);
        s.CurObject = sec;
    } else if (lds) {
        s.EditMode = KIND_LINEDEF;
        s.Selected = lds;
        s.CurObject = lds->objnum;
    }
    s.OldObject = -1;
    s.RedrawMap = 1;
}

} // namespace edit
