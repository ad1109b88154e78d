/*
 * Tests for loading and saving the game database: each test builds a byte image of a file in
 * memory, or writes one to a temporary folder, loads it into a fresh TLcfGameDatabase and checks
 * the lists, system record and vocabulary it produces. Files are the header followed by top-level
 * chunks, each a compressed-integer id and length and then a payload that may hold further chunks
 * ended by a zero byte. Failed loads must raise EReadError with one fixed message. Saving is
 * checked for byte-exact round trips and for when the save counter goes up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LD_TestSupport.h"
#include "data/DataBaseObj.h"
#include "data/ForeignDatabaseFixture.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TestHelpers.h"

namespace vandrel {
namespace {

using testing::Bytes;
using testing::Chunk;

// Twelve-byte database header that every test file starts with; the first byte equals the count of
// characters after it.
const Bytes kHeader = {0x0B, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I', 'O'};

// Joins byte runs in order; an empty list gives an empty vector.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Appends the given chunks to a copy of kHeader, so WithHeader({}) is a file with no chunks at
// all.
Bytes WithHeader(std::initializer_list<Bytes> chunks) {
    Bytes file = kHeader;
    for (const Bytes& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

// Obtain(5) before loading shows that LoadFromBytes resets the database first: afterwards only the
// default switch with id 1 remains.
TEST(Database, HeaderOnlyGivesTheDefaults) {
    TLcfGameDatabase database;
    database.Switches().Obtain(5);
    database.LoadFromBytes(WithHeader({}));

    ASSERT_EQ(database.Switches().Count(), 1);
    EXPECT_EQ(database.Switches().Items(0)->Id, 1);
    EXPECT_EQ(database.Switches().Items(0)->Name, "");
    ASSERT_EQ(database.Variables().Count(), 1);
    EXPECT_EQ(database.Vocabulary().Word(95), "");
    const TLcfSystem& system = database.System();
    EXPECT_EQ(system.StartingMemberCount, 1);
    EXPECT_EQ(system.StartingMember(0), 1);
    EXPECT_EQ(system.StartingMember(1), 0);
    for (int i = 0; i < TLcfSystem::kMusicCount; ++i) EXPECT_EQ(system.SystemMusic(i).FileName, "(OFF)");
    for (int i = 0; i < TLcfSystem::kSoundCount; ++i) EXPECT_EQ(system.SystemSound(i).FileName, "(OFF)");
    EXPECT_EQ(system.SaveCounter, 0);
}

// Variables chunk: count 1, element id 2, name chunk of length 1 holding "v", then the element's
// zero terminator. Switches are absent and keep their default.
TEST(Database, MissingSwitchChunkLeavesOneUnnamedSwitch) {
    TLcfGameDatabase database;
    database.LoadFromBytes(WithHeader({Chunk(0x18, {{0x01, 0x02, 0x01, 0x01, 'v', 0x00}})}));
    ASSERT_EQ(database.Switches().Count(), 1);
    EXPECT_EQ(database.Switches().Items(0)->Name, "");
    ASSERT_EQ(database.Variables().Count(), 1);
    EXPECT_EQ(database.Variables().Items(0)->Id, 2);
    EXPECT_EQ(database.Variables().Items(0)->Name, "v");
}

// Each case must fail with EReadError and this exact message; loading without an error counts as a
// test failure rather than being ignored.
TEST(Database, MalformedFilesRaiseStreamReadError) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // In the negative-length case the compressed integer 8F FF FF FF 7F builds 0xFFFFFFFF, which
    // is -1 as int32; in the list-count case 88 80 80 80 00 is 8 shifted left by 28, that is 2^31.
    const Case cases[] = {
        {"empty file", {}},
        {"map header", {0x0A, 'B', 'G', 'U', 'P', 'Q', 'C', 'K', 'P', 'V', 'I'}},
        {"save header", {0x0B, 'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a'}},
        {"header cut off", {0x0B, 'B', 'G', 'U'}},
        {"negative top-level length", WithHeader({{0x17, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}})},
        {"top-level length past the end", WithHeader({{0x63, 0x20, 0x00}})},
        {"list count 2^31", WithHeader({{0x17, 0x05, 0x88, 0x80, 0x80, 0x80, 0x00}})},
        {"chunk id without length", WithHeader({{0x17}})},
        {"truncated system record", WithHeader({{0x16, 0x03, 0x11, 0x05, 'a'}})},
        {"switch name longer than the file", WithHeader({{0x17, 0x05, 0x01, 0x01, 0x01, 0x7F, 'a'}})},
    };
    // A new database per case keeps a partly loaded file from affecting the next one.
    for (const Case& c : cases) {
        TLcfGameDatabase database;
        try {
            database.LoadFromBytes(c.bytes);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EReadError& error) {
            EXPECT_STREQ(error.what(), "Stream read error") << c.name;
        }
    }
}

// The switches chunk declares length 1 but its contents run six bytes. The loader must carry on
// from where the object stopped reading instead of going back to the declared end, or the
// variables chunk would be misread.
TEST(Database, TopLevelObjectReadingPastItsLengthNeverStepsBack) {
    const Bytes file = WithHeader({
        {0x17, 0x01,                                         // switches, declared length 1 but 6 bytes long
         0x01, 0x01, 0x01, 0x01, 'a', 0x00},                 //   count 1, id 1, name "a"
        Chunk(0x18, {{0x01, 0x01, 0x01, 0x01, 'b', 0x00}}),  // variables follow right after
    });
    TLcfGameDatabase database;
    database.LoadFromBytes(file);
    EXPECT_EQ(database.Switches().Switch(1).Name, "a");
    EXPECT_EQ(database.Variables().Variable(1).Name, "b");
}

// What loading `file` gives: the error, or the database saved again.
std::string OutcomeOfLoading(const Bytes& file) {
    TLcfGameDatabase database;
    try {
        database.LoadFromBytes(file);
    } catch (const Exception& error) {
        return std::string("error: ") + error.what();
    }
    const Bytes saved = database.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep);
    return std::string(saved.begin(), saved.end());
}

// Large files load their objects side by side on the processor's cores,
// small ones in order. An unknown chunk of a quarter megabyte after the
// header must not change what a file loads as, whether it loads or fails.
TEST(Database, LargeFilesLoadAsSmallOnesDo) {
    // Chunk id 99 with a length of 300 * 1024 and that many bytes of 0x5A: large enough to make
    // the file count as large, and unknown, so it should be skipped.
    ByteStream filler;
    WriteCompressedInt(filler, 99);
    WriteCompressedInt(filler, 300 * 1024);
    filler.Write(Bytes(300 * 1024, 0x5A).data(), 300 * 1024);
    const Bytes foreign = testing::ForeignDatabase();
    const Bytes switchA = Chunk(0x17, {{0x01, 0x01, 0x01, 0x01, 'a', 0x00}});
    const Bytes switchB = Chunk(0x17, {{0x01, 0x02, 0x01, 0x01, 'b', 0x00}});
    struct Case {
        const char* name;
        Bytes body;  // what follows the header
        bool loads;
    };
    const Case cases[] = {
        {"another program's file", Bytes(foreign.begin() + 12, foreign.end()), true},
        {"object twice: the last wins", Concat({switchA, switchB}), true},
        {"object reading past its length",
         Concat({{0x17, 0x01, 0x01, 0x01, 0x01, 0x01, 'a', 0x00}, Chunk(0x18, {{0x01, 0x01, 0x01, 0x01, 'b', 0x00}})}),
         true},
        {"damaged object among sound ones", Concat({switchA, {0x0B, 0x03, 0x01, 0x01, 0x05}, switchB}), false},
        {"truncated system record", {0x16, 0x03, 0x11, 0x05, 'a'}, false},
        {"last chunk past the end", Concat({switchA, {0x63, 0x20, 0x00}}), false},
    };
    for (const Case& c : cases) {
        const Bytes small = Concat({kHeader, c.body});
        const Bytes large = Concat({kHeader, filler.Bytes(), c.body});
        const std::string expected = OutcomeOfLoading(small);
        // rfind with position 0 tests only for the "error: " prefix; the case loads exactly when
        // the outcome lacks it.
        EXPECT_EQ(expected.rfind("error: ", 0) != 0, c.loads) << c.name << ": " << expected.substr(0, 40);
        // The large file must give the same saved bytes or the same error text as the small one.
        EXPECT_EQ(OutcomeOfLoading(large), expected) << c.name;
    }
}

// The fixture lists switch 1 twice, so the count stays 2 and the later name "One" replaces "X".
TEST(Database, LoadsAFileWrittenByAnotherProgram) {
    TLcfGameDatabase database;
    database.LoadFromBytes(testing::ForeignDatabase());

    ASSERT_EQ(database.Switches().Count(), 2);
    EXPECT_EQ(database.Switches().Switch(1).Name, "One");
    EXPECT_EQ(database.Switches().Switch(2).Name, "Two");
    ASSERT_EQ(database.Variables().Count(), 1);
    EXPECT_EQ(database.Variables().Variable(3).Name, "Var");

    const TLcfSystem& system = database.System();
    EXPECT_EQ(system.SaveCounter, 7);
    EXPECT_EQ(system.StartingMemberCount, 2);
    EXPECT_EQ(system.StartingMember(0), 5);
    EXPECT_EQ(system.StartingMember(1), 7);
    EXPECT_EQ(system.SystemMusic(0).FileName, "Theme");
    EXPECT_EQ(system.SystemMusic(0).Volume, 50);
    EXPECT_EQ(system.SystemMusic(0).Tempo, 100);
    EXPECT_EQ(system.SystemMusic(1).FileName, "(OFF)");
    EXPECT_EQ(system.TeleportEraseTransition, 0);
    EXPECT_EQ(system.TeleportShowTransition, 4);

    const TLcfVocabulary& vocabulary = database.Vocabulary();
    EXPECT_EQ(vocabulary.Word(95), "G");
    // Bytes are kept as stored, without conversion from Shift-JIS.
    EXPECT_EQ(vocabulary.Word(1), "\x82\xA0");
    ASSERT_NE(vocabulary.ShopWords(1), nullptr);
    EXPECT_EQ(vocabulary.ShopWords(1)->Greeting, "Hi");
    // The shop greeting of style 1 and word 54 are the same text, since ShopWords reads its fields
    // from the word ids.
    EXPECT_EQ(vocabulary.Word(54), "Hi");
}

// Saving, loading the result and saving again must give identical bytes; Keep stops the save
// counter from changing between the two saves.
TEST(Database, SaveAndLoadGiveBackTheSameDatabase) {
    TLcfGameDatabase database;
    database.LoadFromBytes(testing::ForeignDatabase());
    const Bytes saved = database.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep);

    TLcfGameDatabase reloaded;
    reloaded.LoadFromBytes(saved);
    EXPECT_EQ(reloaded.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep), saved);
    EXPECT_EQ(reloaded.System().SystemMusic(0), database.System().SystemMusic(0));
    EXPECT_EQ(reloaded.Switches().Switch(1).Name, "One");
}

// Only the database's whole-file save increments the counter, and it increments the in-memory
// record too: 7 becomes 8 in both database and reloaded. Assign and the system record's own
// SaveToBytes leave it unchanged.
TEST(Database, WritingTheFileRaisesTheSaveCounterButCopyingDoesNot) {
    TLcfGameDatabase database;
    database.System().SaveCounter = 7;

    TLcfSystem copy;
    copy.Assign(database.System());
    EXPECT_EQ(copy.SaveCounter, 7);
    EXPECT_EQ(database.System().SaveCounter, 7);
    (void)database.System().SaveToBytes();
    EXPECT_EQ(database.System().SaveCounter, 7);

    TLcfGameDatabase reloaded;
    reloaded.LoadFromBytes(database.SaveToBytes());
    EXPECT_EQ(database.System().SaveCounter, 8);
    EXPECT_EQ(reloaded.System().SaveCounter, 8);
    reloaded.LoadFromBytes(database.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep));
    EXPECT_EQ(reloaded.System().SaveCounter, 8);
}

// Switch and Variable accept ids 1 to Count only; a default database holds one of each, so id 1
// works and 0, -1 and 2 throw.
TEST(Database, CheckedLookupsRaiseTheirMessages) {
    TLcfGameDatabase database;
    // Id 1 exists by default, so this lookup must not throw.
    EXPECT_NO_THROW((void)database.Switches().Switch(1));
    struct Case {
        const char* name;
        std::function<void()> lookup;
        const char* message;
    };
    const Case cases[] = {
        {"switch 2", [&] { (void)database.Switches().Switch(2); }, "Invalid Switch"},
        {"switch 0", [&] { (void)database.Switches().Switch(0); }, "Invalid Switch"},
        {"variable -1", [&] { (void)database.Variables().Variable(-1); }, "Invalid Variable"},
        {"variable 2", [&] { (void)database.Variables().Variable(2); }, "Invalid Variable"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testing::MessageOf(c.lookup), c.message) << c.name;
    }
}

// Chunk 21 holds the member count and chunk 22 the members as 16-bit little-endian values.
// StartingMember returns a stored value only for an index below the count with a full pair of
// bytes behind it, and 0 otherwise: with count 1 and bytes 04 00 09 00, member 1 is 0 even though
// 9 is stored.
TEST(System, StartingMembersOnlyFromTheStoredArray) {
    struct Case {
        const char* name;
        Bytes chunks;
        std::vector<std::int32_t> members;  // StartingMember(0..3)
    };
    const Case cases[] = {
        {"count above the array", {0x15, 0x01, 0x03, 0x16, 0x02, 0x04, 0x00, 0x00}, {4, 0, 0, 0}},
        {"count below the array", {0x15, 0x01, 0x01, 0x16, 0x04, 0x04, 0x00, 0x09, 0x00, 0x00}, {4, 0, 0, 0}},
        {"odd array length", {0x15, 0x01, 0x02, 0x16, 0x03, 0x04, 0x00, 0x09, 0x00}, {4, 0, 0, 0}},
        {"no array", {0x15, 0x01, 0x02, 0x16, 0x00, 0x00}, {0, 0, 0, 0}},
        {"negative count", {0x15, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TLcfSystem system;
        ByteStream in(c.chunks);
        system.LoadFromStream(in);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(system.StartingMember(i), c.members[static_cast<std::size_t>(i)]) << c.name << " " << i;
        EXPECT_EQ(system.StartingMember(-1), 0) << c.name;

        // Count and array go back to disk as they were read.
        TLcfSystem again;
        // The raw count and bytes are written back unchanged, even when they disagree with each
        // other.
        ByteStream saved(system.SaveToBytes());
        again.LoadFromStream(saved);
        EXPECT_EQ(again.StartingMemberCount, system.StartingMemberCount) << c.name;
        EXPECT_EQ(again.StartingMemberBytes, system.StartingMemberBytes) << c.name;
    }
}

// Slots 1 to 5 are chunks 11 to 15. The slot 1 value 9C 80 05 decodes as 28 * 16384 + 5 = 458757,
// whose low 16 bits give 5.
TEST(System, TestPlayerEquipmentKeepsTheLow16Bits) {
    const Bytes bytes = {
        0x01,                          // count
        0x01,                          // id 1
        0x01, 0x01, 0x03,              // actor 3
        0x0B, 0x03, 0x9C, 0x80, 0x05,  // slot 1: 458757 = 0x70005
        0x0F, 0x01, 0x02,              // slot 5: 2
        0x00,
    };
    TLcfTestPlayer party;
    ByteStream in(bytes);
    party.LoadFromStream(in);
    const TLcfTestPlayerItem& member = *party.Items(0);
    EXPECT_EQ(member.ActorId, 3);
    // Level is not in the bytes, so it keeps its default of 1.
    EXPECT_EQ(member.Level, 1);
    const std::int32_t expected[] = {5, 0, 0, 0, 2};
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(member.Equipment(slot), expected[slot]) << slot;
    EXPECT_EQ(member.Equipment(5), 0);
    EXPECT_EQ(member.Equipment(-1), 0);
}

// Assign copies only from an object of the same class; a sound passed to a music object's Assign
// leaves the target as it was.
TEST(System, MusicAndSoundCopyFieldByFieldOnlyFromTheirOwnClass) {
    TLcfMusic music;
    music.FileName = "Battle1";
    music.Tempo = 120;
    TLcfMusic copy;
    copy.Assign(music);
    EXPECT_EQ(copy, music);

    TLcfSound sound;
    sound.FileName = "Bell";
    copy.Assign(sound);  // another class: nothing happens
    EXPECT_EQ(copy, music);
    TLcfSound soundCopy;
    soundCopy.Assign(sound);
    EXPECT_EQ(soundCopy, sound);
    soundCopy.Balance = 0;
    EXPECT_FALSE(soundCopy == sound);
}

// Word(id) is set to its own number, so each shop or inn field shows which word id it is read
// from. ShopWords takes styles 0 to 2 and InnWords styles 0 to 1; out of range both give nullptr.
TEST(Vocabulary, WordSetsMapToTheirChunks) {
    TLcfVocabulary vocabulary;
    for (int id = 1; id <= 160; ++id) vocabulary.SetWord(id, std::to_string(id));
    struct Case {
        int style;
        const std::string* field;
        const char* expected;
    };
    const TLcfShopWords& shop0 = *vocabulary.ShopWords(0);
    const TLcfShopWords& shop2 = *vocabulary.ShopWords(2);
    const TLcfInnWords& inn0 = *vocabulary.InnWords(0);
    const TLcfInnWords& inn1 = *vocabulary.InnWords(1);
    const Case cases[] = {
        {0, &shop0.Greeting, "41"},           {0, &shop0.SellThanks, "51"},         {2, &shop2.Greeting, "67"},
        {2, &shop2.BuyThanks, "74"},          {0, &inn0.GreetingBeforePrice, "80"}, {0, &inn0.CancelChoice, "84"},
        {1, &inn1.GreetingBeforePrice, "85"}, {1, &inn1.StayChoice, "88"},
    };
    for (const Case& c : cases) EXPECT_EQ(*c.field, c.expected) << c.expected;
    EXPECT_EQ(vocabulary.ShopWords(3), nullptr);
    EXPECT_EQ(vocabulary.ShopWords(-1), nullptr);
    EXPECT_EQ(vocabulary.InnWords(2), nullptr);
    // Ids that hold no text stay empty: 38, the unused 52/53/65/66, 90, 154.
    for (int id : {38, 52, 53, 65, 66, 90, 91, 94, 109, 154}) EXPECT_EQ(vocabulary.Word(id), "") << id;
    EXPECT_EQ(vocabulary.Word(153), "153");
}

// Every string chunk is written even when empty, as its id and a zero length, and the record ends
// with a zero id; the loop stops there and counts 120 chunks.
TEST(Vocabulary, WritesEveryStringEvenWhenEmpty) {
    TLcfVocabulary vocabulary;
    const Bytes bytes = vocabulary.SaveToBytes();
    // 37 battle texts, 33 shop and 10 inn words, 40 menu texts: id + 00 each.
    int chunks = 0;
    ByteStream in(bytes);
    for (;;) {
        const std::int32_t id = ReadCompressedInt(in);
        if (id == 0) break;
        EXPECT_EQ(ReadCompressedInt(in), 0) << id;
        ++chunks;
    }
    EXPECT_EQ(chunks, 37 + 33 + 10 + 40);
}

// Each test gets its own temporary folder, which is deleted afterwards together with any files
// written into it.
class DatabaseFileTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = testing::CreateUniqueTempFolder("vandrel-db-"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The file name Load looks for in the folder.
    std::string File() const { return (folder_ / "VANDREL.ldb").string(); }

    std::filesystem::path folder_;
};

// Load skips the reset and reload when the file is unchanged; variable 9 is not in the file, so it
// survives only if no reset happened.
TEST_F(DatabaseFileTest, UnchangedFileIsNotResetBetweenLoads) {
    platform::WriteWholeFile(File(), WithHeader({Chunk(0x17, {{0x01, 0x01, 0x01, 0x01, 's', 0x00}})}));
    TLcfGameDatabase database;
    database.Load(folder_.string());
    EXPECT_EQ(database.Switches().Switch(1).Name, "s");

    // The variables are not in the file: only a reset would undo this.
    database.Variables().Obtain(9);
    database.Load(folder_.string());
    EXPECT_NE(database.Variables().Find(9), nullptr);
    EXPECT_EQ(database.Switches().Switch(1).Name, "s");

    // A changed file resets everything first.
    platform::WriteWholeFile(File(), WithHeader({Chunk(0x17, {{0x01, 0x01, 0x01, 0x02, 's', 't', 0x00}})}));
    database.Load(folder_.string());
    EXPECT_EQ(database.Variables().Find(9), nullptr);
    EXPECT_EQ(database.Switches().Switch(1).Name, "st");
}

// The name is matched without regard to letter case.
TEST_F(DatabaseFileTest, FindsTheFileInAnyLetterCase) {
    platform::WriteWholeFile((folder_ / "vandrel.LDB").string(),
                             WithHeader({Chunk(0x17, {{0x01, 0x01, 0x01, 0x01, 'c', 0x00}})}));
    TLcfGameDatabase database;
    database.Load(folder_.string());
    EXPECT_EQ(database.Switches().Switch(1).Name, "c");
}

TEST_F(DatabaseFileTest, MissingFileRaisesFileError) {
    TLcfGameDatabase database;
    EXPECT_THROW(database.Load(folder_.string()), EFileError);
}

// Save writes to a path and increments the counter from 0 to 1 before writing, and the file holds
// that value; LoadFile reads a path directly instead of searching a folder.
TEST_F(DatabaseFileTest, SaveWritesTheFileAndCountsTheSave) {
    TLcfGameDatabase database;
    database.Switches().Obtain(1).Name = "door";
    database.Save(File());
    TLcfGameDatabase loaded;
    loaded.LoadFile(File());
    EXPECT_EQ(loaded.Switches().Switch(1).Name, "door");
    EXPECT_EQ(loaded.System().SaveCounter, 1);
}

}  // namespace
}  // namespace vandrel
