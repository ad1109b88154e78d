/*
 * Builds the pieces that interpreter tests share. Scripts are written as groups of ScriptLine
 * values and filled into an event script list that ends in a marker line. That list is loaded into
 * a map interpreter, which ScriptWorld connects to a party-state world, keyboard input, run flags,
 * a recording scene and a recording roster. FakeScene and FakeRoster answer each query from a
 * public field the test sets beforehand, and they count or log each request so the test can check
 * it afterwards. A test loads a script with LoadMap or AddCommonEvent, runs it, then reads Trace
 * and the recorded fields.
 */
#pragma once
// A small world for interpreter tests: the party-state world, a scene and a
// roster that record what the interpreter asks of them, and scripts written
// as tables of lines. A script traces its path with Mark(k), which appends
// the digit k to variable 1.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptHost.h"
#include "shell/MultiInput.h"
#include "shell/RunFlags.h"
#include "state/PartyFixture.h"

namespace vandrel::testing {

// Gives the integer form of a command code, so script tables can name commands instead of writing
// raw numbers.
constexpr int Code(TEventCode code) { return CodeNumber(code); }

// One script line in table form; Fill copies Params in order, and the size of Params becomes the
// line's parameter count.
struct ScriptLine {
    int Code = 0;
    int Indent = 0;
    std::vector<int> Params;
    std::string Text;
};

// Two lines that append digit `k` to variable 1 (times 10, plus k).
inline std::vector<ScriptLine> Mark(int k, int indent = 0) {
    // The two lines must stay in this order: multiplying first shifts the digits already written,
    // so Mark(1), Mark(2), Mark(3) on a zero variable leave 123.
    return {{Code(TEventCode::ControlVariables), indent, {0, 1, 0, 3, 0, 10}, {}},
            {Code(TEventCode::ControlVariables), indent, {0, 1, 0, 1, 0, k}, {}}};
}

// Lines and groups of lines in order; the end marker is added.
class ScriptText {
public:
    ScriptText() = default;
    // Flattens the groups in the order given, so Mark pairs and single L lines can be mixed in one
    // braced list; an empty list yields a script holding only the end marker.
    ScriptText(std::initializer_list<std::vector<ScriptLine>> groups) {
        for (const auto& group : groups) lines_.insert(lines_.end(), group.begin(), group.end());
    }
    // Clears the target first, so refilling the same list leaves no lines from an earlier script;
    // passing false for endMarker leaves out the closing line.
    void Fill(TLcfEventScriptList& script, bool endMarker = true) const {
        script.Clear();
        for (const ScriptLine& source : lines_) {
            TLcfEventScriptLine& line = script.AddLine();
            line.Code = source.Code;
            line.Indent = source.Indent;
            line.Text = source.Text;
            // The count is set before the parameters are written by index, from 0 up to one less
            // than the size.
            line.SetParamCount(static_cast<int>(source.Params.size()));
            for (std::size_t i = 0; i < source.Params.size(); ++i) line.SetParam(static_cast<int>(i), source.Params[i]);
        }
        // The end marker is a line added with AddLine's defaults and no code, indent or parameters
        // set here.
        if (endMarker) script.AddLine();
    }

private:
    std::vector<ScriptLine> lines_;
};

// Wraps one line as a one-element group, so it can stand beside Mark groups in a ScriptText list.
inline std::vector<ScriptLine> L(int code, int indent, std::vector<int> params = {}, std::string text = {}) {
    return {{code, indent, std::move(params), std::move(text)}};
}

// Each query returns a public field, and each request bumps a counter or appends to a log; tests
// set the fields before a run and read the logs after it.
class FakeScene : public TLcfgScriptHost {
public:
    bool MessageWindowExists() const override { return Exists; }
    int MessageWindowCloseState() const override { return CloseState; }
    bool MessageWindowStaysOpen() const override { return StaysOpen; }
    void CloseMessageWindow() override { ++Closes; }
    void RequestTransfer(int, int, int, int) override {}
    void CallScene(std::uint8_t scene) override { ScenesCalled.push_back(scene); }
    void RequestReset() override { ++Resets; }
    void HideMessageWindow() override { ++Hides; }
    void InnRest() override { ++InnRests; }
    void CheckGameOver() override {}
    int MessagePoolCount() const override { return static_cast<int>(Pool.size()); }
    // Removes and returns the oldest pooled line, so lines come out in the order the test pushed
    // them; Pool must hold at least one line.
    std::string TakeMessagePoolLine() override {
        std::string line = Pool.front();
        Pool.pop_front();
        return line;
    }
    // Resets the lines, choices, cancel choice, choice target and number input, so a test sees
    // only what the newest window received; Opens still counts every opening.
    void OpenMessageWindow() override {
        ++Opens;
        if (OpenShows) Exists = true;
        Lines.clear();
        Choices.clear();
        CancelChoice = 0;
        ChoiceTarget = nullptr;
        Digits = 0;
        NumberVariable = 0;
    }
    void AddMessageWindowChoice(const std::string& text) override { Choices.push_back(text); }
    // The callback is stored, not called; a test calls ChoiceTarget with an index to act as the
    // player's pick.
    void SetMessageWindowChoices(int cancelChoice, std::function<void(int)> target) override {
        CancelChoice = cancelChoice;
        ChoiceTarget = std::move(target);
    }
    void SetMessageWindowNumberInput(int digits, int variable) override {
        Digits = digits;
        NumberVariable = variable;
    }
    int MessageWindowLineCount() const override { return static_cast<int>(Lines.size()); }
    void AddMessageWindowLine(const std::string& text) override { Lines.push_back(text); }
    bool InnPending() const override { return Inn; }
    std::int32_t InnPrice() const override { return Price; }
    void ClearInnPending() override { Inn = false; }
    // Price keeps its last value after ClearInnPending, which resets only the Inn flag.
    void SetInnPending(std::int32_t price) override {
        Inn = true;
        Price = price;
    }

