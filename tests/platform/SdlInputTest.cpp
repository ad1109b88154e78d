/*
 * Tests how SdlInput turns SDL events into the game's Event. It covers layout-aware key mapping,
 * the axes, buttons and hat of plain joysticks, game controllers, per-pad ids, and face-button
 * layouts. Events are either pushed into SDL's queue or raised by setting the state of SDL virtual
 * joysticks. They are then drained through PollEvent, and Describe turns each into a string so
 * whole sequences compare at once. Each test that attaches devices detaches them, so the next test
 * starts with none plugged in.
 */
#include "platform/SdlInput.h"

#include "platform/PadStates.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace vandrel {
namespace {

using platform::Event;
using platform::EventType;
using platform::Key;

// Gives an event a short text form. The button table is indexed by the PadButton value and has one
// name more than PadButtonCount, the last being Other, which the static_assert keeps in step. Axis
// motion prints x for LeftX and y for any other axis; unlisted event types give "other".
std::string Describe(const Event& event) {
    static const char* const kButtons[] = {
        "A",    "B",     "X",     "Y",         "DpadUp",     "DpadDown",     "DpadLeft",      "DpadRight",
        "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder", "Other"};
    static_assert(std::size(kButtons) == platform::PadButtonCount + 1);
    const std::string button = kButtons[static_cast<int>(event.Button)];
    switch (event.Type) {
        case EventType::KeyDown: return "key down " + std::to_string(static_cast<int>(event.KeyCode));
        case EventType::KeyUp: return "key up " + std::to_string(static_cast<int>(event.KeyCode));
        case EventType::PadButtonDown: return "down " + button;
        case EventType::PadButtonUp: return "up " + button;
        case EventType::PadAxisMotion:
            return std::string(event.Axis == platform::PadAxis::LeftX ? "x " : "y ") + std::to_string(event.AxisValue);
        case EventType::PadRemoved: return "removed";
        case EventType::PadAdded: return "added";
        case EventType::FocusLost: return "focus lost";
        default: return "other";
    }
}

// Keys are compared as their numbers in string form, which gtest can always print.
std::string KeyNumber(Key key) { return std::to_string(static_cast<int>(key)); }

// A letter keycode, in either case, names the key wherever it sits. On a letter's place, a comma
// keycode gives None, while an unknown or non-Latin keycode keeps the letter of the place. Keys
// other than letters follow the scancode alone. Scancodes of zero or at SDL_NUM_SCANCODES are out
// of the table and give None.
TEST(SdlInputTest, LetterKeysFollowTheLayoutAndOtherKeysTheirPlace) {
    const struct {
        const char* name;
        int scancode;
        std::int32_t keycode;
        Key expected;
    } cases[] = {
        {"US Z", SDL_SCANCODE_Z, SDLK_z, Key::Z},
        {"US X", SDL_SCANCODE_X, SDLK_x, Key::X},
        {"German Z sits where US has Y", SDL_SCANCODE_Y, SDLK_z, Key::Z},
        {"German Y sits where US has Z", SDL_SCANCODE_Z, SDLK_y, Key::Y},
        {"French Z sits where US has W", SDL_SCANCODE_W, SDLK_z, Key::Z},
        {"French W sits where US has Z", SDL_SCANCODE_Z, SDLK_w, Key::W},
        {"French A sits where US has Q", SDL_SCANCODE_Q, SDLK_a, Key::A},
        {"French M sits beside L", SDL_SCANCODE_SEMICOLON, SDLK_m, Key::M},
        {"French comma in US M's place is no letter", SDL_SCANCODE_M, SDLK_COMMA, Key::None},
        {"Dvorak Z sits where US has the slash", SDL_SCANCODE_SLASH, SDLK_z, Key::Z},
        {"Dvorak J sits where US has C", SDL_SCANCODE_C, SDLK_j, Key::J},
        {"an upper-case letter code counts as its letter", SDL_SCANCODE_Y, 'Z', Key::Z},
        {"Cyrillic ya keeps the letter of its place", SDL_SCANCODE_Z, 0x044F, Key::Z},
        {"an unknown code keeps the letter of its place", SDL_SCANCODE_K, SDLK_UNKNOWN, Key::K},
        {"French digit row keeps its place", SDL_SCANCODE_1, SDLK_AMPERSAND, Key::Num1},
        {"cursor up", SDL_SCANCODE_UP, SDLK_UP, Key::Up},
        {"numeric pad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, Key::Kp2},
        {"numeric pad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, Key::Kp0},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, Key::F12},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, Key::Return},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, Key::Space},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, Key::Escape},
        {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, Key::Insert},
        {"right Alt (AltGr)", SDL_SCANCODE_RALT, SDLK_MODE, Key::RAlt},
        {"no scancode", SDL_SCANCODE_UNKNOWN, SDLK_z, Key::None},
        {"scancode past the table", SDL_NUM_SCANCODES, SDLK_z, Key::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyNumber(platform::KeyFromSdl(c.scancode, c.keycode)), KeyNumber(c.expected));
    }
}

// Axis 0 becomes LeftX and axis 1 becomes the vertical axis. Buttons 0, 1 and 2 become A, B and X.
// Any other index, including negative ones, gives no event.
TEST(SdlInputTest, PlainJoystickAxesAndButtonsReadAsTheFirstJoystick) {
    const struct {
        const char* name;
        std::optional<Event> actual;
        std::string expected;
    } cases[] = {
        {"axis 0 is left and right", platform::PlainJoystickAxisEvent(0, -20000), "x -20000"},
        {"axis 1 is up and down", platform::PlainJoystickAxisEvent(1, 32767), "y 32767"},
        {"axis 2 (a throttle or trigger) is nothing", platform::PlainJoystickAxisEvent(2, -32768), ""},
        {"a negative axis is nothing", platform::PlainJoystickAxisEvent(-1, 100), ""},
        {"button 1 decides", platform::PlainJoystickButtonEvent(0, true), "down A"},
        {"button 1 released", platform::PlainJoystickButtonEvent(0, false), "up A"},
        {"button 2 cancels", platform::PlainJoystickButtonEvent(1, true), "down B"},
        {"button 3 decides too", platform::PlainJoystickButtonEvent(2, true), "down X"},
        {"button 4 is nothing", platform::PlainJoystickButtonEvent(3, true), ""},
        {"a negative button is nothing", platform::PlainJoystickButtonEvent(-1, true), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string stands for "no event".
        EXPECT_EQ(c.actual ? Describe(*c.actual) : "", c.expected);
    }
}

// Only directions that change give events: all releases come first, then all presses. Within each
// group these cases show the order up, right, down, left; a hat that does not move gives nothing.
TEST(SdlInputTest, PlainJoystickHatIsTheDirectionButtonsWithReleasesFirst) {
    const struct {
        const char* name;
        int before;
        int after;
        std::vector<std::string> expected;
    } cases[] = {
        {"centred to up", SDL_HAT_CENTERED, SDL_HAT_UP, {"down DpadUp"}},
        {"centred to up-left", SDL_HAT_CENTERED, SDL_HAT_LEFTUP, {"down DpadUp", "down DpadLeft"}},
        {"up to down", SDL_HAT_UP, SDL_HAT_DOWN, {"up DpadUp", "down DpadDown"}},
        {"right-down to down", SDL_HAT_RIGHTDOWN, SDL_HAT_DOWN, {"up DpadRight"}},
        {"left to left", SDL_HAT_LEFT, SDL_HAT_LEFT, {}},
        {"up-left to right-down",
         SDL_HAT_LEFTUP,
         SDL_HAT_RIGHTDOWN,
         {"up DpadUp", "up DpadLeft", "down DpadRight", "down DpadDown"}},
        {"left back to centre", SDL_HAT_LEFT, SDL_HAT_CENTERED, {"up DpadLeft"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> actual;
        for (const Event& event : platform::PlainJoystickHatEvents(c.before, c.after))
            actual.push_back(Describe(event));
        EXPECT_EQ(actual, c.expected);
    }
}

// The devices below are SDL's own virtual joysticks, which stand in for
// plugged-in hardware; no window is needed.
class SdlInputEventsTest : public ::testing::Test {
protected:
    // Polls until SDL's queue and SdlInput have nothing left, describing each event; tests also
    // call it to discard what they don't check.
    std::vector<std::string> Drain() {
        std::vector<std::string> seen;
        Event event;
        while (input.PollEvent(event)) seen.push_back(Describe(event));
        return seen;
    }

    // Builds a bare key event whose state matches its type and queues it, so PollEvent sees it as
    // if it were typed.
    static void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        SDL_PushEvent(&event);
    }

    // A controller SDL has a layout for; its device index, -1 on failure.
    static int AttachController() {
        // The type and full axis and button counts are what let SDL give the device a controller
        // layout.
        return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
    }
    // Unplugs the virtual device of that id, wherever its index has moved.
    static void DetachById(SDL_JoystickID id) {
        // SDL_JoystickDetachVirtual takes a device index, and indexes shift when other devices go.
        // The loop therefore finds the index whose instance id matches.
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
        }
    }

    // A fresh SdlInput for each test; every test reads events only through its PollEvent.
    platform::SdlInput input;
};

TEST_F(SdlInputEventsTest, AKeyIsReleasedAsTheKeyItWasPressedAs) {
    Drain();
    // A German keyboard's Z, and the layout switched to US while it is held.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Y, SDLK_z);
    PushKey(SDL_KEYUP, SDL_SCANCODE_Y, SDLK_y);
    // The French comma is no key the game knows.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_COMMA);
    // Neither the press nor the release of a key the game doesn't know gives any event.
    PushKey(SDL_KEYUP, SDL_SCANCODE_M, SDLK_COMMA);
    // The next press of the German Z's place on a US layout is Y again.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Y, SDLK_y);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"key down " + KeyNumber(Key::Z), "key up " + KeyNumber(Key::Z),
                                                 "key down " + KeyNumber(Key::Y)}));
}

// A focus loss forgets the names of held keys. A later press at the same place is named from its
// new keycode, Y, and the focus-loss event itself passes through.
TEST_F(SdlInputEventsTest, AKeyHeldWhileTheFocusWentIsNamedAfreshOnItsNextPress) {
    Drain();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Y, SDLK_z);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    // Back with a US layout; the key's release was never seen.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Y, SDLK_y);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"key down " + KeyNumber(Key::Z), "focus lost",
                                                 "key down " + KeyNumber(Key::Y)}));
}

