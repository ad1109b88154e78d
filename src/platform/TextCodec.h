#pragma once
// Conversions between the game data's Shift-JIS (code page 932) byte strings
// and UTF-8, for file names, window captions and message boxes.

#include <optional>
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
// reports. Text that is valid UTF-8 already (our own paths) is kept, valid
// Shift-JIS is converted, and any other byte above ASCII is shown as "?".
[[nodiscard]] std::string DisplayText(std::string_view shiftJis);

// The Shift-JIS form of a UTF-8 string; nothing when the text is not valid
// UTF-8 or holds a character that Shift-JIS cannot encode.
[[nodiscard]] std::optional<std::string> Utf8ToShiftJis(std::string_view utf8);

}  // namespace vandrel::platform
