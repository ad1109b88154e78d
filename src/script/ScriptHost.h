#pragma once
// What an interpreter asks of the scene that runs it. The interpreter sits
// below the scenes, so the field scene (and the battle scene for troop
// pages) implements this and hands it to the interpreters it drives; it
// outlives them.

#include <cstdint>
#include <functional>
#include <string>

namespace vandrel {

class TLcfEventScriptList;
class TLcfgCharacter;

class TLcfgScriptHost {
public:
    virtual ~TLcfgScriptHost() = default;

    // The message window counts as existing while it is shown, including
    // its opening and closing animations.
    [[nodiscard]] virtual bool MessageWindowExists() const = 0;
    // 0 while it is not closing; 1 in the first closing step; more after.
    [[nodiscard]] virtual int MessageWindowCloseState() const = 0;
    // The stay-open mark: a message just dismissed in this frame may be
    // followed by the next one without closing and reopening the window.
    [[nodiscard]] virtual bool MessageWindowStaysOpen() const = 0;
    virtual void CloseMessageWindow() = 0;

    // Moves the party to a map position with the configured transitions;
    // the scene carries it out at once, or at the end of its update when a
    // parallel process asks. Direction 0 keeps the party's facing, 1 to 4
    // are up, right, down, left.
    virtual void RequestTransfer(int mapId, int x, int y, int direction) = 0;
    // Carries out a requested transfer that is still pending; the map
    // interpreter calls it right after its request. Nothing when none is.
    virtual void PerformTransfer() {}
    // True once the scene has carried out a transfer in this frame; a
    // further one waits for the next frame. A transfer that leads straight
    // to another (an autostart transfer on arrival) thus lets a frame pass,
    // and two maps that send the party back and forth cannot hold the frame.
    [[nodiscard]] virtual bool TransferDoneThisFrame() const { return false; }
    // Hands over to scene `scene` (menu, shop, name input, save screen,
    // battle, title, game over) once the command has set up what that scene
    // needs; the interpreter stops for the frame when the scene changes.
    // The battle runs the scene's battle-start sequence; game over fades the
    // running scene out (3 % a frame) before switching.
    virtual void CallScene(std::uint8_t scene) = 0;
    // Ends the running game: everything restarts from the title. Raises the
    // display's reset and does not return.
    virtual void RequestReset();
    // The inn's rest after the party chose to stay: the screen fades out,
    // the inn music plays, the party recovers, the screen fades in.
    virtual void InnRest() = 0;
    // After a command that may have left every member dead: the game-over
    // scene takes over when nobody can fight.
    virtual void CheckGameOver() = 0;

    // --- erasing and showing the screen from an event ---
    // The message window goes at once, without its closing animation.
    virtual void HideMessageWindow() {}
    // False while the screen is erased to black.
    [[nodiscard]] virtual bool ScreenVisible() const { return true; }
    // Blocking transitions of the scene's picture to black and back; the
    // types are the scene base's.
    virtual void EraseScreen(int /*transition*/) {}
    virtual void ShowScreen(int /*transition*/) {}
    // Plays the movie file at `path` into that rectangle of the screen and
    // returns when it has ended or the player aborted it; the input is
    // polled afterwards. Raises when the movie cannot be played.
    virtual void PlayMovie(const std::string& /*path*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}

    // --- the message pool and filling the window from it ---
    // Lines queued outside events (level-ups, battle texts); an empty line
    // is a page break.
    [[nodiscard]] virtual int MessagePoolCount() const { return 0; }
    // Removes and returns the first pooled line ("" when there is none).
    virtual std::string TakeMessagePoolLine() { return {}; }
    // Prepares the window for a new message.
    virtual void OpenMessageWindow() {}
    [[nodiscard]] virtual int MessageWindowLineCount() const { return 0; }
    virtual void AddMessageWindowLine(const std::string& /*text*/) {}
    // A selectable line after the text lines.
    virtual void AddMessageWindowChoice(const std::string& /*text*/) {}
    // How the choices of the open window answer: `cancelChoice` 0 refuses
    // cancel, k >= 1 makes cancel answer choice k - 1; `target` receives the
    // chosen index once.
    // Taken by value: implementations keep the target, so callers move it in.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void SetMessageWindowChoices(int /*cancelChoice*/, std::function<void(int index)> /*target*/) {}
    // Number input of `digits` digits into variable `variable`.
    virtual void SetMessageWindowNumberInput(int /*digits*/, int /*variable*/) {}

    // --- the inn dialogue left in the message window ---
    // Marks the open dialogue (or, at price 0, no dialogue at all) as the
    // inn's: its first choice needs `price` gold, and the stay follows once
    // the window has gone. Set after the window was opened.
    virtual void SetInnPending(std::int32_t /*price*/) {}
    [[nodiscard]] virtual bool InnPending() const { return false; }
    [[nodiscard]] virtual std::int32_t InnPrice() const { return 0; }
    virtual void ClearInnPending() {}
};

// What an interpreter asks of the characters and events of the map and of
// the common events. The owner of the running game implements it; every
// default answers as if the map had no events and the party stood idle.
class TLcfgScriptRoster {
public:
    // One live map event as the map interpreter scans them.
    struct TEventView {
        std::int32_t Id = 0;
        // Not erased.
        bool Active = false;
        // Started by a trigger and waiting for the map interpreter.
        bool Started = false;
        bool StartedByAction = false;
        // The current page's script; nullptr without a page.
        const TLcfEventScriptList* Script = nullptr;
    };

    virtual ~TLcfgScriptRoster() = default;

    // --- map events, by list position 0 .. EventCount() - 1 ---
    [[nodiscard]] virtual int EventCount() const { return 0; }
    [[nodiscard]] virtual TEventView EventAt(int /*index*/) const { return {}; }
    virtual void ClearStarted(int /*index*/) {}

    // --- map events, by id; ids the map does not have are ignored ---
    // False once the event has been erased.
    [[nodiscard]] virtual bool EventActive(std::int32_t /*id*/) const { return true; }
    // Inactive until the map is entered again.
    virtual void EraseEvent(std::int32_t /*id*/) {}
    // The event's script has ended: it is no longer halted and its facing
    // follows its movement again.
    virtual void EventScriptEnded(std::int32_t /*id*/) {}

    // The script of the first common event that wants to start by itself,
    // in list order; nullptr for none.
    [[nodiscard]] virtual const TLcfEventScriptList* AutostartCommonEvent() { return nullptr; }

    // --- characters by CharacterReference (the party, a vehicle or a map
    // event id); nullptr when there is no such character ---
    [[nodiscard]] virtual TLcfgCharacter* Character(std::int32_t /*id*/) { return nullptr; }
    // Some character still runs a forced move route that has not yet run once.
    [[nodiscard]] virtual bool ForcedRoutesPending() const { return false; }
    virtual void EndPartyForcedRoute() {}
    [[nodiscard]] virtual bool PartyBoardingOrLeaving() const { return false; }
    [[nodiscard]] virtual bool AirshipRisingOrLanding() const { return false; }
    // The vehicle the party rides: 0 boat, 1 ship, 2 airship, -1 none.
    [[nodiscard]] virtual int PartyVehicle() const { return -1; }
};

}  // namespace vandrel