TEST_F(SdlInputEventsTest, AJoystickWithoutAControllerLayoutIsReadByItsAxesButtonsAndHat) {
    // The type is unknown, with 3 axes, 4 buttons and 1 hat, so SDL has no controller mapping for
    // it and it falls back to the plain-joystick rules.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(index)) << "the virtual joystick must have no controller layout";
    // Attaching alone already reports the pad as added, before it is opened.
    EXPECT_EQ(Drain(), std::vector<std::string>{"added"});
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr) << SDL_GetError();
    Drain();  // SDL reports the resting axes once the device is open

    SDL_JoystickSetVirtualAxis(device, 0, -20000);
    // Axis 2 changes too, but only the axis 0 change reaches the game.
    SDL_JoystickSetVirtualAxis(device, 2, 30000);
    EXPECT_EQ(Drain(), std::vector<std::string>{"x -20000"});
    SDL_JoystickSetVirtualAxis(device, 1, 25000);
    EXPECT_EQ(Drain(), std::vector<std::string>{"y 25000"});
    SDL_JoystickSetVirtualButton(device, 1, SDL_PRESSED);
    EXPECT_EQ(Drain(), std::vector<std::string>{"down B"});
    // Button 3 has no meaning, so this pair gives only the press of button 2 as X.
    SDL_JoystickSetVirtualButton(device, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(device, 2, SDL_PRESSED);
    EXPECT_EQ(Drain(), std::vector<std::string>{"down X"});
    SDL_JoystickSetVirtualButton(device, 1, SDL_RELEASED);
    EXPECT_EQ(Drain(), std::vector<std::string>{"up B"});
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_RIGHTUP);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"down DpadUp", "down DpadRight"}));
    // Moving from up-right to down releases both old directions before pressing the new one.
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_DOWN);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"up DpadUp", "up DpadRight", "down DpadDown"}));

    SDL_JoystickClose(device);
    SDL_JoystickDetachVirtual(index);
    // SDL lets go of whatever was held before it reports the device gone.
    const auto last = Drain();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), "removed");
}

