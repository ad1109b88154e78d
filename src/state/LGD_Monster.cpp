/*
 * Runs the enemy side of a battle. Each TLcfgMonsterItem is one enemy: its stats are read from the
 * database record of its MonsterId, and it holds its current HP and SP, its sprite and the timers
 * behind its flash, blink, fade and burst effects. TLcfgMonster is the troop catalog, filled from
 * a troop record by SetUp. Each turn, ChooseActions has every monster pick an action:
 * ActionWeights rates the record's action list and FillAction writes the chosen entry into Action.
 * UpdateFrame advances all timers and the running battle animation once per frame, and Draw then
 * paints the monsters in DrawOrder, followed by that animation.
 */
#include "state/LGD_Monster.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "shell/GameFolder.h"
#include "shell/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace vandrel {

// AutoSize and Transparent are set before the qualified Reset, which resets the unit base and
// sizes the sprite to 0 x 0 until SetMonster loads a picture.
TLcfgMonsterItem::TLcfgMonsterItem(std::int32_t id) : TLcfgUnitItem(id) {
    Sprite.AutoSize = true;
    Sprite.Transparent = true;
    TLcfgMonsterItem::Reset();
}

void TLcfgMonsterItem::Reset() {
    TLcfgUnitItem::Reset();
    MonsterId = 0;
    Hp = 0;
    Sp = 0;
    Sprite.SetSize(0, 0);
    // Each flash colour goes back to 100, with level 0 and no frames left, so UpdateFrame's decay
    // keeps the level at 0.
    FlashRed = FlashGreen = FlashBlue = 100;
    FlashLevel = 0;
    FlashFrames = 0;
    BlinkTimer = 0;
    FadeTimer = 0;
    BurstTimer = 0;
}

// Each stat getter below reads the record again on every call, so changing MonsterId, as Transform
// does, switches all of them at once.
const TLcfMonsterItem& TLcfgMonsterItem::Record() const { return Database().Monsters().Monster(MonsterId); }

void TLcfgMonsterItem::LoadSprite() {
    const TLcfMonsterItem& record = Record();
    const shell::GameFiles* files = Context().Files;
    // With no game files or no picture name, the sprite is left 0 x 0, and Draw skips it.
    if (files == nullptr || record.PictureName.empty()) {
        Sprite.SetSize(0, 0);
        return;
    }
    Sprite.LoadFromFile(files->RequireGameFile(record.PictureName, "Monster", shell::ImageExtensions), true);
    // A hue of 0 leaves the loaded colours unchanged.
    if (record.Hue != 0) Sprite.RotateHue(record.Hue);
}

void TLcfgMonsterItem::SetMonster(std::int32_t monsterId) {
    // The record is looked up before Reset, so MonsterId is still the old one while the lookup
    // runs. HP and SP then start at the record's maxima.
    const TLcfMonsterItem& record = Database().Monsters().Monster(monsterId);
    Reset();
    MonsterId = monsterId;
    Hp = record.MaxHp;
    Sp = record.MaxSp;
    LoadSprite();
}

void TLcfgMonsterItem::Transform(std::int32_t monsterId) {
    const TLcfMonsterItem& record = Database().Monsters().Monster(monsterId);
    MonsterId = monsterId;
    // HP is kept but capped at the new maximum. For example, 80 HP becoming a monster with MaxHp
    // 50 leaves 50.
    Hp = std::min(Hp, record.MaxHp);
    Sp = std::max(Sp, record.MaxSp);
    LoadSprite();
    // Starts a white flash that UpdateFrame fades out over kTransformFlashFrames frames.
    Flash(31, 31, 31, 31, kTransformFlashFrames);
}

// frames is how many UpdateFrame calls the level takes to fade to 0. With 0 frames, the flash is
// gone after the next UpdateFrame, which is how the animation flashes are refreshed each frame.
void TLcfgMonsterItem::Flash(int red, int green, int blue, double level, int frames) {
    FlashRed = red;
    FlashGreen = green;
    FlashBlue = blue;
    FlashLevel = level;
    FlashFrames = frames;
}

bool TLcfgMonsterItem::IsDrawn() const {
    // A dead monster is drawn only while its fade timer runs.
    if (Hp == 0 && FadeTimer == 0) return false;
    // Blinking hides the monster whenever the timer's remainder mod 10 is 5 to 9. For example, 17
    // is hidden and 12 is shown; 0 is shown.
    return BlinkTimer % 10 < 5;
}

