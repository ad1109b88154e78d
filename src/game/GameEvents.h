#pragma once
// The events of the running game: the live events of the party's map, the
// common events (saved as chunk 114), and the map interpreter (chunk 113)
// with the environment every interpreter works in. Parallel processes of
// map and common events each get an interpreter of their own. What the
// interpreters ask about characters and events is answered here; the scene
// that shows messages and carries out transfers joins through SetScene.

#include <cstdint>
#include <memory>

#include "data/LD_Map.h"
#include "game/GameMap.h"
#include "game/GameParty.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptHost.h"
#include "shell/Cantrel.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "state/LGD_CmnEvent.h"
#include "state/LGD_Event.h"
#include "state/LGD_Unit.h"
#include "state/SaveData.h"

namespace vandrel {

class GameEvents final : public TLcfgScriptRoster, public TLcfgEventPages {
public:
    // Creates chunks 113 and 114 in `save` and attaches itself to the party.
    // Everything given must outlive this object; `audio` may be nullptr (no music or sounds from events).
    GameEvents(TLcfgSaveData& save, GameParty& party, GameMap& world, TLcfMap& mapFile, TLcfgGameContext& context,
               TMultiInput& input, const shell::RunFlags& flags, shell::Cantrel* audio);
    ~GameEvents() override;
    GameEvents(const GameEvents&) = delete;
    GameEvents& operator=(const GameEvents&) = delete;

    [[nodiscard]] TLcfgEvent& MapEvents() { return mapEvents_; }
    [[nodiscard]] const TLcfgEvent& MapEvents() const { return mapEvents_; }
    [[nodiscard]] TLcfgCommonEvent& CommonEvents() { return commonEvents_; }
    [[nodiscard]] const TLcfgCommonEvent& CommonEvents() const { return commonEvents_; }
    [[nodiscard]] TLcfgScripter& Interpreter() { return interpreter_; }
    [[nodiscard]] const TLcfgScripter& Interpreter() const { return interpreter_; }
    [[nodiscard]] TLcfgScriptEnvironment& Environment() { return environment_; }

    // The scene whose message window and transfers the interpreters use;
    // nullptr: none (no messages, transfers ignored).
    void SetScene(TLcfgScriptHost* scene) { environment_.Host = scene; }

    // The map interpreter runs an event's script.
    [[nodiscard]] bool ForegroundRunning() const { return interpreter_.IsRunning(); }

    // TLcfgScriptRoster.
    [[nodiscard]] int EventCount() const override { return mapEvents_.Count(); }
    [[nodiscard]] TEventView EventAt(int index) const override;
    void ClearStarted(int index) override;
    [[nodiscard]] bool EventActive(std::int32_t id) const override;
    void EraseEvent(std::int32_t id) override;
    void EventScriptEnded(std::int32_t id) override;
    [[nodiscard]] const TLcfEventScriptList* AutostartCommonEvent() override;
    [[nodiscard]] TLcfgCharacter* Character(std::int32_t id) override;
    [[nodiscard]] bool ForcedRoutesPending() const override;
    void EndPartyForcedRoute() override;
    [[nodiscard]] bool PartyBoardingOrLeaving() const override;
    [[nodiscard]] bool AirshipRisingOrLanding() const override;
    [[nodiscard]] int PartyVehicle() const override;

    // TLcfgEventPages.
    void RefreshAll() override { mapEvents_.RefreshAll(); }

private:
    [[nodiscard]] std::unique_ptr<TLcfgParallelInterpreter> MakeParallel();

    GameParty& party_;
    TLcfgScriptEnvironment environment_;
    TLcfgEventWorld eventWorld_;
    TLcfgEvent mapEvents_;
    TLcfgCommonEvent& commonEvents_;
    TLcfgScripter& interpreter_;
};

}  // namespace vandrel
