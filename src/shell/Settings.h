#pragma once
// Reading of ini files with the semantics that game folders were written
// for: section and key names match regardless of letter case, the first
// occurrence of a key wins, values are byte strings (game titles are
// Shift-JIS), and a boolean is an integer where non-zero means true.

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vandrel::shell {

class IniFile {
public:
    // An ini file without entries.
    IniFile() = default;

    // Loads a file; a missing or unreadable file gives an empty IniFile, so
    // every read returns its default. Malformed lines are skipped.
    [[nodiscard]] static IniFile Load(const std::string& path);
    [[nodiscard]] static IniFile Parse(const std::string& text);

    [[nodiscard]] std::optional<std::string> Find(const std::string& section, const std::string& key) const;
    [[nodiscard]] std::string ReadString(const std::string& section, const std::string& key,
                                         const std::string& fallback) const;
    // As the Windows profile reader: leading digits in 32-bit arithmetic,
    // "0x", "0o" and "0b" prefixes, text without digits 0; a missing or
    // empty value gives the fallback.
    [[nodiscard]] long long ReadInteger(const std::string& section, const std::string& key, long long fallback) const;
    [[nodiscard]] bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

private:
    static int Handler(void* user, const char* section, const char* key, const char* value);

    std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace vandrel::shell
