/*
 * Tests the save file model, which holds one object per chunk id from 100 to 114 and writes a
 * signature followed by every chunk in id order. TCounter is the smallest saved object, a single
 * integer field, and CounterSave places fourteen of them after the save's own header so that each
 * chunk's bytes can be predicted. The tests check reset and round trips for single objects, the
 * exact header and file encodings, loading that passes over unknown chunks, read errors on damaged
 * input, and reading the header while ignoring the rest of the file.
 */
#include "state/SaveData.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include <string>
#include <vector>

#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "platform/Exception.h"

namespace vandrel {
namespace {

TEST(SaveDataTest, ObjectsAreHeldByTheirChunkIdAndResetForANewGame) {
    TLcfgSaveData save;
    TLcfMusic& music = save.Create<TLcfMusic>(TSavedObjectId::System);
    TLcfSwitch& names = save.Create<TLcfSwitch>(TSavedObjectId::CommonEvents);
    EXPECT_FALSE(save.Complete());
    // An id that was never created has no object, so Complete stays false until all of them exist.
    EXPECT_EQ(save.Object(TSavedObjectId::Screen), nullptr);

    music.FileName = "Town";
    music.Volume = 40;
    names.Obtain(3).Name = "door open";
    save.ResetAll();
    EXPECT_EQ(music.FileName, "(OFF)");  // a record's own new-game state
    EXPECT_EQ(music.Volume, 100);
    EXPECT_EQ(names.Count(), 0);  // a list without one starts empty
}

TEST(SaveDataTest, EachObjectWritesAndReadsItsOwnEncoding) {
    TLcfgSaveData save;
    TLcfMusic& music = save.Create<TLcfMusic>(TSavedObjectId::System);
    music.FileName = "Town";
    ByteStream stream;
    // The object writes only its own record: field 1 with a length and its text, then the closing
    // 00. It writes no chunk id of the save.
    save.Object(TSavedObjectId::System)->SaveToStream(stream);
    // Chunk 1, length 4, "Town", then the record's closing 00.
    EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{0x01, 0x04, 'T', 'o', 'w', 'n', 0x00}));

    music.FileName = "Cave";
    stream.SetPosition(0);
    // Rewinding and loading the same bytes replaces "Cave" with the saved "Town", which shows the
    // stream read back what was written.
    save.Object(TSavedObjectId::System)->LoadFromStream(stream);
    EXPECT_EQ(music.FileName, "Town");
}

TEST(SaveDataTest, CompleteWithAllFifteen) {
    TLcfgSaveData save;
    // The header is its own; the others come from the game.
    for (int id = TLcfgSaveData::kFirstChunk + 1; id < TLcfgSaveData::kFirstChunk + TLcfgSaveData::kObjectCount; ++id) {
        EXPECT_FALSE(save.Complete()) << id;
        save.Create<TLcfMusic>(static_cast<TSavedObjectId>(id));
    }
    EXPECT_TRUE(save.Complete());
}

// A saved object of one integer chunk (id 1, default 0).
class TCounter : public TCatalogBaseItem {
public:
    TCounter() { Reset(); }
    // The third argument goes unused. Only field 1 is described, so its default of 0 is what Reset
    // restores.
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        if (id == 1) data.Integer(&Value, 0, "value");
    }
    void Reset() override { Value = 0; }
    std::int32_t Value = 0;
};

using Bytes = std::vector<std::uint8_t>;

Bytes Signature() { return {0x0B, 'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a'}; }

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The header and fourteen counters, counter i holding `values[i]`.
struct CounterSave {
    CounterSave() {
        for (int i = 0; i < 14; ++i) {
            // Counter i sits at chunk 101 + i, so counters[0] is chunk 101 and counters[3] is
            // chunk 104.
            counters[static_cast<std::size_t>(i)] =
                &save.Create<TCounter>(static_cast<TSavedObjectId>(TLcfgSaveData::kFirstChunk + 1 + i));
        }
    }
    TLcfgSaveData save;
    std::array<TCounter*, 14> counters{};
};

