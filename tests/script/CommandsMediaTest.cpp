#include "script/CommandsMedia.h"

#include <gtest/gtest.h>

#include "script/MapScriptFixture.h"

namespace vandrel {
namespace {

using test::Code;
using test::L;
using test::MapScriptWorld;
using test::ScriptText;
using Calls = std::vector<std::string>;

constexpr int kPlayMusic = Code(TEventCode::PlayMusic);
constexpr int kFadeOut = Code(TEventCode::FadeOutMusic);
constexpr int kMemorize = Code(TEventCode::MemorizeMusic);
constexpr int kPlayMemorized = Code(TEventCode::PlayMemorizedMusic);
constexpr int kPlaySound = Code(TEventCode::PlaySound);

class MediaWorld : public MapScriptWorld {
public:
    MediaWorld() {
        song = world.game.Write("Music/song.mid");
        ding = world.game.Write("Sound/ding.wav");
        Audio().ClearCalls();
    }
    std::string song;
    std::string ding;
};

// The calls with "$song" and "$ding" standing for the files' paths in `w`.
Calls InWorld(const MediaWorld& w, Calls calls) {
    for (std::string& call : calls) {
        for (const auto& [mark, path] : {std::pair<std::string, std::string>{"$song", w.song}, {"$ding", w.ding}}) {
            if (const auto at = call.find(mark); at != std::string::npos) call.replace(at, mark.size(), path);
        }
    }
    return calls;
}

TEST(CommandsMediaTest, MusicAndSoundCommandsAndTheirSilentNames) {
    // "before" is playing.
    const struct {
        const char* name;
        ScriptText script;
        Calls calls;
        std::string currentMusic;
    } cases[] = {
        {"play music", {L(kPlayMusic, 0, {300, 80, 90, 40}, "song")},
         {"PlayMusic $song", "FadeInMusic 300", "SetMusicVolume 80", "SetMusicTempo 90", "SetMusicBalance 40"},
         "song"},
        {"(OFF) stops the music", {L(kPlayMusic, 0, {0, 100, 100, 50}, "(OFF)")},
         {"StopMusic", "SetMusicVolume 100", "SetMusicTempo 100", "SetMusicBalance 50"}, "(OFF)"},
        {"an empty name is silence and no file is looked for", {L(kPlayMusic, 0, {0, 70, 100, 50}, "")},
         {"StopMusic", "SetMusicVolume 70", "SetMusicTempo 100", "SetMusicBalance 50"}, "(OFF)"},
        {"fade out", {L(kFadeOut, 0, {1500})}, {"FadeOutMusic 1500"}, "before"},
        {"play a sound", {L(kPlaySound, 0, {70, 110, 30}, "ding")}, {"PlaySound $ding 70 110 30"}, "before"},
        {"(OFF) stops every sound effect", {L(kPlaySound, 0, {100, 100, 50}, "(OFF)")}, {"StopSounds"}, "before"},
        {"an empty sound name plays nothing", {L(kPlaySound, 0, {100, 100, 50}, "")}, {}, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaWorld w;
        w.world.system.CurrentMusic.FileName = "before";
        w.Run(c.script);
        EXPECT_EQ(w.Audio().Calls(), InWorld(w, c.calls));
        EXPECT_EQ(w.world.system.CurrentMusic.FileName, c.currentMusic);
    }
}

TEST(CommandsMediaTest, MemorizedMusicReplaysWithoutItsFadeIn) {
    MediaWorld w;
    w.Run({L(kPlayMusic, 0, {300, 80, 90, 40}, "song"), L(kMemorize, 0), L(kPlayMusic, 0, {0, 100, 100, 50}, "(OFF)")});
    EXPECT_EQ(w.world.system.MemorizedMusic.FileName, "song");
    EXPECT_EQ(w.world.system.MemorizedMusic.FadeIn, 300);
    w.Audio().ClearCalls();
    w.Run({L(kPlayMemorized, 0)});
    EXPECT_EQ(w.Audio().Calls(), (Calls{"PlayMusic " + w.song, "FadeInMusic 0", "SetMusicVolume 80",
                                        "SetMusicTempo 90", "SetMusicBalance 40"}));
    EXPECT_EQ(w.world.system.MemorizedMusic.FadeIn, 0) << "the stored value changes";
    EXPECT_EQ(w.world.system.CurrentMusic.FileName, "song");
}

TEST(CommandsMediaTest, MemorizedMusicWithAnEmptyNamePlaysSilence) {
    MediaWorld w;
    w.world.system.CurrentMusic.FileName = "before";
    w.world.system.MemorizedMusic.FileName = "";
    w.Run({L(kPlayMemorized, 0)});
    EXPECT_EQ(w.Audio().Calls(), (Calls{"StopMusic", "SetMusicVolume 100", "SetMusicTempo 100", "SetMusicBalance 50"}));
}

}  // namespace
}  // namespace vandrel
