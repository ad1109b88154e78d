#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>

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

std::optional<std::string> ShiftJisToUtf8(std::string_view shiftJis) {
    return Convert("UTF-8", "CP932", shiftJis);
}

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80          ? 1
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
    if (auto utf8 = ShiftJisToUtf8(shiftJis)) return *utf8;
    std::string shown;
    for (const char c : shiftJis) shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return shown;
}

}  // namespace vandrel::platform