    bool Exists = false;
    // Opening the window makes it exist, as in a scene.
    bool OpenShows = false;
    int CloseState = 0;
    bool StaysOpen = false;
    int Closes = 0;
    int Opens = 0;
    int InnRests = 0;
    std::vector<int> ScenesCalled;
    int Resets = 0;
    int Hides = 0;
    std::deque<std::string> Pool;
    std::vector<std::string> Lines;
    std::vector<std::string> Choices;
    int CancelChoice = 0;
    std::function<void(int)> ChoiceTarget;
    int Digits = 0;
    int NumberVariable = 0;
    bool Inn = false;
    std::int32_t Price = 0;
};

// Events are held through unique_ptr, so each Event stays at one address as more are added;
// View.Script points into that same Event.
class FakeRoster : public TLcfgScriptRoster {
public:
    struct Event {
        TEventView View;
        TLcfEventScriptList Script;
    };

    // A new event is active and not started, and its script ends with the marker. Its position in
    // order of adding is the index that Start, EventAt and ClearStarted use, while EventActive and
    // EraseEvent match by id.
    Event& AddEvent(std::int32_t id, const ScriptText& text) {
        auto& event = events_.emplace_back(std::make_unique<Event>());
        event->View.Id = id;
        event->View.Active = true;
        text.Fill(event->Script);
        event->View.Script = &event->Script;
        return *event;
    }

    // Sets the started flag and records whether the player's action caused it; ClearStarted later
    // resets only the started flag.
    void Start(int index, bool byAction) {
        events_[static_cast<std::size_t>(index)]->View.Started = true;
        events_[static_cast<std::size_t>(index)]->View.StartedByAction = byAction;
    }

