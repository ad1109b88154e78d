/*
 * Runs map events as walking characters. Each TLcfgEventItem finds its record in the map file by
 * id, takes the last page in list order whose conditions hold, copies that page into its character
 * fields, starts its script when triggered and moves on its own in UpdateIdle. TLcfgEvent builds
 * its items from the map file by loading a generated stream, so a fresh item and a loaded item
 * pass through the same catalog path. RefreshAll re-selects pages after switch and variable
 * changes, using an index that limits the work to events whose conditions read the changed ids; it
 * takes and then clears the system's record of changes.
 */
#include "state/LGD_Event.h"

#include <algorithm>

#include "data/LD_Map.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "shell/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel {

namespace {

// A page direction read from a file may lie outside the four facings.
std::uint8_t FacingOf(std::uint8_t direction) { return direction <= 3 ? direction : 2; }

// Any generic creation through the catalog raises, so events come only from PlaceItemForLoading,
// which has the world they need.
std::unique_ptr<TCatalogItem> CreateDetached(std::int32_t) { throw Exception(Messages::InvalidEventName); }
TCatalogItem* PlaceDetached(void*, std::int32_t) { throw Exception(Messages::InvalidEventName); }
constexpr TCatalog::ItemClass kEventClass{&CreateDetached, &PlaceDetached, sizeof(TLcfgEventItem)};

}  // namespace

// ------------------------------------------------------------ construction

TLcfgEventItem::TLcfgEventItem(std::int32_t id, TLcfgEventWorld& world, ForLoading)
    : TLcfgCharacter(id, world.Characters), eventWorld_(world) {
    // Made before any chunk is read, so that chunk 108 has an interpreter record to fill.
    if (world.MakeInterpreter) interpreter_ = world.MakeInterpreter();
}

TLcfgEventItem::TLcfgEventItem(std::int32_t id, TLcfgEventWorld& world) : TLcfgEventItem(id, world, ForLoading{}) {
    // Unlike the loading constructor, this one places the event on its map-file tile and selects a
    // page.
    TLcfgEventItem::Reset();
}

TLcfgEventItem::~TLcfgEventItem() = default;

void TLcfgEventItem::DescribeChunk(int id, TCatalogVarData& data, bool reading) {
    // The character's chunks are described for every id; the event adds its own chunks 101 to 108.
    TLcfgCharacter::DescribeChunk(id, data, reading);
    switch (id) {
        case 101: data.Flag(&Started, false, "started"); break;
        case 102: data.Integer(&RoutePosition, 0, "routePosition"); break;
        case 103: data.Flag(&StartedByAction, false, "startedByAction"); break;
        case 108:
            if (interpreter_) data.Record(&interpreter_->Record(), "interpreter");
            break;
        default: break;
    }
}

std::span<const std::int16_t> TLcfgEventItem::ChunkIdsDescribedSometimes() const {
    // Static storage keeps the returned span valid after the call returns.
    static constexpr std::int16_t kInterpreter[] = {108};
    return kInterpreter;
}

void TLcfgEventItem::Reset() {
    TLcfgCharacter::Reset();
    // With pageId_ at 0, SelectPage passes no previous page, so ApplyPage takes the page's
    // direction and route from scratch.
    pageId_ = 0;
    Started = false;
    RoutePosition = 0;
    StartedByAction = false;
    if (const TLcfEventItem* mapEvent = MapEvent()) {
        X = mapEvent->X;
        Y = mapEvent->Y;
    }
    SelectPage();
}

void TLcfgEventItem::LoadFromStream(ByteStream& stream) {
    // Only defaults are set here, with no page selected; AfterLoad decides the page once the saved
    // fields are in.
    TLcfgCharacter::Reset();
    pageId_ = 0;
    Started = false;
    RoutePosition = 0;
    StartedByAction = false;
    // Cleared so that a save without chunk 108 leaves no process from before.
    if (interpreter_) interpreter_->Reset();
    LoadChunks(stream);
}

