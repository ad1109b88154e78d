#include "app/player/MoviePlayback.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <vector>

#include "app/player/GameMain.h"
#include "app/player/SceneSet.h"
#include "data/LD_Map.h"
#include "game/GameTestSupport.h"
#include "platform/AudioFixtures.h"
#include "platform/HeadlessAudio.h"
#include "platform/MovieFixture.h"
#include "script/EventCode.h"

namespace vandrel::player {
namespace {

using platform::Event;
using platform::EventType;
using platform::Key;
using vandrel::testing::HeadlessGame;

// A movie of `seconds` that records what the player asks of it.
class FakeMovie final : public platform::Movie {
public:
    explicit FakeMovie(double seconds, bool opens = true) : length_(seconds), opens_(opens) {}

    bool Open(const std::string& path) override {
        opened = path;
        return opens_;
    }
    [[nodiscard]] const std::string& Error() const override { return error_; }
    [[nodiscard]] int Width() const override { return 8; }
    [[nodiscard]] int Height() const override { return 8; }
    bool ShowAt(double seconds, const platform::PixelTarget& target, const platform::MovieRect& rect) override {
        times.push_back(seconds);
        lastRect = rect;
        if (target.Pixels != nullptr && rect.X >= 0 && rect.Y >= 0 && rect.X < target.Width && rect.Y < target.Height) {
            target.Pixels[rect.Y * target.Pitch + rect.X] = 0xF800;
        }
        return seconds < length_;
    }
    void SetPaused(bool paused) override { pauses.push_back(paused); }
    void Stop() override {
        ++stops;
        if (stopsOut != nullptr) ++*stopsOut;
    }