    int EventCount() const override { return static_cast<int>(events_.size()); }
    // Returns the view by value, so the interpreter changes flags only through ClearStarted and
    // EraseEvent.
    TEventView EventAt(int index) const override { return events_[static_cast<std::size_t>(index)]->View; }
    void ClearStarted(int index) override { events_[static_cast<std::size_t>(index)]->View.Started = false; }
    // An id no event has counts as active; with duplicate ids, the first one added decides.
    bool EventActive(std::int32_t id) const override {
        for (const auto& event : events_) {
            if (event->View.Id == id) return event->View.Active;
        }
        return true;
    }
    // Logs the id even when no event has it, and deactivates every event with that id.
    void EraseEvent(std::int32_t id) override {
        Erased.push_back(id);
        for (auto& event : events_) {
            if (event->View.Id == id) event->View.Active = false;
        }
    }
    void EventScriptEnded(std::int32_t id) override { Ended.push_back(id); }
    // The autostart script is offered only while AutostartWanted is set and returns true;
    // otherwise the result is nullptr.
    const TLcfEventScriptList* AutostartCommonEvent() override {
        return AutostartWanted && AutostartWanted() ? Autostart : nullptr;
    }
    bool ForcedRoutesPending() const override { return RoutesPending; }
    void EndPartyForcedRoute() override { ++PartyRoutesEnded; }
    bool PartyBoardingOrLeaving() const override { return Boarding; }
    int PartyVehicle() const override { return Vehicle; }

    std::vector<std::int32_t> Erased;
    std::vector<std::int32_t> Ended;
    const TLcfEventScriptList* Autostart = nullptr;
    std::function<bool()> AutostartWanted;
    bool RoutesPending = false;
    int PartyRoutesEnded = 0;
    bool Boarding = false;
    // Starts at -1, outside the 0 to 2 range that the map fixture's Ride assigns.
    int Vehicle = -1;

private:
    std::vector<std::unique_ptr<Event>> events_;
};

// Member order matters: world is built before environment, which takes world.context, and
// mapScripter is built after the environment it refers to.
class ScriptWorld {
public:
    // Host and Roster start out pointing at the fakes; a derived world may point them elsewhere
    // after this body has run.
    ScriptWorld() : environment(world.context) {
        world.Start();
        environment.Map = &map;
        environment.Input = &input;
        environment.Flags = &flags;
        environment.Host = &scene;
        environment.Roster = &roster;
    }

    // A map interpreter running `text` from its first line.
    void LoadMap(const ScriptText& text, std::int32_t eventId = 0) {
        // Each call refills the same scratch_ list, replacing the lines of the previous script.
        text.Fill(scratch_);
        mapScripter.Load(eventId, scratch_);
    }

    // A common event of the database with `text` as its script.
    int AddCommonEvent(const ScriptText& text) {
        // The id comes from Append, so a calling script must use the returned value rather than a
        // guessed number.
        TLcfCommonEventItem& common = world.database.CommonEvents().Append();
        text.Fill(common.Script);
        return common.Id;
    }

    // Reads variable 1, the variable Mark writes to.
    std::int32_t Trace() const { return world.system.Variable(1); }

    // Press and Release build the same event, differing only in its type, and hand it to the input
    // the way a platform event arrives.
    void Press(platform::Key key) {
        platform::Event event;
        event.Type = platform::EventType::KeyDown;
        event.KeyCode = key;
        input.OnEvent(event);
    }
    void Release(platform::Key key) {
        platform::Event event;
        event.Type = platform::EventType::KeyUp;
        event.KeyCode = key;
        input.OnEvent(event);
    }

    PartyWorld world;
    TLcfMap map;
    TMultiInput input;
    shell::RunFlags flags;
    FakeScene scene;
    FakeRoster roster;
    TLcfgScriptEnvironment environment;
    TLcfgScripter mapScripter{environment};

private:
    TLcfEventScriptList scratch_;
};

}  // namespace vandrel::testing
