/*
 * Runs the map screen: each Update advances characters, common and map events, the message window,
 * the timer, screen effects and pictures, then carries out any pending transfer. Transfers are
 * requested into the Transfer fields and performed by PerformTransfer, at most once per Update
 * call, with fades around the move. Inn rests, battle starts and game over run their own frame
 * loops through FrameStep. Draw composes lower tiles, directly or through a tile cache, then
 * characters by layer, star tiles between the level and upper layers, and weather, animations,
 * pictures, the message and the timer. The constructor registers the scene with the events and the
 * context, and the destructor removes those links.
 */
#include "scenes/LS_Field.h"

#include <algorithm>
#include <array>

#include "data/LD_ChipSet.h"
#include "orvale/OrvaleDraw.h"
#include "platform/InputDevice.h"
#include "state/LGD_Character.h"
#include "state/LGD_Party.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_Ship.h"

namespace vandrel {
namespace {

// Cell size in screen pixels; every grid position below is a cell index times this.
constexpr int kTile = 16;
constexpr std::int32_t kTileUnits = TLcfgMap::kTileUnits;
// The drawn grid, relative to the top-left cell: one cell more on each side
// than the 20 x 15 of the screen, for the cells a scroll shows in part.
constexpr int kFirstCell = -1;
// Columns -1 to 20 and rows -1 to 15 make a drawn area of 22 by 17 cells.
constexpr int kLastColumn = 20;
constexpr int kLastRow = 15;

// Where the characters of one layer stand, in the order they are drawn.
bool DrawsBefore(const TLcfgCharacter* a, const TLcfgCharacter* b, const TLcfgCharacter* party) {
    // Lower layers go first; within a layer a smaller screen y is drawn first, so it lies behind.
    if (a->Layer != b->Layer) return a->Layer < b->Layer;
    if (a->ScreenY() != b->ScreenY()) return a->ScreenY() < b->ScreenY();
    // At equal height the party is drawn after the other character; otherwise the smaller screen x
    // goes first.
    if ((a == party) != (b == party)) return b == party;
    return a->ScreenX() < b->ScreenX();
}

}  // namespace

TLcfFieldScene::TLcfFieldScene(GameObjects& game)
    : TLcfScene(game),
      game_(game),
      inventory_(game),
      messageContext_(
          game.Context(), [&game] { return game.Walkers().Hero().ScreenY(); }, game.Flags().TestPlayMode),
      message_(TLcfWindowServices{game.System(), game.Input(), game.Database()}, inventory_, messageContext_) {
    game.Events().SetScene(this);
    // The scene owns pool_, so the destructor clears this pointer before the pool goes away.
    game.Context().SetMessageLines(&pool_);
    // A message that changes variables refreshes the context so the map reacts.
    message_.VariablesChanged = [&game] { game.Context().Refresh(); };
}

TLcfFieldScene::~TLcfFieldScene() {
    game_.Events().SetScene(nullptr);
    game_.Context().SetMessageLines(nullptr);
}

void TLcfFieldScene::TransferParty(std::int32_t mapId, std::int32_t x, std::int32_t y) {
    RequestTransfer(mapId, x, y);
    // The move happens at once unless this Update has already carried one out; then it waits in
    // the request fields for the next frame.
    PerformTransfer();
}

// Each query reads the party afresh, so the message window sees the current gold and items.
int TLcfFieldScene::Inventory::Gold() const { return game_.Party().Gold; }
int TLcfFieldScene::Inventory::ItemKindCount() const { return game_.Party().InventorySize(); }
int TLcfFieldScene::Inventory::ItemIdAt(int index) const { return game_.Party().ItemIdAt(index); }
int TLcfFieldScene::Inventory::ItemCountAt(int index) const { return game_.Party().ItemCountAt(index); }

void TLcfFieldScene::Reset() {
    TLcfScene::Reset();
    Started = false;
    // Dropping a pending transfer and the update marks keeps a reset from carrying stale moves
    // into the next start.
    TransferRequested = false;
    TransferMapId = 0;
    TransferX = 0;
    TransferY = 0;
    TransferDirection = 0;
    DrawRequested = false;
    updating_ = false;
    transferredInUpdate_ = false;
    message_.Hide();
    pool_.Clear();
}

void TLcfFieldScene::Update() {
    // A reset or an error may unwind through here; Reset clears the marks then.
    struct UpdateScope {
        // Sets the update mark on entry and clears it on any exit, normal or not.
        TLcfFieldScene& scene;
        explicit UpdateScope(TLcfFieldScene& s) : scene(s) {
            scene.updating_ = true;
            scene.transferredInUpdate_ = false;
        }
        ~UpdateScope() { scene.updating_ = false; }
    } scope(*this);
    if (!Started) {
        // The first frame after a start or a scene change fades the map in.
        FadeIn(10);
        Started = true;
    }
    // A closing window lets the next message open with its animation.
    if (message_.CloseState > 0) message_.StayOpen = false;
    TLcfgMap& map = game_.World().State();
    for (int i = 0; i < map.CharacterCount(); ++i) {
        // Every character's per-frame mark is cleared before parallel common events run and before
        // any character updates.
        if (TLcfgCharacter* character = map.CharacterAt(i)) character->UpdatedThisFrame = false;
    }
    game_.Events().CommonEvents().RunParallel();
    // The roster is read afresh for each character: a step of the party can
    // bring a vehicle onto or off its map.
    for (int i = 0; i < map.CharacterCount(); ++i) {
        if (TLcfgCharacter* character = map.CharacterAt(i)) character->Update();
    }
    message_.Update();
    game_.Party().TickTimer();
    game_.World().Screen().Update();
    game_.World().Pictures().UpdateAll();
    game_.Events().Interpreter().RunMap();
    game_.World().Panorama().AutoScroll();
    // Runs after the map interpreter so a transfer asked for in this frame happens in it.
    PerformTransfer();
    if (message_.CloseState == 7) DrawRequested = true;
    if (game_.CurrentScene() != SceneNumber::Field) {
        FadeOut(10);
        // Clearing Started makes the map fade in again when the scene returns.
        Started = false;
    } else if (game_.Flags().TestPlayMode && game_.Input().KeyNewPress(platform::Key::F9)) {
        // F9 opens the debug screen only in test play and only while the field stays the current
        // scene.
        game_.SetCurrentScene(SceneNumber::Debug);
    }
}

void TLcfFieldScene::RequestTransfer(std::int32_t mapId, std::int32_t x, std::int32_t y) {
    TransferRequested = true;
    TransferMapId = mapId;
    TransferX = x;
    TransferY = y;
}

void TLcfFieldScene::RequestTransfer(int mapId, int x, int y, int direction) {
    RequestTransfer(static_cast<std::int32_t>(mapId), static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    // Direction 0 keeps the party's facing; 1 to 4 are applied as 0 to 3 by PerformTransfer.
    TransferDirection = direction;
}

void TLcfFieldScene::CallScene(std::uint8_t scene) {
    if (scene == SceneNumber::Battle) {
        // A battle goes through StartBattle for its music, sound and transition.
        StartBattle();
    } else if (scene == SceneNumber::GameOver) {
        FadeOut(3);
        game_.SetCurrentScene(scene);
    } else {
        game_.SetCurrentScene(scene);
    }
}

// Screen() is not const, so the const query casts away constness to read the brightness.
bool TLcfFieldScene::ScreenVisible() const { return const_cast<TLcfFieldScene*>(this)->Screen().Brightness() > 0; }

void TLcfFieldScene::SetMessageWindowChoices(int cancelChoice, std::function<void(int index)> target) {
    message_.CancelChoice = cancelChoice;
    message_.ResultTarget = std::move(target);
}

void TLcfFieldScene::SetMessageWindowNumberInput(int digits, int variable) {
    message_.Digits = digits;
    message_.NumberVariable = variable;
}

void TLcfFieldScene::PerformTransfer() {
    TLcfgParty& hero = game_.Walkers().Hero();
    // A pending transfer waits while the hero is disembarking.
    if (!TransferRequested || hero.Disembarking) return;
    // A transfer that a refresh or a script asks for right after another
    // waits for the next frame, so maps that send the party back and forth
    // still let the frame loop read the keys and the window.
    if (transferredInUpdate_) return;
    message_.StartClose();
    TLcfgSystem& system = game_.System();
    // Visibility is read once before erasing, so the show transition at the end matches how the
    // transfer began.
    const bool visible = Screen().Brightness() > 0;
    const std::uint8_t erase = system.Transition(TLcfTransitionKind::TeleportErase);
    // Transition 20 leaves the old map on the screen while the new one is built.
    if (visible && erase != 20) {
        hero.StopAnimation();
        EraseScreen(erase);
    }
    GameMap& world = game_.World();
    TransferRequested = false;
    // Only a transfer inside Update sets the mark; a direct call from outside leaves the next
    // request free to run.
    transferredInUpdate_ = updating_;
    // Compared before SetPosition, which changes the hero's map id.
    const bool otherMap = TransferMapId != hero.MapId;
    hero.SetPosition(TransferMapId, TransferX, TransferY);
    if (TransferDirection >= 1 && TransferDirection <= 4) game_.Walkers().SetPartyDirection(TransferDirection - 1);
    TransferDirection = 0;
    // Flash, pictures and map animation are cleared only when the map changes, not on a move
    // within one map.
    if (otherMap) {
        world.Screen().ClearFlash();
        world.Pictures().EraseAll();
        world.Screen().StopMapAnimation();
    }
    // On a black screen the hero's animation is stopped either way.
    if (Screen().Brightness() == 0) hero.StopAnimation();
    RefreshAfterTransfer();
    // Timing is reset after the map rebuild so the slow frame is not made up by skipping.
    game_.Draw().ResetTiming();
    // A transfer that began on a black screen leaves it black.
    if (visible) ShowScreen(system.Transition(TLcfTransitionKind::TeleportShow));
}

void TLcfFieldScene::RefreshAfterTransfer() {
    // The party and the vehicles take no frame of their own here.
    TLcfgEvent& events = game_.Events().MapEvents();
    // Resets the marks of map events only, then runs parallel common events before updating each
    // map event.
    for (int i = 0; i < events.Count(); ++i) events.Items(i)->UpdatedThisFrame = false;
    game_.Events().CommonEvents().RunParallel();
    for (int i = 0; i < events.Count(); ++i) {
        if (TLcfgEventItem* event = events.Items(i)) event->Update();
    }
}

void TLcfFieldScene::InnRest() {
    TLcfgSystem& system = game_.System();
    TLcfMusic kept;
    // The current music is copied first so it can be restarted after the inn tune.
    kept.Assign(system.CurrentMusic);
    system.FadeOutMusic(800);
    message_.StartClose();
    game_.Walkers().Hero().StopAnimation();
    FadeOut(3);
    TLcfMusic inn;
    inn.Assign(system.SystemMusic(TLcfSystemMusicKind::Inn));
    inn.FadeIn = 0;
    system.PlayMusic(inn, false);
    TLcfgPartyInfo& party = game_.Party();
    // Every member has all states removed and is recovered while the screen is dark.
    for (int i = 0; i < party.MemberCount(); ++i) party.Member(i)->RemoveAllStatesAndRecover();
    shell::Cantrel& audio = game_.Audio();
    for (int frame = 0; frame < 600; ++frame) {
        // Waits at most 600 frames, ending early once the music stops or starts looping.
        if (audio.CantrelGetMusicPlaying() == 0 || audio.CantrelGetMusicLooping() != 0) break;
        FrameStep();
    }
    kept.FadeIn = 0;
    // The kept music restarts without a fade-in, then the screen fades back in.
    system.PlayMusic(kept, false);
    FadeIn(3);
}

void TLcfFieldScene::StartBattle() {
    message_.StartClose();
    TLcfgSystem& system = game_.System();
    // The hero keeps animating when the erase transition is 20, as in PerformTransfer.
    if (system.Transition(TLcfTransitionKind::TeleportErase) != 20) game_.Walkers().Hero().StopAnimation();
    FrameStep();
    // The field music is stored in MusicBeforeBattle before the battle music replaces it.
    system.MusicBeforeBattle.Assign(system.CurrentMusic);
    game_.Audio().CantrelStopSound();
    system.PlaySystemSound(TLcfSystemSoundKind::BattleStart);
    TLcfMusic battleMusic;
    battleMusic.Assign(system.SystemMusic(TLcfSystemMusicKind::Battle));
    battleMusic.FadeIn = 0;
    system.PlayMusic(battleMusic, false);
    system.FaceName.clear();
    system.FaceIndex = 0;
    system.LoadFace();
    // A battle that starts on a black screen skips the flash.
    game_.BattleStartsOnBlack = Screen().Brightness() == 0;
    if (!game_.BattleStartsOnBlack) FlashScreen();
    EraseScreen(system.Transition(TLcfTransitionKind::BattleStartErase));
    game_.SetCurrentScene(SceneNumber::Battle);
}

void TLcfFieldScene::CheckGameOver() {
    const TLcfgPartyInfo& party = game_.Party();
    // An empty party never triggers a game over; one living member is enough to return.
    if (party.MemberCount() == 0) return;
    for (int i = 0; i < party.MemberCount(); ++i) {
        if (party.Member(i)->IsAlive()) return;
    }
    if (game_.CurrentScene() == SceneNumber::Field) {
        message_.StartClose();
        // Bounded: a window that somehow never finishes closing must not hang the game.
        for (int frame = 0; frame < 60 && message_.IsShown(); ++frame) {
            message_.Update();
            FrameStep();
        }
    }
    game_.System().PlaySystemMusic(TLcfSystemMusicKind::GameOver);
    game_.SetCurrentScene(SceneNumber::GameOver);
    FadeOut(3);
}

// ---------------------------------------------------------------- drawing

TLcfFieldScene::Grid TLcfFieldScene::VisibleGrid() const {
    const TLcfgMap& map = game_.World().State();
    const TLcfgScreen& screen = game_.World().Screen();
    // Division truncates toward zero and the remainder keeps the sign: a
    // shake past the map's left or top edge shifts the whole map instead of
    // showing the cell before it.
    const std::int64_t vx = std::int64_t{map.DisplayX} - std::int64_t{screen.ShakeX} * 16;
    const std::int64_t vy = std::int64_t{map.DisplayY} - std::int64_t{screen.ShakeY} * 16;
    return {static_cast<int>(vx / kTileUnits), static_cast<int>(vy / kTileUnits), static_cast<int>((vx / 16) % 16),
            static_cast<int>((vy / 16) % 16)};
}

bool TLcfFieldScene::IsStarLower(std::int32_t tile) const {
    const TLcfChipSetItem* chipSet = game_.World().State().ChipSet();
    // A negative tile or a map without a chip set is never a star tile.
    return tile >= 0 && chipSet != nullptr && (chipSet->LowerFlagsOfTile(tile) & ChipFlag::Star) != 0;
}

bool TLcfFieldScene::IsStarUpper(std::int32_t tile) const {
    const TLcfChipSetItem* chipSet = game_.World().State().ChipSet();
    return tile >= 0 && chipSet != nullptr && (chipSet->UpperFlagsOfTile(tile) & ChipFlag::Star) != 0;
}

void TLcfFieldScene::DrawLowerPass(const Grid& grid) {
    GameMap& world = game_.World();
    const TLcfgMap& map = world.State();
    TLcfChipSetGraphic& chips = world.ChipSet();
    const int counter = game_.FrameCounter();
    for (int j = kFirstCell; j <= kLastRow; ++j) {
        const int y = j * kTile - grid.OffsetY;
        const bool hidden = RowHiddenByMessage(y);
        for (int i = kFirstCell; i <= kLastColumn; ++i) {
            const int x = i * kTile - grid.OffsetX;
            const std::int32_t lower = map.LowerTileAt(grid.Column + i, grid.Row + j);
            // A negative lower tile skips the whole cell, upper tile included.
            if (lower < 0) continue;
            if (hidden) continue;
            // The panorama is drawn under a cell only when its lower tile is not opaque.
            if (!chips.IsTileOpaque(lower)) {
                world.Panorama().DrawCell(Screen(), x, y, world.Screen().ShakeX, world.Screen().ShakeY);
            }
            // Star tiles are left out here and drawn later by the star pass, above the characters.
            if (!IsStarLower(lower)) chips.DrawTile(Screen(), x, y, lower, counter);
            const std::int32_t upper = map.UpperTileAt(grid.Column + i, grid.Row + j);
            if (upper >= 0 && !IsStarUpper(upper)) chips.DrawTile(Screen(), x, y, upper, counter);
        }
    }
}

bool TLcfFieldScene::TilesCached() {
    const TOrvaleSheet& picture = game_.World().ChipSet().ChipSheet;
    // The cache is used only when it is enabled and the chip sheet is transparent and fully
    // opaque.
    return TileCacheEnabled && picture.Transparent && picture.Opacity() >= 255;
}

void TLcfFieldScene::DrawCachedLowerPass(const Grid& grid) {
    GameMap& world = game_.World();
    // The cache is refreshed for the top-left drawn cell, one cell before the visible grid.
    tiles_.Refresh(world.State(), world.ChipSet(), grid.Column + kFirstCell, grid.Row + kFirstCell,
                   game_.FrameCounter());
    std::array<bool, FieldTileCache::kRows> hiddenRows{};
    for (int j = 0; j < FieldTileCache::kRows; ++j) {
        // Cache row j is grid row j + kFirstCell, so the hidden test uses the same screen top as
        // DrawLowerPass.
        hiddenRows[static_cast<std::size_t>(j)] = RowHiddenByMessage((j + kFirstCell) * kTile - grid.OffsetY);
    }
    tiles_.DrawBelow(Screen(), world.ChipSet(), world.Panorama(), grid.OffsetX, grid.OffsetY, world.Screen().ShakeX,
                     world.Screen().ShakeY, hiddenRows);
}

void TLcfFieldScene::DrawStarPass(const Grid& grid) {
    const TLcfgMap& map = game_.World().State();
    TLcfChipSetGraphic& chips = game_.World().ChipSet();
    const int counter = game_.FrameCounter();
    for (int j = kFirstCell; j <= kLastRow; ++j) {
        for (int i = kFirstCell; i <= kLastColumn; ++i) {
            const std::int32_t lower = map.LowerTileAt(grid.Column + i, grid.Row + j);
            if (lower < 0) continue;
            const int x = i * kTile - grid.OffsetX;
            const int y = j * kTile - grid.OffsetY;
            // Unlike the lower pass, this one does not check rows hidden by the message window.
            if (IsStarLower(lower)) chips.DrawTile(Screen(), x, y, lower, counter);
            const std::int32_t upper = map.UpperTileAt(grid.Column + i, grid.Row + j);
            if (IsStarUpper(upper)) chips.DrawTile(Screen(), x, y, upper, counter);
        }
    }
}

void TLcfFieldScene::Draw() {
    DrawRequested = false;
    Screen().Clear();
    GameMap& world = game_.World();
    // Applies the screen's color setting to the chip and panorama sheets before any tile is drawn.
    world.Screen().ColorSheet(world.ChipSet().ChipSheet);
    world.Screen().ColorSheet(world.Panorama().Sheet);
    const Grid grid = VisibleGrid();
    const bool cached = TilesCached();
    if (cached) {
        DrawCachedLowerPass(grid);
    } else {
        DrawLowerPass(grid);
    }
    // The choice of cache also decides how star tiles are drawn inside DrawCharacters.
    DrawCharacters(grid, cached);
    world.Screen().DrawWeather(Screen());
    world.Screen().DrawMapAnimation(Screen());
    world.Pictures().DrawAll(Screen(), world.Screen());
    if (message_.IsShown()) message_.Draw(Screen());
    DrawTimer();
}

bool TLcfFieldScene::RowHiddenByMessage(int top) const {
    // Rows are hidden only while the window is open and fully framed.
    if (!message_.IsReadyFramed()) return false;
    switch (message_.Position()) {
        // Position 0 covers tops up to 64, position 1 tops 80 to 144, and any other position tops
        // from 160, so a row with top 72 is never hidden.
        case 0: return top <= 64;
        case 1: return top >= 80 && top <= 144;
        default: return top >= 160;
    }
}

void TLcfFieldScene::DrawTimer() {
    const TLcfgPartyInfo& party = game_.Party();
    if (!party.TimerShown) return;
    // The message window at the top moves the digits to the bottom. Where
    // it stands may differ from the setting: it keeps clear of the hero.
    const int y = message_.IsShown() && message_.Position() == 0 ? 220 : 4;
    game_.System().SystemGraphic.DrawTimer(Screen(), 4, y, party.Timer);
}

TLcfFieldScene::CharacterPasses TLcfFieldScene::CharactersToDraw() {
    const TLcfgMap& map = game_.World().State();
    GameParty& walkers = game_.Walkers();
    const TLcfgCharacter* party = &walkers.Hero();
    std::vector<TLcfgCharacter*> layers[3];
    for (int i = 0; i < walkers.EventCount(); ++i) {
        TLcfgCharacter* event = map.CharacterAt(i);
        if (event == nullptr || !event->IsOnScreen()) continue;
        // Layers above 2 are drawn with layer 2.
        layers[std::min<int>(event->Layer, 2)].push_back(event);
    }
    // The hero and the vehicles on the ground share the level layer with level events.
    layers[1].push_back(&walkers.Hero());
    CharacterPasses passes;
    for (std::int32_t kind = TLcfgShip::kBoat; kind <= TLcfgShip::kAirship; ++kind) {
        TLcfgShip& vehicle = walkers.Vehicle(kind);
        if (!vehicle.IsOnScreen()) continue;
        if (vehicle.IsAirship() && vehicle.Aloft) {
            // A flying airship is kept apart and drawn after everything else.
            passes.AloftAirship = &vehicle;
        } else {
            layers[1].push_back(&vehicle);
        }
    }
    for (auto& layer : layers) {
        // The sort is stable, so characters that compare equal keep their roster order.
        std::stable_sort(layer.begin(), layer.end(), [party](const TLcfgCharacter* a, const TLcfgCharacter* b) {
            return DrawsBefore(a, b, party);
        });
    }
    passes.Below = std::move(layers[0]);
    passes.Above = std::move(layers[2]);
    const int offsetY = VisibleGrid().OffsetY;
    for (int row = -1; row <= 16; ++row) {
        const int top = row * kTile - offsetY;
        for (TLcfgCharacter* character : layers[1]) {
            // Level characters are grouped by 16-pixel bands of screen y, a band being (top, top +
            // 16]. With offsetY 5, row 2 has top 27 and takes screen y 28 to 43; within a band the
            // sort order holds.
            if (character->ScreenY() > top && character->ScreenY() <= top + kTile) passes.Level.push_back(character);
        }
    }
    return passes;
}

void TLcfFieldScene::DrawCharacters(const Grid& grid, bool cached) {
    const CharacterPasses passes = CharactersToDraw();
    for (TLcfgCharacter* character : passes.Below) character->Draw(Screen());
    for (TLcfgCharacter* character : passes.Level) character->Draw(Screen());
    if (cached) {
        // Star tiles go after the level characters and before the upper layer, so they cover level
        // characters but not upper ones.
        tiles_.DrawStars(Screen(), game_.World().ChipSet(), grid.OffsetX, grid.OffsetY);
    } else {
        DrawStarPass(grid);
    }
    for (TLcfgCharacter* character : passes.Above) character->Draw(Screen());
    if (passes.AloftAirship != nullptr) passes.AloftAirship->Draw(Screen());
}

}  // namespace vandrel
