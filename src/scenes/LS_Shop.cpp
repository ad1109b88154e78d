/*
 * Runs a shop screen as a step machine over a set of windows that share the party and database.
 * The first Update after creation or Reset only calls SetUpShop, which takes the pending shop call
 * from the script environment, lays out the windows and opens the main choice, the buy list or the
 * sell list. Later updates tick every window and then run the handler for CurrentStep; Buy and
 * Sell change the party's gold and items, show a thanks message for kMessageFrames updates, then
 * go back to the list. Draw picks windows by step, and the item info panel and party markers cache
 * what they last showed so they redraw only on a change. Leave fades out, resets the scene and
 * switches to the field.
 */
#include "scenes/LS_Shop.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "orvale/OrvaleDraw.h"
#include "platform/TextCodec.h"
#include "resources/GR_CharSet.h"
#include "shell/MultiInput.h"

namespace vandrel {
namespace {

// Colour for rows the party cannot buy or sell.
constexpr int kGrey = 3;
// Colour for labels and the currency word.
constexpr int kSystemColour = 1;
// Cap on the gold total of one deal, applied in both Buy and Sell.
constexpr std::int64_t kMaxGold = 999999;

// Formats one integer into a 32-byte buffer; snprintf truncates anything longer. For example
// "%6lld" with 120 gives "   120".
std::string Number(const char* format, long long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool IsLeadByte(unsigned char b) { return platform::IsGameLeadByte(b); }

// The first `length` bytes, without splitting a double-byte character.
std::string CutLine(const std::string& text, int length) {
    // A lead byte followed by another byte counts as one 2-byte character; a lead byte at the very
    // end counts as 1. For length 5 and "ab" plus two double-byte characters (6 bytes), the loop
    // keeps "ab" and the first pair, 4 bytes, since the next pair would reach 6. A negative length
    // gives an empty string.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + width > static_cast<std::size_t>(std::max(length, 0))) break;
        end += width;
    }
    return text.substr(0, end);
}

}  // namespace

// A null item and any negative price both read as 0.
std::int32_t ShopPrice(const TLcfItemItem* item) { return item != nullptr ? std::max(item->Price, 0) : 0; }

// Integer division rounds down, so an item priced 75 sells for 37.
std::int32_t ShopSellPrice(const TLcfItemItem* item) { return ShopPrice(item) / 2; }

// ------------------------------------------------------------ the windows

void TLcfShopMessageWindow::ShowLines(std::vector<std::string> lines, int textX, int lineLength) {
    // Lines are drawn at y 8, 24, 40 and so on, each cut to lineLength bytes; Refresh redraws at
    // once.
    lines_ = std::move(lines);
    textX_ = textX;
    lineLength_ = lineLength;
    Refresh();
}

void TLcfShopMessageWindow::SetCommandRows(int left, int top, int width) {
    // Cursor rows sit 4 px right of `left` and are 8 px narrower than `width`.
    SetItemArea(left + 4, top, Width(), width - 8);
}

void TLcfShopMessageWindow::Refresh() {
    TLcfWindow::Refresh();
    if (!IsShown()) return;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        DrawText(textX_, 8 + 16 * static_cast<int>(k), true, 0, CutLine(lines_[k], lineLength_));
    }
    // The cursor is drawn only while the window is active, so a message shown during a list has
    // none.
    if (Active) DrawItemCursor(CursorIndex, true);
}

TLcfShopBuyItemWindow::TLcfShopBuyItemWindow(TLcfWindowServices services, const std::vector<std::int32_t>& goods,
                                             const TLcfgPartyInfo& party)
    : TLcfWindow(services), goods_(goods), party_(party) {}

bool TLcfShopBuyItemWindow::CanBuy(std::int32_t itemId) const {
    const TLcfItemItem* item = Database().Items().Find(itemId);
    // Buying needs a known item, gold for at least one unit, and fewer than kMaxHeld already held.
    return item != nullptr && party_.Gold >= ShopPrice(item) && party_.ItemCount(itemId) < TLcfShopScene::kMaxHeld;
}

