#include "game/GameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "game/GameTestSupport.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

// Music that took ten frame times to load must not be followed by ten frames
// in a rush: the schedule starts again when the music has started.
TEST(GameObjectsTest, StartingMusicRestartsTheFrameScheduleSoNothingIsCaughtUp) {
    for (const char* name : {"(OFF)", "theme"}) {
        SCOPED_TRACE(name);
        HeadlessGame player;
        player.game->Show();
        player.draw.WaitFrame();
        TLcfMusic music;
        music.FileName = name;

        player.Stall(10);
        player.game->System().PlayMusic(music, false);
        EXPECT_EQ(player.draw.Lag(), 0);

        // Frames of 1000/60 ms from the moment the music started, each wait
        // ending at the first whole millisecond past its frame's due time
        // (the first after the wait's own 1 ms sleep).
        const std::int64_t start = player.draw.ElapsedTime();
        std::vector<std::int64_t> ends;
        for (int frame = 0; frame < 4; ++frame) {
            player.draw.WaitFrame();
            ends.push_back(player.draw.ElapsedTime() - start);
        }
        EXPECT_EQ(ends, (std::vector<std::int64_t>{1, 17, 34, 51}));
    }
}

// An output with a front and a back buffer: each present fills the back
// buffer and swaps, so whatever was shown last but one stays in the other.
class DoubleBufferedDisplay final : public platform::Display {
public:
    void ShowWindowed(platform::PixelSize) override {}
    void ShowFullScreen() override {}
    [[nodiscard]] platform::PixelSize OutputSize() const override { return {kScreenWidth, kScreenHeight}; }
    void Present(const platform::PixelView& board, const platform::PixelRect&) override {
        std::vector<std::uint16_t>& back = buffers[1 - front];
        back.clear();
        for (int y = 0; y < board.Height; ++y) {
            const std::uint16_t* row = board.Pixels + static_cast<std::ptrdiff_t>(y) * board.Pitch;
            back.insert(back.end(), row, row + board.Width);
        }
        front = 1 - front;
    }
    void SetTitle(const std::string&) override {}
    void SetPointerVisible(bool) override {}
    [[nodiscard]] std::optional<platform::PixelPoint> PointerPosition() const override { return std::nullopt; }
    void MovePointer(platform::PixelPoint) override {}

    std::array<std::vector<std::uint16_t>, 2> buffers;
    int front = 0;
};

bool AllBlack(const std::vector<std::uint16_t>& buffer) {
    return buffer.size() == static_cast<std::size_t>(kScreenWidth * kScreenHeight) &&
           std::all_of(buffer.begin(), buffer.end(), [](std::uint16_t pixel) { return pixel == 0; });
}

TEST(GameObjectsTest, ClosingBlacksBothDisplayBuffersAndReleasesTheAudio) {
    testing::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "game");
    testing::WriteSmallGame(folder / "game");
    shell::GameFiles files(folder / "game/", std::nullopt, shell::UserFolders{folder / "config", folder / "data"});
    std::ostringstream messages;
    platform::StreamMessageBox box(messages);
    platform::VirtualClock clock;
    platform::QueuedEvents events;
    DoubleBufferedDisplay display;
    TOrvaleDraw draw(display, clock, events, box);
    draw.SetFrameRate(60);
    draw.SetScreenMode(TOrvaleScreenMode::smWindow);
    draw.Initialize();
    TMultiInput input;
    auto audioBackend = std::make_unique<platform::HeadlessAudio>();
    platform::HeadlessAudio& audio = *audioBackend;
    shell::RunFlags flags{.Seed = 7};
    GameObjects game(files, flags, draw, input, std::make_unique<shell::Cantrel>(std::move(audioBackend)),
                     std::make_unique<testing::FakeGlyphs>());
    game.Show();
    // Both buffers hold a picture first.
    for (int i = 0; i < 2; ++i) {
        std::fill(draw.ScreenBoard()->Pixels(), draw.ScreenBoard()->Pixels() + kScreenWidth * kScreenHeight,
                  std::uint16_t{0xFFFF});
        draw.Present();
    }
    ASSERT_FALSE(AllBlack(display.buffers[0]));
    ASSERT_FALSE(AllBlack(display.buffers[1]));
    audio.ClearCalls();

    game.CloseQuery();
    EXPECT_TRUE(AllBlack(display.buffers[0]));
    EXPECT_TRUE(AllBlack(display.buffers[1]));
    EXPECT_EQ(audio.Calls(), std::vector<std::string>{"Close"});
}

// A new game goes through the map scene; without one connected it stops
// with a logic error instead of leaving the party somewhere unseen.
TEST(GameObjectsTest, ANewGamePlacesThePartyThroughTheConnectedFieldAndFailsWithoutOne) {
    HeadlessGame player;
    testing::WriteSmallGame((player.folder.Path() / "game").string(), true);
    GameObjects& game = *player.game;
    game.Show();
    EXPECT_THROW(game.NewGame(), std::logic_error);

    class Field final : public PartyTransfer, public BattleStart {
    public:
        void TransferParty(std::int32_t mapId, std::int32_t x, std::int32_t y) override {
            places.push_back({mapId, x, y});
        }
        void StartBattleScene() override {}
        std::vector<std::array<std::int32_t, 3>> places;
    } field;
    game.ConnectField({.Transfer = field, .Battle = field});
    EXPECT_TRUE(game.FieldConnected());
    game.NewGame();
    // The small game starts the party at (0, 0) of map 1.
    EXPECT_EQ(field.places, (std::vector<std::array<std::int32_t, 3>>{{1, 0, 0}}));
}

}  // namespace
}  // namespace vandrel
