#pragma once
// A small game for the party-state tests: a database built in memory, the
// system state, a generator with a fixed seed, and the actors, party,
// teleport targets and troop linked through one context. The world itself
// answers for the parts above the state layer and records what they were
// asked. Tests shape the database first and then call Start.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "platform/HeadlessAudio.h"
#include "platform/TestHelpers.h"
#include "resources/FakeGlyphs.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/Random.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"
#include "state/LGD_Unit.h"

namespace vandrel::testing {

// Battle formulas that answer what the test says; 0 where it says nothing.
class FixedFormulas final : public TLcfgBattleFormulas {
public:
    int SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target, int skillId) override {
        return Skill ? Skill(user, target, skillId) : 0;
    }
    int AttackDamage(const TLcfgUnitItem& user, const TLcfgUnitItem& target) override {
        return Attack ? Attack(user, target) : 0;
    }

    std::function<int(const TLcfgUnitItem&, const TLcfgUnitItem&, int)> Skill;
    std::function<int(const TLcfgUnitItem&, const TLcfgUnitItem&)> Attack;
};

class PartyWorld final : public TLcfgPartyOnMap,
                         public TLcfgScreenFlash,
                         public TLcfgEventPages,
                         public TLcfgMessageLines {
public:
    explicit PartyWorld(std::uint64_t seed = 7)
        : files(game.Path().string(), std::nullopt,
                shell::UserFolders{(user.Path() / "config").string(), (user.Path() / "data").string()}),
          cantrel(std::make_unique<platform::HeadlessAudio>()),
          system(database, cantrel, files, glyphs),
          random(seed),
          context(database, system, random) {
        context.Connect(TLcfgGameHosts{.PartyOnMap = *this, .Screen = *this, .EventPages = *this});
        context.SetMessageLines(this);
    }
    PartyWorld(const PartyWorld&) = delete;
    PartyWorld& operator=(const PartyWorld&) = delete;

    // The battle formulas answer as `formulas` says from now on.
    void UseFixedFormulas() { context.SetBattleFormulas(formulas); }

    // TLcfgPartyOnMap: `aboard` and `aloft` as the test sets them; the rest
    // is recorded in `partyCalls`.
    bool AboardVehicle() const override { return aboard; }
    bool Aloft() const override { return aloft; }
    void LeaveVehicle() override { partyCalls.push_back("leave"); }
    void SetPartyPosition(int map, int x, int y) override {
        partyCalls.push_back("move " + std::to_string(map) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void SetPartyDirection(int direction) override { partyCalls.push_back("face " + std::to_string(direction)); }
    // TLcfgScreenFlash.
    void FlashScreen(int r, int g, int b, int strength, int frames) override {
        flashes.push_back({r, g, b, strength, frames});
    }
    // TLcfgEventPages.
    void RefreshAll() override { ++refreshes; }
    // TLcfgMessageLines.
    void QueueMessage(const std::string& line) override { messages.push_back(line); }

    // Creates the party state from the database as it now is.
    void Start() {
        actors = std::make_unique<TLcfgPlayer>(context);
        context.Actors = actors.get();
        party = std::make_unique<TLcfgPartyInfo>(context);
        context.Party = party.get();
        teleport = std::make_unique<TLcfgTeleport>(context);
        context.Teleport = teleport.get();
        troop = std::make_unique<TLcfgMonster>(context);
        context.Troop = troop.get();
    }

    TLcfgPlayerItem& Actor(int id) { return actors->GetById(id); }

    // --- database shaping ---
    TLcfPlayerItem& ActorRecord(int id) { return database.Actors().Obtain(id); }
    TLcfStatusItem& NewState(int priority, std::uint8_t restriction = 0) {
        TLcfStatusItem& state = database.States().Append();
        state.Priority = priority;
        state.Restriction = restriction;
        return state;
    }
    TLcfSkillItem& NewSkill(std::uint8_t scope = 0) {
        TLcfSkillItem& skill = database.Skills().Append();
        skill.Scope = scope;
        return skill;
    }
    TLcfItemItem& NewItem(TItemKind kind) {
        TLcfItemItem& item = database.Items().Append();
        item.Kind = static_cast<std::uint8_t>(kind);
        return item;
    }
    TLcfMonsterItem& NewMonster(int maxHp = 10, int maxSp = 10) {
        TLcfMonsterItem& monster = database.Monsters().Append();
        monster.MaxHp = maxHp;
        monster.MaxSp = maxSp;
        return monster;
    }
    // A troop of the given monsters at (x, y) = (10 * position, 100).
    int NewTroop(const std::vector<int>& monsterIds) {
        TLcfMonGroupItem& troop = database.Troops().Append();
        for (std::size_t i = 0; i < monsterIds.size(); ++i) {
            TLcfMonGroupMonsterItem& member = troop.Members.Append();
            member.MonsterId = monsterIds[i];
            member.X = static_cast<int>(10 * i);
            member.Y = 100;
        }
        return troop.Id;
    }

    struct Flash {
        int Red, Green, Blue, Strength, Frames;
    };

    testing::TempFolder game;
    testing::TempFolder user;
    testing::FakeGlyphs glyphs;
    TLcfGameDatabase database;
    shell::GameFiles files;
    shell::Cantrel cantrel;
    TLcfgSystem system;
    TRandom random;
    TLcfgGameContext context;
    std::unique_ptr<TLcfgPlayer> actors;
    std::unique_ptr<TLcfgPartyInfo> party;
    std::unique_ptr<TLcfgTeleport> teleport;
    std::unique_ptr<TLcfgMonster> troop;
    FixedFormulas formulas;
    std::vector<std::string> messages;
    std::vector<Flash> flashes;
    int refreshes = 0;
    bool aboard = false;
    bool aloft = false;
    std::vector<std::string> partyCalls;
};

}  // namespace vandrel::testing
