#pragma once
// A small game for the main menu: two actors with faces (Ann at her maximum
// level 3, Bob at level 4), medicine for one and for all, a skill book, a
// seed, a switch item, a two-handed sword and a shield, a teleport item,
// healing skills whose animations are known, 0 or missing, the menu's
// words, and the menu sounds. The field, menu and save screens are the real
// scenes; the others stand idle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenes/LS_Menu.h"
#include "scenes/SceneGameFixture.h"
#include "scenes/TitleGameFixture.h"

namespace vandrel::testing {

class MenuGame : public SceneGame {
public:
    enum Item : int {
        kPotion = 1,      // medicine, +50 HP, one member
        kElixir = 2,      // medicine, full HP, the whole party
        kTome = 3,        // skill book of Mend
        kSeed = 4,        // +10 max HP, +2 attack
        kLever = 5,       // switch item, switch 5
        kGreatsword = 6,  // two-handed weapon, attack +30
        kBuckler = 7,     // shield, defense +8
        kGateKey = 8,     // teleport item (skill Gate)
        kRevive = 9,      // medicine for the knocked out only
        kCharm = 10,      // accessory that halves the SP its wearer pays
    };
    enum Skill : int {
        kHeal = 1,    // one ally, 30 HP, animation 1 (sound "chime" after an "(OFF)")
        kMend = 2,    // the whole party, 20 HP, animation 0
        kSoothe = 3,  // one ally, 10 HP, animation 99 (missing)
        kGate = 4,    // teleport
        kFlee = 5,    // escape
    };
    static constexpr int kMaxHp = 100;
    static constexpr int kMaxSp = 50;