int TLcfgMonsterItem::DrawOpacity() const {
    int opacity = 255;
    // A running fade takes precedence over a burst. FadeTimer 36 gives 252, and BurstTimer 20
    // gives 240.
    if (FadeTimer > 0) {
        opacity = 7 * FadeTimer;
    } else if (BurstTimer > 0) {
        opacity = 12 * BurstTimer;
    }
    // A translucent monster keeps 160/255 of the opacity: 255 becomes 160.
    return Record().Translucent ? opacity * 160 / 255 : opacity;
}

// The sprite grows as the burst counts down: BurstTimer 20 gives 1.0, 10 gives 1.5 and 1 gives
// 1.95.
double TLcfgMonsterItem::DrawScale() const { return BurstTimer > 0 ? 1 + (20 - BurstTimer) / 20.0 : 1; }

std::int32_t TLcfgMonsterItem::GetExp() const { return Record().Exp; }
std::int32_t TLcfgMonsterItem::GetGold() const { return Record().Gold; }
std::int32_t TLcfgMonsterItem::GetDropItem() const { return Record().DropItem; }
std::int32_t TLcfgMonsterItem::GetDropChance() const { return Record().DropChance; }

void TLcfgMonsterItem::GetName(std::string& text) const { text = Record().Name; }
std::int32_t TLcfgMonsterItem::GetMaxHp() const { return Record().MaxHp; }
std::int32_t TLcfgMonsterItem::GetMaxSp() const { return Record().MaxSp; }
std::int32_t TLcfgMonsterItem::GetBaseAttack() const { return Record().Attack; }
std::int32_t TLcfgMonsterItem::GetBaseDefense() const { return Record().Defense; }
std::int32_t TLcfgMonsterItem::GetBaseSpirit() const { return Record().Spirit; }
std::int32_t TLcfgMonsterItem::GetBaseAgility() const { return Record().Agility; }
std::int32_t TLcfgMonsterItem::GetAttributeRank(std::int32_t attributeId) const {
    return Record().AttributeRank(attributeId);
}
std::int32_t TLcfgMonsterItem::GetStateRank(std::int32_t stateId) const { return Record().StateRank(stateId); }
double TLcfgMonsterItem::GetCriticalChance() const { return Record().CriticalChance(); }
std::int32_t TLcfgMonsterItem::GetHitRate() const { return Record().HitRate(); }

bool TLcfgMonsterItem::IsSameSide(const TLcfgUnitItem& other) const {
    // Every monster is on the side of every other monster. Any unit that is not a monster is not.
    return dynamic_cast<const TLcfgMonsterItem*>(&other) != nullptr;
}

// ------------------------------------------------------------ action choice

int TLcfgMonsterItem::RandomLivingMember() const {
    const TLcfgGameContext& context = Context();
    const TLcfgPartyInfo* party = context.Party;
    // With no party, or no living member, the result is -1, which callers treat as having nobody
    // to hit.
    if (party == nullptr) return -1;
    const auto alive = [&](int i) {
        const TLcfgPlayerItem* member = party->Member(i);
        return member != nullptr && member->IsAlive();
    };
    int first = -1;
    // Finds the lowest living position first, so that a result exists even if every random draw
    // below misses.
    for (int i = 0; i < party->MemberCount() && first < 0; ++i) {
        if (alive(i)) first = i;
    }
    if (first < 0) return -1;
    // Up to kTargetDraws random positions are tried. When all of them land on dead or empty slots,
    // the lowest living member is returned.
    for (int draw = 0; draw < kTargetDraws; ++draw) {
        const int i = context.Random.Next(party->MemberCount());
        if (alive(i)) return i;
    }
    return first;
}

