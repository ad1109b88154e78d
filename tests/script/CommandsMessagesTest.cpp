/*
 * Runs message commands and checks what the recording scene was asked to show and what the
 * scripter waits for. Setting OpenShows lets opened windows show, while Exists, CloseState and
 * StaysOpen decide whether a window is taken as still open. The scripter waits while a window
 * exists and moves on once Exists is cleared. Choices and number input share the message window
 * when they fit, otherwise they wait for a window of their own. The answer given through
 * ChoiceTarget picks the case that runs.
 */
#include "script/CommandsMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptFixture.h"
#include "state/LGD_System.h"

namespace vandrel {
namespace {

using testing::Code;
using testing::L;
using testing::Mark;
using testing::ScriptText;
using testing::ScriptWorld;

constexpr int kMessage = Code(TEventCode::ShowMessage);
constexpr int kLine = Code(TEventCode::MessageLine);
constexpr int kOptions = Code(TEventCode::MessageOptions);
constexpr int kFace = Code(TEventCode::ChooseFaceGraphic);
constexpr int kChoices = Code(TEventCode::ShowChoices);
constexpr int kCase = Code(TEventCode::ChoiceCase);
constexpr int kChoicesEnd = 20141;
constexpr int kNumber = Code(TEventCode::InputNumber);

// Continuation lines join the first line in a single window.
TEST(CommandsMessagesTest, MessageTakesItsLinesAndWaitsForTheWindow) {
    ScriptWorld w;
    w.scene.OpenShows = true;
    w.LoadMap({L(kMessage, 0, {}, "Hello"), L(kLine, 0, {}, "there,"), L(kLine, 0, {}, "traveller."), Mark(1)});
    w.mapScripter.RunMap();
    EXPECT_EQ(w.scene.Opens, 1);
    EXPECT_EQ(w.scene.Lines, (std::vector<std::string>{"Hello", "there,", "traveller."}));
    EXPECT_TRUE(w.world.system.EventMessage);
    EXPECT_TRUE(w.mapScripter.WaitingForMessage);
    EXPECT_EQ(w.Trace(), 0) << "the script waits while the window is open";
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 0);