    MenuGame() : SceneGame(NoLogos()) {
        TLcfGameDatabase database;
        TLcfVocabulary& words = database.Vocabulary();
        const std::vector<std::pair<int, const char*>> vocabulary = {
            {95, "G"},       {92, "Held"},
            {106, "Item"},   {107, "Skill"},
            {108, "Equip"},  {110, "Save"},
            {112, "Quit"},   {127, "E"},
            {128, "L"},      {129, "H"},
            {130, "S"},      {131, "Cost"},
            {132, "Atk"},    {133, "Def"},
            {134, "Spi"},    {135, "Agi"},
            {136, "Weapon"}, {137, "Shield"},
            {138, "Armor"},  {139, "Helm"},
            {140, "Other"},  {151, "Quit the game?"},
            {152, "Yes"},    {153, "No"},
        };
        for (const auto& [id, text] : vocabulary) words.SetWord(id, text);

        TLcfStatusItem& down = database.States().Obtain(1);
        down.Name = "Down";
        TLcfStatusItem& poison = database.States().Obtain(2);
        poison.Name = "Poison";
        TLcfStatusItem& sleep = database.States().Obtain(3);
        sleep.Name = "Sleep";
        sleep.Restriction = 1;

        for (int id = 1; id <= 2; ++id) {
            TLcfPlayerItem& actor = database.Actors().Obtain(id);
            actor.Name = id == 1 ? "Ann" : "Bob";
            actor.Title = id == 1 ? "Scout" : "Smith";
            actor.InitialLevel = 2 + id;
            actor.MaxLevel = id == 1 ? 3 : 50;
            actor.FaceName = "Faces";
            actor.FaceIndex = id;
            const int values[] = {kMaxHp, kMaxSp, 20, 10, 10, 10};
            for (int p = 0; p < 6; ++p) {
                for (int level = 1; level <= TLcfPlayerItem::CurveLevels; ++level) {
                    actor.SetParameter(p, level, static_cast<std::uint16_t>(values[p]));
                }
            }
        }
        database.System().SetStartingMembers({1, 2});

        auto item = [&](int id, const char* name, TItemKind kind) -> TLcfItemItem& {
            TLcfItemItem& it = database.Items().Obtain(id);
            it.Name = name;
            it.Description = std::string("About ") + name;
            it.Kind = static_cast<std::uint8_t>(kind);
            return it;
        };
        item(kPotion, "Potion", TItemKind::Medicine).HpRecovery = 50;
        TLcfItemItem& elixir = item(kElixir, "Elixir", TItemKind::Medicine);
        elixir.HpRecoveryPercent = 100;
        elixir.MedicineScope = 1;
        item(kTome, "Tome", TItemKind::SkillBook).SkillId = kMend;
        TLcfItemItem& seed = item(kSeed, "Seed", TItemKind::Seed);
        seed.MaxHpGain = 10;
        seed.AttackGain = 2;
        TLcfItemItem& lever = item(kLever, "Lever", TItemKind::SwitchItem);
        lever.SwitchId = 5;
        lever.UsableOnMap = true;
        TLcfItemItem& sword = item(kGreatsword, "Greatsword", TItemKind::Weapon);
        sword.AttackBonus = 30;
        sword.TwoHanded = 1;
        item(kBuckler, "Buckler", TItemKind::Shield).DefenseBonus = 8;
        item(kGateKey, "Gate Key", TItemKind::Special).SkillId = kGate;
        TLcfItemItem& revive = item(kRevive, "Revive", TItemKind::Medicine);
        revive.OnlyKnockedOut = true;
        revive.HpRecovery = 20;
        revive.States.Set(1, 1);
        item(kCharm, "Charm", TItemKind::Accessory).HalvesSpCost = true;

        auto skill = [&](int id, const char* name, TSkillKind kind, TSkillScope scope, int effect,
                         int animation) -> TLcfSkillItem& {
            TLcfSkillItem& s = database.Skills().Obtain(id);
            s.Name = name;
            s.Kind = static_cast<std::uint8_t>(kind);
            s.Scope = static_cast<std::uint8_t>(scope);
            s.BaseEffect = effect;
            s.SpiritInfluence = 0;
            s.Variance = 0;
            s.SpCost = 5;
            s.AffectsHp = effect > 0;
            s.Animation = animation;
            return s;
        };
        skill(kHeal, "Heal", TSkillKind::Ordinary, TSkillScope::OneAlly, 30, 1);
        skill(kMend, "Mend", TSkillKind::Ordinary, TSkillScope::AllAllies, 20, 0);
        skill(kSoothe, "Soothe", TSkillKind::Ordinary, TSkillScope::OneAlly, 10, 99);
        skill(kGate, "Gate", TSkillKind::Teleport, TSkillScope::User, 0, 0).Sound.FileName = "gate";
        skill(kFlee, "Flee", TSkillKind::Escape, TSkillScope::User, 0, 0).Sound.FileName = "gate";
        TLcfAnimationItem& animation = database.Animations().Obtain(1);
        animation.Timings.Obtain(1).Sound.FileName = kOffFileName;
        animation.Timings.Obtain(2).Sound.FileName = "chime";
        animation.Timings.Obtain(3).Sound.FileName = "late";

        AddMenuSounds(database);
        database.System().SystemSound(11).FileName = "used";
        for (const char* name : {"used", "chime", "late", "gate"}) {
            player.folder.Write(std::string("game/Sound/") + name + ".wav", "");
        }
        player.folder.Write("game/Music/Overture.mid", "");
        SaveDatabase(database);
        WriteImage("FaceSet/Faces.bmp", Faces());

        player.game->Show();
        Install<TLcfFieldScene>(SceneNumber::Field);
        menu = &Install<TLcfMenuScene>(SceneNumber::Menu);
        Install<TLcfSaveFileScene>(SceneNumber::SaveFile);
        InstallIdleScenes();
        Game().NewGame();
        testing::FillTestSkin(Game().System().SystemGraphic.Skin);
        Game().SetCurrentScene(SceneNumber::Field);
    }

    TLcfgPlayerItem& Ann() { return Game().Actors().GetById(1); }
    TLcfgPlayerItem& Bob() { return Game().Actors().GetById(2); }

    // Opens the menu as the field does and lets it set up.
    void OpenMenu() {
        Game().SetCurrentScene(SceneNumber::Menu);
        Frames(2);
        player.audio->ClearCalls();
    }
    // The face set with faces far apart in red, so they differ on a 16-bit
    // screen too.
    static OrvaleImage Faces() {
        OrvaleImage image = IndexedImage(192, 192, FaceIndexAt);
        for (int f = 0; f < 16; ++f) {
            image.Palette[static_cast<std::size_t>(kFaceIndex + f)] = {static_cast<std::uint8_t>(f * 16), 0, 255, 0};
        }
        return image;
    }

    TLcfMenuScene* menu = nullptr;
};

}  // namespace vandrel::testing
