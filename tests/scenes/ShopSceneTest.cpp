/*
 * Tests the shop scene on the ShopGame fixture. Each test or case builds a fresh game and opens
 * the shop with OpenShop: mode 0 starts at the main choice, mode 1 at the buy list and mode 2 at
 * the sell list, with an optional branch-byte holder that receives the result. The test then
 * drives the scene with Decide, Cancel, arrow keys and Frames, and checks the scene's step, texts
 * and window rectangles, the sounds played, and the party's gold and items. Pixel checks either
 * count test-skin ink colours with InkColours or compare a content sheet with text drawn by the
 * same system graphic. In these checks 0 is plain text, 3 is grey and 1 is a label.
 */
#include "scenes/LS_Shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "resources/GoldenImage.h"
#include "scenes/ShopGameFixture.h"

namespace vandrel {
namespace {

using testing::InkColours;
using testing::ShopGame;
using Strings = std::vector<std::string>;
namespace items = testing::shop_items;

// Keys given to the quantity window.
enum class Step { Up, Down, Left, Right };

// Presses one key per step, in order. In the quantity window Right and Left change the count by
// one and Up and Down by ten, kept between 1 and the maximum: Up, Up, Right gives 1 → 11 → 21 →
// 22.
void Apply(ShopGame& game, const std::vector<Step>& steps) {
    for (Step step : steps) {
        switch (step) {
            case Step::Up: game.Up(); break;
            case Step::Down: game.Down(); break;
            case Step::Left: game.Left(); break;
            case Step::Right: game.Right(); break;
        }
    }
}

// The colours of the text in row `row` of the buy list.
std::set<int> BuyRowColours(ShopGame& game, int row) {
    // Item rows are 16 pixels high and start at y 8, so row 1 spans y 24 to 40. The width of 184
    // is the buy window's width.
    return InkColours(game.shop->BuyWindow().ContentSheet, {0, 8 + 16 * row, 184, 24 + 16 * row});
}

// Mode 0 with message style 1, so every text comes from style 1's words and starts with "1".
TEST(ShopSceneTest, OpeningShowsTheGreetingAndCommandsAndStoresOneForTheEvent) {
    ShopGame game;
    auto bytes = std::make_shared<TLcfgBranchBytes>(1, 7);
    game.OpenShop(0, {items::kTonic}, bytes, 1);
    TLcfShopScene& shop = *game.shop;
    EXPECT_TRUE(shop.Started);
    EXPECT_EQ(shop.CurrentStep, TLcfShopScene::MainChoice);
    // Opening the shop already stores 1. It stays 1 when the shop is left without a deal, while a
    // purchase or sale writes 0, as the later tests show.
    EXPECT_EQ((*bytes)[0], 1);
    // Style 1 speaks with words 54 onward; the commands follow two spaces.
    EXPECT_EQ(shop.MessageWindow().Lines(), (Strings{"1Hello.", "  1Buy", "  1Sell", "  1Leave"}));
    // The message window takes the bottom 80 rows of the 320 by 240 screen.
    EXPECT_EQ(shop.MessageWindow().ScreenRect(), (OrvaleRect{0, 160, 320, 240}));
    // The cursor rows start at x 14 (text at 8, no face), 292 wide, from y 24.
    EXPECT_EQ(shop.MessageWindow().ItemRect(0), (OrvaleRect{14, 24, 306, 40}));
    EXPECT_EQ(shop.MessageWindow().ItemRect(2), (OrvaleRect{14, 56, 306, 72}));
    // The list frame and the buy and sell windows share rows 32 to 160. The party, count and gold
    // windows stack at x 184 to 320 in bands 32–80, 80–128 and 128–160.
    EXPECT_EQ(shop.ListFrame().ScreenRect(), (OrvaleRect{0, 32, 320, 160}));
    EXPECT_EQ(shop.HelpWindow().ScreenRect(), (OrvaleRect{0, 0, 320, 32}));
    EXPECT_EQ(shop.BuyWindow().ScreenRect(), (OrvaleRect{0, 32, 184, 160}));
    EXPECT_EQ(shop.SellWindow().ScreenRect(), (OrvaleRect{0, 32, 320, 160}));
    EXPECT_EQ(shop.PartyWindow().ScreenRect(), (OrvaleRect{184, 32, 320, 80}));
    EXPECT_EQ(shop.CountWindow().ScreenRect(), (OrvaleRect{184, 80, 320, 128}));
    EXPECT_EQ(shop.GoldWindow().ScreenRect(), (OrvaleRect{184, 128, 320, 160}));
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "shop_main_choice"));