    // Clearing Exists ends the wait, so the next run reaches Mark(1).
    w.scene.Exists = false;
    w.mapScripter.RunMap();
    EXPECT_EQ(w.Trace(), 1);
}

// Up to four rows share the window. Two lines and two choices fit, while one line and four choices
// do not, leaving the choices unset. A cancel case with empty text takes no row. Three lines leave
// room for a number, four do not.
TEST(CommandsMessagesTest, ChoicesOrANumberShareTheWindowWhenTheyFit) {
    const struct {
        const char* name;
        ScriptText script;
        int opens;
        std::vector<std::string> choices;
        int digits;
    } cases[] = {
        {"two lines and two choices",
         {L(kMessage, 0, {}, "a"), L(kLine, 0, {}, "b"), L(kChoices, 0, {0}), L(kCase, 0, {0}, "Yes"),
          L(kCase, 0, {1}, "No"), L(kChoicesEnd, 0)},
         1,
         {"Yes", "No"},
         0},
        {"one line and four choices do not fit",
         {L(kMessage, 0, {}, "a"), L(kChoices, 0, {0}), L(kCase, 0, {0}, "1"), L(kCase, 0, {1}, "2"),
          L(kCase, 0, {2}, "3"), L(kCase, 0, {3}, "4"), L(kChoicesEnd, 0)},
         1,
         {},
         0},
        {"the cancel case takes no line",
         {L(kMessage, 0, {}, "a"), L(kChoices, 0, {5}), L(kCase, 0, {0}, "1"), L(kCase, 0, {1}, "2"),
          L(kCase, 0, {2}, "3"), L(kCase, 0, {4}, ""), L(kChoicesEnd, 0)},
         1,
         {"1", "2", "3"},
         0},
        {"case bodies at a deeper indent are passed over",
         {L(kMessage, 0, {}, "a"), L(kChoices, 0, {0}), L(kCase, 0, {0}, "Up"), L(kMessage, 1, {}, "x"),
          L(kCase, 0, {1}, "Down"), L(kMessage, 1, {}, "y"), L(kChoicesEnd, 0)},
         1,
         {"Up", "Down"},
         0},
        {"three lines and a number",
         {L(kMessage, 0, {}, "a"), L(kLine, 0, {}, "b"), L(kLine, 0, {}, "c"), L(kNumber, 0, {3, 7})},
         1,
         {},
         3},
        {"four lines leave no room for a number",
         {L(kMessage, 0, {}, "a"), L(kLine, 0, {}, "b"), L(kLine, 0, {}, "c"), L(kLine, 0, {}, "d"),
          L(kNumber, 0, {3, 7})},
         1,
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.scene.OpenShows = true;
        w.LoadMap(c.script);
        w.mapScripter.RunMap();
        EXPECT_EQ(w.scene.Opens, c.opens);
        EXPECT_EQ(w.scene.Choices, c.choices);
        EXPECT_EQ(w.scene.Digits, c.digits);
        // The number's parameters are {digits, variable}, so variable 7 is recorded only when the
        // number shared the window.
        EXPECT_EQ(w.scene.NumberVariable, c.digits != 0 ? 7 : 0);
    }
}

// Marks at indent 1 sit in the case bodies and Mark(9) follows the block, so the trace puts the
// case digit before 9: answering the second choice gives 29.
TEST(CommandsMessagesTest, TheChosenAnswerRunsItsCase) {
    const struct {
        const char* name;
        int cancelSetting;
        // With cancel setting 5, answer 4 reaches the cancel case.
        int answer;  // -1: the window goes without an answer
        std::int32_t trace;
    } cases[] = {
        {"first", 0, 0, 1},
        {"second", 0, 1, 2},
        {"cancel with its own case", 5, 4, 3},
        {"no answer runs no case", 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWorld w;
        w.scene.OpenShows = true;
        w.LoadMap({L(kMessage, 0, {}, "Well?"), L(kChoices, 0, {c.cancelSetting}), L(kCase, 0, {0}, "Yes"), Mark(1, 1),
                   L(kCase, 0, {1}, "No"), Mark(2, 1), L(kCase, 0, {4}, ""), Mark(3, 1), L(kChoicesEnd, 0), Mark(9)});
        w.mapScripter.RunMap();
        EXPECT_EQ(w.scene.CancelChoice, c.cancelSetting);
        ASSERT_TRUE(w.scene.ChoiceTarget);
        // ChoiceTarget is the callback the scene got for the answer; leaving it uncalled runs no
        // case body.
        if (c.answer >= 0) w.scene.ChoiceTarget(c.answer);
        w.scene.Exists = false;
        w.mapScripter.RunMap();
        EXPECT_EQ(w.Trace(), c.trace == 0 ? 9 : c.trace * 10 + 9);
    }
}

// With no window, or one that is closing after being dismissed, choices and number input each open
// one window and wait on it.
TEST(CommandsMessagesTest, ChoicesAndNumbersAloneOpenTheirOwnWindow) {
    const struct {
        const char* name;
        bool exists;
        int closeState;
        int opens;
    } cases[] = {
        {"no window", false, 0, 1},
        {"a window closing in the frame it was dismissed", true, 1, 1},
    };
    for (const auto& c : cases) {
        for (const int code : {kChoices, kNumber}) {
            SCOPED_TRACE(std::string(c.name) + (code == kChoices ? " / choices" : " / number"));
            ScriptWorld w;
            w.scene.Exists = c.exists;
            w.scene.CloseState = c.closeState;
            w.scene.StaysOpen = true;
            w.LoadMap({L(code, 0, {2, 5}), L(kCase, 0, {0}, "A"), L(kChoicesEnd, 0)});
            // ExecuteCommand runs only the first command, so the check sees that command alone.
            ASSERT_TRUE(w.mapScripter.ExecuteCommand());
            EXPECT_EQ(w.scene.Opens, c.opens);
            EXPECT_TRUE(w.world.system.EventMessage);
            EXPECT_TRUE(w.mapScripter.WaitingForMessage);
        }
    }
}

TEST(CommandsMessagesTest, OptionsAndFaceAreStoredInTheSystem) {
    ScriptWorld w;
    // Options read {transparent, position, avoid hero, keep events}, and the face command reads
    // {index, right, mirrored} with the face name as its text.
    w.LoadMap({L(kOptions, 0, {1, 0, 0, 1}), L(kFace, 0, {3, 1, 1}, "")});
    w.mapScripter.RunMap();
    const TLcfgSystem& system = w.world.system;
    EXPECT_EQ(system.MessageTransparent, 1);
    EXPECT_EQ(system.MessagePosition, 0);
    EXPECT_FALSE(system.MessageAvoidHero);
    EXPECT_TRUE(system.MessageKeepEvents);
    EXPECT_EQ(system.FaceName, "");
    EXPECT_EQ(system.FaceIndex, 3);
    EXPECT_EQ(system.FaceRight, 1);
    EXPECT_TRUE(system.FaceMirrored);
}

}  // namespace
}  // namespace vandrel
