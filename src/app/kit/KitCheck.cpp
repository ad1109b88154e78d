// vandrel-kit check GAMEDIR [--rtp DIR]: loads the database, the map tree
// and every map the tree names, and reports every id that names no record
// and every file name that resolves to no file, one line per problem.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "app/kit/KitArchive.h"
#include "app/kit/KitCodePage.h"
#include "app/kit/KitCommands.h"
#include "app/kit/KitSaveFormat.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "script/EventCode.h"
#include "script/NamedFiles.h"
#include "shell/GameFolder.h"

namespace vandrel::kit {

namespace {

// The kinds of record an id can name. ListOf maps each one to a database list, except Map, which
// is looked up in the map tree.
enum class Ref {
    Actor,
    Skill,
    Item,
    State,
    Attribute,
    Animation,
    ChipSet,
    Troop,
    Monster,
    Terrain,
    CommonEvent,
    Switch,
    Variable,
    Map
};

// The noun used in problem lines for each kind, such as "battle animation" for Animation.
const char* NameOf(Ref ref) {
    switch (ref) {
        case Ref::Actor: return "actor";
        case Ref::Skill: return "skill";
        case Ref::Item: return "item";
        case Ref::State: return "state";
        case Ref::Attribute: return "attribute";
        case Ref::Animation: return "battle animation";
        case Ref::ChipSet: return "tileset";
        case Ref::Troop: return "troop";
        case Ref::Monster: return "monster";
        case Ref::Terrain: return "terrain";
        case Ref::CommonEvent: return "common event";
        case Ref::Switch: return "switch";
        case Ref::Variable: return "variable";
        case Ref::Map: return "map";
    }
    // Reached only for a value outside the enumerators.
    return "record";
}

// Game text is Shift-JIS; show it as UTF-8 where it converts.
std::string Printable(const std::string& text) { return platform::DisplayText(text); }

// Loads a game's database, map tree and maps, and checks every id and file name they hold. It
// writes one line per problem to out_ and counts the problems in problems_. Run drives the whole
// check. problems_, missing_ and the loaded data are filled as Run goes, and nothing here resets
// them.
class Checker {
public:
    // files_ is built from the game folder, the optional runtime package folder and user folders
    // taken from the environment. Loading uses its GameFolder, and the file checks use its
    // FindGameFile.
    Checker(const std::string& folder, std::optional<std::string> runtimePackage, std::ostream& out)
        : files_(folder, std::move(runtimePackage), shell::UserFolders::FromEnvironment()), out_(out) {}

    // The number of problems found.
    int Run() {
        // Without a database nothing can be checked, so a failed load stops here with that one
        // problem counted.
        if (!Load("VANDREL.ldb", [&] { database_.Load(files_.GameFolder()); })) return problems_;
        // A failed tree load is counted, but the database checks still run. Only the tree and map
        // checks are skipped.
        const bool treeLoaded = Load("VANDREL.lmt", [&] { tree_.Load(files_.GameFolder()); });
        CheckDatabase();
        // Every file name the database refers to reaches File through the visitor from FileCheck.
        VisitDatabaseFiles(database_, FileCheck());
        if (treeLoaded) CheckTree();
        // The summary of missing files comes once, after all the individual problem lines.
        if (!missing_.Empty()) out_ << DescribeMissingFiles(missing_) << "\n";
        return problems_;
    }

private:
    // Every problem line goes through here, so problems_ equals the number of lines written by
    // Problem. The summary line of missing files is not counted.
    void Problem(const std::string& where, const std::string& what) {
        out_ << where << ": " << what << "\n";
        ++problems_;
    }

    // Runs load and returns whether it finished. A read error, or any other exception of the
    // library's base type, becomes one problem line under where. A read error also adds its detail
    // in parentheses when the detail is not empty, as in "VANDREL.ldb: message (detail)".
    bool Load(const std::string& where, const std::function<void()>& load) {
        try {
            load();
            return true;
        } catch (const EReadError& error) {
            Problem(where, std::string(error.what()) + (error.Detail().empty() ? "" : " (" + error.Detail() + ")"));
        } catch (const Exception& error) {
            Problem(where, error.what());
        }
        return false;
    }

