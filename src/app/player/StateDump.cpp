/*
 * Turns the live game objects into one pretty-printed JSON snapshot. It covers the frame count,
 * the scene, the music, the switches and variables that are set, the party and its items, and the
 * hero's position. It also includes the shown message lines, the screen effects and pictures, and
 * the code page in use. Every game text passes through platform::DisplayText before it goes into
 * the JSON. Nothing in the game is changed except through the non-const accessors the reads need.
 */
#include "app/player/StateDump.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/GameMap.h"
#include "platform/TextCodec.h"
#include "scenes/LS_Field.h"
#include "state/LGD_Picture.h"
#include "state/LGD_Screen.h"
#include "state/LGD_System.h"

namespace vandrel::player {

std::string StateJson(GameObjects& game, std::int64_t frames) {
    const TLcfMusic& music = game.System().CurrentMusic;
    // Music that is off gives an empty name rather than its stored file name.
    const std::string musicName = music.IsOff() ? "" : platform::DisplayText(music.FileName);
    // Music only counts as playing when there is a name and the audio bridge reports a nonzero
    // result.
    const bool musicPlaying = !musicName.empty() && game.Audio().CantrelGetMusicPlaying() != 0;

    // ordered_json keeps keys in insertion order, so the dump's field order follows the order of
    // the assignments below.
    nlohmann::ordered_json state;
    state["frame"] = frames;
    state["scene"] = game.CurrentScene();
    state["frameCounter"] = game.FrameCounter();
    state["music"] = {{"name", musicName}, {"playing", musicPlaying}};

    // Only what differs from a new game, so that a dump stays short however
    // many switches and variables the database names.
    const TLcfgSystem& system = game.System();
    // Holds the ids of the switches that are on, starting from 1. An empty array means none are
    // on.
    nlohmann::ordered_json switches = nlohmann::ordered_json::array();
    for (int id = 1; id <= system.SwitchCount(); ++id) {
        if (system.Switch(id)) switches.push_back(id);
    }
    state["switches"] = switches;
    nlohmann::ordered_json variables = nlohmann::ordered_json::object();
    for (int id = 1; id <= system.VariableCount(); ++id) {
        // JSON object keys must be strings, so variable 7 holding 5 becomes "7": 5. Variables that
        // hold zero are left out.
        if (const std::int32_t value = system.Variable(id); value != 0) variables[std::to_string(id)] = value;
    }
    state["variables"] = variables;

    const TLcfgPartyInfo& party = game.Party();
    state["gold"] = party.Gold;
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (int i = 0; i < party.MemberCount(); ++i) {
        const TLcfgPlayerItem& actor = *party.Member(i);
        members.push_back({{"id", actor.Id},
                           {"name", platform::DisplayText(actor.GetName())},
                           {"level", actor.Level},
                           {"hp", actor.Hp},
                           {"sp", actor.Sp}});
    }
    state["party"] = members;
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int i = 0; i < party.InventorySize(); ++i) {
        // Lists the items by inventory position, each with its id and count.
        items.push_back({{"id", party.ItemIdAt(i)}, {"count", party.ItemCountAt(i)}});
    }
    state["items"] = items;

    const TLcfgParty& hero = game.Walkers().Hero();
    state["mapId"] = hero.MapId;
    state["partyX"] = hero.X;
    state["partyY"] = hero.Y;
    state["partyFacing"] = hero.Facing;
    state["vehicle"] = hero.VehicleKind;

    nlohmann::ordered_json message = nlohmann::ordered_json::array();
    // Before the scenes exist, the message field stays an empty array.
    if (game.ScenesCreated()) {
        // dynamic_cast yields null when the field slot holds some other scene type, which also
        // leaves the message empty.
        if (auto* field = dynamic_cast<TLcfFieldScene*>(&game.Scene(SceneNumber::Field))) {
            const TLcfMessageWindow& window = field->MessageWindow();
            if (window.IsShown()) {
                for (const std::string& line : window.Lines()) message.push_back(platform::DisplayText(line));
            }
        }
    }
    state["message"] = message;

    TLcfgScreen& screen = game.World().Screen();
    nlohmann::ordered_json pictures = nlohmann::ordered_json::array();
    // Picture ids run from 1 to kPictureCount inclusive. Slots with no picture or no file name are
    // skipped.
    for (std::int32_t id = 1; id <= TLcfgPicture::kPictureCount; ++id) {
        const TLcfgPictureItem* picture = game.World().Pictures().Picture(id);
        if (picture == nullptr || picture->FileName.empty()) continue;
        pictures.push_back({{"id", id},
                            {"name", platform::DisplayText(picture->FileName)},
                            {"x", std::lround(picture->X)},
                            {"y", std::lround(picture->Y)},
                            {"transparency", std::lround(picture->Transparency)}});
    }
    // The tint is a four-element array: red, green, blue, then saturation.
    state["screen"] = {
        {"tint", {screen.CurrentRed(), screen.CurrentGreen(), screen.CurrentBlue(), screen.CurrentSaturation()}},
        {"weather", screen.Weather},
        {"weatherStrength", screen.WeatherStrength},
        {"flash", screen.CurrentFlashLevel()},
        {"shake", screen.ShakeX},
        {"pictures", pictures}};

    // The array is indexed by the integer value of GameCodePageSource, so the enum's order must
    // match these three names.
    static constexpr const char* kCodePageSources[] = {"default", "setting", "detected"};
    state["codePage"] = {{"name", platform::GameCodePage().Name()},
                         {"from", kCodePageSources[static_cast<int>(platform::GameCodePageSource())]}};
    // Indents with two spaces and ends the text with a newline.
    return state.dump(2) + "\n";
}

}  // namespace vandrel::player
