/*
 * Checks the movie player from end to end. A fixture encoder writes a one-second movie, and
 * CreateMovie opens it, sometimes through a mounted zip archive. ShowAt then draws the picture due
 * at a given time into a rectangle of a 16-bit pixel target. Sound goes through a HeadlessAudio
 * mixer: FrameElapsed mixes one frame, and LastFrame is measured for energy. Once Open has failed,
 * or the movie has run out, ShowAt returns false.
 */
#include "platform/Movie.h"

#include <gtest/gtest.h>

#include "platform/ArchiveMounts.h"
#include "platform/AudioFixtures.h"
#include "platform/HeadlessAudio.h"
#include "platform/MovieFixture.h"
#include "platform/TestHelpers.h"
#include "platform/ZipFixture.h"

namespace vandrel::platform {
namespace {

using testing::ColourOf;
using testing::DominantColour;
using testing::Encoder;
using testing::EncoderSetup;
using testing::FramesPerSecond;
using testing::MovieHeight;
using testing::MovieWidth;

// The container, and whether the movie lies in a zip archive (read from
// memory, with the seeks a demuxer makes).
class MoviePlaybackTest : public ::testing::TestWithParam<std::tuple<EncoderSetup, bool>> {};

// Time steps in sixtieths of a second for up to 120 calls, so a one-second movie should end near
// frame 60.
TEST_P(MoviePlaybackTest, PicturesAndSoundReachTheirTargets) {
    testing::TempFolder temp;
    std::string path = temp / "movie.bin";
    Encoder(path, std::get<0>(GetParam())).WriteOneSecond();
    if (std::get<1>(GetParam())) {
        testing::WriteZip(temp / "game.zip", {{"Game/Movie/movie.bin", testing::ReadBytes(path)}});
        // The path becomes the archive's mount prefix plus the entry name, so Open gets a name
        // that exists only inside the mounted archive.
        path = MountArchive(temp / "game.zip") + "Game/Movie/movie.bin";
    }

    HeadlessAudio audio;
    audio.Open();
    const auto movie = CreateMovie(&audio);
    ASSERT_TRUE(movie->Open(path)) << movie->Error();
    EXPECT_EQ(movie->Width(), MovieWidth);
    EXPECT_EQ(movie->Height(), MovieHeight);

    // Every pixel outside the rectangle must still hold this sentinel when playback ends.
    constexpr std::uint16_t Untouched = 0x1234;
    std::vector<std::uint16_t> board(320 * 240, Untouched);
    // The fields are pixels, width, height and pitch in pixels; here the 320 by 240 board is
    // tightly packed.
    const PixelTarget target{board.data(), 320, 240, 320};
    // The fields are left, top, width and height, so the picture covers columns 10 to 169 and rows
    // 20 to 139.
    const MovieRect rect{10, 20, 160, 120};
    int endFrame = -1;
    int audibleFrames = 0;
    for (int frame = 0; frame < 120 && endFrame < 0; ++frame) {
        const double seconds = frame / 60.0;
        if (!movie->ShowAt(seconds, target, rect)) {
            endFrame = frame;
            break;
        }
        const int picture = static_cast<int>(seconds * FramesPerSecond);
        // Away from the changes of colour, the picture shows the colour due.
        if (picture % 5 != 0 && picture % 5 != 4) {
            // This is the centre of the rectangle: row 20 + 120/2 and column 10 + 160/2.
            EXPECT_EQ(DominantColour(board[(20 + 60) * 320 + 10 + 80]), ColourOf(picture)) << "frame " << frame;
            EXPECT_EQ(DominantColour(board[20 * 320 + 10]), ColourOf(picture)) << "top left corner";
            // Row 139 and column 169 are the last ones inside the rectangle, so the picture must
            // reach its far edges.
            EXPECT_EQ(DominantColour(board[139 * 320 + 169]), ColourOf(picture)) << "bottom right corner";
        }
        audio.FrameElapsed();
        if (testing::Energy(audio.LastFrame()) > 0) ++audibleFrames;
    }
    // Any end from frame 59 to frame 65 is accepted.
    EXPECT_NEAR(endFrame, 62, 3) << "ends after its one second";
    EXPECT_GT(audibleFrames, 45) << "the sound plays through the mixer";
    // Drawing must never spill past the rectangle, so each outside pixel must equal the sentinel
    // exactly.
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (x >= 10 && x < 170 && y >= 20 && y < 140) continue;
            ASSERT_EQ(board[y * 320 + x], Untouched) << x << "," << y;
        }
    }
}