    // Map ids are checked against the map tree, which acts as the catalog for Ref::Map. The final
    // return also serves any value outside the enumerators.
    const TCatalog& ListOf(Ref ref) const {
        switch (ref) {
            case Ref::Actor: return database_.Actors();
            case Ref::Skill: return database_.Skills();
            case Ref::Item: return database_.Items();
            case Ref::State: return database_.States();
            case Ref::Attribute: return database_.Attributes();
            case Ref::Animation: return database_.Animations();
            case Ref::ChipSet: return database_.ChipSets();
            case Ref::Troop: return database_.Troops();
            case Ref::Monster: return database_.Monsters();
            case Ref::Terrain: return database_.Terrains();
            case Ref::CommonEvent: return database_.CommonEvents();
            case Ref::Switch: return database_.Switches();
            case Ref::Variable: return database_.Variables();
            case Ref::Map: break;
        }
        return tree_;
    }

    // Reports id when the catalog holds no record for it. For context it gives the Id of the first
    // item up to that of the last, as in "skill 40 does not exist (1..35)", or "there are none"
    // for an empty list. Gaps between the two ends are not shown.
    void Id(const std::string& where, Ref ref, std::int32_t id) {
        const TCatalog& list = ListOf(ref);
        if (list.Find(id) != nullptr) return;
        std::string range = list.Count() == 0 ? "there are none"
                                              : std::to_string(list.Items(0)->Id) + ".." +
                                                    std::to_string(list.Items(list.Count() - 1)->Id);
        Problem(where, std::string(NameOf(ref)) + " " + std::to_string(id) + " does not exist (" + range + ")");
    }

    // An id where 0 means none.
    void OptionalId(const std::string& where, Ref ref, std::int32_t id) {
        // 0 is accepted without lookup. Any other value must name a record.
        if (id != 0) Id(where, ref, id);
    }

    // An array with one entry per id of `ref`: an entry that differs from
    // the default for an id with no record means the record was deleted
    // after the entry was set, or the array was written by a careless tool.
    void IdArray(const std::string& where, Ref ref, const TIdByteArray& array) {
        // Only entries that are both declared by Count and actually present in Bytes are read. A
        // negative Count counts as zero. For example, Count 20 with 12 bytes checks 12 entries,
        // and Count -3 checks none.
        const std::size_t readable = std::min(static_cast<std::size_t>(std::max(array.Count, 0)), array.Bytes.size());
        for (std::size_t index = 0; index < readable; ++index) {
            // Index 0 belongs to id 1, so a non-default byte at index 4 checks id 5.
            if (array.Bytes[index] != array.Default()) Id(where, ref, static_cast<std::int32_t>(index) + 1);
        }
    }

    void File(const NamedFile& file) {
        // A name that resolves to a file in the game's search folders is fine. Otherwise it is
        // recorded under its folder for the closing summary and reported with its location. The
        // name is shown as UTF-8 where it converts.
        if (!files_.FindGameFile(file.Name, file.Folder, file.Extensions).empty()) return;
        missing_.ByFolder[file.Folder].insert(file.Name);
        Problem(file.Where, std::string(file.Folder) + " file \"" + Printable(file.Name) + "\" not found");
    }
    [[nodiscard]] NamedFileVisitor FileCheck() {
        // The visitor captures this, so it must not be kept beyond the Checker's life.
        return [this](const NamedFile& file) { File(file); };
    }

    // ------------------------------------------------------------ database

