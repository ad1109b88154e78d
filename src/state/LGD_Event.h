#pragma once
// The live events of the current map: each is a character whose look,
// movement and script come from the page of its map event that currently
// applies. Events start when the hero touches them, is touched by them or
// presses the decision button at them, start by themselves (autostart), or
// run their script as a parallel process with an interpreter of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "state/LGD_Character.h"
#include "state/LGD_Map.h"

namespace vandrel {

class TLcfMap;
struct TLcfgGameContext;

// The interpreter of one parallel process, as the state layer sees it. The
// interpreter itself lives above this layer; the owner of the running game
// makes one per event and common event through a factory.
class TLcfgParallelInterpreter {
public:
    virtual ~TLcfgParallelInterpreter() = default;

    // The interpreter's whole state as a record, saved as a chunk of its
    // owner. Valid for the interpreter's life.
    [[nodiscard]] virtual TCatalogBaseItem& Record() = 0;
    // A script is loaded and has not been dropped.
    [[nodiscard]] virtual bool IsRunning() const = 0;
    // Drops what it held, then takes a copy of `script` to run from its first
    // line on behalf of map event `eventId` (0 for a common event).
    virtual void Load(std::int32_t eventId, const TLcfEventScriptList& script) = 0;
    // Runs the process for one frame.
    virtual void RunFrame() = 0;
    // Drops the script and every wait. May be called from inside RunFrame (a
    // command that changes a switch re-selects the pages of every event); the
    // interpreter must then end its frame without touching the dropped script.
    virtual void Reset() = 0;
};

// Makes one parallel interpreter; the caller owns it. An empty factory
// leaves parallel processes without an interpreter: they do not run and
// their state is not saved.
using TLcfgParallelInterpreterFactory = std::function<std::unique_ptr<TLcfgParallelInterpreter>()>;

// What every live event of one game shares. Everything belongs to the owner
// of the running game and outlives the event list; the map file is the one
// whose events are live.
struct TLcfgEventWorld {
    TLcfgCharacterWorld& Characters;
    const TLcfMap& MapFile;
    // Switches and variables; the party (items, members, timer) when set.
    TLcfgGameContext& Game;
    TLcfgParallelInterpreterFactory MakeInterpreter;
    // The party walks a forced move route (touch starts wait for it to end).
    std::function<bool()> PartyRouteForced;
};

class TLcfgEventItem : public TLcfgCharacter {
public:
    // Trigger() without a page.
    static constexpr int kNoTrigger = 5;

    // A fresh event of the map event with the same id: position from the map
    // file and its page selected.
    TLcfgEventItem(std::int32_t id, TLcfgEventWorld& world);
    // An event about to be read from a save: the character's defaults only.
    struct ForLoading {};
    TLcfgEventItem(std::int32_t id, TLcfgEventWorld& world, ForLoading);
    ~TLcfgEventItem() override;

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // The interpreter's chunk, described only while the event has one.
    [[nodiscard]] std::span<const std::int16_t> ChunkIdsDescribedSometimes() const override;
    // The base reset, then position and page from the map event.
    void Reset() override;
    // Saved state is read over the character's defaults, not over a fresh
    // event: a chunk left out of the save holds the default, not the page's
    // setting.
    void LoadFromStream(ByteStream& stream) override;
    // Finds the page that applies without applying it again: the saved
    // fields already are its settings.
    void AfterLoad() override;

    // --- overrides of the character, in slot order ---
    void Step(int direction) override;
    void UpdateIdle() override;
    void UpdateFacing() override;
    void Update() override;
    void Draw(TOrvaleBoard& board) override;

    // Re-evaluates the page conditions and applies a changed page.
    void SelectPage();
    // Marks the event started for the map interpreter; false when it did
    // not (no page, already started, or a script of only the end marker).
    bool Start();
    // The map interpreter has finished the event's script.
    void ScriptEnded();

    // The map event of the map file, or nullptr when it has none (a save
    // naming an event the map does not have).
    [[nodiscard]] const TLcfEventItem* MapEvent() const;
    // The page that applies, or nullptr.
    [[nodiscard]] const TLcfEventPageItem* CurrentPage() const;
    [[nodiscard]] std::int32_t PageId() const;
    // The page's trigger (0..4), or kNoTrigger without a page.
    [[nodiscard]] int Trigger() const;
    // The event as the map state's passage queries see it.
    [[nodiscard]] TLcfgMapEventView View() const;
    // nullptr without a factory.
    [[nodiscard]] TLcfgParallelInterpreter* Interpreter() const { return interpreter_.get(); }