void TLcfgEventItem::AfterLoad() {
    TLcfgCharacter::AfterLoad();
    // The page comes from the current conditions, not from the save, and ApplyPage is not called,
    // so the saved sprite, position and movement fields stay as they were read.
    const TLcfEventPageItem* page = ApplyingPage();
    pageId_ = page != nullptr ? page->Id : 0;
    // The frequency before a forced route is not saved; the page's is the
    // one the event walks with when the route ends.
    if (page != nullptr && ForcedRouteActive) SavedFrequency = page->MoveFrequency;
}

// ------------------------------------------------------------------ pages

// Both lookups run several times per event and frame. Ids of a real map
// have gaps, where a search by id walks the list; the position found last
// is tried first, and is checked against the list as it is now, since the
// map file recreates its records when it loads.
const TLcfEventItem* TLcfgEventItem::MapEvent() const {
    const TLcfEvent& events = eventWorld_.MapFile.Events;
    // A stale position yields either nullptr or another event's record, and both fall through to
    // the full search.
    if (const TLcfEventItem* cached = events.Items(mapEventIndex_); cached != nullptr && cached->Id == Id)
        return cached;
    for (int index = 0; index < events.Count(); ++index) {
        if (events.Items(index)->Id == Id) {
            // The cache is updated from a const method, so the next lookup finds the record at
            // once.
            mapEventIndex_ = index;
            return events.Items(index);
        }
    }
    return nullptr;
}

const TLcfEventPageItem* TLcfgEventItem::CurrentPage() const {
    // pageId_ 0 means the event has no page.
    if (pageId_ == 0) return nullptr;
    const TLcfEventItem* mapEvent = MapEvent();
    if (mapEvent == nullptr) return nullptr;
    const TLcfEventPage& pages = mapEvent->Pages;
    if (const TLcfEventPageItem* cached = pages.Items(pageIndex_); cached != nullptr && cached->Id == pageId_) {
        return cached;
    }
    for (int index = 0; index < pages.Count(); ++index) {
        if (pages.Items(index)->Id == pageId_) {
            pageIndex_ = index;
            return pages.Items(index);
        }
    }
    return nullptr;
}

// Also reports 0 when the page id no longer exists in the map file.
std::int32_t TLcfgEventItem::PageId() const { return CurrentPage() != nullptr ? pageId_ : 0; }

int TLcfgEventItem::Trigger() const {
    const TLcfEventPageItem* page = CurrentPage();
    return page != nullptr ? page->Trigger : kNoTrigger;
}

// Every flagged condition must hold. A variable passes at or above the value. Item and actor
// conditions fail without a party. The timer passes at or below the limit, and a missing party
// counts as 0 seconds; a limit of 30 with 45 seconds left fails.
bool TLcfgEventItem::ConditionsHold(const TLcfEventCondition& condition) const {
    const TLcfgGameContext& game = eventWorld_.Game;
    const TLcfgPartyInfo* party = game.Party;
    if (condition.Has(TEventConditionFlag::SwitchA) && !game.System.Switch(condition.SwitchAId)) return false;
    if (condition.Has(TEventConditionFlag::SwitchB) && !game.System.Switch(condition.SwitchBId)) return false;
    if (condition.Has(TEventConditionFlag::Variable) &&
        game.System.Variable(condition.VariableId) < condition.VariableValue) {
        return false;
    }
    if (condition.Has(TEventConditionFlag::Item) && (party == nullptr || !party->HasItem(condition.ItemId))) {
        return false;
    }
    if (condition.Has(TEventConditionFlag::Actor) && (party == nullptr || !party->HasMember(condition.ActorId))) {
        return false;
    }
    if (!condition.Has(TEventConditionFlag::Timer)) return true;
    const std::int32_t seconds = party != nullptr ? party->TimerSeconds() : 0;
    return seconds <= condition.TimerSeconds;
}

