#include "state/SaveData.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/LD_Switch.h"
#include "data/LD_System.h"

namespace vandrel {
namespace {

TEST(SaveDataTest, ObjectsAreHeldByTheirChunkIdAndResetForANewGame) {
    TLcfgSaveData save;
    TLcfMusic& music = save.Create<TLcfMusic>(TSavedObjectId::System);
    TLcfSwitch& names = save.Create<TLcfSwitch>(TSavedObjectId::CommonEvents);
    EXPECT_FALSE(save.Complete());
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
    save.Object(TSavedObjectId::System)->SaveToStream(stream);
    // Chunk 1, length 4, "Town", then the record's closing 00.
    EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{0x01, 0x04, 'T', 'o', 'w', 'n', 0x00}));

    music.FileName = "Cave";
    stream.SetPosition(0);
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

}  // namespace
}  // namespace vandrel
