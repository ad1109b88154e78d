/*
 * Tests the input script parser. Text lines of the form "frame action target [count]" become a
 * list of scripted key, mouse and close events sorted by frame, which QueueFrame then feeds into
 * an event queue one frame at a time. Describe turns each event into a short string, so a whole
 * script is compared as a vector of strings. Errors are checked by their full message, which names
 * the line and the offending token. Load reads the same format from a file.
 */
#include "platform/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/TestHelpers.h"

namespace vandrel::platform {
namespace {

// One event as "frame:what", e.g. "3:down Z", "5:up mouse-left", "9:close".
std::string Describe(const ScriptedEvent& e) {
    // Every event kind shares the frame prefix; the switch adds the kind and, for keys and mouse
    // buttons, their numeric code.
    std::string text = std::to_string(e.Frame) + ":";
    switch (e.Action.Type) {
        case EventType::KeyDown: return text + "down " + std::to_string(static_cast<int>(e.Action.KeyCode));
        case EventType::KeyUp: return text + "up " + std::to_string(static_cast<int>(e.Action.KeyCode));
        case EventType::MouseButtonDown: return text + "down mouse" + std::to_string(static_cast<int>(e.Action.Mouse));
        case EventType::MouseButtonUp: return text + "up mouse" + std::to_string(static_cast<int>(e.Action.Mouse));
        case EventType::Quit: return text + "close";
        // Any other event type shows as "?", so an unexpected event from the parser fails the
        // comparison visibly.
        default: return text + "?";
    }
}

std::vector<std::string> DescribeAll(const InputScript& script) {
    std::vector<std::string> all;
    // Events are listed in their stored order, so the expectations also check the parser's
    // sorting.
    for (const auto& e : script.Events()) all.push_back(Describe(e));
    return all;
}

// The key code as text, matching what Describe prints, so expectations need no hard-coded enum
// values.
std::string K(Key key) { return std::to_string(static_cast<int>(key)); }

// The expected events show decision mapping to Z and cancel to X. A tap puts down and up on the
// same frame, and "hold down 30" at frame 10 releases at 10 + 30 = 40. Events on the same frame
// keep their line order. Blank lines, '#' comments, tabs and CRLF line ends are all ignored.
TEST(InputScriptTest, ValidScripts) {
    struct Case {
        std::string Name;
        std::string Text;
        std::vector<std::string> Events;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"comments and blank lines", "# intro\n\n   \n  # more\r\n", {}},
        {"press and release by logical name",
         "0 press decision\n4 release decision\n",
         {"0:down " + K(Key::Z), "4:up " + K(Key::Z)}},
        {"tap is press then release in one frame", "2 tap cancel", {"2:down " + K(Key::X), "2:up " + K(Key::X)}},
        {"hold releases after the count",
         "10 hold down 30 # walk",
         {"10:down " + K(Key::Down), "40:up " + K(Key::Down)}},
        {"keys by name, any case",
         "1 press key:F12\n1 press key:kp0\n1 press key:enter\n1 press key:q",
         {"1:down " + K(Key::F12), "1:down " + K(Key::Kp0), "1:down " + K(Key::Return), "1:down " + K(Key::Q)}},
        {"mouse buttons", "3 tap mouse-right", {"3:down mouse2", "3:up mouse2"}},
        {"close", "599 close", {"599:close"}},
        {"sorted by frame, same frame keeps line order",
         "9 press up\n2 press left\n9 release left\n2 press right",
         {"2:down " + K(Key::Left), "2:down " + K(Key::Right), "9:down " + K(Key::Up), "9:up " + K(Key::Left)}},
        {"tabs and CRLF", "5\thold\tshift\t2\r\n", {"5:down " + K(Key::LShift), "7:up " + K(Key::LShift)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeAll(InputScript::Parse(c.Text)), c.Events) << c.Name;
    }
}

// Lines count from 1, including comment lines. An over-long number such as the 23-digit frame is
// reported like any other out-of-range frame. The release frame of a hold must also stay within
// range: 999999990 + 10 = 1000000000 is over 999999999, so that line fails without quoting a
// token. Logical names are case-sensitive ("Decision" is rejected), unlike key: names. Text after
// a complete action is an error.
TEST(InputScriptTest, ErrorsNameTheLineAndTheFault) {
    struct Case {
        std::string Text;
        std::string Message;
    };
    const std::vector<Case> cases = {
        {"press decision", "Input script line 1: frame must be a whole number from 0 to 999999999 \"press\""},
        {"# ok\n-1 press up", "Input script line 2: frame must be a whole number from 0 to 999999999 \"-1\""},
        {"1000000000 press up", "Input script line 1: frame must be a whole number from 0 to 999999999 \"1000000000\""},
        {"99999999999999999999999 close",
         "Input script line 1: frame must be a whole number from 0 to 999999999 \"99999999999999999999999\""},
        {"12", "Input script line 1: missing action (press, release, tap, hold or close)"},
        {"3 jump up", "Input script line 1: unknown action \"jump\""},
        {"3 press", "Input script line 1: missing button or key"},
        {"3 press sideways", "Input script line 1: unknown button or key \"sideways\""},
        {"3 press key:F25", "Input script line 1: unknown button or key \"key:F25\""},
        {"3 press Decision", "Input script line 1: unknown button or key \"Decision\""},
        {"3 hold up", "Input script line 1: hold needs a frame count from 1 to 999999999"},
        {"3 hold up 0", "Input script line 1: hold needs a frame count from 1 to 999999999 \"0\""},
        {"3 hold up 2x", "Input script line 1: hold needs a frame count from 1 to 999999999 \"2x\""},
        {"999999990 hold up 10", "Input script line 1: hold needs a frame count from 1 to 999999999"},
        {"3 press up now", "Input script line 1: unexpected text \"now\""},
        {"3 close please", "Input script line 1: unexpected text \"please\""},
    };
    for (const auto& c : cases) {
        try {
            (void)InputScript::Parse(c.Text);
            // Reached only when Parse returns, so a script that should fail but parses is
            // reported.
            ADD_FAILURE() << "no error for: " << c.Text;
        } catch (const Exception& error) {
            // Any Exception subtype is caught, but its message must match exactly.
            EXPECT_EQ(std::string(error.what()), c.Message) << c.Text;
        }
    }
}

// QueueFrame queues only the events of the frame it is given. Frame 0 gets the tap's down and up
// (2), frame 1 nothing, frame 2 "press up" and "close" (2), and frame 3 nothing.
TEST(InputScriptTest, QueuesOneFrameAtATime) {
    const auto script = InputScript::Parse("0 tap decision\n2 press up\n2 close\n");
    QueuedEvents queue;
    // Removes and counts every queued event, so each frame's count starts from an empty queue.
    const auto drain = [&queue] {
        int count = 0;
        Event e;
        while (queue.PollEvent(e)) ++count;
        return count;
    };
    std::vector<int> perFrame;
    for (int frame = 0; frame < 4; ++frame) {
        script.QueueFrame(frame, queue);
        perFrame.push_back(drain());
    }
    EXPECT_EQ(perFrame, (std::vector<int>{2, 0, 2, 0}));
}

TEST(InputScriptTest, LoadReadsAFileAndReportsAMissingOne) {
    testing::TempFolder folder;
    const auto path = folder.Write("walk.txt", "1 hold left 3\n");
    // "hold left 3" yields two events, down at frame 1 and up at frame 4.
    EXPECT_EQ(InputScript::Load(path).Events().size(), 2u);
    EXPECT_THROW((void)InputScript::Load(folder / "missing.txt"), EFileError);
}

}  // namespace
}  // namespace vandrel::platform
