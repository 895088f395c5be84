// Reading and writing the five level records in their entries' byte layout.
#include "levels/records.h"

#include <cstring>

namespace {

// Decoding and encoding walk the same list of fields (below), so that the
// two directions cannot disagree about a record's layout.
struct Reader {
    const uint8_t *p;
    void Num(int16_t &v) {
        v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        p += 2;
    }
    void Name(char (&name)[8]) {
        std::memcpy(name, p, 8);
        p += 8;
    }
};

struct Writer {
    uint8_t *p;
    void Num(int16_t v) {
        uint16_t u = static_cast<uint16_t>(v);
        p[0] = static_cast<uint8_t>(u & 0xff);
        p[1] = static_cast<uint8_t>(u >> 8);
        p += 2;
    }
    void Name(const char (&name)[8]) {
        std::memcpy(p, name, 8);
        p += 8;
    }
};

// Each record's fields in entry order: the one definition of its layout.
template <class R, class Io> constexpr void ThingFields(R &t, Io &io) {
    io.Num(t.xpos), io.Num(t.ypos), io.Num(t.angle), io.Num(t.type), io.Num(t.when);
}

template <class R, class Io> constexpr void LineDefFields(R &l, Io &io) {
    io.Num(l.start), io.Num(l.end), io.Num(l.flags), io.Num(l.type), io.Num(l.tag);
    io.Num(l.sidedef1), io.Num(l.sidedef2);
}

template <class R, class Io> constexpr void SideDefFields(R &s, Io &io) {
    io.Num(s.xoff), io.Num(s.yoff);
    io.Name(s.tex1), io.Name(s.tex2), io.Name(s.tex3);
    io.Num(s.sector);
}

template <class R, class Io> constexpr void VertexFields(R &v, Io &io) {
    io.Num(v.x), io.Num(v.y);
}

template <class R, class Io> constexpr void SectorFields(R &s, Io &io) {
    io.Num(s.floorh), io.Num(s.ceilh);
    io.Name(s.floort), io.Name(s.ceilt);
    io.Num(s.light), io.Num(s.special), io.Num(s.tag);
}

// Counts the bytes that a field list covers, so that the compiler checks each
// list against its record size.
struct Counter {
    int32_t bytes = 0;
    constexpr void Num(int16_t) { bytes += 2; }
    constexpr void Name(const char (&)[8]) { bytes += 8; }
};

template <class Rec, class Fields> constexpr int32_t FieldBytes(Fields fields) {
    Rec r{};
    Counter c;
    fields(r, c);
    return c.bytes;
}

static_assert(FieldBytes<Thing>([](auto &r, auto &io) { ThingFields(r, io); }) == ThingRecordSize);
static_assert(FieldBytes<LineDef>([](auto &r, auto &io) { LineDefFields(r, io); }) == LineDefRecordSize);
static_assert(FieldBytes<SideDef>([](auto &r, auto &io) { SideDefFields(r, io); }) == SideDefRecordSize);
static_assert(FieldBytes<Vertex>([](auto &r, auto &io) { VertexFields(r, io); }) == VertexRecordSize);
static_assert(FieldBytes<Sector>([](auto &r, auto &io) { SectorFields(r, io); }) == SectorRecordSize);

// Copies each record out first: the records at recs may be unaligned.
template <class Rec, class Encode>
void EncodeAll(const void *recs, int32_t count, uint8_t *out, int32_t size, Encode encode) {
    const uint8_t *in = static_cast<const uint8_t *>(recs);
    for (int32_t n = 0; n < count; n++) {
        Rec r;
        std::memcpy(&r, in + size_t(n) * sizeof(Rec), sizeof r);
        encode(&r, out + size_t(n) * size_t(size));
    }
}

} // namespace

void DecodeThing(const uint8_t *p, Thing *t) {
    Reader io{p};
    ThingFields(*t, io);
}

void EncodeThing(const Thing *t, uint8_t *p) {
    Writer io{p};
    ThingFields(*t, io);
}

void DecodeLineDef(const uint8_t *p, LineDef *l) {
    Reader io{p};
    LineDefFields(*l, io);
}

void EncodeLineDef(const LineDef *l, uint8_t *p) {
    Writer io{p};
    LineDefFields(*l, io);
}

void DecodeSideDef(const uint8_t *p, SideDef *s) {
    Reader io{p};
    SideDefFields(*s, io);
}

void EncodeSideDef(const SideDef *s, uint8_t *p) {
    Writer io{p};
    SideDefFields(*s, io);
}

void DecodeVertex(const uint8_t *p, Vertex *v) {
    Reader io{p};
    VertexFields(*v, io);
}

void EncodeVertex(const Vertex *v, uint8_t *p) {
    Writer io{p};
    VertexFields(*v, io);
}

void DecodeSector(const uint8_t *p, Sector *s) {
    Reader io{p};
    SectorFields(*s, io);
}

void EncodeSector(const Sector *s, uint8_t *p) {
    Writer io{p};
    SectorFields(*s, io);
}

int32_t EntryRecordSize(int kind) {
    switch (kind) {
    case KIND_THING:
        return ThingRecordSize;
    case KIND_LINEDEF:
        return LineDefRecordSize;
    case KIND_SIDEDEF:
        return SideDefRecordSize;
    case KIND_VERTEX:
        return VertexRecordSize;
    case KIND_SECTOR:
        return SectorRecordSize;
    default:
        return 0;
    }
}

void EncodeRecords(int kind, const void *recs, int32_t count, uint8_t *out) {
    switch (kind) {
    case KIND_THING:
        EncodeAll<Thing>(recs, count, out, ThingRecordSize, EncodeThing);
        break;
    case KIND_LINEDEF:
        EncodeAll<LineDef>(recs, count, out, LineDefRecordSize, EncodeLineDef);
        break;
    case KIND_SIDEDEF:
        EncodeAll<SideDef>(recs, count, out, SideDefRecordSize, EncodeSideDef);
        break;
    case KIND_VERTEX:
        EncodeAll<Vertex>(recs, count, out, VertexRecordSize, EncodeVertex);
        break;
    case KIND_SECTOR:
        EncodeAll<Sector>(recs, count, out, SectorRecordSize, EncodeSector);
        break;
    default:
        break;
    }
}
