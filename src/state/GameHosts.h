#pragma once
// What the party state and the battlers ask of parts of the game above this
// layer, one small interface per part that answers. The game context
// (LGD_Unit.h) hands them out: the first three are connected once by the
// owner of the running game; the message lines and the battle formulas
// belong to scenes, which set and clear them while they exist.

#include <string>

namespace vandrel {

class TLcfgUnitItem;

// The party as one figure on the map: teleports move it, skill and item
// use ask whether it is aboard a vehicle.
class TLcfgPartyOnMap {
public:
    virtual ~TLcfgPartyOnMap() = default;
    // Aboard any vehicle; aloft in the airship.
    [[nodiscard]] virtual bool AboardVehicle() const = 0;
    [[nodiscard]] virtual bool Aloft() const = 0;
    virtual void LeaveVehicle() = 0;
    // Moves the party, entering the map when it differs.
    virtual void SetPartyPosition(int mapId, int x, int y) = 0;
    // 0 up, 1 right, 2 down, 3 left; other values leave the facing as it is.
    virtual void SetPartyDirection(int direction) = 0;
};

// The map's screen.
class TLcfgScreenFlash {
public:
    virtual ~TLcfgScreenFlash() = default;
    // Red, green, blue 0..31, strength 0..31, over `frames`.
    virtual void FlashScreen(int red, int green, int blue, int strength, int frames) = 0;
};

// The live events of the party's map.
class TLcfgEventPages {
public:
    virtual ~TLcfgEventPages() = default;
    // Every map event re-selects its page (after switches or variables changed).
    virtual void RefreshAll() = 0;
};

// The lines of messages shown later, level-up announcements among them.
class TLcfgMessageLines {
public:
    virtual ~TLcfgMessageLines() = default;
    // One line; an empty line marks the end of a page.
    virtual void QueueMessage(const std::string& line) = 0;
};

// The battle's formulas, so that the automatic action choice weighs with
// the numbers the battle deals.
class TLcfgBattleFormulas {
public:
    virtual ~TLcfgBattleFormulas() = default;
    // The effect amount of `skillId` used by `user` on `target`, with its
    // random variance.
    [[nodiscard]] virtual int SkillEffect(const TLcfgUnitItem& user, const TLcfgUnitItem& target, int skillId) = 0;
    // The base damage of a normal attack, before variance.
    [[nodiscard]] virtual int AttackDamage(const TLcfgUnitItem& user, const TLcfgUnitItem& target) = 0;
};

// The parts that are there for the whole run, connected together.
struct TLcfgGameHosts {
    TLcfgPartyOnMap& PartyOnMap;
    TLcfgScreenFlash& Screen;
    TLcfgEventPages& EventPages;
};

}  // namespace vandrel
