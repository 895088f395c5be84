// Pop-up menus: numbered menus and the pull-down menus of the menu bar.
#include "menus/menus.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "gfx/gfx.h"
#include "menus/menuinput.h"
#include "zelk/zelk.h"

using namespace menus;

namespace {

// The variadic entry points take at most this many items.
constexpr int MaxVarItems = 30;

// The selection may be -1 after a cancel or lie past either end after a mouse drag, so it is
// tested here before it is used as an index.
inline bool IsItem(int line, int numitems) {
    return line >= 0 && line < numitems;
}

} // namespace

// Draws the text in the caller's colour and may then switch to white or dark gray, so the colour
// must be set again before each item.
void DisplayMenuText(int x0, int y0, int line, const char *text, int highlightnum, int shownumbers) {
    int y = y0 + 10 * line + 8;
    if (shownumbers) {
        DrawScreenText(x0 + 26, y, "- %s", text);
        SetColor(WHITE);
        if (line < 9)
            DrawScreenText(x0 + 10, y, "%d", line + 1);
        else
            DrawScreenText(x0 + 10, y, "%c", line + 56);
    } else if (highlightnum < 1) {
        // An unavailable item never looks highlighted.
        SetColor(DARKGRAY);
        DrawScreenText(x0 + 10, y, "%s", text);
    } else {
        DrawScreenText(x0 + 10, y, "%s", text);
        // A position past the end of the text draws no hot letter. Otherwise the letter is drawn
        // again in white over itself: position 3 lands at x0 + 26, two characters after the start
        // at x0 + 10.
        if (static_cast<size_t>(highlightnum) <= std::strlen(text)) {
            SetColor(WHITE);
            DrawScreenText(x0 + 8 * highlightnum + 2, y, "%c", text[highlightnum - 1]);
        }
    }
}

