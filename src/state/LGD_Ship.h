#pragma once
// The three vehicles: boat (kind 1), ship (kind 2) and airship (kind 3).
// Each always exists with its own map and position; the party rides one at
// a time and the ridden vehicle follows it.

#include <cstdint>
#include <string>

#include "state/LGD_Character.h"

namespace vandrel {

class TLcfMapIndex;

class TLcfgShip : public TLcfgCharacter {
public:
    static constexpr std::int32_t kBoat = 1;
    static constexpr std::int32_t kShip = 2;
    static constexpr std::int32_t kAirship = 3;
    // Ascent and descent run from this down to 0 in steps of kAltitudeStep.
    static constexpr std::int32_t kFullAltitude = 256;
    static constexpr std::int32_t kAltitudeStep = 8;

    // The map tree gives the start positions; it must outlive this object.
    TLcfgShip(std::int32_t kind, TLcfgCharacterWorld& world, const TLcfMapIndex& mapTree);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // The kind given at construction, the start position of the map tree,
    // speed 4 (airship 5), facing left, and the sprite of the system record.
    void Reset() override;
    // The kind is the one given at construction whatever the record says;
    // ascent and descent are brought into 0..256.
    void AfterLoad() override;

    [[nodiscard]] bool IsOnScreen() const override;
    // Never with the party; otherwise the base rule.
    [[nodiscard]] bool CollidesWith(const TLcfgCharacter& other, bool ownTileBlocks) const override;
    // The terrain of the target decides; the tile being left is not tested.
    [[nodiscard]] bool CanMove(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) override;
    void Animate() override;
    // Runs the forced route.
    void UpdateIdle() override;
    void Draw(TOrvaleBoard& board) override;

    // The ridden vehicle copies the party (which must be aboard it).
    void FollowParty(const TLcfgCharacter& party);
    // An override equal to the system's sprite clears the override.
    void SetSpriteOverride(const std::string& name, std::int32_t index);
    // The override when its name is not empty, else the system's sprite.
    void RefreshSprite();
    [[nodiscard]] bool IsAirship() const { return Kind == kAirship; }

    // --- saved fields ---
    std::int32_t Kind;
    std::int32_t AscentCount = 0;
    std::int32_t DescentCount = 0;
    std::string SpriteOverrideName;
    std::int32_t SpriteOverrideIndex = 0;

private:
    void SystemSprite(std::string& name, std::int32_t& index) const;

    const std::int32_t kind_;
    const TLcfMapIndex& mapTree_;
};

}  // namespace vandrel
