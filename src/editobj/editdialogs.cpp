// The object edit menus: a cascade of numbered menus per edit mode whose
// chosen change is applied to every object of the selection at once.
//
// Each change follows one pattern: a menu or an input box offers a value;
// a cancel changes nothing and sets no flag; otherwise the value goes into
// that field of every listed object and the change flags are set.  Menus
// opened from an item sit 42 pixels to the right of their parent, near the
// chosen item.
//
// The level arrays may be swapped out by any allocation (adding to a list,
// inserting an object) and by the texture choosers, so the arrays in use are
// named again with ObjectsNeeded after each of those and read through the
// globals, never through a pointer kept across them.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editobj/objprompts.h"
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

// Menu item texts.
constexpr int ItemLen = 60;
// Arrays of this type decay to a plain pointer when passed to a function, so Format must bound its
// output with ItemLen; sizeof on the parameter would give the size of a pointer. A text holds at
// most 59 characters and the terminator.
typedef char ItemText[ItemLen];

// The variadic menus take at most this many items.
constexpr int MaxMenuItems = 30;

// The input boxes report a cancel as -32767, a value below their minimum.
// A lower bound at or below it (a map reaching x = -32767) would take that
// cancel for a value, so such a bound is raised by one; the field cannot be
// typed that far anyway (it stops at 32749).
int CancelSafeMin(int minv) {
    // A minimum of -32768 or -32767 becomes -32766, so the callers' test "result < minv" still
    // recognises -32767 as a cancel. An ordinary bound such as -512 passes through unchanged.
    // Callers must test against the returned value, not against the map bound they passed in.
    return std::max(minv, -32766);
}

// The two numbers are parameter positions counted from 1: the format is the second parameter and
// its values begin at the third. They must be adapted if a parameter is added before them.
void Format(ItemText buf, const char *fmt, ...) TVR_PRINTF(2, 3);
void Format(ItemText buf, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // A text that is too long, for instance because of a long type name, is cut at 59 characters
    // and still terminated, so it can neither run over the buffer nor reach the menu unterminated.
    vsnprintf(buf, ItemLen, fmt, ap);
    va_end(ap);
}

// A texture field (8 characters, unterminated when full) as a terminated text.
void TextureName(char out[9], const char *field) {
    // All 8 bytes are copied whatever they hold. A shorter name brings its own NUL padding and
    // ends there; a full one is ended by out[8], which is why out needs 9 bytes.
    memcpy(out, field, 8);
    out[8] = '\0';
}

// Copies a chosen name into a texture field: at most 8 characters, NUL
// padded, not terminated when it fills the field.
void SetTexture(char *field, const char *name) {
    // The length is measured with a limit of 8, so a longer name is cut and no byte past the
    // eighth is read. Clearing the field first removes the rest of a longer old name: writing "-"
    // leaves one dash and seven NULs. name must not point into field, because the clearing would
    // wipe it before the copy.
    size_t len = strnlen(name, 8);
    memset(field, 0, 8);
    memcpy(field, name, len);
}

// Takes the sum in 32 bits, before it is narrowed: 32767 + 1 arrives here as 32768 and is
// rejected, whereas as a 16-bit value it would already have turned into -32768.
bool InShortRange(int32_t c) {
    return c >= -32768 && c <= 32767;
}

// Called while MoveAll is still checking, when no coordinate has been written yet, so the user can
// simply try again with another value.
void MoveRefused() {
    Beep();
    Notify(-1, -1, "Cannot move the objects there.",
           "A coordinate would leave the map's range (-32768 to 32767).");
}

// Adds delta to one coordinate of every listed object (coord gives the field
// of object n).  The group moves rigidly; when one of them would leave the
// 16-bit range the move is refused as a whole and false returned.
template <typename Coord> bool MoveAll(SelPtr list, int delta, Coord coord) {
    // The first pass only tests and the second only writes, so a refusal leaves the whole group
    // where it was. With coordinates 100 and 32700 and a delta of 100, the second object would
    // reach 32800, so the first one does not move either. The caller must have made the array
    // behind coord resident, and an object listed twice would be shifted twice.
    for (SelPtr cur = list; cur; cur = cur->next)
        if (!InShortRange(int32_t{coord(cur->objnum)} + delta)) {
            MoveRefused();
            return false;
        }
    for (SelPtr cur = list; cur; cur = cur->next)
        coord(cur->objnum) = static_cast<int16_t>(coord(cur->objnum) + delta);
    // The change flags are left to the caller, because moving Vertexes sets one more flag than
    // moving Things.
    return true;
}

// ---------------------------------------------------------------------------
// Things
// ---------------------------------------------------------------------------