// Two containers, each read once from a plain file and once from a zip, give four instances; the
// archive runs get the suffix _in_archive.
INSTANTIATE_TEST_SUITE_P(
    Containers, MoviePlaybackTest,
    ::testing::Combine(
        ::testing::Values(EncoderSetup{"avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 22050},
                          EncoderSetup{"mpeg", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP2, AV_SAMPLE_FMT_S16, 44100}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).container) + (std::get<1>(info.param) ? "_in_archive" : "");
    });

// The rectangle starts 10 pixels left of the target and would reach row 67 of a 30-row target.
// Only columns 0 to 31 of rows 20 to 29 may be drawn.
TEST(MovieTest, RectangleIsClippedToTheTarget) {
    testing::TempFolder temp;
    const std::string path = temp / "movie.avi";
    Encoder(path, {"avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 22050}).WriteOneSecond();
    const auto movie = CreateMovie(nullptr);
    ASSERT_TRUE(movie->Open(path)) << movie->Error();
    // A target with a wider pitch than its width: the padding stays untouched.
    std::vector<std::uint16_t> pixels(40 * 30, 0);
    const PixelTarget target{pixels.data(), 32, 30, 40};
    EXPECT_TRUE(movie->ShowAt(0.05, target, {-10, 20, 64, 48}));
    // Column 0 of row 25 lies inside the clipped area, and column 31 of row 29 is its bottom-right
    // corner.
    EXPECT_EQ(DominantColour(pixels[25 * 40 + 0]), 0);
    EXPECT_EQ(DominantColour(pixels[29 * 40 + 31]), 0);
    // Column 32 falls in the pitch padding, so it is checked as a raw value, not as a colour.
    EXPECT_EQ(pixels[25 * 40 + 32], 0) << "beyond the width";
    EXPECT_EQ(pixels[19 * 40 + 5], 0) << "above the rectangle";
}

// The list and playlist files name the real movie, and the protocol and URL cases point away from
// the local file system. Each input must fail to open and leave a non-empty error.
TEST(MovieTest, OnlyLocalMovieFilesOpen) {
    testing::TempFolder temp;
    const std::string movie = temp / "movie.avi";
    Encoder(movie, {"avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 22050}).WriteOneSecond();
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", temp / "missing.avi"},
        {"garbage", temp.Write("garbage.avi", std::string(4096, '\x5a'))},
        {"wave file", temp.Write("sound.avi", testing::ToneWave(0.2))},
        {"concatenation list naming other files",
         temp.Write("list.avi", "ffconcat version 1.0\nfile '" + movie + "'\n")},
        {"HLS playlist", temp.Write("list.mpg", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + movie + "\n")},
        {"another protocol", "concat:" + movie + "|" + movie},
        {"a URL", "http://127.0.0.1:9/movie.avi"},
    };
    for (const auto& c : cases) {
        const auto player = CreateMovie(nullptr);
        EXPECT_FALSE(player->Open(c.path)) << c.name;
        EXPECT_FALSE(player->Error().empty()) << c.name;
        // With a null target and an empty rectangle, ShowAt after a failed Open must return false
        // without drawing.
        const PixelTarget target{nullptr, 0, 0, 0};
        EXPECT_FALSE(player->ShowAt(0, target, {})) << c.name;
    }
}

TEST(MovieTest, PauseHoldsTheSoundAndStopEndsIt) {
    testing::TempFolder temp;
    const std::string path = temp / "movie.avi";
    Encoder(path, {"avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 22050}).WriteOneSecond();
    HeadlessAudio audio;
    audio.Open();
    const auto movie = CreateMovie(&audio);
    ASSERT_TRUE(movie->Open(path));
    std::vector<std::uint16_t> board(320 * 240);
    // This first ShowAt starts the sound, so one mixed frame later there is energy.
    movie->ShowAt(0, {board.data(), 320, 240, 320}, {0, 0, 320, 240});
    audio.FrameElapsed();
    EXPECT_GT(testing::Energy(audio.LastFrame()), 0);
    // Paused, the sound falls silent and goes on where it was.
    movie->SetPaused(true);
    for (int frame = 0; frame < 30; ++frame) {
        audio.FrameElapsed();
        EXPECT_EQ(testing::Energy(audio.LastFrame()), 0) << "paused, frame " << frame;
        // While paused, the movie's sound stays the mixer's one active effect; Stop is what
        // removes it.
        EXPECT_EQ(audio.GetMixer().ActiveEffects(), 1U) << "a pause is no end";
    }
    movie->SetPaused(false);
    audio.FrameElapsed();
    EXPECT_GT(testing::Energy(audio.LastFrame()), 0);
    movie->Stop();
    audio.FrameElapsed();
    EXPECT_EQ(testing::Energy(audio.LastFrame()), 0);
    EXPECT_EQ(audio.GetMixer().ActiveEffects(), 0U);
}

}  // namespace
}  // namespace vandrel::platform
