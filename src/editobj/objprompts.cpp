// Dialog boxes that ask for object numbers or pairs of numbers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/keys.h"
#include "editobj/objprompts.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "names/names.h"
#include "objects/objects.h"
#include "zelk/zelk.h"

namespace {

// Repeats the number field until it ends with Enter or Esc.
int AskNumber(int x, int y, int value, int minv, int maxv) {
    for (;;) {
        int key = InputInteger(x, y, &value, minv, maxv);
        if (KeyChar(key) == PCCHAR_ENTER || KeyChar(key) == PCCHAR_ESC) return value;
        Beep();
    }
}

// The shared two-field editor of Input2VertexNumbers and Input2Numbers.
Bool TwoNumbers(int x0, int fy, int *v1, int v1min, int v1max, int *v2, int v2min, int v2max) {
    int field = 0;
    for (;;) {
        bool ok = true;
        DrawScreenBox3D(x0 + 10, fy, x0 + 71, fy + 13);
        bool in1 = *v1 >= v1min && *v1 <= v1max;
        SetColor(in1 ? BLACK : DARKGRAY);
        ok = ok && in1;
        DrawScreenText(x0 + 14, fy + 3, "%d", *v1);
        DrawScreenBox3D(x0 + 180, fy, x0 + 241, fy + 13);
        bool in2 = *v2 >= v2min && *v2 <= v2max;
        SetColor(in2 ? BLACK : DARKGRAY);
        ok = ok && in2;
        DrawScreenText(x0 + 184, fy + 3, "%d", *v2);
        int key = field == 0 ? InputInteger(x0 + 10, fy, v1, v1min, v1max)
                             : InputInteger(x0 + 180, fy, v2, v2min, v2max);
        if (IsScanCodeKey(key, PCKEY_LEFT) || IsScanCodeKey(key, PCKEY_RIGHT) || KeyChar(key) == PCCHAR_TAB ||
            key == PCKEY_SHIFT_TAB)
            field = 1 - field;
        else if (KeyChar(key) == PCCHAR_ESC)
            return 0;
        else if (KeyChar(key) == PCCHAR_ENTER && field == 0)
            field = 1;
        else if (KeyChar(key) == PCCHAR_ENTER && ok)
            return 1;
        else
            Beep();
    }
}

} // namespace

int InputObjectNumber(int x0, int y0, int objtype, int curobj) {
    HidePointer();
    char prompt[80];
    int max = GetMaxObjectNum(objtype);
    std::snprintf(prompt, sizeof prompt,
                  "Enter a %s number between 0 and %d:", GetObjectTypeName(static_cast<int16_t>(objtype)),
                  max);
    int w = 8 * static_cast<int>(std::strlen(prompt)) + 25;
    if (x0 < 0) x0 = (ScrMaxX - w) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 55) / 2;
    DrawScreenBox3D(x0, y0, x0 + w, y0 + 55);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
    int value = AskNumber(x0 + 10, y0 + 28, curobj, 0, max);
    ShowPointer();
    return value;
}

int InputObjectXRef(int x0, int y0, int objtype, Bool allownone, int curobj) {
    HidePointer();
    char prompt[80];
    int max = GetMaxObjectNum(objtype);
    std::snprintf(prompt, sizeof prompt, "Enter a %s number between 0 and %d%c",
                  GetObjectTypeName(static_cast<int16_t>(objtype)), max, allownone ? ',' : ':');
    int maxlen = std::max(40, static_cast<int>(std::strlen(prompt)));
    int w = 8 * maxlen + 25, h = allownone ? 85 : 75;
    if (x0 < 0) x0 = (ScrMaxX - w) / 2;
    if (y0 < 0) y0 = (ScrMaxY - h) / 2;
    DrawScreenBox3D(x0, y0, x0 + w, y0 + h);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
    if (allownone) DrawScreenText(x0 + 10, y0 + 18, "or -1 for none:");
    SetColor(RED);
    DrawScreenText(x0 + 10, y0 + (allownone ? 60 : 50), "Warning: modifying the cross-references");
    DrawScreenText(x0 + 10, y0 + (allownone ? 70 : 60), "between some objects may crash the game.");
    int value = AskNumber(x0 + 10, y0 + (allownone ? 38 : 28), curobj, allownone ? -1 : 0, max);
    ShowPointer();
    return value;
}

Bool Input2VertexNumbers(int x0, int y0, const char *prompt1, int *v1, int *v2) {
    HidePointer();
    char prompt2[80];
    std::snprintf(prompt2, sizeof prompt2, "Enter two numbers between 0 and %d:", NumVertexes - 1);
    int maxlen = std::max(static_cast<int>(std::strlen(prompt1)), static_cast<int>(std::strlen(prompt2)));
    int w = 8 * maxlen + 25;
    if (x0 < 0) x0 = (ScrMaxX - w) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 75) / 2;
    DrawScreenBox3D(x0, y0, x0 + w, y0 + 75);
    DrawScreenText(x0 + 10, y0 + 36, "From this Vertex");
    DrawScreenText(x0 + 180, y0 + 36, "To this Vertex");
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt1);
    DrawScreenText(x0 + 10, y0 + 18, "%s", prompt2);
    Bool result = TwoNumbers(x0, y0 + 48, v1, 0, NumVertexes - 1, v2, 0, NumVertexes - 1);
    ShowPointer();
    return result;
}

Bool Input2Numbers(int x0, int y0, const char *name1, const char *name2, int v1max, int v2max, int *v1,
                   int *v2) {
    HidePointer();
    char prompt[120];
    std::snprintf(prompt, sizeof prompt, "Give the %s and %s for the object:", name1, name2);
    int w = 8 * static_cast<int>(std::strlen(prompt)) + 25;
    if (x0 < 0) x0 = (ScrMaxX - w) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 75) / 2;
    DrawScreenBox3D(x0, y0, x0 + w, y0 + 75);
    DrawScreenText(x0 + 10, y0 + 26, "%s", name1);
    DrawScreenText(x0 + 180, y0 + 26, "%s", name2);
    DrawScreenText(x0 + 10, y0 + 58, "(0-%d)", v1max);
    DrawScreenText(x0 + 180, y0 + 58, "(0-%d)", v2max);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
    Bool result = TwoNumbers(x0, y0 + 38, v1, 0, v1max, v2, 0, v2max);
    ShowPointer();
    return result;
}