    void CheckDatabase() {
        // The prefix for every database location. Each section below walks one list of records and
        // checks the ids that each record holds.
        const std::string db = "VANDREL.ldb: ";
        const TLcfSystem& system = database_.System();
        // Only the first StartingMemberCount slots are party members, and 0 in a slot means it is
        // empty.
        for (int i = 0; i < system.StartingMemberCount; ++i) {
            OptionalId(db + "starting party", Ref::Actor, system.StartingMember(i));
        }
        for (int i = 0; i < TLcfSystem::kMusicCount; ++i) {
        }
        for (int i = 0; i < TLcfSystem::kSoundCount; ++i) {
        }
        for (int i = 0; i < system.TestPlayers.Count(); ++i) {
            const TLcfTestPlayerItem& member = *system.TestPlayers.Items(i);
            const std::string where = db + "test battle member " + std::to_string(member.Id);
            // The test member's actor is checked with Id, so 0 is reported. Each of the five
            // equipment slots may be 0 for empty.
            Id(where + " actor", Ref::Actor, member.ActorId);
            for (int slot = 0; slot < 5; ++slot) OptionalId(where + " equipment", Ref::Item, member.Equipment(slot));
        }

        const TLcfPlayer& actors = database_.Actors();
        for (int i = 0; i < actors.Count(); ++i) {
            const TLcfPlayerItem& actor = *actors.Items(i);
            const std::string where = db + "actor " + std::to_string(actor.Id);
            for (int slot = 0; slot < 5; ++slot)
                OptionalId(where + " equipment", Ref::Item, actor.InitialEquipment(slot));
            // The unarmed animation is checked with Id, not OptionalId, so 0 here is reported as
            // missing.
            Id(where + " unarmed animation", Ref::Animation, actor.UnarmedAnimation);
            for (int k = 0; k < actor.Learning.Count(); ++k) {
                // Every learnt skill entry must name an existing skill.
                Id(where + " learnt skill", Ref::Skill, actor.Learning.Items(k)->SkillId);
            }
            // Ranks are per-id arrays, so only a non-default rank for a missing state or attribute
            // is reported.
            IdArray(where + " state ranks", Ref::State, actor.StateRanks);
            IdArray(where + " attribute ranks", Ref::Attribute, actor.AttributeRanks);
        }

        const TLcfSkill& skills = database_.Skills();
        for (int i = 0; i < skills.Count(); ++i) {
            const TLcfSkillItem& skill = *skills.Items(i);
            const std::string where = db + "skill " + std::to_string(skill.Id);
            // Only an ordinary skill's animation and only a switch skill's switch are checked. The
            // same fields on skills of other kinds are ignored, whatever they hold.
            if (skill.SkillKind() == TSkillKind::Ordinary)
                OptionalId(where + " animation", Ref::Animation, skill.Animation);
            if (skill.SkillKind() == TSkillKind::Switch) Id(where + " switch", Ref::Switch, skill.SwitchId);
            IdArray(where + " states", Ref::State, skill.States);
            IdArray(where + " attributes", Ref::Attribute, skill.Attributes);
        }

        const TLcfItem& items = database_.Items();
        for (int i = 0; i < items.Count(); ++i) {
            const TLcfItemItem& item = *items.Items(i);
            const std::string where = db + "item " + std::to_string(item.Id);
            // The animation matters only for weapons, the skill only for skill books and special
            // items, and the switch only for switch items.
            if (item.IsWeapon()) OptionalId(where + " animation", Ref::Animation, item.Animation);
            if (item.ItemKind() == TItemKind::SkillBook || item.ItemKind() == TItemKind::Special) {
                Id(where + " skill", Ref::Skill, item.SkillId);
            }
            if (item.ItemKind() == TItemKind::SwitchItem) Id(where + " switch", Ref::Switch, item.SwitchId);
            // Usable-by entries default to "yes", so only a "no" for a missing actor shows.
            IdArray(where + " usable by", Ref::Actor, item.Actors);
            IdArray(where + " states", Ref::State, item.States);
            IdArray(where + " attributes", Ref::Attribute, item.Attributes);
        }

        const TLcfMonster& monsters = database_.Monsters();
        for (int i = 0; i < monsters.Count(); ++i) {
            const TLcfMonsterItem& monster = *monsters.Items(i);
            const std::string where = db + "monster " + std::to_string(monster.Id);
            // 0 means the monster drops nothing.
            OptionalId(where + " dropped item", Ref::Item, monster.DropItem);
            IdArray(where + " state ranks", Ref::State, monster.StateRanks);
            IdArray(where + " attribute ranks", Ref::Attribute, monster.AttributeRanks);
            for (int k = 0; k < monster.Actions.Count(); ++k) {
                const TLcfMonsterActItem& act = *monster.Actions.Items(k);
                const std::string at = where + " action " + std::to_string(act.Id);
                // Each action field is checked only under the kind or condition that reads it. The
                // switch on and off ids are checked only when their flags are set.
                if (act.ActKind() == TMonsterActKind::Skill) Id(at + " skill", Ref::Skill, act.SkillId);
                if (act.ActKind() == TMonsterActKind::Transform) Id(at + " transform", Ref::Monster, act.TransformInto);
                if (act.ActCondition() == TMonsterActCondition::Switch) {
                    Id(at + " condition", Ref::Switch, act.ConditionSwitch);
                }
                if (act.SetsSwitchOn) Id(at + " switch on", Ref::Switch, act.SwitchOnId);
                if (act.SetsSwitchOff) Id(at + " switch off", Ref::Switch, act.SwitchOffId);
            }
        }

        const TLcfMonGroup& troops = database_.Troops();
        for (int i = 0; i < troops.Count(); ++i) {
            const TLcfMonGroupItem& troop = *troops.Items(i);
            const std::string where = db + "troop " + std::to_string(troop.Id);
            for (int k = 0; k < troop.Members.Count(); ++k) {
                // Every troop member must name an existing monster.
                Id(where + " member", Ref::Monster, troop.Members.Items(k)->MonsterId);
            }
            // Meeting entries default to "yes": a "no" for a missing terrain shows.
            IdArray(where + " terrains", Ref::Terrain, troop.Terrains);
            for (int k = 0; k < troop.Pages.Count(); ++k) {
                const TLcfBattleEventPageItem& page = *troop.Pages.Items(k);
                const std::string at = where + " page " + std::to_string(page.Id);
                const TLcfBattleEventTrigger& trigger = page.Trigger;
                const std::string condition = at + " condition";
                // Flags is a bit set. Each flagged condition checks its own id, and the fields of
                // unflagged conditions are ignored.
                if (trigger.Flags & BattleEventFlag::SwitchA) Id(condition, Ref::Switch, trigger.SwitchA);
                if (trigger.Flags & BattleEventFlag::SwitchB) Id(condition, Ref::Switch, trigger.SwitchB);
                if (trigger.Flags & BattleEventFlag::Variable) Id(condition, Ref::Variable, trigger.VariableId);
                if (trigger.Flags & BattleEventFlag::ActorHp) Id(condition, Ref::Actor, trigger.ActorId);
                // Troop page scripts go through the same line checks as map page and common event
                // scripts.
                CheckScript(at, page.Script);
            }
        }

        const TLcfAnimation& animations = database_.Animations();
        for (int i = 0; i < animations.Count(); ++i) {
            const TLcfAnimationItem& animation = *animations.Items(i);
            const std::string where = db + "battle animation " + std::to_string(animation.Id);
            for (int k = 0; k < animation.Timings.Count(); ++k) {
            }
        }

        const TLcfChipSet& chipSets = database_.ChipSets();
        for (int i = 0; i < chipSets.Count(); ++i) {
            const TLcfChipSetItem& chipSet = *chipSets.Items(i);
            const std::string where = db + "tileset " + std::to_string(chipSet.Id);
            // Many chips share a terrain: one line per missing terrain, naming its first chip.
            std::set<std::int32_t> missing;
            // Every lower chip from 0 up to LowerChips - 1 is looked at.
            for (std::int32_t chip = 0; chip < TLcfChipSetItem::LowerChips; ++chip) {
                const std::int32_t terrain = chipSet.TerrainOfChip(chip);
                // Terrains that exist are skipped, and so are terrains already reported, because
                // insert's second is false for a repeat. If chips 3 and 9 both use a missing
                // terrain 7, there is one line, naming chip 3.
                if (database_.Terrains().Find(terrain) != nullptr || !missing.insert(terrain).second) continue;
                Id(where + " terrain of chip " + std::to_string(chip), Ref::Terrain, terrain);
            }
        }

        const TLcfCommonEvent& commonEvents = database_.CommonEvents();
        for (int i = 0; i < commonEvents.Count(); ++i) {
            const TLcfCommonEventItem& event = *commonEvents.Items(i);
            const std::string where = db + "common event " + std::to_string(event.Id);
            // The switch is checked only when UseSwitch is set.
            if (event.UseSwitch) Id(where + " switch", Ref::Switch, event.SwitchId);
            CheckScript(where, event.Script);
        }
    }

