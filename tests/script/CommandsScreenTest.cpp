/*
 * Tests the screen commands by running them through the map interpreter and reading the screen,
 * party and roster state they leave behind: tint, flash, shake, weather, pan, battle animation,
 * hero visibility, character flash, and erase and show screen. Durations come in tenths of a
 * second and become six frames per tenth. A command's wait flag turns into the interpreter's
 * WaitFrames, and a zero-length wait still costs one frame. ScreenScene records the host calls
 * made by erase and show screen, so their order and transitions can be compared as strings.
 */
#include "script/CommandsScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "data/LD_Animation.h"
#include "data/LD_TestSupport.h"
#include "script/MapScriptFixture.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::MapScriptWorld;
using testing::MessageOf;
using testing::ScriptText;

constexpr int kTint = Code(TEventCode::TintScreen);
constexpr int kFlash = Code(TEventCode::FlashScreen);
constexpr int kShake = Code(TEventCode::ShakeScreen);
constexpr int kPan = Code(TEventCode::PanScreen);
constexpr int kAnimation = Code(TEventCode::ShowBattleAnimation);
constexpr int kFlashCharacter = Code(TEventCode::FlashCharacter);

TEST(CommandsScreenTest, EffectsTheirDurationsAndWaits) {
    // Six times this maximum would overflow, so the expected frames and wait stop at the int
    // maximum.
    constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* name;
        ScriptText script;
        std::function<void(const TLcfgScreen&)> check;
        // Tint reads red, green, blue, saturation, duration in tenths and wait. Flash reads red,
        // green, blue, strength, duration and wait. Shake reads strength, speed, duration and
        // wait, and weather reads kind and strength. Each duration becomes six frames per tenth,
        // so 15 becomes 90.
        std::int32_t waitFrames;
    } cases[] = {
        {"tint over 1.5 s",
         {L(kTint, 0, {50, 60, 70, 80, 15, 0})},
         [](const TLcfgScreen& s) {
             EXPECT_EQ(s.TintTargetRed, 50);
             EXPECT_EQ(s.TintTargetGreen, 60);
             EXPECT_EQ(s.TintTargetBlue, 70);
             EXPECT_EQ(s.TintTargetSaturation, 80);
             EXPECT_EQ(s.TintFrames, 90);
         },
         0},
        {"tint with wait",
         {L(kTint, 0, {0, 0, 0, 100, 10, 1})},
         [](const TLcfgScreen& s) { EXPECT_EQ(s.TintFrames, 60); },
         60},
        {"tint at once, waiting one frame",
         {L(kTint, 0, {20, 30, 40, 0, 0, 1})},
         [](const TLcfgScreen& s) {
             EXPECT_EQ(s.TintFrames, 0);
             // With no duration, the current colour jumps straight to the target.
             EXPECT_EQ(s.CurrentRed(), 20);
             EXPECT_EQ(s.CurrentSaturation(), 0);
         },
         1},
        {"flash",
         {L(kFlash, 0, {31, 10, 0, 20, 5, 0})},
         [](const TLcfgScreen& s) {
             EXPECT_EQ(s.FlashRed, 31);
             EXPECT_EQ(s.FlashGreen, 10);
             EXPECT_EQ(s.FlashBlue, 0);
             EXPECT_EQ(s.FlashStrength, 20.0);
             EXPECT_EQ(s.FlashFrames, 30);
         },
         0},
        {"flash with wait",
         {L(kFlash, 0, {31, 31, 31, 31, 3, 1})},
         [](const TLcfgScreen& s) { EXPECT_EQ(s.FlashFrames, 18); },
         18},
        {"shake",
         {L(kShake, 0, {5, 7, 20, 0})},
         [](const TLcfgScreen& s) {
             EXPECT_EQ(s.ShakeStrength, 5);
             EXPECT_EQ(s.ShakeSpeed, 7);
             EXPECT_EQ(s.ShakeFrames, 120);
         },
         0},
        {"shake with wait",
         {L(kShake, 0, {1, 1, 2, 1})},
         [](const TLcfgScreen& s) { EXPECT_EQ(s.ShakeFrames, 12); },
         12},
        {"a huge duration stops at the int range",
         {L(kShake, 0, {1, 1, kMaxInt, 1})},
         [kMaxInt](const TLcfgScreen& s) { EXPECT_EQ(s.ShakeFrames, kMaxInt); },
         kMaxInt},
        {"a negative duration is none",
         {L(kFlash, 0, {31, 31, 31, 31, -4, 1})},
         [](const TLcfgScreen& s) { EXPECT_EQ(s.FlashFrames, 0); },
         1},
        {"rain",
         {L(Code(TEventCode::Weather), 0, {1, 2})},
         [](const TLcfgScreen& s) {
             EXPECT_EQ(s.Weather, 1);
             EXPECT_EQ(s.WeatherStrength, 2);
         },
         0},
        {"snow", {L(Code(TEventCode::Weather), 0, {2, 0})}, [](const TLcfgScreen& s) { EXPECT_EQ(s.Weather, 2); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        w.RunOne(c.script);
        c.check(w.screen);
        // Waiting uses the full frame count; a zero or negative duration with the wait flag still
        // waits one frame.
        EXPECT_EQ(w.mapScripter.WaitFrames, c.waitFrames);
    }
}

TEST(CommandsScreenTest, AWaitingEffectHoldsTheNextCommandForItsFrames) {
    MapScriptWorld w;
    w.Run({L(kFlash, 0, {31, 31, 31, 31, 1, 1}), testing::Mark(1)});
    // The command's own frame is the first of the six.
    for (int frame = 2; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        w.mapScripter.RunMap();
        EXPECT_EQ(w.Trace(), 0);
    }
    // The seventh frame finds the wait spent and runs the mark.
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 1);
}

