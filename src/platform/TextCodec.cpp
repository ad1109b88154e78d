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

}  // namespace vandrel::platform