    std::string opened;
    std::vector<double> times;
    std::vector<bool> pauses;
    platform::MovieRect lastRect;
    int stops = 0;
    // Counts the stops also where the test outlives the movie.
    int* stopsOut = nullptr;

private:
    double length_;
    bool opens_;
    std::string error_ = "cannot open movie x.avi: Invalid data found when processing input";
};

shell::RunFlags SeededFlags() {
    shell::RunFlags flags;
    flags.Seed = 7;
    return flags;
}

// Without the logos the title's window is ready well before this frame;
// a decision press there starts a new game.
constexpr int kNewGameFrame = 60;

Event KeyEvent(EventType type, Key key) {
    Event event;
    event.Type = type;
    event.KeyCode = key;
    return event;
}

Event Simple(EventType type) {
    Event event;
    event.Type = type;
    return event;
}

// The display's first frame is due at once; a game that plays a movie has
// long been on its frame schedule.
void RunOneFrame(HeadlessGame& player) { player.draw.WaitFrame(); }

// Plays `movie` in a headless display, queuing events[n] for the frame wait
// that ends frame n of the playback.
void Play(HeadlessGame& player, FakeMovie& movie, const std::vector<std::vector<Event>>& events = {},
          const OwnEventFilter& ownEvent = {}) {
    RunOneFrame(player);
    player.draw.OnFrameEnd = [&, start = player.draw.FramesWaited()](std::int64_t frame) {
        const auto n = static_cast<std::size_t>(frame - start);
        if (n < events.size()) {
            for (const Event& event : events[n]) player.events.Push(event);
        }
    };
    PlayMovieBlocking(player.draw, movie, "/game/Movie/x.avi", {40, 30, 200, 150}, ownEvent);
    player.draw.OnFrameEnd = nullptr;
}

TEST(MoviePlaybackTest, OnePictureAFrameOnTheFrameClockIntoItsRectangle) {
    HeadlessGame player(SeededFlags());
    FakeMovie movie(0.51);
    Play(player, movie);
    EXPECT_EQ(movie.opened, "/game/Movie/x.avi");
    // Frames of 1/60 s: the clock moves 16 or 17 ms a wait.
    ASSERT_EQ(movie.times.size(), 32U) << "until the movie says it has ended";
    for (std::size_t n = 0; n < movie.times.size(); ++n) {
        EXPECT_NEAR(movie.times[n], static_cast<double>(n) / 60, 0.0011) << "picture " << n;
    }
    EXPECT_EQ(movie.lastRect.X, 40);
    EXPECT_EQ(movie.lastRect.Y, 30);
    EXPECT_EQ(movie.lastRect.Width, 160);
    EXPECT_EQ(movie.lastRect.Height, 120);
    EXPECT_EQ(player.Screen().ScanLine(30)[40], 0xF800) << "drawn on the screen board";
    EXPECT_EQ(player.display.LastBoard()[30 * 320 + 40], 0xF800) << "and presented";
    EXPECT_EQ(movie.stops, 1);
}

TEST(MoviePlaybackTest, AKeyAClickOrAPadButtonEndsIt) {
    const struct {
        const char* name;
        Event event;
        bool aborts;
    } cases[] = {
        {"a letter key", KeyEvent(EventType::KeyDown, Key::Z), true},
        {"the escape key", KeyEvent(EventType::KeyDown, Key::Escape), true},
        {"a mouse click", Simple(EventType::MouseButtonDown), true},
        {"a pad button",
         [] {
             Event e = Simple(EventType::PadButtonDown);
             e.Button = platform::PadButton::A;
             return e;
         }(),
         true},
        {"F5 changes the zoom only", KeyEvent(EventType::KeyDown, Key::F5), false},
        {"a key released", KeyEvent(EventType::KeyUp, Key::Z), false},
        {"a key held from before repeats",
         [] {
             Event e = KeyEvent(EventType::KeyDown, Key::Z);
             e.Repeat = true;
             return e;
         }(),
         false},
        // The player's own keys, as the filter below names them: the
        // screenshot key and the fast-forward button.
        {"the screenshot key", KeyEvent(EventType::KeyDown, Key::F11), false},
        {"the fast-forward button",
         [] {
             Event e = Simple(EventType::PadButtonDown);
             e.Button = platform::PadButton::RightShoulder;
             return e;
         }(),
         false},
    };
    const OwnEventFilter ownEvent = [](const Event& e) {
        return (e.Type == EventType::KeyDown && e.KeyCode == Key::F11) ||
               (e.Type == EventType::PadButtonDown && e.Button == platform::PadButton::RightShoulder);
    };
    for (const auto& c : cases) {
        HeadlessGame player(SeededFlags());
        FakeMovie movie(1.01);
        std::vector<std::vector<Event>> events(10);
        events[9] = {c.event};
        Play(player, movie, events, ownEvent);
        EXPECT_EQ(movie.times.size(), c.aborts ? 10U : 62U) << c.name;
        EXPECT_EQ(movie.stops, 1) << c.name;
    }
}

TEST(MoviePlaybackTest, PausesWhileTheWindowIsInactive) {
    HeadlessGame player(SeededFlags());
    FakeMovie movie(0.51);
    RunOneFrame(player);
    player.draw.OnFrameEnd = [&, start = player.draw.FramesWaited()](std::int64_t frame) {
        const auto n = static_cast<std::size_t>(frame - start);
        if (n == 4) {
            player.events.Push(Simple(EventType::FocusLost));
        } else if (n == 5) {
            // A long time passes before the window comes back.
            player.clock.Advance(5000);
            player.events.Push(Simple(EventType::FocusGained));
        }
    };
    PlayMovieBlocking(player.draw, movie, "x.avi", {0, 0, 320, 240});
    EXPECT_EQ(movie.pauses, (std::vector<bool>{true, false}));
    // The time away does not count: one frame's time a wait, as without it.
    for (std::size_t n = 1; n < movie.times.size(); ++n) {
        EXPECT_NEAR(movie.times[n] - movie.times[n - 1], 1.0 / 60, 0.0011) << "picture " << n;
    }
    EXPECT_EQ(movie.times.size(), 32U);
}

TEST(MoviePlaybackTest, AMovieThatDoesNotOpenRaisesItsError) {
    HeadlessGame player(SeededFlags());
    FakeMovie movie(1.0, false);
    try {
        PlayMovieBlocking(player.draw, movie, "x.avi", {0, 0, 320, 240});
        FAIL() << "expected an error";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Movie Error(cannot open movie x.avi: Invalid data found when processing input)");
    }
    EXPECT_TRUE(movie.times.empty());
    EXPECT_EQ(player.draw.FramesWaited(), 0) << "no frame passed";
}

TEST(MoviePlaybackTest, TheDisplayPlaysThroughTheInstalledPlayerAndClampsItsRectangle) {
    HeadlessGame player(SeededFlags());
    int stops = 0;
    InstallMoviePlayer(player.draw, [&stops] {
        auto movie = std::make_unique<FakeMovie>(0.1);
        movie->stopsOut = &stops;
        return movie;
    });
    std::optional<OrvaleRect> during;
    player.draw.OnFrameEnd = [&](std::int64_t) { during = player.draw.MovieRect(); };
    player.draw.PlayMovie("x.avi", 2000000000, 5, 2000000000, 10);
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->Left, 2000000000);
    EXPECT_EQ(during->Right, 1 << 30) << "no overflow";
    EXPECT_EQ(during->Bottom, 15);
    EXPECT_FALSE(player.draw.MoviePlaying());
    EXPECT_EQ(stops, 1);
}

// --- a movie from an event in a running game ---

constexpr int kLeft = 40, kTop = 30, kWidth = 160, kHeight = 120;

// A game whose start map has an autostart event: wave music, a wait, the
// movie, then the event erases itself.
void WriteMovieGame(const std::string& folder) {
    vandrel::testing::WriteSmallGame(folder, true);
    TLcfMap map;
    map.ResizeLayers();
    TLcfEventItem& event = map.Events.Obtain(1);
    TLcfEventPageItem& page = *event.Pages.Items(0);
    page.Trigger = static_cast<std::uint8_t>(TEventTrigger::Autostart);
    page.Script.Clear();
    const auto add = [&page](TEventCode code, std::initializer_list<int> params, const std::string& text = {}) {
        vandrel::testing::AddScriptLine(page, code, params, text);
    };
    add(TEventCode::PlayMusic, {0, 100, 100, 50}, "tone");
    add(TEventCode::Wait, {1});
    add(TEventCode::PlayMovie, {0, kLeft, kTop, kWidth, kHeight}, "clip");
    add(TEventCode::EraseEvent, {});
    page.Script.AddLine();  // the end marker
    map.SaveToFile(folder + "/Map0001.lmu");
    std::filesystem::create_directories(folder + "/Music");
    std::ofstream(folder + "/Music/tone.wav", std::ios::binary) << vandrel::testing::ToneWave(10.0);
    std::filesystem::create_directories(folder + "/Movie");
    vandrel::testing::Encoder(folder + "/Movie/clip.avi", vandrel::testing::kAviSetup).WriteOneSecond();
}

struct FrameSeen {
    bool moviePlaying = false;
    bool musicPlaying = false;
    std::uint16_t centre = 0;   // the middle of the movie's rectangle
    std::uint16_t outside = 0;  // a pixel beside it
};

// Runs the game with the movie player installed for `frames` frames,
// pressing `key` at the end of frame `keyFrame` (none when negative).
std::vector<FrameSeen> RunMovieGame(HeadlessGame& player, int frames, int keyFrame = -1) {
    WriteMovieGame((player.folder.Path() / "game").string());
    player.flags.ShowLogos = false;
    player.game->Show();
    InstallScenes(*player.game);
    InstallMoviePlayer(player.draw, [&player] { return platform::CreateMovie(player.audio); });
    std::vector<FrameSeen> seen;
    player.draw.OnFrameEnd = [&](std::int64_t frame) {
        player.game->Audio().FrameElapsed();
        const TOrvaleBoard& screen = player.Screen();
        seen.push_back({player.draw.MoviePlaying(), player.audio->MusicPlaying(),
                        screen.ScanLine(kTop + kHeight / 2)[kLeft + kWidth / 2], screen.ScanLine(kTop + 5)[kLeft - 3]});
        if (frame == kNewGameFrame) player.events.Push(KeyEvent(EventType::KeyDown, Key::Z));
        if (frame == kNewGameFrame + 1) player.events.Push(KeyEvent(EventType::KeyUp, Key::Z));
        if (frame == keyFrame) player.events.Push(KeyEvent(EventType::KeyDown, Key::X));
        if (frame + 1 >= frames) throw EOrvaleDrawAbort();
    };
    EXPECT_THROW(OrvaleDrawMain(*player.game), EOrvaleDrawAbort);
    return seen;
}

// The frames on which the movie played, as [first, last].
std::pair<int, int> MovieFrames(const std::vector<FrameSeen>& seen) {
    int first = -1, last = -1;
    for (int n = 0; n < static_cast<int>(seen.size()); ++n) {
        if (!seen[n].moviePlaying) continue;
        if (first < 0) first = n;
        last = n;
    }
    return {first, last};
}

TEST(MoviePlaybackTest, AnEventPlaysTheMovieOverTheMapWithTheWaveMusicStoppedAndRestarted) {
    HeadlessGame player(SeededFlags());
    const std::vector<FrameSeen> seen = RunMovieGame(player, 400);
    const auto [first, last] = MovieFrames(seen);
    ASSERT_GE(first, 1) << "the movie played";
    // One second at 60 frames a second, give or take the last picture's time.
    EXPECT_NEAR(last - first + 1, 61, 3);
    EXPECT_TRUE(seen[first - 1].musicPlaying) << "the wave music played before";
    for (int n = first; n <= last; ++n) {
        EXPECT_FALSE(seen[n].musicPlaying) << "stopped during the movie, frame " << n;
        // Pictures change colour every 12 frames (a fifth of a second);
        // away from the changes the middle shows the colour due.
        const int picture = (n - first) * 25 / 60;
        if (picture % 5 != 0 && picture % 5 != 4) {
            EXPECT_EQ(vandrel::testing::DominantColour(seen[n].centre), vandrel::testing::ColourOf(picture))
                << "frame " << n;
        }
        EXPECT_NE(seen[n].centre, seen[n].outside) << "only the rectangle shows the movie, frame " << n;
    }
    EXPECT_TRUE(seen[last + 1].musicPlaying) << "the wave music plays again afterwards";
    // From its start: played twice in all.
    const auto& calls = player.audio->Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) {
                                return call.starts_with("PlayMusic") && call.ends_with("tone.wav");
                            }),
              2);
}