// A numbered menu of names for a list of numbers; the chosen number or -1.
int ChooseFromNumbers(int x0, int y0, const char *menutitle, const std::vector<int> &numbers,
                      const std::vector<std::string> &texts) {
    // These pointers refer to the characters inside texts, so texts must stay alive and unchanged
    // until the menu has returned. texts and numbers run in parallel: entry i of one describes
    // entry i of the other.
    std::vector<const char *> items;
    for (const std::string &t : texts)
        items.push_back(t.c_str());
    int val =
        DisplayMenuArray(x0, y0, menutitle, static_cast<int>(items.size()), nullptr, items.data(), nullptr);
    // Menu items count from 1, so item 3 yields numbers[2]. A result outside the list, a cancel
    // included, becomes -1, which callers can tell apart because the type numbers in the tables
    // are never negative.
    return (val >= 1 && val <= static_cast<int>(numbers.size())) ? numbers[val - 1] : -1;
}

// Builds the names in the order of types, so that ChooseFromNumbers can turn the chosen position
// back into a type number. The names are copied into strings, so the menu does not depend on how
// long the pointers from GetThingName stay valid.
int ThingsMenu(int x0, int y0, const char *menutitle, const std::vector<int> &types) {
    std::vector<std::string> texts;
    for (int t : types)
        texts.push_back(GetThingName(static_cast<int16_t>(t)));
    return ChooseFromNumbers(x0, y0, menutitle, types, texts);
}

void EditThingType(int x0, int y0, SelPtr obj) {
    ObjectsNeeded(KIND_THING, 0);
    int type = ChooseThingType(x0, y0, Things[obj->objnum].type);
    if (type < 0) return;
    ObjectsNeeded(KIND_THING, 0);
    for (SelPtr cur = obj; cur; cur = cur->next)
        Things[cur->objnum].type = static_cast<int16_t>(type);
    MadeChanges = TRUE;
}

void EditThingAngle(int x0, int y0, SelPtr obj) {
    // Degrees counted anticlockwise from east, while the menu runs clockwise from north. The
    // entries must follow the menu: item 2, NorthEast, takes angles[1], which is 45.
    static const int16_t angles[8] = {90, 45, 0, 315, 270, 225, 180, 135};
    int val = DisplayMenu(x0 + 42, y0 + 44, "Select Angle", "North", "NorthEast", "East", "SouthEast",
                          "South", "SouthWest", "West", "NorthWest", nullptr);
    if (val < 1 || val > 8) return;
    ObjectsNeeded(KIND_THING, 0);
    for (SelPtr cur = obj; cur; cur = cur->next)
        Things[cur->objnum].angle = angles[val - 1];
    MadeChanges = TRUE;
}

// Items 1 to 7 double as the difficulty bits themselves: 1 is easy, 2 medium, 4 hard, and item 6
// is 2 + 4, medium and hard. Changing the order of these items would change what they store.
void EditThingWhen(int x0, int y0, SelPtr obj) {
    int val = DisplayMenu(
        x0 + 42, y0 + 54, "Choose the difficulty level(s)", "D12          (Easy only)",
        "D3           (Medium only)", "D12, D3      (Easy and Medium)", "D45          (Hard only)",
        "D12, D45     (Easy and Hard)", "D3, D45      (Medium and Hard)", "D12, D3, D45 (Easy, Medium, Hard)",
        "Toggle \"Deaf/Ambush\" bit", "Toggle \"Multi-player only\" bit", "(Enter a decimal value)", nullptr);
    if (val < 1 || val > 10) return;
    int value = 0;
    if (val == 10) {
        ObjectsNeeded(KIND_THING, 0);
        // 31 is the sum of the five bits this menu handles: 1, 2, 4, 8 and 16. Zero is outside the
        // range, so any result that is not positive counts as a cancel.
        value = InputIntegerValue(x0 + 84, y0 + 158, 1, 31, Things[obj->objnum].when);
        if (value <= 0) return;
    }
    ObjectsNeeded(KIND_THING, 0);
    // Items 1 to 9 work from each Thing's own value, so Things that differed can still differ
    // afterwards; only a typed value makes them equal. For example, a value of 15 with item 3
    // keeps 15 & 0x18 = 8 and becomes 8 | 3 = 11. Items 8 and 9 flip a single bit, so choosing one
    // twice restores the old value.
    for (SelPtr cur = obj; cur; cur = cur->next) {
        int16_t &when = Things[cur->objnum].when;
        if (val <= 7) // the difficulty bits; each Thing keeps its own deaf and multi-player bits
            when = static_cast<int16_t>((when & 0x18) | val);
        else if (val == 8)
            when = static_cast<int16_t>(when ^ 0x08);
        else if (val == 9)
            when = static_cast<int16_t>(when ^ 0x10);
        else
            when = static_cast<int16_t>(value);
    }
    MadeChanges = TRUE;
}

