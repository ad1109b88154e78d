/*
 * Runs audio and movie script commands and checks the audio calls they make, recorded as strings
 * in order. MediaWorld writes a MIDI song and a sound into the game's folders, and InWorld swaps
 * their paths into the expected calls. MovieScene records each movie request and snapshots the
 * audio calls made before it, so the tests can tell what happens before and after a movie. It can
 * also throw to check how a failed movie is handled.
 */
#include "script/CommandsMedia.h"

#include <gtest/gtest.h>

#include "data/LD_TestSupport.h"
#include "platform/Exception.h"
#include "script/MapScriptFixture.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::MapScriptWorld;
using testing::MessageOf;
using testing::ScriptText;
using Calls = std::vector<std::string>;

constexpr int kPlayMusic = Code(TEventCode::PlayMusic);
constexpr int kFadeOut = Code(TEventCode::FadeOutMusic);
constexpr int kMemorize = Code(TEventCode::MemorizeMusic);
constexpr int kPlayMemorized = Code(TEventCode::PlayMemorizedMusic);
constexpr int kPlaySound = Code(TEventCode::PlaySound);

class MediaWorld : public MapScriptWorld {
public:
    MediaWorld() {
        // Only the start of a MIDI file tells it from sampled music.
        song = world.game.Write("Music/song.mid", "MThd");
        ding = world.game.Write("Sound/ding.wav");
        // Each test starts with an empty call log.
        Audio().ClearCalls();
    }
    std::string song;
    std::string ding;
};

// The calls with "$song" and "$ding" standing for the files' paths in `w`.
Calls InWorld(const MediaWorld& w, Calls calls) {
    // Only the first mark of each kind in a call is replaced, which is enough because each
    // expected call names at most one file.
    for (std::string& call : calls) {
        for (const auto& [mark, path] : {std::pair<std::string, std::string>{"$song", w.song}, {"$ding", w.ding}}) {
            if (const auto at = call.find(mark); at != std::string::npos) call.replace(at, mark.size(), path);
        }
    }
    return calls;
}

