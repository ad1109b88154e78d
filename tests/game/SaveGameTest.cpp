#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/GameObjects.h"
#include "game/GameTestSupport.h"
#include "orvale/OrvaleImage.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "state/LGD_Event.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Ship.h"
#include "support/SceneSlots.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& path) { return platform::ReadWholeFile(path); }

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A game of four actors with faces, three items, maps 1 and 2 (map 1 with
// two events), one common event; the party starts on map 1 with actors 1
// and 2, and the save clock stands still.
class SaveGameTest : public ::testing::Test {
protected:
    SaveGameTest() {
        const std::string folder = (player.folder.Path() / "game").string();
        testing::WriteSmallGame(folder, true);
        TLcfGameDatabase database;
        for (int id = 1; id <= 4; ++id) {
            TCatalogItem& actor = database.Actors().Obtain(id);
            actor.Name = "Actor" + std::to_string(id);
            auto& record = static_cast<TLcfPlayerItem&>(actor);
            record.FaceName = "Faces";
            record.FaceIndex = id + 2;
            record.CharSetName = "Walker" + std::to_string(id);
            record.CharIndex = id + 1;
        }
        for (int id = 1; id <= 3; ++id) database.Items().Obtain(id);
        database.CommonEvents().Append();
        database.Save(folder + "/" + TLcfGameDatabase::kFileName);

        TLcfMapIndex mapTree;
        mapTree.Obtain(1);
        mapTree.Obtain(2);
        // Area 3 lies on map 1; area 4 on a map the game does not have.
        TLcfMapIndexItem& area = static_cast<TLcfMapIndexItem&>(mapTree.Obtain(3));
        area.Kind = TLcfMapIndexItem::kAreaKind;
        area.ParentId = 1;
        TLcfMapIndexItem& stray = static_cast<TLcfMapIndexItem&>(mapTree.Obtain(4));
        stray.Kind = TLcfMapIndexItem::kAreaKind;
        stray.ParentId = 8;
        mapTree.StartPosition.PartyMapId = 1;
        mapTree.Save(folder + "/" + TLcfMapIndex::kFileName);
        TLcfMap map;
        map.ResizeLayers();
        map.Events.Obtain(1).X = 2;
        map.Events.Obtain(2).X = 5;
        map.SaveToFile(folder + "/Map0001.lmu");
        TLcfMap other;
        other.ResizeLayers();
        other.SaveToFile(folder + "/Map0002.lmu");
        OrvaleImage faces;
        faces.Width = 192;
        faces.Height = 192;
        faces.Pixels.assign(192 * 192, 0);
        std::filesystem::create_directories(folder + "/FaceSet");
        WriteFile(folder + "/FaceSet/Faces.xyz", WriteImage(faces, OrvaleImageFormat::Xyz));

        game().SaveClock = [] { return 46000.25; };
        game().Show();
        // A new game places the party without a map scene to show it.
        testing::InstallIdleScenes(game());
        StartOnMap(1, 3, 4);
        game().Party().AddMember(1);
        game().Party().AddMember(2);
    }

    void StartOnMap(std::int32_t mapId, std::int32_t x, std::int32_t y) {
        game().Walkers().Hero().SetPosition(mapId, x, y);
        game().World().State().EnterMap(true);
    }

    // Every saved object but the header, as it would be written.
    std::vector<Bytes> RunningObjects() {
        std::vector<Bytes> all;
        for (int id = 101; id <= 114; ++id) {
            ByteStream stream;
            game().SaveData().Object(static_cast<TSavedObjectId>(id))->SaveToStream(stream);
            all.push_back(stream.Bytes());
        }
        return all;
    }
    Bytes RunningState() {
        Bytes all;
        for (const Bytes& object : RunningObjects()) all.insert(all.end(), object.begin(), object.end());
        return all;
    }

    // Changes something in most saved objects.
    void Play() {
        game().System().SetSwitch(3, true);
        game().System().SetVariable(7, 1234);
        game().Party().AddGold(500);
        game().Party().AddItem(2, 5);
        game().Party().AddMember(3);
        game().Actors().Find(1)->Hp = 1;
        game().Walkers().Hero().SetPosition(1, 6, 7);
        game().Walkers().Vehicle(TLcfgShip::kBoat).SetPosition(2, 1, 1);
        game().TeleportTargets().SetTarget(2, 5, 5, false, 0);
        game().World().State().SetEncounterSteps(40);
        game().World().Screen().StartTint(10, 20, 30, 40, 0);
        game().Events().MapEvents().Find(2)->X = 9;
    }

    std::string SaveFolder() { return (player.folder.Path() / "game").string() + "/"; }

    GameObjects& game() { return *player.game; }

    static shell::RunFlags Flags() {
        shell::RunFlags flags;
        flags.Seed = 7;
        return flags;
    }

    HeadlessGame player{Flags()};
};

TEST_F(SaveGameTest, SlotsOneToFifteenAreTwoDigitFilesInTheSaveFolder) {
    EXPECT_EQ(game().SlotPath(3), SaveFolder() + "Save03.lsd");
    EXPECT_EQ(game().SlotPath(15), SaveFolder() + "Save15.lsd");
    for (int slot : {0, -1, 16, 100, -2147483647}) {
        SCOPED_TRACE(slot);
        try {
            (void)game().SlotPath(slot);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "Invalid Save Slot");
        }
        EXPECT_THROW(game().SaveGame(slot), Exception);
        EXPECT_THROW((void)game().LoadGame(slot), Exception);
        EXPECT_FALSE(game().LoadHeader(slot));
    }
    EXPECT_TRUE(std::filesystem::is_empty(player.folder.Path() / "game") == false);
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() + "Save00.lsd"));
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() + "Save16.lsd"));

    // A game folder that cannot be written saves in the user's data folder
    // under the game folder's name.
    player.files->SetExeReadOnly(true);
    game().SaveGame(1);
    EXPECT_TRUE(std::filesystem::exists(player.folder.Path() / "data/vandrel/game/Save01.lsd"));
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() + "Save01.lsd"));
}