// Moves the Things rigidly so that the first one lands on the value entered.
void EditThingPosition(int x0, int y0, SelPtr obj, bool isx) {
    ObjectsNeeded(KIND_THING, 0);
    int minv = CancelSafeMin(isx ? MapMinX : MapMinY);
    int first = isx ? Things[obj->objnum].xpos : Things[obj->objnum].ypos;
    int val = isx ? InputIntegerValue(x0 + 42, y0 + 64, minv, MapMaxX, first)
                  : InputIntegerValue(x0 + 42, y0 + 74, minv, MapMaxY, first);
    // No valid entry lies below minv, so this catches the cancel. The map bounds limit only the
    // target of the first Thing; the others follow at their old distance and are held only to the
    // 16-bit range by MoveAll.
    if (val < minv) return;
    ObjectsNeeded(KIND_THING, 0);
    // The value entered is absolute, but the group is moved by a difference. With Things at 100
    // and 164 and an entry of 132, delta is 32 and they end at 132 and 196.
    int delta = val - (isx ? Things[obj->objnum].xpos : Things[obj->objnum].ypos);
    // The lambdas must state the reference return type. Without it they would return a copy of the
    // coordinate, and MoveAll could not assign to it.
    bool moved = isx ? MoveAll(obj, delta, [](int n) -> int16_t & { return Things[n].xpos; })
                     : MoveAll(obj, delta, [](int n) -> int16_t & { return Things[n].ypos; });
    if (moved) MadeChanges = TRUE;
}