std::vector<std::int64_t> TLcfgMonsterItem::ActionWeights() const {
    const TLcfgGameContext& context = Context();
    const TLcfMonsterAct& acts = Record().Actions;
    std::vector<std::int64_t> weights(static_cast<std::size_t>(acts.Count()), 0);

    // These facts are gathered once for the whole list. Only the switch is set per action, since
    // each action names its own condition switch. Without a party, turn 0, level 1 and exhaustion
    // 0 are assumed.
    TMonsterActFacts facts;
    facts.Turn = context.Party != nullptr ? context.Party->Turn : 0;
    facts.LivingMonsters = context.Troop != nullptr ? context.Troop->CountAlive() : 0;
    facts.Hp = Hp;
    facts.MaxHp = GetMaxHp();
    facts.Sp = Sp;
    facts.MaxSp = GetMaxSp();
    facts.PartyAverageLevel = context.Party != nullptr ? context.Party->AverageLevel() : 1;
    facts.PartyExhaustion = context.Party != nullptr ? context.Party->Exhaustion() : 0;

    std::int64_t best = 0;
    for (int i = 0; i < acts.Count(); ++i) {
        const TLcfMonsterActItem& act = *acts.Items(i);
        facts.SwitchOn = context.System.Switch(act.ConditionSwitch);
        if (!act.ConditionHolds(facts)) continue;
        // A skill action counts only if the monster can use that skill now, for example if it has
        // enough SP.
        if (act.ActKind() == TMonsterActKind::Skill && !CanUseSkill(act.SkillId)) continue;
        weights[static_cast<std::size_t>(i)] = act.Rating;
        best = std::max<std::int64_t>(best, act.Rating);
    }
    // When no condition holds, or no passing action has a positive rating, every weight is 0, and
    // ChooseAutoAction picks nothing.
    if (best <= 0) return std::vector<std::int64_t>(weights.size(), 0);

    for (int i = 0; i < acts.Count(); ++i) {
        std::int64_t& weight = weights[static_cast<std::size_t>(i)];
        if (weight <= 0) {
            weight = 0;
            continue;
        }
        // Only actions rated within 9 of the best keep a weight; the best gets 10.
        weight = std::max<std::int64_t>(weight - (best - 10), 0);
        const TLcfMonsterActItem& act = *acts.Items(i);
        if (weight == 0 || act.ActKind() != TMonsterActKind::Skill) continue;
        const TLcfSkillItem& skill = Database().Skills().Skill(act.SkillId);
        if (skill.SkillKind() != TSkillKind::Ordinary) continue;
        bool effective = true;
        // A self-targeting ordinary skill is dropped when it would have no effect on this monster.
        // Scopes from OneAlly upward are dropped unless at least one troop member would be
        // affected. Enemy scopes keep their weight.
        if (skill.SkillScope() == TSkillScope::User) {
            effective = SkillWouldAffect(act.SkillId);
        } else if (skill.SkillScope() >= TSkillScope::OneAlly) {
            effective = false;
            for (int m = 0; context.Troop != nullptr && m < context.Troop->Count() && !effective; ++m) {
                effective = context.Troop->Items(m)->SkillWouldAffect(act.SkillId);
            }
        }
        if (!effective) weight = 0;
    }
    return weights;
}

void TLcfgMonsterItem::FillAction(const TLcfMonsterActItem& act) {
    const TLcfgGameContext& context = Context();
    const int troopSize = context.Troop != nullptr ? context.Troop->Count() : 0;
    // Sets Kind to kNone when no party member is alive, which makes the check after the switch
    // skip the switch settings.
    const auto targetMember = [&] {
        const int member = RandomLivingMember();
        if (member < 0) {
            // Nobody left to hit: the action is skipped.
            Action.Kind = TLcfgUnitActItem::kNone;
            return;
        }
        Action.TargetKind = TLcfgUnitActItem::kOneActor;
        Action.TargetIndex = member;
    };
    // Kind is copied first, so the cases only fill in the type, skill or transform and the target.
    Action.Kind = act.Kind;
    switch (act.ActKind()) {
        case TMonsterActKind::Basic:
            Action.BasicType = act.BasicAction;
            // Attacks and double attacks hit one random living member, and self-destruct hits
            // every actor. Other basic types get no target.
            if (act.BasicAction == TLcfgUnitActItem::kAttack || act.BasicAction == TLcfgUnitActItem::kDoubleAttack) {
                targetMember();
            } else if (act.BasicAction == TLcfgUnitActItem::kSelfDestruct) {
                Action.TargetKind = TLcfgUnitActItem::kAllActors;
            }
            break;
        case TMonsterActKind::Skill: {
            Action.SkillId = act.SkillId;
            const TLcfSkillItem& skill = Database().Skills().Skill(act.SkillId);
            // Skills that are not ordinary get no target here.
            if (skill.SkillKind() != TSkillKind::Ordinary) break;
            switch (skill.SkillScope()) {
                case TSkillScope::OneEnemy: targetMember(); break;
                case TSkillScope::AllEnemies: Action.TargetKind = TLcfgUnitActItem::kAllActors; break;
                case TSkillScope::User:
                    Action.TargetKind = TLcfgUnitActItem::kOneMonster;
                    Action.TargetIndex = Position();
                    break;
                case TSkillScope::OneAlly: {
                    Action.TargetKind = TLcfgUnitActItem::kOneMonster;
                    Action.TargetIndex = 0;
                    // Up to kTargetDraws random troop positions are tried for one the skill would
                    // affect. Position 0 remains the target when none is found or the troop is
                    // empty.
                    for (int draw = 0; draw < kTargetDraws && troopSize > 0; ++draw) {
                        const int position = context.Random.Next(troopSize);
                        if (context.Troop->Items(position)->SkillWouldAffect(act.SkillId)) {
                            Action.TargetIndex = position;
                            break;
                        }
                    }
                    break;
                }
                // The scopes not listed above target the whole troop.
                default: Action.TargetKind = TLcfgUnitActItem::kAllMonsters; break;
            }
            break;
        }
        case TMonsterActKind::Transform: Action.TransformId = act.TransformInto; break;
        default:
            // A kind the editor does not write.
            Action.Reset();
            return;
    }
    // The switch changes are attached only to an action that will actually run.
    if (Action.Kind == TLcfgUnitActItem::kNone) return;
    if (act.SetsSwitchOn) Action.SwitchOnId = act.SwitchOnId;
    if (act.SetsSwitchOff) Action.SwitchOffId = act.SwitchOffId;
}

