#pragma once
// Conversions between the game data's byte strings and UTF-8, for text on
// screen, file names, window captions and message boxes. Games are written
// in Shift-JIS (code page 932) unless translated into another code page;
// the running game's code page is chosen once its database is read.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vandrel::platform {

// The UTF-8 form of a Shift-JIS byte string; nothing when the bytes are not
// valid Shift-JIS.
[[nodiscard]] std::optional<std::string> ShiftJisToUtf8(std::string_view shiftJis);

// Whether the bytes are well-formed UTF-8 sequences.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

// Text of the game (a name, a title, a message naming a game file) as valid
// UTF-8 for people to read: on the desktop, in the state dump, in the kit's
// reports. Text that is valid UTF-8 already (our own paths) is kept, text
// valid in the game's code page is converted, and any other byte above
// ASCII is shown as "?".
[[nodiscard]] std::string DisplayText(std::string_view shiftJis);

// The Shift-JIS form of a UTF-8 string; nothing when the text is not valid
// UTF-8 or holds a character that Shift-JIS cannot encode.
[[nodiscard]] std::optional<std::string> Utf8ToShiftJis(std::string_view utf8);

// A code page of game text: which bytes start a double-byte character and
// how the text converts to and from UTF-8.
class CodePage {
public:
    // Shift-JIS, the code page of games that are not translated.
    CodePage();

    // The code page a game's setting names: a Windows code page number
    // ("1252", also "cp1252" or "windows-1252") or any other name iconv
    // knows ("KOI8-R"); the names of Shift-JIS all give code page 932.
    // Nothing when the system cannot convert from it, or when it is not a
    // code page of single bytes or of lead and trail bytes with ASCII
    // beneath (UTF-16, EBCDIC).
    [[nodiscard]] static std::optional<CodePage> Named(std::string_view setting);

    // "932", "1251", or the iconv name as given in upper case ("KOI8-R").
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] bool IsShiftJis() const { return name_ == "932"; }
    [[nodiscard]] bool IsLeadByte(std::uint8_t b) const { return lead_[b]; }
    // Bytes of the character at `at`: a lead byte with the byte after it,
    // else one; 0 at the end.
    [[nodiscard]] std::size_t CharacterLength(std::string_view text, std::size_t at) const;

    // Nothing when the bytes are not valid in this code page.
    [[nodiscard]] std::optional<std::string> ToUtf8(std::string_view text) const;
    // Nothing when the text is not valid UTF-8 or has a character that
    // this code page cannot hold.
    [[nodiscard]] std::optional<std::string> FromUtf8(std::string_view utf8) const;
    // The Unicode code point of one character (one byte, or a lead byte
    // with its trail byte).
    [[nodiscard]] std::optional<char32_t> CodePointOf(std::string_view character) const;

    [[nodiscard]] bool operator==(const CodePage& other) const { return name_ == other.name_; }

private:
    CodePage(std::string name, std::string iconvName);

    std::string name_;
    std::string iconvName_;
    std::array<bool, 256> lead_{};
};

// The guess for a game without a code page setting, from its texts. Shift-JIS
// unless the texts are plainly not Japanese: bytes that break Shift-JIS's lead
// and trail structure, or that read mostly as half-width katakana and rare
// rows. Such text is Cyrillic 1251 when its letters above ASCII stand in
// words of their own, Central European 1250 when it holds letters that only
// that code page has inside Latin words, and Western 1252 otherwise.
[[nodiscard]] CodePage DetectCodePage(std::span<const std::string_view> texts);

enum class CodePageSource { Default, Setting, Detected };

// The code page of the running game's text, Shift-JIS until a game sets
// another. One game runs at a time: the player and the kit set it when they
// open a game's data, before any of its text is shown or converted.
[[nodiscard]] const CodePage& GameCodePage();
[[nodiscard]] CodePageSource GameCodePageSource();
void SetGameCodePage(const CodePage& page, CodePageSource source);
// Counts SetGameCodePage calls, so a cache of drawn characters can tell
// that its bytes now mean other letters.
[[nodiscard]] std::uint64_t GameCodePageGeneration();

// Whether `b` starts a double-byte character in the running game's text.
[[nodiscard]] inline bool IsGameLeadByte(std::uint8_t b) { return GameCodePage().IsLeadByte(b); }

}  // namespace vandrel::platform
