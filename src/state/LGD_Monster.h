#pragma once
// The troop of the current battle: one battler per troop member, built from
// the troop record when the battle starts and dropped when it ends. Each
// monster chooses its own action every turn from its database action list
// by conditions and ratings, can transform into another monster, and is
// drawn on the backdrop with its flash, blink, fade-out and growth. The
// troop also drives the battle animation being played.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orvale/OrvaleSheet.h"
#include "resources/GR_Animation.h"
#include "state/LGD_Unit.h"

namespace vandrel {

class TLcfAnimationItem;
class TLcfMonsterActItem;
class TLcfMonsterItem;

class TLcfgMonsterItem : public TLcfgUnitItem {
public:
    static constexpr int kBlinkFrames = 20;
    static constexpr int kFadeFrames = 36;
    static constexpr int kBurstFrames = 20;
    static constexpr int kTransformFlashFrames = 20;
    // Bounds the random search for a living party member; after it the
    // first living member is taken.
    static constexpr int kTargetDraws = 100;

    explicit TLcfgMonsterItem(std::int32_t id);

    void DescribeChunk(int, TCatalogVarData&, bool) override {}
    void Reset() override;

    // The database record of MonsterId ("Invalid Monster Chara" when missing).
    [[nodiscard]] const TLcfMonsterItem& Record() const;

    // Becomes monster `id` at full HP and SP with its picture.
    void SetMonster(std::int32_t monsterId);
    // HP down to the new maximum, SP up to it, the new picture, a white flash.
    void Transform(std::int32_t monsterId);
    void Flash(int red, int green, int blue, double level, int frames);
    void StartBlink() { BlinkTimer = kBlinkFrames; }
    void StartFade() { FadeTimer = kFadeFrames; }
    void StartBurst() { BurstTimer = kBurstFrames; }
    [[nodiscard]] bool IsVisibleOnScreen() const { return IsAlive() || FadeTimer > 0 || BurstTimer > 0; }
    // Drawn this frame (the blink hides it for 5 of every 10 frames).
    [[nodiscard]] bool IsDrawn() const;
    [[nodiscard]] int DrawOpacity() const;
    [[nodiscard]] double DrawScale() const;
    [[nodiscard]] std::int32_t GetExp() const;
    [[nodiscard]] std::int32_t GetGold() const;
    [[nodiscard]] std::int32_t GetDropItem() const;
    [[nodiscard]] std::int32_t GetDropChance() const;
    // The troop position (0-based).
    [[nodiscard]] int Position() const { return Id - 1; }

    // --- battler answers ---
    void GetName(std::string& text) const override;
    [[nodiscard]] std::int32_t GetMaxHp() const override;
    [[nodiscard]] std::int32_t GetMaxSp() const override;
    [[nodiscard]] std::int32_t GetBaseAttack() const override;
    [[nodiscard]] std::int32_t GetBaseDefense() const override;
    [[nodiscard]] std::int32_t GetBaseSpirit() const override;
    [[nodiscard]] std::int32_t GetBaseAgility() const override;
    [[nodiscard]] std::int32_t GetAttributeRank(std::int32_t attributeId) const override;
    [[nodiscard]] std::int32_t GetStateRank(std::int32_t stateId) const override;
    [[nodiscard]] double GetCriticalChance() const override;
    [[nodiscard]] std::int32_t GetHitRate() const override;
    [[nodiscard]] bool IsSameSide(const TLcfgUnitItem& other) const override;
    [[nodiscard]] bool IsActor() const override { return false; }
    [[nodiscard]] bool IsMonster() const override { return true; }
    void ChooseAutoAction() override;

    std::int32_t MonsterId = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    TOrvaleSheet Sprite;
    int FlashRed = 100;
    int FlashGreen = 100;
    int FlashBlue = 100;
    double FlashLevel = 0;
    int FlashFrames = 0;
    int BlinkTimer = 0;
    int FadeTimer = 0;
    int BurstTimer = 0;

private:
    void LoadSprite();
    // The weight of each action, all 0 when none qualifies.
    [[nodiscard]] std::vector<std::int64_t> ActionWeights() const;
    void FillAction(const TLcfMonsterActItem& act);
    // A random living party member's position, -1 when none lives.
    [[nodiscard]] int RandomLivingMember() const;
};

// One monster to draw, in drawing order.
struct TMonsterOrder {
    std::int32_t Position = 0;
    std::int32_t Key = 0;
};

class TLcfgMonster : public TCatalogOf<TLcfgMonsterItem> {
public:
    // AnimationTarget values besides troop positions.
    static constexpr std::int32_t kAllMonsters = -1;
    static constexpr std::int32_t kParty = -2;
    static constexpr int kPlainAttackFrames = 20;

    // The context must outlive the troop.
    explicit TLcfgMonster(TLcfgGameContext& context) : context_(context) {}

    void Clear();
    // "Invalid Monsters Group" / "Invalid Monster Chara" for ids the database lacks.
    void SetUp(std::int32_t troopId);
    // "Invalid Monster Chara" outside the troop.
    [[nodiscard]] TLcfgMonsterItem& GetByPosition(int index);
    [[nodiscard]] const TLcfgMonsterItem& GetByPosition(int index) const;
    [[nodiscard]] std::int32_t AverageAgility() const;
    [[nodiscard]] int CountAlive() const;
    void ChooseActions();

    // Animation 0 is the plain monster attack (a sound, 20 frames).
    void PlayAnimation(std::int32_t animationId, std::int32_t target);
    // Once per battle frame: flashes, blink and fade timers, the animation.
    void UpdateFrame();
    // Visible monsters by their bottom edge, the higher position first on ties.
    [[nodiscard]] std::vector<TMonsterOrder> DrawOrder() const;
    void Draw(TOrvaleBoard& board, int shakeX, int shakeY);

    std::int32_t TroopId = 0;
    // The player of the battle's animations, set by the owner (it needs the
    // game's files); without one no animation is shown or heard.
    TLcfAnimationGraphic* Player = nullptr;
    // Gives a sprite the screen's tone and flash before it is drawn.
    std::function<void(TOrvaleSheet& sprite)> ApplyScreenTone;
    std::int32_t AnimationId = 0;
    std::int32_t AnimationTarget = 0;
    std::int32_t AnimationCounter = 0;
    bool Animating = false;

private:
    [[nodiscard]] int AnimationRunFrames(const TLcfAnimationItem& animation) const;

    TLcfgGameContext& context_;
};

}  // namespace vandrel
