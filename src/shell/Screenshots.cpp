/*
 * Names, numbers and saves PNG screenshots as "screenshot-" followed by a zero-padded number and
 * ".png". ScreenshotNumber reads numbers back from the folder listing and NextScreenshotNumber
 * picks one past the highest. SaveScreenshot then tries to create new files from that number
 * upward until a write succeeds.
 */
#include "shell/Screenshots.h"

#include <algorithm>
#include <cstdio>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace vandrel::shell {
namespace {

// The prefix and suffix are lowercase because EqualsIgnoringCase only lowers its first argument.
constexpr std::string_view kPrefix = "screenshot-";
constexpr std::string_view kSuffix = ".png";
// Nine digits keep the number and one past it inside 32 bits.
constexpr std::size_t kMaxDigits = 9;
// NextScreenshotNumber can return at most this plus one, which still fits in 32 bits.
// SaveScreenshot stops before going past this value.
constexpr std::uint32_t kMaxNumber = 999'999'999;
// Names taken between the folder's listing and the write (another player
// saving at the same moment) are skipped, a few at most.
constexpr int kAttempts = 100;

// Only ASCII A to Z are folded, and only in `text`; `lower` must already be lowercase.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

}  // namespace

std::string ScreenshotFileName(std::uint32_t number) {
    char digits[16];
    // Numbers below 1000 get zero-padded, for example 7 becomes "screenshot-0007.png". Wider
    // numbers print in full, for example 12345 becomes "screenshot-12345.png".
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(number));
    return std::string(kPrefix) + digits + std::string(kSuffix);
}

std::optional<std::uint32_t> ScreenshotNumber(const std::string& fileName) {
    const std::string_view name = fileName;
    // Requires at least one character between the prefix and the suffix, so "screenshot-.png" has
    // no number.
    if (name.size() <= kPrefix.size() + kSuffix.size()) return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // The nine-digit limit means the accumulation below cannot wrap. Shorter padding is accepted
    // too: "Screenshot-7.PNG" gives 7.
    if (!EqualsIgnoringCase(name.substr(0, kPrefix.size()), kPrefix) ||
        !EqualsIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix) || digits.size() > kMaxDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint32_t number = 0;
    for (const char c : digits) number = number * 10 + static_cast<std::uint32_t>(c - '0');
    return number;
}

std::uint32_t NextScreenshotNumber(const std::vector<std::string>& fileNames) {
    std::uint32_t highest = 0;
    for (const std::string& name : fileNames) {
        if (const auto number = ScreenshotNumber(name)) highest = std::max(highest, *number);
    }
    // If no name matches, highest stays 0 and the result is 1.
    return highest + 1;
}

std::string SaveScreenshot(const std::string& folder, const std::vector<std::uint8_t>& png) {
    std::uint32_t number = NextScreenshotNumber(platform::FolderEntries(folder));
    for (int attempt = 0; attempt < kAttempts && number <= kMaxNumber; ++attempt, ++number) {
        // The folder is concatenated as given, so it must already end in a separator.
        std::string path = folder + ScreenshotFileName(number);
        // When WriteNewFile returns false, that number is skipped and the next one is tried.
        if (platform::WriteNewFile(path, png)) return path;
    }
    throw EFileError("Cannot save a screenshot in \"" + folder + "\": no free screenshot name");
}

}  // namespace vandrel::shell
