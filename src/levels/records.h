// The five level records as the THINGS, LINEDEFS, SIDEDEFS, VERTEXES and
// SECTORS entries hold them: fields in the order of the records in memory,
// numbers as 16-bit little-endian, names as their 8 bytes.  Nothing here
// allocates, so the rescue writer can use it inside a fatal error.
#pragma once

#include <cstdint>

#include "levels/levels.h"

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
