// One frame of the battle screen must leave most of a 16 ms frame free, as
// the map screen does: with a troop of 8 monsters, a party of 4, a battle
// animation of many cells playing over a monster and every window of a
// turn's choices open (status, party and actor commands, the monster list
// and the message lines), a frame is updated and drawn in at most 300 µs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "battle/LS_Battle.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "game/GameObjects.h"
#include "orvale/OrvaleDraw.h"
#include "orvale/OrvaleImage.h"
#include "platform/Clock.h"
#include "platform/Glyphs.h"
#include "platform/HeadlessAudio.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "state/LGD_Monster.h"

namespace vandrel {
namespace {

constexpr int kMembers = 4;
constexpr int kMonsters = 8;
constexpr int kAnimationFrames = 12;
constexpr int kCellsPerFrame = 8;

// Every glyph a filled box, so text costs at least what real text costs.
class BoxGlyphs : public platform::Glyphs {
public:
    BoxGlyphs() { mask_.Ink.fill(1); }
    const platform::GlyphMask& Glyph(platform::GlyphStyle, std::string_view) override { return mask_; }

private:
    platform::GlyphMask mask_;
};

class IdleScene final : public TLcfScene {
public:
    using TLcfScene::TLcfScene;
    void Update() override {}
    void Draw() override {}
};

// Blocks of colour, with index 0 (see-through) on one block in five.
void WriteSheet(const std::filesystem::path& path, int width, int height) {
    OrvaleImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int block = x / 4 + y / 4;
            image.Row(y)[x] = block % 5 == 0 ? 0 : static_cast<std::uint8_t>(block % 254 + 1);
        }
    }
    for (int c = 0; c < 256; ++c) image.Palette[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), 120, 60, 0};
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = vandrel::WriteImage(image, OrvaleImageFormat::Bmp);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

void WriteGame(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    TLcfGameDatabase database;
    for (int id = 1; id <= kMembers; ++id) {
        TLcfPlayerItem& actor = database.Actors().Obtain(id);
        actor.Name = "Member" + std::to_string(id);
        for (int p = 0; p < 6; ++p) {
            for (int level = 1; level <= TLcfPlayerItem::CurveLevels; ++level) actor.SetParameter(p, level, 100);
        }
    }
    TLcfStatusItem& down = database.States().Obtain(1);
    down.Name = "Down";
    down.Priority = 100;
    for (int word = 1; word <= 130; ++word) database.Vocabulary().SetWord(word, "Word");
    TLcfMonsterItem& monster = database.Monsters().Obtain(1);
    monster.Name = "Bench monster";
    monster.PictureName = "Beast";
    monster.MaxHp = 500;
    monster.Actions.Obtain(1);
    TLcfMonGroupItem& troop = database.Troops().Obtain(1);
    for (int i = 0; i < kMonsters; ++i) {
        TLcfMonGroupMonsterItem& member = troop.Members.Obtain(i + 1);
        member.MonsterId = 1;
        member.X = 40 + 80 * (i % 4);
        member.Y = 50 + 60 * (i / 4);
    }
    TLcfAnimationItem& animation = database.Animations().Obtain(1);
    animation.SheetName = "Blast";
    animation.Frames.Clear();
    for (int f = 1; f <= kAnimationFrames; ++f) {
        TLcfAnimationPatternItem& frame = animation.Frames.Obtain(f);
        for (int c = 1; c <= kCellsPerFrame; ++c) {
            TLcfAnimationCellItem& cell = frame.Cells.Obtain(c);
            cell.CellIndex = (f + c) % 25;
            cell.X = 12 * c - 48;
            cell.Y = 6 * f - 36;
            cell.Zoom = 80 + 5 * c;
            cell.Transparency = 10 * (c % 4);
            cell.Red = 100 + 10 * (c % 3);
        }
    }
    database.System().SetStartingMembers({1, 2, 3, 4});
    database.Save((folder / TLcfGameDatabase::kFileName).string());

    TLcfMapIndex tree;
    tree.Obtain(1);
    tree.StartPosition.PartyMapId = 1;
    tree.Save((folder / TLcfMapIndex::kFileName).string());
    WriteSheet(folder / "Backdrop/Plain.bmp", 320, 160);
    WriteSheet(folder / "Monster/Beast.bmp", 64, 48);
    WriteSheet(folder / "Battle/Blast.bmp", 480, 480);
}

