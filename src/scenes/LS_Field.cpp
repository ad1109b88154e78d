#include "scenes/LS_Field.h"

#include <algorithm>

#include "data/LD_ChipSet.h"
#include "orvale/OrvaleDraw.h"
#include "state/LGD_Character.h"

namespace vandrel {
namespace {

constexpr int kTile = 16;
constexpr std::int32_t kTileUnits = TLcfgMap::kTileUnits;
// The drawn grid, relative to the top-left cell: one cell more on each side
// than the 20 x 15 of the screen, for the cells a scroll shows in part.
constexpr int kFirstCell = -1;
constexpr int kLastColumn = 20;
constexpr int kLastRow = 15;

// Where the characters of one layer stand, in the order they are drawn.
bool DrawsBefore(const TLcfgCharacter* a, const TLcfgCharacter* b, const TLcfgCharacter* party) {
    if (a->Layer != b->Layer) return a->Layer < b->Layer;
    if (a->ScreenY() != b->ScreenY()) return a->ScreenY() < b->ScreenY();
    if ((a == party) != (b == party)) return b == party;
    return a->ScreenX() < b->ScreenX();
}

}  // namespace

TLcfFieldScene::TLcfFieldScene(GameObjects& game) : TLcfScene(game), game_(game) {}

void TLcfFieldScene::Reset() {
    TLcfScene::Reset();
    Started = false;
    TransferRequested = false;
    TransferMapId = 0;
    TransferX = 0;
    TransferY = 0;
    DrawRequested = false;
}

void TLcfFieldScene::Update() {
    if (!Started) {
        FadeIn(10);
        Started = true;
    }
    TLcfgMap& map = game_.World().State();
    for (int i = 0; i < map.CharacterCount(); ++i) {
        if (TLcfgCharacter* character = map.CharacterAt(i)) character->UpdatedThisFrame = false;
    }
    for (int i = 0; i < map.CharacterCount(); ++i) {
        if (TLcfgCharacter* character = map.CharacterAt(i)) character->Update();
    }
    game_.Party().TickTimer();
    game_.World().Screen().Update();
    game_.World().Pictures().UpdateAll();
    game_.World().Panorama().AutoScroll();
    PerformTransfer();
    if (game_.CurrentScene() != SceneNumber::Field) {
        FadeOut(10);
        Started = false;
    }
}

void TLcfFieldScene::RequestTransfer(std::int32_t mapId, std::int32_t x, std::int32_t y) {
    TransferRequested = true;
    TransferMapId = mapId;
    TransferX = x;
    TransferY = y;
}

void TLcfFieldScene::PerformTransfer() { TransferRequested = false; }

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
        for (int i = kFirstCell; i <= kLastColumn; ++i) {
            const int x = i * kTile - grid.OffsetX;
            const std::int32_t lower = map.LowerTileAt(grid.Column + i, grid.Row + j);
            if (lower < 0) continue;
            if (!chips.IsTileOpaque(lower)) {
                world.Panorama().DrawCell(Screen(), x, y, world.Screen().ShakeX, world.Screen().ShakeY);
            }
            if (!IsStarLower(lower)) chips.DrawTile(Screen(), x, y, lower, counter);
            const std::int32_t upper = map.UpperTileAt(grid.Column + i, grid.Row + j);
            if (upper >= 0 && !IsStarUpper(upper)) chips.DrawTile(Screen(), x, y, upper, counter);
        }
    }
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
    world.Screen().ColorSheet(world.ChipSet().ChipSheet);
    world.Screen().ColorSheet(world.Panorama().Sheet);
    const Grid grid = VisibleGrid();
    DrawLowerPass(grid);
    DrawCharacters(grid);
    world.Screen().DrawWeather(Screen());
    world.Screen().DrawMapAnimation(Screen());
    world.Pictures().DrawAll(Screen(), world.Screen());
}

void TLcfFieldScene::DrawCharacters(const Grid& grid) {
    const TLcfgMap& map = game_.World().State();
    const TLcfgCharacter* party = nullptr;
    std::vector<TLcfgCharacter*> layers[3];
    for (int i = 0; i < map.CharacterCount(); ++i) {
        TLcfgCharacter* character = map.CharacterAt(i);
        if (character == nullptr || !character->IsOnScreen()) continue;
        layers[std::min<int>(character->Layer, 2)].push_back(character);
    }
    for (auto& layer : layers) {
        std::stable_sort(layer.begin(), layer.end(),
                         [party](const TLcfgCharacter* a, const TLcfgCharacter* b) { return DrawsBefore(a, b, party); });
    }
    for (TLcfgCharacter* character : layers[0]) character->Draw(Screen());
    // The hero's level row by row, so that a character lower on the screen
    // covers the one above it.
    for (int row = -1; row <= 16; ++row) {
        const int top = row * kTile - grid.OffsetY;
        for (TLcfgCharacter* character : layers[1]) {
            if (character->ScreenY() > top && character->ScreenY() <= top + kTile) character->Draw(Screen());
        }
    }
    DrawStarPass(grid);
    for (TLcfgCharacter* character : layers[2]) character->Draw(Screen());
}

}  // namespace vandrel
