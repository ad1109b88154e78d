/*
 * Tests drive a HeadlessAudio through its public calls and measure each mixed frame with Energy,
 * then run one sequence on an SdlAudio with the dummy driver. The headless fixture writes a wave
 * tone and a MIDI file into a temporary folder and opens the output. Each test steps time one
 * frame at a time with FrameElapsed before reading LastFrame. The expectations count about 60
 * frames as one second: a 1000 ms fade sounds for about 60 frames, and MIDI tick 480 is reached
 * after 30 frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/AudioFixtures.h"
#include "platform/HeadlessAudio.h"
#include "platform/SdlAudio.h"
#include "platform/TestHelpers.h"

namespace vandrel::platform {
namespace {

using testing::Energy;

class HeadlessAudioTest : public ::testing::Test {
protected:
    // The files are written before Open, and Open comes before any play, since a closed output
    // ignores plays as ClosedOutputIgnoresPlays checks.
    void SetUp() override {
        tone_ = temp_.Write("tone.wav", testing::ToneWave());
        midi_ = temp_.Write("song.mid", testing::MidiFile());
        audio_.Open();
    }

    // Energy of each of the next `frames` frames.
    std::vector<double> Run(int frames, int channel = -1) {
        std::vector<double> energies;
        // Each step advances one frame before sampling, so element i holds the frame after i+1
        // calls to FrameElapsed. A negative channel measures the whole frame instead of one
        // channel.
        for (int i = 0; i < frames; ++i) {
            audio_.FrameElapsed();
            energies.push_back(channel < 0 ? Energy(audio_.LastFrame()) : Energy(audio_.LastFrame(), channel));
        }
        return energies;
    }

    static int AudibleFrames(const std::vector<double>& energies) {
        // Only energy strictly above zero counts, so a frame of exact silence is not audible.
        return static_cast<int>(std::count_if(energies.begin(), energies.end(), [](double e) { return e > 0; }));
    }

    testing::TempFolder temp_;
    std::string tone_, midi_;
    HeadlessAudio audio_;
};

TEST_F(HeadlessAudioTest, SoundVolume) {
    std::map<int, double> energy;
    // Each volume starts a fresh tone at tempo 100 and centred balance 50, and samples the sixth
    // of ten frames. The tone is then stopped so that the next level is measured alone.
    for (int volume : {100, 50, 0}) {
        audio_.PlaySound(tone_, volume, 100, 50);
        energy[volume] = Run(10)[5];
        audio_.StopSounds();
    }
    EXPECT_GT(energy[100], 0);
    EXPECT_LT(energy[50], energy[100] / 2) << "half the volume is well under half the energy";
    EXPECT_GT(energy[50], 0);
    EXPECT_EQ(energy[0], 0);
}

TEST_F(HeadlessAudioTest, SoundBalance) {
    const struct {
        int balance;
        bool left, right;
    } cases[] = {{0, true, false}, {50, true, true}, {100, false, true}};
    for (const auto& c : cases) {
        audio_.PlaySound(tone_, 100, 100, c.balance);
        audio_.FrameElapsed();
        EXPECT_EQ(Energy(audio_.LastFrame(), 0) > 0, c.left) << c.balance;
        EXPECT_EQ(Energy(audio_.LastFrame(), 1) > 0, c.right) << c.balance;
        audio_.StopSounds();
    }
}

TEST_F(HeadlessAudioTest, SoundTempoShortensTheSound) {
    audio_.PlaySound(tone_, 100, 100, 50);
    // At tempo 100 the tone sounds for 60 frames; tempo 150 plays it 1.5 times as fast, giving 60
    // × 100 / 150 = 40 frames.
    EXPECT_NEAR(AudibleFrames(Run(120)), 60, 1);
    audio_.PlaySound(tone_, 100, 150, 50);
    EXPECT_NEAR(AudibleFrames(Run(120)), 40, 1) << "two thirds of the frames";
}

TEST_F(HeadlessAudioTest, MusicFadesOutToSilence) {
    audio_.PlayMusic(tone_);
    // A zero-length fade-in starts the music at full level, and ten frames run before `full` is
    // sampled.
    audio_.FadeInMusic(0);
    Run(10);
    const double full = Run(1)[0];
    audio_.FadeOutMusic(1000);
    // A 1000 ms fade at 60 frames a second lasts about 60 frames. Frame 30 is near half way and
    // must fall below half the energy, frame 55 still sounds, and after that the music must stop
    // by itself.
    const std::vector<double> energies = Run(70);
    EXPECT_LT(energies[30], full / 2) << "half way through the fade";
    EXPECT_GT(energies[55], 0) << "not yet silent";
    EXPECT_NEAR(AudibleFrames(energies), 60, 1);
    EXPECT_FALSE(audio_.MusicPlaying()) << "stopped once silent";
}

TEST_F(HeadlessAudioTest, MusicFadesIn) {
    audio_.PlayMusic(tone_);
    audio_.FadeInMusic(500);
    const std::vector<double> energies = Run(40);
    EXPECT_LT(energies[2], energies[15]);
    EXPECT_LT(energies[15], energies[35]);
}

TEST_F(HeadlessAudioTest, WaveMusicLoops) {
    audio_.PlayMusic(tone_);
    EXPECT_TRUE(audio_.MusicPlaying());
    // Frame 59 is the last before the 60-frame tone ends. The next 60 frames cross the loop point
    // and must all carry sound, and a wave track reports MIDI tick 0.
    Run(59);
    EXPECT_FALSE(audio_.MusicLooped());
    const std::vector<double> energies = Run(60);
    EXPECT_TRUE(audio_.MusicLooped());
    EXPECT_EQ(AudibleFrames(energies), 60) << "no gap at the loop";
    EXPECT_EQ(audio_.MidiTick(), 0);
}

TEST_F(HeadlessAudioTest, MidiMusicLoopsAndTicks) {
    audio_.PlayMusic(midi_);
    ASSERT_TRUE(audio_.MusicPlaying());
    const std::vector<double> energies = Run(30);
    EXPECT_GT(energies[20], 0) << "the note sounds";
    // After 30 frames, half a second, the tick is near 480, so the file runs at about 960 ticks a
    // second. Then 32 more frames carry playback past the one-second end and back to the start.
    const int halfWay = audio_.MidiTick();
    EXPECT_NEAR(halfWay, 480, 20) << "half a second in";
    EXPECT_FALSE(audio_.MusicLooped());
    Run(32);
    EXPECT_TRUE(audio_.MusicLooped()) << "after the one-second file ended";
    EXPECT_TRUE(audio_.MusicPlaying());
    EXPECT_LT(audio_.MidiTick(), halfWay) << "started over";
}

TEST_F(HeadlessAudioTest, MidiTempo) {
    audio_.PlayMusic(midi_);
    // Tempo 200 doubles the rate, so 15 frames (a quarter second) reach tick 480. In all, 15 + 17
    // = 32 frames cover more than the whole one-second file.
    audio_.SetMusicTempo(200);
    Run(15);
    EXPECT_NEAR(audio_.MidiTick(), 480, 20) << "twice as fast";
    Run(17);
    EXPECT_TRUE(audio_.MusicLooped());
}

TEST_F(HeadlessAudioTest, ReservedSoundsPlayWithoutReloading) {
    // A reserved sound plays even after its file is deleted. After CancelSound the file is gone,
    // so the next play is silent.
    audio_.ReserveSound(tone_);
    std::filesystem::remove(tone_);
    audio_.PlaySound(tone_, 100, 100, 50);
    EXPECT_GT(Run(1)[0], 0);
    audio_.StopSounds();
    audio_.CancelSound(tone_);
    audio_.PlaySound(tone_, 100, 100, 50);
    EXPECT_EQ(Run(1)[0], 0) << "cancelled, and the file is gone";
}

TEST_F(HeadlessAudioTest, UnplayableFilesAreSilent) {
    const std::string midi = testing::MidiFile();
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", temp_ / "missing.wav"},
        {"empty path", ""},
        {"folder", temp_.Path().string()},
        {"garbage", temp_.Write("garbage.wav", std::string("RIFF\x10\x00\x00\x00WAVEjunkjunk", 20))},
        {"MIDI cut short", temp_.Write("cut.mid", midi.substr(0, midi.size() - 6))},
        {"MIDI header only", temp_.Write("header.mid", midi.substr(0, 14))},
    };
    // Every bad path goes to both PlayMusic and PlaySound, and by the fifth frame nothing may
    // sound and no music may run. The MIDI cases cut the valid file short by six bytes or keep
    // only its first 14.
    for (const auto& c : cases) {
        audio_.PlayMusic(c.path);
        audio_.PlaySound(c.path, 100, 100, 50);
        EXPECT_EQ(Run(5)[4], 0) << c.name;
        EXPECT_FALSE(audio_.MusicPlaying()) << c.name;
    }
}

TEST_F(HeadlessAudioTest, WaveOutputSuspended) {
    audio_.PlayMusic(tone_);
    // Turning wave output off stops wave music and drops sounds, yet MIDI still plays. StopMusic
    // before the check leaves the sound as the only source of energy in that frame.
    audio_.SetWaveEnabled(false);
    EXPECT_FALSE(audio_.MusicPlaying()) << "wave music stops";
    audio_.PlaySound(tone_, 100, 100, 50);
    EXPECT_EQ(Run(1)[0], 0) << "sounds are ignored";
    audio_.PlayMusic(midi_);
    EXPECT_TRUE(audio_.MusicPlaying()) << "MIDI music does not need wave output";
    audio_.SetWaveEnabled(true);
    audio_.PlaySound(tone_, 100, 100, 50);
    audio_.StopMusic();
    EXPECT_GT(Run(1)[0], 0);
}

TEST_F(HeadlessAudioTest, ClosedOutputIgnoresPlays) {
    audio_.Close();
    audio_.PlayMusic(tone_);
    EXPECT_FALSE(audio_.MusicPlaying());
    // Calls records every call, including the one ignored while closed, with the path appended to
    // PlayMusic.
    EXPECT_EQ(audio_.Calls(), (std::vector<std::string>{"Open", "Close", "PlayMusic " + tone_}));
}

// The variable is set before SdlAudio is built so that SDL uses its dummy device. The test makes
// every call once and sleeps 200 ms so the device's own thread can advance the MIDI tick. It then
// closes, and opens and closes again to exercise a reopen.
TEST(SdlAudioTest, DummyDriverRunsTheSameCalls) {
    testing::TempFolder temp;
    testing::ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "dummy");
    const std::string tone = temp.Write("tone.wav", testing::ToneWave());
    const std::string midi = temp.Write("song.mid", testing::MidiFile());
    SdlAudio audio;
    audio.Open();
    audio.PlayMusic(midi);
    audio.FadeInMusic(100);
    audio.SetMusicVolume(80);
    audio.SetMusicTempo(120);
    audio.SetMusicBalance(30);
    audio.ReserveSound(tone);
    audio.PlaySound(tone, 90, 110, 70);
    audio.FrameElapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_GT(audio.MidiTick(), 0) << "the device's thread drives the music";
    audio.PlayMusic(tone);
    audio.FadeOutMusic(50);
    audio.StopSounds();
    audio.CancelSound(tone);
    audio.Close();
    EXPECT_FALSE(audio.MusicPlaying());
    audio.Open();
    audio.Close();
}

}  // namespace
}  // namespace vandrel::platform
