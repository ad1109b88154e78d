#pragma once
// A small game for the scenes that events and test plays open: the shop,
// name input and the debug screen. Two actors (Ann with a face and a map
// sprite, Bob who wields two weapons), five items with the prices the shop
// tests need, 150 switches and 30 variables, the shop's words and the four
// menu sounds, on the headless player with the test skin.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "resources/TestSkin.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_Shop.h"
#include "scenes/SceneGameFixture.h"
#include "scenes/TitleGameFixture.h"

namespace vandrel::testing {

// Item ids of the fixture.
namespace shop_items {
inline constexpr int kTonic = 1;   // medicine, 20 G
inline constexpr int kSword = 2;   // weapon, attack +5, 60 G
inline constexpr int kStick = 3;   // weapon, attack +1, 1 G
inline constexpr int kShield = 4;  // shield, defense +3, free
inline constexpr int kJunk = 5;    // nothing, a damaged price of -5
}  // namespace shop_items

constexpr int kSwitches = 150;
constexpr int kVariables = 30;
constexpr int kSpriteIndex = 60;  // every pixel of the party's map sprites

class ShopGame : public SceneGame {
public:
    explicit ShopGame(shell::RunFlags flags = NoLogos()) : SceneGame(std::move(flags)) {
        TLcfGameDatabase database;
        for (int id = 1; id <= 2; ++id) {
            TLcfPlayerItem& actor = database.Actors().Obtain(id);
            actor.Name = id == 1 ? "Ann" : "Bob";
            actor.CharSetName = "Folk";
            actor.CharIndex = id - 1;
            if (id == 1) {
                actor.FaceName = "Faces";
                actor.FaceIndex = 5;
            }
            actor.TwoWeapons = id == 2;
        }
        database.System().SetStartingMembers({1, 2});
        struct Item {
            const char* name;
            int kind;
            int price;
            int attack;
            int defense;
        };
        const Item items[] = {{"Tonic", 6, 20, 0, 0},
                              {"Sword", 1, 60, 5, 0},
                              {"Stick", 1, 1, 1, 0},
                              {"Shield", 2, 0, 0, 3},
                              {"Junk", 0, -5, 0, 0}};
        for (int id = 1; id <= 5; ++id) {
            TLcfItemItem& item = database.Items().Obtain(id);
            const Item& from = items[id - 1];
            item.Name = from.name;
            item.Description = std::string("About ") + from.name;
            item.Kind = static_cast<std::uint8_t>(from.kind);
            item.Price = from.price;
            item.AttackBonus = from.attack;
            item.DefenseBonus = from.defense;
        }
        TLcfVocabulary& words = database.Vocabulary();
        const char* shopWords[] = {"Hello.",    "More?",   "Buy",        "Sell",           "Leave", "Which?",
                                   "How many?", "Thanks!", "Sell what?", "Sell how many?", "Sold!"};
        // Each style's eleven texts start at its own chunk.
        const int firstWord[] = {41, 54, 67};
        for (int style = 0; style < 3; ++style) {
            for (int k = 0; k < 11; ++k) {
                words.SetWord(firstWord[style] + k, std::to_string(style) + shopWords[k]);
            }
        }
        words.SetWord(VocabularyWord::PossessedLabel, "Own");
        words.SetWord(VocabularyWord::EquippedLabel, "Worn");
        words.SetWord(VocabularyWord::Currency, "G");
        for (int id = 1; id <= kSwitches; ++id) database.Switches().Obtain(id).Name = "S" + std::to_string(id);
        for (int id = 1; id <= kVariables; ++id) database.Variables().Obtain(id).Name = "V" + std::to_string(id);
        AddMenuSounds(database);
        SaveDatabase(database);
        WriteImage("FaceSet/Faces.bmp", IndexedImage(192, 192, FaceIndexAt));
        WriteImage("CharSet/Folk.bmp", IndexedImage(288, 256, [](int, int) { return kSpriteIndex; }));

        player.game->Show();
        field = &Install<TLcfFieldScene>(SceneNumber::Field);
        shop = &Install<TLcfShopScene>(SceneNumber::Shop);
        name = &Install<TLcfNameScene>(SceneNumber::Name);
        debug = &Install<TLcfDebugScene>(SceneNumber::Debug);
        InstallIdleScenes();
        Game().NewGame();
        testing::FillTestSkin(Game().System().SystemGraphic.Skin);
        Game().SetCurrentScene(SceneNumber::Field);
        Frame();
        Sounds();
    }

    TLcfgPlayerItem& Ann() { return Game().Actors().GetById(1); }
    TLcfgPlayerItem& Bob() { return Game().Actors().GetById(2); }

    // Opens the shop as the event command does; the result goes into
    // `bytes` (branch byte 0) when given.
    void OpenShop(int mode, std::vector<std::int32_t> goods, const std::shared_ptr<TLcfgBranchBytes>& bytes = nullptr,
                  int style = 0) {
        TLcfgShopCall call;
        call.ShopMode = mode;
        call.MessageStyle = style;
        call.Goods = std::move(goods);
        if (bytes) call.ResultTarget = TLcfgBranchResult(bytes, 0);
        Game().Events().Environment().Calls.Shop = std::move(call);
        Game().SetCurrentScene(SceneNumber::Shop);
        Frame();
        Sounds();
    }
    void OpenName(int actorId, int page, bool current) {
        Game().Events().Environment().Calls.Name = TLcfgNameCall{actorId, page, current};
        Game().SetCurrentScene(SceneNumber::Name);
        Frame();
        Sounds();
    }

    TLcfFieldScene* field = nullptr;
    TLcfShopScene* shop = nullptr;
    TLcfNameScene* name = nullptr;
    TLcfDebugScene* debug = nullptr;
};

}  // namespace vandrel::testing
