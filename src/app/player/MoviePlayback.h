#pragma once
// Movies in the game screen: the display's movie player, which plays a
// movie file into its rectangle of the screen board, blocking, one picture
// per frame wait. A key, a click or a pad button ends it early; while the
// window is inactive the frame wait blocks, and the movie's sound holds with
// it. Headless runs see the movie frame by frame on the virtual clock.

#include <functional>
#include <memory>
#include <string>

#include "orvale/OrvaleDraw.h"
#include "platform/Movie.h"

namespace vandrel::player {

// Makes the decoder for one playback.
using MovieFactory = std::function<std::unique_ptr<platform::Movie>()>;
// Events the player takes for itself (its screenshot and fast-forward
// keys), which leave the movie playing.
using OwnEventFilter = std::function<bool(const platform::Event&)>;

// Plays `path` into `boardRect` (left, top, right, bottom in board pixels)
// of the display's screen board and returns when it has ended or was
// aborted. Raises vandrel::Exception naming the file when the movie cannot
// be opened; a reset (F12) or the window closing pass through, the movie
// stopped.
void PlayMovieBlocking(TOrvaleDraw& draw, platform::Movie& movie, const std::string& path, const OrvaleRect& boardRect,
                       const OwnEventFilter& ownEvent = {});

// Installs PlayMovieBlocking as the display's movie player, with a fresh
// decoder from `factory` for each movie. The display must not outlive what
// the factory uses.
void InstallMoviePlayer(TOrvaleDraw& draw, MovieFactory factory, OwnEventFilter ownEvent = {});

}  // namespace vandrel::player
