#pragma once
// The event interpreter: a call stack of frames, each with its own copy of a
// script, its position and a branch byte per indent level; commands run
// until one has to wait, with control flow through the indents. The map
// interpreter runs the events started on the map, a parallel interpreter
// belongs to each parallel map event and common event. Both are records
// saved with the game.
//
// What a command does lives in the command groups (Commands*.cpp), reached
// through one table from code to handler (Commands.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "script/SceneCalls.h"
#include "script/ScriptHost.h"

namespace vandrel {

class TLcfMap;
class TLcfgCharacter;
class TLcfgMap;
class TLcfgPicture;
class TLcfgScreen;
class TMultiInput;
struct TLcfgGameContext;
namespace shell {
class Cantrel;
struct RunFlags;
}  // namespace shell

// What the interpreters work on. The owner of the running game fills it
// once; everything it points to must outlive the interpreters using it.
// Unset pointers stand for parts not there: no map file (calls to map event
// pages fail as for an unknown event), no input (no key is ever pressed), no
// audio, no scene (no message window), no roster (no events, idle party).
class TLcfgScriptEnvironment {
public:
    explicit TLcfgScriptEnvironment(TLcfgGameContext& context) : Context(context) {}

    TLcfgGameContext& Context;
    const TLcfMap* Map = nullptr;
    TMultiInput* Input = nullptr;
    shell::Cantrel* Audio = nullptr;
    const shell::RunFlags* Flags = nullptr;
    TLcfgScriptHost* Host = nullptr;
    TLcfgScriptRoster* Roster = nullptr;
    // The live map world: tiles and settings, screen effects, pictures.
    // Commands on a part not there do nothing.
    TLcfgMap* MapState = nullptr;
    TLcfgScreen* Screen = nullptr;
    TLcfgPicture* Pictures = nullptr;
    // What a command hands to the scene it opens; the scenes read and clear
    // it when they start.
    TLcfgSceneCalls Calls;

    [[nodiscard]] TLcfgScriptHost& Scene() { return Host != nullptr ? *Host : noScene_; }
    [[nodiscard]] TLcfgScriptRoster& Events() { return Roster != nullptr ? *Roster : noEvents_; }

private:
    class NoScene final : public TLcfgScriptHost {
    public:
        [[nodiscard]] bool MessageWindowExists() const override { return false; }
        [[nodiscard]] int MessageWindowCloseState() const override { return 0; }
        [[nodiscard]] bool MessageWindowStaysOpen() const override { return false; }
        void CloseMessageWindow() override {}
        void RequestTransfer(int, int, int, int) override {}
        void CallScene(std::uint8_t) override {}
        void InnRest() override {}
        void CheckGameOver() override {}
    };
    NoScene noScene_;
    TLcfgScriptRoster noEvents_;
};

// One frame of the call stack; its id is its 1-based depth.
class TLcfgScriptData : public TCatalogItem {
public:
    static constexpr int kMaxBranchIndent = TLcfgBranchResult::kMaxIndent;
    static constexpr std::uint8_t kBranchEntered = 255;

    explicit TLcfgScriptData(std::int32_t id);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    void Reset() override;
    // Decodes the stored script; keeps the position within 0 .. line count.
    void AfterLoad() override;
    void BeforeSave() override;

    // Replaces the script by a copy of `source`, from its first line.
    void SetScript(const TLcfEventScriptList& source);
    [[nodiscard]] const TLcfEventScriptList& Script() const { return script_; }
    [[nodiscard]] int LineCount() const { return script_.Count(); }
    // The line at `index`; past the last line (only a script without end
    // marker gets there) it is an end marker.
    [[nodiscard]] const TLcfEventScriptLine& LineAt(int index) const;

    // The branch byte of `indent`, grown with zeros as needed.
    [[nodiscard]] std::uint8_t& Branch(int indent);
    [[nodiscard]] const TLcfgBranchBytes& BranchBytes() const { return *branches_; }
    [[nodiscard]] TLcfgBranchResult ResultAt(int indent) const { return {branches_, indent}; }

    // The first label line with `label` as parameter 0, or -1.
    [[nodiscard]] int FindLabel(std::int32_t label) const;

