// The party state's work of one battle turn and of the equipment menu: a
// troop of 8 monsters with 20 actions each choosing their actions, and a
// party of 4 re-equipping every slot with every derived value recomputed.
// Both must stay negligible beside a 16 ms frame (under 20 µs).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BattleWorld.h"
#include "data/DataBaseObj.h"
#include "platform/Glyphs.h"
#include "platform/HeadlessAudio.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/Random.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

namespace vandrel {
namespace {

// The query loops run over ids 1 to kAttributes and 1 to kStates, so every state and attribute
// Fill creates is asked about.
constexpr int kMonsters = 8;
constexpr int kActions = 20;
constexpr int kStates = 20;
constexpr int kAttributes = 12;

// A database shaped like a finished game's: 4 actors with learned skills,
// armour carrying attributes, monsters with varied conditions.
void Fill(TLcfGameDatabase& database) {
    // Priorities 12 to 30, one for each of states 2 to 20.
    for (int id = 2; id <= kStates; ++id) database.States().Obtain(id).Priority = 10 + id;
    for (int id = 2; id <= kAttributes; ++id) database.Attributes().Obtain(id);
    for (int id = 2; id <= 30; ++id) {
        TLcfSkillItem& skill = database.Skills().Obtain(id);
        // Scope cycles 0 to 4 and SP cost 0 to 6; each skill sets state id % 20 + 1, so skill 2
        // sets state 3 and skill 20 sets state 1.
        skill.Scope = static_cast<std::uint8_t>(id % 5);
        skill.SpCost = id % 7;
        skill.AffectsHp = true;
        skill.States.Set(id % kStates + 1, 1);
    }
    // Five slots of four items give ids 2 to 21, with Kind slot + 1: slot 4 with k 3 is item 2 +
    // 16 + 3 = 21.
    for (int slot = 0; slot < 5; ++slot) {
        for (int k = 0; k < 4; ++k) {
            TLcfItemItem& item = database.Items().Obtain(2 + slot * 4 + k);
            item.Kind = static_cast<std::uint8_t>(slot + 1);
            item.AttackBonus = 3 + k;
            item.DefenseBonus = 2 + k;
            item.Attributes.Set(1 + (slot + k) % kAttributes, 1);
            item.States.Set(1 + k, 1);
        }
    }
    for (int id = 1; id <= 4; ++id) {
        TLcfPlayerItem& actor = database.Actors().Obtain(id);
        actor.InitialLevel = 20;
        for (int slot = 0; slot < 5; ++slot) {
            // Each actor starts with item k = id % 4 of every slot: actor 1 wears items 3, 7, 11,
            // 15 and 19, actor 4 wears the k = 0 items.
            actor.SetInitialEquipment(slot, static_cast<std::uint16_t>(2 + slot * 4 + id % 4));
        }
        for (int k = 0; k < 10; ++k) {
            TLcfPlayerLearningItem& learning = actor.Learning.Append();
            learning.Level = 1 + k;
            // (id * 7 + k) % 29 keeps the skill ids within 2 to 30, the range made above.
            learning.SkillId = 2 + (id * 7 + k) % 29;
        }
    }
    database.System().SetStartingMembers({1, 2, 3, 4});
    TLcfMonsterItem& monster = database.Monsters().Obtain(1);
    monster.MaxHp = 300;
    monster.MaxSp = 40;
    // Cleared first, so the monster has exactly kActions actions.
    monster.Actions.Clear();
    for (int i = 0; i < kActions; ++i) {
        TLcfMonsterActItem& act = monster.Actions.Append();
        // Every fourth action has Kind 1; ConditionType cycles 0 to 7, so every type is evaluated
        // while choosing.
        act.Kind = static_cast<std::uint8_t>(i % 4 == 0 ? 1 : 0);
        act.SkillId = 2 + i;
        act.BasicAction = static_cast<std::uint8_t>(i % 3);
        act.ConditionType = static_cast<std::uint8_t>(i % 8);
        act.ConditionA = 0;
        act.ConditionB = 100;
        act.Rating = 40 + i % 11;
    }
    bench::AddRowOfMonsterOne(database, kMonsters);
}

struct Game : bench::BattleWorld {
    Game() : BattleWorld(Fill) {
        // Five of every item Fill makes (ids 2 to 21), so any of them can be equipped.
        for (int id = 2; id <= 21; ++id) party->AddItem(id, 5);
    }
};

void BM_TroopChoosesActions(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        game.troop->ChooseActions();
        // Reading the first monster's action kind keeps the choice from being optimised away.
        benchmark::DoNotOptimize(game.troop->Items(0)->Action.Kind);
    }
}
BENCHMARK(BM_TroopChoosesActions)->Unit(benchmark::kMicrosecond);

void BM_PartyEquipmentRecalculation(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < game.party->MemberCount(); ++i) {
            TLcfgPlayerItem& actor = *game.party->Member(i);
            for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) {
                const std::int32_t item = actor.GetEquipment(slot);
                // The same item goes back into its slot, so the equipment ends as it began and
                // every iteration does the same work.
                actor.Unequip(slot);
                actor.Equip(slot, item);
            }
            // Every derived value is added into `sum`, and DoNotOptimize on it keeps each getter
            // call.
            sum += actor.GetMaxHp() + actor.GetMaxSp() + actor.GetStatSum() + actor.GetHitRate() +
                   actor.GetAttackSpCost() + static_cast<std::int64_t>(actor.GetCriticalChance());
            for (int a = 1; a <= kAttributes; ++a) sum += actor.GetAttributeRank(a);
            for (int s = 1; s <= kStates; ++s) sum += actor.GetStateResistance(s) + actor.GetAttackStateChance(s);
            sum += actor.HasFirstStrike() + actor.HalvesSpCost() + actor.PreventsCritical();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PartyEquipmentRecalculation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