void TLcfShopBuyItemWindow::DrawItem(int x, int y, int index) {
    // An index outside the goods leaves that row blank.
    if (index < 0 || index >= static_cast<int>(goods_.size())) return;
    const TLcfItemItem* item = Database().Items().Find(goods_[static_cast<std::size_t>(index)]);
    if (item == nullptr) return;
    const int colour = CanBuy(item->Id) ? 0 : kGrey;
    DrawText(x, y, false, colour, item->Name);
    // The price is right-aligned in six columns at x + 132.
    DrawText(x + 132, y, false, colour, Number("%6lld", ShopPrice(item)));
}

std::int32_t TLcfShopBuyItemWindow::SelectedItem() const {
    // Returns 0 for an out-of-range cursor or an id missing from the database; callers treat 0 as
    // nothing selected.
    if (CursorIndex < 0 || CursorIndex >= static_cast<int>(goods_.size())) return 0;
    const std::int32_t id = goods_[static_cast<std::size_t>(CursorIndex)];
    return Database().Items().Find(id) != nullptr ? id : 0;
}

TLcfShopSellItemWindow::TLcfShopSellItemWindow(TLcfWindowServices services, const TLcfgPartyInfo& party)
    : TLcfWindow(services), party_(party) {
    Columns = 2;
}

void TLcfShopSellItemWindow::DrawItem(int x, int y, int index) {
    // Rows index the party inventory; an unknown id leaves the row blank.
    const TLcfItemItem* item = Database().Items().Find(party_.ItemIdAt(index));
    if (item == nullptr) return;
    // Items without a positive price are greyed because UpdateSellList refuses them.
    const int colour = item->Price <= 0 ? kGrey : 0;
    DrawText(x, y, false, colour, item->Name);
    DrawText(x + 120, y, false, colour, Number(": %2lld", party_.ItemCountAt(index)));
}

std::int32_t TLcfShopSellItemWindow::SelectedItem() const {
    if (CursorIndex < 0 || CursorIndex >= party_.InventorySize()) return 0;
    return party_.ItemIdAt(CursorIndex);
}

void TLcfShopItemNumberWindow::Start(std::int32_t itemId, int maximum, bool selling) {
    ItemId = itemId;
    // Maximum is kept at least 1 so the range 1..Maximum that HandleQuantityKeys clamps into is
    // never empty.
    Maximum = std::max(maximum, 1);
    Quantity = 1;
    Selling = selling;
    ItemCount = 1;
    CursorIndex = 0;
    // The cursor sits over the two digits of the quantity.
    SetItemArea(162, 40, Width(), 4);
    SetInputEnabled(true);
    Refresh();
}

void TLcfShopItemNumberWindow::Clear() {
    ItemId = 0;
    Quantity = 0;
    SetActive(false);
    Refresh();
}

std::int64_t TLcfShopItemNumberWindow::Total() const {
    const TLcfItemItem* item = Database().Items().Find(ItemId);
    // Uses the sell price when selling; an unknown item prices at 0. The product is 64-bit, so a
    // large price times quantity cannot overflow.
    const std::int64_t price = Selling ? ShopSellPrice(item) : ShopPrice(item);
    return price * Quantity;
}

bool TLcfShopItemNumberWindow::HandleQuantityKeys(std::uint16_t keys) {
    // All four directions are read from one key mask and applied together before clamping. With
    // Quantity 5 and Maximum 12, Up gives 15, clamped to 12; Down gives -5, clamped to 1. Returns
    // true only on a change, so the caller plays the cursor sound only then.
    int quantity = Quantity;
    if ((keys & InputButton::Right) != 0) quantity += 1;
    if ((keys & InputButton::Left) != 0) quantity -= 1;
    if ((keys & InputButton::Up) != 0) quantity += 10;
    if ((keys & InputButton::Down) != 0) quantity -= 10;
    quantity = std::max(std::min(quantity, Maximum), 1);
    if (quantity == Quantity) return false;
    Quantity = quantity;
    Refresh();
    return true;
}

void TLcfShopItemNumberWindow::Refresh() {
    TLcfWindow::Refresh();
    if (!IsShown()) return;
    const TLcfItemItem* item = Database().Items().Find(ItemId);
    // After Clear the item id is 0, so the window shows only its frame.
    if (item == nullptr || ItemId == 0) return;
    const std::string& currency = Database().Vocabulary().Word(VocabularyWord::Currency);
    // The currency word's byte length shifts the total and the word left 6 px per byte, keeping
    // them right-aligned; with a 2-byte word the total starts at x 128 and the word at 164.
    const int unit = static_cast<int>(currency.size());
    DrawText(8, 40, true, 0, item->Name);
    DrawText(140, 40, true, 0, "x ");
    DrawText(158, 40, true, 0, Number("%2lld", Quantity));
    DrawText(140 - 6 * unit, 72, true, 0, Number("%6lld", Total()));
    DrawText(176 - 6 * unit, 72, true, kSystemColour, currency);
    if (Active) DrawItemCursor(0, true);
}

