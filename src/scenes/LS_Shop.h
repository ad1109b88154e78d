#pragma once
// The shop an event opens: buying goods for gold with a quantity window,
// selling what the party carries for half its price, and leaving. While an
// item is highlighted the party's sprites show who can use it and, for
// equipment, whether it would raise or lower each member's fighting stats.
//
// The goods, the mode, the message style and where the outcome goes come
// from the scene call in the script environment; the shop takes it on its
// first update. The outcome (1 nothing traded, 0 after a deal) is stored
// into the waiting event's own branch bytes, so it lands nowhere once that
// event has ended.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/LD_Vocabulary.h"
#include "game/GameObjects.h"
#include "scenes/GameWindows.h"
#include "script/SceneCalls.h"
#include "shell/LS_Base.h"

namespace vandrel {

// A negative price from the database counts as 0.
[[nodiscard]] std::int32_t ShopPrice(const TLcfItemItem* item);
// What one piece sells for: half the price, nothing for a price of 0 or less.
[[nodiscard]] std::int32_t ShopSellPrice(const TLcfItemItem* item);

// The message line and, in the main choice, the three commands.
class TLcfShopMessageWindow : public TLcfWindow {
public:
    using TLcfWindow::TLcfWindow;
    void Refresh() override;
    // Line k at (textX, 8 + 16 k), each cut to `lineLength` bytes.
    void ShowLines(std::vector<std::string> lines, int textX, int lineLength);
    // The command rows' cursor: its left edge, top and width.
    void SetCommandRows(int left, int top, int width);
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    int textX_ = 8;
    int lineLength_ = 50;
};

// The goods with their prices, grey when the party cannot buy them.
class TLcfShopBuyItemWindow : public TLcfWindow {
public:
    TLcfShopBuyItemWindow(TLcfWindowServices services, const std::vector<std::int32_t>& goods,
                          const TLcfgPartyInfo& party);
    void DrawItem(int x, int y, int index) override;
    // The item under the cursor; 0 for none or an id the database lacks.
    [[nodiscard]] std::int32_t SelectedItem() const;
    [[nodiscard]] bool CanBuy(std::int32_t itemId) const;

private:
    const std::vector<std::int32_t>& goods_;
    const TLcfgPartyInfo& party_;
};

// The inventory in two columns, grey where nothing is paid for the item.
class TLcfShopSellItemWindow : public TLcfWindow {
public:
    TLcfShopSellItemWindow(TLcfWindowServices services, const TLcfgPartyInfo& party);
    void DrawItem(int x, int y, int index) override;
    [[nodiscard]] std::int32_t SelectedItem() const;

private:
    const TLcfgPartyInfo& party_;
};

// The item, the quantity under its cursor and the total.
class TLcfShopItemNumberWindow : public TLcfWindow {
public:
    using TLcfWindow::TLcfWindow;
    void Refresh() override;
    // Starts at quantity 1; the window shows nothing for item 0.
    void Start(std::int32_t itemId, int maximum, bool selling);
    void Clear();
    // Applies the repeating direction keys; true when the quantity changed.
    bool HandleQuantityKeys(std::uint16_t keys);
    [[nodiscard]] std::int64_t Total() const;

    std::int32_t ItemId = 0;
    int Quantity = 0;
    int Maximum = 0;
    bool Selling = false;
};

class TLcfShopScene : public TLcfScene {
public:
    enum Step : std::uint8_t {
        MainChoice = 0,
        BuyList = 1,
        BuyQuantity = 2,
        Bought = 3,
        SellList = 4,
        SellQuantity = 5,
        Sold = 6,
    };
    static constexpr int kMaxHeld = 99;
    static constexpr int kMessageFrames = 30;
    static constexpr int kSpritesLeft = 200;
    static constexpr int kSpriteColumn = 32;
    static constexpr int kMarkerTop = 60;
    // The markers' rows in the system graphic's icons.
    enum Marker { StatsUp = 0, NoChange = 1, StatsDown = 2, AlreadyEquipped = 3 };

