#pragma once
// The interpreter's world with a live map: a 20 x 15 map of ground with one
// water cell, the party, the three vehicles and two map events, the screen
// effects and the pictures, all reachable through the script environment.
// The roster names the characters by their references (10001 party, 10002
// boat, 10003 ship, 10004 airship, else event ids); the scene records the
// transfers it is asked for.

#include <map>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_MapTree.h"
#include "platform/HeadlessAudio.h"
#include "script/ScriptFixture.h"
#include "state/CharacterFixture.h"
#include "state/LGD_Party.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_Ship.h"

namespace vandrel::testing {

// Lower tiles: ground is chip 18 with terrain 4, water chip 20 with terrain 2.
inline constexpr std::int32_t kGroundTile = 5000;
inline constexpr std::int32_t kWaterTile = 5002;
inline constexpr int kGroundTerrain = 4;
inline constexpr int kWaterTerrain = 2;

class MapRoster : public FakeRoster {
public:
    TLcfgCharacter* Character(std::int32_t id) override {
        const auto found = Characters.find(id);
        return found != Characters.end() ? found->second : nullptr;
    }
    std::map<std::int32_t, TLcfgCharacter*> Characters;
};

// The map state enters the party's map, as the owner of the game does.
class PartyMapHost : public testing::RosterMapHost {
public:
    std::int32_t PartyMapId() const override { return Party != nullptr ? Party->MapId : MapId; }
    const TLcfgCharacter* Party = nullptr;
};

class TransferScene : public FakeScene {
public:
    struct Request {
        int MapId, X, Y;
        bool operator==(const Request&) const = default;
    };
    void RequestTransfer(int mapId, int x, int y, int /*direction*/) override { Requests.push_back({mapId, x, y}); }
    // Moves the party as the field scene would, without entering a map.
    void PerformTransfer() override {
        ++Performs;
        if (Requests.empty() || Party == nullptr) return;
        const Request& r = Requests.back();
        Party->TLcfgCharacter::SetPosition(r.MapId, r.X, r.Y);
    }
    std::vector<Request> Requests;
    int Performs = 0;
    TLcfgCharacter* Party = nullptr;
};

class MapScriptWorld : public ScriptWorld {
public:
    MapScriptWorld() {
        TLcfGameDatabase& database = world.database;
        TLcfChipSetItem& chips = database.ChipSets().Obtain(1);
        chips.SetTerrainOfChip(18, kGroundTerrain);
        chips.SetTerrainOfChip(20, kWaterTerrain);
        database.ChipSets().Obtain(2);
        tree.Obtain(1);
        map.SetChipSets(&database.ChipSets());
        map.SetGameFolder(world.game.Path().string());
        map.Width = 20;
        map.Height = 15;
        map.AfterLoad();
        for (std::uint16_t& cell : map.Lower.Cells()) cell = kGroundTile;
        for (std::uint16_t& cell : map.Upper.Cells()) cell = 10000;
        map.Lower.Cells()[static_cast<std::size_t>(3 * map.Width + 7)] = kWaterTile;
        mapHost.Party = &party;
        mapState.SetHost(&mapHost);
        mapState.Attach(nullptr, &screen, &pictures);
        mapState.SetChipset(1);

        party.SetVehicles(&boat, &ship, &airship);
        party.TLcfgCharacter::SetPosition(1, 5, 5);
        boat.SetPosition(1, 2, 2);
        ship.SetPosition(1, 12, 2);
        airship.SetPosition(1, 14, 2);
        event1.SetPosition(1, 8, 8);
        event2.SetPosition(1, 10, 9);
        mapHost.Events = {{1, 8, 8}, {2, 10, 9}};
        mapHost.Roster = {&event1, &event2, &party, &boat, &ship, &airship};

        mapRoster.Characters = {{10001, &party},   {10002, &boat}, {10003, &ship},
                                {10004, &airship}, {1, &event1},   {2, &event2}};
        transferScene.Party = &party;
        environment.Roster = &mapRoster;
        environment.Host = &transferScene;
        environment.MapState = &mapState;
        environment.Screen = &screen;
        environment.Pictures = &pictures;
        environment.Audio = &world.cantrel;
        world.cantrel.CantrelCreate();
    }

    // Runs `text` on the map interpreter for one frame, as event `eventId`.
    void Run(const ScriptText& text, std::int32_t eventId = 0) {
        LoadMap(text, eventId);
        mapScripter.RunMap();
    }

    // Executes the first line of `text` alone, as event `eventId`: the wait
    // it sets is seen before any frame has counted it down.
    void RunOne(const ScriptText& text, std::int32_t eventId = 0) {
        LoadMap(text, eventId);
        mapScripter.ExecuteCommand();
    }

    // The party rides vehicle 0 boat, 1 ship, 2 airship.
    void Ride(int vehicle) {
        party.Aboard = true;
        party.VehicleKind = vehicle + 1;
        mapRoster.Vehicle = vehicle;
        TLcfgCharacter* ridden = party.Vehicle(vehicle + 1);
        ridden->SetPosition(party.MapId, party.X, party.Y);
    }

    platform::HeadlessAudio& Audio() { return static_cast<platform::HeadlessAudio&>(world.cantrel.Backend()); }

    TLcfMapIndex tree;
    PartyMapHost mapHost;
    TLcfgMap mapState{map, tree, world.database};
    testing::RecordingCharacterHost characterHost;
    TLcfgCharacterWorld characters{mapState, world.database, world.random, nullptr, nullptr, &characterHost};
    TLcfgParty party{characters, tree};
    TLcfgShip boat{TLcfgShip::kBoat, characters, tree};
    TLcfgShip ship{TLcfgShip::kShip, characters, tree};
    TLcfgShip airship{TLcfgShip::kAirship, characters, tree};
    testing::RouteCharacter event1{1, characters};
    testing::RouteCharacter event2{2, characters};
    TLcfgScreen screen{world.database, world.random};
    TLcfgPicture pictures{world.files};
    MapRoster mapRoster;
    TransferScene transferScene;
};

}  // namespace vandrel::testing
