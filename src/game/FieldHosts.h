#pragma once
// What the game asks of the scene that shows the map: to place the party
// with the map's own transfer (a new game), and to hand over to a battle
// (a random encounter). The map scene implements both; the player connects
// it once, with GameObjects::ConnectField, as it installs the scenes. Asked
// before that, the game raises a logic error: it never goes on silently.

#include <cstdint>

namespace vandrel {

class PartyTransfer {
public:
    virtual ~PartyTransfer() = default;
    // Moves the party to (x, y) on map `mapId` at once, entering the map.
    virtual void TransferParty(std::int32_t mapId, std::int32_t x, std::int32_t y) = 0;
};

class BattleStart {
public:
    virtual ~BattleStart() = default;
    // Hands over to the battle scene; the battle call of the events'
    // environment already names the troop.
    virtual void StartBattleScene() = 0;
};

// Both, connected together, so a missing one does not compile.
struct FieldHosts {
    PartyTransfer& Transfer;
    BattleStart& Battle;
};

}  // namespace vandrel
