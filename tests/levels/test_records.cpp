#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "levels/records.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Hex bytes separated by spaces; a token in single quotes stands for its
// characters ('LOW' is 4C 4F 57).
Bytes Hex(const std::string &text) {
    Bytes b;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        if (tok.front() == '\'')
            b.insert(b.end(), tok.begin() + 1, tok.end() - 1);
        else
            b.push_back(static_cast<uint8_t>(std::stoi(tok, nullptr, 16)));
    }
    return b;
}

template <class Rec> Bytes Image(const Rec &r) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&r);
    return Bytes(p, p + sizeof r);
}

// An 8-byte name field from text, NUL-padded only when shorter.
template <size_t N> void SetName(char (&field)[N], const char *text) {
    static_assert(N == 8);
    std::memset(field, 0, 8);
    std::memcpy(field, text, strnlen(text, 8));
}

Thing MakeThing(int16_t x, int16_t y, int16_t angle, int16_t type, int16_t when) {
    return Thing{x, y, angle, type, when};
}

LineDef MakeLineDef(int16_t start, int16_t end, int16_t flags, int16_t type, int16_t tag, int16_t sd1,
                    int16_t sd2) {
    return LineDef{start, end, flags, type, tag, sd1, sd2};
}

SideDef MakeSideDef(int16_t xoff, int16_t yoff, const char *t1, const char *t2, const char *t3,
                    int16_t sector) {
    SideDef s{};
    s.xoff = xoff, s.yoff = yoff, s.sector = sector;
    SetName(s.tex1, t1), SetName(s.tex2, t2), SetName(s.tex3, t3);
    return s;
}

Sector MakeSector(int16_t floorh, int16_t ceilh, const char *ft, const char *ct, int16_t light,
                  int16_t special, int16_t tag) {
    Sector s{};
    s.floorh = floorh, s.ceilh = ceilh, s.light = light, s.special = special, s.tag = tag;
    SetName(s.floort, ft), SetName(s.ceilt, ct);
    return s;
}

struct Case {
    const char *what;
    int kind;
    Bytes record; // the record as it is in memory
    Bytes bytes;  // the record as its entry holds it
};

std::vector<Case> Cases() {
    return {
        {"Thing", KIND_THING, Image(MakeThing(-300, 32000, 270, 2004, 0x1f)),
         Hex("D4 FE 00 7D 0E 01 D4 07 1F 00")},
        {"Thing at the 16-bit limits", KIND_THING, Image(MakeThing(-1, -32768, 32767, 1, 0)),
         Hex("FF FF 00 80 FF 7F 01 00 00 00")},
        {"LineDef", KIND_LINEDEF, Image(MakeLineDef(0, 1, 0x1234, 97, 12, -1, 3)),
         Hex("00 00 01 00 34 12 61 00 0C 00 FF FF 03 00")},
        {"LineDef with flag bit 15", KIND_LINEDEF, Image(MakeLineDef(513, 32767, -32768, 0, -2, 7, -1)),
         Hex("01 02 FF 7F 00 80 00 00 FE FF 07 00 FF FF")},
        {"SideDef with an 8-character name", KIND_SIDEDEF,
         Image(MakeSideDef(-5, 17, "UPPERTEX", "LOW", "-", -1)),
         Hex("FB FF 11 00 'UPPERTEX' 'LOW' 00 00 00 00 00 '-' 00 00 00 00 00 00 00 FF FF")},
        {"SideDef with three full names", KIND_SIDEDEF,
         Image(MakeSideDef(256, -256, "ABCDEFGH", "IJKLMNOP", "QRSTUVWX", 300)),
         Hex("00 01 00 FF 'ABCDEFGH' 'IJKLMNOP' 'QRSTUVWX' 2C 01")},
        {"Vertex", KIND_VERTEX, Image(Vertex{1024, -1024}), Hex("00 04 00 FC")},
        {"Vertex at the 16-bit limits", KIND_VERTEX, Image(Vertex{-32768, 32767}), Hex("00 80 FF 7F")},
        {"Sector", KIND_SECTOR, Image(MakeSector(-64, 312, "FLATNAM8", "F_SKY1", 255, 9, 999)),
         Hex("C0 FF 38 01 'FLATNAM8' 'F_SKY1' 00 00 FF 00 09 00 E7 03")},
        {"Sector with negative light and tag", KIND_SECTOR,
         Image(MakeSector(0, -1, "A", "ZZZZZZZZ", -16, 0, -32768)),
         Hex("00 00 FF FF 'A' 00 00 00 00 00 00 00 'ZZZZZZZZ' F0 FF 00 00 00 80")},
    };
}

// The per-record functions of the codec, chosen by kind.
void EncodeOne(int kind, const uint8_t *rec, uint8_t *out) {
    switch (kind) {
    case KIND_THING: {
        Thing t;
        std::memcpy(&t, rec, sizeof t);
        EncodeThing(&t, out);
        break;
    }
    case KIND_LINEDEF: {
        LineDef l;
        std::memcpy(&l, rec, sizeof l);
        EncodeLineDef(&l, out);
        break;
    }
    case KIND_SIDEDEF: {
        SideDef s;
        std::memcpy(&s, rec, sizeof s);
        EncodeSideDef(&s, out);
        break;
    }
    case KIND_VERTEX: {
        Vertex v;
        std::memcpy(&v, rec, sizeof v);
        EncodeVertex(&v, out);
        break;
    }
    case KIND_SECTOR: {
        Sector s;
        std::memcpy(&s, rec, sizeof s);
        EncodeSector(&s, out);
        break;
    }
    }
}

