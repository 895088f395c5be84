// Input dialogs and message boxes.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gfx/gfx.h"
#include "menus/menuinput.h"
#include "menus/menus.h"
#include "platform/speaker.h"
#include "zelk/zelk.h"

using namespace menus;

namespace {

// Draws modal input panels and message boxes straight onto the screen and reads keys until one
// ends them. Each input loop repeats one cycle: judge the current text or number, redraw the field
// white if it is acceptable and light gray if not, take one key, apply it. InputIntegerValue and
// InputNameFromList wrap the number and list loops, and Confirm and Notify share MessageBox.
// Layout assumes characters 8 pixels wide. The pointer is hidden before drawing and shown again
// afterwards, except in InputInteger and InputNameFromListWithFunc, which leave that to their
// caller.
int Len(const char *s) {
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

// Changes ASCII a to z only, so digits, punctuation and codes above 127 pass through as they are.
inline int UpperCased(int ch) {
    return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
}

// Confirm and Notify: one or two white lines and a yellow closing line;
// waits for a key and returns it.
int MessageBox(int x0, int y0, const char *prompt1, const char *prompt2, int minlen, const char *lastline) {
    HidePointer();
    // The closing line is not measured, so minlen must cover it: Confirm passes 46, the exact
    // length of its text. A null prompt counts as length 0.
    int l = std::max({minlen, Len(prompt1), Len(prompt2)});
    int h = prompt2 ? 53 : 43;
    if (x0 < 0) x0 = (ScrMaxX - 22 - 8 * l) / 2;
    if (y0 < 0) y0 = (ScrMaxY - h) / 2;
    DrawScreenBox3D(x0, y0, x0 + 8 * l + 22, y0 + h);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt1 ? prompt1 : "");
    if (prompt2) DrawScreenText(x0 + 10, y0 + 18, "%s", prompt2);
    SetColor(YELLOW);
    DrawScreenText(x0 + 10, y0 + (prompt2 ? 38 : 28), "%s", lastline);
    int key = TakeKey();
    ShowPointer();
    return key;
}

} // namespace

int InputInteger(int x0, int y0, int *valp, int minv, int maxv) {
    DrawScreenBoxHollow(x0, y0, x0 + 61, y0 + 13);
    bool neg = *valp < 0;
    int val = neg ? -*valp : *valp;
    bool firstkey = true;
    int key;
    for (;;) {
        int signedval = neg ? -val : val;
        bool ok = signedval >= minv && signedval <= maxv;
        SetColor(BLACK);
        DrawScreenBox(x0 + 1, y0 + 1, x0 + 60, y0 + 12);
        SetColor(ok ? WHITE : LIGHTGRAY);
        DrawScreenText(x0 + 3, y0 + 3, neg ? "-%d" : "%d", val);
        key = TakeKey();
        int ch = KeyChar(key);
        // Typing replaces the old value; editing keys keep it.
        if (firstkey && ch > 32) {
            val = 0;
            neg = false;
        }
        firstkey = false;
        if (ch >= '0' && ch <= '9' && val <= 3274) {
            val = val * 10 + (ch - '0');
        } else if (ch == PCCHAR_BACKSPACE) {
            if (val > 0)
                val /= 10;
            else if (neg)
                neg = false;
        } else if (ch == '-') {
            neg = !neg;
        } else if (ch == PCCHAR_ENTER) {
            if (ok) break;
            Beep();
        } else if (IsScanCodeKey(key, PCKEY_UP) || IsScanCodeKey(key, PCKEY_DOWN) ||
                   IsScanCodeKey(key, PCKEY_LEFT) || IsScanCodeKey(key, PCKEY_RIGHT) || ch == PCCHAR_TAB ||
                   IsScanCodeKey(key, PCKEY_SHIFT_TAB)) {
            break;
        } else if (ch == PCCHAR_ESC) {
            val = 32767;
            neg = true;
            break;
        } else {
            Beep();
        }
    }
    *valp = neg ? -val : val;
    return key;
}

int InputIntegerValue(int x0, int y0, int minv, int maxv, int defv) {
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Enter a decimal number between %d and %d:", minv, maxv);
    int l = Len(prompt);
    HidePointer();
    if (x0 < 0) x0 = (ScrMaxX - 8 * l - 25) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 55) / 2;
    DrawScreenBox3D(x0, y0, x0 + 8 * l + 25, y0 + 55);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
    int val = defv;
    for (;;) {
        int ch = KeyChar(InputInteger(x0 + 10, y0 + 28, &val, minv, maxv));
        if (ch == PCCHAR_ENTER || ch == PCCHAR_ESC) break;
        Beep();
    }
    ShowPointer();
    return val;
}

