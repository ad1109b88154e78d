/*
 * Tests the message window by driving it one frame at a time and reading back what it did. The
 * fixture starts a system with a test skin, named system sounds and set variables, and builds the
 * window over fake context and inventory objects. Show opens the window and adds lines, and Frame
 * runs input, update and draw. Typed characters are read from the glyph request log, colours and
 * cursor tiles from window-sheet pixels, and sounds from the audio call log. A second fixture
 * draws the window over a checkerboard with real fonts and compares the result against golden
 * images.
 */
#include "scenes/MessageWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/HeadlessAudio.h"
#include "platform/TestHelpers.h"
#include "resources/GoldenImage.h"
#include "resources/TestSkin.h"
#include "shell/Cantrel.h"
#include "shell/GameFolder.h"
#include "shell/MultiInput.h"
#include "state/LGD_System.h"
#include "state/PartyFixture.h"
#include "state/SystemStateFixture.h"

namespace vandrel {
namespace {

// Each query is answered from the public fields below, so a test can change names, party, hero
// position or test-play mode between cases without rebuilding the window.
class FakeContext : public TLcfMessageContext {
public:
    // An id missing from the map yields an empty string, which the expansion cases expect as
    // "shows no name".
    [[nodiscard]] std::string ActorName(int actorId) const override {
        const auto found = names.find(actorId);
        return found != names.end() ? found->second : std::string();
    }
    // An empty party reports 0, the case checked after the expansion table.
    [[nodiscard]] int FirstMemberId() const override { return party.empty() ? 0 : party.front(); }
    [[nodiscard]] int HeroScreenY() const override { return heroY; }
    [[nodiscard]] bool TestPlayMode() const override { return testPlay; }

    // Actors 1 and 2 give the "Ann" and "Bob" that the expected strings rely on.
    std::map<int, std::string> names{{1, "Ann"}, {2, "Bob"}};
    std::vector<int> party{1, 2};
    int heroY = 128;
    bool testPlay = false;
};

// Only the gold amount varies; the item list is always empty and no item can be used.
class FakeInventory : public TLcfInventoryView {
public:
    [[nodiscard]] int Gold() const override { return gold; }
    [[nodiscard]] int ItemKindCount() const override { return 0; }
    [[nodiscard]] int ItemIdAt(int) const override { return 0; }
    [[nodiscard]] int ItemCountAt(int) const override { return 0; }
    [[nodiscard]] bool CanUseNow(int) const override { return false; }
    int gold = 500;
};

// Indices of the test skin (see TestSkin.h).
constexpr int kInk = 220;          // text colour c: 220 + c below the glyph's top row
// A choice or digit cursor is detected by this index one pixel right of and below its item rect's
// corner.
constexpr int kCursorTile0 = 160;  // cursor frame 0, tile 0
// The screen value the face tests expect where the face's palette-9 fill, set to {255, 0, 0, 0},
// is drawn.
constexpr std::uint16_t kRed = 0xF800;

class MessageWindowTest : public testing::SystemStateFixture {
protected:
    // Sound files are written and named before StartSystem, and the skin, variables and scene are
    // set on system_ after it; the window is built last, over the started system.
    MessageWindowTest() {
        // The order matches system sound slots 0 to 3, so Sounds() can report cursor, decision,
        // cancel and buzzer by name.
        const char* sounds[] = {"cursor", "decision", "cancel", "buzzer"};
        for (int i = 0; i < 4; ++i) {
            game_.Write(std::string("Sound/") + sounds[i] + ".wav");
            database_.System().SystemSound(i).FileName = sounds[i];
        }
        database_.Vocabulary().SetWord(95, "G");
        StartSystem();
        testing::FillTestSkin(system_->SystemGraphic.Skin);
        // Read by the expansion cases: \V[1] gives 5, \V[3] gives -42 and \V[12] gives 7.
        system_->SetVariable(1, 5);
        system_->SetVariable(3, -42);
        system_->SetVariable(12, 7);
        system_->Scene = SceneNumber::Field;
        window_ =
            std::make_unique<TLcfMessageWindow>(TLcfWindowServices{*system_, input_, database_}, inventory_, context_);
    }

    // A message on the map that opens without its animation.
    void Show(const std::vector<std::string>& lines) {
        // StayOpen before Open skips the opening animation (OpenState 8 in the placement test), so
        // typing starts on the first Frame. Each call reopens the window, replacing the previous
        // lines.
        window_->StayOpen = true;
        window_->Open();
        for (const std::string& line : lines) window_->AddLine(line);
    }

    // Only queues the event; it takes effect at the next input_.Update inside Frame.
    void Key(platform::Key key, bool down) {
        platform::Event event;
        event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        event.KeyCode = key;
        input_.OnEvent(event);
    }

    // One frame of the scene: input, update, draw. Returns the characters
    // rendered during it.
    std::string Frame() {
        // Clearing first leaves the log with only this frame's draw. Update comes after input so
        // key presses count in the same frame.
        glyphs_.requests.clear();
        input_.Update();
        window_->Update();
        screen_.Clear();
        window_->Draw(screen_);
        std::string text;
        for (const std::string& c : glyphs_.requests) text += c;
        return text;
    }

    // Down for exactly one frame and then up, so consecutive Press calls are separate presses
    // rather than a held key.
    std::string Press(platform::Key key) {
        Key(key, true);
        std::string text = Frame();
        Key(key, false);
        return text;
    }

    // Frames until every line is typed (at most `limit`).
    void TypeAll(int limit = 400) {
        // Asserting after the loop makes a window that never finishes fail the test instead of
        // passing silently.
        for (int i = 0; i < limit && !window_->AllTyped(); ++i) Frame();
        ASSERT_TRUE(window_->AllTyped());
        Frame();  // the frame of waiting that follows
    }

