/*
 * Runs a character's move route in short bursts: Run loops over the commands from the caller's
 * position, ExecuteCommand acts on one command and moves the position on, RunJump gathers the
 * moves between a begin-jump and an end-jump command into one jump target, and
 * ChangeDirectionByCode turns a code into a direction. The loop stops as soon as the character is
 * moving or its stop counter is below its stop limit. Step, face and wait commands set that state,
 * so each of them ends the call, and the next call resumes from the stored position. The runner
 * holds only a reference to the character, which keeps all route state.
 */
#include "state/LGD_MoveRouteRunner.h"

#include <algorithm>
#include <cstdint>

#include "data/LD_Event.h"

namespace vandrel {
namespace {

// Route command codes that the interpreter treats by range.
constexpr int kMoveRandom = 8;
constexpr int kMoveTowardHero = 9;
constexpr int kMoveAwayFromHero = 10;
constexpr int kMoveForward = 11;
constexpr int kFaceUp = 12;
constexpr int kFaceAwayFromHero = 22;
constexpr int kWait = 23;
constexpr int kBeginJump = 24;
constexpr int kEndJump = 25;

// The codes that carry operands, as plain ints beside the others.
constexpr int kSwitchOn = static_cast<int>(TMoveRouteCode::SwitchOn);
constexpr int kSwitchOff = static_cast<int>(TMoveRouteCode::SwitchOff);
constexpr int kChangeGraphic = static_cast<int>(TMoveRouteCode::ChangeGraphic);
constexpr int kPlaySound = static_cast<int>(TMoveRouteCode::PlaySound);

}  // namespace

// A forced route runs only while the character still marks one as active. Commands that neither
// move nor wait run one after another in the same call.
void TLcfgMoveRouteRunner::Run(const TLcfMoveRoute& route, std::int32_t& position, bool forced) {
    if (forced && !character_.ForcedRouteActive) return;
    if (route.Count() == 0) return;
    // A negative stored position starts the route from its first command.
    if (position < 0) position = 0;
    const std::int32_t entry = position;
    // A lap is at most as many commands as the route holds: an entry
    // position past the end (a damaged save) is never met again, and must
    // not keep the loop going. The count is read afresh because a switch
    // command may give the event a new page and route.
    int executed = 0;
    for (;;) {
        const int count = route.Count();
        if (count == 0) return;
        // The character is still stepping or waiting from an earlier command, so the route goes on
        // in a later call.
        if (character_.MovementRemaining > 0 || character_.StopCount < character_.StopLimit) return;
        if (position >= count) {
            // For a forced route, reaching the end marks it done even when it repeats. A route
            // that does not repeat ends the forced route and stays at its end.
            if (forced) character_.ForcedRouteDone = true;
            if (!route.Repeat) {
                if (forced) character_.EndForcedRoute();
                return;
            }
            position = 0;
            // An entry at 0 means the wrap has just completed a whole lap, so the call stops here.
            if (position == entry) return;
        }
        // Caps the call at one command per route entry, so a route whose entry lies past its end
        // still stops.
        if (executed >= count) return;
        ++executed;
        const std::int32_t before = position;
        if (!ExecuteCommand(route, position)) return;
        // An unchanged position means a blocked step or jump that will be retried. Meeting the
        // entry again ends the lap: entry 2 of a repeating 3-command route runs 2, then wraps and
        // runs 0 and 1, then stops when the position is 2 again.
        if (position == before || position == entry) return;
    }
}

void TLcfgMoveRouteRunner::ChangeDirectionByCode(int code) {
    // Codes 0..7 are the eight move directions and are stored as they are.
    if (code >= 0 && code <= 7) {
        character_.MoveDirection = static_cast<std::uint8_t>(code);
        return;
    }
    switch (code) {
        case kMoveRandom: character_.FaceRandom(); break;
        case kMoveTowardHero: character_.FaceHero(); break;
        case kMoveAwayFromHero: character_.FaceAwayFromHero(); break;
        case 12:
        case 13:
        case 14:
        // Face codes 12..15 become directions 0..3 (up, right, down, left).
        case 15: character_.MoveDirection = static_cast<std::uint8_t>(code - kFaceUp); break;
        case 16: character_.TurnRight(); break;
        case 17: character_.TurnLeft(); break;
        case 18: character_.TurnAround(); break;
        case 19: character_.TurnRandom90(); break;
        case 20: character_.FaceRandom(); break;
        case 21: character_.FaceHero(); break;
        case 22: character_.FaceAwayFromHero(); break;
        default: break;
    }
}

bool TLcfgMoveRouteRunner::ExecuteCommand(const TLcfMoveRoute& route, std::int32_t& position) {
    const TLcfMoveRouteItem& command = route.Command(position);
    const int code = command.Code;
    // Kept so that a blocked step on a route that skips blocked commands leaves the character
    // facing as before.
    const std::uint8_t oldDirection = character_.MoveDirection;
    const std::uint8_t oldFacing = character_.Facing;
    if (code >= 0 && code <= kMoveForward) {
        if (code == kMoveForward) {
            character_.Step(character_.MoveDirection);
        } else {
            ChangeDirectionByCode(code);
            character_.Step(character_.MoveDirection);
        }
        const bool started = character_.MovementRemaining > 0;
        // A blocked step on a route that does not skip keeps the position, and Run stops so the
        // same step is tried in a later call.
        if (started || route.SkipBlocked) ++position;
        if (!started && route.SkipBlocked) {
            character_.MoveDirection = oldDirection;
            character_.Facing = oldFacing;
        }
        // Moving forward never turns the character.
        if (code == kMoveForward) character_.Facing = oldFacing;
        character_.StopLimit = TLcfgCharacter::StopLimitOf(character_.EffectiveFrequency());
        return true;
    }
    if (code >= kFaceUp && code <= kFaceAwayFromHero) {
        // Relative turns (right, left, around, random 90 degrees) start from where the character
        // faces, not from its last move direction.
        character_.MoveDirection = character_.Facing;
        ChangeDirectionByCode(code);
        // Facing takes only the four straight directions; a diagonal leaves the old facing.
        character_.Facing = character_.MoveDirection <= 3 ? character_.MoveDirection : character_.Facing;
        ++position;
        // A turn waits half a step's stop limit, starting from a fresh stop count.
        character_.StopLimit = TLcfgCharacter::StopLimitOf(character_.EffectiveFrequency()) / 2;
        character_.StopCount = 0;
        return true;
    }
    switch (code) {
        case kWait:
            // A wait lasts half a step's stop limit plus 20 frames.
            character_.StopLimit = TLcfgCharacter::StopLimitOf(character_.EffectiveFrequency()) / 2 + 20;
            character_.StopCount = 0;
            ++position;
            return true;
        // The begin position doubles as the place a blocked jump returns to.
        case kBeginJump: return RunJump(route, position, position);
        case 26: character_.FacingLocked = true; break;
        case 27: {
            const auto type = static_cast<TEventAnimationType>(character_.AnimationType);
            // Animation types with a fixed facing or graphic keep the facing lock.
            if (type != TEventAnimationType::FixedFacing && type != TEventAnimationType::FixedFacingStepping &&
                type != TEventAnimationType::FixedGraphic) {
                character_.FacingLocked = false;
            }
            break;
        }
        // Speed stays in 1..6 and frequency in 1..8, each moving from the effective value.
        case 28: character_.Speed = std::min(character_.EffectiveSpeed() + 1, 6); break;
        case 29: character_.Speed = std::max(character_.EffectiveSpeed() - 1, 1); break;
        case 30: character_.Frequency = std::min(character_.EffectiveFrequency() + 1, 8); break;
        case 31: character_.Frequency = std::max(character_.EffectiveFrequency() - 1, 1); break;
        case kSwitchOn:
        case kSwitchOff: {
            // The position moves on before the switch changes, because the change may give the
            // event a new page and reset the stored position to 0. That reset makes this return
            // false and stops the call.
            ++position;
            character_.Host().SetSwitch(command.Values[0], code == kSwitchOn);
            // A new page of the event restarts its route.
            return position != 0;
        }
        case kChangeGraphic: character_.SetGraphic(command.Name, command.Values[0]); break;
        case kPlaySound: character_.Host().PlaySound(command); break;
        case 36:
            character_.WalkThroughByRoute = true;
            character_.WalkThrough = true;
            break;
        case 37:
            character_.WalkThroughByRoute = false;
            character_.WalkThrough = false;
            break;
        case 38: character_.AnimationPaused = true; break;
        case 39: character_.AnimationPaused = false; break;
        case 40:
            // The stored value is first brought into 0..7, so an out-of-range level moves from the
            // nearest end.
            character_.Translucency = std::min(std::clamp<std::int32_t>(character_.Translucency, 0, 7) + 1, 7);
            break;
        case 41:
            character_.Translucency = std::max(std::clamp<std::int32_t>(character_.Translucency, 0, 7) - 1, 0);
            break;
        default: break;
    }
    ++position;
    return true;
}

bool TLcfgMoveRouteRunner::RunJump(const TLcfMoveRoute& route, std::int32_t& position, std::int32_t beginPosition) {
    const std::uint8_t oldDirection = character_.MoveDirection;
    const std::uint8_t oldFacing = character_.Facing;
    // Steps past the begin-jump command itself.
    ++position;
    std::int32_t targetX = character_.X;
    std::int32_t targetY = character_.Y;
    const int count = route.Count();
    while (position < count && route.Command(position).Code != kEndJump) {
        const int code = route.Command(position).Code;
        // Only moves and faces turn the character; move-forward (11) keeps the direction, and the
        // face codes turn from the current facing.
        if ((code >= 0 && code <= 10) || (code >= kFaceUp && code <= kFaceAwayFromHero)) {
            if (code >= kFaceUp) character_.MoveDirection = character_.Facing;
            ChangeDirectionByCode(code);
        }
        // Only move codes add a tile offset, so two up moves and one right move give a target of
        // (X+1, Y-2). Face codes change only the direction, and any other command before the
        // end-jump command is passed over without running.
        if (code >= 0 && code <= kMoveForward) {
            std::int32_t dx = 0;
            std::int32_t dy = 0;
            TLcfgCharacter::DirectionDelta(character_.MoveDirection, dx, dy);
            targetX += dx;
            targetY += dy;
        }
        ++position;
    }
    // A jump without its end: the route step stops at the route's end.
    if (position >= count) return false;
    // Moves past the end-jump command, so a jump that starts resumes the route after it.
    ++position;
    character_.StopLimit = TLcfgCharacter::StopLimitOf(character_.EffectiveFrequency());
    character_.JumpTo(targetX, targetY);
    // The jump started, so the character is now moving and Run stops on its next check.
    if (character_.Jumping && character_.MovementRemaining > 0) return true;
    if (route.SkipBlocked) {
        character_.MoveDirection = oldDirection;
        character_.Facing = oldFacing;
    } else {
        // Without skipping, a blocked jump goes back to its begin command; Run sees the unchanged
        // position and retries the whole jump in a later call.
        position = beginPosition;
    }
    return true;
}

}  // namespace vandrel
