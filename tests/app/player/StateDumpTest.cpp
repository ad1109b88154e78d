#include "app/player/StateDump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "game/GameTestSupport.h"
#include "platform/AudioFixtures.h"

namespace vandrel {
namespace {

using testing::HeadlessGame;

nlohmann::json Dump(GameObjects& game) { return nlohmann::json::parse(player::StateJson(game, 5)); }

TEST(StateDumpTest, TellsTheCurrentMusicAndWhetherItPlays) {
    const struct {
        const char* name;
        std::string musicName;  // as the game data holds it, Shift-JIS
        const char* file;       // written into Music/, nullptr for none
        std::string shownName;  // UTF-8
        bool playing;
    } cases[] = {
        {"plain name", "Town", "Town.wav", "Town", true},
        {"Shift-JIS name", "\x83\x5e\x83\x45\x83\x93", "\xe3\x82\xbf\xe3\x82\xa6\xe3\x83\xb3.wav",
         "\xe3\x82\xbf\xe3\x82\xa6\xe3\x83\xb3", true},
        {"quote and backslash", "a\"b\\c", nullptr, "a\"b\\c", false},
        {"control character", "a\tb", nullptr, "a\tb", false},
        {"invalid Shift-JIS", "Bad\x80", nullptr, "Bad?", false},
        {"file missing", "Gone", nullptr, "Gone", false},
        {"no music", "(OFF)", nullptr, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame player;
        if (c.file) player.folder.Write(std::string("game/Music/") + c.file, testing::ToneWave());
        player.game->Show();
        TLcfMusic music;
        music.FileName = c.musicName;
        player.game->System().PlayMusic(music, false);
        const nlohmann::json state = Dump(*player.game);
        EXPECT_EQ(state["frame"], 5);
        EXPECT_EQ(state["music"]["name"], c.shownName);
        EXPECT_EQ(state["music"]["playing"], c.playing);
    }
}

TEST(StateDumpTest, StoppedMusicKeepsItsNameButNoLongerPlays) {
    HeadlessGame player;
    player.folder.Write("game/Music/Town.wav", testing::ToneWave());
    player.game->Show();
    TLcfMusic music;
    music.FileName = "Town";
    player.game->System().PlayMusic(music, false);
    player.game->System().StopMusic();
    const nlohmann::json state = Dump(*player.game);
    EXPECT_EQ(state["music"]["name"], "Town");
    EXPECT_EQ(state["music"]["playing"], false);
}

}  // namespace
}  // namespace vandrel
