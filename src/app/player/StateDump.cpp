#include "app/player/StateDump.h"

#include <nlohmann/json.hpp>

#include "platform/TextCodec.h"

namespace vandrel::player {

std::string StateJson(GameObjects& game, std::int64_t frames) {
    const TLcfMusic& music = game.System().CurrentMusic;
    const std::string musicName = music.IsOff() ? "" : platform::DisplayText(music.FileName);
    const bool musicPlaying = !musicName.empty() && game.Audio().CantrelGetMusicPlaying() != 0;

    nlohmann::ordered_json state;
    state["frame"] = frames;
    state["scene"] = game.CurrentScene();
    state["frameCounter"] = game.FrameCounter();
    state["music"] = {{"name", musicName}, {"playing", musicPlaying}};
    return state.dump(2) + "\n";
}

}  // namespace vandrel::player