const TLcfEventPageItem* TLcfgEventItem::ApplyingPage() const {
    const TLcfEventItem* mapEvent = MapEvent();
    if (mapEvent == nullptr) return nullptr;
    // Walks from the last page backward, so when pages 1 and 2 both hold, page 2 is taken.
    for (int index = mapEvent->Pages.Count() - 1; index >= 0; --index) {
        const TLcfEventPageItem* page = mapEvent->Pages.Items(index);
        if (ConditionsHold(page->Condition)) return page;
    }
    return nullptr;
}

void TLcfgEventItem::SelectPage() {
    const TLcfEventPageItem* page = ApplyingPage();
    if (page == nullptr) {
        // An event with no page stops its script, can be walked through, and is neither drawn nor
        // updated.
        Started = false;
        Halted = false;
        pageId_ = 0;
        WalkThrough = true;
        return;
    }
    // Every switch and variable change of every script comes here for every
    // event: the common case, the page staying, is told by its id alone.
    if (page->Id == pageId_) return;
    // The previous page is passed along so ApplyPage can keep the facing and the route position
    // where it can.
    ApplyPage(*page, CurrentPage());
}

std::int32_t TLcfgEventItem::StepStopLimit(TEventMoveType moveType) {
    const std::int32_t freq = StopLimitOf(EffectiveFrequency());
    // A random mover scales its limit by (3 + draw) / 5; at a limit of 64 with a draw of 2, that
    // is 5 * 64 / 5 = 64.
    if (moveType == TEventMoveType::Random) return (3 + world_.Random.Next(4)) * freq / 5;
    return freq;
}

void TLcfgEventItem::ApplyPage(const TLcfEventPageItem& page, const TLcfEventPageItem* previous) {
    pageId_ = page.Id;
    Started = false;
    Halted = false;
    SpriteName = page.CharsetName;
    SpriteIndex = page.CharsetIndex;
    // The direction is kept while the event is mid-step, or when the new page has the same
    // direction and pattern as the old one, so a page change does not turn a walking event around.
    if (!IsMoving() &&
        (previous == nullptr || page.Direction != previous->Direction || page.Pattern != previous->Pattern)) {
        MoveDirection = page.Direction;
        Facing = FacingOf(page.Direction);
    }
    if (page.EventAnimationType() == TEventAnimationType::FixedGraphic ||
        page.EventAnimationType() == TEventAnimationType::Spinning) {
        AnimationFrame = page.Pattern;
    }
    Translucency = page.Translucent != 0 ? 3 : 0;
    Frequency = page.MoveFrequency;
    Layer = page.Layer;
    OverlapForbidden = page.ForbidOverlap != 0;
    AnimationType = page.AnimationType;
    Speed = page.MoveSpeed;
    // Relies on the order of the animation types: everything from FixedFacing through FixedGraphic
    // locks the facing.
    FacingLocked = page.EventAnimationType() >= TEventAnimationType::FixedFacing &&
                   page.EventAnimationType() <= TEventAnimationType::FixedGraphic;
    if (FacingLocked) Facing = FacingOf(page.Direction);
    // A custom route starts at half the stop limit, so its first command comes sooner.
    StopLimit = page.EventMoveType() == TEventMoveType::Custom ? StopLimitOf(EffectiveFrequency()) / 2
                                                               : StepStopLimit(page.EventMoveType());
    // The route position is kept only when both pages follow custom routes with identical codes;
    // the event then carries on mid-route.
    const bool sameRoute = previous != nullptr && previous->EventMoveType() == TEventMoveType::Custom &&
                           page.MoveRoute.SameCodes(previous->MoveRoute);
    if (!sameRoute) RoutePosition = 0;
    // Restores the walk-through value the route last set, dropping the true value a page-less
    // event has.
    WalkThrough = WalkThroughByRoute;
    // A parallel process restarts with the new page's script.
    if (interpreter_) interpreter_->Reset();
}

// --------------------------------------------------------------- starting