class BattleFrame {
public:
    BattleFrame()
        : folder_(std::filesystem::temp_directory_path() / ("vandrel-battlebench-" + std::to_string(::getpid()))),
          box_(messages_),
          draw_(display_, clock_, events_, box_) {
        WriteGame(folder_ / "game");
        files_ = std::make_unique<shell::GameFiles>((folder_ / "game/").string(), std::nullopt,
                                                    shell::UserFolders{folder_ / "config", folder_ / "data"});
        std::ofstream(folder_ / "game/VANDREL.ini") << "[VANDREL]\nFullPackageFlag=1\n";
        draw_.SetFrameRate(60);
        draw_.SetMaxLag(20);
        draw_.SetScreenMode(TOrvaleScreenMode::smWindow);
        draw_.AddEventListener(input_);
        draw_.Initialize();
        game_ = std::make_unique<GameObjects>(*files_, flags_, draw_, input_,
                                              std::make_unique<shell::Cantrel>(std::make_unique<platform::HeadlessAudio>()),
                                              std::make_unique<BoxGlyphs>());
        game_->Show();
        for (int n = 0; n < kSceneCount; ++n) {
            if (n == SceneNumber::Battle) {
                auto scene = std::make_unique<TLcfBattleScene>(*game_);
                battle_ = scene.get();
                game_->InstallScene(n, std::move(scene));
            } else {
                game_->InstallScene(n, std::make_unique<IdleScene>(*game_));
            }
        }
        game_->ResetGameState();
        TLcfgBattleCall call;
        call.TroopId = 1;
        call.BackdropName = "Plain";
        game_->Events().Environment().Calls.Battle = call;
        game_->SetCurrentScene(SceneNumber::Battle);
        // The set-up, its announcements (hurried by a held decision) and the
        // windows' slide are not part of the measure.
        Key(platform::Key::Return, true);
        Run();
        Key(platform::Key::Return, false);
        Run();
        TLcfBattleScene& battle = *battle_;
        battle.ActorCommandWindow.Open(76, {{"Attack", 0}, {"Magic", 0}, {"Defend", 0}, {"Item", 0}});
        battle.MonsterWindow.Open();
        battle.MessageWindow.Open();
        for (int line = 0; line < TLcfBattleMessageWindow::kLines; ++line) {
            battle.MessageWindow.SetLine(line, "Bench monster takes 123 damage!");
        }
        for (int i = 0; i < 30; ++i) Run();
    }
    ~BattleFrame() {
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Key(platform::Key key, bool down) {
        platform::Event event;
        event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        event.KeyCode = key;
        input_.OnEvent(event);
    }
    // A frame of the command phase; the animation starts again on the next
    // monster whenever it has run out, so one is always playing.
    void Run() {
        TLcfgMonster& troop = game_->Troop();
        if (battle_->Started && !troop.Animating) {
            battle_->PlayAnimation(1, next_);
            next_ = (next_ + 1) % kMonsters;
        }
        input_.Update();
        battle_->Update();
        battle_->Draw();
        game_->SetFrameCounter(game_->FrameCounter() + 1);
    }
    [[nodiscard]] TLcfBattleScene& Battle() { return *battle_; }
    [[nodiscard]] GameObjects& Game() { return *game_; }
    [[nodiscard]] std::uint16_t Pixel() { return draw_.ScreenBoard()->ScanLine(60)[120]; }

private:
    std::filesystem::path folder_;
    std::ostringstream messages_;
    platform::VirtualClock clock_;
    platform::HeadlessDisplay display_;
    platform::QueuedEvents events_;
    platform::StreamMessageBox box_;
    TOrvaleDraw draw_;
    TMultiInput input_;
    shell::RunFlags flags_{.Seed = 7};
    std::unique_ptr<shell::GameFiles> files_;
    std::unique_ptr<GameObjects> game_;
    TLcfBattleScene* battle_ = nullptr;
    std::int32_t next_ = 0;
};

void BM_BattleFrame(benchmark::State& state) {
    BattleFrame frame;
    TLcfBattleScene& battle = frame.Battle();
    if (frame.Game().CurrentScene() != SceneNumber::Battle || battle.Phase != TLcfBattleScene::kPartyCommand) {
        state.SkipWithError("the battle is not in its command phase");
    }
    if (frame.Game().Troop().Count() != kMonsters || frame.Game().Party().MemberCount() != kMembers) {
        state.SkipWithError("the battle does not hold 8 monsters and 4 actors");
    }
    if (!battle.MonsterWindow.IsShown() || !battle.ActorCommandWindow.IsShown() || !battle.MessageWindow.IsShown()) {
        state.SkipWithError("a window is not open");
    }
    int animating = 0;
    for (auto _ : state) {
        frame.Run();
        animating += frame.Game().Troop().Animating ? 1 : 0;
        benchmark::DoNotOptimize(frame.Pixel());
    }
    state.counters["animating"] = benchmark::Counter(animating, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vandrel