// ------------------------------------------------------------------ scene

namespace {
TLcfWindowServices ServicesOf(GameObjects& game) {
    return TLcfWindowServices{game.System(), game.Input(), game.Database()};
}
}  // namespace

TLcfShopScene::TLcfShopScene(GameObjects& game)
    : TLcfScene(game),
      game_(game),
      inventory_(game),
      listFrame_(ServicesOf(game)),
      message_(ServicesOf(game)),
      help_(ServicesOf(game)),
      buy_(ServicesOf(game), Goods, game.Party()),
      sell_(ServicesOf(game), game.Party()),
      number_(ServicesOf(game)),
      partyFrame_(ServicesOf(game)),
      count_(ServicesOf(game)),
      gold_(ServicesOf(game), inventory_) {}

// Started false makes the next Update run SetUpShop again.
void TLcfShopScene::Reset() {
    TLcfScene::Reset();
    Started = false;
    for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{&listFrame_, &message_, &help_, &buy_, &sell_,
                                                                 &number_, &partyFrame_, &count_, &gold_}) {
        window->Hide();
    }
    CurrentStep = MainChoice;
    ResultTarget = {};
    Goods.clear();
    WaitCounter = 0;
    SoldItem = 0;
    greeted_ = false;
    // -1 matches no real id or count, so the next ShowItemInfo and DrawPartySprites calls redraw.
    infoItem_ = infoOwned_ = infoEquipped_ = -1;
    markerItem_ = -1;
}

const TLcfShopWords& TLcfShopScene::Words() const {
    // MessageStyle is clamped into the vocabulary's style range before the lookup.
    const int style = std::clamp<std::int32_t>(MessageStyle, 0, TLcfVocabulary::kShopStyles - 1);
    return *game_.Database().Vocabulary().ShopWords(style);
}

void TLcfShopScene::SetUpShop() {
    std::optional<TLcfgShopCall>& call = game_.Events().Environment().Calls.Shop;
    // The pending call is copied and then cleared so it is used once; with no call a
    // default-constructed one is used.
    TLcfgShopCall shop = call.value_or(TLcfgShopCall{});
    call.reset();
    // Mode 1 opens straight on the buy list, mode 2 on the sell list, and 0 on the buy/sell/leave
    // choice; other values are clamped into 0..2.
    ShopMode = std::clamp<std::int32_t>(shop.ShopMode, 0, 2);
    MessageStyle = std::clamp<std::int32_t>(shop.MessageStyle, 0, 2);
    Goods = std::move(shop.Goods);
    ResultTarget = shop.ResultTarget;

    if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
    const TLcfgSystem& system = game_.System();
    const bool face = system.FaceVisible();
    // A face on the left moves text to x 80; with any face shown, lines are cut to 38 bytes
    // instead of 50.
    TextX = face && system.FaceRight == 0 ? 80 : 8;
    LineLength = face ? 38 : 50;

    listFrame_.SetUp(0, 32, false, 128, 320);
    message_.SetUp(0, 160, false, 80, 320);
    help_.SetUp(0, 0, false, 32, 320);
    // The buy and number windows end at x 184, where the party, count and gold panels begin; 184 +
    // 136 = 320, the full width of the list frame.
    buy_.SetUp(0, 32, false, 128, 184);
    sell_.SetUp(0, 32, false, 128, 320);
    number_.SetUp(0, 32, false, 128, 184);
    partyFrame_.SetUp(184, 32, false, 48, 136);
    count_.SetUp(184, 80, false, 48, 136);
    gold_.SetUpAndRefresh(184, 128, false, 32, 136);
    Started = true;
    greeted_ = false;
    infoItem_ = infoOwned_ = infoEquipped_ = -1;
    markerItem_ = -1;

    if (ShopMode == 1) {
        ShowBuyList();
    } else if (ShopMode == 2) {
        ShowSellList();
    } else {
        ShowMainChoice(false);
    }
    // 1 is stored on opening and 0 after each completed deal, so the target still holds 1 only if
    // nothing was bought or sold.
    ResultTarget.Store(1);
    TLcfCharSetGraphic& sprites = game_.World().CharSets();
    // Member charsets are acquired here so DrawPartySprites can find them by IndexOf.
    for (int i = 0; i < game_.Party().MemberCount(); ++i) {
        if (const TLcfgPlayerItem* member = game_.Party().Member(i);
            member != nullptr && !member->GetCharset().empty()) {
            sprites.AcquireCharSet(member->GetCharset());
        }
    }
    FadeIn(20);
}