// A device with a controller layout reports through the controller path only, so each change
// appears once rather than also as a raw joystick event.
TEST_F(SdlInputEventsTest, AControllerWithALayoutGivesEachPressOnce) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    Drain();
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr) << SDL_GetError();
    Drain();

    SDL_JoystickSetVirtualButton(device, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    EXPECT_EQ(Drain(), std::vector<std::string>{"down B"});
    SDL_JoystickSetVirtualAxis(device, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(Drain(), std::vector<std::string>{"x 32767"});

    SDL_JoystickClose(device);
    SDL_JoystickDetachVirtual(index);
    // SDL lets go of whatever was held before it reports the device gone.
    const auto last = Drain();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), "removed");
}

// Two controllers, both plugged in while the game runs: each drives it, and
// unplugging one leaves the other working.
TEST_F(SdlInputEventsTest, SeveralControllersPluggedInDuringPlayAllDriveTheGame) {
    const int first = AttachController();
    ASSERT_GE(first, 0) << SDL_GetError();
    Drain();
    const int second = AttachController();
    ASSERT_GE(second, 0) << SDL_GetError();
    Drain();
    // The id is taken now, because removing the first controller moves the second one's index.
    const SDL_JoystickID secondId = SDL_JoystickGetDeviceInstanceID(second);
    SDL_Joystick* one = SDL_JoystickOpen(first);
    SDL_Joystick* two = SDL_JoystickOpen(second);
    ASSERT_NE(one, nullptr) << SDL_GetError();
    ASSERT_NE(two, nullptr) << SDL_GetError();
    Drain();

    SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    EXPECT_EQ(Drain(), std::vector<std::string>{"down A"});
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    EXPECT_EQ(Drain(), std::vector<std::string>{"down B"});

    SDL_JoystickClose(one);
    SDL_JoystickDetachVirtual(first);
    const auto removed = Drain();
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(removed.back(), "removed");
    // The indexes moved up; the second controller is found by its id.
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_B, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"up B", "down Y"}));

    SDL_JoystickClose(two);
    // Detaching goes by id because the second controller no longer sits at the index it was
    // attached at.
    DetachById(secondId);
    Drain();
}