void InputNameFromListWithFunc(int x0, int y0, const char *prompt, int listsize, const char *const *list,
                               int listdisp, char *name, int width, int height, NamePreviewHook hook) {
    listsize = std::max(listsize, 0);
    int maxlen = 1;
    for (int i = 0; i < listsize; i++)
        maxlen = std::max(maxlen, Len(list[i]));
    for (int i = Len(name); i <= maxlen; i++)
        name[i] = '\0';

    int promptlen = Len(prompt);
    int w = promptlen > maxlen + 12 ? promptlen - 12 : maxlen;
    int panelw = 8 * w + 110 + (width >= 1 ? width + 10 : 0);
    int panelh = height > 65 ? height + 20 : 85;
    if (x0 < 0) x0 = (ScrMaxX - panelw) / 2;
    if (y0 < 0) y0 = (ScrMaxY - panelh) / 2;
    int x1 = std::min(x0 + 8 * w + 113, ScrMaxX);
    int y1 = std::min(y0 + 11, ScrMaxY);
    int x2 = std::min(x0 + 8 * w + 113 + width - 1, ScrMaxX);
    int y2 = std::min(y0 + 11 + height - 1, ScrMaxY);

    DrawScreenBox3D(x0, y0, x0 + panelw, y0 + panelh);
    DrawScreenBoxHollow(x0 + 10, y0 + 28, x0 + 101, y0 + 41);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt ? prompt : "");
    if (width >= 1) {
        SetColor(WHITE);
        DrawScreenBox(x1, y1, x2 + 1, y2 + 1);
        SetColor(DARKGRAY);
        DrawScreenBox(x1 - 1, y1 - 1, x2, y2);
    }

    auto setName = [&](int i) {
        std::strncpy(name, list[i], maxlen);
        name[maxlen] = '\0';
    };

    bool firstkey = true;
    for (;;) {
        // The first entry not below the typed text; an empty list has none
        // (n = -1) and shows nothing.
        int n = 0;
        while (n < listsize && std::strcmp(list[n], name) < 0)
            n++;
        bool match = n < listsize && std::strcmp(list[n], name) == 0;
        n = std::min(n, listsize - 1);

        SetColor(LIGHTGRAY);
        DrawScreenBox(x0 + 110, y0 + 30, x0 + 110 + 8 * maxlen, y0 + 30 + 10 * listdisp);
        SetColor(BLACK);
        for (int k = 0; n >= 0 && k < listdisp && n + k < listsize; k++)
            DrawScreenText(x0 + 110, y0 + 30 + 10 * k, "%s", list[n + k]);

        SetColor(BLACK);
        DrawScreenBox(x0 + 11, y0 + 29, x0 + 100, y0 + 40);
        SetColor(match ? WHITE : LIGHTGRAY);
        DrawScreenText(x0 + 13, y0 + 31, "%s", name);

        if (hook) {
            SetColor(BLACK);
            DrawScreenBox(x1, y1, x2, y2);
            hook(x1, y1, x2, y2, name);
        }

        int key = TakeKey();
        int ch = KeyChar(key);
        if (firstkey && IsTypedChar(key)) name[0] = '\0';
        firstkey = false;
        int len = Len(name);
        if (IsTypedChar(key) && len < maxlen) {
            name[len] = static_cast<char>(UpperCased(ch));
            name[len + 1] = '\0';
        } else if (ch == PCCHAR_BACKSPACE) {
            if (len > 0) name[len - 1] = '\0';
        } else if (IsScanCodeKey(key, PCKEY_DOWN)) {
            if (n < listsize - 1) setName(n + 1);
        } else if (IsScanCodeKey(key, PCKEY_UP)) {
            if (n > 0) setName(n - 1);
        } else if (IsScanCodeKey(key, PCKEY_PGDN)) {
            if (n < listsize - listdisp) setName(n + listdisp);
        } else if (IsScanCodeKey(key, PCKEY_PGUP)) {
            if (n > 0) setName(n <= listdisp ? 0 : n - listdisp);
        } else if (IsScanCodeKey(key, PCKEY_END)) {
            if (listsize > 0) setName(listsize - 1);
        } else if (IsScanCodeKey(key, PCKEY_HOME)) {
            if (listsize > 0) setName(0);
        } else if (ch == PCCHAR_TAB) {
            if (n >= 0) setName(n);
        } else if (ch == PCCHAR_ENTER && match) {
            break;
        } else if (ch == PCCHAR_ESC) {
            name[0] = '\0';
            break;
        } else {
            Beep();
        }
    }
}

void InputNameFromList(int x0, int y0, const char *prompt, int listsize, const char *const *list,
                       char *name) {
    HidePointer();
    InputNameFromListWithFunc(x0, y0, prompt, listsize, list, 5, name, 0, 0, nullptr);
    ShowPointer();
}

