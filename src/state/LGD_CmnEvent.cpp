/*
 * Holds the live state of the database's common events, one item per common event, each owning an
 * optional interpreter for its parallel process. The list builds its items from the database,
 * through the factory it is given, and then caches two lists of positions: items whose common
 * event runs in parallel, and database entries that start by themselves. Reading a save first
 * compares save counters; on a mismatch the stored bytes are read past and the items start anew.
 * After any clear or load, CreateMissingItems must run so that each common event has an item and
 * both cached lists match the current list.
 */
#include "state/LGD_CmnEvent.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "state/LGD_System.h"

namespace vandrel {

namespace {

// Trigger values of a database common event, as compared below.
constexpr std::uint8_t kTriggerAutostart = 3;
constexpr std::uint8_t kTriggerParallel = 4;

// Describes no chunk, so every stored chunk of an item is read past and nothing is kept.
class TPassedOverItem : public TCatalogItem {
public:
    using TCatalogItem::TCatalogItem;
    void DescribeChunk(int, TCatalogVarData&, bool) override {}
};

// Reads a stored list and keeps nothing of it.
class TPassedOver final : public TCatalogOf<TPassedOverItem> {
protected:
    // Holding no id and at most zero items lets a whole stored list be consumed without creating
    // one item.
    [[nodiscard]] bool HoldsOnLoad(std::int32_t) const override { return false; }
    [[nodiscard]] std::size_t MostHeldOnLoad() const override { return 0; }
};

// A definition without a condition switch always passes; otherwise the switch's current state
// decides.
bool SwitchAllows(const TLcfCommonEventItem& definition, const TLcfgSystem& system) {
    return !definition.UseSwitch || system.Switch(definition.SwitchId);
}

}  // namespace

TLcfgCommonEventItem::TLcfgCommonEventItem(std::int32_t id) : TCatalogItem(id) {}

TLcfgCommonEventItem::~TLcfgCommonEventItem() = default;

void TLcfgCommonEventItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // The interpreter's record is read or written in place, and only while the item has an
    // interpreter.
    if (id == 1 && Interpreter) data.Record(&Interpreter->Record(), "interpreter");
}

std::span<const std::int16_t> TLcfgCommonEventItem::ChunkIdsDescribedSometimes() const {
    // Static storage keeps the returned span valid after the call returns.
    static constexpr std::int16_t kInterpreter[] = {1};
    return kInterpreter;
}

void TLcfgCommonEventItem::Reset() {
    TCatalogItem::Reset();
    if (Interpreter) Interpreter->Reset();
}

void TLcfgCommonEventItem::RunParallel(const TLcfCommonEventItem& definition, const TLcfgSystem& system) {
    // The switch is tested before anything else, so an off switch leaves the interpreter exactly
    // where it stopped and the process resumes from there once the switch is on again.
    if (!SwitchAllows(definition, system)) return;
    if (definition.Trigger != kTriggerParallel || !Interpreter) return;
    // A finished or fresh process reloads its script from the start, so a parallel common event
    // loops for as long as it stays allowed.
    if (!Interpreter->IsRunning()) Interpreter->Load(0, definition.Script);
    Interpreter->RunFrame();
}

bool TLcfgCommonEventItem::WantsAutostart(const TLcfCommonEventItem& definition, const TLcfgSystem& system) {
    // A common event with no commands never counts as autostarting, even when its switch is on.
    return SwitchAllows(definition, system) && definition.Trigger == kTriggerAutostart && definition.HasCommands();
}

// ------------------------------------------------------------------- list

TLcfgCommonEvent::TLcfgCommonEvent(const TLcfGameDatabase& database, const TLcfgSystem& system,
                                   TLcfgParallelInterpreterFactory makeInterpreter,
                                   std::function<std::int32_t()> savedDatabaseCounter)
    : database_(database),
      system_(system),
      makeInterpreter_(std::move(makeInterpreter)),
      savedDatabaseCounter_(std::move(savedDatabaseCounter)) {
    // The items exist as soon as the list is constructed, before any save is read.
    Reset();
}

TCatalogItem* TLcfgCommonEvent::PlaceItemForLoading(void* storage, std::int32_t id) const {
    // Built in storage the catalog supplies.
    auto* item = new (storage) TLcfgCommonEventItem(id);
    // The interpreter must be there before the item's chunks are read.
    if (makeInterpreter_) item->Interpreter = makeInterpreter_();
    return item;
}