int DisplayMenuArray(int x0, int y0, const char *menutitle, int numitems, const int *okkeys,
                     const char *const *menustr, const int *highlight) {
    numitems = std::max(numitems, 0);
    int maxlen = menutitle ? static_cast<int>(std::strlen(menutitle)) - 2 : 1;
    for (int i = 0; i < numitems; i++)
        maxlen = std::max(maxlen, static_cast<int>(std::strlen(menustr[i])));
    int extra = okkeys ? 19 : 53;
    int h = 10 * numitems + (menutitle ? 28 : 12);
    int right = 8 * maxlen + extra;
    if (x0 < 0) x0 = (ScrMaxX - right) / 2;
    if (y0 < 0) y0 = (ScrMaxY - h) / 2;
    // The Help menu is opened at x0 = ScrMaxX: keep the panel on the screen.
    if (x0 > ScrMaxX - right) x0 = ScrMaxX - right;
    int itemsy = menutitle ? y0 + 16 : y0;

    auto drawItem = [&](int i) {
        DisplayMenuText(x0, itemsy, i, menustr[i], okkeys ? highlight[i] : 0, okkeys == nullptr);
    };

    HidePointer();
    DrawScreenBox3D(x0, y0, x0 + right, y0 + h);
    if (menutitle) {
        SetColor(YELLOW);
        DrawScreenText(x0 + 10, y0 + 8, "%s", menutitle);
    }
    for (int i = 0; i < numitems; i++) {
        SetColor(BLACK);
        drawItem(i);
    }
    ShowPointer();

    int line = 0;
    int oldline = -1;
    int oldbuttons = 0;
    bool done = false;
    while (!done) {
        if (UseMouse) {
            int mx, my, buttons;
            GetMouseCoords(&mx, &my, &buttons);
            PointerX = mx;
            PointerY = my;
            if (buttons & 2) {
                line = -1;
                done = true;
            } else if (buttons == 1) {
                if (x0 <= PointerX && PointerX <= x0 + 8 * maxlen + 53)
                    line = (PointerY - y0 - (menutitle ? 24 : 8)) / 10;
            } else if (buttons == 0 && oldbuttons == 1) {
                done = true;
            }
            oldbuttons = buttons;
        }
        if (!done && KeyWaiting()) {
            int key = TakeKey();
            int ch = KeyChar(key);
            if (ch == PCCHAR_ENTER) {
                done = true;
            } else if (ch == PCCHAR_ESC) {
                line = -1;
                done = true;
            } else if (IsScanCodeKey(key, PCKEY_UP)) {
                line = (line <= 0 || line >= numitems) ? numitems - 1 : line - 1;
            } else if (IsScanCodeKey(key, PCKEY_DOWN)) {
                line = (line < 0 || line >= numitems - 1) ? 0 : line + 1;
            } else if (IsScanCodeKey(key, PCKEY_HOME)) {
                line = 0;
            } else if (IsScanCodeKey(key, PCKEY_END)) {
                line = numitems - 1;
            } else if (IsScanCodeKey(key, PCKEY_PGUP)) {
                line = std::max(std::min(line, numitems - 1) - 5, 0);
            } else if (IsScanCodeKey(key, PCKEY_PGDN)) {
                line = std::min(std::max(line, 0) + 5, numitems - 1);
            } else if (ch >= '1' && ch <= '9' && ch - '1' < numitems) {
                line = ch - '1';
                done = true;
            } else if (ch >= 'A' && ch <= 'Z' && ch - 'A' + 9 < numitems) {
                line = ch - 'A' + 9;
                done = true;
            } else if (ch >= 'a' && ch <= 'z' && ch - 'a' + 9 < numitems) {
                line = ch - 'a' + 9;
                done = true;
            } else if (okkeys) {
                int upper = (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
                int i = 0;
                while (i < numitems && okkeys[i] != upper)
                    i++;
                if (i < numitems) {
                    line = i;
                    done = true;
                } else {
                    Beep();
                }
            } else {
                Beep();
            }
        }
        if (line != oldline) {
            HidePointer();
            if (IsItem(oldline, numitems)) {
                SetColor(BLACK);
                drawItem(oldline);
            }
            if (IsItem(line, numitems)) {
                SetColor(WHITE);
                drawItem(line);
            }
            ShowPointer();
            oldline = line;
        }
    }
    return IsItem(line, numitems) ? line + 1 : 0;
}

// Gathers the items into an array and passes no hot keys, which selects the numbered style. Thirty
// items need labels up to U, so the letters do not run out.
int DisplayMenu(int x0, int y0, const char *menutitle, ...) {
    const char *items[MaxVarItems];
    int numitems = 0;
    va_list args;
    va_start(args, menutitle);
    while (numitems < MaxVarItems) {
        const char *text = va_arg(args, const char *);
        if (!text) break;
        items[numitems++] = text;
    }
    va_end(args);
    return DisplayMenuArray(x0, y0, menutitle, numitems, nullptr, items, nullptr);
}

int PullDownMenu(int x0, int y0, ...) {
    const char *items[MaxVarItems];
    int retnkeys[MaxVarItems];
    int permkeys[MaxVarItems];
    int highlights[MaxVarItems];
    int numitems = 0;
    va_list args;
    va_start(args, y0);
    while (numitems < MaxVarItems) {
        const char *text = va_arg(args, const char *);
        // Must be tested before the other three arguments are read, because the closing null comes
        // alone.
        if (!text) break;
        int retnkey = va_arg(args, int);
        int permkey = va_arg(args, int);
        int hl = va_arg(args, int);
        // A return code of 0 could not be told from a cancel. A negative highlight is allowed and
        // shows the item as unavailable.
        if (retnkey == 0 || permkey == 0 || hl == 0) {
            va_end(args);
            ProgError("BUG: PullDownMenu() called with invalid arguments");
        }
        items[numitems] = text;
        retnkeys[numitems] = retnkey;
        permkeys[numitems] = permkey;
        highlights[numitems] = hl;
        numitems++;
    }
    va_end(args);
    int choice = DisplayMenuArray(x0, y0, nullptr, numitems, permkeys, items, highlights);
    return choice > 0 ? retnkeys[choice - 1] : 0;
}