// Counts characters on both sides of the first dot and checks the counts at each separator and at
// the end. LEVEL.WAD gives 5 and 3 and passes. A further dot counts as an extension character, so
// ".." passes with 0 and 1. An empty name passes too, and which characters are used is not
// checked.
bool IsDosFileName(const char *name) {
    const char *p = name;
    // Testing p[0] first keeps an empty name from being read past its terminator.
    if (p[0] != '\0' && p[1] == ':') p += 2;
    int before = 0, after = 0;
    bool dot = false;
    for (;; p++) {
        // "/" separates directories on this platform as "\" does on DOS.
        if (*p == '\0' || *p == '\\' || *p == '/') {
            if (before > 8 || after > 3) return false;
            if (*p == '\0') return true;
            before = after = 0;
            dot = false;
        } else if (*p == '.' && !dot) {
            dot = true;
        } else if (dot) {
            after++;
        } else {
            before++;
        }
    }
}

void InputFileName(int x0, int y0, const char *prompt, int maxlen, char *filename) {
    HidePointer();
    maxlen = std::max(maxlen, 0);
    for (int i = Len(filename); i <= maxlen; i++)
        filename[i] = '\0';
    int boxlen = std::min(maxlen, 20);
    int l = std::max(Len(prompt), boxlen);
    if (x0 < 0) x0 = (ScrMaxX - 8 * l - 26) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 50) / 2;
    DrawScreenBox3D(x0, y0, x0 + 8 * l + 26, y0 + 50);
    DrawScreenBoxHollow(x0 + 10, y0 + 28, x0 + 8 * boxlen + 15, y0 + 41);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt ? prompt : "");

    bool firstkey = true;
    for (;;) {
        bool ok = IsDosFileName(filename);
        SetColor(BLACK);
        DrawScreenBox(x0 + 11, y0 + 29, x0 + 8 * boxlen + 14, y0 + 40);
        SetColor(ok ? WHITE : LIGHTGRAY);
        int len = Len(filename);
        if (len > boxlen) {
            // Only the end fits: two overlapping arrows mark the hidden start.
            DrawScreenText(x0 + 11, y0 + 31, "<");
            DrawScreenText(x0 + 13, y0 + 31, "<%s", filename + len - (boxlen - 1));
        } else {
            DrawScreenText(x0 + 13, y0 + 31, "%s", filename);
        }

        int key = TakeKey();
        int ch = KeyChar(key);
        if (firstkey && IsTypedChar(key)) filename[0] = '\0';
        firstkey = false;
        len = Len(filename);
        if (IsTypedChar(key) && len < maxlen) {
            filename[len] = static_cast<char>(UpperCased(ch));
            filename[len + 1] = '\0';
        } else if (ch == PCCHAR_BACKSPACE) {
            if (len > 0) filename[len - 1] = '\0';
        } else if (ch == PCCHAR_ENTER && ok) {
            break;
        } else if (ch == PCCHAR_ESC) {
            filename[0] = '\0';
            break;
        } else {
            Beep();
        }
    }
    ShowPointer();
}

Bool Confirm(int x0, int y0, const char *prompt1, const char *prompt2) {
    int ch =
        KeyChar(MessageBox(x0, y0, prompt1, prompt2, 46, "Press Y to confirm, or any other key to cancel"));
    // Compares the character alone, so Enter, Esc and the cursor keys all count as a refusal.
    return ch == 'Y' || ch == 'y';
}

void Notify(int x0, int y0, const char *prompt1, const char *prompt2) {
    MessageBox(x0, y0, prompt1, prompt2, 30, "Press any key to continue...");
}

void DisplayMessage(int x0, int y0, const char *msg, ...) {
    char text[120];
    va_list args;
    va_start(args, msg);
    // Longer messages are cut to 119 characters. The finished text is later drawn through "%s", so
    // a percent sign in it is not formatted a second time.
    std::vsnprintf(text, sizeof text, msg, args);
    va_end(args);
    HidePointer();
    ClearScreen();
    int l = Len(text);
    if (x0 < 0) x0 = (ScrMaxX - 40 - 8 * l) / 2;
    if (y0 < 0) y0 = (ScrMaxY - 40) / 2;
    DrawScreenBox3D(x0, y0, x0 + 8 * l + 40, y0 + 40);
    SetColor(BLACK);
    DrawScreenText(x0 + 20, y0 + 17, "%s", text);
    ShowPointer();
    // A long operation follows, with no input polls that would show the
    // message: show it now.
    PlatformPresent();
}

void NotImplemented() {
    HidePointer();
    // Fixed coordinates: the screen must be at least 501 by 261 pixels to show the whole box.
    DrawScreenBox3D(140, 220, 500, 260);
    SetColor(RED);
    DrawScreenText(150, 230, "This function is not implemented... Yet!");
    SetColor(YELLOW);
    DrawScreenText(150, 245, "Press any key to return to the editor...");
    Beep();
    TakeKey();
    ShowPointer();
}
