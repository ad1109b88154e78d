#include "shell/Settings.h"

#include <ini.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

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

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 36;
}

// Reads an integer the way the Windows profile reader does, so a settings
// file means here what it means to the editor: blanks, one sign, a "0x",
// "0o" or "0b" prefix, then digits up to the first character that is none
// (no digits read as 0, so "yes" is 0 and "12abc" is 12), in 32-bit
// arithmetic that wraps.
std::int32_t ParseProfileInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    int base = 10;
    if (at + 1 < text.size() && text[at] == '0') {
        switch (text[at + 1]) {
            case 'x':
            case 'X': base = 16; break;
            case 'o':
            case 'O': base = 8; break;
            case 'b':
            case 'B': base = 2; break;
            default: break;
        }
        if (base != 10) at += 2;
    }
    std::uint32_t value = 0;
    for (; at < text.size() && DigitValue(text[at]) < base; ++at) {
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(DigitValue(text[at]));
    }
    if (negative) value = 0U - value;
    return static_cast<std::int32_t>(value);
}

// Windows takes an indented line for a key of its own; the ini library would
// append it to the key above as a continuation line.
std::string WithoutIndentation(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == ' ' || c == '\t')) continue;
        result.push_back(c);
        lineStart = c == '\n' || c == '\r';
    }
    return result;
}

}  // namespace

int IniFile::Handler(void* user, const char* section, const char* key, const char* value) {
    auto& values = static_cast<IniFile*>(user)->values_;
    // emplace keeps the first occurrence, as the ini reader of the editor does.
    values.emplace(std::make_pair(Lowered(section), Lowered(key)), Unquoted(value));
    return 1;
}

IniFile IniFile::Load(const std::string& path) {
    if (!platform::IsRegularFile(path)) return {};
    try {
        const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
        return Parse(std::string(bytes.begin(), bytes.end()));
    } catch (const Exception&) {
        return {};
    }
}

IniFile IniFile::Parse(const std::string& text) {
    IniFile file;
    ini_parse_string(WithoutIndentation(text).c_str(), &IniFile::Handler, &file);
    return file;
}

std::optional<std::string> IniFile::Find(const std::string& section, const std::string& key) const {
    const auto found = values_.find({Lowered(section), Lowered(key)});
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
    return Find(section, key).value_or(fallback);
}

long long IniFile::ReadInteger(const std::string& section, const std::string& key, long long fallback) const {
    const auto text = Find(section, key);
    if (!text || text->empty()) return fallback;
    return ParseProfileInteger(*text);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

}  // namespace vandrel::shell