    // Buy, back with the greeting after a deal, then leave by cancel.
    game.Decide();
    // Decide on the first command, Buy, opens the list and asks with style 1's sixth word.
    EXPECT_EQ(shop.CurrentStep, TLcfShopScene::BuyList);
    EXPECT_EQ(shop.MessageWindow().Lines(), (Strings{"1Which?"}));
    game.Cancel();
    EXPECT_EQ(shop.CurrentStep, TLcfShopScene::MainChoice);
    // After returning, the greeting is the second word, "More?", not "Hello.".
    EXPECT_EQ(shop.MessageWindow().Lines()[0], "1More?");
    // One sound for the Buy decision and one for cancelling the list.
    EXPECT_EQ(game.Sounds(), (Strings{"decision", "cancel"}));
    // Cancel at the main choice leaves for the field and clears Started, without touching the
    // stored byte.
    game.Cancel();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_FALSE(shop.Started);
    EXPECT_EQ((*bytes)[0], 1);
}

TEST(ShopSceneTest, AFaceMovesTheTextAndShortensTheLines) {
    struct Case {
        const char* name;
        const char* face;
        int right;
        int textX;
        int lineLength;
        OrvaleRect firstRow;
    };
    // A face on either side takes 72 pixels, which is 12 six-pixel bytes, so the line shrinks from
    // 50 to 38. On the left it moves the text from 8 to 80 and the cursor from 14 to 86. On the
    // right it pulls the cursor's right edge from 306 to 234.
    const Case cases[] = {
        {"no face", "", 0, 8, 50, {14, 24, 306, 40}},
        {"a face on the left", "Faces", 0, 80, 38, {86, 24, 306, 40}},
        {"a face on the right", "Faces", 1, 8, 38, {14, 24, 234, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopGame game;
        TLcfgSystem& system = game.Game().System();
        system.FaceName = c.face;
        system.FaceRight = c.right;
        system.EventMessage = true;
        TLcfGameDatabase& database = game.Game().Database();
        // A greeting of 60 bytes is cut to the line length.
        const std::string greeting(60, 'g');
        database.Vocabulary().SetWord(41, greeting);  // style 0's greeting
        game.OpenShop(0, {});
        TLcfShopScene& shop = *game.shop;
        EXPECT_EQ(shop.TextX, c.textX);
        EXPECT_EQ(shop.LineLength, c.lineLength);
        EXPECT_EQ(shop.MessageWindow().ItemRect(0), c.firstRow);
        const TOrvaleSheet& content = shop.MessageWindow().ContentSheet;
        // Ink reaches the last of its bytes and not one byte further.
        const int end = c.textX + 6 * c.lineLength;
        // The last six-pixel cell before the end has ink and the next cell has none, so the
        // 60-byte greeting was cut exactly at the line length. Rows 8 to 24 hold the first text
        // line.
        EXPECT_FALSE(InkColours(content, {end - 6, 8, end, 24}).empty());
        EXPECT_TRUE(InkColours(content, {end + 1, 8, end + 7, 24}).empty());
    }
}

TEST(ShopSceneTest, BuyingIsLimitedByGoldAndTheNinetyNineCapInStepsOfOneAndTen) {
    struct Case {
        const char* name;
        int gold;
        int item;
        int held;
        std::vector<Step> keys;
        int maximum;
        int quantity;
        int goldAfter;
        int heldAfter;
    };
    // The maximum is the smallest of gold divided by the price, 99 minus what is held, and 99. For
    // example, 200 / 60 = 3, 95 held leaves 4, and 100000 / 20 = 5000 is capped at 99. Gold after
    // is gold minus quantity times price: 100000 − 22 × 20 = 99560.
    const Case cases[] = {
        {"gold for one", 100, items::kSword, 0, {Step::Up}, 1, 1, 40, 1},
        {"gold for three, up clamps", 200, items::kSword, 0, {Step::Up}, 3, 3, 20, 3},
        {"right and left by one", 1000, items::kTonic, 0, {Step::Right, Step::Right, Step::Left}, 50, 2, 960, 2},
        {"down stops at one", 1000, items::kTonic, 0, {Step::Up, Step::Down, Step::Down}, 50, 1, 980, 1},
        {"95 held allows 4", 1000, items::kTonic, 95, {Step::Up}, 4, 4, 920, 99},
        {"a free item up to 99 with no gold", 0, items::kShield, 0, std::vector<Step>(11, Step::Up), 99, 99, 0, 99},
        {"up by ten", 100000, items::kTonic, 0, {Step::Up, Step::Up, Step::Right}, 99, 22, 100000 - 440, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopGame game;
        game.Game().Party().Gold = c.gold;
        game.Game().Party().AddItem(c.item, c.held);
        auto bytes = std::make_shared<TLcfgBranchBytes>(1, 7);
        // Mode 1 opens straight into the buy list, so no Buy command is needed.
        game.OpenShop(1, {c.item}, bytes);
        TLcfShopScene& shop = *game.shop;
        ASSERT_EQ(shop.CurrentStep, TLcfShopScene::BuyList);
        game.Decide();
        ASSERT_EQ(shop.CurrentStep, TLcfShopScene::BuyQuantity);
        EXPECT_EQ(shop.NumberWindow().Maximum, c.maximum);
        // The quantity always starts at 1, whatever the maximum.
        EXPECT_EQ(shop.NumberWindow().Quantity, 1);
        Apply(game, c.keys);
        EXPECT_EQ(shop.NumberWindow().Quantity, c.quantity);
        // The key sounds are read here so that the next check sees only the deal's sound.
        game.Sounds();
        game.Decide();
        EXPECT_EQ(shop.CurrentStep, TLcfShopScene::Bought);
        EXPECT_EQ(game.Sounds(), (Strings{"decision"}));
        EXPECT_EQ(game.Game().Party().Gold, c.goldAfter);
        EXPECT_EQ(game.Game().Party().ItemCount(c.item), c.heldAfter);
        // A completed purchase writes 0 into the event's byte.
        EXPECT_EQ((*bytes)[0], 0);
        EXPECT_EQ(shop.MessageWindow().Lines(), (Strings{"0Thanks!"}));
        // The thanks stay for 30 frames after the deal, then the list returns.
        game.Frames(28);
        EXPECT_EQ(shop.CurrentStep, TLcfShopScene::Bought);
        game.Frame();
        EXPECT_EQ(shop.CurrentStep, TLcfShopScene::BuyList);
    }
}

TEST(ShopSceneTest, WhatCannotBeBoughtIsGreyAndRefusedWithTheBuzzer) {
    struct Case {
        const char* name;
        int gold;
        int held;
        std::vector<std::int32_t> goods;
        bool greyFirstRow;
    };
    const Case cases[] = {
        {"no gold", 0, 0, {items::kSword}, true},
        {"99 held", 1000, 99, {items::kSword}, true},
        {"no goods: one empty entry", 1000, 0, {}, false},
        {"an id the database lacks", 1000, 0, {77}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopGame game;
        game.Game().Party().Gold = c.gold;
        game.Game().Party().AddItem(items::kSword, c.held);
        game.OpenShop(1, c.goods);
        TLcfShopScene& shop = *game.shop;
        // Even with no goods, or only an id the database lacks, the list holds one entry. That
        // entry draws no ink but still takes Decide.
        EXPECT_EQ(shop.BuyWindow().ItemCount, 1);
        if (c.greyFirstRow) {
            EXPECT_EQ(BuyRowColours(game, 0), (std::set<int>{3}));
        } else {
            EXPECT_TRUE(BuyRowColours(game, 0).empty());
        }
        game.Decide();
        EXPECT_EQ(shop.CurrentStep, TLcfShopScene::BuyList);
        // Decide on an entry that cannot be bought plays the buzzer and stays on the list.
        EXPECT_EQ(game.Sounds(), (Strings{"buzzer"}));
        // A buy-only shop is left as soon as its list is cancelled.
        game.Cancel();
        EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    }
}

TEST(ShopSceneTest, TheBuyListShowsNamesAndPricesAndANegativePriceCountsAsNothing) {
    ShopGame game;
    game.Game().Party().Gold = 30;
    game.OpenShop(1, {items::kTonic, items::kSword, items::kJunk});
    TLcfShopScene& shop = *game.shop;
    // With 30 gold, Tonic at 20 is plain, Sword at 60 is grey, and Junk's price of −5 counts as 0,
    // so it is plain too.
    EXPECT_EQ(BuyRowColours(game, 0), (std::set<int>{0}));
    EXPECT_EQ(BuyRowColours(game, 1), (std::set<int>{3}));
    EXPECT_EQ(BuyRowColours(game, 2), (std::set<int>{0}));
    // The price "%6d" starts 132 pixels right of the name (at 8 + 132).
    TOrvaleSheet expected;
    expected.SetSize(shop.BuyWindow().ContentSheet.Width(), shop.BuyWindow().ContentSheet.Height());
    expected.Clear();
    TLcfSystemGraphic& graphic = game.Game().System().SystemGraphic;
    graphic.DrawText(expected, 8, 8, 0, "Tonic");
    // The price of 20 formatted with "%6d" becomes four spaces then "20".
    graphic.DrawText(expected, 140, 8, 0, "    20");
    graphic.DrawText(expected, 8, 24, 3, "Sword");
    graphic.DrawText(expected, 140, 24, 3, "    60");
    graphic.DrawText(expected, 8, 40, 0, "Junk");
    graphic.DrawText(expected, 140, 40, 0, "     0");
    const TOrvaleSheet& content = shop.BuyWindow().ContentSheet;
    // Rows 8 to 56 cover the three entries across the whole 184-pixel window.
    for (int y = 8; y < 56; ++y) {
        for (int x = 0; x < 184; ++x) ASSERT_EQ(content.ScanLine(y)[x], expected.ScanLine(y)[x]) << x << ", " << y;
    }

    // The damaged price buys for nothing and never pays the party.
    game.Down();
    game.Down();
    game.Decide();
    ASSERT_EQ(shop.CurrentStep, TLcfShopScene::BuyQuantity);
    // The maximum is 99 because a price counted as 0 is never limited by the 30 gold, and the
    // total stays 0.
    EXPECT_EQ(shop.NumberWindow().Maximum, 99);
    EXPECT_EQ(shop.NumberWindow().Total(), 0);
    // Up raises the quantity from 1 to 11, so 11 Junk are bought and the gold stays 30.
    game.Up();
    game.Decide();
    EXPECT_EQ(game.Game().Party().Gold, 30);
    EXPECT_EQ(game.Game().Party().ItemCount(items::kJunk), 11);
}

TEST(ShopSceneTest, TheQuantityWindowShowsNameQuantityTotalAndCurrencyAtTheirPlaces) {
    ShopGame game;
    game.Game().Party().Gold = 500;
    game.OpenShop(1, {items::kSword});
    // Decide on the sword opens the quantity window, and Right raises the quantity from 1 to 2.
    game.Decide();
    game.Right();
    TLcfShopScene& shop = *game.shop;
    ASSERT_EQ(shop.NumberWindow().Quantity, 2);
    // The number window takes the buy window's place and size.
    EXPECT_EQ(shop.NumberWindow().ScreenRect(), (OrvaleRect{0, 32, 184, 160}));
    // The quantity's cursor is 12 pixels wide at (158, 40).
    EXPECT_EQ(shop.NumberWindow().ItemRect(0), (OrvaleRect{158, 40, 170, 56}));
    TOrvaleSheet expected;
    expected.SetSize(shop.NumberWindow().ContentSheet.Width(), shop.NumberWindow().ContentSheet.Height());
    expected.Clear();
    TLcfSystemGraphic& graphic = game.Game().System().SystemGraphic;
    // The item row at y 40 has the name at x 8, "x " at 140 and the two-digit quantity at 158,
    // inside the 12-pixel cursor.
    graphic.DrawText(expected, 8, 40, 0, "Sword");
    graphic.DrawText(expected, 140, 40, 0, "x ");
    graphic.DrawText(expected, 158, 40, 0, " 2");
    // One byte of currency: the total at 140 - 6, the unit at 176 - 6.
    graphic.DrawText(expected, 134, 72, 0, "   120");
    graphic.DrawText(expected, 170, 72, 1, "G");
    const TOrvaleSheet& content = shop.NumberWindow().ContentSheet;
    // The whole 96-row content is compared, so no stray ink anywhere passes.
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 184; ++x) ASSERT_EQ(content.ScanLine(y)[x], expected.ScanLine(y)[x]) << x << ", " << y;
    }
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "shop_buy_quantity"));
}