void TLcfgMonsterItem::ChooseAutoAction() {
    // The reset comes first, so each early return below leaves no action.
    Action.Reset();
    if (!CanAct()) return;
    const TLcfgGameContext& context = Context();
    // A monster that attacks enemies at random, or a charged one, always makes a plain attack on a
    // random living member. It does nothing if no member is alive.
    if (AttacksEnemiesAtRandom() || Charged) {
        const int member = RandomLivingMember();
        if (member < 0) return;
        Action.Kind = TLcfgUnitActItem::kBasic;
        Action.BasicType = TLcfgUnitActItem::kAttack;
        Action.TargetKind = TLcfgUnitActItem::kOneActor;
        Action.TargetIndex = member;
        return;
    }
    if (AttacksAlliesAtRandom()) {
        Action.Kind = TLcfgUnitActItem::kBasic;
        Action.BasicType = TLcfgUnitActItem::kAttack;
        Action.TargetKind = TLcfgUnitActItem::kOneMonster;
        // The random ally may be this monster itself.
        Action.TargetIndex = context.Random.Next(context.Troop != nullptr ? context.Troop->Count() : 0);
        return;
    }
    const std::vector<std::int64_t> weights = ActionWeights();
    std::int64_t sum = 0;
    for (const std::int64_t weight : weights) sum += weight;
    if (sum <= 0) return;
    // The sum of at most a few hundred weights of at most 10 each.
    const std::int64_t r = context.Random.Next(static_cast<int>(std::min<std::int64_t>(sum, INT32_MAX)));
    std::int64_t start = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (r < start + weights[i]) {
            FillAction(*Record().Actions.Items(static_cast<int>(i)));
            return;
        }
        start += weights[i];
    }
}

// --------------------------------------------------------------------- troop

void TLcfgMonster::Clear() {
    TCatalogOf<TLcfgMonsterItem>::Clear();
    TroopId = 0;
    // The animation player is emptied along with the troop, so no animation from an earlier battle
    // remains.
    if (Player != nullptr) Player->Clear();
    AnimationId = 0;
    AnimationTarget = 0;
    AnimationCounter = 0;
    Animating = false;
}

void TLcfgMonster::SetUp(std::int32_t troopId) {
    // The troop record is looked up before Clear. Each member i gets catalog id i + 1 and is wired
    // to the shared context before SetMonster reads the database.
    const TLcfMonGroupItem& troop = context_.Database.Troops().Group(troopId);
    Clear();
    TroopId = troopId;
    for (int i = 0; i < troop.Members.Count(); ++i) {
        const TLcfMonGroupMonsterItem& member = *troop.Members.Items(i);
        TLcfgMonsterItem& monster = Obtain(i + 1);
        monster.Attach(context_);
        monster.SetMonster(member.MonsterId);
        monster.X = member.X;
        monster.Y = member.Y;
        // Members marked hidden in the troop start not present.
        monster.Present = !member.Hidden;
    }
}

