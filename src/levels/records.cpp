// Reading and writing the five level records in their entries' byte layout.
#include "levels/records.h"

#include <bit>
#include <cstring>
#include <type_traits>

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
template <class Io> constexpr void Fields(Thing &t, Io &io) {
    io.Num(t.xpos), io.Num(t.ypos), io.Num(t.angle), io.Num(t.type), io.Num(t.when);
}

template <class Io> constexpr void Fields(LineDef &l, Io &io) {
    io.Num(l.start), io.Num(l.end), io.Num(l.flags), io.Num(l.type), io.Num(l.tag);
    io.Num(l.sidedef1), io.Num(l.sidedef2);
}

template <class Io> constexpr void Fields(SideDef &s, Io &io) {
    io.Num(s.xoff), io.Num(s.yoff);
    io.Name(s.tex1), io.Name(s.tex2), io.Name(s.tex3);
    io.Num(s.sector);
}

template <class Io> constexpr void Fields(Vertex &v, Io &io) {
    io.Num(v.x), io.Num(v.y);
}

template <class Io> constexpr void Fields(Sector &s, Io &io) {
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

template <class Rec> constexpr int32_t FieldBytes() {
    Rec r{};
    Counter c;
    Fields(r, c);
    return c.bytes;
}

static_assert(FieldBytes<Thing>() == ThingRecordSize);
static_assert(FieldBytes<LineDef>() == LineDefRecordSize);
static_assert(FieldBytes<SideDef>() == SideDefRecordSize);
static_assert(FieldBytes<Vertex>() == VertexRecordSize);
static_assert(FieldBytes<Sector>() == SectorRecordSize);

template <class Rec> void Decode(const uint8_t *p, Rec *r) {
    Reader io{p};
    Fields(*r, io);
}

template <class Rec> void Encode(Rec r, uint8_t *p) {
    Writer io{p};
    Fields(r, io);
}

// On a little-endian host a record's bytes in memory are its entry bytes:
// its fields lie in entry order without padding (its size is the sum of its
// fields'), and numbers are stored low byte first.  Decoding an array there
// is a copy, and none when done in place, as the loader does; the record
// tests compare the array and the field-by-field forms on every host.
constexpr bool kSameBytes = std::endian::native == std::endian::little;

// Copies each record out first: the records at recs may be unaligned.
template <class Rec> void EncodeAll(const void *recs, int32_t count, uint8_t *out) {
    const uint8_t *in = static_cast<const uint8_t *>(recs);
    for (int32_t n = 0; n < count; n++) {
        Rec r;
        std::memcpy(&r, in + size_t(n) * sizeof(Rec), sizeof r);
        Encode(r, out + size_t(n) * size_t(FieldBytes<Rec>()));
    }
}

// Each record is copied in whole before its decoded form is stored, so that
// decoding in place never reads bytes it has already overwritten.
template <class Rec> void DecodeAll(const uint8_t *in, int32_t count, void *out) {
    static_assert(sizeof(Rec) == FieldBytes<Rec>());
    uint8_t *to = static_cast<uint8_t *>(out);
    if constexpr (kSameBytes) {
        if (to != in) std::memmove(to, in, size_t(count) * sizeof(Rec));
        return;
    }
    for (int32_t n = 0; n < count; n++) {
        uint8_t bytes[sizeof(Rec)];
        std::memcpy(bytes, in + size_t(n) * sizeof(Rec), sizeof bytes);
        Rec r;
        Decode(bytes, &r);
        std::memcpy(to + size_t(n) * sizeof(Rec), &r, sizeof r);
    }
}

} // namespace

void DecodeThing(const uint8_t *p, Thing *t) {
    Decode(p, t);
}

void EncodeThing(const Thing *t, uint8_t *p) {
    Encode(*t, p);
}

void DecodeLineDef(const uint8_t *p, LineDef *l) {
    Decode(p, l);
}

void EncodeLineDef(const LineDef *l, uint8_t *p) {
    Encode(*l, p);
}

void DecodeSideDef(const uint8_t *p, SideDef *s) {
    Decode(p, s);
}

void EncodeSideDef(const SideDef *s, uint8_t *p) {
    Encode(*s, p);
}

void DecodeVertex(const uint8_t *p, Vertex *v) {
    Decode(p, v);
}

void EncodeVertex(const Vertex *v, uint8_t *p) {
    Encode(*v, p);
}

void DecodeSector(const uint8_t *p, Sector *s) {
    Decode(p, s);
}

void EncodeSector(const Sector *s, uint8_t *p) {
    Encode(*s, p);
}

namespace {

// Calls f with a null pointer to the record type of kind, from which the
// array forms take their type; nothing for a kind without records.
template <class F> void WithRecordType(int kind, F f) {
    switch (kind) {
    case KIND_THING:
        return f(static_cast<Thing *>(nullptr));
    case KIND_LINEDEF:
        return f(static_cast<LineDef *>(nullptr));
    case KIND_SIDEDEF:
        return f(static_cast<SideDef *>(nullptr));
    case KIND_VERTEX:
        return f(static_cast<Vertex *>(nullptr));
    case KIND_SECTOR:
        return f(static_cast<Sector *>(nullptr));
    default:
        return;
    }
}

template <class P> using RecordOf = std::remove_pointer_t<P>;

} // namespace

int32_t EntryRecordSize(int kind) {
    int32_t size = 0;
    WithRecordType(kind, [&](auto *rec) { size = FieldBytes<RecordOf<decltype(rec)>>(); });
    return size;
}

void EncodeRecords(int kind, const void *recs, int32_t count, uint8_t *out) {
    WithRecordType(kind, [&](auto *rec) { EncodeAll<RecordOf<decltype(rec)>>(recs, count, out); });
}

void DecodeRecords(int kind, const uint8_t *in, int32_t count, void *out) {
    WithRecordType(kind, [&](auto *rec) { DecodeAll<RecordOf<decltype(rec)>>(in, count, out); });
}