bool TLcfgEventItem::Start() {
    const TLcfEventPageItem* page = CurrentPage();
    if (!Active || page == nullptr || Started) return false;
    // A script of one command or none does not start. Halted then stops idle movement until
    // ScriptEnded.
    if (page->Script.Count() <= 1) return false;
    Started = true;
    Halted = true;
    // Relies on the order of the triggers: events up to TouchingHero turn to the hero unless their
    // facing is locked or they spin. TurnToward changes MoveDirection, which is copied into Facing
    // and then restored, so only the visible facing changes.
    if (page->EventTrigger() <= TEventTrigger::TouchingHero && !FacingLocked &&
        static_cast<TEventAnimationType>(AnimationType) != TEventAnimationType::Spinning) {
        const std::uint8_t direction = MoveDirection;
        TurnToward(Host().HeroX(), Host().HeroY());
        Facing = FacingOf(MoveDirection);
        MoveDirection = direction;
    }
    return true;
}

void TLcfgEventItem::ScriptEnded() {
    // Releases the halt set by Start and lets the facing follow the movement direction again.
    Halted = false;
    UpdateFacing();
}

// An empty function counts as no forced route.
bool TLcfgEventItem::PartyRouteForced() const { return eventWorld_.PartyRouteForced && eventWorld_.PartyRouteForced(); }

void TLcfgEventItem::StartByTouch() {
    // The idle timer starts over, so the event waits a full stop limit after a touch.
    StopCount = 0;
    Start();
    StartedByAction = false;
}

// --------------------------------------------------------------- movement

void TLcfgEventItem::Step(int direction) {
    const bool wasMoving = IsMoving();
    TLcfgCharacter::Step(direction);
    // A touch start is looked for only when the step did not begin: the event was standing before
    // and is still standing after.
    if (wasMoving || IsMoving()) return;
    const bool touching = Trigger() == static_cast<int>(TEventTrigger::TouchingHero);
    if (Host().ForegroundEventRunning() || Layer != 1 || !touching) return;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    DirectionDelta(MoveDirection, dx, dy);
    // The sums are done in 64 bits so that a tile at the edge of the int32 range cannot overflow;
    // a target outside that range starts nothing.
    const std::int64_t aheadX = std::int64_t{X} + dx;
    const std::int64_t aheadY = std::int64_t{Y} + dy;
    if (aheadX < INT32_MIN || aheadX > INT32_MAX || aheadY < INT32_MIN || aheadY > INT32_MAX) return;
    // The wrapped tile is compared so that a step across a looping seam still meets the hero.
    if (Map().WrapX(static_cast<std::int32_t>(aheadX)) == Host().HeroX() &&
        Map().WrapY(static_cast<std::int32_t>(aheadY)) == Host().HeroY()) {
        StartByTouch();
    }
}

