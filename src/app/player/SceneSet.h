#pragma once
// The nine scenes of the player, created and installed into the owner of the
// running game in their slots by scene number.

#include "game/GameObjects.h"

namespace vandrel::player {

// Call once, after GameObjects::Show.
void InstallScenes(GameObjects& game);

}  // namespace vandrel::player