TEST_F(SaveGameTest, TheHeaderIsRebuiltFromTheFirstFourMembers) {
    game().Actors().Find(1)->Hp = 17;
    game().SaveGame(4);
    const Bytes file = ReadFile(game().SlotPath(4));
    ASSERT_GE(file.size(), 14u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 13),
              (Bytes{0x0B, 'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a', 0x64}));

    game().SaveData().Header().Reset();
    ASSERT_TRUE(game().LoadHeader(4));
    const TLcfgSaveHeader& header = game().SaveHeader();
    EXPECT_EQ(header.Time, 46000.25);
    EXPECT_EQ(header.Name, "Actor1");
    EXPECT_EQ(header.Level, 1);
    EXPECT_EQ(header.Hp, 17);
    EXPECT_EQ(header.FaceName(0), "Faces");
    EXPECT_EQ(header.FaceIndex(0), 3);
    EXPECT_EQ(header.FaceIndex(1), 4);
    EXPECT_EQ(header.FaceName(2), "");
    // The slot saved to is remembered, and saved with the game.
    EXPECT_EQ(game().System().LastSaveSlot, 4);

    // An empty party: only the time.
    game().Party().RemoveMember(1);
    game().Party().RemoveMember(2);
    game().SaveGame(5);
    ASSERT_TRUE(game().LoadHeader(5));
    EXPECT_EQ(game().SaveHeader().Time, 46000.25);
    EXPECT_EQ(game().SaveHeader().Name, "");
    EXPECT_EQ(game().SaveHeader().FaceName(0), "");
}

TEST_F(SaveGameTest, AHeaderIsReadFromASlotOnlyWhenItsFileBeginsWithOne) {
    EXPECT_FALSE(game().AnySaveExists());
    EXPECT_FALSE(game().LoadHeader(2));  // no file
    WriteFile(game().SlotPath(2), Bytes(300, 0xA5));
    EXPECT_FALSE(game().LoadHeader(2));
    EXPECT_EQ(game().SaveHeader().Time, 0.0);
    EXPECT_FALSE(game().AnySaveExists());

    game().SaveGame(9);
    // Damage everything after the header: the header alone still reads.
    Bytes file = ReadFile(game().SlotPath(9));
    const std::size_t end = TLcfgSaveData::HeaderEnd(file);
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(end), file.end(), 0xFF);
    WriteFile(game().SlotPath(9), file);
    EXPECT_TRUE(game().LoadHeader(9));
    EXPECT_EQ(game().SaveHeader().Name, "Actor1");
    EXPECT_TRUE(game().AnySaveExists());
}