TLcfgMonsterItem& TLcfgMonster::GetByPosition(int index) {
    // A negative position, or one without an item, throws InvalidMonsterChara instead of returning
    // a null reference.
    TLcfgMonsterItem* monster = index >= 0 ? Items(index) : nullptr;
    if (monster == nullptr) throw Exception(Messages::InvalidMonsterChara);
    return *monster;
}

const TLcfgMonsterItem& TLcfgMonster::GetByPosition(int index) const {
    return const_cast<TLcfgMonster*>(this)->GetByPosition(index);
}

std::int32_t TLcfgMonster::AverageAgility() const {
    // An empty troop, or an average that truncates to 0, gives 1, so the result is never 0. For
    // example, agilities 1 and 0 give 1.
    if (Count() == 0) return 1;
    std::int64_t sum = 0;
    for (int i = 0; i < Count(); ++i) sum += Items(i)->GetAgility();
    const std::int64_t average = sum / Count();
    return average == 0 ? 1 : static_cast<std::int32_t>(average);
}

int TLcfgMonster::CountAlive() const {
    int alive = 0;
    for (int i = 0; i < Count(); ++i) alive += Items(i)->IsAlive() ? 1 : 0;
    return alive;
}

void TLcfgMonster::ChooseActions() {
    for (int i = 0; i < Count(); ++i) Items(i)->ChooseAutoAction();
}

void TLcfgMonster::PlayAnimation(std::int32_t animationId, std::int32_t target) {
    // Id 0 plays no animation graphic. UpdateFrame then plays the monster attack sound and ends
    // after kPlainAttackFrames frames.
    const TLcfAnimationItem* animation =
        animationId != 0 ? &context_.Database.Animations().Animation(animationId) : nullptr;
    AnimationId = animationId;
    AnimationTarget = target;
    AnimationCounter = 0;
    if (Player != nullptr) {
        if (animation != nullptr) {
            Player->SetAnimation(animation, false);
        } else {
            Player->Clear();
        }
    }
    Animating = true;
}

int TLcfgMonster::AnimationRunFrames(const TLcfAnimationItem& animation) const {
    // Each animation frame lasts two battle frames. When the party is the target, the run stops at
    // the last timing's frame, capped at 20. For example, 30 frames with a last timing at 12 gives
    // min(60, 24) = 24. No timings gives 0, so the animation ends on its first update.
    int frames = 2 * animation.FrameCount();
    if (AnimationTarget == kParty) {
        const int timings = animation.Timings.Count();
        const int lastTiming = timings == 0 ? 0 : std::min(20, animation.Timings.Items(timings - 1)->Frame);
        frames = std::min(frames, 2 * lastTiming);
    }
    return frames;
}

void TLcfgMonster::UpdateFrame() {
    for (int i = 0; i < Count(); ++i) {
        TLcfgMonsterItem& monster = *Items(i);
        if (monster.FlashFrames > 0) --monster.FlashFrames;
        // Subtracting level / (frames left + 1) fades the level linearly. For example, level 31
        // over 3 frames goes to about 20.7, then 10.3, then 0.
        monster.FlashLevel -= monster.FlashLevel / (monster.FlashFrames + 1);
        for (int* timer : {&monster.BlinkTimer, &monster.FadeTimer, &monster.BurstTimer}) {
            if (*timer > 0) --*timer;
        }
    }
    if (!Animating) return;
    // The counter from before the increment is kept, so the plain attack sound plays only on the
    // first update.
    const int started = AnimationCounter;
    ++AnimationCounter;
    if (AnimationId == 0) {
        if (started == 0) context_.System.PlaySystemSound(TLcfSystemSoundKind::MonsterAttack);
        if (AnimationCounter >= kPlainAttackFrames) Animating = false;
        return;
    }
    const TLcfAnimationItem& animation = context_.Database.Animations().Animation(AnimationId);
    if (AnimationCounter >= AnimationRunFrames(animation)) {
        Animating = false;
        return;
    }
    if (Player == nullptr) return;
    // Two battle frames per animation frame.
    const int frame = AnimationCounter / 2;
    const TLcfAnimationGraphic::Flash screen = Player->ScreenFlash(frame);
    // Both flashes are set with 0 frames, so they last one frame and are refreshed from the player
    // on every update.
    context_.Screen().FlashScreen(screen.Red, screen.Green, screen.Blue, screen.Level, 0);
    const TLcfAnimationGraphic::Flash target = Player->TargetFlash(frame);
    for (int i = 0; i < Count(); ++i) {
        // The target flash goes to every monster for kAllMonsters, or else only to the monster
        // whose position equals the target.
        if (AnimationTarget == kAllMonsters || AnimationTarget == i) {
            Items(i)->Flash(target.Red, target.Green, target.Blue, target.Level, 0);
        }
    }
    // Counters are odd once per animation frame (1 gives frame 0, 3 gives frame 1), so each
    // frame's sounds play exactly once.
    if (AnimationCounter % 2 == 1) Player->PlayFrameSounds(frame);
}

