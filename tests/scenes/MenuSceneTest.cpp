/*
 * Tests the main menu scene against the game built by MenuGame. They cover the main screen layout,
 * greyed commands, items, skills, teleport and escape, equipment, quitting and saving. Each test
 * makes a fresh fixture and changes the party or system. It then opens the menu and drives it with
 * the fixture's key helpers (Decide, Cancel, Down, Right, Key, Frame). Checks read the scene's
 * SubScreen, window rectangles and cursor, the party's numbers, the sounds played, and drawn
 * pixels. Pixels are compared through TextAt, InkColours or a golden screen. Calling game.Sounds()
 * without using its result empties the sounds heard so far, so the next comparison sees only the
 * sounds of the step being tested.
 */
#include "scenes/LS_Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "resources/GoldenImage.h"
#include "scenes/MenuGameFixture.h"

namespace vandrel {
namespace {

using testing::InkColours;
using testing::MenuGame;

using Strings = std::vector<std::string>;

// Whether `text` in colour `colour` at (x, y) of `sheet` looks exactly as
// the system graphic draws it there, and nothing else is drawn beside it.
::testing::AssertionResult TextAt(MenuGame& game, const TOrvaleSheet& sheet, int x, int y, int colour,
                                  const std::string& text) {
    // The reference is drawn on a blank sheet of the same size, so every pixel outside the drawn
    // text keeps the cleared value and can be compared too.
    TOrvaleSheet expected;
    expected.SetSize(sheet.Width(), sheet.Height());
    expected.Clear();
    game.Game().System().SystemGraphic.DrawText(expected, x, y, colour, text);
    // The checked box assumes 6 pixels per byte of text and is clipped to the sheet. For example,
    // "Ann" at x 64 checks columns 64 to 81.
    const int right = std::min(sheet.Width(), x + 6 * static_cast<int>(text.size()));
    // Sixteen rows from y, clipped to the sheet's height, cover one line of text.
    for (int row = y; row < std::min(sheet.Height(), y + 16); ++row) {
        for (int column = x; column < right; ++column) {
            // Any pixel in the box that differs fails the check, including ink drawn in a place
            // where the reference is blank.
            if (sheet.ScanLine(row)[column] != expected.ScanLine(row)[column]) {
                // Only the first differing pixel is reported, scanning row by row from the top
                // left.
                return ::testing::AssertionFailure() << "'" << text << "' differs at (" << column << ", " << row << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The menu with the item list open and the first item chosen for use.
void ChooseFirstItem(MenuGame& game) {
    // OpenMenu leaves the command cursor on its first row, Item, so no cursor move is needed.
    game.OpenMenu();
    game.Decide();  // Item
    game.Decide();  // the first item
}

// Gold and Bob's low, poisoned HP are set before the menu opens, so the status and gold windows
// draw them on their first frames.
TEST(MenuSceneTest, TheMainScreenShowsCommandsGoldAndEachMembersStatusAtTheirPlaces) {
    MenuGame game;
    game.Game().Party().AddGold(1234);
    game.Bob().Hp = 7;
    game.Bob().AddState(2);
    game.OpenMenu();
    TLcfMenuScene& menu = *game.menu;
    EXPECT_TRUE(menu.Started);
    EXPECT_EQ(menu.SubScreen, TLcfMenuScene::kMain);
    // The three windows together cover the 320 by 240 screen: commands and gold stacked in the
    // left 88 columns, status in the rest.
    EXPECT_EQ(menu.CommandWindow.ScreenRect(), (OrvaleRect{0, 0, 88, 96}));
    EXPECT_EQ(menu.GoldWindow.ScreenRect(), (OrvaleRect{0, 208, 88, 240}));
    EXPECT_EQ(menu.StatusWindow.ScreenRect(), (OrvaleRect{88, 0, 320, 240}));
    EXPECT_TRUE(menu.CommandWindow.InputEnabled);

    const TOrvaleSheet& commands = menu.CommandWindow.ContentSheet;
    const char* words[] = {"Item", "Skill", "Equip", "Save", "Quit"};
    // Each command sits 16 pixels below the one before, starting at (8, 8), in colour 0.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(TextAt(game, commands, 8, 8 + 16 * i, 0, words[i]));
    // The gold figure is padded to six characters, right-aligned so it ends before the currency
    // word "G", which is drawn at x 74 in colour 1.
    EXPECT_TRUE(TextAt(game, menu.GoldWindow.ContentSheet, 88 - 6 - 44, 8, 0, "  1234"));
    EXPECT_TRUE(TextAt(game, menu.GoldWindow.ContentSheet, 88 - 6 - 8, 8, 1, "G"));

    const TOrvaleSheet& status = menu.StatusWindow.ContentSheet;
    // Ann is at her maximum level 3: no experience to show.
    EXPECT_TRUE(TextAt(game, status, 64, 8, 0, "Ann"));
    // One pixel or one colour off is told apart.
    EXPECT_FALSE(TextAt(game, status, 65, 8, 0, "Ann"));
    EXPECT_FALSE(TextAt(game, status, 64, 8, 1, "Ann"));
    EXPECT_TRUE(TextAt(game, status, 152, 8, 0, "Scout"));
    EXPECT_TRUE(TextAt(game, status, 64, 24, 1, "L"));
    EXPECT_TRUE(TextAt(game, status, 76, 24, 0, " 3"));
    EXPECT_TRUE(TextAt(game, status, 64, 40, 1, "E"));
    // Dashes replace both experience numbers because Ann cannot level further.
    EXPECT_TRUE(TextAt(game, status, 76, 40, 0, "------/------"));
    // The HP and SP block starts at x 170, with the label in colour 1, the current value at 182
    // and "/max" at 200.
    EXPECT_TRUE(TextAt(game, status, 170, 24, 1, "H"));
    EXPECT_TRUE(TextAt(game, status, 182, 24, 0, "100"));
    EXPECT_TRUE(TextAt(game, status, 200, 24, 0, "/100"));
    EXPECT_TRUE(TextAt(game, status, 170, 40, 1, "S"));
    // SP values are padded to three places, so 50 shows as " 50".
    EXPECT_TRUE(TextAt(game, status, 182, 40, 0, " 50"));
    EXPECT_TRUE(TextAt(game, status, 200, 40, 0, "/ 50"));
    // Bob, one row (58 pixels) lower: poisoned, HP in the critical colour,
    // experience towards level 5.
    const TLcfgPlayerItem& bob = game.Bob();
    char exp[32];
    // The expected experience text is built from Bob's own numbers, so the test does not depend on
    // the experience curve.
    std::snprintf(exp, sizeof exp, "%6d/%6d", bob.Exp, bob.GetExpForNextLevel());
    EXPECT_TRUE(TextAt(game, status, 64, 66, 0, "Bob"));
    EXPECT_TRUE(TextAt(game, status, 76, 82, 0, " 4"));
    // The state name and the HP use the actor's own colour choices. Only the HP colour is required
    // to differ from the normal colour 0.
    EXPECT_TRUE(TextAt(game, status, 106, 82, bob.GetStateColor(), "Poison"));
    EXPECT_TRUE(TextAt(game, status, 76, 98, 0, exp));
    EXPECT_TRUE(TextAt(game, status, 182, 82, bob.GetHpColor(), "  7"));
    EXPECT_NE(bob.GetHpColor(), 0);

    // Faces at (8, 8) and (8, 66) inside the window: face f is kFaceIndex + f.
    const TOrvaleBoard& screen = game.player.Screen();
    // Two points inside Ann's face must match, while the same point in Bob's face, 58 rows lower,
    // must differ. This shows each row shows its own face index.
    EXPECT_EQ(screen.ScanLine(8 + 20)[88 + 8 + 20], screen.ScanLine(8 + 20)[88 + 8 + 40]);
    EXPECT_NE(screen.ScanLine(8 + 20)[88 + 8 + 20], screen.ScanLine(66 + 20)[88 + 8 + 20]);
    // The whole screen is also compared with a stored golden image.
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "menu_main"));
}

TEST(MenuSceneTest, PermissionsGreyAndRefuseCommands) {
    struct Case {
        const char* name;
        bool emptyParty;
        bool saveAllowed;
        // Rows listed here must be drawn only in grey ink (colour 3). Rows 0 to 2 are Item, Skill
        // and Equip, and row 3 is Save.
        std::set<int> greyRows;
    };
    const Case cases[] = {
        {"all allowed", false, true, {}},
        {"saving forbidden", false, false, {3}},
        {"empty party", true, true, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame game;
        // Removing both members leaves an empty party, which greys the three commands that need a
        // member.
        if (c.emptyParty) {
            game.Game().Party().RemoveMember(1);
            game.Game().Party().RemoveMember(2);
        }
        game.Game().System().SaveAllowed = c.saveAllowed;
        game.OpenMenu();
        TLcfMenuScene& menu = *game.menu;
        for (int row = 0; row < 5; ++row) {
            // Each command row must use exactly one ink colour: 3 for a greyed row and 0
            // otherwise.
            const std::set<int> expected{c.greyRows.count(row) != 0 ? 3 : 0};
            EXPECT_EQ(InkColours(menu.CommandWindow.ContentSheet, {0, 8 + 16 * row, 88, 24 + 16 * row}), expected)
                << row;
        }
        // A greyed command only buzzes: the scene stays on the main screen with the command window
        // taking input.
        for (int row : c.greyRows) {
            menu.CommandWindow.SetCursor(row);
            game.Decide();
            EXPECT_EQ(game.Sounds(), Strings{"buzzer"}) << row;
            EXPECT_EQ(menu.SubScreen, TLcfMenuScene::kMain);
            EXPECT_TRUE(menu.CommandWindow.InputEnabled);
        }
        // Quit still opens its question.
        menu.CommandWindow.SetCursor(TLcfMenuScene::kQuitCommand);
        game.Decide();
        EXPECT_EQ(menu.SubScreen, TLcfMenuScene::kQuit);
    }
}

TEST(MenuSceneTest, MedicineWorksOnOneOrAllAndIsSpentOnlyWhenItDidSomething) {
    struct Case {
        const char* name;
        int item;
        int annHp, bobHp;
        bool bobDown;
        int targetRow;
        int annAfter, bobAfter;
        bool spent;
    };
    // For example, the potion on Bob with 20 HP gives 20 + 50 = 70, and with 80 HP the sum of 130
    // is capped at the maximum of 100.
    const Case cases[] = {
        {"potion on Bob", MenuGame::kPotion, 100, 20, false, 1, 100, 70, true},
        {"potion capped at the maximum", MenuGame::kPotion, 100, 80, false, 1, 100, 100, true},
        {"potion on a healthy member", MenuGame::kPotion, 10, 100, false, 1, 10, 100, false},
        {"potion cannot raise the fallen", MenuGame::kPotion, 100, 0, true, 1, 100, 0, false},
        {"elixir on everybody", MenuGame::kElixir, 10, 40, false, 0, 100, 100, true},
        {"elixir when nobody needs it", MenuGame::kElixir, 100, 100, false, 0, 100, 100, false},
        // Revived with 1 HP, then the 20 less the 1 already given.
        {"revive on the fallen", MenuGame::kRevive, 100, 0, true, 1, 100, 20, true},
        {"revive on the living", MenuGame::kRevive, 100, 50, false, 1, 100, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame game;
        // Two are given, so a spent item leaves one and an unspent one leaves two.
        game.Game().Party().AddItem(c.item, 2);
        game.Ann().Hp = c.annHp;
        game.Bob().Hp = c.bobHp;
        if (c.bobDown) game.Bob().AddState(1);
        // HP is set again after adding the state, so the case's value is what the menu starts
        // from, whatever the state change did to it.
        game.Bob().Hp = c.bobHp;
        ChooseFirstItem(game);
        TLcfMenuScene& menu = *game.menu;
        // ASSERT is used because the checks below only make sense on the target screen.
        ASSERT_EQ(menu.SubScreen, TLcfMenuScene::kItemTarget);
        EXPECT_EQ(menu.UsedItem, c.item);
        EXPECT_EQ(menu.TargetWindow.ScreenRect(), (OrvaleRect{136, 0, 320, 240}));
        EXPECT_EQ(menu.TargetWindow.NameWindow.ScreenRect(), (OrvaleRect{0, 0, 136, 32}));
        EXPECT_EQ(menu.TargetWindow.CountWindow.ScreenRect(), (OrvaleRect{0, 32, 136, 64}));
        EXPECT_TRUE(TextAt(game, menu.TargetWindow.CountWindow.ContentSheet, 8, 8, 1, "Held"));
        // The count is right-aligned in two places at x 116, so 2 shows as " 2".
        EXPECT_TRUE(TextAt(game, menu.TargetWindow.CountWindow.ContentSheet, 116, 8, 0, " 2"));
        if (c.item == MenuGame::kElixir) {
            // One box over both rows: 2 x 58 - 10 high.
            EXPECT_TRUE(menu.TargetWindow.WholeParty());
            // With the elixir's scope of the whole party, one item rectangle spans both member
            // rows: 8 + 2 x 58 - 10 = 114.
            EXPECT_EQ(menu.TargetWindow.ItemRect(0), (OrvaleRect{64, 8, 176, 8 + 106}));
        }
        // The cursor moves down once per row, so target row 1 is Bob. The elixir needs no move.
        for (int i = 0; i < c.targetRow; ++i) game.Down();
        game.Sounds();
        game.Decide();
        EXPECT_EQ(game.Ann().Hp, c.annAfter);
        EXPECT_EQ(game.Bob().Hp, c.bobAfter);
        EXPECT_EQ(game.Game().Party().ItemCount(c.item), c.spent ? 1 : 2);
        // A use that changes nothing is refused with the buzzer instead of the "used" system
        // sound.
        EXPECT_EQ(game.Sounds(), Strings{c.spent ? "used" : "buzzer"});
        EXPECT_TRUE(TextAt(game, menu.TargetWindow.CountWindow.ContentSheet, 116, 8, 0, c.spent ? " 1" : " 2"));
        // Bob's row of the target window, 58 pixels below Ann's, shows the result.
        const TOrvaleSheet& rows = menu.TargetWindow.ContentSheet;
        char hp[8];
        // HP is padded to three places as the window shows it: 70 becomes " 70", and 0 becomes "
        // 0".
        std::snprintf(hp, sizeof hp, "%3d", c.bobAfter);
        EXPECT_TRUE(TextAt(game, rows, 64, 66, 0, "Bob"));
        EXPECT_TRUE(TextAt(game, rows, 64, 82, 1, "L"));
        EXPECT_TRUE(TextAt(game, rows, 76, 82, 0, " 4"));
        EXPECT_TRUE(TextAt(game, rows, 122, 82, 1, "H"));
        // The target rows are laid out more tightly than the main status window, with HP at x 122
        // to 152 instead of 170 to 200.
        EXPECT_TRUE(TextAt(game, rows, 134, 82, game.Bob().GetHpColor(), hp));
        EXPECT_TRUE(TextAt(game, rows, 152, 82, 0, "/100"));
        EXPECT_TRUE(TextAt(game, rows, 122, 98, 1, "S"));
        EXPECT_TRUE(TextAt(game, rows, 134, 98, 0, " 50"));
        // Cancel goes back to the list, on the item used.
        game.Cancel();
        EXPECT_EQ(menu.SubScreen, TLcfMenuScene::kItemList);
        EXPECT_EQ(menu.ItemWindow.SelectedItem(), c.item);
    }
}

TEST(MenuSceneTest, SkillBooksAndSeedsAreRefusedWhereTheyCannotWork) {
    struct Case {
        const char* name;
        int item;
        std::function<void(MenuGame&)> prepare;
        bool works;
    };
    const Case cases[] = {
        {"a new skill", MenuGame::kTome, [](MenuGame&) {}, true},
        {"a skill already known", MenuGame::kTome, [](MenuGame& g) { g.Ann().LearnSkill(MenuGame::kMend); }, false},
        {"a book for the fallen", MenuGame::kTome,
         [](MenuGame& g) {
             g.Ann().AddState(1);
             g.Ann().Hp = 0;
         },
         false},
        {"a seed", MenuGame::kSeed, [](MenuGame&) {}, true},
        {"a seed on the fallen", MenuGame::kSeed,
         [](MenuGame& g) {
             g.Ann().AddState(1);
             g.Ann().Hp = 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame game;
        game.Game().Party().AddItem(c.item, 1);
        // The change is applied before the baseline is read, so the expected values are measured
        // from the prepared state.
        c.prepare(game);
        const int attack = game.Ann().GetAttack();
        const int maxHp = game.Ann().GetMaxHp();
        const bool knew = game.Ann().KnowsSkill(MenuGame::kMend);
        ChooseFirstItem(game);
        game.Sounds();
        game.Decide();  // on Ann
        EXPECT_EQ(game.Sounds(), Strings{c.works ? "used" : "buzzer"});
        EXPECT_EQ(game.Game().Party().ItemCount(c.item), c.works ? 0 : 1);
        if (c.item == MenuGame::kTome) {
            // Mend is known afterwards only if the book worked or Ann already knew it.
            EXPECT_EQ(game.Ann().KnowsSkill(MenuGame::kMend), c.works || knew);
        }
        if (c.item == MenuGame::kSeed) {
            // A working seed adds its +2 attack and +10 maximum HP. A refused seed leaves both
            // unchanged.
            EXPECT_EQ(game.Ann().GetAttack(), attack + (c.works ? 2 : 0));
            EXPECT_EQ(game.Ann().GetMaxHp(), maxHp + (c.works ? 10 : 0));
        }
        // A further use of the item the party no longer has is refused.
        if (c.works) {
            game.Decide();
            EXPECT_EQ(game.Sounds(), Strings{"buzzer"});
        }
    }
}

TEST(MenuSceneTest, ASwitchItemTurnsItsSwitchOnAndLeavesTheMenu) {
    MenuGame game;
    game.Game().Party().AddItem(MenuGame::kLever, 1);
    // A switch item needs no target: the Decide on the item itself turns on switch 5, spends the
    // item and returns to the field.
    ChooseFirstItem(game);
    EXPECT_TRUE(game.Game().System().Switch(5));
    EXPECT_EQ(game.Game().Party().ItemCount(MenuGame::kLever), 0);
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_FALSE(game.menu->Started);
}

// Opens the skill list of Ann (the first member).
void OpenAnnsSkills(MenuGame& game) {
    game.OpenMenu();
    // The cursor is set directly instead of pressing Down, so no cursor sound is played.
    game.menu->CommandWindow.SetCursor(TLcfMenuScene::kSkillCommand);
    game.Decide();  // Skill: the status window chooses
    // After Skill, the status window takes input so a member can be chosen.
    EXPECT_TRUE(game.menu->StatusWindow.InputEnabled);
    game.Decide();  // Ann
    ASSERT_EQ(game.menu->SubScreen, TLcfMenuScene::kSkillList);
}

TEST(MenuSceneTest, HealingSkillsWorkWhateverTheirAnimationAndPlayItsFirstSound) {
    struct Case {
        const char* name;
        int skill;
        int bobAfter;
        Strings sounds;
    };
    const Case cases[] = {
        {"animation 1: its first sound that is not (OFF)", MenuGame::kHeal, 50, {"chime"}},
        {"animation 0: no sound", MenuGame::kSoothe - 1 /* Mend, the whole party */, 40, {}},
        {"an animation the database lacks: no sound", MenuGame::kSoothe, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame game;
        // Each learned skill is the only one in Ann's list, so the first Decide selects it.
        game.Ann().LearnSkill(c.skill);
        game.Bob().Hp = 20;
        OpenAnnsSkills(game);
        game.Sounds();
        game.Decide();
        ASSERT_EQ(game.menu->SubScreen, TLcfMenuScene::kSkillTarget);
        EXPECT_EQ(game.menu->UsedSkill, c.skill);
        EXPECT_TRUE(TextAt(game, game.menu->TargetWindow.CountWindow.ContentSheet, 8, 8, 1, "Cost"));
        // The cost is shown in three places at x 110, so 5 shows as "  5".
        EXPECT_TRUE(TextAt(game, game.menu->TargetWindow.CountWindow.ContentSheet, 110, 8, 0, "  5"));
        // Mend targets the whole party, so its cursor stays put. The single-target skills move
        // down to Bob.
        if (c.skill != MenuGame::kMend) game.Down();
        game.Sounds();
        game.Decide();
        EXPECT_EQ(game.Bob().Hp, c.bobAfter);
        // All three skills cost 5 SP, so Ann ends at 50 - 5 = 45 whatever the animation.
        EXPECT_EQ(game.Ann().Sp, MenuGame::kMaxSp - 5);
        EXPECT_EQ(game.Sounds(), c.sounds);
    }
}

TEST(MenuSceneTest, TheTargetWindowShowsTheSkillsCostThoughTheUserPaysHalf) {
    MenuGame game;
    game.Game().Party().AddItem(MenuGame::kCharm, 1);
    // The charm is added to the inventory first so that Ann can equip it.
    game.Ann().Equip(TLcfgPlayerItem::kAccessory, MenuGame::kCharm);
    game.Ann().LearnSkill(MenuGame::kHeal);
    game.Bob().Hp = 20;
    OpenAnnsSkills(game);
    game.Decide();
    ASSERT_EQ(game.menu->SubScreen, TLcfMenuScene::kSkillTarget);
    // Heal costs 5; the charm makes Ann pay (5 + 1) / 2 = 3.
    EXPECT_EQ(game.menu->TargetWindow.ShownNumber, 5);
    game.Down();
    game.Decide();
    EXPECT_EQ(game.Bob().Hp, 50);
    // Ann pays 3, ending at 47 SP.
    EXPECT_EQ(game.Ann().Sp, MenuGame::kMaxSp - 3);
    // After the use, the window still shows the skill's full cost, not what was paid.
    EXPECT_EQ(game.menu->TargetWindow.ShownNumber, 5);
}

TEST(MenuSceneTest, TeleportGoesOnlyToMapsTheTreeHas) {
    struct Case {
        const char* name;
        int mapId;
        bool travels;
    };
    for (const Case& c : {Case{"map 1 exists", 1, true}, Case{"map 7 is missing", 7, false}}) {
        SCOPED_TRACE(c.name);
        MenuGame game;
        // The item gives one teleport target, to map 1 or 7 at (4, 5).
        game.Game().TeleportTargets().SetTarget(c.mapId, 4, 5, false, 0);
        game.Game().Party().AddItem(MenuGame::kGateKey, 1);
        ChooseFirstItem(game);
        ASSERT_EQ(game.menu->SubScreen, TLcfMenuScene::kTeleport);
        // The teleport list is an 80-pixel strip along the bottom of the screen.
        EXPECT_EQ(game.menu->TeleportWindow.ScreenRect(), (OrvaleRect{0, 160, 320, 240}));
        EXPECT_EQ(game.menu->TeleportWindow.ItemCount, 1);
        game.Sounds();
        game.Decide();
        if (c.travels) {
            EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
            EXPECT_EQ(game.Game().Party().ItemCount(MenuGame::kGateKey), 0);
            EXPECT_EQ(game.Game().Walkers().Hero().X, 4);
            EXPECT_EQ(game.Game().Walkers().Hero().Y, 5);
            EXPECT_EQ(game.Sounds(), Strings{"gate"});
        } else {
            EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Menu);
            EXPECT_EQ(game.menu->SubScreen, TLcfMenuScene::kTeleport);
            EXPECT_EQ(game.Game().Party().ItemCount(MenuGame::kGateKey), 1);
            EXPECT_EQ(game.Sounds(), Strings{"buzzer"});
        }
    }
}

TEST(MenuSceneTest, EscapeToAMissingMapIsRefusedAndTheSpStaysPaid) {
    MenuGame game;
    // Map 9 is not in the tree, so the escape fails.
    game.Game().TeleportTargets().SetEscapeTarget(9, 1, 1, false, 0);
    game.Ann().LearnSkill(MenuGame::kFlee);
    OpenAnnsSkills(game);
    game.Sounds();
    game.Decide();
    // "decision" is played for choosing Flee, and then the buzzer for the failed escape.
    EXPECT_EQ(game.Sounds(), (Strings{"decision", "buzzer"}));
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Menu);
    // Ann's SP stays at its full 50.
    EXPECT_EQ(game.Ann().Sp, MenuGame::kMaxSp);
}

TEST(MenuSceneTest, EscapeTakesThePartyToTheEscapeTargetForItsSp) {
    MenuGame game;
    game.Game().TeleportTargets().SetEscapeTarget(1, 7, 8, false, 0);
    game.Ann().LearnSkill(MenuGame::kFlee);
    OpenAnnsSkills(game);
    game.Sounds();
    game.Decide();
    // Here the escape goes through: the decision sound, then the skill's "gate" sound.
    EXPECT_EQ(game.Sounds(), (Strings{"decision", "gate"}));
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
    EXPECT_EQ(game.Game().Walkers().Hero().X, 7);
    EXPECT_EQ(game.Game().Walkers().Hero().Y, 8);
    EXPECT_EQ(game.Ann().Sp, MenuGame::kMaxSp - 5);
    // The field is shown again at once (FadeIn(2) on the field scene).
    EXPECT_EQ(game.player.Screen().Brightness(), 100);
}

TEST(MenuSceneTest, AMemberWhoCannotActIsRefusedTheSkillListButNotTheEquipment) {
    for (int command : {TLcfMenuScene::kSkillCommand, TLcfMenuScene::kEquipCommand}) {
        SCOPED_TRACE(command);
        MenuGame game;
        // State 3 is Sleep, the only state in the fixture with a restriction set.
        game.Ann().AddState(3);
        game.OpenMenu();
        game.menu->CommandWindow.SetCursor(command);
        // The first Decide picks the command, and the second one picks Ann in the status window.
        game.Decide();
        // Only the sounds of choosing Ann are kept for the checks below.
        game.Sounds();
        game.Decide();
        if (command == TLcfMenuScene::kSkillCommand) {
            EXPECT_EQ(game.Sounds(), Strings{"buzzer"});
            EXPECT_EQ(game.menu->SubScreen, TLcfMenuScene::kMain);
            EXPECT_TRUE(game.menu->StatusWindow.InputEnabled);
            // Cancel gives the commands back their cursor.
            game.Cancel();
            EXPECT_FALSE(game.menu->StatusWindow.Active);
            EXPECT_TRUE(game.menu->CommandWindow.InputEnabled);
            // After Cancel, the command cursor returns to the command that was chosen.
            EXPECT_EQ(game.menu->CommandWindow.CursorIndex, command);
        } else {
            EXPECT_EQ(game.menu->SubScreen, TLcfMenuScene::kEquipment);
        }
    }
}

// The equipment screen for Ann, her slot window on `slot`.
void OpenAnnsEquipment(MenuGame& game) {
    game.OpenMenu();
    game.menu->CommandWindow.SetCursor(TLcfMenuScene::kEquipCommand);
    // The first Decide picks Equip, and the second picks Ann, the first member.
    game.Decide();
    game.Decide();
    ASSERT_EQ(game.menu->SubScreen, TLcfMenuScene::kEquipment);
}

TEST(MenuSceneTest, ATwoHandedWeaponPreviewsWithoutTheShieldAndCancelPutsItBack) {
    MenuGame game;
    game.Game().Party().AddItem(MenuGame::kBuckler, 1);
    game.Ann().Equip(TLcfgPlayerItem::kShield, MenuGame::kBuckler);
    game.Game().Party().AddItem(MenuGame::kGreatsword, 1);
    // Defense 18 is the base 10 plus the buckler's 8.
    ASSERT_EQ(game.Ann().GetDefense(), 18);
    OpenAnnsEquipment(game);
    TLcfEquipWindow& equip = game.menu->EquipWindow;
    EXPECT_EQ(equip.ScreenRect(), (OrvaleRect{0, 128, 320, 240}));
    EXPECT_EQ(equip.Help.ScreenRect(), (OrvaleRect{0, 0, 320, 32}));
    EXPECT_EQ(equip.Stats.ScreenRect(), (OrvaleRect{0, 32, 124, 128}));
    EXPECT_EQ(equip.Slots.ScreenRect(), (OrvaleRect{124, 32, 320, 128}));
    const TOrvaleSheet& slots = equip.Slots.ContentSheet;
    EXPECT_TRUE(TextAt(game, slots, 8, 8, 1, "Weapon"));
    EXPECT_TRUE(TextAt(game, slots, 8, 24, 1, "Shield"));
    EXPECT_TRUE(TextAt(game, slots, 68, 24, 0, "Buckler"));
    EXPECT_TRUE(TextAt(game, slots, 8, 72, 1, "Other"));
    const TOrvaleSheet& stats = equip.Stats.ContentSheet;
    EXPECT_TRUE(TextAt(game, stats, 8, 8, 0, "Ann"));
    EXPECT_TRUE(TextAt(game, stats, 8, 24, 1, "Atk"));
    EXPECT_TRUE(TextAt(game, stats, 68, 24, 0, " 20"));
    EXPECT_TRUE(TextAt(game, stats, 86, 24, 1, "->"));
    // Attack 20 and defense 18 are the current values. The previews are drawn after the arrow at x
    // 98.
    EXPECT_TRUE(TextAt(game, stats, 68, 40, 0, " 18"));
    // The weapon slot's list: the sword and the empty entry.
    EXPECT_EQ(equip.ItemCount, 2);

    game.Sounds();
    game.Decide();  // into the list: the sword is previewed
    EXPECT_EQ(game.Sounds(), Strings{"decision"});
    ASSERT_TRUE(equip.Active);
    // One frame lets the list's selection be previewed before the checks.
    game.Frame();
    EXPECT_EQ(game.Ann().GetEquipment(TLcfgPlayerItem::kWeapon), MenuGame::kGreatsword);
    EXPECT_EQ(game.Ann().GetEquipment(TLcfgPlayerItem::kShield), 0);
    // The preview shows attack 20 + 30 = 50 as higher (colour 2). Defense falls to 10 because the
    // two-handed sword removes the buckler, so it is lower (colour 3).
    EXPECT_TRUE(TextAt(game, stats, 98, 24, 2, " 50"));  // higher: colour 2
    EXPECT_TRUE(TextAt(game, stats, 98, 40, 3, " 10"));  // lower: colour 3
    EXPECT_TRUE(TextAt(game, stats, 98, 56, 0, " 10"));  // equal: colour 0
    EXPECT_EQ(equip.Help.Text(), "About\x01Greatsword");
    // The inventory did not change for a preview.
    EXPECT_EQ(game.Game().Party().ItemCount(MenuGame::kBuckler), 0);
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "menu_equipment_preview"));

    // Cancel leaves the list and undoes the preview, restoring the empty weapon slot, the buckler
    // and defense 18.
    game.Cancel();
    EXPECT_FALSE(equip.Active);
    EXPECT_EQ(game.Ann().GetEquipment(TLcfgPlayerItem::kWeapon), 0);
    EXPECT_EQ(game.Ann().GetEquipment(TLcfgPlayerItem::kShield), MenuGame::kBuckler);
    EXPECT_EQ(game.Ann().GetDefense(), 18);

    // Deciding makes the change with the inventory: the shield goes back.
    game.Decide();
    game.Frame();
    game.Decide();
    EXPECT_EQ(game.Ann().GetEquipment(TLcfgPlayerItem::kWeapon), MenuGame::kGreatsword);
    EXPECT_EQ(game.Ann().GetEquipment(TLcfgPlayerItem::kShield), 0);
    EXPECT_EQ(game.Game().Party().ItemCount(MenuGame::kBuckler), 1);
    EXPECT_EQ(game.Game().Party().ItemCount(MenuGame::kGreatsword), 0);
    EXPECT_TRUE(TextAt(game, slots, 68, 8, 0, "Greatsword"));

    // Right: Bob's equipment.
    game.Right();
    EXPECT_EQ(equip.ActorId, 2);
    EXPECT_TRUE(TextAt(game, stats, 8, 8, 0, "Bob"));
}

TEST(MenuSceneTest, HoldingRightOrLeftInTheEquipmentScreenGoesOnThroughTheMembers) {
    // Like every list: the first frame of the press, then again and again
    // while the key is held.
    for (const platform::Key key : {platform::Key::Right, platform::Key::Left}) {
        SCOPED_TRACE(key == platform::Key::Right ? "right" : "left");
        MenuGame game;
        OpenAnnsEquipment(game);
        std::int32_t shown = game.menu->EquipWindow.ActorId;
        int switches = 0;
        // The key stays down for 40 frames, and each frame the shown actor changes counts as one
        // switch. With two members, each switch alternates Ann and Bob.
        game.Key(key, true);
        for (int frame = 0; frame < 40; ++frame) {
            game.Frame();
            if (game.menu->EquipWindow.ActorId != shown) ++switches;
            shown = game.menu->EquipWindow.ActorId;
        }
        game.Key(key, false);
        // At least three switches means the key repeated while held, beyond the switch on the
        // first frame of the press.
        EXPECT_GE(switches, 3);
    }
}

TEST(MenuSceneTest, QuittingFadesTheMusicOverAFifthOfASecondAndResetsToTheTitle) {
    MenuGame game;
    TLcfMusic music;
    music.FileName = "Overture";
    game.Game().System().PlayMusic(music, true);
    game.OpenMenu();
    game.menu->CommandWindow.SetCursor(TLcfMenuScene::kQuitCommand);
    game.Decide();
    TLcfEndWindow& end = game.menu->EndWindow;
    // "Quit the game?" is 14 bytes: 100 wide, centred; "Yes"/"No": 34 wide.
    EXPECT_EQ(end.Question.ScreenRect(), (OrvaleRect{110, 72, 210, 104}));
    EXPECT_EQ(end.ScreenRect(), (OrvaleRect{143, 120, 177, 168}));
    EXPECT_TRUE(TextAt(game, end.Question.ContentSheet, 8, 8, 0, "Quit the game?"));
    EXPECT_TRUE(TextAt(game, end.ContentSheet, 8, 8, 0, "Yes"));
    EXPECT_TRUE(TextAt(game, end.ContentSheet, 8, 24, 0, "No"));
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "menu_quit"));

    // "No" goes back.
    game.Down();
    game.Decide();
    EXPECT_EQ(game.menu->SubScreen, TLcfMenuScene::kMain);
    // The command cursor is still on Quit, so Decide opens the question again with "Yes" selected.
    game.Decide();
    // Earlier audio calls are cleared, so the check below finds only the fade from confirming.
    game.player.audio->ClearCalls();
    game.Key(platform::Key::Return, true);
    // Confirming "Yes" throws EOrvaleDrawReset out of the frame. Before that, the music fade is
    // requested and the screen goes dark.
    EXPECT_THROW(game.Frame(), EOrvaleDrawReset);
    EXPECT_TRUE(game.AudioCalled("FadeOutMusic 400"));
    EXPECT_EQ(game.player.Screen().Brightness(), 0);
}

TEST(MenuSceneTest, SaveOpensTheSaveScreenAndComesBackToTheSaveCommand) {
    MenuGame game;
    game.OpenMenu();
    game.menu->CommandWindow.SetCursor(TLcfMenuScene::kSaveCommand);
    // Return is held for one frame and then released, so the command is chosen once and the save
    // scene does not see the same press.
    game.Key(platform::Key::Return, true);
    game.Frame();
    game.Key(platform::Key::Return, false);
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::SaveFile);
    // Switching to the save scene stops the menu scene.
    EXPECT_FALSE(game.menu->Started);
    game.Frame();
    game.Cancel();
    // Cancel on the save screen returns to the menu. The frame after it sets the menu up again
    // with the cursor on Save.
    ASSERT_EQ(game.Game().CurrentScene(), SceneNumber::Menu);
    game.Frame();
    EXPECT_EQ(game.menu->CommandWindow.CursorIndex, TLcfMenuScene::kSaveCommand);
    // Leaving with cancel returns to the map.
    game.Cancel();
    EXPECT_EQ(game.Game().CurrentScene(), SceneNumber::Field);
}

TEST(MenuSceneTest, TheItemAndSkillScreensLookAsLaidOut) {
    MenuGame game;
    game.Game().Party().AddItem(MenuGame::kPotion, 3);
    game.Game().Party().AddItem(MenuGame::kGreatsword, 1);
    game.Ann().LearnSkill(MenuGame::kHeal);
    game.Ann().LearnSkill(MenuGame::kGate);
    game.OpenMenu();
    game.Decide();
    EXPECT_EQ(game.menu->ItemWindow.ScreenRect(), (OrvaleRect{0, 32, 320, 240}));
    // The potion can be used, the sword cannot.
    EXPECT_EQ(InkColours(game.menu->ItemWindow.ContentSheet, {0, 8, 124, 24}), std::set<int>{0});
    EXPECT_EQ(InkColours(game.menu->ItemWindow.ContentSheet, {160, 8, 284, 24}), std::set<int>{3});
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "menu_items"));
    // Cancel returns from the item list to the commands, so Skill can be chosen and then Ann.
    game.Cancel();
    game.menu->CommandWindow.SetCursor(TLcfMenuScene::kSkillCommand);
    game.Decide();
    game.Decide();
    ASSERT_EQ(game.menu->SubScreen, TLcfMenuScene::kSkillList);
    // Gate cannot be used: no teleport target yet.
    EXPECT_EQ(InkColours(game.menu->SkillWindow.ContentSheet, {160, 8, 284, 24}), std::set<int>{3});
    EXPECT_TRUE(testing::MatchesGolden(game.player.Screen(), "menu_skills"));
    game.Sounds();
    // Right moves the cursor onto Gate, giving the "cursor" sound. Deciding on Gate is refused
    // with the buzzer.
    game.Right();
    game.Decide();
    EXPECT_EQ(game.Sounds(), (Strings{"cursor", "buzzer"}));
}

}  // namespace
}  // namespace vandrel
