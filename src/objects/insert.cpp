// Inserting objects.
#include <cstring>

#include "levels/levels.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"
#include "things/things.h"
#include "zelk/zelk.h"

namespace {

// At most 8 characters, NUL-padded, unterminated when all 8 are used.
void CopyName(char dst[8], const char *src) {
    // The length stops at 8, so a longer name is cut. "-" gives n = 1 and seven NULs after it.
    size_t n = strnlen(src, 8);
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, 8 - n);
}

} // namespace

void InsertObject(int objtype, int copyfrom, int xpos, int ypos) {
    int16_t *count = nullptr;
    switch (objtype) {
    case KIND_THING:
        count = &NumThings;
        break;
    case KIND_LINEDEF:
        count = &NumLineDefs;
        break;
    case KIND_SIDEDEF:
        count = &NumSideDefs;
        break;
    case KIND_VERTEX:
        count = &NumVertexes;
        break;
    case KIND_SECTOR:
        count = &NumSectors;
        break;
    }
    if (!count) {
        MadeChanges = 1;
        Beep();
        return;
    }
    // The array is enlarged before its count is raised, so that a swap-out
    // forced by the allocation writes only records that exist.  A 16-bit
    // count cannot go past 32767.
    ObjectsNeeded(objtype, 0);
    if (!ResizeLevelArray(objtype, int32_t(*count) + 1)) {
        Beep();
        return;
    }
    MadeChanges = 1;
    switch (objtype) {
    case KIND_THING: {
        Thing &t = Things[NumThings - 1];
        if (copyfrom >= 0) {
            t.type = Things[copyfrom].type;
            t.angle = Things[copyfrom].angle;
            t.when = Things[copyfrom].when;
        } else {
            t.type = GetDefaultThingType();
            t.angle = 0;
            t.when = 7;
        }
        t.xpos = static_cast<int16_t>(xpos);
        t.ypos = static_cast<int16_t>(ypos);
        break;
    }
    case KIND_LINEDEF: {
        LineDef &l = LineDefs[NumLineDefs - 1];
        if (copyfrom >= 0) {
            l.start = LineDefs[copyfrom].start;
            l.end = LineDefs[copyfrom].end;
            l.flags = LineDefs[copyfrom].flags;
            l.type = LineDefs[copyfrom].type;
            l.tag = LineDefs[copyfrom].tag;
        } else {
            l.start = 0;
            l.end = static_cast<int16_t>(NumVertexes - 1);
            l.flags = 1;
            l.type = 0;
            l.tag = 0;
        }
        l.sidedef1 = -1;
        l.sidedef2 = -1;
        break;
    }
    case KIND_SIDEDEF: {
        SideDef &s = SideDefs[NumSideDefs - 1];
        if (copyfrom >= 0) {
            const SideDef &src = SideDefs[copyfrom];
            s.xoff = src.xoff;
            s.yoff = src.yoff;
            std::memcpy(s.tex1, src.tex1, 8);
            std::memcpy(s.tex2, src.tex2, 8);
            std::memcpy(s.tex3, src.tex3, 8);
            s.sector = src.sector;
        } else {
            s.xoff = 0;
            s.yoff = 0;
            CopyName(s.tex1, "-");
            CopyName(s.tex2, "-");
            CopyName(s.tex3, DefaultWallTexture);
            s.sector = static_cast<int16_t>(NumSectors - 1);
        }
        MadeMapChanges = 1;
        break;
    }
    case KIND_VERTEX: {
        Vertex &v = Vertexes[NumVertexes - 1];
        if (copyfrom == -2) {
            v.x = static_cast<int16_t>(xpos);
            v.y = static_cast<int16_t>(ypos);
        } else {
            v.x = static_cast<int16_t>(xpos & ~7);
            v.y = static_cast<int16_t>(ypos & ~7);
            if (v.x < MapMinX) MapMinX = v.x;
            if (v.x > MapMaxX) MapMaxX = v.x;
            if (v.y < MapMinY) MapMinY = v.y;
            if (v.y > MapMaxY) MapMaxY = v.y;
            MadeMapChanges = 1;
        }
        break;
    }
    case KIND_SECTOR: {
        Sector &s = Sectors[NumSectors - 1];
        if (copyfrom >= 0) {
            const Sector &src = Sectors[copyfrom];
            s.floorh = src.floorh;
            s.ceilh = src.ceilh;
            std::memcpy(s.floort, src.floort, 8);
            std::memcpy(s.ceilt, src.ceilt, 8);
            s.light = src.light;
            s.special = src.special;
            s.tag = src.tag;
        } else {
            s.floorh = DefaultFloorHeight;
            s.ceilh = DefaultCeilingHeight;
            CopyName(s.floort, DefaultFloorTexture);
            CopyName(s.ceilt, DefaultCeilingTexture);
            s.light = 255;
            s.special = 0;
            s.tag = 0;
        }
        break;
    }
    }
}

bool InsertedObject(int objtype, int copyfrom, int xpos, int ypos) {
    const int16_t *count = objtype == KIND_THING     ? &NumThings
                           : objtype == KIND_LINEDEF ? &NumLineDefs
                           : objtype == KIND_SIDEDEF ? &NumSideDefs
                           : objtype == KIND_VERTEX  ? &NumVertexes
                           : objtype == KIND_SECTOR  ? &NumSectors
                                                     : nullptr;
    int before = count ? *count : 0;
    InsertObject(objtype, copyfrom, xpos, ypos);
    return count && *count > before;
}