// Decodes into a record first filled with 0xAA, so that a field left
// unwritten shows.
Bytes DecodeOne(int kind, const Bytes &bytes) {
    switch (kind) {
    case KIND_THING: {
        Thing t;
        std::memset(&t, 0xAA, sizeof t);
        DecodeThing(bytes.data(), &t);
        return Image(t);
    }
    case KIND_LINEDEF: {
        LineDef l;
        std::memset(&l, 0xAA, sizeof l);
        DecodeLineDef(bytes.data(), &l);
        return Image(l);
    }
    case KIND_SIDEDEF: {
        SideDef s;
        std::memset(&s, 0xAA, sizeof s);
        DecodeSideDef(bytes.data(), &s);
        return Image(s);
    }
    case KIND_VERTEX: {
        Vertex v;
        std::memset(&v, 0xAA, sizeof v);
        DecodeVertex(bytes.data(), &v);
        return Image(v);
    }
    case KIND_SECTOR: {
        Sector s;
        std::memset(&s, 0xAA, sizeof s);
        DecodeSector(bytes.data(), &s);
        return Image(s);
    }
    }
    return {};
}

} // namespace

TEST(RecordCodec, EachRecordEncodesToItsEntryBytesAndDecodesBack) {
    const std::vector<std::pair<int, int32_t>> sizes = {{KIND_THING, ThingRecordSize},
                                                        {KIND_LINEDEF, LineDefRecordSize},
                                                        {KIND_SIDEDEF, SideDefRecordSize},
                                                        {KIND_VERTEX, VertexRecordSize},
                                                        {KIND_SECTOR, SectorRecordSize}};
    EXPECT_EQ(ThingRecordSize, 10);
    EXPECT_EQ(LineDefRecordSize, 14);
    EXPECT_EQ(SideDefRecordSize, 30);
    EXPECT_EQ(VertexRecordSize, 4);
    EXPECT_EQ(SectorRecordSize, 26);
    for (auto [kind, size] : sizes)
        EXPECT_EQ(EntryRecordSize(kind), size) << "kind " << kind;
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(int32_t(c.bytes.size()), EntryRecordSize(c.kind));
        // One byte past the record must stay untouched.
        Bytes out(c.bytes.size() + 1, 0xAA);
        EncodeOne(c.kind, c.record.data(), out.data());
        EXPECT_EQ(Bytes(out.begin(), out.end() - 1), c.bytes);
        EXPECT_EQ(out.back(), 0xAA);
        EXPECT_EQ(DecodeOne(c.kind, c.bytes), c.record);
    }
}

// Appends the records and the entry bytes of every case of kind, in their
// order; how many there are.
static int32_t OfKind(const std::vector<Case> &cases, int kind, Bytes &records, Bytes &bytes) {
    int32_t count = 0;
    for (const Case &c : cases)
        if (c.kind == kind) {
            records.insert(records.end(), c.record.begin(), c.record.end());
            bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
            count++;
        }
    return count;
}

// The array form, as the saver and the rescue writer use it: records read
// from a swap file into a byte buffer need not be aligned.
TEST(RecordCodec, EncodesArraysOfUnalignedRecordsIntoExactlyTheirBytes) {
    std::vector<Case> cases = Cases();
    for (int kind : {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR}) {
        SCOPED_TRACE(kind);
        Bytes recs = {0x55}, expected;
        int32_t count = OfKind(cases, kind, recs, expected);
        ASSERT_GE(count, 2);
        Bytes out(expected.size() + 1, 0xAA);
        EncodeRecords(kind, recs.data() + 1, count, out.data());
        EXPECT_EQ(Bytes(out.begin(), out.end() - 1), expected);
        EXPECT_EQ(out.back(), 0xAA);
    }
    // The derived records are not the codec's.
    for (int kind : {KIND_SEG, KIND_SSECTOR, KIND_NODE, KIND_REJECT, KIND_BLOCKMAP, 0}) {
        EXPECT_EQ(EntryRecordSize(kind), 0) << "kind " << kind;
        Bytes out(32, 0xAA);
        EncodeRecords(kind, cases[0].record.data(), 1, out.data());
        EXPECT_EQ(out, Bytes(32, 0xAA)) << "kind " << kind;
    }
}

// The loader reads an entry into its array and decodes it there; decoding
// into another, unaligned, place gives the same records.
TEST(RecordCodec, DecodesArraysInPlaceAndIntoUnalignedRecords) {
    std::vector<Case> cases = Cases();
    for (int kind : {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR}) {
        SCOPED_TRACE(kind);
        Bytes bytes, expected;
        int32_t count = OfKind(cases, kind, expected, bytes);
        ASSERT_GE(count, 2);
        Bytes out(expected.size() + 2, 0xAA);
        DecodeRecords(kind, bytes.data(), count, out.data() + 1);
        EXPECT_EQ(Bytes(out.begin() + 1, out.end() - 1), expected);
        EXPECT_EQ(out.front(), 0xAA);
        EXPECT_EQ(out.back(), 0xAA);
        Bytes inplace = bytes;
        inplace.push_back(0xAA);
        DecodeRecords(kind, inplace.data(), count, inplace.data());
        EXPECT_EQ(Bytes(inplace.begin(), inplace.end() - 1), expected);
        EXPECT_EQ(inplace.back(), 0xAA);
    }
    for (int kind : {KIND_SEG, KIND_SSECTOR, KIND_NODE, KIND_REJECT, KIND_BLOCKMAP, 0}) {
        Bytes out(32, 0xAA);
        DecodeRecords(kind, cases[0].bytes.data(), 1, out.data());
        EXPECT_EQ(out, Bytes(32, 0xAA)) << "kind " << kind;
    }
}
