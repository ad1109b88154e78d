#pragma once
// Which code page a game's text is in: the game's own setting, else a guess
// from the texts of its database.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextCodec.h"

namespace vandrel {

class TLcfGameDatabase;

struct CodePageChoice {
    platform::CodePage Page;
    platform::CodePageSource Source = platform::CodePageSource::Default;
    // For the player's error stream: a setting that names no code page we
    // can read. Empty otherwise.
    std::string Warning;
};

// Texts that show which language a game is written in: the vocabulary and
// the names and descriptions of the first records of the main lists. The
// views point into `database`.
[[nodiscard]] std::vector<std::string_view> SampleTexts(const TLcfGameDatabase& database);

// `setting` is the game's "Codepage" value, if it has one. An unknown value
// warns and falls back to the guess from `texts`, as if it were absent.
[[nodiscard]] CodePageChoice ChooseCodePage(const std::optional<std::string>& setting,
                                            const std::vector<std::string_view>& texts);

}  // namespace vandrel
