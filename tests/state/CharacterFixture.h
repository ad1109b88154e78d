#pragma once
// What the character, party and vehicle tests share: a map of plain ground
// whose tiles can be turned into walls, water or counters, a roster of
// characters for collisions, and hosts that record what they were asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "shell/Random.h"
#include "state/LGD_Character.h"
#include "state/LGD_Map.h"
#include "state/StateTestSupport.h"

namespace vandrel::testing {

// Lower tile ids of the test tileset (chip = id - 4982) and their chips.
inline constexpr std::int32_t kGround = 5000;  // chip 18, terrain 1, all sides
inline constexpr std::int32_t kWall = 5001;    // chip 19, no side
inline constexpr std::int32_t kWater = 5002;   // chip 20, terrain 2, no side
inline constexpr std::int32_t kHurt = 5003;    // chip 21, terrain 3, all sides
// Upper tile ids.
inline constexpr std::int32_t kEmptyUpper = 10000;  // star and all sides
inline constexpr std::int32_t kCounter = 10001;     // all sides, counter flag
inline constexpr std::int32_t kBlockUpper = 10002;  // no side

// A character that runs its forced route when it stands.
class RouteCharacter : public TLcfgCharacter {
public:
    using TLcfgCharacter::TLcfgCharacter;
    void UpdateIdle() override { RunRoute(ForcedRoute, ForcedRoutePosition, true); }
};

class RecordingCharacterHost : public TLcfgCharacterHost {
public:
    std::int32_t HeroMapId() const override { return HeroMap; }
    std::int32_t HeroX() const override { return HeroAtX; }
    std::int32_t HeroY() const override { return HeroAtY; }
    void SetSwitch(std::int32_t id, bool on) override { Switches.push_back(on ? id : -id); }
    bool ForegroundEventRunning() const override { return Running; }

    std::int32_t HeroMap = 1;
    std::int32_t HeroAtX = 0;
    std::int32_t HeroAtY = 0;
    bool Running = false;
    std::vector<std::int32_t> Switches;
};

class RosterMapHost : public TLcfgMapHost {
public:
    std::int32_t PartyMapId() const override { return MapId; }
    int CharacterCount() const override { return static_cast<int>(Roster.size()); }
    TLcfgCharacter* CharacterAt(int index) const override {
        return index >= 0 && index < CharacterCount() ? Roster[static_cast<std::size_t>(index)] : nullptr;
    }
    int EventCount() const override { return static_cast<int>(Events.size()); }
    TLcfgMapEventView Event(int index) const override { return Events[static_cast<std::size_t>(index)]; }

    std::int32_t MapId = 1;
    std::vector<TLcfgCharacter*> Roster;
    std::vector<TLcfgMapEventView> Events;
};

class CharacterFixture : public ::testing::Test {
protected:
    CharacterFixture() {
        state_.SetHost(&mapHost_);
        map_.SetGameFolder(game_.Game().Path().string());
        map_.SetChipSets(&database_.ChipSets());
        TLcfChipSetItem& chips = database_.ChipSets().Obtain(1);
        chips.LowerFlags[19] = 0;
        chips.LowerFlags[20] = 0;
        chips.SetTerrainOfChip(20, 2);
        chips.SetTerrainOfChip(21, 3);
        chips.UpperFlags[1] = 15 | 64;
        chips.UpperFlags[2] = 0;
        database_.Terrains().Obtain(1);
        TLcfGroundItem& water = database_.Terrains().Obtain(2);
        water.BoatPasses = true;
        water.ShipPasses = true;
        water.EncounterRate = 50;
        database_.Terrains().Obtain(3).Damage = 7;
        tree_.Obtain(1);
        Shape(20, 15, 0);
        state_.SetChipset(1);
    }

    // Size and loop type (0 none, 1 vertical, 2 horizontal, 3 both), all
    // ground below and empty above.
    void Shape(int width, int height, std::uint8_t loopType) {
        map_.Width = width;
        map_.Height = height;
        map_.LoopType = loopType;
        map_.AfterLoad();
        for (std::uint16_t& cell : map_.Lower.Cells()) cell = kGround;
        for (std::uint16_t& cell : map_.Upper.Cells()) cell = kEmptyUpper;
    }

    void SetLower(int x, int y, std::int32_t tile) {
        map_.Lower.Cells()[static_cast<std::size_t>(y * map_.Width + x)] = static_cast<std::uint16_t>(tile);
    }
    void SetUpper(int x, int y, std::int32_t tile) {
        map_.Upper.Cells()[static_cast<std::size_t>(y * map_.Width + x)] = static_cast<std::uint16_t>(tile);
    }

    // One frame of the field scene for `characters`, in order.
    static void Frame(std::initializer_list<TLcfgCharacter*> characters) {
        for (TLcfgCharacter* c : characters) c->UpdatedThisFrame = false;
        for (TLcfgCharacter* c : characters) c->Update();
    }

    GameFolderFixture game_;
    TLcfGameDatabase database_;
    TLcfMapIndex tree_;
    TLcfMap map_;
    TRandom random_{7};
    RosterMapHost mapHost_;
    RecordingCharacterHost host_;
    TLcfgMap state_{map_, tree_, database_};
    TLcfgCharacterWorld world_{state_, database_, random_, nullptr, nullptr, &host_};
};

inline TLcfMoveRouteItem Command(int code, std::int32_t value = 0) {
    TLcfMoveRouteItem item;
    item.Code = code;
    item.Values[0] = value;
    return item;
}

}  // namespace vandrel::testing