    // --------------------------------------------------------- maps and tree

    void CheckTree() {
        // The prefix for every map tree location.
        const std::string lmt = "VANDREL.lmt: ";
        const TLcfMapStartPosition& start = tree_.StartPosition;
        for (const auto& [name, mapId] : {std::pair{"party", start.PartyMapId},
                                          {"boat", start.BoatMapId},
                                          {"ship", start.ShipMapId},
                                          {"airship", start.AirshipMapId}}) {
            // Each start map is optional, and 0 means none.
            OptionalId(lmt + name + " start", Ref::Map, mapId);
        }
        // File names held by the tree entries are checked through the same visitor as the
        // database's.
        VisitMapTreeFiles(tree_, FileCheck());
        for (int i = 0; i < tree_.Count(); ++i) {
            const TLcfMapIndexItem& entry = *tree_.Items(i);
            const std::string where = lmt + "map " + std::to_string(entry.Id);
            for (int k = 0; k < entry.Encounters.Count(); ++k)
                Id(where + " encounter", Ref::Troop, entry.Encounters.Items(k)->TroopId);
            // An area entry has no map file, only a parent that must exist. Any other entry with a
            // positive id has its map file loaded and checked. Entries with id 0 or below are
            // skipped.
            if (entry.IsArea()) {
                Id(where + " parent", Ref::Map, entry.ParentId);
            } else if (entry.Id > 0) {
                CheckMap(entry.Id);
            }
        }
    }