    // The system sounds played since the last call, by name.
    std::vector<std::string> Sounds() {
        // A call such as "PlaySound Sound/cursor.wav" yields "cursor", the text between the last
        // slash and ".wav". Non-sound calls are skipped, and the log is cleared so the next call
        // starts fresh.
        std::vector<std::string> names;
        for (const std::string& call : audio_->Calls()) {
            if (!call.starts_with("PlaySound ")) continue;
            const std::size_t slash = call.rfind('/');
            names.push_back(call.substr(slash + 1, call.find(".wav") - slash - 1));
        }
        audio_->ClearCalls();
        return names;
    }

    // The colour of the one-byte test glyph whose left edge is at (x, y)
    // of the window, -1 when none starts there.
    [[nodiscard]] int GlyphAt(int x, int y) const {
        // Checks the test glyph's shape: row y+3 must carry the same ink at columns x and x+4, and
        // row y+5 must not carry ink at column x+2. For example, 222 at both edges returns colour
        // 2.
        const TOrvaleSheet& sheet = window_->WindowSheet;
        const int left = sheet.ScanLine(y + 3)[x];
        const int right = sheet.ScanLine(y + 3)[x + 4];
        const int inside = sheet.ScanLine(y + 5)[x + 2];
        if (left < kInk || left >= kInk + 20 || right != left) return -1;
        if (inside >= kInk && inside < kInk + 20) return -1;
        return left - kInk;
    }

    [[nodiscard]] int WindowPixel(int x, int y) const { return window_->WindowSheet.ScanLine(y)[x]; }

    TMultiInput input_;
    FakeContext context_;
    FakeInventory inventory_;
    // Drawing target at the 320 by 240 size that the placement numbers assume.
    TOrvaleBoard screen_{320, 240};
    std::unique_ptr<TLcfMessageWindow> window_;
};

// Name and variable escapes are expanded when a line is added. Typing escapes stay for the typist,
// and \_ becomes byte 0x01. In "\V[\V[1]]" the outer escape cannot close before the inner one, so
// it is stored as a literal backslash pair and the inner one becomes 5.
TEST_F(MessageWindowTest, AddLineExpandsNamesVariablesAndNarrowSpaces) {
    const struct {
        const char* name;
        std::string text;
        std::string stored;
    } cases[] = {
        {"actor name", "Hi \\N[1]!", "Hi Ann!"},
        {"lower-case letter", "\\n[2]", "Bob"},
        {"actor 0 is the first member", "\\N[0]", "Ann"},
        {"unknown actor shows no name", "<\\N[9]>", "<>"},
        {"name without a bracket shows no name", "<\\N>", "<>"},
        {"name without digits shows no name", "<\\N[x]>", "<>"},
        {"variable", "\\V[3]", "-42"},
        {"digits then other characters", "\\v[12a]", "7"},
        {"unknown variable reads 0", "\\V[99999]", "0"},
        {"a number too long for 32 bits", "\\V[99999999999999999999]", "0"},
        {"backslash pair stays for typing", "a\\\\b", "a\\\\b"},
        {"narrow space", "a\\_b",
         "a\x01"
         "b"},
        {"typing escapes stay", "\\C[2]\\S[3]\\!\\.\\$x", "\\C[2]\\S[3]\\!\\.\\$x"},
        {"a trail byte 5C starts no escape", "\x83\x5CN[1]", "\x83\x5CN[1]"},
        {"escape inside a bracket shows as text", "\\V[\\V[1]]", "\\\\V[5]"},
        {"unterminated name bracket shows as text", "\\N[12", "\\\\N[12"},
        {"unterminated colour bracket shows as text", "\\C[3", "\\\\C[3"},
        {"two unterminated brackets", "\\V[\\V[", "\\\\V[\\\\V["},
        {"backslash at the end", "ab\\", "ab\\"},
        {"lead byte at the end", "ab\x82", "ab\x82"},
        {"backslash before a lone lead byte", "\\\x82", "\\\x82"},
    };
    // Each Show reopens the window, so exactly one stored line is expected per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show({c.text});
        ASSERT_EQ(window_->LineCount(), 1);
        EXPECT_EQ(window_->Lines()[0], c.stored);
    }

    // With no members, FirstMemberId returns 0, so \N[0] finds no actor.
    context_.party.clear();
    Show({"<\\N[0]>"});
    EXPECT_EQ(window_->Lines()[0], "<>") << "actor 0 with an empty party";

    // The window holds four lines; AddLine drops the fifth.
    Show({"1", "2", "3", "4", "5"});
    EXPECT_EQ(window_->LineCount(), 4) << "a fifth line is dropped";
    EXPECT_EQ(window_->Lines()[3], "4");
}

// At speed 1, two single-byte characters go out per frame, but a double-byte character is typed
// alone. Speed n adds waiting frames after each unit, for example two frames at speed 4.
TEST_F(MessageWindowTest, TypingFollowsTheSpeed) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> frames;  // characters rendered in each frame
    } cases[] = {
        {"speed 1 types two single bytes a frame", "abcde", {"ab", "cd", "e", ""}},
        {"speed 1 never pairs a byte with a double-byte character",
         "a\x82\xa0"
         "b",
         {"a", "\x82\xa0", "b"}},
        {"speed 1 keeps \"$$\" as its own unit", "a$$b", {"a", "$", "b"}},
        {"speed 2: one byte, then one frame of waiting", "\\S[2]abc", {"a", "", "b", "", "c", ""}},
        {"speed 4: one byte, then two frames", "\\s[4]ab", {"a", "", "", "b"}},
        {"speed 3: a double-byte character waits three frames",
         "\\S[3]\x82\xa0\x82\xa2",
         {"\x82\xa0", "", "", "", "\x82\xa2"}},
        {"\"\\\\\" prints one backslash", "\\\\x", {"\\x"}},
        {"an unknown escape costs a frame", "a\\kb", {"a", "", "b"}},
    };
    // A frame's expected string is exactly what was drawn in it, so an empty string means a
    // waiting frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show({c.text});
        for (std::size_t f = 0; f < c.frames.size(); ++f) EXPECT_EQ(Frame(), c.frames[f]) << "frame " << f + 1;
    }
}

