#include "app/player/BattleTest.h"

#include <algorithm>
#include <charconv>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_System.h"
#include "game/GameObjects.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "script/SceneCalls.h"
#include "shell/SceneHost.h"

namespace vandrel::player {

std::optional<std::int32_t> ParseTroopArgument(const std::string& argument) {
    const char* first = argument.data();
    const char* last = first + argument.size();
    // from_chars takes a minus sign but not a plus sign.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, 10);
    if (error != std::errc{} || end != last || first == last) return std::nullopt;
    return value;
}

void SetUpBattleTest(GameObjects& game) {
    const TLcfGameDatabase& database = game.Database();
    const std::optional<std::int32_t> troopId = ParseTroopArgument(game.Flags().BattleTestTroop);
    if (!troopId) throw Exception(Messages::InvalidMonstersGroup);
    // Checked here rather than when the battle sets the troop up, so that a
    // wrong id ends the test before any of it is prepared.
    static_cast<void>(database.Troops().Group(*troopId));

    game.SetCurrentScene(SceneNumber::Battle);
    TLcfgBattleCall call;
    call.TroopId = *troopId;
    call.BackdropName = database.System().TestBattleBackground;
    call.CanEscape = true;
    game.Events().Environment().Calls.Battle = call;

    TLcfgPartyInfo& party = game.Party();
    while (party.MemberCount() > 0) party.RemoveMember(party.MemberId(0));
    const TLcfTestPlayer& entries = database.System().TestPlayers;
    for (int index = 0; index < entries.Count(); ++index) {
        const TLcfTestPlayerItem& entry = *entries.Items(index);
        party.AddMember(entry.ActorId);
        TLcfgPlayerItem& actor = game.Actors().GetById(entry.ActorId);
        actor.LowerLevel(100);
        actor.RaiseLevel(std::max(entry.Level - 1, 0), false);
        for (int slot = 0; slot < TLcfTestPlayerItem::kEquipmentSlots; ++slot) actor.SetEquipmentDirect(slot, 0);
        for (int slot = 0; slot < TLcfTestPlayerItem::kEquipmentSlots; ++slot) {
            if (actor.CanEquip(slot, entry.Equipment(slot))) actor.Equip(slot, entry.Equipment(slot));
        }
        actor.RemoveAllStatesAndRecover();
    }

    // The scene is the battle already, so the battle's rules of use apply.
    // The list's own ids: a gap in them is no item, not an error.
    const TLcfItem& items = database.Items();
    for (int index = 0; index < items.Count(); ++index) {
        const std::int32_t itemId = items.Items(index)->Id;
        if (party.CanUseItem(itemId)) party.AddItem(itemId, TLcfgPartyInfo::kMaxItemCount);
    }

    TLcfgSystem& system = game.System();
    TLcfMusic music;
    music.Assign(system.SystemMusic(TLcfSystemMusicKind::Battle));
    music.FadeIn = 0;
    system.PlayMusic(music, false);
    system.PlaySystemSound(TLcfSystemSoundKind::BattleStart);
}

}  // namespace vandrel::player