TEST(CommandsScreenTest, PanScreen) {
    const struct {
        const char* name;
        std::vector<int> params;
        bool cameraFollows;
        // p0 is 0 to lock, 1 to unlock, 2 to pan and 3 to return. For a pan, p1 is the direction
        // (0 up, 1 right, 2 down, 3 left), p2 the tiles, p3 the speed and p4 the wait flag.
        std::int32_t targetPanX, targetPanY, waitFrames;
    } cases[] = {
        {"lock", {0, 0, 0, 0, 0}, false, 2304, 1792, 0},
        {"unlock", {1, 0, 0, 0, 0}, true, 2304, 1792, 0},
        {"2 tiles up at speed 4, waiting", {2, 0, 2, 4, 1}, true, 2304, 1792 + 512, 16},
        {"3 tiles right without waiting", {2, 1, 3, 4, 0}, true, 2304 - 768, 1792, 0},
        {"1 tile down at speed 1, waiting", {2, 2, 1, 1, 1}, true, 2304, 1792 - 256, 64},
        {"1 tile left at speed 6", {2, 3, 1, 6, 1}, true, 2304 + 256, 1792, 2},
        {"return when nothing was panned", {3, 0, 0, 4, 1}, true, 2304, 1792, 0},
        {"an unknown kind does nothing", {4, 0, 2, 4, 1}, true, 2304, 1792, 0},
    };
    // Targets start at (2304, 1792) and one tile is 256 units; up raises Y and right lowers X. The
    // waits fit 2 to the power of (speed + 1) units a frame. For example, 512 units at speed 4 (32
    // a frame) take 16 frames, 256 units at speed 1 take 64 and at speed 6 take 2. Of these cases,
    // only lock leaves the camera not following.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        w.RunOne({L(kPan, 0, c.params)});
        EXPECT_EQ(w.party.CameraFollows, c.cameraFollows);
        EXPECT_EQ(w.party.TargetPanX, c.targetPanX);
        EXPECT_EQ(w.party.TargetPanY, c.targetPanY);
        EXPECT_EQ(w.mapScripter.WaitFrames, c.waitFrames);
    }
}