    // --- saved fields ---
    bool Started = false;
    // Position in the page's custom move route.
    std::int32_t RoutePosition = 0;
    bool StartedByAction = false;

private:
    // The highest page whose conditions hold, or nullptr.
    [[nodiscard]] const TLcfEventPageItem* ApplyingPage() const;
    [[nodiscard]] bool ConditionsHold(const TLcfEventCondition& condition) const;
    void ApplyPage(const TLcfEventPageItem& page, const TLcfEventPageItem* previous);
    // Stop limit of the page's move type after a step (and on a new page).
    [[nodiscard]] std::int32_t StepStopLimit(TEventMoveType moveType);
    // The touch start of `UpdateIdle` and `Step`.
    void StartByTouch();
    [[nodiscard]] bool PartyRouteForced() const;

    TLcfgEventWorld& eventWorld_;
    std::unique_ptr<TLcfgParallelInterpreter> interpreter_;
    // Id of the current page; 0 for none. Pages are looked up by id because
    // the map file reloads its records in place of the old ones.
    std::int32_t pageId_ = 0;
    // Where the map event and the page were found last.
    mutable int mapEventIndex_ = -1;
    mutable int pageIndex_ = -1;
};

// The live events of the current map, keyed by event id. Elements are made
// only by Build and by loading: each needs the event world, so Obtain and
// Append raise "Invalid Event Name".
class TLcfgEvent : public TCatalog {
public:
    // The world must outlive the list.
    explicit TLcfgEvent(TLcfgEventWorld& world);

    // Empties the list and creates one fresh event per event of the map
    // file, in its order.
    void Build();
    // Empty: there is no map yet.
    void Reset() { Clear(); }

    [[nodiscard]] TLcfgEventItem* Items(int index) { return static_cast<TLcfgEventItem*>(TCatalog::Items(index)); }
    [[nodiscard]] const TLcfgEventItem* Items(int index) const {
        return static_cast<const TLcfgEventItem*>(TCatalog::Items(index));
    }
    [[nodiscard]] TLcfgEventItem* Find(std::int32_t id) { return static_cast<TLcfgEventItem*>(TCatalog::Find(id)); }
    [[nodiscard]] const TLcfgEventItem* Find(std::int32_t id) const {
        return static_cast<const TLcfgEventItem*>(TCatalog::Find(id));
    }
    // Raise "Invalid Event Name" when there is no such event.
    [[nodiscard]] TLcfgEventItem& EventAt(int index);
    [[nodiscard]] TLcfgEventItem& Event(std::int32_t id);

    // SelectPage for every event in list order whose page can have changed
    // since the last refresh: those with a page on a switch or variable
    // written since (the system keeps note), and those whose pages ask for
    // items, members or the timer, have no page without conditions, or have
    // no record in the map file. The others would keep their page.
    void RefreshAll();

    // Starts every active event with a page on (x, y) whose trigger is
    // `trigger`: those on layer 1 with `heroLevel`, the others without;
    // each remembers `byAction`. True when one started.
    bool StartAt(std::int32_t x, std::int32_t y, int trigger, bool byAction, bool heroLevel);
    // An active event with a page stands on (x, y); with `heroLevelOnly`
    // only one on layer 1 counts.
    [[nodiscard]] bool EventWithPageAt(std::int32_t x, std::int32_t y, bool heroLevelOnly) const;
    // An event was started and the map interpreter has not taken it yet.
    [[nodiscard]] bool AnyStarted() const;
    // Erase-event: inactive until the map is entered again. Unknown ids do
    // nothing.
    void Erase(std::int32_t id);

protected:
    TCatalogItem* PlaceItemForLoading(void* storage, std::int32_t id) const override;
    // Saved events the map file does not define are passed over.
    [[nodiscard]] bool HoldsOnLoad(std::int32_t id) const override;
    [[nodiscard]] std::size_t MostHeldOnLoad() const override;

private:
    // For every switch and variable, the positions of the events with a page
    // on it; and those that must always be looked at again.
    struct PageIndex {
        int Count = -1;
        std::vector<int> Always;
        std::unordered_map<std::int32_t, std::vector<int>> BySwitch;
        std::unordered_map<std::int32_t, std::vector<int>> ByVariable;
    };
    void BuildPageIndex();

    TLcfgEventWorld& world_;
    // Build creates fresh events through the loading path.
    bool building_ = false;
    // Made again after the list was built or loaded.
    mutable bool indexStale_ = true;
    PageIndex index_;
    std::vector<int> refreshing_;
};

}  // namespace vandrel