    // LoadMap takes only the id, so the game folder is set on the map first. A failed load counts
    // as one problem, and that map's contents go unchecked.
    void CheckMap(std::int32_t id) {
        const std::string name = TLcfMap::FileNameOf(id);
        TLcfMap map;
        map.SetGameFolder(files_.GameFolder());
        if (!Load(name, [&] { map.LoadMap(id); })) return;
        const std::string where = name + ": ";
        // Every map must name an existing tileset.
        Id(where + "map tileset", Ref::ChipSet, map.ChipSetId);
        VisitMapFiles(where, map, FileCheck());
        for (int e = 0; e < map.Events.Count(); ++e) {
            const TLcfEventItem& event = *map.Events.Items(e);
            for (int p = 0; p < event.Pages.Count(); ++p) {
                const TLcfEventPageItem& page = *event.Pages.Items(p);
                // Locations read like "<map file>: event 3 page 2", with " condition", " move
                // route" or " line N" appended further down.
                CheckPage(where + "event " + std::to_string(event.Id) + " page " + std::to_string(page.Id), page);
            }
        }
    }

    void CheckPage(const std::string& where, const TLcfEventPageItem& page) {
        const TLcfEventCondition& condition = page.Condition;
        const std::string at = where + " condition";
        // Each condition id is checked only when its flag is set.
        if (condition.Has(TEventConditionFlag::SwitchA)) Id(at, Ref::Switch, condition.SwitchAId);
        if (condition.Has(TEventConditionFlag::SwitchB)) Id(at, Ref::Switch, condition.SwitchBId);
        if (condition.Has(TEventConditionFlag::Variable)) Id(at, Ref::Variable, condition.VariableId);
        if (condition.Has(TEventConditionFlag::Item)) Id(at, Ref::Item, condition.ItemId);
        if (condition.Has(TEventConditionFlag::Actor)) Id(at, Ref::Actor, condition.ActorId);
        CheckRoute(where + " move route", page.MoveRoute);
        CheckScript(where, page.Script);
    }

    // Only switch on and switch off commands are checked. Their switch is the command's first
    // value. Every other code, known or not, falls to default.
    void CheckRoute(const std::string& where, const TLcfMoveRoute& route) {
        for (const TLcfMoveRouteItem& command : route.Commands()) {
            switch (static_cast<TMoveRouteCode>(command.Code)) {
                case TMoveRouteCode::SwitchOn:
                case TMoveRouteCode::SwitchOff: Id(where, Ref::Switch, command.Values[0]); break;
                default: break;
            }
        }
    }

    // ------------------------------------------------------------- scripts

    void CheckScript(const std::string& where, const TLcfEventScriptList& script) {
        for (int i = 0; i < script.Count(); ++i) CheckLine(where + " line " + std::to_string(i + 1), script.Line(i));
    }