void EditThings(int x0, int y0, SelPtr obj) {
    ObjectsNeeded(KIND_THING, 0);
    // A copy, not a reference, so the item texts can be built from it whatever happens to the
    // array meanwhile. The values shown are those of the first Thing in the selection.
    const Thing t = Things[obj->objnum];
    char title[40];
    snprintf(title, sizeof title, "Edit Thing #%d", obj->objnum);
    ItemText item[5];
    Format(item[0], "Change Type          (Current: %s)", GetThingName(t.type));
    Format(item[1], "Change Angle         (Current: %s)", GetAngleName(t.angle));
    Format(item[2], "Change When Appears  (Current: %s)", GetWhenName(t.when));
    Format(item[3], "Change X position    (Current: %d)", t.xpos);
    Format(item[4], "Change Y position    (Current: %d)", t.ypos);
    // The menu is shown once, so a call makes at most one change. The case numbers follow the
    // order of the items above.
    switch (DisplayMenu(x0, y0, title, item[0], item[1], item[2], item[3], item[4], nullptr)) {
    case 1:
        EditThingType(x0, y0, obj);
        break;
    case 2:
        EditThingAngle(x0, y0, obj);
        break;
    case 3:
        EditThingWhen(x0, y0, obj);
        break;
    case 4:
        EditThingPosition(x0, y0, obj, true);
        break;
    case 5:
        EditThingPosition(x0, y0, obj, false);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// SideDefs (reached through their LineDefs)
// ---------------------------------------------------------------------------

void ChooseSideDefTexture(int x0, int y, SelPtr sdlist, char (SideDef::*field)[8]) {
    // The field parameter is a pointer to member, so one function serves all three textures of a
    // SideDef. The name of the first listed SideDef goes to the chooser, which hands its answer
    // back in the same buffer.
    char name[9];
    ObjectsNeeded(KIND_SIDEDEF, 0);
    TextureName(name, SideDefs[sdlist->objnum].*field);
    // No level array has to stay in memory while the chooser loads pictures.
    ObjectsNeeded(0);
    ChooseWallTexture(x0 + 84, y, "Choose a wall texture", NumWTexture, WTexture, name);
    ObjectsNeeded(KIND_SIDEDEF, 0);
    // An empty name means that nothing was chosen. This has to be tested before the loop, since
    // SetTexture would otherwise blank the texture of every listed side. To show no texture, the
    // name "-" is used instead.
    if (name[0] == '\0') return;
    for (SelPtr cur = sdlist; cur; cur = cur->next)
        if (cur->objnum >= 0) SetTexture(SideDefs[cur->objnum].*field, name);
    MadeChanges = TRUE;
}

// Sets the change flag itself, so it must be called only once a value has been accepted. apply
// gets a reference into the level array and must do nothing that could swap the array out, such as
// inserting an object.
template <typename Apply> void ForEachSideDef(SelPtr sdlist, Apply apply) {
    ObjectsNeeded(KIND_SIDEDEF, 0);
    for (SelPtr cur = sdlist; cur; cur = cur->next)
        if (cur->objnum >= 0) apply(SideDefs[cur->objnum]);
    MadeChanges = TRUE;
}

void EditSideDefs(int x0, int y0, SelPtr sdlist) {
    // The list is empty when none of the selected LineDefs had a usable side; the code below reads
    // its first entry without a further test.
    if (!sdlist) return;
    ObjectsNeeded(KIND_SIDEDEF, 0);
    const SideDef sd = SideDefs[sdlist->objnum];
    char tex1[9], tex2[9], tex3[9];
    TextureName(tex1, sd.tex1);
    TextureName(tex2, sd.tex2);
    TextureName(tex3, sd.tex3);
    char title[40];
    snprintf(title, sizeof title, "Edit SideDef #%d", sdlist->objnum);
    ItemText item[6];
    // The menu order is not the field order: the normal texture is tex3, the upper tex1 and the
    // lower tex2. The cases below pair item and field in the same way.
    Format(item[0], "Change Normal Texture   (Current: %s)", tex3);
    Format(item[1], "Change Upper texture    (Current: %s)", tex1);
    Format(item[2], "Change Lower texture    (Current: %s)", tex2);
    Format(item[3], "Change Texture X offset (Current: %d)", sd.xoff);
    Format(item[4], "Change Texture Y offset (Current: %d)", sd.yoff);
    Format(item[5], "Change Sector ref.      (Current: #%d)", sd.sector);
    int val =
        DisplayMenu(x0 + 42, y0 + 54, title, item[0], item[1], item[2], item[3], item[4], item[5], nullptr);
    switch (val) {
    case 1:
        ChooseSideDefTexture(x0, y0 + 88, sdlist, &SideDef::tex3);
        break;
    case 2:
        ChooseSideDefTexture(x0, y0 + 98, sdlist, &SideDef::tex1);
        break;
    case 3:
        ChooseSideDefTexture(x0, y0 + 108, sdlist, &SideDef::tex2);
        break;
    case 4:
    case 5: {
        int v =
            InputIntegerValue(x0 + 84, y0 + (val == 4 ? 118 : 128), -255, 255, val == 4 ? sd.xoff : sd.yoff);
        // -255 is itself a valid offset, so only a smaller result is a cancel. Testing for v < 0,
        // as is done for the Sector reference, would throw away every negative offset.
        if (v < -255) break;
        // The conditional expression names the field itself, not a copy of its value, so it can
        // stand on the left of the assignment and one lambda serves both offsets.
        ForEachSideDef(sdlist, [&](SideDef &s) { (val == 4 ? s.xoff : s.yoff) = static_cast<int16_t>(v); });
        break;
    }
    case 6: {
        int v = InputObjectXRef(x0 + 84, y0 + 138, KIND_SECTOR, FALSE, sd.sector);
        if (v < 0) break;
        ForEachSideDef(sdlist, [&](SideDef &s) { s.sector = static_cast<int16_t>(v); });
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// LineDefs
// ---------------------------------------------------------------------------

// ldstr: one text per flag for the flag menu.
char ldstr[9][50];

int ChooseLineDefType(int x0, int y0, const char *menutitle, const std::vector<int> &types) {
    size_t longest = 0;
    for (int t : types)
        longest = std::max(longest, strlen(GetLineDefTypeLongName(static_cast<int16_t>(t))));
    std::vector<std::string> texts;
    for (int t : types) {
        char buf[80];
        snprintf(buf, sizeof buf, "%-*s [%3d]", static_cast<int>(longest),
                 GetLineDefTypeLongName(static_cast<int16_t>(t)), t);
        texts.push_back(buf);
    }
    return ChooseFromNumbers(x0, y0, menutitle, types, texts);
}

// Unlike its counterparts for SideDefs and Sectors, this sets no change flag. Each caller does so,
// since changes of Vertex or SideDef references also need MadeMapChanges.
template <typename Apply> void ForEachLineDef(SelPtr obj, Apply apply) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    for (SelPtr cur = obj; cur; cur = cur->next)
        apply(LineDefs[cur->objnum]);
}

void EditLineDefFlags(int x0, int y0, SelPtr obj) {
    // The nine texts can be held together because GetTaggedLineDefFlag uses a separate buffer for
    // each flag. Their marks show the flags of the first LineDef only.
    const char *items[10];
    for (int n = 1; n <= 9; n++)
        items[n - 1] = GetTaggedLineDefFlag(obj->objnum, n);
    items[9] = "(Enter a decimal value)";
    int val = DisplayMenuArray(x0 + 84, y0 + 68, "Toggle the flags:", 10, nullptr, items, nullptr);
    if (val >= 1 && val <= 9) {
        // Each LineDef's own bit flips, so LineDefs that differed still differ.
        int16_t bit = static_cast<int16_t>(1 << (val - 1));
        ForEachLineDef(obj, [&](LineDef &ld) { ld.flags = static_cast<int16_t>(ld.flags ^ bit); });
        MadeChanges = TRUE;
    } else if (val == 10) {
        ObjectsNeeded(KIND_LINEDEF, 0);
        // 511 is the sum of the nine flag bits, 1 to 256. A typed value replaces the flags of
        // every listed LineDef, whereas items 1 to 9 flip one bit and leave the others alone: item
        // 3 flips 1 << 2 = 4.
        int v = InputIntegerValue(x0 + 126, y0 + 182, 0, 511, LineDefs[obj->objnum].flags);
        if (v < 0) return;
        ForEachLineDef(obj, [&](LineDef &ld) { ld.flags = static_cast<int16_t>(v); });
        MadeChanges = TRUE;
    }
}

void EditLineDefType(int x0, int y0, SelPtr obj) {
    const LineDefTypeMenu &menu = GetLineDefTypeMenu();
    std::vector<const char *> items = {"Normal"};
    for (int i = 0; i < menu.numcategories; i++)
        items.push_back(menu.categories[i].item);
    items.push_back("(Enter a decimal value)");
    int val = DisplayMenuArray(x0 + 84, y0 + 78, "Choose a LineDef type:", static_cast<int>(items.size()),
                               nullptr, items.data(), nullptr);
    int type;
    if (val == 1) {
        type = 0;
    } else if (val >= 2 && val <= menu.numcategories + 1) {
        const LineDefCategory &c = menu.categories[val - 2];
        type =
            ChooseLineDefType(x0 + 126, y0 + c.dy, nullptr, std::vector<int>(c.types, c.types + c.numtypes));
    } else if (val == menu.numcategories + 2) {
        ObjectsNeeded(KIND_LINEDEF, 0);
        type = InputIntegerValue(x0 + 126, y0 + menu.decimaldy, 0, 255, LineDefs[obj->objnum].type);
    } else {
        return;
    }
    if (type < 0) return;
    ForEachLineDef(obj, [&](LineDef &ld) { ld.type = static_cast<int16_t>(type); });
    MadeChanges = TRUE;
}

void EditLineDef(int x0, int y0, SelPtr obj) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    const LineDef ld = LineDefs[obj->objnum];
    char title[40];
    snprintf(title, sizeof title, "Edit LineDef #%d", obj->objnum);
    ItemText item[7];
    Format(item[0], "Change Flags            (Current: %d)", ld.flags);
    Format(item[1], "Change Type             (Current: %d)", ld.type);
    Format(item[2], "Change Sector tag       (Current: %d)", ld.tag);
    Format(item[3], "Change Starting Vertex  (Current: #%d)", ld.start);
    Format(item[4], "Change Ending Vertex    (Current: #%d)", ld.end);
    Format(item[5], "Change 1st SideDef ref. (Current: #%d)", ld.sidedef1);
    Format(item[6], "Change 2nd SideDef ref. (Current: #%d)", ld.sidedef2);
    int val = DisplayMenu(x0 + 42, y0 + 34, title, item[0], item[1], item[2], item[3], item[4], item[5],
                          item[6], nullptr);
    int v;
    switch (val) {
    case 1:
        EditLineDefFlags(x0, y0, obj);
        break;
    case 2:
        EditLineDefType(x0, y0, obj);
        break;
    case 3:
        v = InputIntegerValue(x0 + 84, y0 + 88, 0, 255, ld.tag);
        if (v < 0) break;
        ForEachLineDef(obj, [&](LineDef &l) { l.tag = static_cast<int16_t>(v); });
        MadeChanges = TRUE;
        break;
    case 4:
    case 5:
        // All listed LineDefs get the same Vertex at the chosen end, while their other end stays
        // as it was.
        v = InputObjectXRef(x0 + 84, y0 + (val == 4 ? 98 : 108), KIND_VERTEX, FALSE,
                            val == 4 ? ld.start : ld.end);
        if (v < 0) break;
        ForEachLineDef(obj, [&](LineDef &l) { (val == 4 ? l.start : l.end) = static_cast<int16_t>(v); });
        MadeChanges = MadeMapChanges = TRUE;
        break;
    case 6:
    case 7:
        v = InputObjectXRef(x0 + 84, y0 + (val == 6 ? 118 : 128), KIND_SIDEDEF, TRUE,
                            val == 6 ? ld.sidedef1 : ld.sidedef2);
        // Here -1 is a real answer, the value of a LineDef without that side, so it is stored;
        // only something lower is a cancel. The Vertex references above refuse every negative
        // result instead.
        if (v < -1) break;
        ForEachLineDef(obj,
                       [&](LineDef &l) { (val == 6 ? l.sidedef1 : l.sidedef2) = static_cast<int16_t>(v); });
        MadeChanges = MadeMapChanges = TRUE;
        break;
    default:
        break;
    }
}

// Appends a blank SideDef; its number, or -1 when none could be added (the
// array is full; InsertObject has beeped).
int NewSideDef() {
    // Success is read from the count: if it has not grown after InsertObject, nothing was added. A
    // new SideDef goes to the end, so its number is the new count minus 1.
    int16_t before = NumSideDefs;
    InsertObject(KIND_SIDEDEF, -1, 0, 0);
    // Inserting may have swapped the arrays out. Both are named again here, so callers can use
    // LineDefs and SideDefs at once after the call.
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    return NumSideDefs > before ? NumSideDefs - 1 : -1;
}

// Gives every listed LineDef without a first side a new blank one.
void AddFirstSideDefs(SelPtr obj) {
    for (SelPtr cur = obj; cur; cur = cur->next) {
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        if (LineDefs[cur->objnum].sidedef1 != -1) continue;
        // The number is fetched in a statement of its own, and LineDefs is indexed only
        // afterwards. Joined into one assignment, the element could be located before the
        // insertion moves the array.
        int sd = NewSideDef();
        // When no more SideDefs fit, the loop stops, but LineDefs already handled keep their new
        // sides.
        if (sd < 0) return;
        LineDefs[cur->objnum].sidedef1 = static_cast<int16_t>(sd);
    }
}

// A LineDef without sides gets a first side; a one-sided LineDef becomes
// two-sided with no middle textures.
void AddSecondSideDefs(SelPtr obj) {
    // Each LineDef gains at most one side per call. One without any side gets only its first here,
    // and needs a second call to become two-sided; one that already has both is left alone.
    for (SelPtr cur = obj; cur; cur = cur->next) {
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        if (LineDefs[cur->objnum].sidedef1 == -1) {
            int sd = NewSideDef();
            if (sd < 0) return;
            LineDefs[cur->objnum].sidedef1 = static_cast<int16_t>(sd);
        } else if (LineDefs[cur->objnum].sidedef2 == -1) {
            int sd = NewSideDef();
            if (sd < 0) return;
            // This reference may be taken only now, after NewSideDef has returned, since the
            // insertion can move the array. Nothing below allocates, so it stays valid to the end
            // of the block.
            LineDef &ld = LineDefs[cur->objnum];
            SetTexture(SideDefs[sd].tex3, "-");
            SetTexture(SideDefs[ld.sidedef1].tex3, "-");
            ld.sidedef2 = static_cast<int16_t>(sd);
            ld.flags = 4; // two-sided, every other flag cleared
        }
    }
}

void EditLineDefs(int x0, int y0, SelPtr obj) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    // Editing or adding is decided from the first LineDef alone.
    const bool hasfirst = LineDefs[obj->objnum].sidedef1 >= 0;
    // These two answers choose the wording of the menu and also whether items 2 and 3 add or edit.
    // LineDefs further down the list may differ, so the functions and loops below test each one
    // again.
    const bool hassecond = LineDefs[obj->objnum].sidedef2 >= 0;
    int val = DisplayMenu(x0, y0, "Choose the object to edit:", "Edit the LineDef",
                          hasfirst ? "Edit the 1st SideDef" : "Add a 1st SideDef",
                          hassecond ? "Edit the 2nd SideDef" : "Add a 2nd SideDef", nullptr);
    SelPtr sdlist = nullptr;
    switch (val) {
    case 1:
        EditLineDef(x0, y0, obj);
        break;
    case 2:
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        // Adding ends the call; the new sides are edited by opening the menu again.
        if (!hasfirst) {
            AddFirstSideDefs(obj);
            break;
        }
        // SelectObject adds to a list and so may swap the arrays out, which is why they are named
        // again on every turn and the side number is copied before the call. LineDefs without a
        // first side are passed over.
        for (SelPtr cur = obj; cur; cur = cur->next) {
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
            int sd = LineDefs[cur->objnum].sidedef1;
            if (sd >= 0) SelectObject(&sdlist, sd);
        }
        EditSideDefs(x0, y0, sdlist);
        // The list was built here and belongs to this function, so it is released whether or not
        // the user changed anything.
        ForgetSelection(&sdlist);
        break;
    case 3:
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        if (!hassecond) {
            AddSecondSideDefs(obj);
            break;
        }
        for (SelPtr cur = obj; cur; cur = cur->next) {
            ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
            const LineDef &ld = LineDefs[cur->objnum];
            // A LineDef without a second side offers its first one, so one-sided LineDefs in a
            // mixed selection are changed too. LineDefs with sides 4 and 5, and 6 and -1, give
            // SideDefs 5 and 6.
            int sd = ld.sidedef2 >= 0 ? ld.sidedef2 : ld.sidedef1;
            if (sd >= 0) SelectObject(&sdlist, sd);
        }
        EditSideDefs(x0, y0, sdlist);
        ForgetSelection(&sdlist);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Vertexes
// ---------------------------------------------------------------------------

void EditVertexes(int x0, int y0, SelPtr obj) {
    ObjectsNeeded(KIND_VERTEX, 0);
    const Vertex v = Vertexes[obj->objnum];
    char title[40];
    snprintf(title, sizeof title, "Edit Vertex #%d", obj->objnum);
    ItemText item[2];
    Format(item[0], "Change X position (Current: %d)", v.x);
    Format(item[1], "Change Y position (Current: %d)", v.y);
    int val = DisplayMenu(0, 30, title, item[0], item[1], nullptr);
    if (val != 1 && val != 2) return;
    const bool isx = val == 1;
    // The range is never narrower than -10000 to 10000, so a Vertex can be moved outside the map's
    // present bounds. A MapMinX of -512 gives a minimum of -10000; one of -12000 is kept.
    int minv = CancelSafeMin(std::min<int>(isx ? MapMinX : MapMinY, -10000));
    int maxv = std::max<int>(isx ? MapMaxX : MapMaxY, 10000);
    int r = InputIntegerValue(x0 + 42, y0 + (isx ? 34 : 44), minv, maxv, isx ? v.x : v.y);
    if (r < minv) return;
    ObjectsNeeded(KIND_VERTEX, 0);
    // As with Things, the selection keeps its shape: the first Vertex lands on the value entered
    // and the rest move by the same difference.
    int delta = r - (isx ? Vertexes[obj->objnum].x : Vertexes[obj->objnum].y);
    bool moved = isx ? MoveAll(obj, delta, [](int n) -> int16_t & { return Vertexes[n].x; })
                     : MoveAll(obj, delta, [](int n) -> int16_t & { return Vertexes[n].y; });
    // Vertexes define the geometry, so the map flag is set along with the general one. A refused
    // move sets neither.
    if (moved) MadeChanges = MadeMapChanges = TRUE;
}

// ---------------------------------------------------------------------------
// Sectors
// ---------------------------------------------------------------------------

template <typename Apply> void ForEachSector(SelPtr obj, Apply apply) {
    // Sets the change flag without looking at what apply did, so callers return before this on a
    // cancel.
    ObjectsNeeded(KIND_SECTOR, 0);
    for (SelPtr cur = obj; cur; cur = cur->next)
        apply(Sectors[cur->objnum]);
    MadeChanges = TRUE;
}

void ChooseSectorTexture(int x, int y, const char *prompt, SelPtr obj, char (Sector::*field)[8]) {
    char name[9];
    ObjectsNeeded(KIND_SECTOR, 0);
    TextureName(name, Sectors[obj->objnum].*field);
    // Releases the claim on the Sectors while the chooser loads its pictures. name is a local
    // copy, so it survives this, and the array is named again before it is next used.
    ObjectsNeeded(0);
    ChooseFloorTexture(x, y, prompt, NumFTexture, FTexture, name);
    ObjectsNeeded(KIND_SECTOR, 0);
    if (name[0] == '\0') return;
    ForEachSector(obj, [&](Sector &s) { SetTexture(s.*field, name); });
}

void EditSectorSpecial(int x0, int y0, SelPtr obj) {
    const SectorTypeMenu &menu = GetSectorTypeMenu();
    std::vector<const char *> items;
    for (int i = 0; i < menu.numtypes; i++)
        items.push_back(GetSectorTypeLongName(menu.types[i]));
    items.push_back("(Enter a decimal value)");
    int val = DisplayMenuArray(x0 + 42, y0 + 84, "Choose a special behaviour", static_cast<int>(items.size()),
                               nullptr, items.data(), nullptr);
    int special;
    if (val >= 1 && val <= menu.numtypes) {
        special = menu.types[val - 1];
    } else if (val == menu.numtypes + 1) {
        ObjectsNeeded(KIND_SECTOR, 0);
        special = InputIntegerValue(x0 + 84, y0 + menu.decimaldy, 0, 255, Sectors[obj->objnum].special);
        if (special < 0) return;
    } else {
        return;
    }
    ForEachSector(obj, [&](Sector &s) { s.special = static_cast<int16_t>(special); });
}

void EditSectors(int x0, int y0, SelPtr obj) {
    ObjectsNeeded(KIND_SECTOR, 0);
    const Sector s = Sectors[obj->objnum];
    char floort[9], ceilt[9];
    TextureName(floort, s.floort);
    TextureName(ceilt, s.ceilt);
    char title[40];
    snprintf(title, sizeof title, "Edit Sector #%d", obj->objnum);
    ItemText item[7];
    Format(item[0], "Change Floor height     (Current: %d)", s.floorh);
    Format(item[1], "Change Ceiling height   (Current: %d)", s.ceilh);
    Format(item[2], "Change Floor texture    (Current: %s)", floort);
    Format(item[3], "Change Ceiling texture  (Current: %s)", ceilt);
    Format(item[4], "Change Light level      (Current: %d)", s.light);
    Format(item[5], "Change Type             (Current: %d)", s.special);
    Format(item[6], "Change LineDef tag      (Current: %d)", s.tag);
    int val =
        DisplayMenu(x0, y0, title, item[0], item[1], item[2], item[3], item[4], item[5], item[6], nullptr);
    int v;
    switch (val) {
    case 1:
    case 2:
        v = InputIntegerValue(x0 + 42, y0 + (val == 1 ? 34 : 44), -16384, 16383,
                              val == 1 ? s.floorh : s.ceilh);
        // The lowest height is a valid entry, so the test is against the minimum and not against
        // 0. Within this range the distance from floor to ceiling is at most 16383 + 16384 =
        // 32767, which still fits in 16 bits.
        if (v < -16384) break;
        ForEachSector(obj,
                      [&](Sector &sec) { (val == 1 ? sec.floorh : sec.ceilh) = static_cast<int16_t>(v); });
        break;
    case 3:
        ChooseSectorTexture(x0 + 42, y0 + 54, "Choose a floor texture", obj, &Sector::floort);
        break;
    case 4:
        ChooseSectorTexture(x0 + 42, y0 + 64, "Choose a ceiling texture", obj, &Sector::ceilt);
        break;
    case 5:
        v = InputIntegerValue(x0 + 42, y0 + 74, 0, 255, s.light);
        if (v < 0) break;
        ForEachSector(obj, [&](Sector &sec) { sec.light = static_cast<int16_t>(v); });
        break;
    case 6:
        EditSectorSpecial(x0, y0, obj);
        break;
    case 7:
        v = InputIntegerValue(x0 + 42, y0 + 94, 0, 999, s.tag);
        if (v < 0) break;
        ForEachSector(obj, [&](Sector &sec) { sec.tag = static_cast<int16_t>(v); });
        break;
    default:
        break;
    }
}

// Collects the variable arguments of the type menus: numbers ended by a
// negative one, at most MaxMenuItems.
std::vector<int> TakeNumbers(va_list ap) {
    std::vector<int> numbers;
    // The count is tested before va_arg runs, so after 30 numbers no further argument is read. The
    // arguments 5, 9, -1 give 5 and 9; the closing negative is consumed but not stored. After this
    // the caller may only end its va_list, not read on from it.
    for (int n; static_cast<int>(numbers.size()) < MaxMenuItems && (n = va_arg(ap, int)) >= 0;)
        numbers.push_back(n);
    return numbers;
}

} // namespace

void EditObjectsInfo(int x0, int y0, int objtype, SelPtr obj) {
    // The editors below read the first entry of the selection without a test of their own, so an
    // empty selection must stop here.
    if (!obj) return;
    switch (objtype) {
    case KIND_THING:
        EditThings(x0, y0, obj);
        break;
    case KIND_LINEDEF:
        EditLineDefs(x0, y0, obj);
        break;
    case KIND_VERTEX:
        EditVertexes(x0, y0, obj);
        break;
    case KIND_SECTOR:
        EditSectors(x0, y0, obj);
        break;
    default:
        break;
    }
}

int ChooseThingType(int x0, int y0, int deftype) {
    const ThingClassMenu &menu = GetThingClassMenu();
    std::vector<const char *> items;
    for (int i = 0; i < menu.numclasses; i++)
        items.push_back(menu.classes[i].item);
    items.push_back("(Enter a decimal value)");
    int val = DisplayMenuArray(x0 + 42, y0 + 34, "Select Class", static_cast<int>(items.size()), nullptr,
                               items.data(), nullptr);
    if (val >= 1 && val <= menu.numclasses) {
        const ThingClass &c = menu.classes[val - 1];
        return c.title
                   ? ThingsMenu(x0 + 84, y0 + c.dy, c.title, std::vector<int>(c.types, c.types + c.numtypes))
                   : c.types[0];
    }
    if (val == menu.numclasses + 1) {
        int type = InputIntegerValue(x0 + 84, y0 + menu.decimaldy, 0, 9999, deftype);
        return type < 0 ? -1 : type;
    }
    Beep();
    return -1;
}

// The numbers must be passed as int and end with a negative one, unless there are at least 30. The
// result is the chosen type itself, not its position in the menu, or -1 when nothing was chosen.
int DisplayThingsMenu(int x0, int y0, const char *menutitle, ...) {
    va_list ap;
    va_start(ap, menutitle);
    std::vector<int> types = TakeNumbers(ap);
    va_end(ap);
    return ThingsMenu(x0, y0, menutitle, types);
}

int DisplayLineDefTypeMenu(int x0, int y0, const char *menutitle, ...) {
    va_list ap;
    va_start(ap, menutitle);
    std::vector<int> types = TakeNumbers(ap);
    va_end(ap);
    return ChooseLineDefType(x0, y0, menutitle, types);
}

// The text lives in a static buffer owned by the flag, so it is overwritten by the next call for
// the same flag, even for another LineDef. Flag numbers run from 1 to 9 and stand for the bits 1
// to 256; any other number gives an empty text.
const char *GetTaggedLineDefFlag(int linedefnum, int flagndx) {
    if (flagndx < 1 || flagndx > 9) return "";
    char *text = ldstr[flagndx - 1];
    int16_t bit = static_cast<int16_t>(1 << (flagndx - 1));
    ObjectsNeeded(KIND_LINEDEF, 0);
    // The range is tested before the array is read, so a LineDef number such as -1 simply gives
    // the flag's name without a mark.
    bool set = linedefnum >= 0 && linedefnum < NumLineDefs && (LineDefs[linedefnum].flags & bit);
    // Both prefixes are two characters wide, so marked and unmarked names line up. The blank after
    // the \x04 also ends the escape; a hexadecimal digit in its place would be taken as part of
    // it.
    snprintf(text, sizeof ldstr[0], "%s%s", set ? "\x04 " : "  ", GetLineDefFlagsLongName(bit));
    return text;
}