// Each event says which controller it came from, so unplugging one lets go
// of what it held and nothing that the other holds.
TEST_F(SdlInputEventsTest, UnpluggingOneControllerReleasesOnlyItsOwnButtons) {
    // Tracks held buttons and the horizontal axis across all pads from the events it is fed.
    platform::PadStates pads;
    std::vector<Event> events;
    // Clears the previous batch, then feeds each polled event to pads and keeps a copy for
    // inspection.
    const auto take = [&] {
        Event event;
        events.clear();
        while (input.PollEvent(event)) {
            pads.OnEvent(event);
            events.push_back(event);
        }
    };
    const int first = AttachController();
    ASSERT_GE(first, 0) << SDL_GetError();
    const SDL_JoystickID firstId = SDL_JoystickGetDeviceInstanceID(first);
    const int second = AttachController();
    ASSERT_GE(second, 0) << SDL_GetError();
    const SDL_JoystickID secondId = SDL_JoystickGetDeviceInstanceID(second);
    SDL_Joystick* one = SDL_JoystickOpen(first);
    SDL_Joystick* two = SDL_JoystickOpen(second);
    ASSERT_NE(one, nullptr) << SDL_GetError();
    ASSERT_NE(two, nullptr) << SDL_GetError();
    take();

    SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(one, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    take();
    // SDL reports each device's changes together, not in the order made.
    const auto padOf = [&events](EventType type, platform::PadButton button) {
        const auto found = std::find_if(events.begin(), events.end(), [&](const Event& event) {
            return event.Type == type && (type != EventType::PadButtonDown || event.Button == button);
        });
        return found == events.end() ? -1 : found->Pad;
    };
    // The four events are: A on the first pad, A and DpadUp on the second, and the axis move on
    // the first.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(padOf(EventType::PadButtonDown, platform::PadButton::DpadUp), secondId);
    EXPECT_EQ(padOf(EventType::PadAxisMotion, platform::PadButton::Other), firstId);
    // The first pad gave two events, its A and its axis move.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.Pad == firstId; }), 2);
    EXPECT_EQ(pads.AxisX(), -32768);

    // SDL itself lets go of the first one's A before it reports it gone,
    // with the id the removal names; the second one's A stays held.
    SDL_JoystickClose(one);
    SDL_JoystickDetachVirtual(first);
    take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Type, EventType::PadRemoved);
    EXPECT_EQ(events.back().Pad, firstId);
    std::bitset<platform::PadButtonCount> held;
    held.set(static_cast<std::size_t>(platform::PadButton::A));
    held.set(static_cast<std::size_t>(platform::PadButton::DpadUp));
    // The second pad's A and DpadUp are still held. The first pad's axis drops back to 0 when that
    // pad is removed.
    EXPECT_EQ(pads.Held(), held);
    EXPECT_EQ(pads.AxisX(), 0);

    SDL_JoystickClose(two);
    DetachById(secondId);
    take();
    // Once the second controller is gone, nothing remains held.
    EXPECT_EQ(pads.Held().none(), true);
}