TEST(CommandsScreenTest, PanReturnWaitsUntilThePanIsBack) {
    MapScriptWorld w;
    w.party.PanY = 1792 + 512;
    w.party.TargetPanY = 1792 + 512;
    w.RunOne({L(kPan, 0, {3, 0, 0, 4, 1})});
    // Return aims back at 1792 and waits the 16 frames that a 512-unit trip takes at speed 4.
    EXPECT_EQ(w.party.TargetPanY, 1792);
    EXPECT_EQ(w.mapScripter.WaitFrames, 16);
}

TEST(CommandsScreenTest, ShowBattleAnimationOnTheMap) {
    const struct {
        const char* name;
        // p0 is the animation, p1 the target (10001 the hero, 10005 the running event), p2 the
        // wait flag and p3 the whole-screen flag.
        std::vector<int> params;
        std::int32_t eventId;
        std::int32_t target;
        bool wholeScreen;
        std::int32_t waitFrames;
    } cases[] = {
        {"on the hero", {3, 10001, 0, 0}, 0, 10001, false, 0},
        {"on this event, waiting twice its frames", {3, 10005, 1, 0}, 2, 2, false, 2 * 20},
        {"over the whole screen", {3, 1, 0, 1}, 0, 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        ASSERT_EQ(w.world.database.Animations().Obtain(3).FrameCount(), 20);
        // The second argument is the running event's id, which 10005 resolves to.
        w.RunOne({L(kAnimation, 0, c.params)}, c.eventId);
        EXPECT_TRUE(w.screen.AnimationPlaying);
        EXPECT_EQ(w.screen.AnimationId, 3);
        EXPECT_EQ(w.screen.AnimationTarget, c.target);
        EXPECT_EQ(w.screen.AnimationWholeScreen, c.wholeScreen);
        // Waiting holds for twice the animation's 20 frames, which is 40.
        EXPECT_EQ(w.mapScripter.WaitFrames, c.waitFrames);
    }
}

TEST(CommandsScreenTest, AnAnimationTheDatabaseLacksIsRefused) {
    MapScriptWorld w;
    // Animation 9 is not in the database, so the command raises this error and nothing plays or
    // waits.
    EXPECT_EQ(MessageOf([&] { w.Run({L(kAnimation, 0, {9, 10001, 1, 0})}); }), "Invalid Name Of Battle Animations");
    EXPECT_FALSE(w.screen.AnimationPlaying);
    EXPECT_EQ(w.mapScripter.WaitFrames, 0);
}

TEST(CommandsScreenTest, HeroVisibility) {
    MapScriptWorld w;
    // Cleared first, so the check below shows that showing the hero leaves WalkThrough off.
    w.party.WalkThroughByRoute = false;
    w.Run({L(Code(TEventCode::HeroVisibility), 0, {0})});
    EXPECT_TRUE(w.party.Hidden);
    w.Run({L(Code(TEventCode::HeroVisibility), 0, {1})});
    EXPECT_FALSE(w.party.Hidden);
    EXPECT_FALSE(w.party.WalkThrough);
}

TEST(CommandsScreenTest, FlashCharacter) {
    const struct {
        const char* name;
        std::vector<int> params;
        std::int32_t eventId;
        std::int32_t flashed;  // the reference of the character that flashes
        // Parameters are the target reference, red, green, blue, level, duration in tenths and
        // wait. 10005 resolves to the running event, 10001 to the hero and 10004 to the airship. 5
        // tenths make 30 frames and 2 make 12.
        std::int32_t frames, waitFrames;
    } cases[] = {
        {"event 1", {1, 31, 20, 10, 25, 5, 0}, 0, 1, 30, 0},
        {"this event, waiting", {10005, 31, 20, 10, 25, 2, 1}, 2, 2, 12, 12},
        {"the hero", {10001, 31, 20, 10, 25, 1, 0}, 0, 10001, 6, 0},
        {"the airship", {10004, 31, 20, 10, 25, 1, 0}, 0, 10004, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        w.RunOne({L(kFlashCharacter, 0, c.params)}, c.eventId);
        // Every roster character other than the target keeps zero flash frames.
        for (const auto& [reference, character] : w.mapRoster.Characters) {
            SCOPED_TRACE(reference);
            EXPECT_EQ(character->FlashFrames, reference == c.flashed ? c.frames : 0);
        }
        const TLcfgCharacter& target = *w.mapRoster.Characters.at(c.flashed);
        EXPECT_EQ(target.FlashRed, 31);
        EXPECT_EQ(target.FlashGreen, 20);
        EXPECT_EQ(target.FlashBlue, 10);
        EXPECT_EQ(target.FlashLevel, 25.0);
        EXPECT_EQ(w.mapScripter.WaitFrames, c.waitFrames);
    }
}

class ScreenScene : public testing::TransferScene {
public:
    // Each override records its call as a string, so tests compare the order and transitions
    // directly.
    void HideMessageWindow() override { Calls.push_back("hide"); }
    bool ScreenVisible() const override { return Visible; }
    void EraseScreen(int transition) override { Calls.push_back("erase " + std::to_string(transition)); }
    void ShowScreen(int transition) override { Calls.push_back("show " + std::to_string(transition)); }
    // Stands for whether the screen is showing; a hidden screen makes erase skip its transition.
    bool Visible = true;
    std::vector<std::string> Calls;
};

TEST(CommandsScreenTest, EraseAndShowScreen) {
    const int kErase = Code(TEventCode::EraseScreen);
    const int kShow = Code(TEventCode::ShowScreen);
    // The system's teleport transitions are 7 (erase) and 12 (show).
    const struct {
        const char* name;
        ScriptText script;
        bool visible;
        std::vector<std::string> calls;
    } cases[] = {
        {"erase with a transition", {L(kErase, 0, {3})}, true, {"hide", "erase 3"}},
        {"erase with the system's transition", {L(kErase, 0, {-1})}, true, {"hide", "erase 7"}},
        {"erase while black runs no transition", {L(kErase, 0, {3})}, false, {"hide"}},
        {"show with a transition", {L(kShow, 0, {5})}, false, {"hide", "show 5"}},
        {"show with the system's transition", {L(kShow, 0, {-1})}, false, {"hide", "show 12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScriptWorld w;
        ScreenScene scene;
        scene.Visible = c.visible;
        w.environment.Host = &scene;
        w.world.system.SetTransition(TLcfTransitionKind::TeleportErase, 7);
        w.world.system.SetTransition(TLcfTransitionKind::TeleportShow, 12);
        w.Run(c.script);
        // The window is hidden first in every case. A transition of -1 falls back to the system's
        // teleport transition, and erase on a black screen runs only the hide.
        EXPECT_EQ(scene.Calls, c.calls);
    }
}

TEST(CommandsScreenTest, EraseScreenWaitsForTheMessageWindowToClose) {
    MapScriptWorld w;
    ScreenScene scene;
    // Closing: other commands would run now.
    scene.Exists = true;
    scene.CloseState = 2;
    w.environment.Host = &scene;
    w.Run({L(Code(TEventCode::EraseScreen), 0, {3})});
    // While the window still exists, the command holds and makes no host call at all.
    EXPECT_TRUE(scene.Calls.empty());
    scene.Exists = false;
    w.mapScripter.RunMap();
    // Once the window is gone, the next frame runs the hide and then the erase.
    EXPECT_EQ(scene.Calls, (std::vector<std::string>{"hide", "erase 3"}));
}

}  // namespace
}  // namespace vandrel
