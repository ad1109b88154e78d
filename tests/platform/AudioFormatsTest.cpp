/*
 * Drives HeadlessAudio through music, sounds, recordings and sound fonts, and judges the mixed
 * output by pitch and energy rather than by exact samples. Each test writes its inputs into a
 * TempFolder: tones come from tools::WriteTone, MIDI from the fixture builders and archives from
 * WriteZip. It then starts playback and calls Run to advance whole frames and collect the
 * interleaved stereo floats. Going by the recording test, a frame is 735 stereo samples at 44100
 * Hz, so 60 frames make one second, and the frame counts below are chosen against that.
 * MidiLoopTick and WaveRecorder are also tested directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <optional>

#include "AudioEncoder.h"
#include "platform/ArchiveMounts.h"
#include "platform/AudioFixtures.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/HeadlessAudio.h"
#include "platform/MidiSynth.h"
#include "platform/SoundFontFixture.h"
#include "platform/TestHelpers.h"
#include "platform/WaveRecorder.h"
#include "platform/ZipFixture.h"

namespace vandrel::platform {
namespace {

using testing::ToneAmplitude;
using tools::AudioFormat;
using tools::AudioFormatNamed;
using tools::AudioFormats;

std::string ReadText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    // Copies the bytes into a string so header fields can be compared with substr.
    return {bytes.begin(), bytes.end()};
}

constexpr double Pitch = 441;  // 100 output samples a cycle: a second holds whole cycles
// Every tone is written at half scale, so ExpectPitch looks for about 0.5 in each channel.
constexpr double Level = 0.5;

// Plays files through the headless output and keeps what it mixed.
class AudioFormatsTest : public ::testing::Test {
protected:
    // The output is opened before each test; ARecordingHoldsWhatWasMixed closes it itself.
    void SetUp() override { audio_.Open(); }

    std::string WriteTone(const AudioFormat& format, double seconds, double hertz = Pitch,
                          const std::string& name = "tone") {
        std::string path = temp_ / (name + "." + format.Extension);
        tools::WriteTone(path, format, hertz, seconds, Level);
        return path;
    }

    // The samples of the next `frames` frames.
    std::vector<float> Run(int frames) {
        std::vector<float> samples;
        for (int i = 0; i < frames; ++i) {
            // Each step mixes one frame, and LastFrame holds only that frame, so it is appended
            // before the next step.
            audio_.FrameElapsed();
            samples.insert(samples.end(), audio_.LastFrame().begin(), audio_.LastFrame().end());
        }
        return samples;
    }

    testing::TempFolder temp_;
    HeadlessAudio audio_;
};

// The pitch is there at about its level, and two pitches beside it are not.
void ExpectPitch(const std::vector<float>& samples, double hertz, const std::string& what) {
    // The 0.1 tolerance allows for lossy formats; the pitches at 0.8 and 1.25 times must stay
    // under 0.05, so a wrong rate or resampling shows.
    EXPECT_NEAR(ToneAmplitude(samples, 0, hertz), Level, 0.1) << what;
    EXPECT_NEAR(ToneAmplitude(samples, 1, hertz), Level, 0.1) << what;
    EXPECT_LT(ToneAmplitude(samples, 0, hertz * 0.8), 0.05) << what;
    EXPECT_LT(ToneAmplitude(samples, 0, hertz * 1.25), 0.05) << what;
}

TEST_F(AudioFormatsTest, EveryFormatPlaysItsPitchAsLoopingMusicAndAsASound) {
    for (const AudioFormat& format : AudioFormats()) {
        const std::string tone = WriteTone(format, 1.0);
        audio_.PlayMusic(tone);
        ASSERT_TRUE(audio_.MusicPlaying()) << format.Name;
        // Frames 10 to 40 are measured, and frames 40 to 70 carry the one-second tone past its end
        // at frame 60. Frames 70 to 90 must hold the pitch again after the loop.
        Run(10);
        ExpectPitch(Run(30), Pitch, std::string(format.Name) + " music");
        Run(30);
        ExpectPitch(Run(20), Pitch, std::string(format.Name) + " music after its loop");
        EXPECT_TRUE(audio_.MusicLooped()) << format.Name;
        audio_.StopMusic();

        audio_.PlaySound(tone, 100, 100, 50);
        Run(10);
        ExpectPitch(Run(30), Pitch, std::string(format.Name) + " sound");
        // After 70 frames the one-second sound has ended, so the 71st frame must be silent.
        Run(30);
        EXPECT_EQ(testing::Energy(Run(1)), 0) << format.Name << " sound plays once";
    }
}

TEST_F(AudioFormatsTest, TheContentChoosesTheDecoderNotTheName) {
    const struct {
        const char* format;
        const char* name;
    } cases[] = {{"MP3", "tone.wav"}, {"Ogg Vorbis", "tone.mid"}, {"FLAC", "tone.mp3"}, {"wave IMA ADPCM", "tone.ogg"}};
    for (const auto& c : cases) {
        const std::string path = temp_ / c.name;
        // Written under a neutral name and then renamed, so the extension names a different format
        // from the bytes inside.
        tools::WriteTone(temp_ / "encoded", AudioFormatNamed(c.format), Pitch, 1.0, Level);
        std::filesystem::rename(temp_ / "encoded", path);
        audio_.PlayMusic(path);
        Run(5);
        ExpectPitch(Run(20), Pitch, c.name);
    }
}

// A game played from a zip archive has no file on disk a decoder could
// open; each decoder reads the entry through the archive instead.
TEST_F(AudioFormatsTest, MusicAndSoundsPlayFromInsideAnArchive) {
    const char* formats[] = {"MP3", "Ogg Vorbis", "Opus", "FLAC", "wave IMA ADPCM"};
    std::vector<testing::ZipEntry> entries;
    for (const char* name : formats) {
        const AudioFormat& format = AudioFormatNamed(name);
        const std::string file = WriteTone(format, 1.0);
        // Each entry is named by its extension alone inside Game/, so the path played is the
        // mounted folder plus the extension.
        entries.push_back({"Game/" + std::string(format.Extension), testing::ReadBytes(file)});
    }
    testing::WriteZip(temp_ / "game.zip", entries);
    // MountArchive returns the prefix under which the archive's entries are opened as paths.
    const std::string folder = MountArchive(temp_ / "game.zip") + "Game/";
    for (const char* name : formats) {
        const std::string path = folder + AudioFormatNamed(name).Extension;
        audio_.PlayMusic(path);
        ASSERT_TRUE(audio_.MusicPlaying()) << name;
        Run(5);
        ExpectPitch(Run(20), Pitch, std::string(name) + " music from an archive");
        audio_.StopMusic();
        audio_.PlaySound(path, 100, 100, 50);
        Run(5);
        ExpectPitch(Run(20), Pitch, std::string(name) + " sound from an archive");
        // After 5 + 20 + 40 frames the one-second sound has run out before the next format starts.
        Run(40);
    }
}

TEST_F(AudioFormatsTest, TempoRaisesThePitchOfStreamedMusic) {
    audio_.PlayMusic(WriteTone(AudioFormatNamed("Ogg Vorbis"), 2.0));
    // Tempo 150 plays the stream at 1.5 times speed, so 441 Hz is heard at 661.5 Hz; the
    // two-second tone keeps the 35 frames free of a loop.
    audio_.SetMusicTempo(150);
    Run(5);
    ExpectPitch(Run(30), Pitch * 1.5, "half again as fast");
}

// A tone of whole cycles loops without a step: no sample moves further from
// the one before than the steepest part of the sine does.
TEST_F(AudioFormatsTest, LoopsHaveNoGapOrClickAtTheSeam) {
    // A sine's largest change between neighbouring samples is its amplitude times 2π over the
    // samples a cycle: 0.5 · 2π / 100 ≈ 0.031.
    const double steepest = Level * 2 * std::numbers::pi * Pitch / MixerRate;
    for (const char* name : {"wave PCM 16-bit", "FLAC", "Ogg Vorbis", "Opus"}) {
        audio_.PlayMusic(WriteTone(AudioFormatNamed(name), 0.5));
        const std::vector<float> samples = Run(90);  // the seams at 0.5 s and 1 s
        double largestStep = 0;
        // Stepping by 2 compares each left sample with the previous left sample, skipping the
        // interleaved right one.
        for (std::size_t i = 2; i < samples.size(); i += 2) {
            largestStep = std::max(largestStep, static_cast<double>(std::abs(samples[i] - samples[i - 2])));
        }
        EXPECT_LT(largestStep, steepest * 1.5) << name;
        EXPECT_TRUE(audio_.MusicLooped()) << name;
    }
}

TEST_F(AudioFormatsTest, ABrokenCompressedFileIsSilent) {
    const std::string good = WriteTone(AudioFormatNamed("MP3"), 1.0);
    const std::string bytes = ReadText(good);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Ogg header only", "OggS"},
        {"FLAC header only", "fLaC"},
        {"MP3 frame header only", std::string("\xff\xfb\x90\x64", 4)},
        {"text", "just some words"},
    };
    for (const auto& c : cases) {
        // Every case is named .ogg, so the decoder must be chosen from the content, and no content
        // here gives a playable stream.
        const std::string path = temp_.Write("broken.ogg", c.bytes);
        audio_.PlayMusic(path);
        audio_.PlaySound(path, 100, 100, 50);
        EXPECT_EQ(testing::Energy(Run(3)), 0) << c.name;
        EXPECT_FALSE(audio_.MusicPlaying()) << c.name;
    }
    // A file cut short plays what it has.
    audio_.PlaySound(temp_.Write("cut.mp3", bytes.substr(0, bytes.size() / 2)), 100, 100, 50);
    // Half the one-second MP3 holds about 0.5 s, and 5 + 15 frames are a third of a second, well
    // inside it.
    Run(5);
    ExpectPitch(Run(15), Pitch, "the first half");
}

TEST_F(AudioFormatsTest, ARecordingHoldsWhatWasMixed) {
    const std::string path = temp_ / "run.wav";
    audio_.RecordTo(path);
    audio_.PlayMusic(WriteTone(AudioFormatNamed("wave PCM 16-bit"), 1.0));
    const std::vector<float> mixed = Run(30);
    // Closing first makes the next FrameElapsed add a 31st frame of silence, which both the size
    // check and the last-sample check rely on.
    audio_.Close();
    audio_.FrameElapsed();                // a closed output records silence
    audio_.RecordTo(temp_ / "next.wav");  // closes the first recording
    const std::string bytes = ReadText(path);
    // 44 header bytes, then 31 frames of stereo pairs at 4 bytes a pair.
    ASSERT_EQ(bytes.size(), 44 + 31 * SamplesPerFrame * 4);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(22, 2), std::string("\x02\x00", 2)) << "stereo";
    EXPECT_EQ(bytes.substr(24, 4), std::string("\x44\xac\x00\x00", 4)) << "44100 Hz";
    EXPECT_EQ(bytes.substr(34, 2), std::string("\x10\x00", 2)) << "16 bits";
    EXPECT_EQ(bytes.substr(40, 4), std::string("\x04\x64\x01\x00", 4)) << "31 frames of 735 stereo 16-bit samples";
    const std::vector<float> recorded = testing::ReadRecording(bytes);
    // Every 97th sample is compared, with one 16-bit step as the tolerance.
    for (std::size_t i = 0; i < mixed.size(); i += 97) EXPECT_NEAR(recorded[i], mixed[i], 1.0 / 32767) << i;
    EXPECT_EQ(recorded.back(), 0.0f);
    // A folder that does not exist must make RecordTo throw EFileError.
    EXPECT_THROW(audio_.RecordTo(temp_ / "missing/folder.wav"), EFileError);
}

TEST(WaveRecorderTest, ClipsWhatIsTooLoud) {
    testing::TempFolder temp;
    {
        // The block ends the recorder's life before the file is read back.
        WaveRecorder recorder(temp / "loud.wav");
        const std::vector<float> samples = {2.0f, -3.0f, 0.5f, -0.5f};
        recorder.Append(samples);
    }
    const std::vector<float> recorded = testing::ReadRecording(ReadText(temp / "loud.wav"));
    ASSERT_EQ(recorded.size(), 4U);
    // Out-of-range samples are clipped to full scale; because ReadRecording divides by 32767, -3.0
    // comes back as exactly -1.0 only if it was stored as -32767.
    EXPECT_EQ(recorded[0], 1.0f);
    EXPECT_EQ(recorded[1], -1.0f);
    EXPECT_NEAR(recorded[2], 0.5f, 1e-4);
}

// --- MIDI loops ---

using testing::A4;
using testing::E5;
using testing::TwoNoteMidi;

TEST_F(AudioFormatsTest, MidiMusicWithALoopMarkGoesOnFromTheMark) {
    audio_.PlayMusic(temp_.Write("marked.mid", TwoNoteMidi(true)));
    ASSERT_TRUE(audio_.MusicPlaying());
    // 60 frames are one pass of the one-second piece; from 2 · 22050 floats on, which is 22050
    // stereo samples or half a second, it plays E5 after the mark.
    const std::vector<float> first = Run(60);
    const std::vector<float> firstAfterMark(first.begin() + 2 * 22050, first.end());
    EXPECT_FALSE(audio_.MusicLooped());
    const std::vector<float> second = Run(30);
    EXPECT_TRUE(audio_.MusicLooped()) << "after the first pass";
    // The controller-111 mark stands at tick 480, so a tick of at least 480 shows the loop went
    // back to the mark.
    EXPECT_GE(audio_.MidiTick(), 480) << "at the mark, not the start";
    // The second pass plays the part after the mark: its pitch, and its
    // loudness within a tenth of the first time's (the synthesiser's
    // release and reverb carry over, so the samples differ a little).
    EXPECT_GT(ToneAmplitude(second, 0, E5), 4 * ToneAmplitude(second, 0, A4));
    const double before = testing::Energy(firstAfterMark), after = testing::Energy(second);
    EXPECT_NEAR(after, before, before * 0.1);
}

TEST_F(AudioFormatsTest, MidiMusicWithoutAMarkStartsOver) {
    audio_.PlayMusic(temp_.Write("plain.mid", TwoNoteMidi(false)));
    const std::vector<float> first = Run(60);
    const std::vector<float> second = Run(25);
    EXPECT_TRUE(audio_.MusicLooped());
    // Without a mark the loop restarts at A4, judged by the same fourfold rule.
    EXPECT_GT(ToneAmplitude(second, 0, A4), 4 * ToneAmplitude(second, 0, E5));
    const std::vector<float> firstHalf(first.begin(), first.begin() + 2 * 22050);
    EXPECT_GT(ToneAmplitude(firstHalf, 0, A4), 4 * ToneAmplitude(firstHalf, 0, E5)) << "the first pass, for scale";
}

TEST(MidiLoopTickTest, FindsTheEarliestMarkInAnyTrack) {
    // Expected ticks add the deltas before the mark: 10 + 10 + 100 = 120 past the meta event and
    // sysex, and 5 + 100 = 105 past the program change. In the cut case, the 14-byte header and
    // the 8-byte track header leave only two bytes of the track.
    const auto file = testing::StandardMidi;
    const std::string end("\x00\xff\x2f\x00", 4);
    const std::string mark100("\x64\xb0\x6f\x00", 4);  // 100 ticks, controller 111
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::uint32_t> tick;
    } cases[] = {
        {"no mark", file({std::string("\x00\x90\x45\x64\x60\x80\x45\x40", 8) + end}), std::nullopt},
        {"a mark", file({mark100 + end}), 100},
        {"after a meta event and a sysex",
         file({std::string("\x0a\xff\x51\x03\x07\xa1\x20", 7) + std::string("\x0a\xf0\x02\x7e\xf7", 5) + mark100 +
               end}),
         120},
        {"in running status after another controller",
         file({std::string("\x00\xb0\x07\x64", 4) + std::string("\x81\x00\x6f\x00", 4) + end}), 128},
        {"after a program change", file({std::string("\x05\xc0\x00", 3) + mark100 + end}), 105},
        {"the earlier of two tracks", file({mark100 + end, std::string("\x32\xb1\x6f\x00", 4) + end}), 50},
        {"cut inside the track", file({mark100}).substr(0, 22 + 2), std::nullopt},
        {"a length beyond the file", file({std::string("\x00\xff\x01\x7f", 4) + mark100}), std::nullopt},
        {"not MIDI", "RIFF", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        // No mark, a cut track, a length past the end and non-MIDI bytes must all give nullopt
        // rather than a tick.
        EXPECT_EQ(MidiLoopTick(bytes), c.tick) << c.name;
    }
}

TEST_F(AudioFormatsTest, ASoundFontThatCannotLoadLeavesTheSystemOne) {
    // A font that cannot load must not silence MIDI, so the energy after it stays above zero.
    audio_.SetSoundFont(temp_.Write("broken.sf2", "not a sound font"));
    audio_.PlayMusic(temp_.Write("plain.mid", TwoNoteMidi(false)));
    Run(5);
    EXPECT_GT(testing::Energy(Run(10)), 0);
}

// The hand-made font sounds its root key A4 at 1000 Hz, where a General MIDI
// font sounds 440 Hz: the pitch tells which font played.
TEST_F(AudioFormatsTest, TheChosenSoundFontPlaysFromTheDiskOrFromInsideAnArchive) {
    constexpr double fontA4 = 1000;
    const std::string sine = testing::SineSoundFont(fontA4);
    testing::WriteZip(temp_ / "game.zip", {{"Game/Sine.sf2", sine}, {"Game/Broken.sf2", "not a sound font"}});
    const std::string archive = MountArchive(temp_ / "game.zip");
    const struct {
        const char* name;
        std::string font;
        double heard, silent;
    } cases[] = {
        {"a font on the disk", temp_.Write("Sine.sf2", sine), fontA4, testing::A4},
        {"a font inside an archive", archive + "Game/Sine.sf2", fontA4, testing::A4},
        {"a broken font inside an archive leaves the system's", archive + "Game/Broken.sf2", testing::A4, fontA4},
    };
    const std::string midi = temp_.Write("plain.mid", TwoNoteMidi(false));
    for (const auto& c : cases) {
        audio_.SetSoundFont(c.font);
        audio_.PlayMusic(midi);
        Run(5);
        const std::vector<float> firstNote = Run(20);
        // The expected pitch must beat the other one fourfold, which tells which font played.
        EXPECT_GT(ToneAmplitude(firstNote, 0, c.heard), 4 * ToneAmplitude(firstNote, 0, c.silent)) << c.name;
        // Stopping before the next case makes each case start the piece from its first note.
        audio_.StopMusic();
    }
}

// Chosen while MIDI music plays, a font is heard at once: the music starts
// again in it. Music of another kind is no business of the font and plays on.
TEST_F(AudioFormatsTest, ASoundFontChosenDuringTheMusicIsHeardAtOnce) {
    constexpr double fontA4 = 1000;
    const std::string sine = temp_.Write("Sine.sf2", testing::SineSoundFont(fontA4));
    audio_.PlayMusic(temp_.Write("plain.mid", TwoNoteMidi(false)));
    Run(5);
    const std::vector<float> before = Run(20);
    EXPECT_GT(ToneAmplitude(before, 0, testing::A4), 4 * ToneAmplitude(before, 0, fontA4)) << "the system's font";
    // Choosing the font mid-piece must restart the music in it, so five frames later the first
    // note already has the font's pitch.
    audio_.SetSoundFont(sine);
    Run(5);
    const std::vector<float> after = Run(20);
    EXPECT_GT(ToneAmplitude(after, 0, fontA4), 4 * ToneAmplitude(after, 0, testing::A4)) << "the chosen font";

    audio_.PlayMusic(WriteTone(AudioFormatNamed("wave PCM 16-bit"), 2.0));
    Run(5);
    // Changing the font while wave music plays must neither stop nor restart it.
    audio_.SetSoundFont("");
    EXPECT_TRUE(audio_.MusicPlaying());
    ExpectPitch(Run(20), Pitch, "the wave music goes on");
}

}  // namespace
}  // namespace vandrel::platform
