#pragma once
// The windows of the main menu: the two party status windows (beside the
// commands, and for choosing whom an item or skill is used on), the teleport
// destinations, the equipment screen with its stats panel and slots, and the
// quit confirmation. Each draws its text into its sheets when it is
// refreshed; a frame only composes the sheets.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenes/GameWindows.h"

namespace vandrel {

class TLcfgPartyInfo;
class TLcfgPlayer;
class TLcfgPlayerItem;
class TLcfgTeleport;
class TLcfMapIndex;

// The running game's party, inventory and actors as the gold, item and
// skill windows read them. Actors are looked up at every question, so a
// reloaded actor list is never read through a stale reference.
class TLcfMenuGameView final : public TLcfPartyView, public TLcfInventoryView {
public:
    // Both outlive the view.
    TLcfMenuGameView(TLcfgPlayer& actors, TLcfgPartyInfo& party);
    ~TLcfMenuGameView() override;
    TLcfMenuGameView(const TLcfMenuGameView&) = delete;
    TLcfMenuGameView& operator=(const TLcfMenuGameView&) = delete;
    [[nodiscard]] const TLcfActorView* Actor(int actorId) const override;
    [[nodiscard]] int Gold() const override;
    [[nodiscard]] int ItemKindCount() const override;
    [[nodiscard]] int ItemIdAt(int index) const override;
    [[nodiscard]] int ItemCountAt(int index) const override;
    [[nodiscard]] bool CanUseNow(int itemId) const override;

private:
    class ActorView;
    TLcfgPlayer& actors_;
    TLcfgPartyInfo& party_;
    mutable std::vector<std::unique_ptr<ActorView>> views_;
};

// One row per party member, 58 pixels apart, with the member's face; the
// cursor box lies right of the face.
class TLcfMenuStatusWindow1 : public TLcfWindow {
public:
    static constexpr int kRowHeight = 58;
    static constexpr int kFaceSize = 48;

    // The party outlives the window.
    TLcfMenuStatusWindow1(TLcfWindowServices services, const TLcfgPartyInfo& party);

    [[nodiscard]] OrvaleRect ItemRect(int index) const override;
    [[nodiscard]] OrvaleRect ItemContentRect(int index) const override { return ItemRect(index); }
    void Refresh() override;
    void Draw(TOrvaleBoard& screen) override;

    // Opens at (88, 0), 232 x 240, one item per member.
    virtual void Open();
    // One box over every row instead of a cursor per member (whole-party use).
    void SetWholeParty(bool whole);
    [[nodiscard]] bool WholeParty() const { return wholeParty_; }

protected:
    virtual void DrawRow(const TLcfgPlayerItem& actor, int y);
    [[nodiscard]] const TLcfgPartyInfo& Party() const { return party_; }
    int cursorWidth_ = 160;

private:
    const TLcfgPartyInfo& party_;
    bool wholeParty_ = false;
};

// The status for choosing a target, with two small windows: the name of
// what is used, and its count or cost.
class TLcfMenuStatusWindow2 : public TLcfMenuStatusWindow1 {
public:
    TLcfMenuStatusWindow2(TLcfWindowServices services, const TLcfgPartyInfo& party);

    // Opens at (136, 0), 184 x 240, with both small windows at (0, 0) and (0, 32).
    void Open() override;
    void Hide() override;
    void Update() override;
    void Draw(TOrvaleBoard& screen) override;
    // What the small windows show: the name, and a label with its number
    // ("%2d" at x 116 for a count, "%3d" at x 110 for a cost).
    void ShowUse(const std::string& name, const std::string& label, int number, bool isCost);

    TLcfWindow NameWindow;
    TLcfWindow CountWindow;
    // The number ShowUse last drew.
    int ShownNumber = 0;

protected:
    void DrawRow(const TLcfgPlayerItem& actor, int y) override;
};

// The teleport destinations by their maps' names, two columns.
class TLcfTeleportWindow : public TLcfWindow {
public:
    TLcfTeleportWindow(TLcfWindowServices services, const TLcfgTeleport& targets, const TLcfMapIndex& maps);
    void DrawItem(int x, int y, int index) override;
    // Opens at (0, 160), 320 x 80, listing every target but the escape point.
    void Open();
    // List position of the highlighted target in the teleport list; -1 for none.
    [[nodiscard]] int SelectedTarget() const;

private:
    const TLcfgTeleport& targets_;
    const TLcfMapIndex& maps_;
    std::vector<int> positions_;
};

// The stats panel: the actor's fighting stats, and while the item list is
// active the previewed values in the up, down or normal colour.
class TLcfEquipSubWindow1 : public TLcfWindow {
public:
    explicit TLcfEquipSubWindow1(TLcfWindowServices services);
    // Draws the name and the current values, remembering them.
    void ShowActor(const TLcfgPlayerItem& actor);
    // The values of `actor` as it is now, against the remembered ones.
    void ShowPreview(const TLcfgPlayerItem& actor);
    // The four values shown on the left: attack, defense, spirit, agility.
    std::int32_t Shown[4] = {};
    // The previewed values last drawn (0 when none).
    std::int32_t Previewed[4] = {};
    bool PreviewShown = false;
};

// The five slots with their labels; one selectable item per slot.
class TLcfEquipSubWindow2 : public TLcfWindow {
public:
    explicit TLcfEquipSubWindow2(TLcfWindowServices services);
    void ShowActor(const TLcfgPlayerItem& actor);
};

// The equipment screen: the help line, the stats panel, the slots and the
// list of what fits the slot under the slot cursor.
class TLcfEquipWindow : public TLcfWindow {
public:
    TLcfEquipWindow(TLcfWindowServices services, TLcfgPlayer& actors, const TLcfgPartyInfo& party);
    void DrawItem(int x, int y, int index) override;
    void Hide() override;
    void Update() override;
    void Draw(TOrvaleBoard& screen) override;

    // Opens every part for the actor, the slot window active.
    void Open(int actorId);
    // Redraws the panel, the slots and the list for the slot under the
    // slot cursor (list cursor at the top).
    void RefreshAll();
    void RefreshList();
    // The help line for the active part.
    void UpdateHelp();
    // Item id of list entry `index` (0 for the last entry: remove).
    [[nodiscard]] std::int32_t EntryItem(int index) const;
    [[nodiscard]] TLcfgPlayerItem* Actor() const;

    TLcfHelpWindow Help;
    TLcfEquipSubWindow1 Stats;
    TLcfEquipSubWindow2 Slots;
    std::int32_t ActorId = 0;
    int Slot = 0;
    std::uint16_t SavedSlots[5] = {};
    // The list position last previewed; -1 forces the next preview.
    int PreviewedEntry = -1;

private:
    TLcfgPlayer& actors_;
    const TLcfgPartyInfo& party_;
};

// The quit confirmation: the question and two choices.
class TLcfEndWindow : public TLcfWindow {
public:
    explicit TLcfEndWindow(TLcfWindowServices services);
    void DrawItem(int x, int y, int index) override;
    void Hide() override;
    void Update() override;
    void Draw(TOrvaleBoard& screen) override;
    void Open();

    TLcfWindow Question;
};

}  // namespace vandrel