// `afterDeal` picks the after-deal greeting, used when returning from a list.
void TLcfShopScene::ShowMainChoice(bool afterDeal) {
    CurrentStep = MainChoice;
    help_.SetText("");
    const std::string spaces = "  ";
    message_.ItemCount = 3;
    const bool face = game_.System().FaceVisible();
    const int width = face ? 220 : 292;
    message_.SetActive(false);
    // Keeps the cursor on one of the three commands under the greeting line.
    message_.CursorIndex = std::clamp(message_.CursorIndex, 0, 2);
    message_.SetCommandRows(TextX + 6, 24, width);
    message_.SetInputEnabled(true);
    const TLcfShopWords& words = Words();
    message_.ShowLines({afterDeal ? words.GreetingAfterDeal : words.Greeting, spaces + words.BuyCommand,
                        spaces + words.SellCommand, spaces + words.LeaveCommand},
                       TextX, LineLength);
}

void TLcfShopScene::ShowBuyList() {
    CurrentStep = BuyList;
    message_.ItemCount = 0;
    message_.SetActive(false);
    message_.ShowLines({Words().BuyPrompt}, TextX, LineLength);
    // At least one row even with no goods, so the clamp below has a valid range; that empty row
    // selects item 0.
    buy_.ItemCount = std::max<int>(1, static_cast<int>(Goods.size()));
    buy_.CursorIndex = std::clamp(buy_.CursorIndex, 0, buy_.ItemCount - 1);
    buy_.SetInputEnabled(true);
    buy_.Refresh();
    number_.Clear();
    // Forced, because the help line and count panel may still show an item from the other list.
    ShowItemInfo(buy_.SelectedItem(), true);
}

void TLcfShopScene::ShowSellList() {
    CurrentStep = SellList;
    message_.ItemCount = 0;
    message_.SetActive(false);
    message_.ShowLines({Words().SellPrompt}, TextX, LineLength);
    const int count = game_.Party().InventorySize();
    // At least one row when the inventory is empty, so the cursor stays valid.
    sell_.ItemCount = std::max(1, count);
    // The list may have become shorter by the last sale.
    if (sell_.CursorIndex >= sell_.ItemCount) {
        sell_.SetCursor(sell_.ItemCount - 1);
    }
    sell_.SetInputEnabled(true);
    sell_.Refresh();
    number_.Clear();
    ShowItemInfo(sell_.SelectedItem(), true);
}

void TLcfShopScene::Update() {
    if (!Started) {
        // No input is handled on the setup update.
        SetUpShop();
        return;
    }
    // Every window updates before the step handler reads input.
    for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{&listFrame_, &message_, &help_, &buy_, &sell_,
                                                                 &number_, &partyFrame_, &count_, &gold_}) {
        window->Update();
    }
    switch (CurrentStep) {
        case MainChoice: UpdateMainChoice(); break;
        case BuyList: UpdateBuyList(); break;
        case BuyQuantity: UpdateBuyQuantity(); break;
        case SellList: UpdateSellList(); break;
        case SellQuantity: UpdateSellQuantity(); break;
        case Bought:
        case Sold:
            // Bought and Sold show the thanks message until WaitCounter, set to kMessageFrames by
            // the deal, counts down to 0.
            if (--WaitCounter <= 0) {
                if (CurrentStep == Bought) {
                    ShowBuyList();
                } else {
                    ShowSellList();
                }
            }
            break;
    }
}

void TLcfShopScene::UpdateMainChoice() {
    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if ((input.NewPress() & InputButton::Decision) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        message_.SetActive(false);
        switch (message_.CursorIndex) {
            case 0: ShowBuyList(); break;
            case 1: ShowSellList(); break;
            // Cursor 0 buys, 1 sells, any other row leaves.
            default: Leave(); break;
        }
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        Leave();
    }
}