TEST(ShopSceneTest, SellingPaysHalfThePriceAndNeverPassesTheGoldCap) {
    struct Case {
        const char* name;
        int item;
        int held;
        int gold;
        std::vector<Step> keys;
        bool refused;
        int goldAfter;
        int heldAfter;
    };
    // Selling pays half the price per item, rounded down. Two swords give 2 × 30 = 60, so 10
    // becomes 70. Three sticks give 1 / 2 = 0 each. Ten swords bring 300, but 999990 + 300 stops
    // at 999999. A price of 0 or below is refused.
    const Case cases[] = {
        {"half of 60, twice", items::kSword, 5, 10, {Step::Right}, false, 70, 3},
        {"price 1 sells for nothing", items::kStick, 3, 10, {Step::Up}, false, 10, 0},
        {"the cap holds", items::kSword, 10, 999990, {Step::Up}, false, 999999, 0},
        {"price 0 is refused", items::kShield, 2, 10, {}, true, 10, 2},
        {"a negative price is refused", items::kJunk, 2, 10, {}, true, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopGame game;
        game.Game().Party().Gold = c.gold;
        game.Game().Party().AddItem(c.item, c.held);
        auto bytes = std::make_shared<TLcfgBranchBytes>(1, 7);
        // Mode 2 opens straight into the sell list, built from the party's items, so no goods are
        // given.
        game.OpenShop(2, {}, bytes);
        TLcfShopScene& shop = *game.shop;
        ASSERT_EQ(shop.CurrentStep, TLcfShopScene::SellList);
        // The first entry is grey when it cannot be sold and plain otherwise.
        EXPECT_EQ(InkColours(shop.SellWindow().ContentSheet, {0, 8, 160, 24}), (std::set<int>{c.refused ? 3 : 0}));
        game.Decide();
        if (c.refused) {
            EXPECT_EQ(game.Sounds(), (Strings{"buzzer"}));
            EXPECT_EQ(shop.CurrentStep, TLcfShopScene::SellList);
        } else {
            ASSERT_EQ(shop.CurrentStep, TLcfShopScene::SellQuantity);
            // Selling is limited only by the count held.
            EXPECT_EQ(shop.NumberWindow().Maximum, c.held);
            EXPECT_EQ(shop.SoldItem, c.item);
            Apply(game, c.keys);
            game.Decide();
            EXPECT_EQ(shop.CurrentStep, TLcfShopScene::Sold);
            EXPECT_EQ(shop.MessageWindow().Lines(), (Strings{"0Sold!"}));
            EXPECT_EQ((*bytes)[0], 0);
            // Thirty frames after the sale the list is back.
            game.Frames(30);
            EXPECT_EQ(shop.CurrentStep, TLcfShopScene::SellList);
        }
        EXPECT_EQ(game.Game().Party().Gold, c.goldAfter);
        EXPECT_EQ(game.Game().Party().ItemCount(c.item), c.heldAfter);
    }
}

TEST(ShopSceneTest, TheSellCursorFallsBackOntoTheLastEntryWhenTheListShrinks) {
    ShopGame game;
    game.Game().Party().AddItem(items::kTonic, 1);
    game.Game().Party().AddItem(items::kSword, 1);
    game.OpenShop(2, {});
    TLcfShopScene& shop = *game.shop;
    // Right moves the cursor from the tonic to the sword, the second entry.
    game.Right();
    ASSERT_EQ(shop.SellWindow().CursorIndex, 1);
    // The first Decide opens the quantity window with a maximum of 1, and the second sells the
    // only sword.
    game.Decide();
    game.Decide();
    game.Frames(30);
    ASSERT_EQ(shop.CurrentStep, TLcfShopScene::SellList);
    EXPECT_EQ(game.Game().Party().InventorySize(), 1);
    // The list shrinks to one entry, so index 1 no longer exists and the cursor falls back to 0.
    // The help text follows it to the tonic.
    EXPECT_EQ(shop.SellWindow().CursorIndex, 0);
    EXPECT_EQ(shop.HelpWindow().Text(), "About\x01Tonic");
    // Sell-only: cancel leaves.
    game.Cancel();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
}

TEST(ShopSceneTest, AResultForAnEventThatHasEndedLandsNowhere) {
    ShopGame game;
    game.Game().Party().Gold = 100;
    auto bytes = std::make_shared<TLcfgBranchBytes>(1, 7);
    std::weak_ptr<TLcfgBranchBytes> watch = bytes;
    game.OpenShop(1, {items::kTonic}, bytes);
    EXPECT_EQ((*bytes)[0], 1);
    // The waiting event's frame goes (a reset, a load) while the shop is open.
    bytes.reset();
    ASSERT_TRUE(watch.expired());
    EXPECT_FALSE(game.shop->ResultTarget.Value().has_value());
    // Decide opens the quantity window, then a second Decide buys one tonic: 100 − 20 = 80 gold.
    // The deal still goes through, and the dead target stays empty.
    game.Decide();
    game.Decide();
    EXPECT_EQ(game.Game().Party().Gold, 80);
    EXPECT_FALSE(game.shop->ResultTarget.Value().has_value());
}

TEST(ShopSceneTest, CountsAndHelpFollowTheHighlightedItem) {
    ShopGame game;
    game.Game().Party().Gold = 100;
    game.Game().Party().AddItem(items::kSword, 2);
    // Ann wears one of the party's swords while two more are held, so the count window shows 2
    // owned and 1 worn.
    game.Ann().Equipment[0] = items::kSword;
    game.OpenShop(1, {items::kTonic, items::kSword});
    TLcfShopScene& shop = *game.shop;
    EXPECT_EQ(shop.HelpWindow().Text(), "About\x01Tonic");
    game.Down();
    EXPECT_EQ(shop.HelpWindow().Text(), "About\x01Sword");
    TOrvaleSheet expected;
    expected.SetSize(shop.CountWindow().ContentSheet.Width(), shop.CountWindow().ContentSheet.Height());
    expected.Clear();
    TLcfSystemGraphic& graphic = game.Game().System().SystemGraphic;
    // The labels are drawn in colour 1 at x 8, and the counts ("%2d") in colour 0 at x 116. The
    // compared 136 by 48 area is the count window's size.
    graphic.DrawText(expected, 8, 8, 1, "Own");
    graphic.DrawText(expected, 8, 24, 1, "Worn");
    graphic.DrawText(expected, 116, 8, 0, " 2");
    graphic.DrawText(expected, 116, 24, 0, " 1");
    const TOrvaleSheet& content = shop.CountWindow().ContentSheet;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 136; ++x) ASSERT_EQ(content.ScanLine(y)[x], expected.ScanLine(y)[x]) << x << ", " << y;
    }
}

