// Doors and lifts made from a Sector in one step: the boundary LineDefs are
// turned so that the Sector lies on their second side and given the game's
// door or lift type, the moving Sector's textures are set, and so are its
// heights (and, for a lift, a fresh tag).
#include <cstring>

#include "levels/levels.h"
#include "menus/menus.h"
#include "objects/doors.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

namespace {

// Texture names are compared and copied over 8 characters.
bool IsNone(const char tex[8]) {
    return std::strncmp(tex, "-", 8) == 0;
}

void SetTex(char tex[8], const char *name) {
    char copy[8];
    int n = 0;
    for (; n < 8 && name[n]; n++)
        copy[n] = name[n];
    for (; n < 8; n++)
        copy[n] = '\0';
    std::memcpy(tex, copy, 8);
}

void NeedAll() {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_SECTOR, 0);
}

// The boundary of a Sector: two-sided LineDefs with the Sector on their
// second side (ok) or first side (flip, to be turned), and one-sided walls.
struct Boundary {
    SelPtr ldok = nullptr, ldflip = nullptr, ld1s = nullptr;
    SelPtr sect = nullptr; // the neighbouring Sectors, each once
    int sides = 0;         // entries added to ldok and ldflip
    ~Boundary() {
        ForgetSelection(&ldok);
        ForgetSelection(&ldflip);
        ForgetSelection(&ld1s);
        ForgetSelection(&sect);
    }
};

void AddNeighbour(Boundary &b, int sector, int other) {
    // A side without a Sector (-1) has no neighbour to offer.
    if (other >= 0 && other != sector && !IsSelected(b.sect, other)) SelectObject(&b.sect, other);
}

void Classify(int sector, Boundary &b) {
    NeedAll();
    for (int n = 0; n < NumLineDefs; n++) {
        // Adding to a list allocates: the arrays are read afresh each time.
        int sd1 = LineDefs[n].sidedef1, sd2 = LineDefs[n].sidedef2;
        if (sd1 >= 0 && sd2 >= 0) {
            int s1 = SideDefs[sd1].sector, s2 = SideDefs[sd2].sector;
            if (s2 == sector) {
                SelectObject(&b.ldok, n);
                b.sides++;
                AddNeighbour(b, sector, s1);
            }
            if (s1 == sector) {
                SelectObject(&b.ldflip, n);
                b.sides++;
                AddNeighbour(b, sector, s2);
            }
        } else if (sd1 >= 0 && SideDefs[sd1].sector == sector) {
            SelectObject(&b.ld1s, n);
        }
    }
}

// Turns the LineDefs to be flipped so that the Sector is on their second
// side, and adds them to the others.
void TurnTowardsSector(Boundary &b) {
    FlipLineDefs(b.ldflip, TRUE);
    for (SelPtr cur = b.ldflip; cur; cur = cur->next)
        if (!IsSelected(b.ldok, cur->objnum)) SelectObject(&b.ldok, cur->objnum);
}

} // namespace

void MakeDoorFromSector(int sector) {
    Boundary b;
    Classify(sector, b);
    if (b.sides < 2) {
        Beep();
        Notify(-1, -1, "The door must be connected to two other Sectors.", nullptr);
        return;
    }
    if (b.sides > 2 && !Expert &&
        !Confirm(-1, -1, "The door will have more than two sides.", "Do you still want to create it?"))
        return;
    TurnTowardsSector(b);
    NeedAll();
    for (SelPtr cur = b.ldok; cur; cur = cur->next) {
        LineDef &ld = LineDefs[cur->objnum];
        ld.type = 1;
        ld.flags = 4;
        SideDef &outside = SideDefs[ld.sidedef1];
        if (!IsNone(outside.tex3)) {
            if (IsNone(outside.tex1)) SetTex(outside.tex1, outside.tex3);
            SetTex(outside.tex3, "-");
        }
        if (IsNone(outside.tex1)) SetTex(outside.tex1, "BIGDOOR2");
        SetTex(SideDefs[ld.sidedef2].tex3, "-");
    }
    for (SelPtr cur = b.ld1s; cur; cur = cur->next) {
        LineDef &ld = LineDefs[cur->objnum];
        ld.flags = 17;
        SideDef &wall = SideDefs[ld.sidedef1];
        if (IsNone(wall.tex3)) SetTex(wall.tex3, "DOORTRAK");
        SetTex(wall.tex1, "-");
        SetTex(wall.tex2, "-");
    }
    Sectors[sector].ceilh = Sectors[sector].floorh;
    MadeChanges = TRUE;
}

void MakeLiftFromSector(int sector) {
    Boundary b;
    Classify(sector, b);
    if (!b.sect) {
        Beep();
        Notify(-1, -1, "The lift must be connected to at least one other Sector.", nullptr);
        return;
    }
    TurnTowardsSector(b);
    int tag = FindFreeTag();
    NeedAll();
    int minh = 32767, maxh = -32767;
    for (SelPtr cur = b.sect; cur; cur = cur->next) {
        int h = Sectors[cur->objnum].floorh;
        if (h < minh) minh = h;
        if (h > maxh) maxh = h;
    }
    ForgetSelection(&b.sect);

    Sector &lift = Sectors[sector];
    if (lift.floorh < maxh) lift.floorh = static_cast<int16_t>(maxh);
    // Room to walk onto the raised lift; a ceiling cannot go above 32767.
    int headroom = maxh + 56 > 32767 ? 32767 : maxh + 56;
    if (lift.ceilh < headroom) lift.ceilh = static_cast<int16_t>(headroom);
    lift.tag = static_cast<int16_t>(tag);

    for (SelPtr cur = b.ldok; cur; cur = cur->next) {
        NeedAll();
        int n = cur->objnum;
        LineDef &ld = LineDefs[n];
        ld.type = 62;
        ld.flags = 4;
        ld.tag = static_cast<int16_t>(tag);
        SideDef &outside = SideDefs[ld.sidedef1];
        if (!IsNone(outside.tex3)) {
            if (IsNone(outside.tex2)) SetTex(outside.tex2, outside.tex3);
            SetTex(outside.tex3, "-");
        }
        if (IsNone(outside.tex2)) SetTex(outside.tex2, "SHAWN2");
        SideDef &inside = SideDefs[ld.sidedef2];
        SetTex(inside.tex3, "-");
        // A neighbour without a Sector has no heights to compare.
        int s = outside.sector;
        if (s < 0) continue;
        if (Sectors[s].floorh > minh) {
            if (IsNone(inside.tex2)) SetTex(inside.tex2, "SHAWN2");
        } else {
            SetTex(inside.tex2, "-");
        }
        if (Sectors[s].ceilh < Sectors[sector].ceilh && IsNone(inside.tex1))
            SetTex(inside.tex1, DefaultUpperTexture);
        if (Sectors[s].floorh >= Sectors[sector].floorh) {
            ld.type = 88;
            SelPtr one = nullptr;
            SelectObject(&one, n);
            FlipLineDefs(one, TRUE);
            ForgetSelection(&one);
        }
    }
    NeedAll();
    for (SelPtr cur = b.ld1s; cur; cur = cur->next) {
        LineDef &ld = LineDefs[cur->objnum];
        ld.flags = 1;
        SideDef &wall = SideDefs[ld.sidedef1];
        if (IsNone(wall.tex3)) SetTex(wall.tex3, DefaultWallTexture);
        SetTex(wall.tex1, "-");
        SetTex(wall.tex2, "-");
    }
    MadeChanges = TRUE;
}