    void CheckLine(const std::string& at, const TLcfEventScriptLine& line) {
        // Checks the ids a script line holds. They are chosen by the line's code and by the mode
        // parameters that say how its other parameters are read. Codes not listed here hold no id
        // that is checked.
        const auto p = [&](int index) { return line.Param(index); };
        // A constant of `ref` or, with the kind parameter set, a variable.
        const auto constantOrVariable = [&](int kind, int value, Ref ref) {
            // A kind of 0 checks value as ref, and any other kind checks it as a variable. For
            // ChangeItems, p(1)=0 checks p(2) as an item, while p(1)=1 checks it as a variable.
            Id(at, p(kind) == 0 ? ref : Ref::Variable, p(value));
        };
        // Checks the listed parameters as variables only when the kind parameter is non-zero. With
        // 0 they are constants, and nothing is checked.
        const auto variablesIf = [&](int kind, std::initializer_list<int> values) {
            if (p(kind) == 0) return;
            for (int value : values) Id(at, Ref::Variable, p(value));
        };
        switch (static_cast<TEventCode>(line.Code)) {
            case TEventCode::InputNumber: Id(at, Ref::Variable, p(1)); break;
            case TEventCode::ControlSwitches: Targets(at, line, Ref::Switch); break;
            case TEventCode::ControlVariables:
                Targets(at, line, Ref::Variable);
                // The operand kind at p(4) decides how p(5) is read: 1 and 2 make it a variable, 4
                // an item and 5 an actor. Other operand kinds hold no id.
                switch (p(4)) {
                    case 1:
                    case 2: Id(at, Ref::Variable, p(5)); break;
                    case 4: Id(at, Ref::Item, p(5)); break;
                    case 5: Id(at, Ref::Actor, p(5)); break;
                    default: break;
                }
                break;
            case TEventCode::Timer:
                // The time operand is considered only in the p(0)=0 form.
                if (p(0) == 0) variablesIf(1, {2});
                break;
            case TEventCode::ChangeGold: variablesIf(1, {2}); break;
            case TEventCode::ChangeItems:
                constantOrVariable(1, 2, Ref::Item);
                variablesIf(3, {4});
                break;
            case TEventCode::ChangeParty: constantOrVariable(1, 2, Ref::Actor); break;
            case TEventCode::ChangeExperience:
            case TEventCode::ChangeLevel:
            case TEventCode::ChangeHp:
            case TEventCode::ChangeSp:
                Actors(at, line);
                variablesIf(3, {4});
                break;
            case TEventCode::ChangeParameters:
                Actors(at, line);
                variablesIf(4, {5});
                break;
            case TEventCode::ChangeSkills:
                Actors(at, line);
                constantOrVariable(3, 4, Ref::Skill);
                break;
            case TEventCode::ChangeEquipment:
                Actors(at, line);
                // The equipment is checked only when p(2) is 0. Other modes hold no item id.
                if (p(2) == 0) constantOrVariable(3, 4, Ref::Item);
                break;
            case TEventCode::ChangeState:
                Actors(at, line);
                Id(at, Ref::State, p(3));
                break;
            case TEventCode::FullRecovery: Actors(at, line); break;
            case TEventCode::DamageByFormula:
                Actors(at, line);
                // A non-zero p(6) makes p(7) a variable.
                if (p(6) != 0) Id(at, Ref::Variable, p(7));
                break;
            case TEventCode::ChangeActorName:
            case TEventCode::ChangeActorTitle:
            case TEventCode::NameInput:
            case TEventCode::ChangeActorSprite:
            case TEventCode::ChangeActorFace: Id(at, Ref::Actor, p(0)); break;
            case TEventCode::StartBattle:
                // p(0)=0 names the troop directly, and p(0)=1 a variable. Other values are not
                // checked.
                if (p(0) == 0) Id(at, Ref::Troop, p(1));
                if (p(0) == 1) Id(at, Ref::Variable, p(1));
                break;
            case TEventCode::OpenShop:
                // Every parameter from index 4 to the end is an item id. A line with four or fewer
                // parameters checks none.
                for (int k = 4; k < line.ParamCount(); ++k) Id(at, Ref::Item, p(k));
                break;
            case TEventCode::TransferParty: Id(at, Ref::Map, p(0)); break;
            case TEventCode::MemorizePosition:
            case TEventCode::TransferToMemorizedPosition:
                // All three parameters, 0 to 2, are checked as variables.
                for (int k = 0; k < 3; ++k) Id(at, Ref::Variable, p(k));
                break;
            case TEventCode::SetVehiclePosition:
                // With p(1)=0 the map is a constant in p(2). Otherwise variablesIf checks p(2) to
                // p(4) as variables.
                if (p(1) == 0) Id(at, Ref::Map, p(2));
                variablesIf(1, {2, 3, 4});
                break;
            case TEventCode::SetEventPosition: variablesIf(1, {2, 3}); break;
            case TEventCode::GetTerrainId:
            case TEventCode::GetEventId:
                variablesIf(0, {1, 2});
                // p(3) is checked as a variable whatever p(0) is.
                Id(at, Ref::Variable, p(3));
                break;
            case TEventCode::ShowPicture:
            case TEventCode::MovePicture: variablesIf(1, {2, 3}); break;
            case TEventCode::ShowBattleAnimation: Id(at, Ref::Animation, p(0)); break;
            case TEventCode::SetMoveRoute:
                // The route is decoded into commandRoute_, a member reused from line to line, and
                // is then checked like a page's move route.
                ReadMoveRoute(line, commandRoute_);
                CheckRoute(at, commandRoute_);
                break;
            case TEventCode::PlayMovie: variablesIf(0, {1, 2}); break;
            case TEventCode::KeyInput: Id(at, Ref::Variable, p(0)); break;
            case TEventCode::ChangeChipSet: Id(at, Ref::ChipSet, p(0)); break;
            case TEventCode::TeleportDestinations:
                // Only the p(0)=0 form is checked: the map at p(1), and the switch at p(5) when
                // p(4) is set.
                if (p(0) != 0) break;
                Id(at, Ref::Map, p(1));
                if (p(4) != 0) Id(at, Ref::Switch, p(5));
                break;
            case TEventCode::SetEscapeDestination:
                Id(at, Ref::Map, p(0));
                // The switch at p(4) is checked only when p(3) is non-zero.
                if (p(3) != 0) Id(at, Ref::Switch, p(4));
                break;
            case TEventCode::ConditionalBranch: Condition(at, line); break;
            case TEventCode::ChangeMonsterHp:
            case TEventCode::ChangeMonsterSp: variablesIf(2, {3}); break;
            case TEventCode::ChangeMonsterState: Id(at, Ref::State, p(2)); break;
            case TEventCode::ShowBattleAnimationInBattle: Id(at, Ref::Animation, p(0)); break;
            case TEventCode::BattleConditionalBranch:
                // p(0) picks the subject: 0 a switch, 1 a variable with an optional second one at
                // p(3), and 2 an actor. Other values go unchecked.
                if (p(0) == 0) Id(at, Ref::Switch, p(1));
                if (p(0) == 1) {
                    Id(at, Ref::Variable, p(1));
                    if (p(2) != 0) Id(at, Ref::Variable, p(3));
                }
                if (p(0) == 2) Id(at, Ref::Actor, p(1));
                break;
            case TEventCode::CallEvent:
                // p(0)=0 names a common event, and p(0)=1 holds nothing checked here. Any other
                // value reads p(1) and p(2) as variables, because p(0) is then non-zero.
                if (p(0) == 0) Id(at, Ref::CommonEvent, p(1));
                if (p(0) > 1 || p(0) < 0) variablesIf(0, {1, 2});
                break;
            default: break;
        }
    }