TEST(ShopSceneTest, MarkersTellWhetherEquipmentRaisesOrLowersEachMembersStats) {
    ShopGame game;
    TLcfShopScene& shop = *game.shop;
    game.OpenShop(1, {items::kSword});
    struct Case {
        const char* name;
        int item;
        std::array<std::uint16_t, 5> annWears;
        std::array<std::uint16_t, 5> bobWears;
        int ann;
        int bob;
    };
    // MarkerKind takes a member's index and an item. It gives StatsUp, StatsDown or
    // AlreadyEquipped, or −1 when the member may not use the item or the item is not equipment. A
    // stick after a sword drops Ann's attack bonus from 5 to 1, so she gets StatsDown.
    const Case cases[] = {
        {"a sword on empty hands", items::kSword, {}, {}, TLcfShopScene::StatsUp, TLcfShopScene::StatsUp},
        {"a stick after a sword",
         items::kStick,
         {items::kSword},
         {items::kSword},
         TLcfShopScene::StatsDown,
         // Bob's second hand is empty: the stick there adds to the sword.
         TLcfShopScene::StatsUp},
        {"the sword already worn",
         items::kSword,
         {items::kSword},
         {items::kSword, items::kSword},
         TLcfShopScene::AlreadyEquipped,
         TLcfShopScene::AlreadyEquipped},
        // Bob fights with two weapons: a shield is not for him.
        {"a shield", items::kShield, {}, {}, TLcfShopScene::StatsUp, -1},
        {"not equipment", items::kTonic, {}, {}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.Ann().Equipment = c.annWears;
        game.Bob().Equipment = c.bobWears;
        EXPECT_EQ(shop.MarkerKind(0, c.item), c.ann);
        EXPECT_EQ(shop.MarkerKind(1, c.item), c.bob);
        // The trials leave both members as they were.
        EXPECT_EQ(game.Ann().Equipment, c.annWears);
        EXPECT_EQ(game.Bob().Equipment, c.bobWears);
    }
    // MemberMayUse agrees with the −1 marker: Ann may hold the shield, Bob, who wields two
    // weapons, may not.
    EXPECT_TRUE(shop.MemberMayUse(0, items::kShield));
    EXPECT_FALSE(shop.MemberMayUse(1, items::kShield));
}

TEST(ShopSceneTest, PartySpritesWalkForThoseWhoMayUseTheItemAndMarkersSitAbovePositions) {
    ShopGame game;
    game.Game().Party().Gold = 100;
    game.OpenShop(1, {items::kShield});
    // A few frames let the party window draw its sprites and markers.
    game.Frames(3);
    const TOrvaleBoard& screen = game.player.Screen();
    // Ann's marker (stats up: row 0 of the icons) at (208, 60); Bob gets none.
    const int frame = (game.Game().FrameCounter() / 8) % 4;
    TOrvaleBoard icon(8, 8);
    game.Game().System().SystemGraphic.DrawIcon(icon, 0, 0, frame, TLcfShopScene::StatsUp);
    int same = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) same += screen.ScanLine(60 + y)[208 + x] == icon.ScanLine(y)[x];
    }
    // All 64 pixels of the 8 by 8 icon match at (208, 60).
    EXPECT_EQ(same, 64);
    // Ann's sprite in full colour, Bob's grey: the sprite colour (60, 0, 255)
    // shows in Ann's column only.
    const std::uint16_t blue = ((60 >> 3) << 11) | (255 >> 3);
    // Counts pixels of that colour in a 32 by 32 block from y 40, starting at column `left`.
    auto countColour = [&](int left) {
        int n = 0;
        for (int y = 40; y < 72; ++y) {
            for (int x = left; x < left + 32; ++x) n += screen.ScanLine(y)[x] == blue;
        }
        return n;
    };
    // Ann's column is x 200 to 232 and Bob's is 232 to 264. Only Ann may use the shield, so only
    // her sprite keeps its colour.
    EXPECT_GT(countColour(200), 0);
    EXPECT_EQ(countColour(232), 0);
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "shop_buy_list"));
}

}  // namespace
}  // namespace vandrel