TEST(SaveDataTest, TheHeaderRecordsTimeFirstMemberAndFourFaces) {
    TLcfgSaveHeader header;
    header.Time = 2.5;  // 1 January 1900, noon
    header.Name = "Ann";
    header.Level = 3;
    header.Hp = 200;
    header.SetFace(0, "F", 2);
    header.SetFace(3, "G", 7);
    const Bytes bytes = header.SaveToBytes();
    // Hp 200 is written in two bytes, 0x81 0x48, which is 1 × 128 + 72. Face 0 takes fields 0x15
    // and 0x16 and face 3 takes 0x1B and 0x1C, so each face slot uses two field ids.
    EXPECT_EQ(bytes, (Bytes{0x01, 0x08, 0,   0,    0,    0,    0,    0,    0x04, 0x40,  // 2.5 as a little-endian double
                            0x0B, 0x03, 'A', 'n',  'n',  0x0C, 0x01, 0x03, 0x0D, 0x02, 0x81, 0x48,  // 200
                            0x15, 0x01, 'F', 0x16, 0x01, 0x02, 0x1B, 0x01, 'G',  0x1C, 0x01, 0x07, 0x00}));
    EXPECT_EQ(header.FaceName(3), "G");
    EXPECT_EQ(header.FaceIndex(0), 2);
    // A slot outside 0 to 3 gives an empty name and index 0 instead of failing.
    EXPECT_EQ(header.FaceName(4), "");
    EXPECT_EQ(header.FaceIndex(-1), 0);

    // A game saved with an empty party: only the time.
    TLcfgSaveHeader empty;
    empty.Time = 2.5;
    EXPECT_EQ(empty.SaveToBytes(), (Bytes{0x01, 0x08, 0, 0, 0, 0, 0, 0, 0x04, 0x40, 0x00}));
    header.Reset();
    EXPECT_EQ(header.Time, 0.0);
    EXPECT_EQ(header.Name, "");
    EXPECT_EQ(header.FaceName(3), "");
}

TEST(SaveDataTest, TheFileIsTheSignatureThenFifteenChunksInIdOrder) {
    CounterSave file;
    file.counters[0]->Value = 5;   // chunk 101
    file.counters[13]->Value = 1;  // chunk 114
    Bytes expected = Signature();
    // The empty header chunk is id 0x64 with length 1, holding only its 00. Chunk 0x65 has length
    // 4: field 1, length 1, the value 5, then 00.
    expected.insert(expected.end(), {0x64, 0x01, 0x00, 0x65, 0x04, 0x01, 0x01, 0x05, 0x00});
    for (int id = 0x66; id <= 0x71; ++id) expected.insert(expected.end(), {static_cast<std::uint8_t>(id), 0x01, 0x00});
    expected.insert(expected.end(), {0x72, 0x04, 0x01, 0x01, 0x01, 0x00});
    EXPECT_EQ(file.save.SaveToBytes(), expected);
}