    // The switch or variable targets of 10210 and 10220.
    void Targets(const std::string& at, const TLcfEventScriptLine& line, Ref ref) {
        // Mode 0 is one id at p(1). Mode 1 is a range from p(1) to p(2), where only the two ends
        // are checked and a reversed range is skipped. Mode 2 is a variable at p(1). So 3..5
        // checks 3 and 5 but not 4, and 5..3 checks nothing.
        switch (line.Param(0)) {
            case 0: Id(at, ref, line.Param(1)); break;
            case 1:
                if (line.Param(2) < line.Param(1)) break;
                Id(at, ref, line.Param(1));
                Id(at, ref, line.Param(2));
                break;
            case 2: Id(at, Ref::Variable, line.Param(1)); break;
            default: break;
        }
    }

    // The actor selection of 10410 .. 10500.
    void Actors(const std::string& at, const TLcfEventScriptLine& line) {
        // Mode 1 names an actor at p(1), and mode 2 a variable at p(1). Other modes hold no id.
        if (line.Param(0) == 1) Id(at, Ref::Actor, line.Param(1));
        if (line.Param(0) == 2) Id(at, Ref::Variable, line.Param(1));
    }

    void Condition(const std::string& at, const TLcfEventScriptLine& line) {
        // p(0) is the branch kind: 0 a switch; 1 a variable, plus a second variable at p(3) when
        // p(2) is non-zero; 4 an item; 5 an actor, with p(2) of 4, 5 or 6 adding a skill, item or
        // state at p(3). Other kinds are not checked.
        switch (line.Param(0)) {
            case 0: Id(at, Ref::Switch, line.Param(1)); break;
            case 1:
                Id(at, Ref::Variable, line.Param(1));
                if (line.Param(2) != 0) Id(at, Ref::Variable, line.Param(3));
                break;
            case 4: Id(at, Ref::Item, line.Param(1)); break;
            case 5:
                Id(at, Ref::Actor, line.Param(1));
                if (line.Param(2) == 4) Id(at, Ref::Skill, line.Param(3));
                if (line.Param(2) == 5) Id(at, Ref::Item, line.Param(3));
                if (line.Param(2) == 6) Id(at, Ref::State, line.Param(3));
                break;
            default: break;
        }
    }