void TLcfShopScene::LeaveListOrShop() {
    game_.System().PlaySystemSound(TLcfSystemSoundKind::Cancel);
    buy_.SetActive(false);
    sell_.SetActive(false);
    // A buy-only or sell-only shop has no choice to go back to, so cancelling a list leaves the
    // shop.
    if (ShopMode != 0) {
        Leave();
    } else {
        ShowMainChoice(true);
    }
}

void TLcfShopScene::UpdateBuyList() {
    // Unforced, so the panel redraws only when the item or its counts change.
    ShowItemInfo(buy_.SelectedItem());
    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if ((input.NewPress() & InputButton::Decision) != 0) {
        const std::int32_t itemId = buy_.SelectedItem();
        // Buzzes for the empty row, an unaffordable item, or one already held at the cap.
        if (itemId == 0 || !buy_.CanBuy(itemId)) {
            system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            return;
        }
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        const std::int32_t price = ShopPrice(game_.Database().Items().Find(itemId));
        // A free item is limited only by the cap. With 500 gold, price 120 and 3 more units
        // allowed below kMaxHeld, byGold is 4 and the maximum is 3.
        const int byGold = price < 1 ? kMaxHeld : game_.Party().Gold / price;
        const int maximum = std::min(byGold, kMaxHeld - game_.Party().ItemCount(itemId));
        CurrentStep = BuyQuantity;
        buy_.SetActive(false);
        message_.ShowLines({Words().BuyQuantityPrompt}, TextX, LineLength);
        number_.Start(itemId, maximum, false);
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        LeaveListOrShop();
    }
}

void TLcfShopScene::UpdateBuyQuantity() {
    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    // KeyRepeat lets a held key keep stepping the quantity.
    if (number_.HandleQuantityKeys(input.KeyRepeat())) system.PlaySystemSound(TLcfSystemSoundKind::Cursor);
    if ((input.NewPress() & InputButton::Decision) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        Buy();
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        // Cancelling returns to the list without any deal.
        ShowBuyList();
    }
}

void TLcfShopScene::Buy() {
    TLcfgPartyInfo& party = game_.Party();
    // The quantity window never lets the total pass the gold; the clamp
    // keeps a deal within 0 and the cap whatever the numbers.
    const std::int64_t total = std::clamp<std::int64_t>(number_.Total(), 0, kMaxGold);
    party.SpendGold(static_cast<std::int32_t>(total));
    // Adds the chosen quantity; number_ still holds the item until the Clear below.
    party.AddItem(number_.ItemId, number_.Quantity);
    CurrentStep = Bought;
    message_.ShowLines({Words().BuyThanks}, TextX, LineLength);
    gold_.Refresh();
    buy_.Refresh();
    ShowItemInfo(number_.ItemId, true);
    ResultTarget.Store(0);
    number_.Clear();
    // Starts the thanks wait counted down in Update.
    WaitCounter = kMessageFrames;
}

void TLcfShopScene::UpdateSellList() {
    ShowItemInfo(sell_.SelectedItem());
    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if ((input.NewPress() & InputButton::Decision) != 0) {
        const std::int32_t itemId = sell_.SelectedItem();
        // SoldItem keeps the item for the quantity and thanks steps, since selling out can shift
        // the list under the cursor.
        const TLcfItemItem* item = game_.Database().Items().Find(itemId);
        // Buzzes for an empty row or an item without a positive price.
        if (item == nullptr || item->Price <= 0) {
            system.PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            return;
        }
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        CurrentStep = SellQuantity;
        SoldItem = itemId;
        sell_.SetActive(false);
        message_.ShowLines({Words().SellQuantityPrompt}, TextX, LineLength);
        // The quantity can reach every unit the party holds.
        number_.Start(itemId, game_.Party().ItemCount(itemId), true);
        ShowItemInfo(itemId, true);
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        LeaveListOrShop();
    }
}