    // The owner outlives the scene.
    explicit TLcfShopScene(GameObjects& game);

    void Reset() override;
    void Update() override;
    void Draw() override;

    // The item the party sprites and the count window speak of: the
    // highlighted good while buying, the item being sold while selling.
    [[nodiscard]] std::int32_t ShownItem() const;
    // The marker kind over member `position` for equipment `itemId`; -1
    // when the member gets none (not equipment, or not usable by it).
    [[nodiscard]] int MarkerKind(int position, std::int32_t itemId);
    // The member may use the item (a shield never fits two weapons).
    [[nodiscard]] bool MemberMayUse(int position, std::int32_t itemId) const;

    TLcfWindow& ListFrame() { return listFrame_; }
    TLcfShopMessageWindow& MessageWindow() { return message_; }
    TLcfHelpWindow& HelpWindow() { return help_; }
    TLcfShopBuyItemWindow& BuyWindow() { return buy_; }
    TLcfShopSellItemWindow& SellWindow() { return sell_; }
    TLcfShopItemNumberWindow& NumberWindow() { return number_; }
    TLcfWindow& PartyWindow() { return partyFrame_; }
    TLcfWindow& CountWindow() { return count_; }
    TLcfGoldWindow& GoldWindow() { return gold_; }

    Step CurrentStep = MainChoice;
    bool Started = false;
    std::int32_t ShopMode = 0;
    std::int32_t MessageStyle = 0;
    TLcfgBranchResult ResultTarget;
    std::vector<std::int32_t> Goods;
    int WaitCounter = 0;
    std::int32_t SoldItem = 0;
    int TextX = 8;
    int LineLength = 50;

private:
    class Inventory final : public TLcfInventoryView {
    public:
        explicit Inventory(GameObjects& game) : game_(game) {}
        [[nodiscard]] int Gold() const override { return game_.Party().Gold; }
        [[nodiscard]] int ItemKindCount() const override { return game_.Party().InventorySize(); }
        [[nodiscard]] int ItemIdAt(int index) const override { return game_.Party().ItemIdAt(index); }
        [[nodiscard]] int ItemCountAt(int index) const override { return game_.Party().ItemCountAt(index); }
        [[nodiscard]] bool CanUseNow(int /*itemId*/) const override { return false; }

    private:
        GameObjects& game_;
    };

    void SetUpShop();
    // The eleven texts of the message style; a style out of range counts as the nearest one.
    [[nodiscard]] const TLcfShopWords& Words() const;
    void ShowMainChoice(bool afterDeal);
    void ShowBuyList();
    void ShowSellList();
    void UpdateMainChoice();
    void UpdateBuyList();
    void UpdateBuyQuantity();
    void UpdateSellList();
    void UpdateSellQuantity();
    void LeaveListOrShop();
    void Buy();
    void Sell();
    void Leave();
    // Help and counts for `itemId`, redrawn only when it or its counts
    // changed (or when forced after a deal).
    void ShowItemInfo(std::int32_t itemId, bool force = false);
    void DrawPartySprites(std::int32_t itemId);

    GameObjects& game_;
    Inventory inventory_;
    TLcfWindow listFrame_;
    TLcfShopMessageWindow message_;
    TLcfHelpWindow help_;
    TLcfShopBuyItemWindow buy_;
    TLcfShopSellItemWindow sell_;
    TLcfShopItemNumberWindow number_;
    TLcfWindow partyFrame_;
    TLcfWindow count_;
    TLcfGoldWindow gold_;
    bool greeted_ = false;
    std::int32_t infoItem_ = -1;
    std::int32_t infoOwned_ = -1;
    std::int32_t infoEquipped_ = -1;
    // Marker kinds of the members for markerItem_, worked out once per item.
    std::int32_t markerItem_ = -1;
    std::array<int, 4> markers_{};
};

}  // namespace vandrel
