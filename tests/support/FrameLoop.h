#pragma once
// The frame loop for tests, benchmarks and fuzz targets: one pass does what
// a pass of the player's loop does (count the frame, read the keys, update
// the current scene and, when it hands over, the next one at once, draw,
// present, wait for the frame's end), and a FramePass says which of these
// steps a caller leaves out or what it watches.

#include <functional>

#include "game/GameObjects.h"
#include "shell/LS_Base.h"

namespace vandrel::testing {

struct FramePass {
    // Updates and draws this scene alone, whatever scene is current, and
    // follows no hand-over: the loop of a test of one scene. The scene is
    // drawn only while it is still the current one.
    TLcfScene* Scene = nullptr;
    bool CountFrame = true;
    // Asked just before the drawing, when set: drawing is most of a frame's
    // time, and a caller may skip it on some frames.
    std::function<bool()> DrawWhen{};
    bool Present = true;
    bool Wait = true;
    // How many hand-overs a pass follows before it ends the frame undrawn
    // (the player's limit by default).
    int MaxHandOvers = 8;
    // Called after each update with the scene updated; false ends the pass
    // at once, with no further update, no drawing and no wait.
    std::function<bool(TLcfScene& updated)> AfterUpdate{};
};

// One pass of the loop; false when AfterUpdate ended it.
bool RunFrame(GameObjects& game, const FramePass& pass = {});
// `count` passes, or fewer when AfterUpdate ends one.
void RunFrames(GameObjects& game, int count, const FramePass& pass = {});

}  // namespace vandrel::testing
