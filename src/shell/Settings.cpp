#include "shell/Settings.h"

#include <ini.h>

#include <charconv>

namespace vandrel::shell {
namespace {

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A value written in quotes keeps the text inside them.
std::string Unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::optional<long long> ParseInteger(const std::string& text) {
    std::string_view digits(text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

int IniFile::Handler(void* user, const char* section, const char* key, const char* value) {
    auto& values = static_cast<IniFile*>(user)->values_;
    // emplace keeps the first occurrence, as the ini reader of the editor does.
    values.emplace(std::make_pair(Lowered(section), Lowered(key)), Unquoted(value));
    return 1;
}

IniFile IniFile::Load(const std::string& path) {
    IniFile file;
    ini_parse(path.c_str(), &IniFile::Handler, &file);
    return file;
}

IniFile IniFile::Parse(const std::string& text) {
    IniFile file;
    ini_parse_string(text.c_str(), &IniFile::Handler, &file);
    return file;
}

std::optional<std::string> IniFile::Find(const std::string& section, const std::string& key) const {
    const auto found = values_.find({Lowered(section), Lowered(key)});
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    return Find(section, key).value_or(fallback);
}

long long IniFile::ReadInteger(const std::string& section, const std::string& key, long long fallback) const {
    const auto text = Find(section, key);
    if (!text) return fallback;
    return ParseInteger(*text).value_or(fallback);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

}  // namespace vandrel::shell
