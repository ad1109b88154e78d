#pragma once
// The message window: event messages, choices, number input and the inn
// dialogue, on the map and in battle. It types its text out frame by frame,
// obeys the escape codes of the text, shows the face of the system state,
// optionally the party's gold, and hands choices and numbers back to the
// interpreter that waits for them.
//
// Escapes expanded when a line is added: \N[n] actor name (n 0: the first
// member), \V[n] variable value, \_ narrow space; "\\" stays for typing.
// Escapes obeyed while typing: \C[n] colour, \S[n] speed, \! wait for a key,
// \$ gold window, \. and \| waits of 15 and 60 frames, \< \> fast mode off
// and on, \^ close at the end.
//
// The message pool queues lines produced outside events (level-ups, battle
// messages) for the map interpreter to show first.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/GameWindows.h"
#include "state/GameHosts.h"

namespace vandrel {

struct TLcfgGameContext;

// What the message window reads of the running game besides the window
// services; the object belongs to the game and outlives the window.
class TLcfMessageContext {
public:
    virtual ~TLcfMessageContext() = default;
    // The name actor `actorId` has now; empty when the database has no such actor.
    [[nodiscard]] virtual std::string ActorName(int actorId) const = 0;
    // The actor id of the first party member; 0 with an empty party.
    [[nodiscard]] virtual int FirstMemberId() const = 0;
    // The hero's ScreenY in pixels, which the window keeps clear of.
    [[nodiscard]] virtual int HeroScreenY() const = 0;
    // A test play, where Shift types messages at once.
    [[nodiscard]] virtual bool TestPlayMode() const = 0;
};

// The context of a running game: names from the actors of the game state
// (as events renamed them), the first member from the party; the owner gives
// the hero's screen row and whether this is a test play.
class TLcfGameMessageContext : public TLcfMessageContext {
public:
    // `game` must outlive this object; its Actors and Party may still be
    // unset (no names, no members).
    TLcfGameMessageContext(const TLcfgGameContext& game, std::function<int()> heroScreenY, bool testPlayMode);
    [[nodiscard]] std::string ActorName(int actorId) const override;
    [[nodiscard]] int FirstMemberId() const override;
    // Without a hero, a row that keeps the window where the options put it.
    [[nodiscard]] int HeroScreenY() const override;
    [[nodiscard]] bool TestPlayMode() const override { return testPlayMode_; }

private:
    const TLcfgGameContext& game_;
    std::function<int()> heroScreenY_;
    bool testPlayMode_;
};

// Lines waiting to be shown. An empty line is a page break.
class TLcfMessagePool final : public TLcfgMessageLines {
public:
    [[nodiscard]] int Count() const { return static_cast<int>(lines_.size()); }
    void Clear() { lines_.clear(); }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    // Removes and returns the first line; empty when the pool is.
    std::string TakeFirst();

    // TLcfgMessageLines.
    void QueueMessage(const std::string& line) override { Add(line); }

private:
    std::deque<std::string> lines_;
};

class TLcfMessageWindow : public TLcfWindow {
public:
    static constexpr int kMaxLines = 4;
    static constexpr int kMaxSpeed = 20;
    // A number longer than this would not fit in a variable.
    static constexpr int kMaxDigits = 9;
    static constexpr int kShortWaitFrames = 15;  // "\."
    static constexpr int kLongWaitFrames = 60;   // "\|"
    static constexpr int kBlinkLength = 20;      // continue arrow: 20 frames on, 20 off

    // The views belong to the game and outlive the window.
    TLcfMessageWindow(TLcfWindowServices services, const TLcfInventoryView& inventory,
                      const TLcfMessageContext& context);

    // Prepares the window for a new message: placed for the scene and the
    // message options, emptied, typing state and interpreter fields cleared.
    void Open();
    // Adds a line with \N, \V and \_ expanded; a fifth line is ignored.
    void AddLine(std::string_view text);
    // Adds a selectable line; the first one marks where the choices start.
    void AddChoice(std::string_view text);
    [[nodiscard]] int LineCount() const { return static_cast<int>(lines_.size()); }
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }
    // Opens the gold window (on the map only).
    void ShowGold();
    // Opens the window on the pooled lines up to the first page break that
    // follows text, as a message without a face; closes it when the pool
    // held nothing to show. Returns whether lines are showing.
    bool OpenFromPool(TLcfMessagePool& pool);

    void Hide() override;
    // Also closes the gold window; in battle the window goes at once.
    void StartClose() override;
    void Update() override;
    void Draw(TOrvaleBoard& screen) override;

    // 0 top, 1 middle, 2 bottom.
    [[nodiscard]] int Position() const { return screenPosition_; }
    [[nodiscard]] int Colour() const { return colour_; }
    [[nodiscard]] int Speed() const { return speed_; }
    [[nodiscard]] int Wait() const { return wait_; }
    [[nodiscard]] bool WaitingForKey() const { return waitingForKey_; }
    [[nodiscard]] bool FastMode() const { return fast_; }
    // Every line has been typed.
    [[nodiscard]] bool AllTyped() const { return typed_; }
    [[nodiscard]] bool NumberInputActive() const { return numberInput_; }
    // The number being entered (or last entered).
    [[nodiscard]] int Number() const;
    // The chosen index (a cancel gives its answer) since Open; -1 until then.
    [[nodiscard]] int ChoiceResult() const { return choiceResult_; }
    [[nodiscard]] TLcfGoldWindow& GoldWindow() { return gold_; }
    [[nodiscard]] bool FaceShown() const;

    // Written by the interpreter after Open. 0: cancel is refused; k >= 1:
    // cancel answers choice k - 1.
    int CancelChoice = 0;
    // Receives the chosen index once, when the choice is made. The
    // interpreter hands in a receiver that finds its waiting frame by
    // identity, so a frame popped or reset meanwhile is never written.
    // Open clears it.
    std::function<void(int index)> ResultTarget;
    // Digits of the number input (0: none) and the variable that receives it.
    int Digits = 0;
    int NumberVariable = 0;
    // Called after an entered number was stored, so that map events can
    // look at the variable again.
    std::function<void()> VariablesChanged;
    // An inn dialogue: its first choice (stay) needs InnPrice gold.
    bool InnPending = false;
    int InnPrice = 0;
    // Set when the window opens on the map; a window that opens while it is
    // set skips the opening animation. Hide and the field scene clear it.
    bool StayOpen = false;

private:
    // Typing; returns when this frame's typing is over.
    void Type();
    // Runs the escape at the position; returns whether typing goes on in this frame.
    bool TypeEscape(const std::string& line);
    // Prints one unit of text; returns its byte length.
    int TypeUnit(const std::string& line);
    void FinishTyping();
    void StartNumberInput();
    void UpdateChoice(std::uint16_t pressed);
    void UpdateNumberInput(std::uint16_t pressed);
    void DrawNumber();
    void Choose(int index);

    const TLcfInventoryView& inventory_;
    const TLcfMessageContext& context_;
    TLcfGoldWindow gold_;
    std::vector<std::string> lines_;
    int currentLine_ = 0;
    int position_ = 0;  // byte index in the current line
    int penX_ = 0;
    int screenPosition_ = 2;
    int colour_ = 0;
    int speed_ = 1;
    int wait_ = 0;
    bool waitingForKey_ = false;
    bool closeAutomatically_ = false;
    bool fast_ = false;
    bool typed_ = false;
    bool numberInput_ = false;
    bool choicesStarted_ = false;
    int choiceResult_ = -1;
    int blinkCounter_ = 0;
    std::vector<int> digits_;
};

}  // namespace vandrel
