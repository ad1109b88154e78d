#pragma once
// Move routes: the command lists that drive a character's custom movement,
// stored as a byte string inside event pages and event commands.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace vandrel {

// The route commands that carry operands; every other code stands alone.
enum class TMoveRouteCode : std::int32_t {
    SwitchOn = 32,
    SwitchOff = 33,
    ChangeGraphic = 34,
    PlaySound = 35,
};

// One route command. Operands by code: SwitchOn/SwitchOff Values[0] = switch
// id; ChangeGraphic Name = character sheet, Values[0] = index; PlaySound
// Name = sound file, Values = volume, tempo, balance. Unused operands are 0.
struct TLcfMoveRouteItem {
    std::int32_t Code = 0;
    std::string Name;
    std::array<std::int32_t, 3> Values{};

    bool operator==(const TLcfMoveRouteItem&) const = default;
};

// Encoding of commands one after another (no count, no terminator).
[[nodiscard]] std::vector<std::uint8_t> EncodeMoveRoute(std::span<const TLcfMoveRouteItem> commands);
// Decodes every command in `bytes`; raises EReadError when the bytes end
// inside a command.
[[nodiscard]] std::vector<TLcfMoveRouteItem> DecodeMoveRoute(std::span<const std::uint8_t> bytes);

class TLcfMoveRoute : public TCatalogBaseItem {
public:
    TLcfMoveRoute() { TLcfMoveRoute::Reset(); }

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;
    // Decodes the first chunk-11-many stored bytes (never more than stored).
    void AfterLoad() override;
    // Re-encodes the commands into the stored bytes and their length.
    void BeforeSave() override;

    [[nodiscard]] int Count() const { return static_cast<int>(commands_.size()); }
    // Raises std::out_of_range outside 0 .. Count() − 1.
    [[nodiscard]] const TLcfMoveRouteItem& Command(int index) const {
        return commands_.at(static_cast<std::size_t>(index));
    }
    [[nodiscard]] const std::vector<TLcfMoveRouteItem>& Commands() const { return commands_; }
    void Add(TLcfMoveRouteItem command) { commands_.push_back(std::move(command)); }
    void Clear() { commands_.clear(); }

    // Replaces the commands by those encoded in `bytes` (the route of an
    // event command). A command cut off at the end of the bytes is dropped:
    // the route runs what is complete rather than stopping the game.
    void ReplaceFromBytes(std::span<const std::uint8_t> bytes);

    // True when both routes have the same codes in the same order; operands
    // are not compared.
    [[nodiscard]] bool SameCodes(const TLcfMoveRoute& other) const;

    bool Repeat = true;
    bool SkipBlocked = false;

private:
    std::int32_t bytesLength_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::vector<TLcfMoveRouteItem> commands_;
};

}  // namespace vandrel
