#include "platform/TextCodec.h"

#include <iconv.h>

#include "platform/Cp932.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vandrel::platform {
namespace {

// One conversion descriptor per call: iconv_t keeps shift state, so sharing
// one between callers would need a lock for no real gain.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (Valid()) iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // iconv_open reports failure with this cast value; there is no other way to spell it.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    [[nodiscard]] bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    [[nodiscard]] iconv_t Get() const { return handle_; }

private:
    iconv_t handle_;
};

std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
    IconvHandle converter(to, from);
    if (!converter.Valid()) return std::nullopt;
    std::string result;
    // Shift-JIS to UTF-8 grows at most 3 bytes per 2-byte character (1.5x),
    // and a single-byte kana becomes 3 bytes; 3x covers every case.
    result.resize(text.size() * 3 + 4);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = result.data();
    std::size_t outLeft = result.size();
    if (iconv(converter.Get(), &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    if (iconv(converter.Get(), nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    result.resize(result.size() - outLeft);
    return result;
}

}  // namespace

std::optional<std::string> ShiftJisToUtf8(std::string_view shiftJis) { return cp932::ToUtf8(shiftJis); }

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) { return cp932::FromUtf8(utf8); }

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

std::string DisplayText(std::string_view shiftJis) {
    // Real Shift-JIS text almost never passes as UTF-8 (its lead bytes are
    // UTF-8 continuation bytes), while UTF-8 often passes as Shift-JIS
    // half-width katakana: so text that is valid UTF-8 is taken as it is.
    if (IsValidUtf8(shiftJis)) return std::string(shiftJis);
    if (auto utf8 = GameCodePage().ToUtf8(shiftJis)) return *utf8;
    std::string shown;
    for (const char c : shiftJis) shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return shown;
}

// ------------------------------------------------------------- code pages

namespace {

bool IsShiftJisLead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsShiftJisTrail(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool IsAsciiLetter(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The digits of "1251", "CP1251", "WINDOWS-1251", "MS1251"; empty otherwise.
std::string WindowsNumber(const std::string& upper) {
    std::string digits = upper;
    for (const char* prefix : {"WINDOWS-", "CP", "MS"}) {
        if (digits.starts_with(prefix)) {
            digits.erase(0, std::strlen(prefix));
            break;
        }
    }
    if (digits.empty() || digits.size() > 5) return {};
    for (const char c : digits) {
        if (c < '0' || c > '9') return {};
    }
    while (digits.size() > 1 && digits.front() == '0') digits.erase(0, 1);
    return digits;
}

// How one byte sequence fares through a converter.
enum class Probe { Converted, Incomplete, Invalid };

Probe ProbeBytes(iconv_t converter, std::string_view bytes, std::string* out = nullptr) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    if (iconv(converter, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
        return errno == EINVAL ? Probe::Incomplete : Probe::Invalid;
    }
    if (out != nullptr) out->assign(buffer, sizeof buffer - toLeft);
    return Probe::Converted;
}

std::optional<char32_t> DecodeUtf8(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    if (p[0] < 0x80) return p[0];
    if ((p[0] & 0xE0) == 0xC0 && size >= 2) return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    if ((p[0] & 0xF0) == 0xE0 && size >= 3) return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    if ((p[0] & 0xF8) == 0xF0 && size >= 4) {
        return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    }
    return std::nullopt;
}

}  // namespace

CodePage::CodePage() : name_("932"), iconvName_("CP932") {
    for (int b = 0; b < 256; ++b) lead_[static_cast<std::size_t>(b)] = IsShiftJisLead(static_cast<std::uint8_t>(b));
}

CodePage::CodePage(std::string name, std::string iconvName)
    : name_(std::move(name)), iconvName_(std::move(iconvName)) {}

std::optional<CodePage> CodePage::Named(std::string_view setting) {
    std::string upper = Upper(setting);
    while (!upper.empty() && static_cast<unsigned char>(upper.back()) <= ' ') upper.pop_back();
    while (!upper.empty() && static_cast<unsigned char>(upper.front()) <= ' ') upper.erase(0, 1);
    // A suffix such as "//TRANSLIT" would make conversions guess instead of
    // fail; code page names are short words.
    if (upper.empty() || upper.size() > 32 || upper.find('/') != std::string::npos) return std::nullopt;
    for (const char* shiftJis : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "MS_KANJI", "WINDOWS-31J", "CSSHIFTJIS"}) {
        if (upper == shiftJis) return CodePage();
    }
    const std::string number = WindowsNumber(upper);
    if (number == "932") return CodePage();
    CodePage page = number.empty() ? CodePage(upper, upper) : CodePage(number, "CP" + number);

    IconvHandle converter("UTF-8", page.iconvName_.c_str());
    if (!converter.Valid()) return std::nullopt;
    // Game text keeps its escapes, separators and digits in ASCII.
    for (int b = 0x20; b < 0x7F; ++b) {
        const std::string single(1, static_cast<char>(b));
        std::string out;
        if (ProbeBytes(converter.Get(), single, &out) != Probe::Converted || out != single) return std::nullopt;
    }
    for (int b = 0x80; b < 0x100; ++b) {
        const std::string single(1, static_cast<char>(b));
        if (ProbeBytes(converter.Get(), single) != Probe::Incomplete) continue;
        // A lead byte must make a character with one more byte; code pages
        // of longer sequences are not game text.
        bool completes = false;
        for (int trail = 0x40; trail < 0x100 && !completes; ++trail) {
            completes = ProbeBytes(converter.Get(), single + static_cast<char>(trail)) == Probe::Converted;
        }
        if (!completes) return std::nullopt;
        page.lead_[static_cast<std::size_t>(b)] = true;
    }
    return page;
}

std::size_t CodePage::CharacterLength(std::string_view text, std::size_t at) const {
    if (at >= text.size()) return 0;
    return IsLeadByte(static_cast<std::uint8_t>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

std::optional<std::string> CodePage::ToUtf8(std::string_view text) const {
    if (IsShiftJis()) return cp932::ToUtf8(text);
    return Convert("UTF-8", iconvName_.c_str(), text);
}

std::optional<std::string> CodePage::FromUtf8(std::string_view utf8) const {
    if (IsShiftJis()) return cp932::FromUtf8(utf8);
    if (!IsValidUtf8(utf8)) return std::nullopt;
    return Convert(iconvName_.c_str(), "UTF-8", utf8);
}

std::optional<char32_t> CodePage::CodePointOf(std::string_view character) const {
    const std::optional<std::string> utf8 = ToUtf8(character);
    if (!utf8) return std::nullopt;
    return DecodeUtf8(*utf8);
}

CodePage DetectCodePage(std::span<const std::string_view> texts) {
    // Japanese text is mostly kana, punctuation and the common kanji, whose
    // lead bytes are 0x81-0x84 and 0x88-0x9F. Letters of other code pages
    // read as Shift-JIS come out as half-width katakana and lead bytes of the
    // rare rows (0xE0 and above), or break the structure.
    std::size_t high = 0;
    std::size_t commonJapanese = 0;
    std::size_t halfWidthKana = 0;
    std::size_t rareRows = 0;
    bool shiftJisValid = true;
    for (const std::string_view text : texts) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(text[i]);
            if (b < 0x80) continue;
            ++high;
            if (IsShiftJisLead(b)) {
                if (i + 1 >= text.size() || !IsShiftJisTrail(static_cast<std::uint8_t>(text[i + 1]))) {
                    shiftJisValid = false;
                    continue;
                }
                ++i;
                ((b <= 0x84 || (b >= 0x88 && b <= 0x9F)) ? commonJapanese : rareRows) += 1;
            } else if (b >= 0xA1 && b <= 0xDF) {
                ++halfWidthKana;
            } else {
                shiftJisValid = false;
            }
        }
    }
    // Accented Latin letters sit inside words of ASCII letters; Cyrillic
    // words are all above ASCII. Bytes that are letters in Central European
    // 1250 but signs or nothing in Western 1252, right after a letter, tell
    // the two apart.
    static constexpr std::string_view kOnlyIn1250 = "\x8D\x8F\x9D\xA3\xA5\xAF\xB3\xB9\xBC\xBE\xBF";
    std::size_t singleHigh = 0;
    std::size_t besideLatin = 0;
    std::size_t centralEuropean = 0;
    for (const std::string_view text : texts) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(text[i]);
            if (b < 0x80) continue;
            ++singleHigh;
            const bool afterLetter = i > 0 && IsAsciiLetter(static_cast<std::uint8_t>(text[i - 1]));
            const bool beforeLetter = i + 1 < text.size() && IsAsciiLetter(static_cast<std::uint8_t>(text[i + 1]));
            if (afterLetter || beforeLetter) ++besideLatin;
            if (afterLetter && kOnlyIn1250.find(static_cast<char>(b)) != std::string_view::npos) ++centralEuropean;
        }
    }
    const bool ownWords = besideLatin * 2 < singleHigh;

    CodePage shiftJis;
    if (high == 0) return shiftJis;
    if (shiftJisValid && commonJapanese > halfWidthKana + rareRows) return shiftJis;
    // Games of half-width katakana alone were made too; their words do not
    // mix with ASCII letters.
    if (shiftJisValid && commonJapanese + rareRows == 0 && ownWords) return shiftJis;

    std::vector<std::string> order;
    if (ownWords) {
        order = {"1251", "1252", "1250"};
    } else if (centralEuropean > 0) {
        order = {"1250", "1252", "1251"};
    } else {
        order = {"1252", "1250", "1251"};
    }
    for (const std::string& name : order) {
        const std::optional<CodePage> page = CodePage::Named(name);
        if (!page) continue;
        bool valid = true;
        for (const std::string_view text : texts) {
            if (!page->ToUtf8(text)) {
                valid = false;
                break;
            }
        }
        if (valid) return *page;
    }
    return shiftJis;
}

namespace {

struct RunningGameCodePage {
    CodePage Page;
    CodePageSource Source = CodePageSource::Default;
};

RunningGameCodePage& Running() {
    static RunningGameCodePage running;
    return running;
}

std::atomic<std::uint64_t> generation{0};

}  // namespace

const CodePage& GameCodePage() { return Running().Page; }

CodePageSource GameCodePageSource() { return Running().Source; }

void SetGameCodePage(const CodePage& page, CodePageSource source) {
    Running() = {page, source};
    generation.fetch_add(1);
}

std::uint64_t GameCodePageGeneration() { return generation.load(); }

}  // namespace vandrel::platform
