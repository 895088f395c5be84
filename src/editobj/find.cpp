// Find/Change and Repeat last find.
//
// The matches are gathered into a plain vector before anything allocates
// (a selection entry, a chooser's pictures), so a swap in between cannot
// leave a pointer into a level array behind; the arrays are named again
// with ObjectsNeeded after every dialog.
#include "editobj/find.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editobj/editobj.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "names/names.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "textures/textures.h"
#include "things/things.h"
#include "zelk/zelk.h"

namespace {

// The menu of what can be found, by edit mode.
struct FindItem {
    int mode;
    int what;
    const char *text;  // the menu item
    const char *label; // in messages, before the value
};

const FindItem FindItems[] = {
    {KIND_THING, FIND_THINGTYPE, "Thing type", "Thing type"},
    {KIND_LINEDEF, FIND_LINEDEFTYPE, "LineDef type", "LineDef type"},
    {KIND_LINEDEF, FIND_LINEDEFTAG, "LineDef tag", "LineDef tag"},
    {KIND_LINEDEF, FIND_WALLTEXTURE, "Wall texture (any SideDef part)", "Wall texture"},
    {KIND_VERTEX, FIND_VERTEX, "Vertex at X, Y", "Vertex at"},
    {KIND_SECTOR, FIND_SECTORTYPE, "Sector type", "Sector type"},
    {KIND_SECTOR, FIND_SECTORTAG, "Sector tag", "Sector tag"},
    {KIND_SECTOR, FIND_FLOORFLAT, "Floor flat", "Floor flat"},
    {KIND_SECTOR, FIND_CEILINGFLAT, "Ceiling flat", "Ceiling flat"},
};

// The name of n objects of the mode: "1 LineDef", "12 LineDefs".
std::string Count(int n, int mode) {
    const char *one = mode == KIND_THING     ? "Thing"
                      : mode == KIND_LINEDEF ? "LineDef"
                      : mode == KIND_VERTEX  ? "Vertex"
                                             : "Sector";
    const char *many = mode == KIND_THING     ? "Things"
                       : mode == KIND_LINEDEF ? "LineDefs"
                       : mode == KIND_VERTEX  ? "Vertexes"
                                              : "Sectors";
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A texture field (8 characters, unterminated when full) against a name,
// without regard to case, as the game looks names up.
bool SameTexture(const char *field, const char *name) {
    for (int i = 0; i < 8; i++) {
        unsigned char a = static_cast<unsigned char>(field[i]), b = static_cast<unsigned char>(name[i]);
        if (std::toupper(a) != std::toupper(b)) return false;
        if (a == '\0') return true;
    }
    return true;
}

// Whether the field holds exactly the name as stored (NUL padded).
bool SameBytes(const char *field, const char *name) {
    char padded[8] = {};
    std::memcpy(padded, name, strnlen(name, 8));
    return std::memcmp(field, padded, 8) == 0;
}

void SetTexture(char *field, const char *name) {
    std::memset(field, 0, 8);
    std::memcpy(field, name, strnlen(name, 8));
}

void TextureName(char out[9], const char *field) {
    std::memcpy(out, field, 8);
    out[8] = '\0';
}

bool ValidSideDef(int sd) {
    return sd >= 0 && sd < NumSideDefs;
}

bool SideDefHolds(int sd, const char *name) {
    if (!ValidSideDef(sd)) return false;
    const SideDef &s = SideDefs[sd];
    return SameTexture(s.tex1, name) || SameTexture(s.tex2, name) || SameTexture(s.tex3, name);
}

void NeedArrays(int what) {
    switch (what) {
    case FIND_THINGTYPE:
        ObjectsNeeded(KIND_THING, 0);
        break;
    case FIND_LINEDEFTYPE:
    case FIND_LINEDEFTAG:
        ObjectsNeeded(KIND_LINEDEF, 0);
        break;
    case FIND_WALLTEXTURE:
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        break;
    case FIND_VERTEX:
        ObjectsNeeded(KIND_VERTEX, 0);
        break;
    default:
        ObjectsNeeded(KIND_SECTOR, 0);
        break;
    }
}

// Whether object n of the find's mode matches it; the arrays are needed.
bool Matches(const FindCriterion &c, int n) {
    switch (c.what) {
    case FIND_THINGTYPE:
        return Things[n].type == c.value;
    case FIND_LINEDEFTYPE:
        return LineDefs[n].type == c.value;
    case FIND_LINEDEFTAG:
        return LineDefs[n].tag == c.value;
    case FIND_WALLTEXTURE:
        return SideDefHolds(LineDefs[n].sidedef1, c.name) || SideDefHolds(LineDefs[n].sidedef2, c.name);
    case FIND_VERTEX:
        return Vertexes[n].x == c.value && Vertexes[n].y == c.y;
    case FIND_SECTORTYPE:
        return Sectors[n].special == c.value;
    case FIND_SECTORTAG:
        return Sectors[n].tag == c.value;
    case FIND_FLOORFLAT:
        return SameTexture(Sectors[n].floort, c.name);
    case FIND_CEILINGFLAT:
        return SameTexture(Sectors[n].ceilt, c.name);
    default:
        return false;
    }
}

// The matches in ascending order, among the selected objects when the find
// is within a selection that is not empty.
std::vector<int> FindMatches(const FindCriterion &c, SelPtr selected) {
    int count = GetMaxObjectNum(c.mode) + 1;
    std::vector<bool> scope;
    if (c.inselection && selected) {
        scope.assign(count, false);
        for (SelPtr p = selected; p; p = p->next)
            if (p->objnum < count) scope[p->objnum] = true;
    }
    NeedArrays(c.what);
    std::vector<int> found;
    for (int n = 0; n < count; n++)
        if ((scope.empty() || scope[n]) && Matches(c, n)) found.push_back(n);
    return found;
}

// The value the find looks for, in words: "7", "STARTAN3", "64, -32",
// "3004 (Zombieman)".
std::string ValueText(const FindCriterion &c) {
    char buf[80];
    switch (c.what) {
    case FIND_THINGTYPE:
        std::snprintf(buf, sizeof buf, "%d (%s)", c.value, GetThingName(static_cast<int16_t>(c.value)));
        break;
    case FIND_LINEDEFTYPE:
        std::snprintf(buf, sizeof buf, "%d (%s)", c.value, GetLineDefTypeName(static_cast<int16_t>(c.value)));
        break;
    case FIND_SECTORTYPE:
        std::snprintf(buf, sizeof buf, "%d (%s)", c.value, GetSectorTypeName(static_cast<int16_t>(c.value)));
        break;
    case FIND_VERTEX:
        std::snprintf(buf, sizeof buf, "%d, %d", c.value, c.y);
        break;
    case FIND_WALLTEXTURE:
    case FIND_FLOORFLAT:
    case FIND_CEILINGFLAT:
        std::snprintf(buf, sizeof buf, "%s", c.name);
        break;
    default:
        std::snprintf(buf, sizeof buf, "%d", c.value);
        break;
    }
    return buf;
}

// What the find looks for: "LineDef tag 7".
std::string Label(const FindCriterion &c) {
    for (const FindItem &i : FindItems)
        if (i.what == c.what) return std::string(i.label) + " " + ValueText(c);
    return ValueText(c);
}

// The input boxes report a cancel as -32767; a lower bound at or below it
// would take the cancel for a value.
int CancelSafeMin(int minv) {
    return std::max(minv, -32766);
}

// Asks the value of c.what with the dialog the edit menus use for that
// field, starting from c's value; (x0, y0) is the menu the dialog is opened
// from, item the menu item it belongs to.  False when cancelled.
bool AskValue(int x0, int y0, int item, bool change, FindCriterion *c) {
    int x = x0 + 42, y = y0 + 24 + 10 * item;
    int v;
    switch (c->what) {
    case FIND_THINGTYPE:
        v = ChooseThingType(x0, y0 + 10 * (item - 1), c->value);
        if (v < 0) return false;
        c->value = v;
        return true;
    case FIND_LINEDEFTYPE:
    case FIND_LINEDEFTAG:
    case FIND_SECTORTYPE:
        // The ranges of the edit menus for these fields.
        v = InputIntegerValue(x, y, 0, 255, c->value);
        if (v < 0) return false;
        c->value = v;
        return true;
    case FIND_SECTORTAG:
        v = InputIntegerValue(x, y, 0, 999, c->value);
        if (v < 0) return false;
        c->value = v;
        return true;
    case FIND_VERTEX: {
        int minx = CancelSafeMin(std::min<int>(MapMinX, -10000)), maxx = std::max<int>(MapMaxX, 10000);
        int miny = CancelSafeMin(std::min<int>(MapMinY, -10000)), maxy = std::max<int>(MapMaxY, 10000);
        int vx = InputIntegerValue(x, y, minx, maxx, c->value);
        if (vx < minx) return false;
        int vy = InputIntegerValue(x, y + 10, miny, maxy, c->y);
        if (vy < miny) return false;
        c->value = vx;
        c->y = vy;
        return true;
    }
    default: {
        char name[9];
        std::snprintf(name, sizeof name, "%s", c->name);
        // No level array has to stay in memory while the chooser loads pictures.
        ObjectsNeeded(0);
        if (c->what == FIND_WALLTEXTURE)
            ChooseWallTexture(x, y,
                              change ? "Choose the new wall texture" : "Choose the wall texture to find",
                              NumWTexture, WTexture, name);
        else
            ChooseFloorTexture(
                x, y,
                c->what == FIND_FLOORFLAT
                    ? (change ? "Choose the new floor flat" : "Choose the floor flat to find")
                    : (change ? "Choose the new ceiling flat" : "Choose the ceiling flat to find"),
                NumFTexture, FTexture, name);
        if (name[0] == '\0') return false;
        std::snprintf(c->name, sizeof c->name, "%s", name);
        return true;
    }
    }
}

// The value offered first: the current object's, else the first object's.
void StartFromObject(FindCriterion *c, int curobj) {
    int n = curobj >= 0 && curobj <= GetMaxObjectNum(c->mode) ? curobj : 0;
    NeedArrays(c->what);
    if (GetMaxObjectNum(c->mode) < 0) {
        if (c->what == FIND_THINGTYPE) c->value = GetDefaultThingType();
        if (c->what == FIND_WALLTEXTURE) std::snprintf(c->name, sizeof c->name, "%s", DefaultWallTexture);
        if (c->what == FIND_FLOORFLAT || c->what == FIND_CEILINGFLAT)
            std::snprintf(c->name, sizeof c->name, "%s", DefaultFloorTexture);
        return;
    }
    switch (c->what) {
    case FIND_THINGTYPE:
        c->value = Things[n].type;
        break;
    case FIND_LINEDEFTYPE:
        c->value = LineDefs[n].type;
        break;
    case FIND_LINEDEFTAG:
        c->value = LineDefs[n].tag;
        break;
    case FIND_WALLTEXTURE: {
        // The first part of the first side that shows a texture.
        std::snprintf(c->name, sizeof c->name, "%s", DefaultWallTexture);
        int sd = LineDefs[n].sidedef1;
        if (!ValidSideDef(sd)) sd = LineDefs[n].sidedef2;
        if (!ValidSideDef(sd)) break;
        const char *parts[3] = {SideDefs[sd].tex3, SideDefs[sd].tex1, SideDefs[sd].tex2};
        for (const char *p : parts)
            if (p[0] != '\0' && !(p[0] == '-' && p[1] == '\0')) {
                TextureName(c->name, p);
                break;
            }
        break;
    }
    case FIND_VERTEX:
        c->value = Vertexes[n].x;
        c->y = Vertexes[n].y;
        break;
    case FIND_SECTORTYPE:
        c->value = Sectors[n].special;
        break;
    case FIND_SECTORTAG:
        c->value = Sectors[n].tag;
        break;
    case FIND_FLOORFLAT:
        TextureName(c->name, Sectors[n].floort);
        break;
    default:
        TextureName(c->name, Sectors[n].ceilt);
        break;
    }
}

void NothingFound(const FindCriterion &c) {
    Beep();
    std::string what = Label(c) + (c.inselection ? ", within the selection" : "");
    Notify(-1, -1, "Nothing found.", what.c_str());
}

void GoTo(int mode, int n, int *curobj) {
    *curobj = n;
    GoToObject(mode, n);
}

// Changes the field of every match from what c finds to what to holds;
// returns the number of objects changed (texture parts in *parts).
int ChangeMatches(const FindCriterion &c, const FindCriterion &to, const std::vector<int> &found,
                  int *parts) {
    int changed = 0;
    *parts = 0;
    NeedArrays(c.what);
    if (c.what == FIND_WALLTEXTURE) {
        // Counted before anything changes, since a SideDef shared by two
        // LineDefs changes for both; it is counted and changed once.
        auto changes = [&](const char *field) {
            return SameTexture(field, c.name) && !SameBytes(field, to.name);
        };
        std::vector<bool> side(NumSideDefs, false);
        for (int n : found) {
            bool any = false;
            for (int sd : {LineDefs[n].sidedef1, LineDefs[n].sidedef2}) {
                if (!ValidSideDef(sd)) continue;
                const SideDef &s = SideDefs[sd];
                if (changes(s.tex1) || changes(s.tex2) || changes(s.tex3)) any = side[sd] = true;
            }
            if (any) changed++;
        }
        for (int sd = 0; sd < NumSideDefs; sd++)
            if (side[sd])
                for (char *field : {SideDefs[sd].tex1, SideDefs[sd].tex2, SideDefs[sd].tex3})
                    if (changes(field)) {
                        SetTexture(field, to.name);
                        ++*parts;
                    }
        if (changed) MadeChanges = TRUE;
        return changed;
    }
    for (int n : found) {
        int16_t *field = nullptr, *field2 = nullptr;
        char *tex = nullptr;
        switch (c.what) {
        case FIND_THINGTYPE:
            field = &Things[n].type;
            break;
        case FIND_LINEDEFTYPE:
            field = &LineDefs[n].type;
            break;
        case FIND_LINEDEFTAG:
            field = &LineDefs[n].tag;
            break;
        case FIND_VERTEX:
            field = &Vertexes[n].x;
            field2 = &Vertexes[n].y;
            break;
        case FIND_SECTORTYPE:
            field = &Sectors[n].special;
            break;
        case FIND_SECTORTAG:
            field = &Sectors[n].tag;
            break;
        case FIND_FLOORFLAT:
            tex = Sectors[n].floort;
            break;
        default:
            tex = Sectors[n].ceilt;
            break;
        }
        if (tex) {
            if (SameBytes(tex, to.name)) continue;
            SetTexture(tex, to.name);
        } else {
            if (*field == to.value && (!field2 || *field2 == to.y)) continue;
            *field = static_cast<int16_t>(to.value);
            if (field2) *field2 = static_cast<int16_t>(to.y);
        }
        changed++;
    }
    if (changed) {
        MadeChanges = TRUE;
        if (c.what == FIND_VERTEX) MadeMapChanges = TRUE;
    }
    return changed;
}

} // namespace

void FindAndChange(int x0, int y0, int editmode, FindCriterion *last, SelPtr *selected, int *curobj) {
    std::vector<const FindItem *> items;
    std::vector<const char *> texts;
    for (const FindItem &i : FindItems)
        if (i.mode == editmode) {
            items.push_back(&i);
            texts.push_back(i.text);
        }
    if (items.empty()) return;
    int val = DisplayMenuArray(x0, y0, "Find what:", static_cast<int>(texts.size()), nullptr, texts.data(),
                               nullptr);
    if (val < 1 || val > static_cast<int>(items.size())) return;
    FindCriterion c;
    c.mode = editmode;
    c.what = items[val - 1]->what;
    // Asked again, the same find starts from the value given last time.
    if (last->mode == c.mode && last->what == c.what) {
        c.value = last->value;
        c.y = last->y;
        std::memcpy(c.name, last->name, sizeof c.name);
    } else
        StartFromObject(&c, *curobj);
    if (!AskValue(x0, y0, val, false, &c)) return;
    *last = c;

    const std::string title = "Find: " + Label(c);
    for (;;) {
        const char *menu[4] = {"Select all matches", "Go to the first match", "Change all matches to...",
                               c.inselection ? "Within the selection  (Current: yes)"
                                             : "Within the selection  (Current: no)"};
        int action =
            DisplayMenuArray(x0 + 42, y0 + 34, title.c_str(), *selected ? 4 : 3, nullptr, menu, nullptr);
        if (action == 4) {
            c.inselection = !c.inselection;
            *last = c;
            continue;
        }
        if (action < 1 || action > 3) return;
        std::vector<int> found = FindMatches(c, *selected);
        if (found.empty()) {
            NothingFound(c);
            return;
        }
        if (action == 1) {
            ForgetSelection(selected);
            for (auto it = found.rbegin(); it != found.rend(); ++it)
                SelectObject(selected, *it);
            GoTo(editmode, found.front(), curobj);
            Notify(-1, -1, (Count(static_cast<int>(found.size()), editmode) + " found and marked.").c_str(),
                   Label(c).c_str());
        } else if (action == 2) {
            GoTo(editmode, found.front(), curobj);
            Notify(-1, -1, (Count(static_cast<int>(found.size()), editmode) + " found.").c_str(),
                   Label(c).c_str());
        } else {
            FindCriterion to = c;
            if (!AskValue(x0 + 42, y0 + 34, 3, true, &to)) return;
            int parts = 0;
            int changed = ChangeMatches(c, to, found, &parts);
            std::string line1 = Count(changed, editmode) + " changed";
            if (c.what == FIND_WALLTEXTURE)
                line1 += " (" + std::to_string(parts) +
                         (parts == 1 ? " SideDef texture)." : " SideDef textures).");
            else
                line1 += ".";
            std::string line2 = Label(c) + " to " + ValueText(to);
            Notify(-1, -1, line1.c_str(), line2.c_str());
            // Repeating now visits the changed objects.
            if (changed) *last = to;
        }
        return;
    }
}

void RepeatFind(const FindCriterion *last, SelPtr selected, int *curobj) {
    if (last->what == FIND_NOTHING) {
        Beep();
        Notify(-1, -1, "There is no find to repeat.", "Find/Change (F4) looks for objects.");
        return;
    }
    std::vector<int> found = FindMatches(*last, selected);
    if (found.empty()) {
        NothingFound(*last);
        return;
    }
    auto next = std::upper_bound(found.begin(), found.end(), *curobj);
    GoTo(last->mode, next == found.end() ? found.front() : *next, curobj);
}
