/*
 * Tests a chunked binary format for records and id-ordered lists, along with its compressed
 * integers and length-prefixed strings. Each record class states in DescribeChunk which field,
 * kind and default belong to each chunk id. Saving writes chunks in id order, leaves out fields at
 * their default and ends the record with 00. The RecordLoading and OneBytePayloads suites run each
 * test twice: once with a record asked about every chunk, and once with one read through a chunk
 * table from LoadingTable. Both paths must consume the same bytes and fill the same fields.
 * Malformed input must raise EReadError, and list loads that fail must leave the list empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A list element with a name (chunk 1) and one integer (chunk 2).
class SampleItem : public TCatalogItem {
public:
    // During construction a virtual call goes no further than SampleItem anyway; the qualified
    // name makes plain which Reset fills the fields.
    explicit SampleItem(std::int32_t id) : TCatalogItem(id) { SampleItem::Reset(); }
    void Reset() override {
        TCatalogItem::Reset();
        Value = 0;
    }
    // The true passed for Name leaves an empty name out of the saved bytes. The 0 passed for Value
    // is its default, so a zero value writes no chunk 2.
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        switch (id) {
            case 1: data.String(&Name, true, "name"); break;
            case 2: data.Integer(&Value, 0, "value"); break;
        }
    }
    // Starts at 0 and is reset to 0, which matches the default given to data.Integer, so a fresh
    // element saves without chunk 2.
    std::int32_t Value = 0;
};

using SampleList = TCatalogOf<SampleItem>;

// A nested record whose default Level is 5, not 0. It saves as the single byte 00 until Level
// changes.
class InnerRecord : public TCatalogBaseItem {
public:
    InnerRecord() { InnerRecord::Reset(); }
    // Reset and the initializer must agree with the default 5 in DescribeChunk; otherwise a fresh
    // record would save a level chunk.
    void Reset() override { Level = 5; }
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        if (id == 1) data.Integer(&Level, 5, "level");
    }
    std::int32_t Level = 5;
};

// A list element holding a list of its own (chunk 2).
class OuterItem : public TCatalogItem {
public:
    explicit OuterItem(std::int32_t id) : TCatalogItem(id) {}
    void Reset() override {
        TCatalogItem::Reset();
        Elements.Clear();
    }
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        // A list chunk is always written, even when empty, as its element count 00.
        if (id == 2) data.List(&Elements, "elements");
    }
    SampleList Elements;
};

using OuterList = TCatalogOf<OuterItem>;

// One field of every kind, at the ids the byte examples below use.
class SampleRecord : public TCatalogBaseItem {
public:
    SampleRecord() { SampleRecord::Reset(); }
    void Reset() override {
        Title.clear();
        Count = 0;
        Big = 0;
        Mode = 0;
        Enabled = false;
        Rate = 1.5;
        Data.clear();
        Always.clear();
        Elements.Clear();
        Inner.Reset();
    }
    // The kinds differ in what they write at their default. Integer, flag and double chunks are
    // omitted. A string marked true is omitted when empty. The block, buffer, unmarked string,
    // list and nested record are always written, as kDefaultRecord shows.
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        switch (id) {
            case 1: data.String(&Title, true, "title"); break;
            case 3: data.Integer(&Count, 0, "count"); break;
            case 4: data.Integer(&Big, 0, "big"); break;
            // The 1 here is the block size in bytes, not a default: a chunk 5 of any other length
            // leaves Mode at its reset value.
            case 5: data.Block(&Mode, 1, "mode"); break;
            case 6: data.Flag(&Enabled, false, "enabled"); break;
            case 7: data.Double(&Rate, 1.5, "rate"); break;
            case 8: data.Buffer(&Data, "data"); break;
            case 9: data.String(&Always, false, "always"); break;
            case 10: data.List(&Elements, "elements"); break;
            case 11: data.Record(&Inner, "inner"); break;
        }
    }
    std::string Title;
    std::int32_t Count = 0;
    std::int32_t Big = 0;
    std::uint8_t Mode = 0;
    bool Enabled = false;
    // Reset and the default given to data.Double are both 1.5, so a fresh record writes no chunk 7
    // and loads that omit it leave 1.5.
    double Rate = 1.5;
    std::vector<std::uint8_t> Data;
    std::string Always;
    SampleList Elements;
    InnerRecord Inner;
};

// The bytes a SampleRecord at its defaults saves as: the always-written
// block, buffer, string, empty list and default record.
const Bytes kDefaultRecord = {
    0x05, 0x01, 0x00,  // chunk 5 block, length 1, 0
    0x08, 0x00,        // chunk 8 buffer, length 0
    0x09, 0x00,        // chunk 9 string, length 0
    0x0A, 0x01, 0x00,  // chunk 10 list, length 1, count 0
    0x0B, 0x01, 0x00,  // chunk 11 record, length 1, closing 00
    0x00,              // end of record
};

// The same record read through a table of its chunks rather than by
// asking it about each chunk: both must read every byte alike.
class TabledSampleRecord : public SampleRecord {
public:
    // Builds the table from this object's own DescribeChunk answers, so loading does not ask the
    // record about each chunk.
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
};

// Typed fixture with no members: every TYPED_TEST in it runs once per type in RecordReadings.
template <class TRecord>
class RecordLoading : public testing::Test {};
using RecordReadings = testing::Types<SampleRecord, TabledSampleRecord>;
TYPED_TEST_SUITE(RecordLoading, RecordReadings);

// Joins byte vectors in order, used to prefix a field's chunk to the default tail of a
// SampleRecord.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ByteStream::Over views the source without copying. Writing is what makes the stream hold bytes
// of its own, so the source stays as it was.
TEST(ByteStream, OverReadsInPlaceAndWritingLeavesTheSourceAlone) {
    const Bytes source = {0x05, 0x81, 0x00, 0x07};
    ByteStream view = ByteStream::Over(source);
    EXPECT_EQ(view.Take(1), source.data()) << "no copy while only reading";
    // 81 00 is the group 1 followed by the group 0, giving 1*128 + 0 = 128; the position then
    // stands at 1 + 2 = 3.
    EXPECT_EQ(ReadCompressedInt(view), 128);

    // Moving the stream keeps its position, so the moved stream continues at 3.
    ByteStream moved = std::move(view);
    EXPECT_EQ(moved.Position(), 3u);
    moved.SetPosition(1);
    moved.WriteU8(0xEE);
    EXPECT_EQ(source, (Bytes{0x05, 0x81, 0x00, 0x07}));
    // TakeBytes hands back the written copy with 0xEE at position 1, while source keeps 0x81.
    EXPECT_EQ(moved.TakeBytes(), (Bytes{0x05, 0xEE, 0x00, 0x07}));
}

// Each value is written as 7-bit groups, highest group first, with bit 7 set on every byte but the
// last. For example, 300 = 2*128 + 44 is written as 0x80|2 = 82 and then 44 = 2C. Negative values
// use their unsigned 32-bit pattern, so -1 takes five bytes, the first being 8F.
TEST(CompressedInt, EncodesAndDecodesTheDocumentedExamples) {
    struct Case {
        std::int32_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {300, {0x82, 0x2C}},
        {16384, {0x81, 0x80, 0x00}},
        {2147483647, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}},
        {-1, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
        {-2, {0x8F, 0xFF, 0xFF, 0xFF, 0x7E}},
        {-2147483647 - 1, {0x88, 0x80, 0x80, 0x80, 0x00}},
    };
    for (const Case& c : cases) {
        ByteStream out;
        WriteCompressedInt(out, c.value);
        EXPECT_EQ(out.Bytes(), c.bytes) << c.value;
        // CompressedIntSize must predict the exact byte count WriteCompressedInt produces, so
        // chunk lengths can be computed before writing.
        EXPECT_EQ(CompressedIntSize(c.value), static_cast<int>(c.bytes.size())) << c.value;
        ByteStream in(c.bytes);
        EXPECT_EQ(ReadCompressedInt(in), c.value) << c.value;
        // Nothing may be left over, which proves the reader stops at the first byte with bit 7
        // clear.
        EXPECT_EQ(in.Remaining(), 0u) << c.value;
    }
}

// Reading accepts more groups than needed. Leading 80 bytes add zero groups, and groups beyond 32
// bits shift out of an unsigned 32-bit accumulator, so only the low 32 bits survive.
TEST(CompressedInt, ReadsPaddedAndOverlongEncodings) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t value;
    };
    const Case cases[] = {
        {"leading empty groups", {0x80, 0x80, 0x05}, 5},
        {"six bytes keep the low 32 bits", {0x81, 0x80, 0x80, 0x80, 0x80, 0x01}, 1},
        {"overflow wraps in unsigned 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, -1},
    };
    for (const Case& c : cases) {
        ByteStream in(c.bytes);
        EXPECT_EQ(ReadCompressedInt(in), c.value) << c.name;
    }
}

TEST(CompressedInt, WithLengthPrefixesTheByteCount) {
    ByteStream out;
    // With the length flag the encoded size comes first: 02, then the two bytes 82 2C for 300.
    WriteCompressedInt(out, 300, true);
    EXPECT_EQ(out.Bytes(), (Bytes{0x02, 0x82, 0x2C}));
}

TEST(LcfString, RoundTripsOpaqueBytes) {
    // The explicit length 8 keeps the embedded NUL and the byte after it; construction from the
    // bare literal would stop at the NUL.
    const std::string text("\x83\x65\x83\x58\x83\x67\0x", 8);  // Shift-JIS, a NUL inside
    ByteStream out;
    WriteLcfString(out, text);
    WriteLcfString(out, "");
    // The first byte is the length prefix, and a string is written as raw bytes with no
    // terminator.
    EXPECT_EQ(out.Bytes().front(), 8);
    EXPECT_EQ(out.Bytes().back(), 0);  // the empty string is the single byte 00
    // Writing and reading share one position, so the stream is rewound before reading back what
    // was written.
    out.SetPosition(0);
    EXPECT_EQ(ReadLcfString(out), text);
    EXPECT_EQ(ReadLcfString(out), "");
}

// Count 100 fits one group (64), 300 needs two (82 2C) and -1 needs five. The chunk length byte
// follows each value's encoded size.
TEST(Record, SavesIntegerChunksAsDocumented) {
    struct Case {
        std::int32_t value;
        Bytes chunk;
    };
    const Case cases[] = {
        {100, {0x03, 0x01, 0x64}},
        {300, {0x03, 0x02, 0x82, 0x2C}},
        {-1, {0x03, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SampleRecord record;
        record.Count = c.value;
        // Chunk 3 comes before everything in kDefaultRecord because chunks are saved in ascending
        // id order.
        const Bytes expected = Concat({c.chunk, kDefaultRecord});
        EXPECT_EQ(record.SaveToBytes(), expected) << c.value;

        SampleRecord loaded;
        ByteStream in(expected);
        loaded.LoadFromStream(in);
        EXPECT_EQ(loaded.Count, c.value);
        // The closing 00 of the record must be consumed, leaving nothing behind.
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(Record, LeavesOutDefaultsAndSkipIfEmptyStrings) {
    InnerRecord inner;
    // InnerRecord at Level 5 matches its default, so only the closing 00 is saved.
    EXPECT_EQ(inner.SaveToBytes(), Bytes{0x00});

    SampleRecord record;
    record.Big = 2147483647;  // default 0: written in full
    // 2147483647 encodes to five bytes, so chunk 4 has length 05.
    EXPECT_EQ(record.SaveToBytes(), Concat({{0x04, 0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F}, kDefaultRecord}));
}

// -0.25 is written as a little-endian IEEE double, with its two nonzero bytes last. The list chunk
// holds count 01, element id 02, chunk 2 with length 01 and value 09, and the element's closing
// 00, six bytes in all.
TYPED_TEST(RecordLoading, SavesEveryKindAndLoadsItBack) {
    SampleRecord record;
    record.Title = "Hero";
    record.Mode = 3;
    record.Enabled = true;
    record.Rate = -0.25;
    record.Data = {0xDE, 0xAD};
    record.Always = "x";
    record.Elements.Obtain(2).Value = 9;
    record.Inner.Level = 7;
    const Bytes bytes = record.SaveToBytes();
    const Bytes expected = {
        0x01, 0x04, 'H',  'e',  'r',  'o',                           // title
        0x05, 0x01, 0x03,                                            // mode block
        0x06, 0x01, 0x01,                                            // enabled flag
        0x07, 0x08, 0,    0,    0,    0,    0,    0,    0xD0, 0xBF,  // rate -0.25, little-endian
        0x08, 0x02, 0xDE, 0xAD,                                      // data buffer
        0x09, 0x01, 'x',                                             // always string
        0x0A, 0x06, 0x01, 0x02, 0x02, 0x01, 0x09, 0x00,              // list: count 1, id 2, value 9, end
        0x0B, 0x04, 0x01, 0x01, 0x07, 0x00,                          // record: level 7, end
        0x00,
    };
    EXPECT_EQ(bytes, expected);

    // Loaded through TypeParam, so the same bytes are read both by asking the record and through
    // its chunk table.
    TypeParam loaded;
    ByteStream in(bytes);
    loaded.LoadFromStream(in);
    EXPECT_EQ(loaded.Title, "Hero");
    EXPECT_EQ(loaded.Mode, 3);
    EXPECT_TRUE(loaded.Enabled);
    EXPECT_EQ(loaded.Rate, -0.25);
    EXPECT_EQ(loaded.Data, (Bytes{0xDE, 0xAD}));
    EXPECT_EQ(loaded.Always, "x");
    ASSERT_EQ(loaded.Elements.Count(), 1);
    EXPECT_EQ(loaded.Elements.Items(0)->Id, 2);
    EXPECT_EQ(loaded.Elements.Items(0)->Value, 9);
    EXPECT_EQ(loaded.Inner.Level, 7);
}

TYPED_TEST(RecordLoading, LoadsToleratedIrregularChunks) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t count;
        std::uint8_t mode;
        std::size_t remaining;
    };
    // In order, the cases check these rules. An integer takes only its value from a longer
    // payload, and the rest of the chunk is skipped. A block of the wrong size is skipped whole.
    // Chunk 2000 (8F 50) is skipped by its length. Chunks may arrive out of order. An integer that
    // runs past its payload or has no bytes leaves the field at its reset value. In the first case
    // the byte EE after the closing 00 is left unread.
    const Case cases[] = {
        {"integer payload longer than its value",
         {0x03, 0x04, 0x07, 0x00, 0x00, 0x00, 0x05, 0x01, 0x02, 0x00, 0xEE},
         7,
         2,
         1},
        {"block of the wrong size keeps its reset value", {0x05, 0x02, 0x09, 0x09, 0x03, 0x01, 0x01, 0x00}, 1, 0, 0},
        {"unknown chunk id 2000", {0x8F, 0x50, 0x02, 0xAA, 0xBB, 0x03, 0x01, 0x04, 0x00}, 4, 0, 0},
        {"chunks out of order", {0x05, 0x01, 0x06, 0x03, 0x01, 0x02, 0x00}, 2, 6, 0},
        {"integer running past its payload is ignored", {0x03, 0x01, 0x81, 0x00}, 0, 0, 0},
        {"zero-length integer is ignored", {0x03, 0x00, 0x05, 0x01, 0x04, 0x00}, 0, 4, 0},
    };
    for (const Case& c : cases) {
        TypeParam record;
        // 99 never appears in the expected values, so every case also shows the field was reset
        // before the chunks were applied.
        record.Count = 99;  // Reset must run first
        ByteStream in(c.bytes);
        record.LoadFromStream(in);
        EXPECT_EQ(record.Count, c.count) << c.name;
        EXPECT_EQ(record.Mode, c.mode) << c.name;
        EXPECT_EQ(in.Remaining(), c.remaining) << c.name;
    }
}

TYPED_TEST(RecordLoading, FixedSizeFieldsReadOnlyFromChunksOfTheirSize) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool enabled;
        double rate;
    };
    // A flag takes any non-zero single byte as true. A double reads only from an eight-byte
    // payload; 2.5 is 40 04 followed by six zero bytes, in little-endian order. Any other size
    // keeps the reset value, which is false or 1.5.
    const Case cases[] = {
        {"flag of one byte, any non-zero byte is true", {0x06, 0x01, 0x02, 0x00}, true, 1.5},
        {"flag of two bytes keeps its reset value", {0x06, 0x02, 0x01, 0x01, 0x00}, false, 1.5},
        {"double of eight bytes", {0x07, 0x08, 0, 0, 0, 0, 0, 0, 0x04, 0x40, 0x00}, false, 2.5},
        {"double of four bytes keeps its reset value", {0x07, 0x04, 0, 0, 0x04, 0x40, 0x00}, false, 1.5},
    };
    for (const Case& c : cases) {
        TypeParam record;
        ByteStream in(c.bytes);
        record.LoadFromStream(in);
        EXPECT_EQ(record.Enabled, c.enabled) << c.name;
        EXPECT_EQ(record.Rate, c.rate) << c.name;
        EXPECT_EQ(in.Remaining(), 0u) << c.name;
    }
}

// A field of each kind that a payload of one byte can fill.
class OneByteRecord : public TCatalogBaseItem {
public:
    OneByteRecord() { OneByteRecord::Reset(); }
    void Reset() override {
        Number = 9;
        Shade = 3;
        Shown = true;
        Kind = 4;
    }
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        switch (id) {
            case 1: data.Integer(&Number, 9, "number"); break;
            // A flag over a uint8_t stores the byte itself rather than just true or false, as the
            // 0xFF case shows.
            case 2: data.Flag(&Shade, 3, "shade"); break;
            case 3: data.Flag(&Shown, true, "shown"); break;
            case 4: data.Block(&Kind, 1, "kind"); break;
        }
    }
    std::int32_t Number = 9;
    std::uint8_t Shade = 3;
    bool Shown = true;
    std::uint8_t Kind = 4;
};

class TabledOneByteRecord : public OneByteRecord {
public:
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
};

template <class TRecord>
class OneBytePayloads : public testing::Test {};
using OneByteReadings = testing::Types<OneByteRecord, TabledOneByteRecord>;
TYPED_TEST_SUITE(OneBytePayloads, OneByteReadings);

TYPED_TEST(OneBytePayloads, EachKindTakesTheByteItsOwnWay) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t number;
        std::uint8_t shade;
        bool shown;
        std::uint8_t kind;
    };
    const Case cases[] = {
        {"bytes below 128",
         {0x01, 0x01, 0x05, 0x02, 0x01, 0x07, 0x03, 0x01, 0x00, 0x04, 0x01, 0x06, 0x00},
         5,
         7,
         false,
         6},
        // An integer byte with bit 7 set announces more bytes than the
        // chunk holds; the flag and the block take the byte whole.
        {"bytes of 128 and above",
         {0x01, 0x01, 0x85, 0x02, 0x01, 0xFF, 0x03, 0x01, 0x80, 0x04, 0x01, 0x80, 0x00},
         9,
         0xFF,
         true,
         0x80},
        {"zero bytes", {0x01, 0x01, 0x00, 0x02, 0x01, 0x00, 0x03, 0x01, 0x00, 0x04, 0x01, 0x00, 0x00}, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        TypeParam record;
        ByteStream in(c.bytes);
        record.LoadFromStream(in);
        EXPECT_EQ(record.Number, c.number) << c.name;
        EXPECT_EQ(record.Shade, c.shade) << c.name;
        EXPECT_EQ(record.Shown, c.shown) << c.name;
        EXPECT_EQ(record.Kind, c.kind) << c.name;
        EXPECT_EQ(in.Remaining(), 0u) << c.name;
    }
}

// Chunk ids and lengths are compressed integers too. A length of 127 still fits one byte, 130
// becomes 81 02 (1*128 + 2), and padded forms such as 80 03 read as 3.
TYPED_TEST(RecordLoading, ReadsChunkIdsAndLengthsOfOneOrMoreBytes) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t alwaysLength;
        std::int32_t count;
    };
    // 130 bytes is the smallest case here whose length needs a second byte.
    const Bytes letters(130, 'a');
    const Case cases[] = {
        {"one-byte id and length", Concat({{0x09, 0x03}, Bytes(3, 'a'), {0x03, 0x01, 0x05, 0x00}}), 3, 5},
        {"length 127, the largest in one byte", Concat({{0x09, 0x7F}, Bytes(127, 'a'), {0x00}}), 127, 0},
        {"length 130 in two bytes", Concat({{0x09, 0x81, 0x02}, letters, {0x03, 0x01, 0x06, 0x00}}), 130, 6},
        {"id 3 padded to two bytes", {0x80, 0x03, 0x01, 0x07, 0x00}, 0, 7},
        {"length padded to two bytes", {0x03, 0x80, 0x01, 0x08, 0x00}, 0, 8},
    };
    for (const Case& c : cases) {
        TypeParam record;
        ByteStream in(c.bytes);
        record.LoadFromStream(in);
        EXPECT_EQ(record.Always.size(), c.alwaysLength) << c.name;
        EXPECT_EQ(record.Count, c.count) << c.name;
        EXPECT_EQ(in.Remaining(), 0u) << c.name;
    }
}

// LoadFromStream must stop right after the record's own 00. Whatever follows, even bytes that look
// like a chunk, is left for the caller.
TYPED_TEST(RecordLoading, StopsRightAfterItsClosingZero) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t count;
        std::size_t left;
    };
    const Case cases[] = {
        {"closing 00 is the last byte", {0x03, 0x01, 0x05, 0x00}, 5, 0},
        {"one byte follows", {0x03, 0x01, 0x05, 0x00, 0x07}, 5, 1},
        {"a chunk-like pair follows", {0x03, 0x01, 0x05, 0x00, 0x03, 0x01}, 5, 2},
        {"nothing but the closing 00", {0x00}, 0, 0},
        {"closing 00 before another 00", {0x00, 0x00}, 0, 1},
    };
    for (const Case& c : cases) {
        TypeParam record;
        ByteStream in(c.bytes);
        record.LoadFromStream(in);
        EXPECT_EQ(record.Count, c.count) << c.name;
        EXPECT_EQ(in.Remaining(), c.left) << c.name;
    }
}

// A record that has chunk 2 only while it holds a value: the first record of
// the class that is saved does not have it.
class SometimesRecord : public TCatalogBaseItem {
public:
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        if (id == 1) data.Integer(&Always, 0, "always");
        if (id == 2 && Extra != 0) data.Integer(&Extra, 0, "extra");
    }
    std::int32_t Always = 0;
    std::int32_t Extra = 0;

protected:
    [[nodiscard]] std::span<const std::int16_t> ChunkIdsDescribedSometimes() const override {
        // A static array, so the returned span still points at live storage after the call.
        static constexpr std::int16_t kExtra[] = {2};
        return kExtra;
    }
};

// The same, without naming chunk 2.
class UndeclaredSometimesRecord : public TCatalogBaseItem {
public:
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        if (id == 2 && Extra != 0) data.Integer(&Extra, 0, "extra");
    }
    std::int32_t Extra = 0;
};

TEST(Record, ChunksDescribedOnlySometimesAreWrittenWhenPresent) {
    SometimesRecord plain;
    plain.Always = 3;
    EXPECT_EQ(plain.SaveToBytes(), (Bytes{0x01, 0x01, 0x03, 0x00}));
    SometimesRecord extra;
    extra.Extra = 9;
    // Always equals its default 0, so only chunk 2 is written.
    EXPECT_EQ(extra.SaveToBytes(), (Bytes{0x02, 0x01, 0x09, 0x00}));
    extra.Always = 200;
    // 200 = 1*128 + 72, which encodes as 81 48, so chunk 1 has length 02.
    EXPECT_EQ(extra.SaveToBytes(), (Bytes{0x01, 0x02, 0x81, 0x48, 0x02, 0x01, 0x09, 0x00}));
}

TEST(Record, AChunkDescribedSometimesButNotNamedIsCaughtWhenChecked) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is made only in builds with assertions";
#else
    // The record without the chunk is saved first, so chunk 2 appears for the first time on the
    // later save and trips the assertion check.
    UndeclaredSometimesRecord plain;
    EXPECT_EQ(plain.SaveToBytes(), Bytes{0x00});
    UndeclaredSometimesRecord extra;
    extra.Extra = 1;
    // Saving a record that describes a chunk not named by ChunkIdsDescribedSometimes throws
    // std::logic_error when assertions are compiled in.
    EXPECT_THROW((void)extra.SaveToBytes(), std::logic_error);
#endif
}

TEST(Record, UnknownChunkDisappearsOnSave) {
    SampleRecord record;
    // The unknown chunk is skipped on load and kept nowhere, so the save matches that of a fresh
    // record.
    ByteStream in(Bytes{0x8F, 0x50, 0x01, 0xAA, 0x00});  // chunk 2000
    record.LoadFromStream(in);
    EXPECT_EQ(record.SaveToBytes(), kDefaultRecord);
}

// A record whose field lives in storage of its own, outside the record.
class BoxedRecord : public TCatalogBaseItem {
public:
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        // The described address points into storage each record owns separately. The table must
        // therefore read into the loading record's own box, not an address taken from another
        // instance.
        if (id == 1) data.Integer(Box.get(), 0, "box");
    }
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    std::unique_ptr<std::int32_t> Box = std::make_unique<std::int32_t>(0);
};

TEST(ChunkTable, AFieldOutsideTheRecordIsReadIntoEachRecordsOwn) {
    BoxedRecord first;
    BoxedRecord second;
    ByteStream firstBytes(Bytes{0x01, 0x01, 0x05, 0x00});
    ByteStream secondBytes(Bytes{0x01, 0x01, 0x06, 0x00});
    first.LoadFromStream(firstBytes);
    second.LoadFromStream(secondBytes);
    // Each record sees its own byte, 5 or 6, so the second load did not write into the first box.
    EXPECT_EQ(*first.Box, 5);
    EXPECT_EQ(*second.Box, 6);
}

// A class derived from one read by table, with a field at an id its base
// does not describe.
class ExtendedRecord : public TabledSampleRecord {
public:
    // Overrides DescribeChunk but inherits LoadingTable, so the table it loads with must reflect
    // this class's chunk 2 as well.
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override {
        if (id == 2) {
            data.Integer(&Extra, 0, "extra");
        } else {
            TabledSampleRecord::DescribeChunk(id, data, reading);
        }
    }
    std::int32_t Extra = 0;
};

TEST(ChunkTable, ADerivedClassIsNotReadByItsBasesTable) {
    // The base class is loaded first, so its table exists before the derived class reads.
    TabledSampleRecord base;
    ByteStream baseBytes(Bytes{0x03, 0x01, 0x02, 0x00});
    base.LoadFromStream(baseBytes);
    ExtendedRecord extended;
    ByteStream extendedBytes(Bytes{0x02, 0x01, 0x09, 0x03, 0x01, 0x04, 0x00});
    extended.LoadFromStream(extendedBytes);
    // Extra is filled from chunk 2, which the base's table does not describe.
    EXPECT_EQ(extended.Extra, 9);
    EXPECT_EQ(extended.Count, 4);
}

TYPED_TEST(RecordLoading, NestedRecordReadingPastItsChunkNeverStepsBack) {
    // Chunk 11 declares 1 byte, but its record is 4 bytes long. Going back
    // to the declared end would parse 01 07 00 as chunks again.
    const Bytes bytes = {0x0B, 0x01, 0x01, 0x01, 0x07, 0x00, 0x03, 0x01, 0x02, 0x00};
    // The nested record reads 01 01 07 00, four bytes, though its chunk declares one. Reading
    // resumes after the nested record's 00, then reads chunk 3 and the outer 00.
    TypeParam record;
    ByteStream in(bytes);
    record.LoadFromStream(in);
    EXPECT_EQ(record.Inner.Level, 7);
    EXPECT_EQ(record.Count, 2);
    EXPECT_EQ(in.Remaining(), 0u);
}

TYPED_TEST(RecordLoading, MalformedInputRaisesStreamReadErrorAtOnce) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool asList;
    };
    // In these cases lengths are negative or run past the end, a list count is 2^31 or 2^31-1 with
    // only one element, input is cut off inside a string, integer, nested list or before the
    // closing 00, or input is empty. Each must throw during the load, not yield partial results.
    const Case cases[] = {
        {"negative chunk length", {0x03, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}, false},
        {"chunk length past the end", {0x09, 0x10, 'a', 'b', 0x00}, false},
        {"huge chunk length", {0x08, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}, false},
        {"list count 2^31 in ten bytes", {0x88, 0x80, 0x80, 0x80, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}, true},
        {"list count 2^31-1 in ten bytes", {0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x02, 0x00, 0x00}, true},
        {"list count beyond its elements", {0x03, 0x01, 0x00, 0x02, 0x00}, true},
        {"truncated string inside a list", {0x01, 0x01, 0x01, 0x05, 'a', 'b', 0x00}, true},
        {"record without its closing 00", {0x03, 0x01, 0x05}, false},
        {"compressed integer cut off", {0x03, 0x01}, false},
        {"truncated nested list", {0x0A, 0x03, 0x02, 0x01, 0x00}, false},
        {"empty input", {}, false},
    };
    for (const Case& c : cases) {
        ByteStream in(c.bytes);
        try {
            if (c.asList) {
                SampleList list;
                list.LoadFromStream(in);
            } else {
                TypeParam record;
                record.LoadFromStream(in);
            }
            // Reached only if the load returned normally. Any exception other than EReadError is
            // not caught and fails the test.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EReadError& error) {
            // Every malformed case reports the same message, whatever went wrong.
            EXPECT_STREQ(error.what(), "Stream read error") << c.name;
        }
    }
}

TEST(Catalog, TruncatedStringRaisesBeforeAllocating) {
    // The length 2^31-1 is followed by a single byte, so the read must check the remaining bytes
    // before reserving room for the string.
    ByteStream in(Bytes{0x87, 0xFF, 0xFF, 0xFF, 0x7F, 'a'});
    EXPECT_THROW((void)ReadLcfString(in), EReadError);
}

TEST(Catalog, FailedListLoadLeavesTheListEmpty) {
    SampleList list;
    list.Obtain(1);
    // The count is 2 and element 1 is complete, but element 2's chunk declares two bytes and has
    // one.
    ByteStream in(Bytes{0x02, 0x01, 0x00, 0x02, 0x02, 0x05});  // second element cut off
    EXPECT_THROW(list.LoadFromStream(in), EReadError);
    // Even the element created by Obtain(1) before the load is gone: a failed list load clears the
    // list.
    EXPECT_EQ(list.Count(), 0);
}

TYPED_TEST(RecordLoading, FailedRecordLoadKeepsWhatWasRead) {
    TypeParam record;
    // Records differ from lists here: chunk 3 was applied before the failure and stays, while Mode
    // keeps its reset 0.
    ByteStream in(Bytes{0x03, 0x01, 0x07, 0x05, 0x01});  // count 7, then mode cut off
    EXPECT_THROW(record.LoadFromStream(in), EReadError);
    EXPECT_EQ(record.Count, 7);
    EXPECT_EQ(record.Mode, 0);
}

TEST(Catalog, LoadsIdsInOrderAndLastRepeatWins) {
    // Ids arrive as 3, 1, 2 and must end sorted by id, with each value still beside its id.
    const Bytes outOfOrder = {
        0x03,                          // count
        0x03, 0x02, 0x01, 0x03, 0x00,  // id 3, value 3
        0x01, 0x02, 0x01, 0x01, 0x00,  // id 1, value 1
        0x02, 0x02, 0x01, 0x02, 0x00,  // id 2, value 2
    };
    const Bytes repeated = {
        0x02,                                            // count
        0x02, 0x01, 0x01, 0x41, 0x02, 0x01, 0x05, 0x00,  // id 2, name "A", value 5
        0x02, 0x02, 0x01, 0x06, 0x00,                    // id 2 again, value 6
    };
    SampleList list;
    ByteStream first(outOfOrder);
    list.LoadFromStream(first);
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.Items(i)->Id, i + 1);
        EXPECT_EQ(list.Items(i)->Value, i + 1);
    }

    ByteStream second(repeated);
    list.LoadFromStream(second);
    // The second load replaces the whole list. The repeated id 2 survives once, with the last
    // copy's value.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Id, 2);
    EXPECT_EQ(list.Items(0)->Name, "");  // the element reset before the second load
    EXPECT_EQ(list.Items(0)->Value, 6);
}

// Elements loaded together share their storage with the lists nested in
// them. Editing, reloading and destroying in any order must not touch
// storage that is gone (the sanitizer build checks this).
TEST(Catalog, NestedListsStayEditableAcrossReloads) {
    // Outer ids 1 to 3 hold 2, 3 and 4 inner elements, each with value id*10 + inner id; outer id
    // 2, for example, holds the values 21, 22 and 23.
    OuterList source;
    for (std::int32_t id = 1; id <= 3; ++id) {
        for (std::int32_t inner = 1; inner <= id + 1; ++inner) {
            source.Obtain(id).Elements.Obtain(inner).Value = id * 10 + inner;
        }
    }
    const Bytes saved = source.SaveToBytes();

    OuterList outer;
    ByteStream first(saved);
    outer.LoadFromStream(first);
    SampleList& nested = outer.Items(1)->Elements;
    // Adds ids 10 to 40 to outer id 2's three elements, 34 in all. Delete(1) then leaves 33 and
    // shifts the later ids down by one.
    for (std::int32_t id = 10; id <= 40; ++id) nested.Obtain(id).Value = id;
    nested.Delete(1);
    outer.Items(0)->Elements.Clear();
    outer.Items(0)->Elements.Append().Value = 7;
    outer.Delete(3);
    EXPECT_EQ(nested.Count(), 33);
    // After id 1 (21) is deleted, the first element is the former inner id 2, whose value is 22.
    EXPECT_EQ(nested.Items(0)->Value, 22);
    EXPECT_EQ(outer.Items(0)->Elements.Items(0)->Value, 7);

    ByteStream alone(outer.Items(1)->Elements.SaveToBytes());
    // Loads one nested list from another's saved bytes, which replaces the 1-element list with 33
    // elements.
    outer.Items(0)->Elements.LoadFromStream(alone);
    EXPECT_EQ(outer.Items(0)->Elements.Count(), 33);

    ByteStream second(saved);
    outer.LoadFromStream(second);
    // Reloading the original bytes must restore exactly what was saved, whatever the edits in
    // between.
    EXPECT_EQ(outer.SaveToBytes(), saved);

    OuterList copy;
    copy.Assign(outer);
    // The copy has to survive the clearing of its source, so Assign must not leave it relying on
    // the source's storage.
    outer.Clear();
    EXPECT_EQ(copy.SaveToBytes(), saved);
}

// An element that counts how many were built.
class CountedItem : public SampleItem {
public:
    explicit CountedItem(std::int32_t id) : SampleItem(id) { ++Built; }
    // Counts constructor calls across all instances. The test sets it to 0 right before loading.
    static inline int Built = 0;
};

// A list that holds the elements 1 to 3 only, or refuses any other.
class ThreeHeld : public TCatalogOf<CountedItem> {
public:
    bool RefuseOthers = false;

protected:
    // Decides per element id whether a load keeps the element. With RefuseOthers set, it throws
    // EReadError for ids outside 1 to 3 instead.
    bool HoldsOnLoad(std::int32_t id) const override {
        const bool held = id >= 1 && id <= 3;
        if (!held && RefuseOthers) throw EReadError("element " + std::to_string(id));
        return held;
    }
    // Returns 3, the number of ids in 1 to 3 that HoldsOnLoad accepts.
    std::size_t MostHeldOnLoad() const override { return 3; }
};

TEST(Catalog, ElementsTheListDoesNotHoldArePassedOverUnbuilt) {
    // 120 elements, each with chunk 2 = its id, of which 1 to 3 are held.
    Bytes listed = {0x78};
    // Each element is its id, chunk 2 with length 1 and the id as value, then 00. Ids up to 120
    // stay below 128, so each fits one byte; the count byte 0x78 is 120.
    for (std::uint8_t id = 1; id <= 120; ++id) listed.insert(listed.end(), {id, 0x02, 0x01, id, 0x00});
    ThreeHeld list;
    CountedItem::Built = 0;
    ByteStream stream(listed);
    list.LoadFromStream(stream);
    EXPECT_EQ(stream.Remaining(), 0u);
    // Only the three held elements were constructed. The other 117 were read past without being
    // built.
    EXPECT_EQ(CountedItem::Built, 3);
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Items(i)->Value, i + 1);

    // An element passed over is read as strictly as one that is held.
    const Bytes damaged = {0x02, 0x01, 0x00, 0x07, 0x02, 0x05, 0x01, 0x00};
    ByteStream damagedStream(damaged);
    EXPECT_THROW(list.LoadFromStream(damagedStream), EReadError);
    // The failed load also discards elements 1 to 3 from the earlier successful load.
    EXPECT_EQ(list.Count(), 0);

    // A list may refuse instead.
    list.RefuseOthers = true;
    ByteStream refused(listed);
    // The first element outside 1 to 3, id 4, makes HoldsOnLoad throw, and the list ends up empty
    // as for any failed load.
    EXPECT_THROW(list.LoadFromStream(refused), EReadError);
    EXPECT_EQ(list.Count(), 0);
}

// A list element read by its class's table that finishes loading in AfterLoad.
class TabledItem : public SampleItem {
public:
    using SampleItem::SampleItem;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    // Runs once an element's chunks are read. Doubled thus shows that table-read elements still
    // reach this step.
    void AfterLoad() override { Doubled = Value * 2; }
    std::int32_t Doubled = 0;
};

// Of the same size, but takes its value from chunk 3: a table of TabledItem
// would pass that chunk over.
class ThirdChunkItem : public TabledItem {
public:
    using TabledItem::TabledItem;
    // Adds chunk 3 ahead of the inherited description, so chunk 3 fills Value for this class only.
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override {
        if (id == 3) {
            data.Integer(&Value, 0, "value");
        } else {
            TabledItem::DescribeChunk(id, data, reading);
        }
    }
};

class ThirdChunkList : public TCatalogOf<TabledItem> {
protected:
    // The list places elements of another class in the storage it hands over. Reading them must
    // therefore follow the placed object's own description rather than TabledItem's table.
    TCatalogItem* PlaceItemForLoading(void* storage, std::int32_t id) const override {
        // The storage is sized for TabledItem, so placement new of a larger class would overrun
        // it; the assertion stops the build if the sizes ever differ.
        static_assert(sizeof(ThirdChunkItem) == sizeof(TabledItem));
        return new (storage) ThirdChunkItem(id);
    }
};

TEST(Catalog, ElementsReadByTheirClassTableStillFinishInAfterLoad) {
    const Bytes listed = {
        0x02,                                            // count
        0x01, 0x02, 0x01, 0x05, 0x00,                    // id 1, value 5
        0x02, 0x01, 0x01, 0x41, 0x02, 0x01, 0x06, 0x00,  // id 2, name "A", value 6
    };
    TCatalogOf<TabledItem> list;
    ByteStream in(listed);
    list.LoadFromStream(in);
    ASSERT_EQ(list.Count(), 2);
    // Element 1 had value 5, so AfterLoad set Doubled to 10.
    EXPECT_EQ(list.Items(0)->Doubled, 10);
    EXPECT_EQ(list.Items(1)->Name, "A");
    EXPECT_EQ(list.Items(1)->Doubled, 12);
}

TEST(Catalog, ElementsOfAnotherClassThanTheListsAreReadTheirOwnWay) {
    const Bytes listed = {0x01, 0x01, 0x03, 0x01, 0x07, 0x00};  // count 1, id 1, chunk 3 = 7
    ThirdChunkList list;
    ByteStream in(listed);
    list.LoadFromStream(in);
    ASSERT_EQ(list.Count(), 1);
    // Value came from chunk 3, which TabledItem does not describe. AfterLoad still ran, giving 14.
    EXPECT_EQ(list.Items(0)->Value, 7);
    EXPECT_EQ(list.Items(0)->Doubled, 14);
}

// LoadedFromStream stays true after a load even when the list read has zero elements, and Clear
// turns it back to false.
TEST(Catalog, LoadedFromStreamTellsALoadedEmptyListFromACleared) {
    SampleList list;
    EXPECT_FALSE(list.LoadedFromStream());
    ByteStream empty(Bytes{0x00});
    list.LoadFromStream(empty);
    EXPECT_TRUE(list.LoadedFromStream());
    list.Clear();
    EXPECT_FALSE(list.LoadedFromStream());
}

TEST(Catalog, EmptyListSavesAsOneZeroByte) {
    SampleList list;
    // The single byte is the element count 0; a list has no closing byte of its own.
    EXPECT_EQ(list.SaveToBytes(), Bytes{0x00});
}

// Lists element ids by index, which is also ascending id order.
std::vector<std::int32_t> IdsOf(const SampleList& list) {
    std::vector<std::int32_t> ids;
    // The cast turns the int count into the size_t reserve takes.
    ids.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Items(i)->Id);
    return ids;
}

// Obtain inserts an id in sorted position or returns the existing element, and Append uses one
// past the highest id (5 here). Delete removes one id and moves every later id down by one,
// keeping the values.
TEST(Catalog, ObtainAppendDeleteKeepIdOrder) {
    SampleList list;
    list.Obtain(4);
    list.Obtain(2);
    list.Append();
    list.Obtain(3);
    EXPECT_EQ(IdsOf(list), (std::vector<std::int32_t>{2, 3, 4, 5}));
    list.Obtain(1);
    EXPECT_EQ(&list.Obtain(3), list.Items(2));

    list.Items(2)->Value = 33;
    list.Items(3)->Value = 44;
    list.Delete(2);
    EXPECT_EQ(IdsOf(list), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(list.Find(2)->Value, 33);
    EXPECT_EQ(list.Find(3)->Value, 44);
    // Deleting an id not in the list changes nothing.
    list.Delete(9);
    EXPECT_EQ(list.Count(), 4);
}

// Out-of-range ids and indexes return nullptr rather than failing. In the sparse list, Find looks
// up by id, so id 3 is found at index 1 and the gap id 2 is not found.
TEST(Catalog, FindAndItemsAnswerNothingOutOfRange) {
    SampleList dense;
    for (int i = 0; i < 4; ++i) dense.Append();
    EXPECT_EQ(dense.Find(5), nullptr);
    EXPECT_EQ(dense.Find(0), nullptr);
    EXPECT_EQ(dense.Items(4), nullptr);
    EXPECT_EQ(dense.Items(-1), nullptr);

    SampleList sparse;
    sparse.Obtain(1);
    sparse.Obtain(3);
    sparse.Obtain(7);
    ASSERT_NE(sparse.Find(3), nullptr);
    EXPECT_EQ(sparse.Find(3)->Id, 3);
    EXPECT_EQ(sparse.Find(2), nullptr);
}

TEST(Catalog, AssignCopiesElementsByIdIntoFreshElements) {
    SampleList source;
    source.Obtain(2).Value = 20;
    source.Obtain(5).Name = "five";
    SampleList target;
    target.Obtain(1).Value = 1;
    // Assign drops the target's own element 1 and keeps only the source's ids.
    target.Assign(source);
    EXPECT_EQ(IdsOf(target), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(target.Find(2)->Value, 20);
    EXPECT_EQ(target.Find(5)->Name, "five");
    // The copies are new elements, not shared with the source.
    EXPECT_NE(target.Find(2), source.Find(2));
}

TEST(Record, AssignCopiesThroughSerialisationAndKeepsNestedIdentity) {
    SampleRecord source;
    source.Title = "t";
    source.Rate = 2.0;
    source.Elements.Obtain(1).Value = 3;
    SampleRecord target;
    const SampleList* elements = &target.Elements;
    // Copies field values into the target's existing members, so the address of the nested list
    // taken before Assign still holds.
    target.Assign(source);
    EXPECT_EQ(target.Title, "t");
    EXPECT_EQ(target.Rate, 2.0);
    EXPECT_EQ(&target.Elements, elements);
    ASSERT_EQ(target.Elements.Count(), 1);
    EXPECT_EQ(target.Elements.Items(0)->Value, 3);
    // Equal saved bytes show that every field, defaults included, matches the source.
    EXPECT_EQ(target.SaveToBytes(), source.SaveToBytes());
}

}  // namespace
}  // namespace vandrel