TEST(SaveDataTest, LoadingReadsEachChunkWherePresentAndSkipsUnknownOnes) {
    const Bytes header = {0x64, 0x01, 0x00};
    const Bytes chunk101 = {0x65, 0x04, 0x01, 0x01, 0x05, 0x00};
    const Bytes chunk104 = {0x68, 0x04, 0x01, 0x01, 0x07, 0x00};
    // Chunk 120 is in no object's range. Its three bytes are skipped by its length without being
    // parsed, so they never reach ObjectLoaded.
    const Bytes chunk120 = {0x78, 0x03, 0xAA, 0xBB, 0xCC};
    struct Case {
        const char* name;
        Bytes file;
        std::int32_t system;
        std::int32_t party;
        std::vector<int> loaded;
    };
    const Case cases[] = {
        {"every chunk", Concat({Signature(), header, chunk101, chunk104}), 5, 7, {100, 101, 104}},
        {"an extra chunk 120 is passed over",
         Concat({Signature(), header, chunk101, chunk120, chunk104}),
         5,
         7,
         {100, 101, 104}},
        {"a file that stops after a whole chunk", Concat({Signature(), header, chunk101}), 5, 0, {100, 101}},
        {"the signature alone", Signature(), 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CounterSave file;
        std::vector<int> loaded;
        int finished = 0;
        file.save.ObjectLoaded = [&](TSavedObjectId id) { loaded.push_back(static_cast<int>(id)); };
        // LoadingFinished fires once per load even when the file ends early, as in the last two
        // cases.
        file.save.LoadingFinished = [&] { ++finished; };
        ByteStream stream(c.file);
        file.save.LoadFromStream(stream);
        EXPECT_EQ(file.counters[0]->Value, c.system);
        EXPECT_EQ(file.counters[3]->Value, c.party);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(loaded, c.loaded);
    }
}

TEST(SaveDataTest, DamagedFilesRaiseTheReadError) {
    const Bytes header = {0x64, 0x01, 0x00};
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"another signature", Concat({Bytes{0x0B, 'L', 'c', 'f', 'M', 'a', 'p', 'U', 'n', 'i', 't'}, header})},
        {"a signature too long",
         Concat({Bytes{0x0C, 'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a', '!'}, header})},
        {"garbage", Bytes(64, 0xFF)},
        {"a chunk running past the end", Concat({Signature(), header, Bytes{0x65, 0x09, 0x01, 0x01, 0x05, 0x00}})},
        {"a chunk cut inside its length", Concat({Signature(), header, Bytes{0x65}})},
        {"chunk id 0", Concat({Signature(), Bytes{0x00, 0x00}})},
        // The record in chunk 101 lacks its closing 00 inside the chunk:
        // it must not read on into chunk 102.
        {"an object running past its chunk",
         Concat({Signature(), header, Bytes{0x65, 0x03, 0x01, 0x01, 0x05}, Bytes{0x66, 0x01, 0x00}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CounterSave file;
        ByteStream stream(c.file);
        EXPECT_THROW(file.save.LoadFromStream(stream), EReadError);
        // For this case the test asserts only that loading throws. It makes no claim about
        // CheckLayout, which checks chunk framing rather than what a chunk holds.
        if (std::string(c.name) != "an object running past its chunk") {
            EXPECT_THROW(TLcfgSaveData::CheckLayout(c.file), EReadError);
        }
    }
}

TEST(SaveDataTest, TheHeaderIsReadWithoutLookingAtTheRest) {
    CounterSave file;
    file.save.Header().Time = 2.5;
    file.save.Header().Name = "Ann";
    Bytes bytes = file.save.SaveToBytes();
    // The header chunk: id, length, then time (10 bytes), name (5) and 00.
    const std::size_t end = Signature().size() + 2 + 16;
    // The first 20 bytes are enough, because HeaderEnd needs only the header chunk's id and length
    // to find where it ends.
    ASSERT_EQ(TLcfgSaveData::HeaderEnd(std::span(bytes).first(20)), end);
    // Whatever follows the header is not read.
    bytes.resize(end);
    // These 40 bytes of 0xFF would be a read error if ReadHeader looked past the header.
    bytes.insert(bytes.end(), 40, 0xFF);
    TLcfgSaveHeader header;
    TLcfgSaveData::ReadHeader(bytes, header);
    EXPECT_EQ(header.Time, 2.5);
    EXPECT_EQ(header.Name, "Ann");

    // A file that begins with another chunk, or stops inside the header,
    // leaves the header reset.
    for (const Bytes& bad : {Concat({Signature(), Bytes{0x65, 0x01, 0x00}}), Bytes(bytes.begin(), bytes.begin() + 20),
                             Bytes{'g', 'a', 'r', 'b', 'a', 'g', 'e'}}) {
        header.Name = "stale";
        // Each failure resets the header before the exception escapes, so the stale name does not
        // survive.
        EXPECT_THROW(TLcfgSaveData::ReadHeader(bad, header), EReadError);
        EXPECT_EQ(header.Name, "");
        EXPECT_EQ(header.Time, 0.0);
    }
}

}  // namespace
}  // namespace vandrel
