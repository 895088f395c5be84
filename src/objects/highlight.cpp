// Highlighting objects on the map.  Everything is drawn in exclusive-or
// mode, so drawing a highlight a second time removes it again.
#include <cstdint>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "things/things.h"

namespace {

// Colour 12 marks the objects related through a tag, and goes no further.
constexpr int kRelated = 12;

void HighlightThing(int objnum) {
    ObjectsNeeded(KIND_THING, 0);
    // A copy rather than a reference, so the drawing below does not depend on the Things array
    // staying where it is.
    const Thing t = Things[objnum];
    // Half the side of the box is one and a half radii, in whole units: a radius of 20 gives 30,
    // and 25 gives 37.
    int r = GetThingRadius(t.type) * 3 / 2;
    int x = t.xpos, y = t.ypos;
    DrawMapLine(x - r, y - r, x - r, y + r);
    DrawMapLine(x - r, y + r, x + r, y + r);
    DrawMapLine(x + r, y + r, x + r, y - r);
    DrawMapLine(x + r, y - r, x - r, y - r);
    DrawMapArrow(x, y, static_cast<uint16_t>(t.angle * 182));
}

void HighlightLineDef(int objnum, int color) {
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    // Both ends are copied because they are used again after the first drawing call.
    const Vertex s = Vertexes[LineDefs[objnum].start], e = Vertexes[LineDefs[objnum].end];
    // The middle is summed in 32 bits: 16-bit sums wrap beyond 16383.
    int mx = (s.x + e.x) / 2, my = (s.y + e.y) / 2;
    // A tick a third as long as the LineDef, towards its first side.
    DrawMapLine(mx, my, mx + (e.y - s.y) / 3, my + (s.x - e.x) / 3);
    // Set only after the tick, which is drawn at whatever thickness was in force before.
    PlatformSetLineThickness(3);
    DrawMapVector(s.x, s.y, e.x, e.y);
    int tag = LineDefs[objnum].tag;
    // Without the colour test a Sector and a LineDef with the same tag would highlight each other
    // without end. A tag of 0 or less relates to nothing.
    if (color != kRelated && tag > 0) {
        ObjectsNeeded(KIND_SECTOR, 0);
        for (int n = 0; n < NumSectors; n++) {
            // Asked for again on each pass, because the nested highlight declares other arrays and
            // may have Sectors swapped out.
            ObjectsNeeded(KIND_SECTOR, 0);
            // The nested call returns in copy mode with colour 12 set, so this LineDef's own lines
            // must be drawn before the loop.
            if (Sectors[n].tag == tag) HighlightObject(KIND_SECTOR, n, kRelated);
        }
    }
    PlatformSetLineThickness(1);
}

void HighlightVertex(int objnum) {
    ObjectsNeeded(KIND_VERTEX, 0);
    int x = Vertexes[objnum].x, y = Vertexes[objnum].y;
    DrawMapLine(x - 14, y - 14, x - 14, y + 14);
    DrawMapLine(x - 14, y + 14, x + 14, y + 14);
    DrawMapLine(x + 14, y + 14, x + 14, y - 14);
    DrawMapLine(x + 14, y - 14, x - 14, y - 14);
}

void HighlightSector(int objnum, int color) {
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, 0);
    PlatformSetLineThickness(3);
    for (int n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        // One test covers both sides, so a LineDef with this Sector on both is drawn once. Drawn
        // twice, it would vanish in exclusive-or mode.
        if ((ld.sidedef1 >= 0 && SideDefs[ld.sidedef1].sector == objnum) ||
            (ld.sidedef2 >= 0 && SideDefs[ld.sidedef2].sector == objnum)) {
            const Vertex s = Vertexes[ld.start], e = Vertexes[ld.end];
            DrawMapLine(s.x, s.y, e.x, e.y);
        }
    }
    ObjectsNeeded(KIND_SECTOR, 0);
    int tag = Sectors[objnum].tag;
    if (color != kRelated && tag > 0) {
        for (int n = 0; n < NumLineDefs; n++) {
            ObjectsNeeded(KIND_LINEDEF, 0);
            if (LineDefs[n].tag == tag) HighlightObject(KIND_LINEDEF, n, kRelated);
        }
    }
    PlatformSetLineThickness(1);
}

} // namespace

void HighlightObject(int objtype, int objnum, int color) {
    PlatformSetWriteMode(PLATFORM_XOR_PUT);
    SetColor(color);
    switch (objtype) {
    case KIND_THING:
        HighlightThing(objnum);
        break;
    case KIND_LINEDEF:
        HighlightLineDef(objnum, color);
        break;
    case KIND_VERTEX:
        HighlightVertex(objnum);
        break;
    case KIND_SECTOR:
        HighlightSector(objnum, color);
        break;
    default:
        break;
    }
    // Put back for every kind, even one that drew nothing, so that later drawing overwrites again.
    PlatformSetWriteMode(PLATFORM_COPY_PUT);
}

void HighlightSelection(int objtype, SelPtr list) {
    for (SelPtr cur = list; cur; cur = cur->next)
        HighlightObject(objtype, cur->objnum, 2);
}
