#pragma once
// The live state of the database's common events: one item per common
// event, holding the interpreter of its parallel process.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/Catalog.h"
#include "state/LGD_Event.h"

namespace vandrel {

class TLcfCommonEventItem;
class TLcfEventScriptList;
class TLcfGameDatabase;
class TLcfgSystem;

class TLcfgCommonEventItem : public TCatalogItem {
public:
    explicit TLcfgCommonEventItem(std::int32_t id);
    ~TLcfgCommonEventItem() override;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // The interpreter's chunk, described only while the item has one.
    [[nodiscard]] std::span<const std::int16_t> ChunkIdsDescribedSometimes() const override;
    // Drops what the interpreter held.
    void Reset() override;

    // One frame of the parallel process of `definition` (this item's common
    // event), unless its condition switch is off: the process then pauses
    // where it is.
    void RunParallel(const TLcfCommonEventItem& definition, const TLcfgSystem& system);
    // The common event starts by itself now.
    [[nodiscard]] static bool WantsAutostart(const TLcfCommonEventItem& definition, const TLcfgSystem& system);

    // nullptr without a factory. Owned.
    std::unique_ptr<TLcfgParallelInterpreter> Interpreter;
};

class TLcfgCommonEvent : public TCatalogOf<TLcfgCommonEventItem> {
public:
    // Everything given must outlive the list. `savedDatabaseCounter` gives
    // the database save counter stored with the party in the save being
    // read; empty counts as matching.
    TLcfgCommonEvent(const TLcfGameDatabase& database, const TLcfgSystem& system,
                     TLcfgParallelInterpreterFactory makeInterpreter,
                     std::function<std::int32_t()> savedDatabaseCounter = {});

    // Items 1..N for the N common events of the database.
    void Reset();
    // Reads the stored list only when the database has not been saved by the
    // editor since the save (else the bytes are passed over and the items
    // start anew); then any missing item 1..N is created.
    void LoadFromStream(ByteStream& stream) override;

    // Raises "Invalid Common Event" outside 0 .. Count() - 1.
    [[nodiscard]] TLcfgCommonEventItem& EventAt(int index);

    // RunParallel for every item that has a common event, in list order.
    void RunParallel();
    // The script of the first common event, in database order, that wants
    // to start by itself; nullptr for none.
    [[nodiscard]] const TLcfEventScriptList* AutostartScript() const;
    [[nodiscard]] bool WantsAutostart() const { return AutostartScript() != nullptr; }

protected:
    TCatalogItem* PlaceItemForLoading(void* storage, std::int32_t id) const override;
    // Saved states of common events the database lacks are passed over.
    [[nodiscard]] bool HoldsOnLoad(std::int32_t id) const override;
    [[nodiscard]] std::size_t MostHeldOnLoad() const override;

private:
    void CreateMissingItems();
    // Notes which common events can run in parallel or start by itself. The
    // database does not change while a game runs, so a frame asks only
    // these about their switches instead of every common event twice.
    void FindTriggeredEvents();

    const TLcfGameDatabase& database_;
    const TLcfgSystem& system_;
    TLcfgParallelInterpreterFactory makeInterpreter_;
    std::function<std::int32_t()> savedDatabaseCounter_;
    // Positions of the items whose common event is a parallel process, and
    // of the autostarting common events in the database's list; ascending.
    std::vector<int> parallelItems_;
    std::vector<int> autostartDefinitions_;
};

}  // namespace vandrel
