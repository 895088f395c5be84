// The information panel in the bottom left corner: the properties of the
// object under the pointer.
#include <cstring>

#include "edit/edit.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "names/names.h"
#include "swapmem/swapmem.h"
#include "things/things.h"
#include "zelk/zelk.h"

namespace {

// The top of a box of height h whose bottom is at the screen's bottom, or
// above the status bar when it is shown.
int BoxTop(int h) {
    // The box spans h pixels down from this row, so with ScrMaxY at 479 a box of height 60 starts
    // at 419, or at 406 when the status bar takes its 13 rows.
    return ScrMaxY - h - (InfoShown ? 13 : 0);
}

// A texture name of at most 8 characters, terminated.
void TextureName(char out[9], const char *tex) {
    // strncpy writes no terminator when the name fills all 8 characters, which is why the ninth
    // byte is set by hand.
    std::strncpy(out, tex, 8);
    out[8] = '\0';
}

// True for the name "-" alone; a longer name that merely starts with a dash does not count.
bool IsNoTexture(const char *tex) {
    return tex[0] == '-' && tex[1] == '\0';
}

// Loads nothing itself, so the caller must have asked for the SideDefs first. The result is not
// checked against NumSectors; ValidSector does that before it is used as an index.
int SideSector(int sidedef) {
    if (sidedef < 0 || sidedef >= NumSideDefs) return -1;
    return SideDefs[sidedef].sector;
}

bool ValidSector(int s) {
    return s >= 0 && s < NumSectors;
}

// A negative objnum draws the hint instead of the properties; the upper bound is
// DisplayObjectInfo's job. Rows drawn at -1, -1 carry no position of their own, so their order
// matters.
void ThingInfo(int objnum) {
    int x0 = 0, h = 60, y0 = BoxTop(h);
    DrawScreenBox3D(x0, y0, x0 + 260, y0 + h);
    if (objnum < 0) {
        DrawScreenText(x0 + 60, y0 + 20, "Use the cursor to");
        DrawScreenText(x0 + 72, y0 + 30, "select a Thing  ");
        return;
    }
    ObjectsNeeded(KIND_THING, 0);
    // Copied by value, so the rows below no longer depend on the Things array while the name
    // functions run.
    const Thing t = Things[objnum];
    SetColor(YELLOW);
    DrawScreenText(x0 + 5, y0 + 5, "Selected Thing (#%d)", objnum);
    SetColor(BLACK);
    DrawScreenText(x0 + 5, y0 + 20, "Coordinates:  (%d, %d)", t.xpos, t.ypos);
    DrawScreenText(-1, -1, "Type:         %s", GetThingName(t.type));
    DrawScreenText(-1, -1, "Angle:        %s", GetAngleName(t.angle));
    DrawScreenText(-1, -1, "Appears when: %s", GetWhenName(t.when));
}

// One SideDef box of a LineDef: sidedef is the side shown, other the other
// side (for which textures can be seen).
void SideDefInfo(int x0, int w, int y0, int h, bool first, int sidedef, int other) {
    DrawScreenBox3D(x0, y0, x0 + w, y0 + h);
    if (sidedef < 0 || sidedef >= NumSideDefs) {
        SetColor(DARKGRAY);
        DrawScreenText(x0 + 25, y0 + 35, first ? "(No first SideDef)" : "(No second SideDef)");
        return;
    }
    ObjectsNeeded(KIND_SIDEDEF, KIND_SECTOR, 0);
    const SideDef sd = SideDefs[sidedef];
    // The other side's Sector is looked up only after the ObjectsNeeded call above, because
    // SideSector reads SideDefs directly.
    int thiss = sd.sector, others = SideSector(other);
    char tex[9];
    SetColor(YELLOW);
    DrawScreenText(x0 + 5, y0 + 5, first ? "First SideDef (#%d)" : "Second SideDef (#%d)", sidedef);
    SetColor(BLACK);
    TextureName(tex, sd.tex3);
    DrawScreenText(x0 + 5, y0 + 20, "Normal texture: %s", tex);
    // False for a LineDef with one side, where others is -1: the upper and lower textures are then
    // both grey, since there is no neighbouring Sector to compare with.
    bool known = ValidSector(thiss) && ValidSector(others);
    TextureName(tex, sd.tex1);
    // The upper texture shows only where this ceiling is higher than the one opposite. With 128
    // here and 96 there a name of "-" turns red as missing; with equal heights the row is grey.
    // Otherwise the black set earlier stays in force.
    if (!known || Sectors[thiss].ceilh <= Sectors[others].ceilh)
        SetColor(DARKGRAY);
    else if (IsNoTexture(tex))
        SetColor(RED);
    DrawScreenText(-1, -1, "Upper texture:  %s", tex);
    SetColor(BLACK);
    TextureName(tex, sd.tex2);
    // The mirror case for floors: the lower texture shows only where the floor opposite is higher,
    // such as 0 here and 24 there.
    if (!known || Sectors[thiss].floorh >= Sectors[others].floorh)
        SetColor(DARKGRAY);
    else if (IsNoTexture(tex))
        SetColor(RED);
    DrawScreenText(-1, -1, "Lower texture:  %s", tex);
    SetColor(BLACK);
    DrawScreenText(-1, -1, "Tex. X offset:  %d", sd.xoff);
    DrawScreenText(-1, -1, "Tex. Y offset:  %d", sd.yoff);
    DrawScreenText(-1, -1, "Sector:         #%d", thiss);
}

// Fills the bottom of the screen with three boxes side by side, the LineDef and its two SideDefs.
// All three are drawn even without a LineDef, the side numbers then staying at -1.
void LineDefInfo(int objnum) {
    int h = 80, y0 = BoxTop(h);
    int sd1 = -1, sd2 = -1;
    DrawScreenBox3D(0, y0, 218, y0 + h);
    if (objnum < 0) {
        SetColor(DARKGRAY);
        DrawScreenText(25, y0 + 35, "(No LineDef selected)");
    } else {
        ObjectsNeeded(KIND_LINEDEF, 0);
        // A copy, because the later ObjectsNeeded calls ask for other kinds of object while ld is
        // still being read.
        const LineDef ld = LineDefs[objnum];
        sd1 = ld.sidedef1;
        sd2 = ld.sidedef2;
        SetColor(YELLOW);
        DrawScreenText(5, y0 + 5, "Selected LineDef (#%d)", objnum);
        SetColor(BLACK);
        DrawScreenText(5, y0 + 20, "Flags:%3d    %s", ld.flags, GetLineDefFlagsName(ld.flags));
        DrawScreenText(5, y0 + 30, "Type: %3d %s", ld.type, GetLineDefTypeName(ld.type));
        ObjectsNeeded(KIND_VERTEX, 0);
        // Both ends are checked before they index Vertexes; if either is out of range the length
        // is left out and the other rows still appear.
        if (ld.start >= 0 && ld.start < NumVertexes && ld.end >= 0 && ld.end < NumVertexes) {
            int length = ComputeDist(Vertexes[ld.end].x - Vertexes[ld.start].x,
                                     Vertexes[ld.end].y - Vertexes[ld.start].y);
            DrawScreenText(160, y0 + 60, "Length:");
            DrawScreenText(170, y0 + 70, "%d", length);
        }
        ObjectsNeeded(KIND_SIDEDEF, KIND_SECTOR, 0);
        int found = -1;
        // A tag of 0 means no link and is not searched for, so it is shown as "(none)". Otherwise
        // the search stops at the lowest-numbered Sector with the tag, even if several share it.
        if (ld.tag > 0)
            for (int s = 0; s < NumSectors; s++)
                if (Sectors[s].tag == ld.tag) {
                    found = s;
                    break;
                }
        if (found >= 0)
            DrawScreenText(5, y0 + 40, "Sector tag:  %d (#%d)", ld.tag, found);
        else
            DrawScreenText(5, y0 + 40, "Sector tag:  %d (none)", ld.tag);
        DrawScreenText(5, y0 + 50, "Vertexes:    (#%d, #%d)", ld.start, ld.end);
        DrawScreenText(5, y0 + 60, "1st SideDef: #%d", ld.sidedef1);
        DrawScreenText(5, y0 + 70, "2nd SideDef: #%d", ld.sidedef2);
    }
    // Each box gets its own side first and the opposite one second, so the two calls pass sd1 and
    // sd2 in reverse order.
    SideDefInfo(220, 218, y0, h, true, objnum < 0 ? -1 : sd1, sd2);
    SideDefInfo(440, 200, y0, h, false, objnum < 0 ? -1 : sd2, sd1);
}

void VertexInfo(int objnum) {
    int h = 30, y0 = BoxTop(h);
    DrawScreenBox3D(0, y0, 220, y0 + h);
    if (objnum < 0) {
        SetColor(DARKGRAY);
        DrawScreenText(30, y0 + 12, "(No Vertex selected)");
        return;
    }
    ObjectsNeeded(KIND_VERTEX, 0);
    SetColor(YELLOW);
    DrawScreenText(5, y0 + 5, "Selected Vertex (#%d)", objnum);
    SetColor(BLACK);
    DrawScreenText(5, y0 + 20, "Coordinates: (%d, %d)", Vertexes[objnum].x, Vertexes[objnum].y);
}

void SectorInfo(int objnum) {
    int h = 90, y0 = BoxTop(h);
    DrawScreenBox3D(0, y0, 255, y0 + h);
    if (objnum < 0) {
        SetColor(DARKGRAY);
        DrawScreenText(48, y0 + 35, "(No Sector selected)");
        return;
    }
    ObjectsNeeded(KIND_SECTOR, 0);
    // Copied before the LineDefs are requested further down, as the tag rows still read it after
    // that call.
    const Sector s = Sectors[objnum];
    char tex[9];
    SetColor(YELLOW);
    DrawScreenText(5, y0 + 5, "Selected Sector (#%d)", objnum);
    SetColor(BLACK);
    DrawScreenText(5, y0 + 20, "Floor height:    %d", s.floorh);
    DrawScreenText(-1, -1, "Ceiling height:  %d", s.ceilh);
    TextureName(tex, s.floort);
    DrawScreenText(-1, -1, "Floor texture:   %s", tex);
    TextureName(tex, s.ceilt);
    DrawScreenText(-1, -1, "Ceiling texture: %s", tex);
    DrawScreenText(-1, -1, "Light level:     %d", s.light);
    DrawScreenText(-1, -1, "Type: %3d        %s", s.special, GetSectorTypeName(s.special));
    ObjectsNeeded(KIND_LINEDEF, 0);
    int found = -1;
    // The reverse of the search in LineDefInfo: it finds the lowest-numbered LineDef that carries
    // this Sector's tag.
    if (s.tag != 0)
        for (int n = 0; n < NumLineDefs; n++)
            if (LineDefs[n].tag == s.tag) {
                found = n;
                break;
            }
    // The special wordings apply only when no LineDef has the tag: a Sector tagged 666 shows
    // "(#12)" if LineDef 12 carries 666, and "(lower@end)" if none does.
    if (found >= 0)
        DrawScreenText(-1, -1, "LineDef tag:     %d (#%d)", s.tag, found);
    else if (s.tag == 99 || s.tag == 999)
        DrawScreenText(-1, -1, "LineDef tag:     %d (stairs?)", s.tag);
    else if (s.tag == 666)
        DrawScreenText(-1, -1, "LineDef tag:     %d (lower@end)", s.tag);
    else
        DrawScreenText(-1, -1, "LineDef tag:     %d (none)", s.tag);
}

} // namespace

// Each case loads its kind, then turns a number past the end of the array into -1, so a stale
// number gives the empty panel instead of a read out of bounds. The panel functions rely on this
// and test only for negative numbers.
void DisplayObjectInfo(int objtype, int objnum) {
    switch (objtype) {
    case KIND_THING:
        ObjectsNeeded(KIND_THING, 0);
        ThingInfo(objnum < NumThings ? objnum : -1);
        break;
    case KIND_LINEDEF:
        ObjectsNeeded(KIND_LINEDEF, 0);
        LineDefInfo(objnum < NumLineDefs ? objnum : -1);
        break;
    case KIND_VERTEX:
        ObjectsNeeded(KIND_VERTEX, 0);
        VertexInfo(objnum < NumVertexes ? objnum : -1);
        break;
    case KIND_SECTOR:
        ObjectsNeeded(KIND_SECTOR, 0);
        SectorInfo(objnum < NumSectors ? objnum : -1);
        break;
    default:
        break;
    }
}
