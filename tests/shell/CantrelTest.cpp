/*
 * Tests the audio wrapper against a headless backend that records each call as a line of text.
 * Calls before creation or after release must reach nothing, and levels are clamped before they
 * are passed on. Empty paths make no call, except that playing empty music stops the music.
 * Terminating wave output stops the music until it is initialised again, and a MIDI song loops
 * after about a second of frames. The fixture keeps a raw pointer to the backend while the wrapper
 * owns it.
 */
#include "shell/Cantrel.h"

#include <gtest/gtest.h>

#include "platform/AudioFixtures.h"
#include "platform/HeadlessAudio.h"
#include "platform/TestHelpers.h"

namespace vandrel::shell {
namespace {

using Calls = std::vector<std::string>;

class CantrelTest : public ::testing::Test {
protected:
    // The pointer is taken before the unique_ptr moves into Cantrel, so tests can still read the
    // backend's log through it.
    CantrelTest() {
        auto backend = std::make_unique<platform::HeadlessAudio>();
        audio_ = backend.get();
        cantrel_ = std::make_unique<Cantrel>(std::move(backend));
    }

    // Clears the log after setup, so the create and init calls do not appear in a test's
    // expectations.
    void Start() {
        cantrel_->CantrelCreate();
        cantrel_->CantrelInitMidi();
        cantrel_->CantrelInitWave();
        audio_->ClearCalls();
    }

    // Declared before cantrel_, so it is destroyed after it: the wrapper is released before the
    // temporary files are deleted.
    testing::TempFolder temp_;
    platform::HeadlessAudio* audio_ = nullptr;
    std::unique_ptr<Cantrel> cantrel_;
};

TEST_F(CantrelTest, CallsBeforeCreateAndAfterReleaseDoNothing) {
    const std::string tone = temp_.Write("tone.wav", testing::ToneWave());
    cantrel_->CantrelPlayMusic(tone);
    cantrel_->CantrelPlaySoundEx(tone, 100, 100, 50);
    EXPECT_EQ(cantrel_->CantrelGetMusicPlaying(), 0);
    EXPECT_EQ(audio_->Calls(), Calls{});

    cantrel_->CantrelCreate();
    // The repeated create and release add nothing, so the log holds a single Open and a single
    // Close.
    cantrel_->CantrelCreate();
    cantrel_->CantrelRelease();
    cantrel_->CantrelRelease();  // on close and again on destruction
    cantrel_->CantrelPlayMusic(tone);
    EXPECT_EQ(audio_->Calls(), (Calls{"Open", "Close"}));
}

// Each case starts from an empty log, so exactly one backend call is expected; for example, volume
// 150 is sent as 100, -3 as 0, and speed 0 is raised to 10.
TEST_F(CantrelTest, ValuesAreClampedToTheirUnits) {
    Start();
    const struct {
        std::function<void(Cantrel&)> call;
        std::string recorded;
    } cases[] = {
        {[](Cantrel& c) { c.CantrelSetMusicVolume(150); }, "SetMusicVolume 100"},
        {[](Cantrel& c) { c.CantrelSetMusicVolume(-3); }, "SetMusicVolume 0"},
        {[](Cantrel& c) { c.CantrelSetMusicSpeed(0); }, "SetMusicTempo 10"},
        {[](Cantrel& c) { c.CantrelSetMusicSpeed(150); }, "SetMusicTempo 150"},
        {[](Cantrel& c) { c.CantrelSetMusicPanpot(101); }, "SetMusicBalance 100"},
        {[](Cantrel& c) { c.CantrelFadeInMusic(-1); }, "FadeInMusic 0"},
        {[](Cantrel& c) { c.CantrelFadeOutMusic(800); }, "FadeOutMusic 800"},
        {[](Cantrel& c) { c.CantrelPlaySoundEx("a.wav", 200, 5, -10); }, "PlaySound a.wav 100 10 0"},
    };
    for (const auto& c : cases) {
        audio_->ClearCalls();
        c.call(*cantrel_);
        EXPECT_EQ(audio_->Calls(), Calls{c.recorded});
    }
}

TEST_F(CantrelTest, EmptyPaths) {
    Start();
    cantrel_->CantrelPlayMusic("");  // an unresolved name stops the music
    cantrel_->CantrelPlaySoundEx("", 100, 100, 50);
    cantrel_->CantrelReserveSound("");
    cantrel_->CantrelCancelSound("");
    // Only StopMusic reaches the backend; the empty sound names produce no call at all.
    EXPECT_EQ(audio_->Calls(), Calls{"StopMusic"});
}

TEST_F(CantrelTest, MovieSuspendsWaveOutput) {
    Start();
    const std::string tone = temp_.Write("tone.wav", testing::ToneWave());
    cantrel_->CantrelPlayMusic(tone);
    cantrel_->CantrelTermWave();
    EXPECT_EQ(cantrel_->CantrelGetMusicPlaying(), 0);
    // InitWave alone does not resume the music; the second PlayMusic is needed before it reports
    // playing again.
    cantrel_->CantrelInitWave();
    cantrel_->CantrelPlayMusic(tone);
    EXPECT_EQ(cantrel_->CantrelGetMusicPlaying(), 1);
}

TEST_F(CantrelTest, MusicLoopsAndTicksWithFrames) {
    Start();
    const std::string song = temp_.Write("song.mid", testing::MidiFile());
    cantrel_->CantrelPlayMusic(song);
    cantrel_->CantrelFadeInMusic(0);
    cantrel_->CantrelSetMusicVolume(100);
    cantrel_->CantrelSetMusicSpeed(100);
    cantrel_->CantrelSetMusicPanpot(50);
    int frames = 0;
    // The inn's wait: at most 600 frames while the music plays and has not looped.
    while (frames < 600 && cantrel_->CantrelGetMusicPlaying() && !cantrel_->CantrelGetMusicLooping()) {
        cantrel_->FrameElapsed();
        ++frames;
    }
    // The fixture song reaches its loop after about 61 frames; the 600-frame cap only keeps a
    // failing run from spinning.
    EXPECT_NEAR(frames, 61, 2);
    EXPECT_EQ(cantrel_->CantrelGetMusicLooping(), 1);
    cantrel_->CantrelStopMusic();
    EXPECT_EQ(cantrel_->CantrelGetMusicPlaying(), 0);
    // Stopping the music also resets the MIDI tick to zero.
    EXPECT_EQ(cantrel_->CantrelGetMidiTick(), 0);
}

}  // namespace
}  // namespace vandrel::shell