    // Resolves file names. Its GameFolder is where the database, the tree and the maps are loaded
    // from.
    shell::GameFiles files_;
    std::ostream& out_;
    // Filled by Run and read by every check that follows.
    TLcfGameDatabase database_;
    // Doubles as the catalog for map ids through ListOf.
    TLcfMapIndex tree_;
    // Counted by Problem and returned by Run.
    int problems_ = 0;
    // Filled by File and printed once, at the end of Run.
    MissingFiles missing_;
    // Working space for SetMoveRoute lines.
    TLcfMoveRoute commandRoute_;
};

}  // namespace

namespace {

// A save file against the database and map tree of `gameFolder`.
int CheckSave(const std::string& saveFile, const std::string& gameFolder, std::ostream& out, std::ostream& err) {
    // Loads the database and map tree from gameFolder, reads the save file and checks its ids
    // against them. Any exception of the library's base type, from a load or from the read, is
    // printed on err and gives 1. Only a count of zero gives 0, and it also prints a confirmation
    // line.
    try {
        TLcfGameDatabase database;
        database.Load(gameFolder);
        TLcfMapIndex mapTree;
        mapTree.Load(gameFolder);
        const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(saveFile);
        const int problems = CheckSaveIds(bytes, database, mapTree, out);
        if (problems == 0) out << saveFile << ": every id is in the game\n";
        return problems == 0 ? 0 : 1;
    } catch (const Exception& error) {
        err << "vandrel-kit: " << saveFile << ": " << error.what() << "\n";
        return 1;
    }
}

}  // namespace

// A zip archive argument is replaced by its game folder first, and then the code page option is
// taken. The remaining arguments pick a save check for a regular file or a game check for a
// folder. Usage errors and a path that is not a folder return 2, problems and failures return 1,
// and a clean check returns 0.
int RunCheck(const Arguments& options, std::ostream& out, std::ostream& err) {
    Arguments args = options;
    // This runs before the code page is taken, so gameFolderOf sees the folder inside the archive,
    // not the archive path.
    if (!OpenArchiveArgument(args, err)) return 1;
    // The names the data gives its files are in the game's code page.
    const auto gameFolderOf = [](const Arguments& rest) {
        // --game wins when it is followed by a value. Otherwise the first non-option argument
        // counts: the folder of a save file, or the game folder itself. For "G --rtp R" that is G.
        // It is empty when nothing qualifies.
        for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
            if (rest[i] == "--game") return rest[i + 1];
        }
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == "--rtp") {
                // Skips --rtp's value, so a runtime package folder is never taken for the game.
                ++i;
            } else if (!rest[i].starts_with("--")) {
                return platform::IsRegularFile(rest[i]) ? FolderOf(rest[i]) : rest[i];
            }
        }
        return std::string();
    };
    if (!TakeCodePage(args, err, gameFolderOf)) return 2;
    std::optional<std::string> folder;
    std::optional<std::string> runtimePackage;
    std::optional<std::string> gameFolder;
    // --rtp and --game each take the next argument, and the first other non-option becomes folder.
    // A second positional argument, an unknown option, or --rtp or --game with no value after them
    // clears folder and stops, so usage is printed.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rtp" && i + 1 < args.size()) {
            runtimePackage = args[++i];
        } else if (args[i] == "--game" && i + 1 < args.size()) {
            gameFolder = args[++i];
        } else if (!folder && args[i].rfind("--", 0) != 0) {
            folder = args[i];
        } else {
            folder.reset();
            break;
        }
    }
    if (!folder) {
        err << "usage: vandrel-kit check GAMEDIR|GAME.zip [--rtp DIR] [--codepage NAME]\n"
               "       vandrel-kit check SAVEFILE [--game GAMEDIR] [--codepage NAME]\n";
        return 2;
    }
    if (platform::IsRegularFile(*folder)) {
        // A save file: its own folder is the game's unless --game names one.
        const std::filesystem::path parent = std::filesystem::path(*folder).parent_path();
        // An empty parent, as for a bare file name, means the current folder: "File1" is checked
        // against ".".
        return CheckSave(*folder, gameFolder.value_or(parent.empty() ? "." : parent.string()), out, err);
    }
    if (!platform::IsDirectory(*folder)) {
        err << "vandrel-kit: " << *folder << ": not a folder\n";
        return 2;
    }
    // Exceptions that escape the Checker, from its construction or from Run, are printed and give
    // 1. Load failures inside Run are counted as problems instead.
    try {
        Checker checker(*folder, std::move(runtimePackage), out);
        // Any problem count above zero gives status 1.
        return checker.Run() == 0 ? 0 : 1;
    } catch (const Exception& error) {
        err << "vandrel-kit: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace vandrel::kit
