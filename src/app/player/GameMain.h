#pragma once
// Program entry of the player: start-up, the frame loop with the game reset
// that precedes it, and shut-down.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/player/DisplayHost.h"
#include "game/GameObjects.h"
#include "platform/MessageBox.h"

namespace vandrel::player {

// The scene of each scene number, 0 to 8.
using SceneTable = std::array<TLcfScene*, kSceneCount>;

// How many times one frame may hand over to a new scene without waiting.
// Past it the loop waits for the next frame anyway (processing window
// events), so two scenes that hand over to each other on every update
// cannot freeze the window.
inline constexpr int kMaxSceneSwitchesPerFrame = 8;

// Starts the game from scratch: audio stopped, screen black at brightness
// 0, game state and scenes reset (all but the debug scene), a wait while F12
// is held and 20 frames more, then the title (or the battle of a battle
// test).
void ResetGame(GameObjects& game, const SceneTable& scenes);

// The display's main routine: ResetGame, then the frame loop. Returns only
// by an exception: a reset request, the window closing, an error. In a
// battle test the loop ends when the battle hands over to another scene and
// the window closes.
void OrvaleDrawMain(GameObjects& game, const SceneTable& scenes);
void OrvaleDrawMain(GameObjects& game);

// Readies a game built on the display for its first frame: its data read,
// its scenes installed, the files it lacks named once. Raises what reading
// the game raises.
void PrepareGame(GameObjects& game, platform::MessageBox& messageBox);

// Runs the player for the given command line; returns the exit status.
int RunPlayer(int argc, char** argv, std::ostream& out, std::ostream& err);

// Writes a zoom or full-screen change made during the run into the settings
// file; a failed write is named on `err`.
void RememberWindow(const DisplayHost& host, const std::string& settingsFile, std::ostream& err);

}  // namespace vandrel::player