void TLcfgEventItem::UpdateIdle() {
    const TLcfEventPageItem* page = CurrentPage();
    if (page == nullptr) return;
    // A forced route runs before the page's own movement.
    RunRoute(ForcedRoute, ForcedRoutePosition, true);
    // A route command may have switched the page.
    page = CurrentPage();
    if (page == nullptr) return;
    if (page->EventTrigger() == TEventTrigger::Autostart) {
        // An autostart page tries every idle frame; Start refuses while the event is already
        // started.
        Start();
        StartedByAction = false;
    }
    if (IsMoving()) return;
    // An event not on the hero's level starts by touch when the hero stands on its very tile.
    if (!Host().ForegroundEventRunning() && X == Host().HeroX() && Y == Host().HeroY() && Layer != 1 &&
        page->EventTrigger() == TEventTrigger::TouchingHero && !PartyRouteForced()) {
        StartByTouch();
    }
    // Own movement waits until StopCount reaches StopLimit, and never happens while the event is
    // halted, under a forced route, or on a page that stays put.
    if (Halted || ForcedRouteActive || page->EventMoveType() == TEventMoveType::Stay || StopCount < StopLimit) return;
    if (Host().ForegroundEventRunning() && !Host().MessageKeepEvents()) return;

    const std::int32_t freq = StopLimitOf(EffectiveFrequency());
    // Kept so that a failed step can be undone.
    const std::uint8_t direction = MoveDirection;
    const std::uint8_t facing = Facing;
    switch (page->EventMoveType()) {
        case TEventMoveType::Random: {
            // Draws 0 or 1 turn left, 2 or 3 turn right, 4 turns around, 8 and above pause with a
            // fresh random StopCount, and any other value steps straight ahead.
            const int r = world_.Random.Next(10);
            if (r <= 1) {
                TurnLeft();
            } else if (r <= 3) {
                TurnRight();
            } else if (r == 4) {
                TurnAround();
            } else if (r >= 8) {
                // A limit of 0 (frequency 8) leaves no count to draw from.
                StopCount = StopLimit > 0 ? world_.Random.Next(StopLimit) : 0;
                return;
            }
            Step(MoveDirection);
            break;
        }
        case TEventMoveType::UpDown:
        case TEventMoveType::LeftRight: {
            const bool upDown = page->EventMoveType() == TEventMoveType::UpDown;
            // A direction off the page's axis is replaced by down or by right.
            if (upDown && MoveDirection != 0 && MoveDirection != 2) MoveDirection = 2;
            if (!upDown && MoveDirection != 1 && MoveDirection != 3) MoveDirection = 1;
            Step(MoveDirection);
            // Blocked once the wait has reached the limit plus 20 frames, the event turns around
            // and tries the other way.
            if (!IsMoving() && StopCount >= freq + 20) {
                TurnAround();
                Step(MoveDirection);
            }
            break;
        }
        case TEventMoveType::TowardHero:
        case TEventMoveType::AwayFromHero: {
            // Off screen the event wanders at random. On screen a draw of 0 faces a random way, 1
            // keeps the current direction, and anything higher faces toward or away from the hero.
            if (!IsOnScreen()) {
                FaceRandom();
            } else {
                const int r = world_.Random.Next(10);
                if (r == 0) {
                    FaceRandom();
                } else if (r >= 2) {
                    if (page->EventMoveType() == TEventMoveType::TowardHero) {
                        FaceHero();
                    } else {
                        FaceAwayFromHero();
                    }
                }
            }
            Step(MoveDirection);
            break;
        }
        // Custom routes return straight away, skipping the failed-step handling below.
        case TEventMoveType::Custom: RunRoute(page->MoveRoute, RoutePosition, false); return;
        default: return;
    }

    // After a blocked step, the wait starts over if the event has started or has waited the limit
    // plus 60 frames; otherwise the earlier direction and facing come back, so the blocked try
    // leaves no visible turn.
    if (!IsMoving()) {
        if (Started || StopCount >= freq + 60) {
            StopCount = 0;
        } else {
            MoveDirection = direction;
            if (!FacingLocked) Facing = facing;
        }
        return;
    }
    // A step that began draws a new limit for the next pause.
    StopLimit = StepStopLimit(page->EventMoveType());
}

