/*
 * Maps each numeric event command code to the function that runs it, through one constant table
 * sorted by code. A compile-time check proves the order, so FindCommandHandler can binary-search
 * the table instead of scanning it. The handlers live in the per-group command files. This table
 * only points at them, and a code it lacks yields nullptr. Some codes with similar names route to
 * different groups: ShowBattleAnimationInBattle goes to the battle group, while
 * ShowBattleAnimation goes to the screen group.
 */
#include "script/Commands.h"

#include <algorithm>
#include <iterator>

#include "script/CommandsBattle.h"
#include "script/CommandsData.h"
#include "script/CommandsFlow.h"
#include "script/CommandsMap.h"
#include "script/CommandsMedia.h"
#include "script/CommandsMessages.h"
#include "script/CommandsParty.h"
#include "script/CommandsPictures.h"
#include "script/CommandsScenes.h"
#include "script/CommandsScreen.h"
#include "script/CommandsSystem.h"
#include "script/EventCode.h"

namespace vandrel {

namespace {

// One table row: a command code and the plain function pointer that runs it. Both are constant
// expressions, so the whole table can be constexpr.
struct CommandEntry {
    // The typed code. Lookups compare it through CodeNumber, never as the enum itself.
    TEventCode Code;
    TLcfgCommandHandler Handler;
};

// Sorted by code.
constexpr CommandEntry kCommandHandlers[] = {
    {TEventCode::EndOfScript, &CommandsFlow::EndOfScript},
    {TEventCode::ShowMessage, &CommandsMessages::ShowMessage},
    {TEventCode::MessageOptions, &CommandsMessages::MessageOptions},
    {TEventCode::ChooseFaceGraphic, &CommandsMessages::ChooseFaceGraphic},
    {TEventCode::ShowChoices, &CommandsMessages::ShowChoices},
    {TEventCode::InputNumber, &CommandsMessages::InputNumber},
    {TEventCode::ControlSwitches, &CommandsData::ControlSwitches},
    {TEventCode::ControlVariables, &CommandsData::ControlVariables},
    {TEventCode::Timer, &CommandsParty::Timer},
    {TEventCode::ChangeGold, &CommandsParty::ChangeGold},
    {TEventCode::ChangeItems, &CommandsParty::ChangeItems},
    {TEventCode::ChangeParty, &CommandsParty::ChangeParty},
    {TEventCode::ChangeExperience, &CommandsParty::ChangeExperience},
    {TEventCode::ChangeLevel, &CommandsParty::ChangeLevel},
    {TEventCode::ChangeParameters, &CommandsParty::ChangeParameters},
    {TEventCode::ChangeSkills, &CommandsParty::ChangeSkills},
    {TEventCode::ChangeEquipment, &CommandsParty::ChangeEquipment},
    {TEventCode::ChangeHp, &CommandsParty::ChangeHp},
    {TEventCode::ChangeSp, &CommandsParty::ChangeSp},
    {TEventCode::ChangeState, &CommandsParty::ChangeState},
    {TEventCode::FullRecovery, &CommandsParty::FullRecovery},
    {TEventCode::DamageByFormula, &CommandsParty::DamageByFormula},
    {TEventCode::ChangeActorName, &CommandsParty::ChangeActorName},
    {TEventCode::ChangeActorTitle, &CommandsParty::ChangeActorTitle},
    {TEventCode::ChangeActorSprite, &CommandsParty::ChangeActorSprite},
    {TEventCode::ChangeActorFace, &CommandsParty::ChangeActorFace},
    {TEventCode::ChangeVehicleSprite, &CommandsParty::ChangeVehicleSprite},
    {TEventCode::ChangeSystemMusic, &CommandsSystem::ChangeSystemMusic},
    {TEventCode::ChangeSystemSound, &CommandsSystem::ChangeSystemSound},
    {TEventCode::ChangeWindowSkin, &CommandsSystem::ChangeWindowSkin},
    {TEventCode::ChangeScreenTransition, &CommandsSystem::ChangeScreenTransition},
    {TEventCode::StartBattle, &CommandsScenes::StartBattle},
    {TEventCode::OpenShop, &CommandsScenes::OpenShop},
    {TEventCode::Inn, &CommandsScenes::Inn},
    {TEventCode::NameInput, &CommandsScenes::NameInput},
    {TEventCode::TransferParty, &CommandsMap::TransferParty},
    {TEventCode::MemorizePosition, &CommandsMap::MemorizePosition},
    {TEventCode::TransferToMemorizedPosition, &CommandsMap::TransferToMemorizedPosition},
    {TEventCode::BoardOrLeaveVehicle, &CommandsMap::BoardOrLeaveVehicle},
    {TEventCode::SetVehiclePosition, &CommandsMap::SetVehiclePosition},
    {TEventCode::SetEventPosition, &CommandsMap::SetEventPosition},
    {TEventCode::SwapEventPositions, &CommandsMap::SwapEventPositions},
    {TEventCode::GetTerrainId, &CommandsMap::GetTerrainId},
    {TEventCode::GetEventId, &CommandsMap::GetEventId},
    {TEventCode::EraseScreen, &CommandsScreen::EraseScreen},
    {TEventCode::ShowScreen, &CommandsScreen::ShowScreen},
    {TEventCode::TintScreen, &CommandsScreen::TintScreen},
    {TEventCode::FlashScreen, &CommandsScreen::FlashScreen},
    {TEventCode::ShakeScreen, &CommandsScreen::ShakeScreen},
    {TEventCode::PanScreen, &CommandsScreen::PanScreen},
    {TEventCode::Weather, &CommandsScreen::Weather},
    {TEventCode::ShowPicture, &CommandsPictures::ShowPicture},
    {TEventCode::MovePicture, &CommandsPictures::MovePicture},
    {TEventCode::ErasePicture, &CommandsPictures::ErasePicture},
    {TEventCode::ShowBattleAnimation, &CommandsScreen::ShowBattleAnimation},
    {TEventCode::HeroVisibility, &CommandsScreen::HeroVisibility},
    {TEventCode::FlashCharacter, &CommandsScreen::FlashCharacter},
    {TEventCode::SetMoveRoute, &CommandsMap::SetMoveRoute},
    {TEventCode::WaitForAllMovement, &CommandsMap::WaitForAllMovement},
    {TEventCode::HaltAllMovement, &CommandsMap::HaltAllMovement},
    {TEventCode::Wait, &CommandsFlow::Wait},
    {TEventCode::PlayMusic, &CommandsMedia::PlayMusic},
    {TEventCode::FadeOutMusic, &CommandsMedia::FadeOutMusic},
    {TEventCode::MemorizeMusic, &CommandsMedia::MemorizeMusic},
    {TEventCode::PlayMemorizedMusic, &CommandsMedia::PlayMemorizedMusic},
    {TEventCode::PlaySound, &CommandsMedia::PlaySound},
    {TEventCode::PlayMovie, &CommandsMedia::PlayMovie},
    {TEventCode::KeyInput, &CommandsData::KeyInput},
    {TEventCode::ChangeChipSet, &CommandsMap::ChangeChipSet},
    {TEventCode::ChangePanorama, &CommandsMap::ChangePanorama},
    {TEventCode::ChangeEncounterRate, &CommandsMap::ChangeEncounterRate},
    {TEventCode::ChangeTile, &CommandsMap::ChangeTile},
    {TEventCode::TeleportDestinations, &CommandsMap::TeleportDestinations},
    {TEventCode::AllowTeleport, &CommandsSystem::AllowTeleport},
    {TEventCode::SetEscapeDestination, &CommandsMap::SetEscapeDestination},
    {TEventCode::AllowEscape, &CommandsSystem::AllowEscape},
    {TEventCode::OpenSaveScreen, &CommandsScenes::OpenSaveScreen},
    {TEventCode::AllowSaving, &CommandsSystem::AllowSaving},
    {TEventCode::OpenMainMenu, &CommandsScenes::OpenMainMenu},
    {TEventCode::AllowMainMenu, &CommandsSystem::AllowMainMenu},
    {TEventCode::ConditionalBranch, &CommandsFlow::ConditionalBranch},
    {TEventCode::Label, &CommandsFlow::Label},
    {TEventCode::JumpToLabel, &CommandsFlow::JumpToLabel},
    {TEventCode::Loop, &CommandsFlow::Loop},
    {TEventCode::BreakLoop, &CommandsFlow::BreakLoop},
    {TEventCode::EndEventProcessing, &CommandsFlow::EndEventProcessing},
    {TEventCode::EraseEvent, &CommandsFlow::EraseEvent},
    {TEventCode::CallEvent, &CommandsFlow::CallEvent},
    {TEventCode::Comment, &CommandsFlow::Comment},
    {TEventCode::GameOver, &CommandsScenes::GameOver},
    {TEventCode::ReturnToTitle, &CommandsScenes::ReturnToTitle},
    {TEventCode::ChangeMonsterHp, &CommandsBattle::ChangeMonsterHp},
    {TEventCode::ChangeMonsterSp, &CommandsBattle::ChangeMonsterSp},
    {TEventCode::ChangeMonsterState, &CommandsBattle::ChangeMonsterState},
    {TEventCode::ShowHiddenMonster, &CommandsBattle::ShowHiddenMonster},
    {TEventCode::ChangeBattleBackground, &CommandsBattle::ChangeBattleBackground},
    {TEventCode::ShowBattleAnimationInBattle, &CommandsBattle::ShowBattleAnimation},
    {TEventCode::BattleConditionalBranch, &CommandsBattle::BattleConditionalBranch},
    {TEventCode::EndBattle, &CommandsBattle::EndBattle},
    {TEventCode::ChoiceCase, &CommandsFlow::ChoiceCase},
    {TEventCode::BattleVictoryCase, &CommandsFlow::BattleVictoryCase},
    {TEventCode::BattleEscapeCase, &CommandsFlow::BattleEscapeCase},
    {TEventCode::BattleDefeatCase, &CommandsFlow::BattleDefeatCase},
    {TEventCode::ShopTradedCase, &CommandsFlow::ShopTradedCase},
    {TEventCode::ShopNoTradeCase, &CommandsFlow::ShopNoTradeCase},
    {TEventCode::InnStayCase, &CommandsFlow::InnStayCase},
    {TEventCode::InnDeclineCase, &CommandsFlow::InnDeclineCase},
    {TEventCode::Else, &CommandsFlow::Else},
    {TEventCode::LoopEnd, &CommandsFlow::LoopEnd},
    {TEventCode::BattleElse, &CommandsBattle::BattleElse},
};

// Returns true only when every code is strictly greater than the one before it. A repeated code
// fails as well, because lower_bound would only ever reach the first of two equal rows.
constexpr bool SortedByCode() {
    for (std::size_t i = 1; i < std::size(kCommandHandlers); ++i) {
        // Compares neighbours only. Strict increase between each adjacent pair is enough to make
        // the whole table ordered.
        if (CodeNumber(kCommandHandlers[i - 1].Code) >= CodeNumber(kCommandHandlers[i].Code)) return false;
    }
    return true;
}
// Putting a new entry out of order, or listing a code twice, stops the build. Without this, the
// binary search would silently miss some codes.
static_assert(SortedByCode(), "the handler table is searched by code");

}  // namespace

// Binary search with std::lower_bound, which finds the first row whose code is not below `code`.
// That row is the answer only if its code is equal. For example, a code falling between two table
// codes lands on the larger one, the equality test fails, and the result is nullptr. A code above
// every entry lands on the end iterator and also gives nullptr.
TLcfgCommandHandler FindCommandHandler(std::int32_t code) {
    const auto* found = std::lower_bound(std::begin(kCommandHandlers), std::end(kCommandHandlers), code,
                                         [](const CommandEntry& entry, std::int32_t wanted) {
                                             return CodeNumber(entry.Code) < wanted;
                                         });
    // The end iterator must be checked before dereferencing `found`.
    return found != std::end(kCommandHandlers) && CodeNumber(found->Code) == code ? found->Handler : nullptr;
}

}  // namespace vandrel