void TLcfShopScene::UpdateSellQuantity() {
    const TMultiInput& input = game_.Input();
    TLcfgSystem& system = game_.System();
    if (number_.HandleQuantityKeys(input.KeyRepeat())) system.PlaySystemSound(TLcfSystemSoundKind::Cursor);
    if ((input.NewPress() & InputButton::Decision) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Decision);
        Sell();
    } else if ((input.NewPress() & InputButton::Cancel) != 0) {
        system.PlaySystemSound(TLcfSystemSoundKind::Cancel);
        ShowSellList();
    }
}

void TLcfShopScene::Sell() {
    TLcfgPartyInfo& party = game_.Party();
    // Clamped the same way as in Buy.
    const std::int64_t total = std::clamp<std::int64_t>(number_.Total(), 0, kMaxGold);
    party.AddGold(static_cast<std::int32_t>(total));
    party.RemoveItem(number_.ItemId, number_.Quantity);
    CurrentStep = Sold;
    message_.ShowLines({Words().SellThanks}, TextX, LineLength);
    gold_.Refresh();
    // The inventory may shrink when a stack sells out; ShowSellList later pulls the cursor back
    // inside.
    sell_.ItemCount = std::max(1, party.InventorySize());
    sell_.Refresh();
    ShowItemInfo(SoldItem, true);
    ResultTarget.Store(0);
    number_.Clear();
    WaitCounter = kMessageFrames;
}

// Reset clears Started and the goods so the next shop call sets everything up again.
void TLcfShopScene::Leave() {
    FadeOut(20);
    if (TOrvaleBoard* screen = game_.Draw().ScreenBoard()) screen->Clear();
    game_.Draw().Present();
    Reset();
    game_.SetCurrentScene(SceneNumber::Field);
}

// The item whose markers and sprites are drawn. Selling steps after the list use SoldItem, because
// the cursor row may no longer hold it.
std::int32_t TLcfShopScene::ShownItem() const {
    switch (CurrentStep) {
        case BuyList:
        case BuyQuantity:
        case Bought: return buy_.SelectedItem();
        case SellQuantity:
        case Sold: return SoldItem;
        case SellList: return sell_.SelectedItem();
        default: return 0;
    }
}

void TLcfShopScene::ShowItemInfo(std::int32_t itemId, bool force) {
    const TLcfgPartyInfo& party = game_.Party();
    const TLcfItemItem* item = game_.Database().Items().Find(itemId);
    // An unknown id is handled as 0, with owned and equipped counts of 0.
    if (item == nullptr) itemId = 0;
    const std::int32_t owned = itemId != 0 ? party.ItemCount(itemId) : 0;
    const std::int32_t equipped = itemId != 0 ? party.EquippedCount(itemId) : 0;
    // Skips the redraw when nothing shown has changed, unless forced.
    if (!force && itemId == infoItem_ && owned == infoOwned_ && equipped == infoEquipped_) return;
    infoItem_ = itemId;
    infoOwned_ = owned;
    infoEquipped_ = equipped;
    markerItem_ = -1;
    help_.SetText(item != nullptr ? std::string_view(item->Description) : std::string_view());
    count_.Refresh();
    // With the count window hidden only the help line changes, though the cache is already
    // updated.
    if (!count_.IsShown()) return;
    const TLcfVocabulary& words = game_.Database().Vocabulary();
    count_.DrawText(8, 8, true, kSystemColour, words.Word(VocabularyWord::PossessedLabel));
    count_.DrawText(8, 24, true, kSystemColour, words.Word(VocabularyWord::EquippedLabel));
    count_.DrawText(116, 8, true, 0, Number("%2lld", owned));
    count_.DrawText(116, 24, true, 0, Number("%2lld", equipped));
}

// An item must be usable by the member's id, and a shield is refused to a member with two weapons.
bool TLcfShopScene::MemberMayUse(int position, std::int32_t itemId) const {
    const TLcfgPlayerItem* member = game_.Party().Member(position);
    const TLcfItemItem* item = game_.Database().Items().Find(itemId);
    if (member == nullptr || item == nullptr) return false;
    if (!item->UsableBy(member->Id)) return false;
    return !(item->ItemKind() == TItemKind::Shield && member->HasTwoWeapons());
}

