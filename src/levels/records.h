// The five level records as the THINGS, LINEDEFS, SIDEDEFS, VERTEXES and
// SECTORS entries hold them: fields in the order of the records in memory,
// numbers as 16-bit little-endian, names as their 8 bytes.  Nothing here
// allocates, so the rescue writer can use it inside a fatal error.
#pragma once

#include <cstdint>

#include "zelk/talverin.h"

// The records in memory have the same fields, order and widths as in the
// WAD lumps; the level (levels.h) holds them in arrays.
struct Thing {
    int16_t xpos;  // map x coordinate
    int16_t ypos;  // map y coordinate
    int16_t angle; // facing, degrees: 0 east, 90 north
    int16_t type;  // Thing type number
    int16_t when;  // appearance bits
};
typedef Thing *TPtr;

struct LineDef {
    int16_t start;    // start vertex
    int16_t end;      // end vertex
    int16_t flags;    // flag bits
    int16_t type;     // special type
    int16_t tag;      // sector tag of the special, 0 none
    int16_t sidedef1; // first (right) SideDef, -1 none
    int16_t sidedef2; // second (left) SideDef, -1 none
};
typedef LineDef *LDPtr;

struct SideDef {
    int16_t xoff;   // texture x offset
    int16_t yoff;   // texture y offset
    char tex1[8];   // upper texture
    char tex2[8];   // lower texture
    char tex3[8];   // normal (middle) texture, "-" none
    int16_t sector; // Sector on this side
};
typedef SideDef *SDPtr;

struct Vertex {
    int16_t x;
    int16_t y;
};
typedef Vertex *VPtr;

struct Sector {
    int16_t floorh;   // floor height
    int16_t ceilh;    // ceiling height
    char floort[8];   // floor flat
    char ceilt[8];    // ceiling flat
    int16_t light;    // light level
    int16_t special;  // sector type
    int16_t tag;      // tag that LineDef specials refer to
};
typedef Sector *SPtr;


// Bytes of one record in its entry.
constexpr int32_t ThingRecordSize = 10;
constexpr int32_t LineDefRecordSize = 14;
constexpr int32_t SideDefRecordSize = 30;
constexpr int32_t VertexRecordSize = 4;
constexpr int32_t SectorRecordSize = 26;

// Each Decode reads one record's bytes at p; each Encode writes exactly the
// record's size at p.
void DecodeThing(const uint8_t *p, Thing *t);
void EncodeThing(const Thing *t, uint8_t *p);
void DecodeLineDef(const uint8_t *p, LineDef *l);
void EncodeLineDef(const LineDef *l, uint8_t *p);
void DecodeSideDef(const uint8_t *p, SideDef *s);
void EncodeSideDef(const SideDef *s, uint8_t *p);
void DecodeVertex(const uint8_t *p, Vertex *v);
void EncodeVertex(const Vertex *v, uint8_t *p);
void DecodeSector(const uint8_t *p, Sector *s);
void EncodeSector(const Sector *s, uint8_t *p);

// The entry's record size for a level array kind (KIND_THING, KIND_LINEDEF,
// KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR); 0 for any other kind.
int32_t EntryRecordSize(int kind);
// Encodes count records of the kind, laid out as in the level array at recs
// (which need not be aligned, so a swap file's bytes will do), into
// count * EntryRecordSize(kind) bytes at out.  Other kinds write nothing.
void EncodeRecords(int kind, const void *recs, int32_t count, uint8_t *out);
// Decodes count records of the kind from their entry bytes at in into the
// level array layout at out (which need not be aligned).  A record takes as
// many bytes in memory as in its entry, so in and out may be the same place:
// the loader reads an entry straight into its array and decodes it there.
// Other kinds write nothing.
void DecodeRecords(int kind, const uint8_t *in, int32_t count, void *out);