void TLcfgEventItem::UpdateFacing() {
    const TLcfEventPageItem* page = CurrentPage();
    // A spinning event's facing is driven by its animation, not by its movement.
    if (page == nullptr || page->EventAnimationType() == TEventAnimationType::Spinning) return;
    TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Update() {
    if (!Active) return;
    const TLcfEventPageItem* page = CurrentPage();
    if (page == nullptr) return;
    // Other characters update this one when they test its tile; the
    // process still runs once per frame.
    if (page->EventTrigger() == TEventTrigger::Parallel && interpreter_ && !UpdatedThisFrame) {
        // The process restarts with the event's id whenever it finishes, so it loops for as long
        // as the page applies.
        if (!interpreter_->IsRunning()) interpreter_->Load(Id, page->Script);
        interpreter_->RunFrame();
    }
    TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TOrvaleBoard& board) {
    // An event with no page is not drawn.
    if (CurrentPage() != nullptr) TLcfgCharacter::Draw(board);
}

TLcfgMapEventView TLcfgEventItem::View() const {
    TLcfgMapEventView view;
    view.Id = Id;
    view.X = X;
    view.Y = Y;
    // Others may walk through an erased event or one without a page, whatever its own flag says.
    view.WalkThrough = WalkThrough || !Active || CurrentPage() == nullptr;
    view.Layer = Layer;
    // An empty sprite name means the event shows a tile, and SpriteIndex then serves as the tile
    // index.
    view.ShowsTile = SpriteName.empty();
    view.TileIndex = SpriteIndex;
    return view;
}

// ------------------------------------------------------------------- list

TLcfgEvent::TLcfgEvent(TLcfgEventWorld& world) : TCatalog(kEventClass), world_(world) {}

TCatalogItem* TLcfgEvent::PlaceItemForLoading(void* storage, std::int32_t id) const {
    // Any newly placed item invalidates the page index.
    indexStale_ = true;
    // While Build runs, the full constructor places each event and selects its page; a save load
    // uses the plain one and leaves that to AfterLoad.
    if (building_) return new (storage) TLcfgEventItem(id, world_);
    return new (storage) TLcfgEventItem(id, world_, TLcfgEventItem::ForLoading{});
}

// Saved events the map file no longer has are passed over.
bool TLcfgEvent::HoldsOnLoad(std::int32_t id) const { return world_.MapFile.Events.Find(id) != nullptr; }

std::size_t TLcfgEvent::MostHeldOnLoad() const { return static_cast<std::size_t>(world_.MapFile.Events.Count()); }

void TLcfgEvent::Build() {
    // The list makes elements with their world only while loading: the
    // fresh events are "loaded" from a list of empty records.
    const TLcfEvent& mapEvents = world_.MapFile.Events;
    ByteStream stream;
    // Writes the count, then each id followed by a 0 byte, which gives a record with no chunks.
    WriteCompressedInt(stream, mapEvents.Count());
    for (int index = 0; index < mapEvents.Count(); ++index) {
        WriteCompressedInt(stream, mapEvents.Items(index)->Id);
        stream.WriteU8(0);
    }
    stream.SetPosition(0);
    building_ = true;
    try {
        LoadFromStream(stream);
    } catch (...) {
        // Cleared on failure too, so later save loads take the loading constructor.
        building_ = false;
        throw;
    }
    building_ = false;
}

TLcfgEventItem& TLcfgEvent::EventAt(int index) {
    TLcfgEventItem* event = Items(index);
    if (event == nullptr) throw Exception(Messages::InvalidEventName);
    return *event;
}

TLcfgEventItem& TLcfgEvent::Event(std::int32_t id) {
    return static_cast<TLcfgEventItem&>(FindOrRaise(id, Messages::InvalidEventName));
}

void TLcfgEvent::BuildPageIndex() {
    index_ = PageIndex{};
    // Count is recorded so that RefreshAll can tell when the list has changed size since.
    index_.Count = Count();
    using Flag = TEventConditionFlag;
    for (int index = 0; index < Count(); ++index) {
        const TLcfEventItem* mapEvent = Items(index)->MapEvent();
        bool always = mapEvent == nullptr;
        bool unconditional = false;
        for (int p = 0; mapEvent != nullptr && p < mapEvent->Pages.Count(); ++p) {
            const TLcfEventCondition& condition = mapEvent->Pages.Items(p)->Condition;
            // Item, actor and timer conditions are not tracked as changes, so any event that reads
            // them goes on the always-refresh list.
            if (condition.Has(Flag::Item) || condition.Has(Flag::Actor) || condition.Has(Flag::Timer)) always = true;
            // An event whose pages test one id more than once is listed for that id more than
            // once; RefreshAll removes the duplicates.
            if (condition.Has(Flag::SwitchA)) index_.BySwitch[condition.SwitchAId].push_back(index);
            if (condition.Has(Flag::SwitchB)) index_.BySwitch[condition.SwitchBId].push_back(index);
            if (condition.Has(Flag::Variable)) index_.ByVariable[condition.VariableId].push_back(index);
            if (!condition.Has(Flag::SwitchA) && !condition.Has(Flag::SwitchB) && !condition.Has(Flag::Variable) &&
                !condition.Has(Flag::Item) && !condition.Has(Flag::Actor) && !condition.Has(Flag::Timer)) {
                unconditional = true;
            }
        }
        // Without a page that always applies, the event may lose its page,
        // and an event without one is reset on every refresh.
        if (always || !unconditional) index_.Always.push_back(index);
    }
    indexStale_ = false;
}

void TLcfgEvent::RefreshAll() {
    TLcfgSystem& system = world_.Game.System;
    const TLcfgSystem::TChanges& changes = system.Changes();
    // Falls back to refreshing every event when the index is stale, the list size differs from the
    // index, or the system reports that everything changed.
    if (indexStale_ || index_.Count != Count() || changes.All) {
        for (int index = 0; index < Count(); ++index) Items(index)->SelectPage();
        // Every event now has the page the values give it.
        BuildPageIndex();
        system.ForgetChanges();
        return;
    }
    // Starts from the always list, then adds the events indexed under each changed switch and
    // variable.
    refreshing_ = index_.Always;
    const auto add = [this](const std::unordered_map<std::int32_t, std::vector<int>>& byId, std::int32_t id) {
        if (const auto found = byId.find(id); found != byId.end()) {
            refreshing_.insert(refreshing_.end(), found->second.begin(), found->second.end());
        }
    };
    for (const std::int32_t id : changes.Switches) add(index_.BySwitch, id);
    for (const std::int32_t id : changes.Variables) add(index_.ByVariable, id);
    system.ForgetChanges();
    // In list order, as a refresh of all would go.
    std::sort(refreshing_.begin(), refreshing_.end());
    // Removes events that were listed under more than one changed id.
    refreshing_.erase(std::unique(refreshing_.begin(), refreshing_.end()), refreshing_.end());
    for (const int index : refreshing_) Items(index)->SelectPage();
}

// Starts every active, paged event on the tile whose trigger and level match; heroLevel selects
// layer 1. Returns whether any of them started.
bool TLcfgEvent::StartAt(std::int32_t x, std::int32_t y, int trigger, bool byAction, bool heroLevel) {
    bool started = false;
    for (int index = 0; index < Count(); ++index) {
        TLcfgEventItem& event = *Items(index);
        if (!event.Active || event.CurrentPage() == nullptr || event.X != x || event.Y != y) continue;
        if ((event.Layer == 1) != heroLevel || event.Trigger() != trigger) continue;
        if (event.Start()) {
            event.StartedByAction = byAction;
            started = true;
        }
    }
    return started;
}

bool TLcfgEvent::EventWithPageAt(std::int32_t x, std::int32_t y, bool heroLevelOnly) const {
    for (int index = 0; index < Count(); ++index) {
        const TLcfgEventItem& event = *Items(index);
        if (!event.Active || event.CurrentPage() == nullptr || event.X != x || event.Y != y) continue;
        // When heroLevelOnly is false, an event on any layer counts.
        if (!heroLevelOnly || event.Layer == 1) return true;
    }
    return false;
}

bool TLcfgEvent::AnyStarted() const {
    for (int index = 0; index < Count(); ++index) {
        if (Items(index)->Started) return true;
    }
    return false;
}

void TLcfgEvent::Erase(std::int32_t id) {
    // The event stays in the list but is skipped from then on; an unknown id does nothing.
    if (TLcfgEventItem* event = Find(id)) event->Active = false;
}

}  // namespace vandrel