bool TLcfgCommonEvent::HoldsOnLoad(std::int32_t id) const { return database_.CommonEvents().Find(id) != nullptr; }

std::size_t TLcfgCommonEvent::MostHeldOnLoad() const {
    return static_cast<std::size_t>(database_.CommonEvents().Count());
}

void TLcfgCommonEvent::CreateMissingItems() {
    const int count = database_.CommonEvents().Count();
    for (int index = 0; index < count; ++index) {
        // Existing items keep their interpreter; only items created here, or items without one,
        // receive a new interpreter.
        TLcfgCommonEventItem& item = Obtain(database_.CommonEvents().Items(index)->Id);
        if (!item.Interpreter && makeInterpreter_) item.Interpreter = makeInterpreter_();
    }
    // Must follow any change to the list, because both cached lists hold positions and not ids.
    FindTriggeredEvents();
}

void TLcfgCommonEvent::FindTriggeredEvents() {
    const TLcfCommonEvent& definitions = database_.CommonEvents();
    // Positions are added in ascending list order, which the binary search in RunParallel relies
    // on.
    parallelItems_.clear();
    for (int index = 0; index < Count(); ++index) {
        const TLcfCommonEventItem* definition = definitions.Find(Items(index)->Id);
        if (definition != nullptr && definition->Trigger == kTriggerParallel) parallelItems_.push_back(index);
    }
    autostartDefinitions_.clear();
    for (int index = 0; index < definitions.Count(); ++index) {
        if (definitions.Items(index)->Trigger == kTriggerAutostart) autostartDefinitions_.push_back(index);
    }
}

void TLcfgCommonEvent::Reset() {
    Clear();
    CreateMissingItems();
}

void TLcfgCommonEvent::LoadFromStream(ByteStream& stream) {
    // An empty counter function counts as a match.
    const bool sameDatabase = !savedDatabaseCounter_ || savedDatabaseCounter_() == database_.System().SaveCounter;
    if (!sameDatabase) {
        // The stored bytes still have to be consumed so that the stream is left at whatever comes
        // after the list.
        TPassedOver passedOver;
        passedOver.LoadFromStream(stream);
        Reset();
        return;
    }
    try {
        TCatalogOf<TLcfgCommonEventItem>::LoadFromStream(stream);
    } catch (...) {
        // A failed read leaves a fresh, complete list behind before the error moves on.
        Reset();
        throw;
    }
    // Adds items for common events the save lacked and rebuilds the cached positions.
    CreateMissingItems();
}

TLcfgCommonEventItem& TLcfgCommonEvent::EventAt(int index) {
    TLcfgCommonEventItem* item = Items(index);
    if (item == nullptr) throw Exception(Messages::InvalidCommonEvent);
    return *item;
}

void TLcfgCommonEvent::RunParallel() {
    const TLcfCommonEvent& definitions = database_.CommonEvents();
    // A process may reset the list under the loop: the next position is
    // looked up anew after each one, in whatever list there is then.
    for (int next = 0;;) {
        // Finds the first parallel position not below `next`; with positions {2, 5}, running item
        // 2 sets next to 3, and the search then yields 5.
        const auto candidate = std::lower_bound(parallelItems_.begin(), parallelItems_.end(), next);
        if (candidate == parallelItems_.end()) return;
        const int index = *candidate;
        next = index + 1;
        TLcfgCommonEventItem* item = Items(index);
        // If the list shrank under a process, the walk stops.
        if (item == nullptr) return;
        if (const TLcfCommonEventItem* definition = definitions.Find(item->Id)) item->RunParallel(*definition, system_);
    }
}

const TLcfEventScriptList* TLcfgCommonEvent::AutostartScript() const {
    const TLcfCommonEvent& definitions = database_.CommonEvents();
    // Positions are in database order, so the first definition whose switch allows it wins.
    for (const int index : autostartDefinitions_) {
        const TLcfCommonEventItem* definition = definitions.Items(index);
        if (definition == nullptr) break;
        if (TLcfgCommonEventItem::WantsAutostart(*definition, system_)) return &definition->Script;
    }
    return nullptr;
}

}  // namespace vandrel