// The maker's ids of a controller tell SDL its type, and the type how its
// face buttons are named; the plug-in event and each press carry it.
TEST_F(SdlInputEventsTest, AControllersTypeNamesItsLayout) {
    const struct {
        const char* Name;
        Uint16 Vendor;
        Uint16 Product;
        platform::PadLayout Layout;
    } cases[] = {
        {"Xbox 360 pad", 0x045e, 0x028e, platform::PadLayout::Xbox},
        {"DualShock 4", 0x054c, 0x09cc, platform::PadLayout::PlayStation},
        {"DualSense", 0x054c, 0x0ce6, platform::PadLayout::PlayStation},
        {"Switch Pro pad", 0x057e, 0x2009, platform::PadLayout::Nintendo},
        {"a maker SDL does not know", 0x1234, 0x5678, platform::PadLayout::Xbox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = c.Vendor;
        desc.product_id = c.Product;
        desc.name = c.Name;
        // The extended attach takes a description, which lets each case set its own vendor and
        // product ids.
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        SDL_Joystick* device = SDL_JoystickOpen(index);
        ASSERT_NE(device, nullptr) << SDL_GetError();
        Event event;
        std::vector<Event> events;
        while (input.PollEvent(event)) events.push_back(event);
        const auto added =
            std::find_if(events.begin(), events.end(), [](const Event& e) { return e.Type == EventType::PadAdded; });
        ASSERT_NE(added, events.end());
        EXPECT_EQ(added->Pad, id);
        // The plug-in event carries both the pad's id and the layout read from its ids.
        EXPECT_EQ(added->Layout, c.Layout);
        SDL_JoystickSetVirtualButton(device, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
        // The button is A, the bottom face button, under every layout, and the press carries the
        // layout too.
        ASSERT_TRUE(input.PollEvent(event));
        EXPECT_EQ(event.Button, platform::PadButton::A) << "the bottom button, whatever its label";
        EXPECT_EQ(event.Layout, c.Layout);
        SDL_JoystickClose(device);
        SDL_JoystickDetachVirtual(index);
        // Discards the release and removal events, so the next case starts with an empty queue.
        Drain();
    }
}

}  // namespace
}  // namespace vandrel