// Music parameters read {fade in, volume, tempo, balance}, and sound parameters read {volume,
// tempo, balance}.
TEST(CommandsMediaTest, MusicAndSoundCommandsAndTheirSilentNames) {
    // "before" is playing.
    const struct {
        const char* name;
        ScriptText script;
        Calls calls;
        // An empty music name stores "(OFF)" as the current music, while sound commands leave the
        // current music as it was.
        std::string currentMusic;
    } cases[] = {
        {"play music",
         {L(kPlayMusic, 0, {300, 80, 90, 40}, "song")},
         {"PlayMusic $song", "FadeInMusic 300", "SetMusicVolume 80", "SetMusicTempo 90", "SetMusicBalance 40"},
         "song"},
        {"(OFF) stops the music",
         {L(kPlayMusic, 0, {0, 100, 100, 50}, "(OFF)")},
         {"StopMusic", "SetMusicVolume 100", "SetMusicTempo 100", "SetMusicBalance 50"},
         "(OFF)"},
        {"an empty name is silence and no file is looked for",
         {L(kPlayMusic, 0, {0, 70, 100, 50}, "")},
         {"StopMusic", "SetMusicVolume 70", "SetMusicTempo 100", "SetMusicBalance 50"},
         "(OFF)"},
        {"fade out", {L(kFadeOut, 0, {1500})}, {"FadeOutMusic 1500"}, "before"},
        {"play a sound", {L(kPlaySound, 0, {70, 110, 30}, "ding")}, {"PlaySound $ding 70 110 30"}, "before"},
        {"(OFF) stops every sound effect", {L(kPlaySound, 0, {100, 100, 50}, "(OFF)")}, {"StopSounds"}, "before"},
        {"an empty sound name plays nothing", {L(kPlaySound, 0, {100, 100, 50}, "")}, {}, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaWorld w;
        // A name the scripts never use, so cases that leave the music alone show it unchanged.
        w.world.system.CurrentMusic.FileName = "before";
        w.Run(c.script);
        EXPECT_EQ(w.Audio().Calls(), InWorld(w, c.calls));
        EXPECT_EQ(w.world.system.CurrentMusic.FileName, c.currentMusic);
    }
}

TEST(CommandsMediaTest, MemorizedMusicReplaysWithoutItsFadeIn) {
    MediaWorld w;
    // Plays the song with fade-in 300, memorizes it, then stops the music, so what is replayed
    // comes only from the memorized copy.
    w.Run({L(kPlayMusic, 0, {300, 80, 90, 40}, "song"), L(kMemorize, 0), L(kPlayMusic, 0, {0, 100, 100, 50}, "(OFF)")});
    EXPECT_EQ(w.world.system.MemorizedMusic.FileName, "song");
    EXPECT_EQ(w.world.system.MemorizedMusic.FadeIn, 300);
    w.Audio().ClearCalls();
    w.Run({L(kPlayMemorized, 0)});
    EXPECT_EQ(w.Audio().Calls(), (Calls{"PlayMusic " + w.song, "FadeInMusic 0", "SetMusicVolume 80", "SetMusicTempo 90",
                                        "SetMusicBalance 40"}));
    // Replaying writes fade-in 0 back into the memorized music, not only into the calls made.
    EXPECT_EQ(w.world.system.MemorizedMusic.FadeIn, 0) << "the stored value changes";
    EXPECT_EQ(w.world.system.CurrentMusic.FileName, "song");
}

TEST(CommandsMediaTest, MemorizedMusicWithAnEmptyNamePlaysSilence) {
    MediaWorld w;
    w.world.system.CurrentMusic.FileName = "before";
    w.world.system.MemorizedMusic.FileName = "";
    w.Run({L(kPlayMemorized, 0)});
    // With no name stored, the replay stops the music and sets the defaults of 100, 100 and 50.
    EXPECT_EQ(w.Audio().Calls(), (Calls{"StopMusic", "SetMusicVolume 100", "SetMusicTempo 100", "SetMusicBalance 50"}));
}

// Plays movies by recording them with the audio calls made before.
class MovieScene : public testing::TransferScene {
public:
    explicit MovieScene(MediaWorld& w) : world_(w) {}
    // Records the request as "path x y width height" and takes the audio calls made up to here. It
    // clears them so later calls show alone, then throws when Fails is set.
    void PlayMovie(const std::string& path, int x, int y, int width, int height) override {
        Movies.push_back(path + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                         std::to_string(height));
        CallsBefore = world_.Audio().Calls();
        world_.Audio().ClearCalls();
        if (Fails) throw Exception("the movie failed");
    }
    std::vector<std::string> Movies;
    Calls CallsBefore;
    bool Fails = false;

private:
    MediaWorld& world_;
};

// Movie parameters read {mode, x, y, width, height}; mode 1 takes x and y from variables 7 and 8,
// so {1, 7, 8, ...} shows the movie at (16, 24).
TEST(CommandsMediaTest, MoviesStopWaveMusicAndBringItBack) {
    const int kMovie = Code(TEventCode::PlayMovie);
    // "wave" is a wave file, "song" a MIDI file; variables 7, 8 hold 16, 24.
    const struct {
        const char* name;
        std::string music;
        std::vector<int> params;
        std::string movieFile;
        bool fails;
        Calls before, after;
        std::vector<std::string> movies;  // "$movie" is the movie's path
        std::string error;
    } cases[] = {
        {"wave music stops and starts again from its beginning",
         "wave",
         {0, 8, 16, 64, 48},
         "intro",
         false,
         {"FadeOutMusic 0", "SetWaveEnabled 0"},
         {"SetWaveEnabled 1", "PlayMusic $wave", "FadeInMusic 0", "SetMusicVolume 100", "SetMusicTempo 100",
          "SetMusicBalance 50"},
         {"$movie 8 16 64 48"},
         "no error"},
        {"MIDI music plays on",
         "song",
         {1, 7, 8, 320, 240},
         "intro",
         false,
         {"SetWaveEnabled 0"},
         {"SetWaveEnabled 1", "SetMusicVolume 100", "SetMusicTempo 100", "SetMusicBalance 50"},
         {"$movie 16 24 320 240"},
         "no error"},
        {"a movie that fails still brings the wave output back",
         "wave",
         {0, 0, 0, 320, 240},
         "intro",
         true,
         {"FadeOutMusic 0", "SetWaveEnabled 0"},
         {"SetWaveEnabled 1"},
         {"$movie 0 0 320 240"},
         "the movie failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaWorld w;
        // The "RIFF" start makes this a wave file rather than MIDI.
        const std::string wave = w.world.game.Write("Music/wave.wav", "RIFF----WAVE");
        const std::string movie = w.world.game.Write("Movie/intro.avi");
        w.world.context.Files = &w.world.files;
        w.world.system.CurrentMusic.FileName = c.music;
        w.world.system.SetVariable(7, 16);
        w.world.system.SetVariable(8, 24);
        MovieScene scene(w);
        scene.Fails = c.fails;
        w.environment.Host = &scene;
        // A movie that throws still re-enables the wave output, but the wave music is not
        // restarted.
        EXPECT_EQ(MessageOf([&] { w.Run({L(kMovie, 0, c.params, c.movieFile)}); }), c.error);
        Calls after = c.after;
        for (std::string& call : after) {
            if (call == "PlayMusic $wave") call = "PlayMusic " + wave;
        }
        std::vector<std::string> movies = c.movies;
        // Overwrites the six characters of "$movie" with the movie's path.
        for (std::string& m : movies) m.replace(0, 6, movie);
        EXPECT_EQ(scene.CallsBefore, c.before);
        EXPECT_EQ(w.Audio().Calls(), after);
        EXPECT_EQ(scene.Movies, movies);
    }
}

// With no movie file, the wave output is switched off and back on before the error about the
// missing file is raised, and no movie is requested.
TEST(CommandsMediaTest, AMovieTheGameLacksRaisesTheMissingFileErrorAfterTheWaveOutputIsBack) {
    MediaWorld w;
    w.world.context.Files = &w.world.files;
    MovieScene scene(w);
    w.environment.Host = &scene;
    EXPECT_EQ(MessageOf([&] {
                  w.Run({L(Code(TEventCode::PlayMovie), 0, {0, 0, 0, 320, 240}, "none")});
              }),
              "Cannot open file \"Movie/none\": No such file");
    EXPECT_EQ(w.Audio().Calls(), (Calls{"SetWaveEnabled 0", "SetWaveEnabled 1"}));
    EXPECT_TRUE(scene.Movies.empty());
}

}  // namespace
}  // namespace vandrel
