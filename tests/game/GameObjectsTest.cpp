#include "game/GameObjects.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vandrel
