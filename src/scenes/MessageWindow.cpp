/*
 * Holds the message window's behaviour. AddLine expands the name, variable and narrow-space
 * escapes into stored lines and keeps the other escapes for later. Update then calls Type once per
 * ready frame: Type walks the lines byte by byte, passes escapes to TypeEscape and printable units
 * to TypeUnit, and ends in FinishTyping. After that, Update closes the window, starts number
 * input, or passes keys to choice or digit handling. The typing state (currentLine_, position_,
 * penX_, wait_, fast_) is shared by these methods and reset only by Open, so each message must
 * begin with Open before its AddLine and AddChoice calls.
 */
#include "scenes/MessageWindow.h"

#include <algorithm>
#include <limits>

#include "platform/TextCodec.h"
#include "shell/MultiInput.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

namespace vandrel {

namespace {

// Pixel offsets of the pen, the choice cursor and the digit cells: the left values apply beside a
// face shown on the left, the plain ones otherwise.
constexpr int kFaceTextX = 80;  // text origin beside a face on the left
constexpr int kPlainTextX = 8;
constexpr int kLastPenXPlain = 298;
constexpr int kLastPenXFace = 226;
constexpr int kChoiceX = 14;
constexpr int kChoiceXFaceLeft = 86;
constexpr int kDigitX = 20;
constexpr int kDigitXFaceLeft = 92;
constexpr int kDigitWidth = 12;
constexpr int kPlainTypeInset = 14;

bool IsLeadByte(std::uint8_t b) { return platform::IsGameLeadByte(b); }

std::uint8_t ByteAt(std::string_view text, std::size_t i) { return static_cast<std::uint8_t>(text[i]); }

// Bytes of the character at `i`: a lead byte with its trail byte, else one.
std::size_t CharLength(std::string_view text, std::size_t i) {
    // A lead byte in the last position counts as one byte, so a cut-off pair never reads past the
    // end.
    return IsLeadByte(ByteAt(text, i)) && i + 1 < text.size() ? 2 : 1;
}

// The "[n]" after an escape letter. The value is the longest prefix of the
// bracket's contents that reads as a decimal integer, -1 without one.
struct Bracket {
    int Value = -1;
    std::size_t End = 0;   // first byte after what the escape consumes
    bool Present = false;  // a "[" follows the letter
    bool Closed = false;   // ... and a "]" closes it on the same line
    bool Nested = false;   // ... with another escape inside
};

// Examples: "[12]" gives Value 12 and End just past the ']'. "[-3a]" gives -3, because the 'a'
// stops the reading. "[]" gives -1. Without a ']', End is the end of the text, so the escape
// consumes the rest of the line.
Bracket ParseBracket(std::string_view text, std::size_t start) {
    Bracket bracket;
    bracket.End = start;
    if (start >= text.size() || text[start] != '[') return bracket;
    bracket.Present = true;
    std::size_t i = start + 1;
    std::int64_t value = 0;
    bool negative = false;
    bool digits = false;
    bool reading = true;  // still inside the integer prefix
    // The loop steps by whole characters, so a trail byte that equals ']' or '\\' is never taken
    // for one.
    for (std::size_t k = i; k < text.size(); k += CharLength(text, k)) {
        const char c = text[k];
        if (CharLength(text, k) == 1 && c == ']') {
            bracket.Closed = true;
            bracket.End = k + 1;
            break;
        }
        if (CharLength(text, k) == 1 && c == '\\') bracket.Nested = true;
        if (!reading) continue;
        // A sign counts only as the first character inside the bracket.
        if (k == i && (c == '-' || c == '+')) {
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            const std::int64_t next = value * 10 + (c - '0');
            // A negative number may reach one more, down to -2147483648. A digit that would pass
            // the limit stops the reading, so "[3000000000]" gives 300000000.
            const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
            if (next > limit) {
                reading = false;
                continue;
            }
            value = next;
            digits = true;
        } else {
            reading = false;
        }
    }
    if (!bracket.Closed) bracket.End = text.size();
    if (digits) bracket.Value = static_cast<int>(negative ? -value : value);
    return bracket;
}

// Only ASCII letters change, so an escape letter matches in either case.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// ----------------------------------------------------- TLcfGameMessageContext

TLcfGameMessageContext::TLcfGameMessageContext(const TLcfgGameContext& game, std::function<int()> heroScreenY,
                                               bool testPlayMode)
    : game_(game), heroScreenY_(std::move(heroScreenY)), testPlayMode_(testPlayMode) {}

std::string TLcfGameMessageContext::ActorName(int actorId) const {
    // With no actor list set, every name is empty.
    if (game_.Actors == nullptr) return {};
    const TLcfgPlayerItem* actor = game_.Actors->Find(actorId);
    return actor != nullptr ? actor->GetName() : std::string();
}

int TLcfGameMessageContext::FirstMemberId() const {
    return game_.Party != nullptr && game_.Party->MemberCount() > 0 ? game_.Party->MemberId(0) : 0;
}

int TLcfGameMessageContext::HeroScreenY() const {
    // 128 lies between the thresholds Open tests (112 and 151), so the message stays at its
    // configured position.
    constexpr int kMiddleRow = 128;
    return heroScreenY_ ? heroScreenY_() : kMiddleRow;
}

// ------------------------------------------------------------ TLcfMessagePool

std::string TLcfMessagePool::TakeFirst() {
    if (lines_.empty()) return {};
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

// ---------------------------------------------------------- TLcfMessageWindow

TLcfMessageWindow::TLcfMessageWindow(TLcfWindowServices services, const TLcfInventoryView& inventory,
                                     const TLcfMessageContext& context)
    : TLcfWindow(services), inventory_(inventory), context_(context), gold_(services, inventory) {}

void TLcfMessageWindow::Open() {
    TLcfgSystem& system = System();
    Columns = 1;
    // Outside the field, the window always sits at the bottom (y 160), opaque, and plays its
    // opening animation.
    if (system.Scene != SceneNumber::Field) {
        screenPosition_ = 2;
        SetUp(0, 160, false, 80, 320);
        WindowSheet.Transparent = false;
    } else {
        // Positions 0, 1 and 2 put the window at y 0, 80 and 160.
        int position = std::clamp(system.MessagePosition, 0, 2);
        if (system.MessageAvoidHero) {
            const int heroY = context_.HeroScreenY();
            // A hero in the upper part of the screen pushes the window to the bottom, and one low
            // on the screen pushes it to the top. Between the two thresholds the configured
            // position stands.
            if (heroY <= 112) {
                position = 2;
            } else if (heroY > 151) {
                position = 0;
            }
        }
        screenPosition_ = position;
        // A StayOpen set by an earlier message makes the third argument false. This is how a
        // following message on the map skips the opening animation.
        SetUp(0, position * 80, !StayOpen, 80, 320);
        StayOpen = true;
        WindowSheet.Transparent = system.MessageTransparent != 0;
        if (WindowSheet.Transparent) {
            WindowSheet.Clear();
            BackSheet.Clear();
        }
    }
    lines_.clear();
    ItemCount = 0;
    // The default item area, 14 pixels in from each side, stays in place until a choice or number
    // input moves it.
    SetItemArea(kPlainTypeInset, kMarginY, Width(), Width() - 28);
    currentLine_ = 0;
    position_ = 0;
    penX_ = 0;
    wait_ = 0;
    colour_ = 0;
    speed_ = 1;
    waitingForKey_ = false;
    closeAutomatically_ = false;
    fast_ = false;
    typed_ = false;
    numberInput_ = false;
    choicesStarted_ = false;
    choiceResult_ = -1;
    blinkCounter_ = 0;
    digits_.clear();
    CancelChoice = 0;
    ResultTarget = nullptr;
    Digits = 0;
    NumberVariable = 0;
    InnPending = false;
    InnPrice = 0;
}

void TLcfMessageWindow::AddLine(std::string_view text) {
    if (LineCount() >= kMaxLines) return;
    // A "\$" at the very start of a message opens the gold window before typing begins. The escape
    // is still copied, so typing reaches it again, and ShowGold then returns early because the
    // window is already showing.
    if (lines_.empty() && text.starts_with("\\$")) ShowGold();
    std::string line;
    line.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = CharLength(text, i);
        // Double-byte characters, plain bytes and a lone backslash at the end are copied
        // unchanged.
        if (length == 2 || text[i] != '\\' || i + 1 >= text.size()) {
            line.append(text.substr(i, length));
            i += length;
            continue;
        }
        const char letter = Upper(text[i + 1]);
        if (letter == 'N' || letter == 'V' || letter == 'C' || letter == 'S') {
            const Bracket bracket = ParseBracket(text, i + 2);
            // An escape such as "\V[1" with no ']', or "\N[\V[2]]", emits two backslashes. Typing
            // prints these as one backslash, followed by the letter and the bracket as plain text.
            if (bracket.Present && (!bracket.Closed || bracket.Nested)) {
                // Not an escape that can be read: the backslash shows as
                // text and what follows is read on its own.
                line += "\\\\";
                line += text[i + 1];
                i += 2;
                continue;
            }
            if (letter == 'N') {
                // \N[0] names the first member. An \N without a bracket has Value -1, so it adds
                // nothing.
                const int actorId = bracket.Value == 0 ? context_.FirstMemberId() : bracket.Value;
                if (actorId > 0) line += context_.ActorName(actorId);
            } else if (letter == 'V') {
                line += std::to_string(System().Variable(bracket.Value));
            } else {
                // \C and \S are copied with their bracket, for TypeEscape to obey.
                line.append(text.substr(i, bracket.End - i));  // obeyed while typing
            }
            i = bracket.End;
        } else if (text[i + 1] == '_') {
            // A narrow space becomes byte 0x01, which TypeUnit advances by 3 pixels instead of 6.
            line += '\x01';
            i += 2;
        } else {
            // "\\" and the escapes obeyed while typing; a double-byte
            // character after the backslash stays whole.
            const std::size_t next = CharLength(text, i + 1);
            // "\\" is copied as both bytes. Type later skips the first one.
            line.append(text.substr(i, 1 + next));
            i += 1 + next;
        }
    }
    lines_.push_back(std::move(line));
}

void TLcfMessageWindow::AddChoice(std::string_view text) {
    // The line limit is checked first, so a dropped choice is not counted in ItemCount.
    if (LineCount() >= kMaxLines) return;
    if (!choicesStarted_) {
        choicesStarted_ = true;
        // The first choice sets the item area's top to its own line: after two lines of text, the
        // top is 2 * kLineHeight + kMarginY.
        SetItemArea(ItemX(), LineCount() * kLineHeight + kMarginY, ColumnWidth(), ItemWidth());
    }
    std::string line = "  ";
    line.append(text);
    AddLine(line);
    ++ItemCount;
}

void TLcfMessageWindow::ShowGold() {
    if (System().Scene != SceneNumber::Field) return;
    if (gold_.IsShown() && gold_.CloseState == 0) return;
    // The gold window is 88 x 32 at x 232. It goes to the bottom (y 208) when the message is at
    // the top, and to the top otherwise.
    gold_.SetUpAndRefresh(232, screenPosition_ == 0 ? 208 : 0, gold_.CloseState != 1, 32, 88);
}

bool TLcfMessageWindow::OpenFromPool(TLcfMessagePool& pool) {
    System().EventMessage = false;
    Open();
    // Empty lines before any text are dropped. An empty line after text is consumed and ends the
    // page.
    while (pool.Count() > 0 && LineCount() < kMaxLines) {
        std::string line = pool.TakeFirst();
        if (!line.empty()) {
            AddLine(line);
        } else if (LineCount() > 0) {
            break;
        }
    }
    if (LineCount() > 0) return true;
    StartClose();
    return false;
}

void TLcfMessageWindow::Hide() {
    TLcfWindow::Hide();
    lines_.clear();
    gold_.Hide();
    StayOpen = false;
}

void TLcfMessageWindow::StartClose() {
    TLcfWindow::StartClose();
    gold_.StartClose();
    // In battle, the window hides right after the close starts, so it disappears at once and drops
    // its lines.
    if (System().Scene == SceneNumber::Battle) Hide();
}

bool TLcfMessageWindow::FaceShown() const { return System().FaceVisible(); }

int TLcfMessageWindow::Number() const {
    int number = 0;
    // Digits run from most significant to least: {0, 4, 2} gives 42.
    for (int digit : digits_) number = number * 10 + digit;
    return number;
}

void TLcfMessageWindow::Update() {
    TLcfWindow::Update();
    gold_.Update();
    // The counter runs from 0 to 39 and drives the blinking of the continue arrow.
    blinkCounter_ = (blinkCounter_ + 1) % (2 * kBlinkLength);
    if (!IsReady()) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    const std::uint16_t pressed = Services().Input.NewPress();
    const bool confirmed = (pressed & (InputButton::Decision | InputButton::Cancel)) != 0;
    // A key wait ends only on a new press of Decision or Cancel. That press then resumes typing,
    // and the function returns before the press could close the window.
    if (waitingForKey_) {
        if (!confirmed) return;
        waitingForKey_ = false;
    }
    if (!typed_) {
        Type();
        return;
    }
    // Without active choices, pending digits start number input. Otherwise the window closes after
    // a "\^" or at a key press.
    if (!Active) {
        if (Digits > 0) {
            StartNumberInput();
        } else if (closeAutomatically_ || confirmed) {
            StartClose();
        }
        return;
    }
    if (numberInput_) {
        UpdateNumberInput(pressed);
    } else {
        UpdateChoice(pressed);
    }
}

void TLcfMessageWindow::Type() {
    const auto fastKeys = [&] {
        return context_.TestPlayMode() && (Services().Input.Held() & InputButton::Shift) != 0;
    };
    // Fast mode is sampled at the start of each line: it is on while Shift is held during a test
    // play.
    if (position_ == 0) fast_ = fastKeys();
    while (currentLine_ < LineCount()) {
        const std::string& line = lines_[static_cast<std::size_t>(currentLine_)];
        const auto at = static_cast<std::size_t>(position_);
        if (at >= line.size()) {
            ++currentLine_;
            position_ = 0;
            penX_ = 0;
            fast_ = fastKeys();
            continue;
        }
        // A backslash followed by another byte is an escape, except for "\\".
        if (line[at] == '\\' && at + 1 < line.size()) {
            if (line[at + 1] != '\\') {
                // Colour and speed escapes return true and let typing go on within the same frame.
                // Other escapes do so only in fast mode.
                if (TypeEscape(line)) continue;
                return;
            }
            ++position_;  // "\\" prints the second backslash
        }
        const int length = TypeUnit(line);
        if (static_cast<std::size_t>(position_) >= line.size()) {
            ++currentLine_;
            position_ = 0;
            penX_ = 0;
            fast_ = fastKeys();
        }
        if (currentLine_ >= LineCount()) break;
        // Fast mode types the whole message in one frame.
        if (fast_) continue;
        // Slower speeds add a pause after each unit: at speed 4, a one-byte unit waits 2 frames.
        // Speed 1 adds none and types one unit per frame.
        if (speed_ >= 2) wait_ = std::max(wait_, length * speed_ / 2);
        return;
    }
    FinishTyping();
}

bool TLcfMessageWindow::TypeEscape(const std::string& line) {
    const auto at = static_cast<std::size_t>(position_);
    const char code = line[at + 1];
    const char letter = Upper(code);
    if (letter == 'C' || letter == 'S') {
        const Bracket bracket = ParseBracket(line, at + 2);
        if (letter == 'C') {
            // A colour outside 0 to kTextColors - 1, or one with no number, is ignored. Speed is
            // clamped to 1 to 20, so "\S" without a number gives 1.
            if (bracket.Value >= 0 && bracket.Value < TLcfSystemGraphic::kTextColors) colour_ = bracket.Value;
        } else {
            speed_ = std::clamp(bracket.Value, 1, kMaxSpeed);
        }
        position_ = static_cast<int>(bracket.End);
        return true;
    }
    // Other escapes skip the backslash and the next character, which may be two bytes.
    position_ += 1 + static_cast<int>(CharLength(line, at + 1));
    bool stop = false;
    switch (code) {
        case '!':
            // Waits for a key even in fast mode.
            waitingForKey_ = true;
            blinkCounter_ = 0;
            stop = true;
            break;
        case '$': ShowGold(); break;
        case '.':
            if (!fast_) wait_ = std::max(wait_, kShortWaitFrames);
            break;
        case '|':
            if (!fast_) wait_ = std::max(wait_, kLongWaitFrames);
            break;
        case '<': fast_ = false; break;
        case '>': fast_ = true; break;
        case '^': closeAutomatically_ = true; break;
        default: break;
    }
    // In normal mode, each such escape ends the frame and waits speed - 1 frames.
    if (!fast_) {
        wait_ = std::max(wait_, speed_ - 1);
        stop = true;
    }
    return !stop;
}

int TLcfMessageWindow::TypeUnit(const std::string& line) {
    const auto at = static_cast<std::size_t>(position_);
    const bool hasNext = at + 1 < line.size();
    const std::uint8_t first = ByteAt(line, at);
    const std::uint8_t next = hasNext ? ByteAt(line, at + 1) : 0;
    std::size_t length = 1;
    if (IsLeadByte(first)) {
        length = CharLength(line, at);
    } else if (hasNext && !IsLeadByte(next) && next != '\\' && (first == '$' || (speed_ == 1 && next != '$'))) {
        // A '$' takes the next byte with it; the fastest speed types two
        // plain bytes a frame.
        length = 2;
    }
    const std::string_view unit = std::string_view(line).substr(at, length);
    const bool face = FaceShown();
    const bool faceLeft = face && System().FaceRight == 0;
    // Beyond the last pen x (298, or 226 with a face), units are no longer drawn, but the pen
    // still advances. Long lines are clipped, not wrapped.
    if (penX_ <= (face ? kLastPenXFace : kLastPenXPlain)) {
        DrawText(penX_ + (faceLeft ? kFaceTextX : kPlainTextX), currentLine_ * kLineHeight + kMarginY, true, colour_,
                 unit);
    }
    // Each byte advances 6 pixels, "$$" advances 6 in total, and each 0x01 takes 3 back. So "ab"
    // gives 12 and "\x01a" gives 9.
    int advance = 6 * static_cast<int>(length);
    if (unit == "$$") advance -= 6;
    advance -= 3 * static_cast<int>(std::count(unit.begin(), unit.end(), '\x01'));
    penX_ += advance;
    position_ += static_cast<int>(length);
    return static_cast<int>(length);
}

void TLcfMessageWindow::FinishTyping() {
    typed_ = true;
    blinkCounter_ = 0;
    if (ItemCount > 0) {
        if (FaceShown()) {
            // With a face, the choices move: to x 86 when the face is on the left, and to x 14
            // when it is on the right. Either way their width is Width() - 100.
            const int itemX = System().FaceRight != 0 ? kChoiceX : kChoiceXFaceLeft;
            SetItemArea(itemX, ItemTop(), ColumnWidth(), Width() - 100);
        }
        SetInputEnabled(true);
    }
    // One frame passes before choices or closing react to keys.
    wait_ = 1;
}

void TLcfMessageWindow::StartNumberInput() {
    const int digits = std::min(Digits, kMaxDigits);
    const bool faceLeft = FaceShown() && System().FaceRight == 0;
    Columns = digits;
    // Digit cells are 12 pixels apart, on the row below the text, at x 92 beside a face on the
    // left and at x 20 otherwise.
    SetItemArea(faceLeft ? kDigitXFaceLeft : kDigitX, LineCount() * kLineHeight + kMarginY, kDigitWidth, 6);
    ItemCount = digits;
    CursorIndex = 0;
    digits_.assign(static_cast<std::size_t>(digits), 0);
    numberInput_ = true;
    SetInputEnabled(true);
}

void TLcfMessageWindow::UpdateChoice(std::uint16_t pressed) {
    if ((pressed & InputButton::Decision) != 0) {
        // At an inn, choosing the first choice (stay) without InnPrice gold plays the buzzer and
        // leaves the choice open.
        if (InnPending && CursorIndex == 0 && inventory_.Gold() < InnPrice) {
            System().PlaySystemSound(TLcfSystemSoundKind::Buzzer);
            return;
        }
        System().PlaySystemSound(TLcfSystemSoundKind::Decision);
        Choose(CursorIndex);
    } else if ((pressed & InputButton::Cancel) != 0 && CancelChoice != 0) {
        System().PlaySystemSound(TLcfSystemSoundKind::Cancel);
        Choose(CancelChoice - 1);
    }
}

void TLcfMessageWindow::Choose(int index) {
    choiceResult_ = index;
    // The receiver is taken out and cleared first, so it runs at most once.
    auto target = std::move(ResultTarget);
    ResultTarget = nullptr;
    StartClose();
    // Last, so that whatever the receiver does next to the window stands.
    if (target) target(index);
}

void TLcfMessageWindow::UpdateNumberInput(std::uint16_t pressed) {
    // Up and Down use key repeat, so holding them keeps scrolling. Decision uses new presses.
    const std::uint16_t keys = Services().Input.KeyRepeat();
    if (CursorIndex >= 0 && CursorIndex < static_cast<int>(digits_.size())) {
        int& digit = digits_[static_cast<std::size_t>(CursorIndex)];
        if ((keys & InputButton::Down) != 0) {
            // Down counts backwards with wrap-around (0 becomes 9), and Up counts forwards (9
            // becomes 0).
            digit = (digit + 9) % 10;
            System().PlaySystemSound(TLcfSystemSoundKind::Cursor);
        } else if ((keys & InputButton::Up) != 0) {
            digit = (digit + 1) % 10;
            System().PlaySystemSound(TLcfSystemSoundKind::Cursor);
        }
    }
    if ((pressed & InputButton::Decision) != 0) {
        System().PlaySystemSound(TLcfSystemSoundKind::Decision);
        System().SetVariable(NumberVariable, Number());
        if (VariablesChanged) VariablesChanged();
        StartClose();
    }
}

void TLcfMessageWindow::DrawNumber() {
    for (int i = 0; i < static_cast<int>(digits_.size()); ++i) {
        // Every digit cell is cleared and redrawn each frame, with the cursor on the current one.
        ContentSheet.FillRect(ItemContentRect(i), 0);
        const char digit = static_cast<char>('0' + digits_[static_cast<std::size_t>(i)]);
        DrawText(i * kDigitWidth + ItemX(), ItemTop(), false, 0, std::string_view(&digit, 1));
        DrawItemCursor(i, i == CursorIndex);
    }
}

void TLcfMessageWindow::Draw(TOrvaleBoard& screen) {
    // The digits go into the content sheet before the base class composes the sheets.
    if (numberInput_ && IsShown()) DrawNumber();
    TLcfWindow::Draw(screen);
    if (IsShown()) {
        TLcfgSystem& system = System();
        // The face is drawn only when the window is fully open and not closing, at x 16 or 256
        // inside the window.
        if (OpenState == kOpenStates && CloseState == 0 && FaceShown() && system.FaceSheet.Width() > 0) {
            const int faceX = X() + (system.FaceRight != 0 ? 256 : 16);
            screen.DrawSheet(faceX, Y() + 16, system.FaceSheet, system.FaceSheet.GetBounds());
        }
        // The arrow shows 20 frames on and 20 off, while the window waits for a key or after
        // typing has finished. It stays hidden during choices, number input and a "\^" close.
        const bool arrow = IsReady() && !Active && !numberInput_ && (waitingForKey_ || typed_) &&
                           !closeAutomatically_ && (blinkCounter_ / kBlinkLength) % 2 == 0;
        if (arrow) system.SystemGraphic.DrawDownArrow(screen, X() + Width() / 2 - 8, Y() + Height() - 8);
    }
    // The gold window is drawn last, over the message window.
    gold_.Draw(screen);
}

}  // namespace vandrel
