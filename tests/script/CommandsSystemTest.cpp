/*
 * Checks the event commands that change system-wide settings by running each one as a one-line map
 * script and then reading the resulting TLcfgSystem state. The music, sound and transition tests
 * loop over tables of cases and build a fresh ScriptWorld for each case, so one case's override
 * cannot leak into the next. The window skin and permission tests reuse one world across several
 * runs, so a later command can be seen undoing an earlier one. Out-of-range selectors are expected
 * to leave every override untouched rather than fail.
 */
#include "script/CommandsSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_System.h"
#include "orvale/OrvaleImage.h"
#include "platform/Exception.h"
#include "script/ScriptFixture.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::ScriptText;
using testing::ScriptWorld;

// Loads the text as the map's script and runs it at once. Every test reads its results straight
// after this returns, so each command here must finish within that single RunMap call.
void RunScript(ScriptWorld& w, const ScriptText& text) {
    w.LoadMap(text);
    w.mapScripter.RunMap();
}

TEST(CommandsSystemTest, ChangeSystemMusic) {
    // The command counts from the battle music: 0 battle .. 6 game over.
    const struct {
        const char* name;
        int which;
        TLcfSystemMusicKind kind;
    } cases[] = {
        {"battle", 0, TLcfSystemMusicKind::Battle},
        {"victory", 1, TLcfSystemMusicKind::Victory},
        {"inn", 2, TLcfSystemMusicKind::Inn},
        {"boat", 3, TLcfSystemMusicKind::Boat},
        {"ship", 4, TLcfSystemMusicKind::Ship},
        {"airship", 5, TLcfSystemMusicKind::Airship},
        {"game over", 6, TLcfSystemMusicKind::GameOver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        // The parameters are which tune, fade-in, volume, tempo and balance, in that order, and
        // the line's string is the file name; the assertions below pin that order.
        RunScript(w, {L(Code(TEventCode::ChangeSystemMusic), 0, {c.which, 1500, 80, 120, 30}, "tune")});
        const TLcfMusic& music = w.world.system.SystemMusic(c.kind);
        EXPECT_EQ(music.FileName, "tune");
        EXPECT_EQ(music.FadeIn, 1500);
        EXPECT_EQ(music.Volume, 80);
        EXPECT_EQ(music.Tempo, 120);
        EXPECT_EQ(music.Balance, 30);
        // Every other slot must stay empty. This check also relies on a kind's integer value being
        // its index in MusicOverrides.
        for (int i = 0; i < TLcfgSystem::kMusicCount; ++i) {
            if (i != static_cast<int>(c.kind)) {
                EXPECT_TRUE(w.world.system.MusicOverrides[static_cast<std::size_t>(i)].FileName.empty()) << i;
            }
        }
    }
    // Selectors just outside 0..6, on both sides, must write no slot at all.
    for (const int which : {-1, 7}) {
        SCOPED_TRACE(which);
        ScriptWorld w;
        RunScript(w, {L(Code(TEventCode::ChangeSystemMusic), 0, {which, 0, 100, 100, 50}, "tune")});
        for (const TLcfMusic& music : w.world.system.MusicOverrides) EXPECT_TRUE(music.FileName.empty());
    }
}

TEST(CommandsSystemTest, ChangeSystemSound) {
    const struct {
        const char* name;
        int which;
        int changed;  // the sound overridden, -1 for none
    } cases[] = {
        {"cursor", 0, 0},      {"buzzer", 3, 3},          {"battle start", 4, 4},
        {"item used", 11, 11}, {"no such sound", 12, -1}, {"a negative number", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        // The parameters are which sound, volume, tempo and balance. The selectors 12 and -1 lie
        // outside the kSoundCount slots the loop below walks, so nothing may change.
        RunScript(w, {L(Code(TEventCode::ChangeSystemSound), 0, {c.which, 70, 110, 20}, "ding")});
        for (int i = 0; i < TLcfgSystem::kSoundCount; ++i) {
            const TLcfSound& sound = w.world.system.SystemSound(static_cast<TLcfSystemSoundKind>(i));
            if (i == c.changed) {
                EXPECT_EQ(sound.FileName, "ding");
                EXPECT_EQ(sound.Volume, 70);
                EXPECT_EQ(sound.Tempo, 110);
                EXPECT_EQ(sound.Balance, 20);
            } else {
                // The name is compared with "ding" instead of being checked for emptiness, so the
                // test holds whatever SystemSound reports for a sound left alone.
                EXPECT_NE(sound.FileName, "ding") << i;
            }
        }
    }
}

TEST(CommandsSystemTest, ChangeWindowSkin) {
    ScriptWorld w;
    OrvaleImage image;
    image.Width = 160;
    image.Height = 80;
    // A 160 x 80 image of colour index 9 is written as a BMP under System/, where the command is
    // expected to find the skin named "frame".
    image.Pixels.assign(160u * 80u, 9);
    const std::vector<std::uint8_t> bytes = WriteImage(image, OrvaleImageFormat::Bmp);
    w.world.game.Write("System/frame.bmp", std::string(bytes.begin(), bytes.end()));

    // The parameters are the background mode and the message font; the string names the skin file.
    RunScript(w, {L(Code(TEventCode::ChangeWindowSkin), 0, {1, 1}, "frame")});
    EXPECT_EQ(w.world.system.SystemGraphicOverride, "frame");
    EXPECT_EQ(w.world.system.BackgroundModeOverride, 1);
    EXPECT_EQ(w.world.system.MessageFontOverride, 1);
    // Index 9 in the first pixel shows the skin was actually read from the file, not only that its
    // name was stored.
    EXPECT_EQ(w.world.system.SystemGraphic.Skin.ScanLine(0)[0], 9);

    // The database's own skin clears the override.
    const TLcfSystem& database = w.world.database.System();
    // Passing exactly the database's graphic, background and font counts as going back to the
    // default.
    RunScript(w, {L(Code(TEventCode::ChangeWindowSkin), 0, {database.WindowBackground, database.MessageFont},
                    database.SystemGraphic)});
    EXPECT_TRUE(w.world.system.SystemGraphicOverride.empty());

    // A skin with no file behind it lets EFileError escape through the interpreter to the caller.
    EXPECT_THROW(RunScript(w, {L(Code(TEventCode::ChangeWindowSkin), 0, {0, 0}, "missing")}), EFileError);
}

TEST(CommandsSystemTest, ChangeScreenTransition) {
    // The database's transitions are all 0 here.
    const struct {
        const char* name;
        int which, transition;
        std::vector<int> effective;  // the six transitions afterwards
    } cases[] = {
        {"teleport erase", 0, 5, {5, 0, 0, 0, 0, 0}},
        {"battle-start show", 3, 19, {0, 0, 0, 19, 0, 0}},
        {"battle-end show, no transition", 5, 20, {0, 0, 0, 0, 0, 20}},
        {"no such setting", 6, 5, {0, 0, 0, 0, 0, 0}},
        {"a type no scene knows", 1, 21, {0, 0, 0, 0, 0, 0}},
        {"a type that would wrap as a byte", 1, 256 + 7, {0, 0, 0, 0, 0, 0}},
        {"a negative type", 2, -1, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        // The parameters are the transition setting, 0..5, and the transition type. A setting or
        // type out of range must change nothing.
        RunScript(w, {L(Code(TEventCode::ChangeScreenTransition), 0, {c.which, c.transition})});
        std::vector<int> effective;
        effective.reserve(TLcfgSystem::kTransitionCount);
        for (int i = 0; i < TLcfgSystem::kTransitionCount; ++i) {
            // Each value is read through Transition, which gives the value in effect. The
            // database's values are all 0, so any nonzero entry came from the command.
            effective.push_back(w.world.system.Transition(static_cast<TLcfTransitionKind>(i)));
        }
        EXPECT_EQ(effective, c.effective);
    }
}

TEST(CommandsSystemTest, Permissions) {
    const struct {
        const char* name;
        TEventCode code;
        // A pointer to member lets each case name the flag its command should change.
        bool TLcfgSystem::*permission;
    } cases[] = {
        {"teleport", TEventCode::AllowTeleport, &TLcfgSystem::TeleportAllowed},
        {"escape", TEventCode::AllowEscape, &TLcfgSystem::EscapeAllowed},
        {"saving", TEventCode::AllowSaving, &TLcfgSystem::SaveAllowed},
        {"main menu", TEventCode::AllowMainMenu, &TLcfgSystem::MenuAllowed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        TLcfgSystem& system = w.world.system;
        // Parameter 0 forbids the action; parameter 1, further down, allows it again on the same
        // world.
        RunScript(w, {L(Code(c.code), 0, {0})});
        EXPECT_FALSE(system.*c.permission);
        // Counting all four flags shows the other three stayed allowed. So a command touches only
        // its own flag, and all four flags start allowed.
        int allowed = 0;
        for (bool TLcfgSystem::*each : {&TLcfgSystem::TeleportAllowed, &TLcfgSystem::EscapeAllowed,
                                        &TLcfgSystem::SaveAllowed, &TLcfgSystem::MenuAllowed}) {
            allowed += system.*each ? 1 : 0;
        }
        EXPECT_EQ(allowed, 3);
        RunScript(w, {L(Code(c.code), 0, {1})});
        EXPECT_TRUE(system.*c.permission);
    }
}

}  // namespace
}  // namespace vandrel