std::vector<TMonsterOrder> TLcfgMonster::DrawOrder() const {
    std::vector<TMonsterOrder> order;
    for (int i = 0; i < Count(); ++i) {
        const TLcfgMonsterItem& monster = *Items(i);
        if (!monster.IsVisibleOnScreen()) continue;
        // The key is the sprite's bottom edge, assuming Y is its centre. A bursting monster gets
        // 1000 added, so it is drawn after, and over, the rest.
        order.push_back({i, monster.Y + monster.Sprite.Height() / 2 + (monster.BurstTimer > 0 ? 1000 : 0)});
    }
    std::stable_sort(order.begin(), order.end(), [](const TMonsterOrder& a, const TMonsterOrder& b) {
        // Lower keys come first, so monsters lower on screen are painted over higher ones. On
        // equal keys, the higher position is drawn first.
        return a.Key != b.Key ? a.Key < b.Key : a.Position > b.Position;
    });
    return order;
}

void TLcfgMonster::Draw(TOrvaleBoard& board, int shakeX, int shakeY) {
    const std::vector<TMonsterOrder> order = DrawOrder();
    for (const TMonsterOrder& entry : order) {
        TLcfgMonsterItem& monster = *Items(entry.Position);
        // Monsters hidden by death or blinking, and those without a picture, are skipped, but they
        // keep their place in the order.
        if (!monster.IsDrawn() || monster.Sprite.Width() == 0) continue;
        TOrvaleSheet& sprite = monster.Sprite;
        sprite.SetOpacity(monster.DrawOpacity());
        sprite.LocalColor.SetFlash(monster.FlashRed, monster.FlashGreen, monster.FlashBlue,
                                   static_cast<int>(std::nearbyint(monster.FlashLevel)), false);
        if (ApplyScreenTone) ApplyScreenTone(sprite);
        // The colour table is rebuilt after opacity, flash and tone have all been set, so all
        // three take effect in this draw.
        sprite.RebuildColorTable();
        board.DrawSheetZoomed(monster.X + shakeX, monster.Y + shakeY, monster.DrawScale(), sprite.Height() / 2.0,
                              sprite.Width() / 2.0, sprite.GetBounds(), sprite);
    }
    // Only a running animation graphic is drawn here. It is skipped for a plain attack (id 0) and
    // for targets below kAllMonsters, such as the party.
    if (!Animating || AnimationId <= 0 || AnimationTarget < kAllMonsters || Player == nullptr) return;
    const TLcfAnimationItem& animation = context_.Database.Animations().Animation(AnimationId);
    const int frame = AnimationCounter / 2;
    if (animation.AnimationScope() == TAnimationScope::Screen) {
        // A screen-wide animation is drawn once at (160, 80), whatever the target.
        Player->DrawFrame(board, 160, 80, frame);
        return;
    }
    const auto anchor = [&](const TLcfgMonsterItem& monster) {
        const int half = monster.Sprite.Height() / 2;
        int y = monster.Y + half;
        // By default the animation sits at the sprite's bottom edge. Top anchoring moves it to the
        // top edge, and Middle to the centre.
        if (animation.AnimationAnchor() == TAnimationAnchor::Top) y = monster.Y - half;
        if (animation.AnimationAnchor() == TAnimationAnchor::Middle) y = monster.Y;
        Player->DrawFrame(board, monster.X, y, frame);
    };
    if (AnimationTarget == kAllMonsters) {
        // For the whole troop, only monsters in the draw order get the animation, so monsters that
        // are not visible on screen get none.
        for (const TMonsterOrder& entry : order) anchor(*Items(entry.Position));
    } else if (const TLcfgMonsterItem* monster = Items(AnimationTarget)) {
        anchor(*monster);
    }
}

}  // namespace vandrel