TEST(MoviePlaybackTest, AKeyEndsTheMovieOfAnEvent) {
    HeadlessGame reference(SeededFlags());
    const int first = MovieFrames(RunMovieGame(reference, 400)).first;
    ASSERT_GE(first, 1);
    HeadlessGame player(SeededFlags());
    const std::vector<FrameSeen> seen = RunMovieGame(player, 400, first + 20);
    EXPECT_EQ(MovieFrames(seen), std::make_pair(first, first + 20));
    EXPECT_TRUE(seen[first + 21].musicPlaying);
}

// The demo's movie, written at build time: three seconds of the sun rising
// over the sea, 160 x 120, with a chime.
TEST(MoviePlaybackTest, TheDemoCarriesItsMovie) {
    platform::HeadlessAudio audio;
    audio.Open();
    const auto movie = platform::CreateMovie(&audio);
    ASSERT_TRUE(movie->Open(std::string(VANDREL_BINARY_DIR) + "/demo/Movie/Sunrise.avi")) << movie->Error();
    EXPECT_EQ(movie->Width(), 160);
    EXPECT_EQ(movie->Height(), 120);
    std::vector<std::uint16_t> board(160 * 120);
    const platform::PixelTarget target{board.data(), 160, 120, 160};
    const auto pixel = [&](int x, int y) {
        const std::uint16_t p = board[static_cast<std::size_t>(y * 160 + x)];
        return std::array<int, 3>{(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31};
    };
    ASSERT_TRUE(movie->ShowAt(0, target, {0, 0, 160, 120}));
    // Night: a dark blue sky; the sun still below the horizon at row 80.
    const auto night = pixel(10, 5);
    EXPECT_LT(night[0], 40);
    EXPECT_GT(night[2], night[0]);
    int frames = 1;
    int audible = 0;
    while (movie->ShowAt(frames / 60.0, target, {0, 0, 160, 120}) && frames < 400) {
        audio.FrameElapsed();
        if (vandrel::testing::Energy(audio.LastFrame()) > 0) ++audible;
        ++frames;
    }
    EXPECT_NEAR(frames, 180, 4) << "three seconds";
    EXPECT_GT(audible, 150) << "the chime sounds";
    // Morning: a light sky, and the sun risen to row 30 at the middle.
    const auto morning = pixel(10, 5);
    EXPECT_GT(morning[2], 180);
    const auto sun = pixel(80, 30);
    EXPECT_GT(sun[0], 220);
    EXPECT_GT(sun[1], 200);
    EXPECT_LT(sun[2], 170);
}

}  // namespace
}  // namespace vandrel::player