TEST_F(SaveGameTest, AGameLoadsBackAsItWasSaved) {
    Play();
    game().SaveGame(2);
    const std::vector<Bytes> saved = RunningObjects();
    EXPECT_FALSE(std::filesystem::exists(game().SlotPath(2) + ".tmp"));

    game().NewGame();
    StartOnMap(2, 0, 0);
    EXPECT_EQ(game().System().Variable(7), 0);
    ASSERT_TRUE(game().LoadGame(2));

    EXPECT_EQ(game().System().Variable(7), 1234);
    EXPECT_TRUE(game().System().Switch(3));
    EXPECT_EQ(game().Party().Gold, 500);
    EXPECT_EQ(game().Party().Members, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(game().Actors().Find(1)->Hp, 1);
    EXPECT_EQ(game().Walkers().Hero().MapId, 1);
    EXPECT_EQ(game().Walkers().Hero().X, 6);
    EXPECT_EQ(game().Map().Id, 1);  // the party's map was entered
    EXPECT_EQ(game().Walkers().Vehicle(TLcfgShip::kBoat).MapId, 2);
    EXPECT_EQ(game().Events().MapEvents().Find(2)->X, 9);
    EXPECT_EQ(game().World().State().EncounterSteps(), 40);
    EXPECT_EQ(game().SaveHeader().Name, "Actor1");
    const std::vector<Bytes> after = RunningObjects();
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], saved[i]) << "chunk " << 101 + i;
    EXPECT_FALSE(game().LoadGame(3));  // no file
}

TEST_F(SaveGameTest, AFileThatStopsAfterChunk103LeavesTheRestAtNewGameValues) {
    Play();
    game().SaveGame(1);
    Bytes file = ReadFile(game().SlotPath(1));
    // Walk the chunks up to the end of 103.
    ByteStream stream(file);
    (void)ReadLcfString(stream);
    for (int id = 100; id <= 103; ++id) {
        ASSERT_EQ(ReadCompressedInt(stream), id);
        const std::int32_t length = ReadCompressedInt(stream);
        stream.SetPosition(stream.Position() + static_cast<std::size_t>(length));
    }
    file.resize(stream.Position());
    WriteFile(game().SlotPath(1), file);
    ASSERT_EQ(std::filesystem::file_size(game().SlotPath(1)), file.size());
    game().ResetGameState();
    const std::vector<std::int32_t> newGameParty = game().Party().Members;
    game().Party().AddMember(4);

    ASSERT_TRUE(game().LoadGame(1));
    EXPECT_EQ(game().System().Variable(7), 1234);  // chunk 101
    EXPECT_EQ(game().Party().Gold, 0);             // chunk 109, not in the file
    EXPECT_EQ(game().Party().Members, newGameParty);
    EXPECT_EQ(game().Walkers().Hero().MapId, 0);
}

