/*
 * Stores the script's changes to system music, sounds, window skin and screen transitions in the
 * game's system state, and sets the four permission flags. Each setting command takes its file
 * name from the line's text and its values from the parameters. An index outside the known range
 * ends the command with no change and no error.
 */
#include "script/CommandsSystem.h"

#include <iterator>

#include "data/LD_System.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::CommandsSystem {

namespace {

// The system music kinds the command names by 0 .. 6, in its order.
constexpr TLcfSystemMusicKind kMusicKinds[] = {
    TLcfSystemMusicKind::Battle, TLcfSystemMusicKind::Victory, TLcfSystemMusicKind::Inn,      TLcfSystemMusicKind::Boat,
    TLcfSystemMusicKind::Ship,   TLcfSystemMusicKind::Airship, TLcfSystemMusicKind::GameOver,
};

// Transition types the scenes know: 0 .. 19, and 20 for none.
constexpr std::int32_t kLastTransition = 20;

TLcfgSystem& System(TLcfgCommandCall& call) { return call.Scripter.Environment().Context.System; }

}  // namespace

void ChangeSystemMusic(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    const std::int32_t which = line.Param(0);
    // The index must fall among the seven entries of kMusicKinds. For example, 6 selects game-over
    // music, while 7 or -1 is ignored.
    if (which < 0 || which >= static_cast<std::int32_t>(std::size(kMusicKinds))) return;
    TLcfMusic music;
    music.FileName = line.Text;
    // Music takes its fade-in from parameter 1, so volume, tempo and balance sit one parameter
    // later than for sounds.
    music.FadeIn = line.Param(1);
    music.Volume = line.Param(2);
    music.Tempo = line.Param(3);
    music.Balance = line.Param(4);
    System(call).SetSystemMusic(kMusicKinds[which], music);
}

void ChangeSystemSound(TLcfgCommandCall& call) {
    const TLcfEventScriptLine& line = call.Line;
    const std::int32_t which = line.Param(0);
    // Sound indices become TLcfSystemSoundKind by a plain cast, so this check against kSoundCount
    // is what bounds that cast.
    if (which < 0 || which >= TLcfgSystem::kSoundCount) return;
    TLcfSound sound;
    sound.FileName = line.Text;
    sound.Volume = line.Param(1);
    sound.Tempo = line.Param(2);
    sound.Balance = line.Param(3);
    System(call).SetSystemSound(static_cast<TLcfSystemSoundKind>(which), sound);
}

void ChangeWindowSkin(TLcfgCommandCall& call) {
    // The file name and both parameters go to SetSystemGraphic as given.
    System(call).SetSystemGraphic(call.Line.Text, call.Line.Param(0), call.Line.Param(1));
}

void ChangeScreenTransition(TLcfgCommandCall& call) {
    const std::int32_t which = call.Line.Param(0);
    const std::int32_t transition = call.Line.Param(1);
    // Parameter 0 picks which transition kind changes; an index outside kTransitionCount ends the
    // command.
    if (which < 0 || which >= TLcfgSystem::kTransitionCount) return;
    // A type no scene can run is not stored: kept as a byte it would wrap
    // into some other type, or into the marker for the database's choice.
    if (transition < 0 || transition > kLastTransition) return;
    // After both checks the value fits a byte unchanged; for example, 20 stays 20.
    System(call).SetTransition(static_cast<TLcfTransitionKind>(which), static_cast<std::uint8_t>(transition));
}

// Any nonzero parameter allows and zero forbids, here and in the three lines below.
void AllowTeleport(TLcfgCommandCall& call) { System(call).TeleportAllowed = call.Line.Param(0) != 0; }
void AllowEscape(TLcfgCommandCall& call) { System(call).EscapeAllowed = call.Line.Param(0) != 0; }
void AllowSaving(TLcfgCommandCall& call) { System(call).SaveAllowed = call.Line.Param(0) != 0; }
void AllowMainMenu(TLcfgCommandCall& call) { System(call).MenuAllowed = call.Line.Param(0) != 0; }

}  // namespace vandrel::CommandsSystem