    // Index of the next line to run.
    std::int32_t Position = 0;
    // The map event the frame belongs to; 0 for common events and troop pages.
    std::int32_t EventId = 0;
    bool StartedByAction = false;
    // Pushed by the map driver for a started event, not by a call: only such
    // a frame frees its event when it ends.
    bool StartedOnMap = false;

private:
    TLcfEventScriptList script_;
    std::shared_ptr<TLcfgBranchBytes> branches_;
    // Labels of the script, found on the first jump: a goto loop then costs
    // no scan of the script per jump.
    mutable std::optional<std::unordered_map<std::int32_t, int>> labels_;
    // Stored form, used only while loading and saving.
    std::int32_t scriptLength_ = 0;
    std::vector<std::uint8_t> scriptBytes_;
    std::int32_t branchSize_ = 0;
};

// The call stack; the last frame is the top.
class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {
public:
    // "Invalid Event Name" outside 0 .. Count() - 1.
    [[nodiscard]] TLcfgScriptData& FrameAt(int index);

protected:
    // A frame deeper than any call can make refuses the stream (EReadError)
    // before it is built.
    [[nodiscard]] bool HoldsOnLoad(std::int32_t id) const override;
    [[nodiscard]] std::size_t MostHeldOnLoad() const override;
};

class TLcfgBaseScripter : public TCatalogBaseItem {
public:
    // At most this many frames: a call with this many raises.
    static constexpr int kMaxFrames = 1001;
    // Commands one driver runs in one frame at most; a script looping
    // without waits goes on in the next frame.
    static constexpr int kCommandBudget = 10000;

    // Lines run by every interpreter of the program so far. A watchdog
    // (the script fuzzer) compares it between frames to find a frame whose
    // scripts would never let it end.
    static inline std::uint64_t LinesRun = 0;

    // The environment must outlive the interpreter.
    explicit TLcfgBaseScripter(TLcfgScriptEnvironment& environment);

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // Empty stack, every field cleared.
    void Reset() override;
    // Reset, then the record; it is kept only when KeepSavedState allows.
    void LoadFromStream(ByteStream& stream) override;
    void AfterLoad() override;
    void BeforeSave() override;

    // Asked after a saved interpreter was read: false drops it (the map file
    // was saved by the editor since). Empty keeps it.
    std::function<bool()> KeepSavedState;

    // What happens when a frame reaches its end marker.
    virtual void EndOfScript();

    [[nodiscard]] bool IsRunning() const { return Stack.Count() > 0; }
    // Reset, then one frame with a copy of `script`.
    void Load(std::int32_t eventId, const TLcfEventScriptList& script);
    // A new top frame with a copy of `script`; the caller checks the depth.
    TLcfgScriptData& PushFrame(const TLcfEventScriptList& script, std::int32_t eventId, bool startedByAction);
    [[nodiscard]] TLcfgScriptData* TopFrame();
    [[nodiscard]] int Depth() const { return Stack.Count(); }

    // The character a command parameter names (the frame's event for
    // CharacterReference::ThisEvent);
    // "Invalid Event Name" when there is none.
    [[nodiscard]] TLcfgCharacter& CharacterById(std::int32_t id, const TLcfgScriptData& frame);
    // Moves the frame's position on to the next line with the indent of
    // `line`, or to the script's last line when none follows.
    void SkipToSameIndent(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
    // The key code of the key input command from the pressed (edge) or held set.
    [[nodiscard]] std::int32_t ReadKeyCode(bool edge) const;
    // At most one line of the top frame; false stops the driver for this frame.
    bool ExecuteCommand();

    // The per-frame drivers.
    void RunMap();
    void RunParallel();

    [[nodiscard]] TLcfgScriptEnvironment& Environment() { return environment_; }
    // Every map event re-selects its page.
    void RefreshEvents();
    // Clears the face shown in messages.
    void ClearFace();

    // --- saved fields ---
    TLcfgScriptDataList Stack;
    bool WaitingForMessage = false;
    bool EndOnEscape = false;
    bool WaitingForMovement = false;
    bool WaitingForKey = false;
    // Any id; saves keep ids above 255 in a chunk of their own.
    std::int32_t KeyVariable = 0;
    bool KeyDirections = false;
    bool KeyDecision = false;
    bool KeyCancel = false;
    std::int32_t WaitFrames = 0;

protected:
    // Removes the top frame and clears the waits, as the end of a script does.
    void PopFrame();

private:
    void ResetFields();
    bool ExecuteLine(TLcfgScriptData& frame);
    // Steps of the map driver; false stops it for this frame.
    bool FillMessageWindowFromPool();
    void StartWaitingEvents();

    TLcfgScriptEnvironment& environment_;
    // Stored form of the key variable: its low byte, and the whole id when
    // that does not fit.
    std::uint8_t keyVariableByte_ = 0;
    std::int32_t keyVariableWide_ = 0;
};

// The map interpreter.
class TLcfgScripter : public TLcfgBaseScripter {
public:
    using TLcfgBaseScripter::TLcfgBaseScripter;
    void EndOfScript() override;
};

// The interpreter of one parallel process: at depth 1 its script loops.
class TLcfgRegularScripter : public TLcfgBaseScripter {
public:
    using TLcfgBaseScripter::TLcfgBaseScripter;
    void EndOfScript() override;
};

}  // namespace vandrel