// Returns -1 (no marker) for non-equipment or an item the member may not use. Otherwise it equips
// the item in its slot, compares stat sums and restores the equipment. A two-weapon member also
// tries a weapon in slot 1, and a gain there alone gives StatsUp.
int TLcfShopScene::MarkerKind(int position, std::int32_t itemId) {
    TLcfgPlayerItem* member = game_.Party().Member(position);
    const TLcfItemItem* item = game_.Database().Items().Find(itemId);
    if (member == nullptr || item == nullptr || item->EquipmentSlot() < 0) return -1;
    if (!MemberMayUse(position, itemId)) return -1;
    int kind = NoChange;
    if (member->IsEquipped(itemId)) kind = AlreadyEquipped;
    // Restoring the saved equipment after each trial leaves the member unchanged.
    const auto saved = member->Equipment;
    const std::int32_t before = member->GetStatSum();
    member->SetEquipmentDirect(item->EquipmentSlot(), itemId);
    const std::int32_t with = member->GetStatSum();
    member->Equipment = saved;
    if (with > before) {
        kind = StatsUp;
    } else if (with < before) {
        kind = StatsDown;
    }
    if (item->IsWeapon() && member->HasTwoWeapons()) {
        member->SetEquipmentDirect(1, itemId);
        const std::int32_t second = member->GetStatSum();
        member->Equipment = saved;
        if (second > before) kind = StatsUp;
    }
    return kind;
}

void TLcfShopScene::DrawPartySprites(std::int32_t itemId) {
    TLcfCharSetGraphic& sprites = game_.World().CharSets();
    TLcfSystemGraphic& graphic = game_.System().SystemGraphic;
    const std::int32_t frames = game_.FrameCounter();
    // Markers are recomputed only when the shown item changes, because each one trial-equips a
    // member.
    if (itemId != markerItem_) {
        markerItem_ = itemId;
        for (int i = 0; i < static_cast<int>(markers_.size()); ++i)
            markers_[static_cast<std::size_t>(i)] = MarkerKind(i, itemId);
    }
    const TLcfgPartyInfo& party = game_.Party();
    // At most four members are drawn, one column each.
    for (int i = 0; i < std::min(party.MemberCount(), 4); ++i) {
        const TLcfgPlayerItem* member = party.Member(i);
        if (member == nullptr) continue;
        // Members who cannot use the item are drawn grey on still frame 1; the others cycle four
        // walking frames, one per 12 frames.
        const bool walks = itemId == 0 || MemberMayUse(i, itemId);
        const std::string charset = member->GetCharset();
        const int sheet = charset.empty() ? -1 : sprites.IndexOf(charset);
        if (sheet >= 0) {
            sprites.GreyMode = !walks;
            sprites.DrawCharacter(Screen(), kSpritesLeft + kSpriteColumn * i + 16, 72, 0, walks ? (frames / 12) % 4 : 1,
                                  2, member->GetCharsetIndex(), sheet);
            // Greying is switched off after each member so later drawing is not greyed.
            sprites.GreyMode = false;
        }
        const int marker = markers_[static_cast<std::size_t>(i)];
        // Marker icons cycle four frames, one per 8 frames.
        if (marker >= 0) graphic.DrawIcon(Screen(), 208 + kSpriteColumn * i, kMarkerTop, (frames / 8) % 4, marker);
    }
}

void TLcfShopScene::Draw() {
    if (!Started) return;
    Screen().Clear();
    help_.Draw(Screen());
    // The main choice shows the list frame and message; other steps show the message with the list
    // or quantity window, and the party panels appear on every step except the sell list.
    if (CurrentStep == MainChoice) {
        listFrame_.Draw(Screen());
        message_.Draw(Screen());
    } else {
        message_.Draw(Screen());
        if (CurrentStep == BuyList) {
            buy_.Draw(Screen());
        } else if (CurrentStep == SellList) {
            sell_.Draw(Screen());
        } else {
            number_.Draw(Screen());
        }
        if (CurrentStep != SellList) {
            partyFrame_.Draw(Screen());
            count_.Draw(Screen());
            gold_.Draw(Screen());
            DrawPartySprites(ShownItem());
        }
    }
    const TLcfgSystem& system = game_.System();
    // The face is drawn at x 256 on the right or 16 on the left, y 176, once its sheet has a
    // width.
    if (system.FaceVisible() && system.FaceSheet.Width() > 0) {
        TOrvaleSheet& face = game_.System().FaceSheet;
        Screen().DrawSheet(system.FaceRight != 0 ? 256 : 16, 176, face, face.GetBounds());
    }
}

}  // namespace vandrel