// Counts the empty frames between "a" and "b". The extra 1 is the frame in which the escape itself
// is consumed.
TEST_F(MessageWindowTest, WaitEscapesHoldTypingForTheirFrames) {
    const struct {
        const char* name;
        std::string text;
        int silentFrames;  // between "a" and "b"
    } cases[] = {
        {"\\. waits 15 frames after its own frame", "a\\.b", 1 + 15},
        {"\\| waits 60 frames", "a\\|b", 1 + 60},
        // "a" waits 20 * 1 div 2 = 10; the escape max(15, 20 - 1) = 19.
        {"at speed 20 the escape waits speed - 1", "\\S[20]a\\.b", 10 + 1 + 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show({c.text});
        // At speed 1, "a" is typed on the first frame after Show.
        EXPECT_EQ(Frame(), "a");
        for (int f = 0; f < c.silentFrames; ++f) ASSERT_EQ(Frame(), "") << f;
        EXPECT_EQ(Frame(), "b");
    }
}

// \C takes colours 0 to 19 and ignores anything else, and the colour carries across lines. Single
// bytes advance 6 pixels, and narrow spaces advance 3.
TEST_F(MessageWindowTest, ColourSpeedAndPenFollowTheEscapes) {
    Show({"\\C[2]a\\C[20]b\\C[-1]c\\C[19]d", "a\\_\\_b$$c", "$Ax", "\x82\xa0z"});
    TypeAll();
    // Line y = line * 16 + 8, x = pen x + 8.
    EXPECT_EQ(GlyphAt(8, 8), 2);
    EXPECT_EQ(GlyphAt(14, 8), 2) << "\\C[20] leaves the colour";
    EXPECT_EQ(GlyphAt(20, 8), 2) << "\\C[-1] leaves the colour";
    EXPECT_EQ(GlyphAt(26, 8), 19);
    EXPECT_EQ(GlyphAt(8, 24), 19) << "a new line keeps the colour";
    EXPECT_EQ(GlyphAt(20, 24), 19) << "two narrow spaces advance 3 pixels each";
    EXPECT_EQ(GlyphAt(26, 24), 19) << "\"$$\" is drawn as \"$\"";
    EXPECT_EQ(GlyphAt(32, 24), 19) << "\"$$\" advances 6 pixels";
    EXPECT_EQ(GlyphAt(20, 40), 19) << "an icon advances 12 pixels";
    EXPECT_EQ(GlyphAt(20, 56), 19) << "a double-byte character advances 12 pixels";

    const struct {
        std::string text;
        int speed;
    } speeds[] = {{"\\S[0]", 1}, {"\\S[99]", 20}, {"\\S[7]", 7}, {"\\S", 1}, {"\\S[x]", 1}, {"\\S[-3]", 1}};
    // A Frame is needed because the speed changes only when typing reaches the escape. 0, missing
    // brackets, non-digits and negatives give 1, and 99 is capped at 20.
    for (const auto& s : speeds) {
        Show({s.text + "a"});
        Frame();
        EXPECT_EQ(window_->Speed(), s.speed) << s.text;
    }
}

// Shift skips waits only in test play. \> and \< switch fast mode within a line. \! still needs a
// key press even in fast mode.
TEST_F(MessageWindowTest, FastModeAndKeyWaits) {
    const struct {
        const char* name;
        bool testPlay;
        bool shift;
        std::vector<std::string> lines;
        int pressOnFrame;  // 0: no key
        std::vector<std::string> frames;
    } cases[] = {
        {"Shift in a test play types everything in one frame, skipping waits",
         true,
         true,
         {"ab\\.cd\\|ef", "gh"},
         0,
         {"abcdefgh", ""}},
        {"Shift outside a test play does nothing", false, true, {"abcd"}, 0, {"ab", "cd"}},
        {"\\> types fast without Shift", false, false, {"\\>abcdef"}, 0, {"abcdef"}},
        {"\\< goes back to the speed", false, false, {"\\>ab\\<cd"}, 0, {"ab", "cd"}},
        {"fast mode ends with its line", false, false, {"\\>ab", "cd"}, 0, {"ab", "cd"}},
        {"\\! waits for a key", false, false, {"a\\!b"}, 4, {"a", "", "", "b"}},
        {"\\! waits for a key in fast mode too", true, true, {"ab\\!cd"}, 3, {"ab", "", "cd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context_.testPlay = c.testPlay;
        // The key is queued before Show, so the first Frame already sees Shift held or released.
        Key(platform::Key::LShift, c.shift);
        Show(c.lines);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            // pressOnFrame counts from 1, so 0 never matches any frame.
            const bool press = static_cast<int>(f) + 1 == c.pressOnFrame;
            EXPECT_EQ(press ? Press(platform::Key::Return) : Frame(), c.frames[f]) << "frame " << f + 1;
        }
        // Releases Shift so the next case starts without it.
        Key(platform::Key::LShift, false);
    }
}

TEST_F(MessageWindowTest, ClosesOnAKeyOnceTypedOrByItself) {
    const struct {
        const char* name;
        std::string text;
        platform::Key key;  // pressed in every frame when not None
        bool closes;
    } cases[] = {
        {"decision", "abc", platform::Key::Return, true},
        {"cancel", "abc", platform::Key::Escape, true},
        {"no key, no close", "abc", platform::Key::None, false},
        {"\\^ closes without a key", "ab\\^", platform::Key::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show({c.text});
        // Keys pressed while typing are not kept for later.
        for (int f = 0; f < 2; ++f) c.key == platform::Key::None ? Frame() : Press(c.key);
        // "abc" at speed 1 is fully typed by the second frame, yet no close may have started,
        // because presses during typing are not carried over.
        EXPECT_FALSE(window_->AllTyped() && window_->CloseState > 0);
        // Up to eight more frames to let a key or \^ close the window; the loop stops as soon as a
        // close begins.
        for (int f = 0; f < 8 && window_->CloseState == 0; ++f) {
            c.key == platform::Key::None ? Frame() : Press(c.key);
        }
        EXPECT_EQ(window_->CloseState > 0, c.closes);
    }
}

// AddChoice stores each choice as a line with two leading spaces. A cancel setting of 0 refuses
// Escape, and setting n answers index n-1. ResultTarget must be called exactly once per answer.
TEST_F(MessageWindowTest, ChoicesAnswerWithTheCursorOrTheCancelSetting) {
    const struct {
        const char* name;
        int cancelChoice;
        std::vector<platform::Key> keys;
        int result;  // -1: still choosing
        std::vector<std::string> sounds;
    } cases[] = {
        {"decision takes the cursor's choice",
         0,
         {platform::Key::Down, platform::Key::Return},
         1,
         {"cursor", "decision"}},
        {"three choices wrap from the first to the last",
         0,
         {platform::Key::Up, platform::Key::Return},
         2,
         {"cursor", "decision"}},
        {"cancel setting 0 refuses cancel", 0, {platform::Key::Escape}, -1, {}},
        {"cancel setting 3 answers choice index 2", 3, {platform::Key::Escape}, 2, {"cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show({"Pick one"});
        window_->AddChoice("Yes");
        window_->AddChoice("No");
        window_->AddChoice("Maybe");
        window_->CancelChoice = c.cancelChoice;
        std::vector<int> written;
        window_->ResultTarget = [&](int index) { written.push_back(index); };
        EXPECT_EQ(window_->ItemCount, 3);
        EXPECT_EQ(window_->Lines()[1], "  Yes");
        // Waits until the window is active before checking that choice input is enabled.
        for (int f = 0; f < 20 && !window_->Active; ++f) Frame();
        ASSERT_TRUE(window_->InputEnabled);
        Frame();  // the frame of waiting after the text
        // Drops the sounds of opening and typing so only the key sounds are compared.
        Sounds();
        for (platform::Key key : c.keys) Press(key);
        EXPECT_EQ(window_->ChoiceResult(), c.result);
        EXPECT_EQ(written, c.result < 0 ? std::vector<int>{} : std::vector<int>{c.result});
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(window_->CloseState > 0, c.result >= 0);
        // Extra frames after the answer prove that ResultTarget is not called again.
        for (int f = 0; f < 3; ++f) Frame();
        EXPECT_EQ(written.size(), c.result < 0 ? 0u : 1u) << "written once";
    }
}

// A face takes 72 pixels from the item area on its side. The cursor rect is checked by its cursor
// pixel inside and by its absence one pixel to the left.
TEST_F(MessageWindowTest, ChoiceCursorMakesRoomForTheFace) {
    system_->FaceName = "face";
    system_->EventMessage = true;
    const struct {
        const char* name;
        bool face;
        int faceRight;
        int left;
        int right;
    } cases[] = {
        // One message line: the choices start at 1 * 16 + 8 = 24.
        {"no face: item x 14, width 320 - 28", false, 0, 10, 310},
        {"face on the left: item x 86, width 320 - 100", true, 0, 82, 310},
        {"face on the right: item x 14, width 320 - 100", true, 1, 10, 238},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system_->EventMessage = c.face;
        system_->FaceRight = c.faceRight;
        Show({"Pick"});
        window_->AddChoice("A");
        window_->AddChoice("B");
        for (int f = 0; f < 20 && !window_->Active; ++f) Frame();
        const OrvaleRect rect = window_->ItemRect(0);
        EXPECT_EQ(rect, (OrvaleRect{c.left, 24, c.right, 40}));
        EXPECT_EQ(WindowPixel(c.left + 1, 25), kCursorTile0);
        EXPECT_NE(WindowPixel(c.left - 1, 25), kCursorTile0);
        // Two leading spaces at 6 pixels each put the text at x 8 + 12 = 20, or 72 pixels further
        // right beside a left face.
        EXPECT_EQ(GlyphAt(c.face && c.faceRight == 0 ? 92 : 20, 24), 0) << "the choice text after two spaces";
    }
}

// Choosing to stay with less gold than InnPrice only buzzes and keeps the window open. Leaving, or
// paying the exact price, is accepted. The choice colour escapes still apply.
TEST_F(MessageWindowTest, InnStayNeedsThePrice) {
    const struct {
        const char* name;
        int gold;
        int choice;
        int result;
        std::vector<std::string> sounds;
    } cases[] = {
        {"too little gold: staying only buzzes", 50, 0, -1, {"buzzer"}},
        {"too little gold: leaving is fine", 50, 1, 1, {"decision"}},
        {"exactly the price", 100, 0, 0, {"decision"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inventory_.gold = c.gold;
        Show({"Rest for 100 G?"});
        window_->AddChoice("\\C[3]Stay");
        window_->AddChoice("\\C[0]Leave");
        window_->CancelChoice = 2;
        window_->InnPending = true;
        window_->InnPrice = 100;
        for (int f = 0; f < 20 && !window_->Active; ++f) Frame();
        EXPECT_EQ(GlyphAt(20, 24), 3) << "stay in colour 3";
        EXPECT_EQ(GlyphAt(20, 40), 0);
        Frame();
        if (c.choice == 1) Press(platform::Key::Down);
        Sounds();
        Press(platform::Key::Return);
        EXPECT_EQ(window_->ChoiceResult(), c.result);
        EXPECT_EQ(Sounds(), c.sounds);
        // While no answer is given, the window stays ready rather than closing.
        EXPECT_EQ(window_->IsReady(), c.result < 0);
    }
}

// Up and Down turn the digit under the cursor, with wrapping. Right followed by two Ups sets the
// middle digit to 2, giving 20. Left on the first digit and Right on the last do not move. The
// number reaches the variable only on decision.
TEST_F(MessageWindowTest, NumberInputTurnsDigitsAndStoresTheNumber) {
    const struct {
        const char* name;
        std::vector<platform::Key> keys;
        int number;
    } cases[] = {
        {"up on the first digit", {platform::Key::Up}, 100},
        {"down wraps to 9", {platform::Key::Down}, 900},
        {"right, then up twice", {platform::Key::Right, platform::Key::Up, platform::Key::Up}, 20},
        {"left on the first digit stays", {platform::Key::Left, platform::Key::Up}, 100},
        {"right past the last digit stays",
         {platform::Key::Right, platform::Key::Right, platform::Key::Right, platform::Key::Down},
         9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system_->SetVariable(5, 0);
        Show({"How many?"});
        window_->Digits = 3;
        window_->NumberVariable = 5;
        int refreshed = 0;
        window_->VariablesChanged = [&] { ++refreshed; };
        // Polls until number input is active instead of assuming how many frames opening and
        // typing take.
        for (int f = 0; f < 20 && !window_->NumberInputActive(); ++f) Frame();
        ASSERT_TRUE(window_->NumberInputActive());
        Frame();
        // Digits on the line below the text (y 24), 12 apart from x 20.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(GlyphAt(20 + 12 * i, 24), 0) << i;
        // The digit cursor covers one 12-pixel digit plus margins, from x 16 to 30 on the line
        // below the text.
        EXPECT_EQ(window_->ItemRect(0), (OrvaleRect{16, 24, 30, 40}));
        EXPECT_EQ(WindowPixel(17, 25), kCursorTile0);
        Sounds();
        for (platform::Key key : c.keys) Press(key);
        EXPECT_EQ(window_->Number(), c.number);
        EXPECT_EQ(system_->Variable(5), 0) << "stored only on decision";
        Sounds();
        Press(platform::Key::Escape);
        // Escape does nothing here: the window stays ready and the variable stays 0.
        EXPECT_TRUE(window_->IsReady()) << "cancel does not leave the number input";
        Press(platform::Key::Return);
        EXPECT_EQ(system_->Variable(5), c.number);
        EXPECT_EQ(refreshed, 1);
        EXPECT_EQ(Sounds(), std::vector<std::string>{"decision"});
        EXPECT_GT(window_->CloseState, 0);
    }

    system_->FaceName = "face";
    system_->EventMessage = true;
    system_->FaceRight = 0;
    // With no text, the digits sit on the first line (y 8), shifted by the face's 72 pixels.
    Show({});
    window_->Digits = 2;
    for (int f = 0; f < 20 && !window_->NumberInputActive(); ++f) Frame();
    Frame();
    EXPECT_EQ(GlyphAt(92, 8), 0) << "beside a face on the left, the digits start at x 92";
    EXPECT_EQ(GlyphAt(104, 8), 0);
}

// The window's y is position times 80, with battles always at the bottom. Avoiding the hero moves
// the window to the bottom when heroY is 112 or less, and to the top when heroY is 152 or more.
// Open on the map sets StayOpen after reading it, so only an already-set mark skips the animation.
TEST_F(MessageWindowTest, PlacementFollowsSceneOptionsAndHero) {
    const struct {
        const char* name;
        std::uint8_t scene;
        int position;
        bool avoid;
        int heroY;
        bool transparent;
        bool stayOpen;
        int y;
        int openState;
    } cases[] = {
        {"battle: bottom, no animation, never transparent", SceneNumber::Battle, 0, true, 50, true, false, 160, 8},
        {"map top", SceneNumber::Field, 0, false, 50, false, false, 0, 1},
        {"map middle", SceneNumber::Field, 1, false, 300, false, false, 80, 1},
        {"hero at 112 or above forces the bottom", SceneNumber::Field, 0, true, 112, false, false, 160, 1},
        {"hero below 151 forces the top", SceneNumber::Field, 2, true, 152, false, false, 0, 1},
        {"hero between keeps the position", SceneNumber::Field, 1, true, 151, false, false, 80, 1},
        {"stay open skips the animation", SceneNumber::Field, 2, false, 0, false, true, 160, 8},
        {"transparent", SceneNumber::Field, 2, false, 0, true, false, 160, 1},
        {"a position out of range stays on screen", SceneNumber::Field, 7, false, 0, false, false, 160, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system_->Scene = c.scene;
        system_->MessagePosition = c.position;
        system_->MessageAvoidHero = c.avoid;
        system_->MessageTransparent = c.transparent ? 1 : 0;
        context_.heroY = c.heroY;
        // Hide first so each Open starts from a closed window.
        window_->Hide();
        window_->StayOpen = c.stayOpen;
        window_->Open();
        EXPECT_EQ(window_->Y(), c.y);
        EXPECT_EQ(window_->Position(), c.y / 80);
        EXPECT_EQ(window_->X(), 0);
        EXPECT_EQ(window_->Width(), 320);
        EXPECT_EQ(window_->Height(), 80);
        EXPECT_EQ(window_->OpenState, c.openState);
        EXPECT_EQ(window_->StayOpen, c.scene == SceneNumber::Field);
        const bool transparent = c.transparent && c.scene == SceneNumber::Field;
        EXPECT_EQ(window_->WindowSheet.Transparent, transparent);
        // A transparent window leaves both a frame pixel and a background pixel at index 0.
        EXPECT_EQ(WindowPixel(0, 0) == 0 && WindowPixel(100, 40) == 0, transparent) << "frame and background";
    }
}

// The face is a solid 48 by 48 block of palette index 9. It is drawn at x 16 or 256, at the
// window's y plus 16, and only for event messages and only once the window is fully open. A left
// face pushes the text to x 80.
TEST_F(MessageWindowTest, FaceShowsBesideTheTextWhenFullyOpen) {
    system_->FaceName = "face";
    TOrvaleSheet& face = system_->FaceSheet;
    face.SetSize(48, 48);
    face.Clear();
    face.Palette[9] = {255, 0, 0, 0};
    face.RebuildColorTable();
    face.FillRect({0, 0, 48, 48}, 9);
    const struct {
        const char* name;
        bool eventMessage;
        int faceRight;
        int faceX;  // -1: no face
        int textX;
    } cases[] = {
        {"left", true, 0, 16, 80},
        {"right", true, 1, 256, 8},
        {"a message from outside events shows no face", false, 0, -1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system_->EventMessage = c.eventMessage;
        system_->FaceRight = c.faceRight;
        Show({"a"});
        Frame();
        EXPECT_EQ(GlyphAt(c.textX, 8), 0);
        // The window at the bottom: y 160; the face at y + 16.
        for (int x : {16, 256}) {
            // Checks both opposite corners so a clipped or shifted face fails.
            EXPECT_EQ(screen_.ScanLine(176)[x] == kRed, x == c.faceX) << x;
            EXPECT_EQ(screen_.ScanLine(176 + 47)[x + 47] == kRed, x == c.faceX) << x;
        }
    }

    system_->EventMessage = true;
    system_->FaceRight = 0;
    window_->Hide();
    // Animated because StayOpen was cleared by Hide; the face must appear only on the seventh
    // update.
    window_->Open();  // animated
    for (int f = 0; f < 6; ++f) {
        Frame();
        EXPECT_NE(screen_.ScanLine(176 + 24)[16 + 24], kRed) << "not while opening, update " << f + 1;
    }
    Frame();
    EXPECT_EQ(screen_.ScanLine(176 + 24)[16 + 24], kRed) << "open after 7 updates";
}

// Every case puts the face on the right, so only the text limit changes. At speed 1, 40 frames are
// enough to type 60 characters.
TEST_F(MessageWindowTest, TextBesideAFaceStopsEarlier) {
    system_->FaceName = "face";
    const struct {
        const char* name;
        bool face;
        int length;
        int drawn;
    } cases[] = {
        // Pairs at pen x 0, 12, ...: up to 216 beside a face (limit 226),
        // up to 288 without (limit 298).
        {"face on the right", true, 50, 38},
        {"no face", false, 60, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system_->EventMessage = c.face;
        system_->FaceRight = 1;
        Show({std::string(static_cast<std::size_t>(c.length), 'a')});
        std::string drawn;
        for (int f = 0; f < 40; ++f) drawn += Frame();
        EXPECT_EQ(drawn, std::string(static_cast<std::size_t>(c.drawn), 'a'));
    }
}

// The arrow pixel sits at screen (154, 232): the bottom window's y of 160 plus 72, and x 152 plus
// 2. It is shown for 20 frames, hidden for 20, then shown again.
TEST_F(MessageWindowTest, ContinueArrowBlinksWhileWaitingForTheReader) {
    // The down arrow of the test skin: pixel (42, 16) holds index 153.
    const std::uint16_t arrow = system_->SystemGraphic.Skin.ColorTable[153];
    ASSERT_EQ(system_->SystemGraphic.Skin.ScanLine(16)[42], 153);
    auto shown = [&] { return screen_.ScanLine(160 + 72)[152 + 2] == arrow; };

    Show({"ab"});
    Frame();
    ASSERT_TRUE(window_->AllTyped());
    std::vector<bool> pattern;
    pattern.push_back(shown());
    for (int f = 0; f < 40; ++f) {
        Frame();
        pattern.push_back(shown());
    }
    std::vector<bool> expected(41, true);
    for (int f = 20; f < 40; ++f) expected[static_cast<std::size_t>(f)] = false;
    EXPECT_EQ(pattern, expected);

    // During a \! wait, the arrow stays on rather than blinking.
    Show({"a\\!b"});
    Frame();
    Frame();
    EXPECT_TRUE(window_->WaitingForKey());
    EXPECT_TRUE(shown()) << "waiting for a key";

    // \^ closes without the reader, so no arrow appears.
    Show({"ab\\^"});
    for (int f = 0; f < 4; ++f) {
        Frame();
        EXPECT_FALSE(shown()) << "closing by itself, frame " << f;
    }

    // The arrow is hidden while a choice is pending.
    Show({"a"});
    window_->AddChoice("b");
    for (int f = 0; f < 20 && !window_->Active; ++f) Frame();
    Frame();
    EXPECT_FALSE(shown()) << "choosing";
}

// The gold window opens on the map on the side away from the message, 88 by 32 at x 232 (y 208 =
// 240 - 32 at the bottom). \$ at the start shows it as soon as the line is added; later in the
// text, it shows when typing reaches it.
TEST_F(MessageWindowTest, GoldWindowOpensOnTheMapOnly) {
    const struct {
        const char* name;
        std::uint8_t scene;
        int position;
        std::string text;
        bool atOnce;  // shown when the line is added
        int goldY;    // -1: never shown
    } cases[] = {
        {"message at the bottom: gold at the top", SceneNumber::Field, 2, "\\$Buy?", true, 0},
        {"message at the top: gold at the bottom", SceneNumber::Field, 0, "\\$Buy?", true, 208},
        {"mid-text: when typing reaches it", SceneNumber::Field, 1, "ab\\$c", false, 0},
        {"battle: never", SceneNumber::Battle, 2, "\\$Buy?", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system_->Scene = c.scene;
        system_->MessagePosition = c.position;
        system_->MessageAvoidHero = false;
        window_->Hide();
        Show({c.text});
        EXPECT_EQ(window_->GoldWindow().IsShown(), c.atOnce);
        for (int f = 0; f < 20; ++f) Frame();
        TLcfGoldWindow& gold = window_->GoldWindow();
        ASSERT_EQ(gold.IsShown(), c.goldY >= 0);
        if (c.goldY < 0) continue;
        // The gold window's width and height are compared in the slots that OrvaleRect uses for
        // right and bottom.
        EXPECT_EQ((OrvaleRect{gold.X(), gold.Y(), gold.Width(), gold.Height()}), (OrvaleRect{232, c.goldY, 88, 32}));
        EXPECT_TRUE(gold.IsReady());
        Press(platform::Key::Return);
        EXPECT_EQ(gold.CloseState, 1) << "closes with the message";
        // ShowGold right after the close has begun must bring the window straight back to ready.
        window_->ShowGold();
        EXPECT_TRUE(gold.IsReady()) << "reopened at once while its close has just begun";
    }
}

// An Open in the same frame as a close cancels the close and reuses the window fully open. Once
// StayOpen is cleared, the close finishes within seven frames, hiding the window and dropping its
// lines. Hide also clears StayOpen and the lines, and a close in battle is immediate.
TEST_F(MessageWindowTest, StayOpenReusesTheWindowWithinTheFrame) {
    window_->Open();
    EXPECT_EQ(window_->OpenState, 1) << "a first message opens with its animation";
    EXPECT_TRUE(window_->StayOpen);
    window_->AddLine("a");
    for (int f = 0; f < 12; ++f) Frame();
    Press(platform::Key::Return);
    EXPECT_EQ(window_->CloseState, 1);
    // The next message in the same frame: the close is called off.
    window_->Open();
    EXPECT_TRUE(window_->IsReady());
    EXPECT_EQ(window_->OpenState, 8);

    window_->AddLine("b");
    TypeAll();
    Press(platform::Key::Return);
    Frame();
    window_->StayOpen = false;  // the field scene clears the mark while the window closes
    for (int f = 0; f < 7; ++f) Frame();
    EXPECT_FALSE(window_->IsShown()) << "freed after its close";
    EXPECT_EQ(window_->LineCount(), 0);
    window_->Open();
    EXPECT_EQ(window_->OpenState, 1);

    window_->AddLine("x");
    window_->Hide();
    EXPECT_FALSE(window_->IsShown());
    EXPECT_FALSE(window_->StayOpen);
    EXPECT_EQ(window_->LineCount(), 0);

    system_->Scene = SceneNumber::Battle;
    window_->Open();
    window_->AddLine("x");
    window_->StartClose();
    EXPECT_FALSE(window_->IsShown()) << "in battle the window goes at once";
}

// An empty pool line is a page break. The window takes lines up to it (at most four), consumes the
// break, and skips a break at the start. A pool with nothing to show still starts a close, and
// OpenFromPool returns false.
TEST_F(MessageWindowTest, PoolFillsTheWindowUpToAPageBreak) {
    const struct {
        const char* name;
        std::vector<std::string> pool;
        std::vector<std::string> shown;
        int left;
    } cases[] = {
        {"up to the page break, which is used up", {"A", "B", "", "C"}, {"A", "B"}, 1},
        {"a leading page break is skipped", {"", "A"}, {"A"}, 0},
        {"at most four lines", {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4"}, 1},
        {"nothing to show closes the window", {""}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system_->FaceName = "face";
        system_->EventMessage = true;
        window_->Hide();
        TLcfMessagePool pool;
        for (const std::string& line : c.pool) pool.Add(line);
        EXPECT_EQ(window_->OpenFromPool(pool), !c.shown.empty());
        EXPECT_EQ(window_->Lines(), c.shown);
        EXPECT_EQ(pool.Count(), c.left);
        // A face and event-message mode are set, yet pooled messages must still show no face.
        EXPECT_FALSE(window_->FaceShown()) << "pooled messages show no face";
        EXPECT_EQ(window_->CloseState > 0, c.shown.empty());
    }
    // An empty pool yields an empty string, and Clear empties a pool that had lines.
    TLcfMessagePool pool;
    EXPECT_EQ(pool.TakeFirst(), "");
    pool.Add("x");
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
}

// Each bracket left open is typed as literal text. Colour and speed keep their defaults, and
// typing still reaches the end.
TEST_F(MessageWindowTest, BrokenEscapesShowAsTextAndTypingEnds) {
    Show({"\\C[", "\\S[5", "\\V[\\V[", "x\\"});
    std::string drawn;
    for (int f = 0; f < 100 && !window_->AllTyped(); ++f) drawn += Frame();
    ASSERT_TRUE(window_->AllTyped());
    EXPECT_EQ(drawn, "\\C[\\S[5\\V[\\V[x\\");
    EXPECT_EQ(window_->Colour(), 0);
    EXPECT_EQ(window_->Speed(), 1);
}

// The game context reads names from live actors once the world has started, falling back to
// records only for members that exist. Before the start it gives empty names, first member 0, and
// hero y 128 with no hero callback.
TEST(GameMessageContextTest, NamesComeFromTheActorsAndTheParty) {
    testing::PartyWorld world;
    world.ActorRecord(1).Name = "Ann";
    world.ActorRecord(2).Name = "Bob";
    TLcfGameMessageContext unset(world.context, nullptr, false);
    EXPECT_EQ(unset.ActorName(1), "") << "before the actors exist";
    EXPECT_EQ(unset.FirstMemberId(), 0);
    EXPECT_EQ(unset.HeroScreenY(), 128);
    world.Start();
    while (world.party->MemberCount() > 0) world.party->RemoveMember(world.party->MemberId(0));
    int heroY = 40;
    TLcfGameMessageContext context(
        world.context, [&] { return heroY; }, true);
    EXPECT_EQ(context.FirstMemberId(), 0);
    world.party->AddMember(2);
    world.Actor(1).SetName("Zed");
    // The live actor's new name wins over the record's "Ann".
    EXPECT_EQ(context.ActorName(1), "Zed");
    EXPECT_EQ(context.ActorName(2), "Bob");
    EXPECT_EQ(context.ActorName(3), "");
    EXPECT_EQ(context.ActorName(0), "");
    EXPECT_EQ(context.FirstMemberId(), 2);
    EXPECT_EQ(context.HeroScreenY(), 40);
    EXPECT_TRUE(context.TestPlayMode());
}

// The window as a player sees it: our own skin, the installed fonts, a face
// drawn here. Regression guards; the numbers are pinned by the tests above.
class MessagePictureTest : public ::testing::Test {
protected:
    // Draws a round face: a circle of radius 20 around (24, 26) with index 3 above row 14 and
    // index 1 below, two 2-by-2 eyes of index 2, and a mouth row, on a transparent index 0
    // background. \V[3] reads 1250, and gold is 4321.
    MessagePictureTest() {
        database_.Vocabulary().SetWord(95, "G");
        system_.SetVariable(3, 1250);
        system_.Scene = SceneNumber::Field;
        system_.MessageAvoidHero = false;
        system_.FaceName = "face";
        system_.EventMessage = true;
        TOrvaleSheet& face = system_.FaceSheet;
        face.SetSize(48, 48);
        face.Clear();
        face.Palette[1] = {236, 196, 150, 0};
        face.Palette[2] = {40, 30, 30, 0};
        face.Palette[3] = {120, 64, 24, 0};
        face.RebuildColorTable();
        face.Transparent = true;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const int dx = x - 24;
                const int dy = y - 26;
                std::uint8_t index = 0;
                if (dx * dx + dy * dy < 20 * 20) index = y < 14 ? 3 : 1;
                if ((dy == -4 || dy == -3) && (dx == -8 || dx == -7 || dx == 7 || dx == 8)) index = 2;
                if (dy == 8 && dx > -7 && dx < 7) index = 2;
                face.ScanLine(y)[x] = index;
            }
        }
        inventory_.gold = 4321;
    }

    void Key(platform::Key key, bool down) {
        platform::Event event;
        event.Type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        event.KeyCode = key;
        input_.OnEvent(event);
    }

    // The key goes down only on the first update and is released on the next, so one call gives
    // one press however many frames it runs.
    void Frames(int count, platform::Key key = platform::Key::None) {
        for (int i = 0; i < count; ++i) {
            if (key != platform::Key::None) Key(key, i == 0);
            input_.Update();
            window_.Update();
        }
        if (key != platform::Key::None) Key(key, false);
    }

    ::testing::AssertionResult Matches(const std::string& name) {
        // A two-shade checkerboard of 16-pixel tiles makes transparency and window edges visible
        // in the golden image.
        TOrvaleBoard screen(320, 240);
        for (int y = 0; y < 240; y += 16) {
            for (int x = 0; x < 320; x += 16) {
                const bool light = ((x + y) / 16) % 2 == 0;
                screen.FillRectColor({x, y, x + 16, y + 16}, 40, light ? 120 : 100, 60);
            }
        }
        window_.Draw(screen);
        return testing::MatchesGolden(screen, name);
    }

    testing::TempFolder game_;
    testing::TempFolder user_;
    // Members are initialised in declaration order, so files_, database_, glyphs_ and cantrel_
    // exist before system_ is built from them, and window_ comes last.
    shell::GameFiles files_{game_.Path().string(), std::nullopt, shell::UserFolders{user_ / "config", user_ / "data"}};
    TLcfGameDatabase database_;
    platform::FreeTypeGlyphs glyphs_;
    shell::Cantrel cantrel_{std::make_unique<platform::HeadlessAudio>()};
    TLcfgSystem system_{database_, cantrel_, files_, glyphs_};
    TMultiInput input_;
    FakeInventory inventory_;
    FakeContext context_;
    TLcfMessageWindow window_{TLcfWindowServices{system_, input_, database_}, inventory_, context_};
};

TEST_F(MessagePictureTest, EscapesFaceAndGold) {
    window_.Open();
    window_.AddLine("\\$\\C[2]\\N[1]\\C[0]: Welcome, traveller!");
    window_.AddLine("You carry \\C[4]\\V[3]\\C[0] coins\\_\\_and a $A icon.");
    window_.AddLine("\x82\xa0\x82\xa2\x82\xa4 \\\\ backslash, $$ dollar");
    // Eighty updates cover opening and typing all three lines, which the next check confirms.
    Frames(80);
    EXPECT_TRUE(window_.AllTyped());
    EXPECT_TRUE(Matches("message_escapes_face_gold"));
}

TEST_F(MessagePictureTest, TypingHalfway) {
    system_.FaceName.clear();
    window_.Open();
    window_.AddLine("\\S[4]This line is typed slowly, one letter");
    window_.AddLine("every three frames.");
    // Seven updates open the window. At speed 4 a letter takes three frames, so 40 frames type
    // only part of the first line.
    Frames(7 + 40);
    EXPECT_FALSE(window_.AllTyped());
    EXPECT_TRUE(Matches("message_typing_halfway"));
}

TEST_F(MessagePictureTest, ChoicesWithCancel) {
    system_.MessagePosition = 0;
    system_.FaceRight = 1;
    window_.Open();
    window_.AddLine("Where shall we go?");
    window_.AddChoice("The harbour");
    window_.AddChoice("The old mill");
    window_.AddChoice("Nowhere");
    window_.CancelChoice = 3;
    // Forty updates open the window and type the question. The single Down then moves the cursor
    // to index 1.
    Frames(40);
    Frames(1, platform::Key::Down);
    Frames(2);
    EXPECT_EQ(window_.CursorIndex, 1);
    EXPECT_TRUE(Matches("message_choices"));
    Frames(1, platform::Key::Escape);
    // A cancel setting of 3 answers index 2 on Escape.
    EXPECT_EQ(window_.ChoiceResult(), 2);
}

// Up on the first of four digits gives 1000. Right and then two Downs turn the second digit 0 to 9
// to 8, giving 1800.
TEST_F(MessagePictureTest, NumberInput) {
    system_.MessagePosition = 1;
    window_.Open();
    window_.AddLine("How many apples?");
    window_.Digits = 4;
    window_.NumberVariable = 7;
    Frames(30);
    Frames(1, platform::Key::Up);
    Frames(1, platform::Key::Right);
    Frames(1, platform::Key::Down);
    Frames(1, platform::Key::Down);
    Frames(2);
    EXPECT_EQ(window_.Number(), 1800);
    EXPECT_TRUE(Matches("message_number_input"));
}

}  // namespace
}  // namespace vandrel