TEST_F(SaveGameTest, AFileThatFailsLeavesTheRunningGameAsItWas) {
    Play();
    game().SaveGame(1);
    const Bytes good = ReadFile(game().SlotPath(1));
    game().System().SetVariable(7, 77);
    game().Walkers().Hero().SetPosition(1, 2, 2);
    // A graphic set by a move route and a pan: the party's record holds them,
    // entering the map would set them anew.
    game().Walkers().Hero().SpriteName = "Route";
    game().Walkers().Hero().SetPanOffset(1000);
    const Bytes running = RunningState();

    // A copy of the good file whose party stands on map `mapId`.
    const auto withPartyOn = [&](std::int32_t mapId) {
        game().Walkers().Hero().MapId = mapId;
        Bytes file = game().SaveData().SaveToBytes();
        game().Walkers().Hero().MapId = 1;
        return file;
    };
    const Bytes onMissingMap = withPartyOn(9);
    const Bytes onNegativeMap = withPartyOn(-5);
    Bytes boatOnMissingMap;
    {
        TLcfgShip& boat = game().Walkers().Vehicle(TLcfgShip::kBoat);
        boat.MapId = 12;
        boatOnMissingMap = game().SaveData().SaveToBytes();
        boat.MapId = 2;
    }
    ASSERT_EQ(RunningState(), running);
    Bytes cutInside(good.begin(), good.end() - 3);
    Bytes badSignature = good;
    badSignature[4] = 'X';
    // The actors' list in chunk 108 claims more elements than it holds.
    Bytes badObject = good;
    {
        ByteStream stream(good);
        (void)ReadLcfString(stream);
        for (;;) {
            const std::int32_t id = ReadCompressedInt(stream);
            const std::int32_t length = ReadCompressedInt(stream);
            if (id == 108) break;
            stream.SetPosition(stream.Position() + static_cast<std::size_t>(length));
        }
        badObject[stream.Position()] = 0x7F;
    }

    struct Case {
        const char* name;
        const Bytes* file;
        const char* message;
    };
    const Case cases[] = {
        {"cut inside the last chunk", &cutInside, "Stream read error"},
        {"another signature", &badSignature, "Stream read error"},
        {"an object that cannot be read", &badObject, "Stream read error"},
        {"the party on a map the game lacks", &onMissingMap, "Map0009.lmu"},
        {"the party on a map id below 1", &onNegativeMap, "map -5:"},
        {"the boat on a map the game lacks", &boatOnMissingMap, "Map0012.lmu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(game().SlotPath(6), *c.file);
        try {
            (void)game().LoadGame(6);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_EQ(game().System().Variable(7), 77);
        EXPECT_EQ(game().Walkers().Hero().X, 2);
        EXPECT_EQ(game().Map().Id, 1);
        EXPECT_EQ(RunningState(), running);
    }
}

TEST_F(SaveGameTest, IdsTheGameDoesNotHaveAreDroppedOrMapped) {
    game().System().Scene = 200;
    game().TeleportTargets().SetTarget(7, 1, 1, false, 0);  // map 7 does not exist
    game().TeleportTargets().SetTarget(2, 5, 5, false, 0);
    game().TeleportTargets().SetTarget(3, 6, 6, false, 0);  // the area on map 1
    game().TeleportTargets().SetTarget(4, 6, 6, false, 0);  // the area on no map
    game().TeleportTargets().SetEscapeTarget(3, 2, 2, false, 0);
    game().SaveGame(1);
    // The map loses event 2 without being saved again (same save counter),
    // so the saved events are taken.
    const std::string mapFile = SaveFolder() + "Map0001.lmu";
    TLcfMap map;
    map.LoadFromFile(mapFile);
    map.Events.Remove(2);
    WriteFile(mapFile, map.SaveToBytes(TLcfMap::SaveCounterMode::Keep));

    ASSERT_TRUE(game().LoadGame(1));
    EXPECT_EQ(game().System().Scene, 0);
    EXPECT_EQ(game().TeleportTargets().Find(7), nullptr);
    EXPECT_NE(game().TeleportTargets().Find(2), nullptr);
    EXPECT_NE(game().TeleportTargets().Find(3), nullptr);
    EXPECT_EQ(game().TeleportTargets().Find(4), nullptr);
    EXPECT_EQ(game().TeleportTargets().EscapeTarget().MapId, 3);
    EXPECT_NE(game().Events().MapEvents().Find(1), nullptr);
    EXPECT_EQ(game().Events().MapEvents().Find(2), nullptr);
}

// The map is entered as soon as the party is read, while the actors and the
// party still hold the new game's: the hero must show the loaded leader.
TEST_F(SaveGameTest, TheHeroShowsTheLoadedLeader) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> startingMembers;
        std::function<void()> play;
        const char* sprite;
        std::int32_t index;
    };
    const Case cases[] = {
        {"the leader changed", {1, 2}, [&] { game().Party().RemoveMember(1); }, "Walker2", 3},
        {"the leader's graphic set by an event",
         {1, 2},
         [&] { game().Actors().Find(1)->SetCharset("Changed", 6, false); },
         "Changed",
         6},
        {"a game that starts without a party", {}, [&] { game().Party().AddMember(4); }, "Walker4", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().Database().System().SetStartingMembers(c.startingMembers);
        game().ResetGameState();
        StartOnMap(1, 3, 4);
        c.play();
        game().Walkers().Hero().RefreshSprite();
        game().SaveGame(1);

        game().ResetGameState();
        StartOnMap(2, 0, 0);
        ASSERT_TRUE(game().LoadGame(1));
        EXPECT_EQ(game().Walkers().Hero().SpriteName, c.sprite);
        EXPECT_EQ(game().Walkers().Hero().SpriteIndex, c.index);
    }
}

// The save remembers the map file's save counter: a map saved again by the
// editor since starts its events anew.
TEST_F(SaveGameTest, EventStatesAreTakenOnlyFromASaveOfTheSameMapFile) {
    game().Events().MapEvents().Find(2)->X = 9;
    game().SaveGame(1);
    ASSERT_TRUE(game().LoadGame(1));
    EXPECT_EQ(game().Events().MapEvents().Find(2)->X, 9);

    const std::string mapFile = SaveFolder() + "Map0001.lmu";
    TLcfMap map;
    map.LoadFromFile(mapFile);
    WriteFile(mapFile, map.SaveToBytes(TLcfMap::SaveCounterMode::Increase));
    ASSERT_TRUE(game().LoadGame(1));
    EXPECT_EQ(game().Events().MapEvents().Find(2)->X, 5);  // as the map places it
}

// A save from elsewhere names files only through the resolver: a picture
// name that leaves the game folder finds nothing, so the game loads with
// that picture undrawn and the picture outside is never read.
TEST_F(SaveGameTest, NamesInASaveCannotReachOutsideTheGame) {
    OrvaleImage secret;
    secret.Width = 2;
    secret.Height = 2;
    secret.Pixels.assign(4, 1);
    const Bytes secretBytes = WriteImage(secret, OrvaleImageFormat::Bmp);
    std::ofstream(player.folder.Path() / "secret.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(secretBytes.data()), static_cast<std::streamsize>(secretBytes.size()));
    game().System().SetVariable(7, 5);
    game().World().Pictures().Picture(1)->FileName = "../../secret";
    game().SaveGame(1);
    game().World().Pictures().Picture(1)->FileName.clear();
    game().System().SetVariable(7, 6);
    ASSERT_TRUE(game().LoadGame(1));
    EXPECT_EQ(game().System().Variable(7), 5);
    EXPECT_EQ(game().World().Pictures().Picture(1)->FileName, "../../secret");
    EXPECT_EQ(game().World().Pictures().Picture(1)->Sheet.Width(), 0);
}

// A save interrupted at any step leaves the old file as it was and
// loadable; a failure says so, and a killed save leaves at most a stray
// temporary file that the next save replaces.
TEST_F(SaveGameTest, AnInterruptedSaveNeverHarmsTheOldFile) {
    game().System().SetVariable(7, 1);
    game().SaveGame(1);
    const Bytes old = ReadFile(game().SlotPath(1));
    game().System().SetVariable(7, 2);

    for (platform::WriteStep step : {platform::WriteStep::Create, platform::WriteStep::Write,
                                     platform::WriteStep::Flush, platform::WriteStep::Rename}) {
        for (platform::WriteOutcome outcome : {platform::WriteOutcome::Fail, platform::WriteOutcome::Die}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + "/" + std::to_string(static_cast<int>(outcome)));
            platform::SetWriteSeam([&](platform::WriteStep at, const std::string&) {
                return at == step ? outcome : platform::WriteOutcome::Proceed;
            });
            if (outcome == platform::WriteOutcome::Fail) {
                EXPECT_THROW(game().SaveGame(1), EFileError);
                EXPECT_FALSE(std::filesystem::exists(game().SlotPath(1) + ".tmp"));
            } else {
                EXPECT_THROW(game().SaveGame(1), EAbort);
            }
            platform::SetWriteSeam({});
            EXPECT_EQ(ReadFile(game().SlotPath(1)), old);
            game().System().SetVariable(7, 3);
            ASSERT_TRUE(game().LoadGame(1));
            EXPECT_EQ(game().System().Variable(7), 1);
            game().System().SetVariable(7, 2);
        }
    }
    // After a killed save, the next one goes through.
    game().SaveGame(1);
    EXPECT_FALSE(std::filesystem::exists(game().SlotPath(1) + ".tmp"));
    game().System().SetVariable(7, 0);
    ASSERT_TRUE(game().LoadGame(1));
    EXPECT_EQ(game().System().Variable(7), 2);
}

}  // namespace
}  // namespace vandrel
