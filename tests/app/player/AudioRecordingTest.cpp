// The sound of a whole headless run, recorded with --record-audio: music
// and sounds that event commands play, in every format, come out at their
// pitch.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "AudioEncoder.h"
#include "app/player/GameMain.h"
#include "data/LD_Map.h"
#include "game/GameTestSupport.h"
#include "platform/AudioFixtures.h"
#include "platform/FileSystem.h"
#include "platform/HeadlessAudio.h"
#include "platform/SoundFontFixture.h"
#include "platform/ZipFixture.h"
#include "script/EventCode.h"

namespace vandrel::player {
namespace {

constexpr double MusicPitch = 441;
constexpr double SoundPitch = 662;
constexpr double Level = 0.4;

// A game whose start map has an autostart event that plays the music
// "Tune" and the sound "Chime" at full volume, then erases itself.
void WriteAudioGame(const std::string& folder) {
    vandrel::testing::WriteSmallGame(folder, true);
    TLcfMap map;
    map.ResizeLayers();
    TLcfEventPageItem& page = *map.Events.Obtain(1).Pages.Items(0);
    page.Trigger = static_cast<std::uint8_t>(TEventTrigger::Autostart);
    page.Script.Clear();
    const auto add = [&page](TEventCode code, std::initializer_list<int> params, const std::string& text = {}) {
        vandrel::testing::AddScriptLine(page, code, params, text);
    };
    add(TEventCode::PlayMusic, {0, 100, 100, 50}, "Tune");  // fade-in, volume, tempo, balance
    add(TEventCode::PlaySound, {100, 100, 50}, "Chime");    // volume, tempo, balance
    add(TEventCode::EraseEvent, {});
    page.Script.AddLine();  // the end marker
    map.SaveToFile(folder + "/Map0001.lmu");
}

class AudioRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.Path() / "game" / "Music");
        std::filesystem::create_directories(folder_.Path() / "game" / "Sound");
        WriteAudioGame(folder_ / "game");
    }

    // Runs a test play (no logos, no title picture or music; New Game at
    // once) for `frames` frames and gives back the recording.
    std::vector<float> RecordRun(int frames) { return RecordRunOf(folder_ / "game", frames); }

    std::vector<float> RecordRunOf(const std::string& game, int frames) {
        const std::string recording = folder_ / "run.wav";
        const std::string input = folder_.Write("newgame.input", "40 tap decision\n");
        std::vector<std::string> arguments = {
            "vandrel",        "--game",  game,      "--headless", "--frames", std::to_string(frames),
            "--record-audio", recording, "--input", input,        "TestPlay", "HideTitle"};
        std::vector<char*> argv;
        argv.reserve(arguments.size());
        for (auto& argument : arguments) argv.push_back(argument.data());
        std::ostringstream out, err;
        EXPECT_EQ(RunPlayer(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
        const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(recording);
        return vandrel::testing::ReadRecording(std::string(bytes.begin(), bytes.end()));
    }

    vandrel::testing::TempFolder folder_;
};

TEST_F(AudioRecordingTest, MusicAndASoundInEveryFormatAreHeardAtTheirPitch) {
    for (const tools::AudioFormat& format : tools::AudioFormats()) {
        std::filesystem::remove_all(folder_.Path() / "game" / "Music");
        std::filesystem::remove_all(folder_.Path() / "game" / "Sound");
        std::filesystem::create_directories(folder_.Path() / "game" / "Music");
        std::filesystem::create_directories(folder_.Path() / "game" / "Sound");
        const std::string extension = std::string(".") + format.Extension;
        tools::WriteTone(folder_ / ("game/Music/Tune" + extension), format, MusicPitch, 1.0, Level);
        tools::WriteTone(folder_ / ("game/Sound/Chime" + extension), format, SoundPitch, 4.0, Level);
        const std::vector<float> samples = RecordRun(280);
        ASSERT_EQ(samples.size(), 280 * 735 * 2U) << format.Name << ": a frame of sound for every frame";
        // The map shows from about frame 145; in the last second the music
        // has looped, and the sound still plays.
        const std::vector<float> last(samples.end() - 2 * 44100, samples.end());
        for (const int channel : {0, 1}) {
            EXPECT_NEAR(vandrel::testing::ToneAmplitude(last, channel, MusicPitch), Level, 0.1) << format.Name;
            EXPECT_NEAR(vandrel::testing::ToneAmplitude(last, channel, SoundPitch), Level, 0.1) << format.Name;
            EXPECT_LT(vandrel::testing::ToneAmplitude(last, channel, 550), 0.05) << format.Name;
        }
    }
}

// The MIDI piece plays A4 for half a second, then from its loop mark E5 for
// half a second; after its end only E5 comes back.
TEST_F(AudioRecordingTest, MidiMusicLoopsFromItsMark) {
    folder_.Write("game/Music/Tune.mid", vandrel::testing::TwoNoteMidi(true));
    const std::vector<float> samples = RecordRun(330);
    const auto stretch = [&](int fromFrame, int frames) {
        const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(fromFrame) * 735 * 2;
        return std::vector<float>(begin, begin + static_cast<std::ptrdiff_t>(frames) * 735 * 2);
    };
    // The music starts about frame 145: find the first audible frame.
    int start = 0;
    while (start < 330 && vandrel::testing::Energy(stretch(start, 1)) == 0) ++start;
    ASSERT_LT(start, 200) << "the music started";
    const std::vector<float> intro = stretch(start + 5, 20);
    const std::vector<float> afterMark = stretch(start + 35, 20);
    const std::vector<float> secondPass = stretch(start + 65, 20);
    const std::vector<float> thirdPass = stretch(start + 95, 20);
    using vandrel::testing::A4, vandrel::testing::E5, vandrel::testing::ToneAmplitude;
    EXPECT_GT(ToneAmplitude(intro, 0, A4), 4 * ToneAmplitude(intro, 0, E5));
    for (const auto* pass : {&afterMark, &secondPass, &thirdPass}) {
        EXPECT_GT(ToneAmplitude(*pass, 0, E5), 4 * ToneAmplitude(*pass, 0, A4));
    }
    // Every pass after the end sounds as the part after the mark did the
    // first time, within a tenth in loudness (the synthesiser's reverb
    // differs a little).
    const double first = vandrel::testing::Energy(afterMark);
    EXPECT_NEAR(vandrel::testing::Energy(secondPass), first, first * 0.1);
    EXPECT_NEAR(vandrel::testing::Energy(thirdPass), first, first * 0.1);
}

// The game's font sounds A4 at 1000 Hz, where a General MIDI font sounds
// 440 Hz; the game and its font are read from the archive in place.
TEST_F(AudioRecordingTest, AGameInAnArchivePlaysItsMidiMusicWithItsOwnSoundFont) {
    constexpr double fontA4 = 1000;
    folder_.Write("game/Music/Tune.mid", vandrel::testing::TwoNoteMidi(false));
    folder_.Write("game/Sine.sf2", vandrel::testing::SineSoundFont(fontA4));
    const std::string archive = folder_ / "Game.zip";
    vandrel::testing::WriteZip(archive, vandrel::testing::FolderAsZipEntries(folder_ / "game", "Game"));
    std::filesystem::remove_all(folder_.Path() / "game");
    const std::vector<float> samples = RecordRunOf(archive, 240);
    // The music starts about frame 145 and loops each second, A4 in its
    // first half.
    const std::vector<float> last(samples.end() - 44100 * 2, samples.end());
    using vandrel::testing::A4, vandrel::testing::ToneAmplitude;
    EXPECT_GT(ToneAmplitude(last, 0, fontA4), 4 * ToneAmplitude(last, 0, A4));
}

TEST_F(AudioRecordingTest, TheFirstExtensionListedWinsWhenSeveralFilesAnswerAName) {
    tools::WriteTone(folder_ / "game/Music/Tune.ogg", tools::AudioFormatNamed("Ogg Vorbis"), 330, 1.0, Level);
    tools::WriteTone(folder_ / "game/Music/Tune.wav", tools::AudioFormatNamed("wave PCM 16-bit"), MusicPitch, 1.0,
                     Level);
    const std::vector<float> samples = RecordRun(240);
    const std::vector<float> last(samples.end() - 44100, samples.end());
    EXPECT_NEAR(vandrel::testing::ToneAmplitude(last, 0, MusicPitch), Level, 0.1) << "the wave file";
    EXPECT_LT(vandrel::testing::ToneAmplitude(last, 0, 330), 0.05) << "not the Ogg file";
}

// The demo's compressed music and ADPCM thunder, written by its build, play
// through the player's own decoders.
TEST(DemoAudioTest, TheDemosMusicAndSoundsPlay) {
    const std::string demo = std::string(VANDREL_BINARY_DIR) + "/demo/";
    platform::HeadlessAudio audio;
    audio.Open();
    const auto secondOfSound = [&audio] {
        double energy = 0;
        for (int frame = 0; frame < 60; ++frame) {
            audio.FrameElapsed();
            energy += vandrel::testing::Energy(audio.LastFrame());
        }
        return energy;
    };
    for (const char* music : {"Music/Skirmish.mp3", "Music/Fanfare.ogg"}) {
        audio.PlayMusic(demo + music);
        EXPECT_GT(secondOfSound(), 100) << music;
    }
    audio.StopMusic();
    audio.PlaySound(demo + "Sound/Thunder.wav", 100, 100, 50);
    EXPECT_GT(secondOfSound(), 100) << "the thunder";
}

}  // namespace
}  // namespace vandrel::player
