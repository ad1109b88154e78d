/*
 * Builds a database whose lists are filled in counted loops over ids 1 to RecordsPerList, for
 * benchmarks to load or play on. FillLargeDatabase runs the per-list fillers for actors, skills,
 * items, monsters and troops, then FillWorld, which fills the remaining lists side by side in a
 * single loop. LargeDatabaseBytes fills a fresh TLcfGameDatabase the same way and saves it to
 * bytes in memory. The fillers share no state: each takes the list or database it writes to, so
 * they may run in any order.
 */
#pragma once
// A large database, built with the record classes: 5,000 records in every
// list, each filled as a real game's would be. The database benchmark loads
// it from bytes; the large-game benchmark plays on it.

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"

namespace vandrel::bench {

// Bounds every filler's id loop and the troop members' monster ids; the large-game benchmark
// checks the loaded item count against it.
inline constexpr std::int32_t RecordsPerList = 5000;

// For example NameOf("Actor", 7) gives "Actor 7", so every record in a list gets a distinct name.
inline std::string NameOf(const char* kind, std::int32_t id) { return std::string(kind) + " " + std::to_string(id); }

inline void FillActors(TLcfPlayer& actors) {
    for (std::int32_t id = 1; id <= RecordsPerList; ++id) {
        auto& actor = actors.Obtain(id);
        actor.Name = NameOf("Actor", id);
        actor.Title = "Wanderer";
        actor.CharSetName = "Hero1";
        actor.FaceName = "Face1";
        actor.MaxLevel = 99;
        // The value is level * 20, cast to 16 bits, so it grows by 20 per level.
        for (std::int32_t level = 1; level <= TLcfPlayerItem::CurveLevels; ++level)
            actor.SetParameter(0, level, static_cast<std::uint16_t>(level * 20));
        actor.SetInitialEquipment(0, static_cast<std::uint16_t>(id));
        // Eight learnings, at levels 5, 10, ..., 40, teaching skills 1 to 8.
        for (std::int32_t skill = 1; skill <= 8; ++skill) {
            auto& learning = actor.Learning.Append();
            learning.Level = skill * 5;
            learning.SkillId = skill;
        }
        // The ranks cycle 1, 2, 3, 4, 0 over the 20 states, and the same way over the 12
        // attributes below.
        for (std::int32_t state = 1; state <= 20; ++state) actor.StateRanks.Set(state, state % 5);
        for (std::int32_t attribute = 1; attribute <= 12; ++attribute)
            actor.AttributeRanks.Set(attribute, attribute % 5);
    }
}

inline void FillSkills(TLcfSkill& skills) {
    for (std::int32_t id = 1; id <= RecordsPerList; ++id) {
        auto& skill = skills.Obtain(id);
        skill.Name = NameOf("Skill", id);
        skill.Description = "Strikes a foe with a burst of light";
        skill.UseMessage1 = " casts the spell";
        // The SP cost stays in 0..49.
        skill.SpCost = id % 50;
        skill.BaseEffect = id;
        skill.AffectsHp = true;
        skill.Sound.FileName = "Spell1";
        // id % 20 + 1 keeps the state in 1..20 and id % 12 + 1 keeps the attribute in 1..12, the
        // same ranges the actors rank; id 20 gives state 1.
        skill.States.Set(id % 20 + 1, 1);
        skill.Attributes.Set(id % 12 + 1, 1);
    }
}

inline void FillItems(TLcfItem& items) {
    for (std::int32_t id = 1; id <= RecordsPerList; ++id) {
        auto& item = items.Obtain(id);
        item.Name = NameOf("Item", id);
        item.Description = "A well-made piece of gear";
        // The kind cycles through 0..10.
        item.Kind = static_cast<std::uint8_t>(id % 11);
        item.Price = id * 10;
        item.AttackBonus = id % 30;
        // Odd actors get 1 and even actors get 0.
        for (std::int32_t actor = 1; actor <= 8; ++actor) item.Actors.Set(actor, actor % 2);
        item.States.Set(3, 1);
        item.Attributes.Set(1, 1);
    }
}

inline void FillMonsters(TLcfMonster& monsters) {
    for (std::int32_t id = 1; id <= RecordsPerList; ++id) {
        auto& monster = monsters.Obtain(id);
        monster.Name = NameOf("Monster", id);
        monster.PictureName = "Slime";
        monster.MaxHp = id * 3;
        monster.Exp = id;
        monster.Gold = id * 2;
        for (std::int32_t state = 1; state <= 20; ++state) monster.StateRanks.Set(state, state % 5);
        // Three actions per monster, numbered 2 to 4, each using the skill of the same number.
        for (std::int32_t action = 2; action <= 4; ++action) {
            auto& act = monster.Actions.Obtain(action);
            act.Kind = 1;
            act.SkillId = action;
            act.ConditionType = 4;
            act.ConditionB = 50;
        }
    }
}

inline void FillTroops(TLcfMonGroup& troops) {
    for (std::int32_t id = 1; id <= RecordsPerList; ++id) {
        auto& troop = troops.Obtain(id);
        troop.Name = NameOf("Troop", id);
        for (std::int32_t member = 1; member <= 4; ++member) {
            auto& slot = troop.Members.Append();
            // This keeps ids in 1..RecordsPerList: troop 1 gets monsters 3 to 6, and troop 4999
            // gets 1 to 4 because 5000 % 5000 is 0.
            slot.MonsterId = (id + member) % RecordsPerList + 1;
            slot.X = member * 60;
            slot.Y = 120;
        }
        troop.Terrains.Set(5, 0);
        auto& page = troop.Pages.Obtain(1);
        page.Trigger.Flags = 0x08;
        page.Trigger.TurnB = 1;
        // The script is cleared first, so each page ends up with exactly six text lines and the
        // closing empty line added after the loop.
        page.Script.Clear();
        for (std::int32_t line = 0; line < 6; ++line) {
            auto& command = page.Script.AddLine();
            command.Code = 10110;
            command.Text = "The ground shakes!";
            command.SetParams({0, line, 1});
        }
        page.Script.AddLine();
    }
}

inline void FillWorld(TLcfGameDatabase& db) {
    for (std::int32_t id = 1; id <= RecordsPerList; ++id) {
        auto& terrain = db.Terrains().Obtain(id);
        terrain.Name = NameOf("Terrain", id);
        terrain.BattleBackground = "Grass";

        auto& attribute = db.Attributes().Obtain(id);
        attribute.Name = NameOf("Attribute", id);

        auto& state = db.States().Obtain(id);
        state.Name = NameOf("State", id);
        state.ActorMessage = " is poisoned";
        state.RecoveryMessage = " is cured";
        state.HpDamagePercent = 5;

        auto& tileset = db.ChipSets().Obtain(id);
        tileset.Name = NameOf("Tileset", id);
        tileset.PictureName = "World";
        // id % 162 keeps the chip index in 0..161.
        tileset.SetTerrainOfChip(id % 162, 2);
        tileset.LowerFlags[3] = 0;

        auto& animation = db.Animations().Obtain(id);
        animation.Name = NameOf("Animation", id);
        animation.SheetName = "Slash";
        auto& timing = animation.Timings.Append();
        timing.Frame = 2;
        timing.Sound.FileName = "Slash1";
        // The frames are cleared before appending, so each animation holds exactly eight frames of
        // two cells, whatever Obtain starts it with.
        animation.Frames.Clear();
        for (std::int32_t frame = 0; frame < 8; ++frame) {
            auto& cells = animation.Frames.Append().Cells;
            for (std::int32_t c = 0; c < 2; ++c) {
                auto& cell = cells.Append();
                cell.CellIndex = frame;
                cell.X = c * 16;
            }
        }

        db.Switches().Obtain(id).Name = NameOf("Switch", id);
        db.Variables().Obtain(id).Name = NameOf("Variable", id);
        db.CommonEvents().Obtain(id).Name = NameOf("Common event", id);
    }
}

// The world lists come last, but no filler reads another's output.
inline void FillLargeDatabase(TLcfGameDatabase& database) {
    FillActors(database.Actors());
    FillSkills(database.Skills());
    FillItems(database.Items());
    FillMonsters(database.Monsters());
    FillTroops(database.Troops());
    FillWorld(database);
}

inline std::vector<std::uint8_t> LargeDatabaseBytes() {
    TLcfGameDatabase database;
    FillLargeDatabase(database);
    // The bytes are returned, so the database benchmark can time loading from memory with no file
    // read.
    return database.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep);
}

}  // namespace vandrel::bench
