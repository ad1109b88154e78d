/*
 * Tests the Mixer and PCM decoding. Music and effect sources are mixed into interleaved stereo
 * float frames at MixerRate; volume changes ramp, effect voices are limited and reused, player
 * volumes scale by the square of their percent, and the sum is clipped. PcmSource is checked for
 * resampling by source rate and tempo, and the wave decoder for sample formats, malformed files
 * and chunk sizes larger than the file. Constant-valued buffers make each mixed sample
 * predictable.
 */
#include "platform/Mixer.h"

#include <gtest/gtest.h>

#include "platform/AudioFileDecoder.h"
#include "platform/AudioFixtures.h"
#include "platform/TestHelpers.h"

namespace vandrel::platform {
namespace {

// Samples interleave left and right, so there are frames * 2 values, all equal to value. For
// example, Constant(0.5f, MixerRate) is one second of 0.5 at the mixer's rate.
std::shared_ptr<const PcmBuffer> Constant(float value, std::size_t frames, int rate = MixerRate) {
    auto buffer = std::make_shared<PcmBuffer>();
    buffer->Rate = rate;
    buffer->Samples.assign(frames * 2, value);
    return buffer;
}

// Two floats per frame, so out[2 * n] is the left sample of frame n.
std::vector<float> MixFrames(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(MixerTest, GainChangesRampInsteadOfJumping) {
    Mixer mixer;
    mixer.StartMusic([] { return std::make_unique<PcmSource>(Constant(0.5f, MixerRate), true); });
    // Mixing and discarding these frames lets the music's start ramp finish, so the volume change
    // begins from full level.
    MixFrames(mixer, 1000);  // past the start ramp
    mixer.SetMusicVolume(0);
    const std::vector<float> out = MixFrames(mixer, 1000);
    EXPECT_GT(out[0], 0.49f) << "no jump to silence";
    EXPECT_GT(out[2 * 200], 0.1f) << "still on the way down";
    EXPECT_EQ(out[2 * 450], 0.0f) << "silent after about 10 ms";
    // Left samples only. Each step down may be at most 0.5 / 400, so falling from 0.5 to 0 takes
    // at least 400 frames; the earlier check requires silence by frame 450.
    for (std::size_t i = 2; i < out.size(); i += 2) ASSERT_LE(out[i - 2] - out[i], 0.5f / 400) << i;
}

TEST(MixerTest, EffectVoicesAreReusedOldestFirst) {
    Mixer mixer;
    // Seventeen effects are started on Mixer::EffectVoices voices. The count check shows the extra
    // effect takes over a voice instead of adding one, and the first effect started is the oldest.
    for (int i = 0; i < 17; ++i) {
        // The first one is quiet and long; it is the one to give way.
        mixer.PlayEffect(std::make_unique<PcmSource>(Constant(i == 0 ? 0.001f : 0.01f, MixerRate), false), 100, 100,
                         50);
    }
    EXPECT_EQ(mixer.ActiveEffects(), Mixer::EffectVoices);
    const std::vector<float> out = MixFrames(mixer, 1000);
    // out[1998] is the left sample of the last frame, 999. Sixteen voices at 0.01 sum to 0.16; if
    // the 0.001 voice were still playing, the sum would be 0.161.
    EXPECT_NEAR(out[1998], 16 * 0.01f, 1e-4f) << "sixteen loud voices, the quiet one replaced";
    mixer.StopEffects();
    EXPECT_EQ(mixer.ActiveEffects(), 0U);
}

TEST(MixerTest, PlayerVolumesScaleMusicAndSoundsApart) {
    const struct {
        int Music, Sound;
        float Expected;  // 0.4 of music plus 0.2 of sound, each by the square of its percent
    } cases[] = {
        {100, 100, 0.6f},
        {50, 0, 0.1f},
        {100, 50, 0.45f},
        {0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        Mixer mixer;
        mixer.SetPlayerVolumes(c.Music, c.Sound);
        mixer.StartMusic([] { return std::make_unique<PcmSource>(Constant(0.4f, MixerRate), true); });
        mixer.PlayEffect(std::make_unique<PcmSource>(Constant(0.2f, MixerRate), false), 100, 100, 50);
        const std::vector<float> out = MixFrames(mixer, 1000);
        EXPECT_NEAR(out[1998], c.Expected, 1e-4f) << c.Music << "/" << c.Sound;
    }
}

// Four sources of 0.9 would sum to 3.6; every mixed sample must still be at most 1.0.
TEST(MixerTest, LoudMixIsClipped) {
    Mixer mixer;
    for (int i = 0; i < 4; ++i)
        mixer.PlayEffect(std::make_unique<PcmSource>(Constant(0.9f, 2000), false), 100, 100, 50);
    for (float sample : MixFrames(mixer, 1000)) ASSERT_LE(sample, 1.0f);
}

// Each source holds a tenth of a second at its own rate (rate / 10 frames). At tempo 100 it
// therefore lasts 4410 output frames whatever its rate, so MixerRate is 44100. Tempo 200 plays
// twice as fast (2205 frames), tempo 50 half as fast (8820). Render returns the frames it
// produced, which is fewer than the 20000 asked for once a non-looping source ends.
TEST(MixerTest, ResamplesForRateAndTempo) {
    const struct {
        const char* name;
        int rate;
        int tempo;
        std::size_t expectedFrames;  // output frames until the sound ends
    } cases[] = {
        {"same rate", MixerRate, 100, 4410},
        {"half rate lasts as long", MixerRate / 2, 100, 4410},
        {"tempo 200 halves", MixerRate, 200, 2205},
        {"tempo 50 doubles", MixerRate, 50, 8820},
    };
    for (const auto& c : cases) {
        PcmSource source(Constant(0.5f, static_cast<std::size_t>(c.rate) / 10, c.rate), false);
        source.SetTempo(c.tempo);
        std::vector<float> out(20000 * 2);
        EXPECT_EQ(source.Render(out.data(), 20000), c.expectedFrames) << c.name;
    }
}

// DecodeWholeFile reads from a path, so the bytes are written to a file in a temporary folder
// first.
std::shared_ptr<const PcmBuffer> DecodeBytes(const std::string& bytes) {
    const testing::TempFolder folder;
    return DecodeWholeFile(folder.Write("sound.wav", bytes));
}

TEST(WaveDecoderTest, DecodesToStereoFloat) {
    const struct {
        const char* name;
        int rate, channels, bits;
        float left, right;  // of every frame
    } cases[] = {
        {"16-bit mono", 22050, 1, 16, 0.5f, 0.5f},
        {"16-bit stereo", 44100, 2, 16, 0.25f, -0.5f},
        {"8-bit mono", 11025, 1, 8, -0.5f, -0.5f},
    };
    // Samples[10] and [11] are the left and right of frame 5. Mono input must appear on both
    // channels, and 8- and 16-bit samples must come back within 0.01 of the values written.
    for (const auto& c : cases) {
        const std::string file = testing::WaveFile(c.rate, c.channels, c.bits, 100, [&](std::size_t, int channel) {
            return channel == 0 ? c.left : c.right;
        });
        const auto buffer = DecodeBytes(file);
        ASSERT_NE(buffer, nullptr) << c.name;
        EXPECT_EQ(buffer->Rate, c.rate) << c.name;
        ASSERT_EQ(buffer->Frames(), 100U) << c.name;
        EXPECT_NEAR(buffer->Samples[10], c.left, 0.01f) << c.name;
        EXPECT_NEAR(buffer->Samples[11], c.right, 0.01f) << c.name;
    }
}

// Each malformed input must give nullptr rather than throw. In the standard 44-byte wave header,
// offset 22 holds the channel count and offset 40 the data size. So "zero channels" clears that
// count, and "empty data chunk" ends the file with a data size of 0 and no samples.
TEST(WaveDecoderTest, RejectsWhatIsNoWave) {
    const std::string good = testing::ToneWave(0.1);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"MIDI", testing::MidiFile()},
        {"header only", good.substr(0, 12)},
        {"format chunk cut", good.substr(0, 30)},
        {"zero channels", good.substr(0, 22) + std::string("\0\0", 2) + good.substr(24)},
        {"empty data chunk", good.substr(0, 40) + std::string(4, '\0')},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeBytes(c.bytes), nullptr) << c.name;
}

TEST(WaveDecoderTest, SizesBeyondTheFileAreCut) {
    // 100 frames of 16-bit mono whose chunk sizes claim about 3 GB: the
    // decoder plays what is there instead of reserving what is claimed.
    std::string file = testing::WaveFile(22050, 1, 16, 100, [](std::size_t, int) { return 0.5; });
    // Offset 4 is the RIFF size and offset 40 the data chunk size; both are overwritten with
    // values far beyond the file's length.
    file.replace(4, 4, std::string("\xf0\xff\xff\xff", 4));   // RIFF size
    file.replace(40, 4, std::string("\x00\x00\x00\xb8", 4));  // data size
    const auto buffer = DecodeBytes(file);
    ASSERT_NE(buffer, nullptr);
    // All 100 frames that are actually present come back.
    EXPECT_EQ(buffer->Frames(), 100U);
}

}  // namespace
}  // namespace vandrel::platform
