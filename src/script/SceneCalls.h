#pragma once
// What an event command hands over to the scene it opens (battle, shop,
// name input, save screen), and where that scene writes its outcome for the
// waiting script. The scenes sit above the interpreter, so the hand-over is
// plain data here: the command fills it before switching scenes, the scene
// copies what it needs when it starts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

// The branch bytes of one frame, one per indent level.
using TLcfgBranchBytes = std::vector<std::uint8_t>;

// Where a scene or window writes the outcome a waiting frame branches on (a
// choice, a battle or shop result). It names the frame's own storage
// weakly: once the frame has ended, or the interpreter was reset or loaded,
// storing does nothing, so no outcome lands in a frame it was not meant for.
class TLcfgBranchResult {
public:
    // Branch bytes go up to this indent; deeper lines share the last byte,
    // so a damaged indent cannot make the buffer huge.
    static constexpr int kMaxIndent = 1023;

    TLcfgBranchResult() = default;
    TLcfgBranchResult(std::weak_ptr<TLcfgBranchBytes> bytes, int indent) : bytes_(std::move(bytes)), indent_(indent) {}

    void Store(std::uint8_t value) const;
    // The byte now held; nothing once the frame is gone.
    [[nodiscard]] std::optional<std::uint8_t> Value() const;
    [[nodiscard]] bool Alive() const { return !bytes_.expired(); }

private:
    std::weak_ptr<TLcfgBranchBytes> bytes_;
    int indent_ = 0;
};

// A battle about to start, from an event command, a random encounter or the
// battle test.
struct TLcfgBattleCall {
    std::int32_t TroopId = 0;
    // A picture in the "Backdrop" folder.
    std::string BackdropName;
    bool CanEscape = true;
    bool ContinueOnDefeat = false;
    bool FirstStrike = false;
    // Receives 0 victory, 1 escape, 2 defeat, 3 abort; none for encounters.
    TLcfgBranchResult ResultTarget;
};

// A shop opened by an event.
struct TLcfgShopCall {
    // 0 buy and sell, 1 buy only, 2 sell only.
    std::int32_t ShopMode = 0;
    // Which of the three message sets the shop speaks with (0 to 2).
    std::int32_t MessageStyle = 0;
    std::vector<std::int32_t> Goods;
    // Receives 1 when the shop opens and 0 after any purchase or sale.
    TLcfgBranchResult ResultTarget;
};

// Name input for one actor.
struct TLcfgNameCall {
    std::int32_t ActorId = 0;
    // The character page the grid opens at (0 or 1).
    std::int32_t InitialPage = 0;
    // The name starts from the actor's current name instead of empty.
    bool StartFromCurrentName = false;
};

// How the save and load screen was opened.
struct TLcfgSaveCall {
    // Save mode; false for loading (the title's continue).
    bool Saving = true;
    // Cancel returns to the main menu instead of the field or the title.
    bool OpenedFromMenu = false;
};

// The main menu opened again by the save screen it opened: the cursor
// waits on the save command.
struct TLcfgMenuCall {};

// The pending hand-overs. A scene call sets exactly one and switches to its
// scene; the scene takes it (resetting the optional) as it starts, so a
// stale call never reaches a later visit.
struct TLcfgSceneCalls {
    std::optional<TLcfgBattleCall> Battle;
    std::optional<TLcfgShopCall> Shop;
    std::optional<TLcfgNameCall> Name;
    std::optional<TLcfgSaveCall> Save;
    std::optional<TLcfgMenuCall> Menu;

    void Clear() { *this = {}; }
};

}  // namespace vandrel
