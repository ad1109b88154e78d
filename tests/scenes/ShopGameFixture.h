#pragma once
// A small game for the scenes that events and test plays open: the shop,
// name input and the debug screen. Two actors (Ann with a face and a map
// sprite, Bob who wields two weapons), five items with the prices the shop
// tests need, 150 switches and 30 variables, the shop's words and the four
// menu sounds, on the headless player with the test skin.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "orvale/OrvaleImage.h"
#include "resources/TestSkin.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_Shop.h"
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

class ShopGame {
public:
    explicit ShopGame(shell::RunFlags flags = NoLogos()) : player(flags) {
        const std::string folder = (player.folder.Path() / "game").string();
        testing::WriteSmallGame(folder, true);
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
        const char* shopWords[] = {"Hello.", "More?", "Buy", "Sell", "Leave", "Which?", "How many?",
                                   "Thanks!", "Sell what?", "Sell how many?", "Sold!"};
        // Each style's eleven texts start at its own chunk.
        const int firstWord[] = {41, 54, 67};
        for (int style = 0; style < 3; ++style) {
            for (int k = 0; k < 11; ++k) {
                words.SetWord(firstWord[style] + k,
                              std::to_string(style) + shopWords[k]);
            }
        }
        words.SetWord(VocabularyWord::PossessedLabel, "Own");
        words.SetWord(VocabularyWord::EquippedLabel, "Worn");
        words.SetWord(VocabularyWord::Currency, "G");
        for (int id = 1; id <= kSwitches; ++id) database.Switches().Obtain(id).Name = "S" + std::to_string(id);
        for (int id = 1; id <= kVariables; ++id) database.Variables().Obtain(id).Name = "V" + std::to_string(id);
        const char* sounds[] = {"cursor", "decision", "cancel", "buzzer"};
        for (int i = 0; i < 4; ++i) {
            player.folder.Write(std::string("game/Sound/") + sounds[i] + ".wav", "");
            database.System().SystemSound(i).FileName = sounds[i];
        }
        database.Save(folder + "/" + TLcfGameDatabase::kFileName);
        WriteImage("FaceSet/Faces.bmp", 192, 192, [](int x, int y) { return kFaceIndex + x / 48 + 4 * (y / 48); });
        WriteImage("CharSet/Folk.bmp", 288, 256, [](int, int) { return kSpriteIndex; });

        player.game->Show();
        for (int n = 0; n < kSceneCount; ++n) {
            if (n == SceneNumber::Field) {
                auto scene = std::make_unique<TLcfFieldScene>(Game());
                field = scene.get();
                Game().InstallScene(n, std::move(scene));
            } else if (n == SceneNumber::Shop) {
                auto scene = std::make_unique<TLcfShopScene>(Game());
                shop = scene.get();
                Game().InstallScene(n, std::move(scene));
            } else if (n == SceneNumber::Name) {
                auto scene = std::make_unique<TLcfNameScene>(Game());
                name = scene.get();
                Game().InstallScene(n, std::move(scene));
            } else if (n == SceneNumber::Debug) {
                auto scene = std::make_unique<TLcfDebugScene>(Game());
                debug = scene.get();
                Game().InstallScene(n, std::move(scene));
            } else {
                Game().InstallScene(n, std::make_unique<IdleScene>(Game()));
            }
        }
        Game().NewGame();
        testing::FillTestSkin(Game().System().SystemGraphic.Skin);
        Game().SetCurrentScene(SceneNumber::Field);
        Frame();
        Sounds();
    }

    GameObjects& Game() { return *player.game; }
    TLcfgPlayerItem& Ann() { return Game().Actors().GetById(1); }
    TLcfgPlayerItem& Bob() { return Game().Actors().GetById(2); }

    // Opens the shop as the event command does; the result goes into
    // `bytes` (branch byte 0) when given.
    void OpenShop(int mode, std::vector<std::int32_t> goods, std::shared_ptr<TLcfgBranchBytes> bytes = nullptr,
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

    void Key(platform::Key key, bool down) {
        platform::Event event;
        event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        event.KeyCode = key;
        player.input.OnEvent(event);
    }
    // One pass of the frame loop, as the player runs it.
    void Frame() {
        int scene = Game().CurrentScene();
        player.input.Update();
        Game().Scene(scene).Update();
        for (int switches = 0; Game().CurrentScene() != scene && switches < 2; ++switches) {
            scene = Game().CurrentScene();
            player.input.Update();
            Game().Scene(scene).Update();
        }
        Game().Scene(scene).Draw();
        player.draw.Present();
        player.draw.WaitFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // A key down for one frame, then up for one.
    void Press(platform::Key key) {
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }
    void Decide() { Press(platform::Key::Z); }
    void Cancel() { Press(platform::Key::X); }
    void Up() { Press(platform::Key::Up); }
    void Down() { Press(platform::Key::Down); }
    void Left() { Press(platform::Key::Left); }
    void Right() { Press(platform::Key::Right); }

    // The system sounds played since the last call, by file name.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const std::string& call : player.audio->Calls()) {
            if (!call.starts_with("PlaySound ")) continue;
            const std::size_t slash = call.rfind('/');
            names.push_back(call.substr(slash + 1, call.find(".wav") - slash - 1));
        }
        player.audio->ClearCalls();
        return names;
    }

    // A picture whose pixels `pixel` gives, index c in colour (c, 0, 255).
    void WriteImage(const std::string& relative, int width, int height, int (*pixel)(int, int)) {
        OrvaleImage image;
        image.Width = width;
        image.Height = height;
        image.Pixels.assign(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) image.Row(y)[x] = static_cast<std::uint8_t>(pixel(x, y));
        }
        for (int c = 1; c < 256; ++c) image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), 0, 255, 0};
        const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
        std::filesystem::create_directories((player.folder.Path() / "game" / relative).parent_path());
        player.folder.Write("game/" + relative, std::string(bytes.begin(), bytes.end()));
    }

    HeadlessGame player;
    TLcfFieldScene* field = nullptr;
    TLcfShopScene* shop = nullptr;
    TLcfNameScene* name = nullptr;
    TLcfDebugScene* debug = nullptr;
};

}  // namespace vandrel::testing
