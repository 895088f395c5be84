// Texture alignment: vertical offsets from the Sector heights, and
// horizontal offsets carried along a chain of LineDefs.
#include <cstdio>
#include <cstring>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "objects/align.h"
#include "platform/keys.h"
#include "swapmem/swapmem.h"
#include "textures/textures.h"
#include "zelk/zelk.h"

namespace {

void Tell(const char *line1) {
    Beep();
    Notify(-1, -1, line1, nullptr);
}

void NoTexture(int sidedef) {
    char line1[60];
    std::snprintf(line1, sizeof line1, "No texture for SideDef #%d.", sidedef);
    Tell(line1);
}

// Whether the SideDef is the given side (1 first, 2 second) of some LineDef.
bool IsSideOfSomeLineDef(int sidedef, int side) {
    for (int n = 0; n < NumLineDefs; n++)
        if ((side == 1 ? LineDefs[n].sidedef1 : LineDefs[n].sidedef2) == sidedef) return true;
    return false;
}

// Drops from the front of the list the SideDefs that are the side not
// being aligned of some LineDef.
void DropOtherSides(SelPtr *sdlist, int side) {
    while (*sdlist && IsSideOfSomeLineDef((*sdlist)->objnum, 3 - side))
        UnSelectObject(sdlist, (*sdlist)->objnum);
}

// Asks for the offset of the first texture of the chain; false when the
// user pressed Esc.
bool AskInitialOffset(int texlength, int *useroffset) {
    char prompt[60];
    std::snprintf(prompt, sizeof prompt, "Enter initial offset between 0 and %d:", texlength);
    int w = 25 + 8 * static_cast<int>(std::strlen(prompt)), h = 55;
    int x0 = (ScrMaxX - w) / 2, y0 = (ScrMaxY - h) / 2;
    HidePointer();
    DrawScreenBox3D(x0, y0, x0 + w, y0 + h);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
    int value = 0, key;
    for (;;) {
        key = KeyChar(InputInteger(x0 + 10, y0 + 28, &value, 0, texlength));
        if (key == PCCHAR_ENTER || key == PCCHAR_ESC) break;
        Beep();
    }
    ShowPointer();
    *useroffset = value;
    return key == PCCHAR_ENTER;
}

} // namespace

int GetTextureRefHeight(int sidedef) {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_SECTOR, 0);
    int other = -1;
    for (int n = 0; n < NumLineDefs; n++) {
        if (LineDefs[n].sidedef1 == sidedef) {
            other = LineDefs[n].sidedef2;
            break;
        }
        if (LineDefs[n].sidedef2 == sidedef) {
            other = LineDefs[n].sidedef1;
            break;
        }
    }
    int sector = SideDefs[sidedef].sector;
    if (sector < 0) return 0;
    if (other >= 0) {
        int othersector = SideDefs[other].sector;
        // The upper texture hangs from the lower of the two ceilings.
        if (othersector >= 0 && Sectors[othersector].ceilh > Sectors[sector].floorh &&
            Sectors[othersector].ceilh < Sectors[sector].ceilh)
            sector = othersector;
    }
    return Sectors[sector].ceilh;
}

void AlignTexturesY(SelPtr *sdlist) {
    if (!*sdlist) return;
    int first = (*sdlist)->objnum;
    int refh = GetTextureRefHeight(first);
    ObjectsNeeded(KIND_SIDEDEF, 0);
    SideDefs[first].yoff = 0;
    UnSelectObject(sdlist, first);
    while (*sdlist) {
        int sd = (*sdlist)->objnum;
        int h = GetTextureRefHeight(sd);
        ObjectsNeeded(KIND_SIDEDEF, 0);
        // C++'s remainder keeps the sign of the difference, as intended.
        SideDefs[sd].yoff = static_cast<int16_t>((refh - h) % 128);
        UnSelectObject(sdlist, sd);
    }
    MadeChanges = TRUE;
}

void AlignTexturesX(SelPtr *sdlist) {
    int choice = DisplayMenu(
        250, 110, "Aligning textures 'X' menu:", " SideDef 1,  Check for identical textures.     ",
        " SideDef 1,  As above, but with inital offset. ", " SideDef 1,  No texture checking.              ",
        " SideDef 1,  As above, but with inital offset. ", " SideDef 2, Check for identical textures.     ",
        " SideDef 2, As above, but with inital offset. ", " SideDef 2, No texture checking.              ",
        " SideDef 2, As above, but with inital offset. ", nullptr);
    if (choice < 1 || choice > 8) return;
    int side = choice <= 4 ? 1 : 2;
    bool sametexture = choice == 1 || choice == 2 || choice == 5 || choice == 6;
    bool askoffset = choice % 2 == 0;

    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
    DropOtherSides(sdlist, side);
    if (!*sdlist) return;
    char texname[9] = {0};
    std::memcpy(texname, SideDefs[(*sdlist)->objnum].tex3, 8);
    if (texname[0] == '-') {
        NoTexture((*sdlist)->objnum);
        return;
    }
    int texlength, texheight;
    GetWallTextureSize(&texlength, &texheight, texname);
    // A width of 0 would divide by zero below, and a texture that is not in
    // the texture lists (or has a negative width) has no width to carry.
    if (texlength < 1) {
        NoTexture((*sdlist)->objnum);
        return;
    }
    int useroffset = 0;
    if (askoffset && !AskInitialOffset(texlength, &useroffset)) return;

    int xoffset = 0, vert2 = -1;
    while (*sdlist) {
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
        DropOtherSides(sdlist, side);
        if (!*sdlist) break;
        int sd = (*sdlist)->objnum;
        if (sametexture && std::strncmp(SideDefs[sd].tex3, texname, 8) != 0) {
            NoTexture(sd);
            return;
        }
        int ldef = -1;
        for (int n = 0; n < NumLineDefs && ldef < 0; n++)
            if ((side == 1 ? LineDefs[n].sidedef1 : LineDefs[n].sidedef2) == sd) ldef = n;
        if (ldef < 0) {
            // Used by no LineDef at all: nothing to line up with.
            UnSelectObject(sdlist, sd);
            continue;
        }
        int vert1 = LineDefs[ldef].start;
        if (vert2 != -1 && vert1 != vert2) {
            char line1[100];
            std::snprintf(line1, sizeof line1,
                          "LineDef #%d is not contiguous with the previous LineDef, please reselect.", ldef);
            Tell(line1);
            return;
        }
        if (vert1 == vert2)
            SideDefs[sd].xoff = static_cast<int16_t>(xoffset);
        else if (askoffset)
            SideDefs[sd].xoff = static_cast<int16_t>(xoffset = useroffset);
        else
            SideDefs[sd].xoff = 0;
        MadeChanges = TRUE;
        vert2 = LineDefs[ldef].end;
        const Vertex &a = Vertexes[vert1], &b = Vertexes[vert2];
        int length = ComputeDist(b.x - a.x, b.y - a.y);
        xoffset = (xoffset + length) % texlength;
        UnSelectObject(sdlist, sd);
    }
    MadeChanges = TRUE;
}
