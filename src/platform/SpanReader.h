#pragma once
// Byte order as part of the type of a read: the typed little- and big-endian
// loads that every decoder of the program uses, the bounds-checked reader
// over a span of the image decoders, and the appenders of the writers. The
// chunk stream of the data files reads its fixed-size values through the
// same loads.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

namespace vandrel::platform {

// Loads from `bytes`, which must hold at least the value's size.
[[nodiscard]] inline std::uint16_t LoadU16LE(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
[[nodiscard]] inline std::uint32_t LoadU32LE(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[3]} << 24);
}
[[nodiscard]] inline std::uint32_t LoadU32BE(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}
[[nodiscard]] inline std::uint64_t LoadU64LE(const std::uint8_t* bytes) {
    return std::uint64_t{LoadU32LE(bytes)} | (std::uint64_t{LoadU32LE(bytes + 4)} << 32);
}

// Every short read raises EReadError; the detail names the offset.
class SpanReader {
public:
    explicit SpanReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::size_t Position() const { return position_; }
    [[nodiscard]] std::size_t Remaining() const { return bytes_.size() - position_; }
    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }

    std::span<const std::uint8_t> Read(std::size_t count) {
        if (count > Remaining()) {
            throw EReadError("read of " + std::to_string(count) + " bytes at offset " + std::to_string(position_) +
                             " past the end (" + std::to_string(bytes_.size()) + " bytes)");
        }
        auto result = bytes_.subspan(position_, count);
        position_ += count;
        return result;
    }
    void Skip(std::size_t count) { (void)Read(count); }
    void Seek(std::size_t position) {
        if (position > bytes_.size()) throw EReadError("seek to offset " + std::to_string(position) + " past the end");
        position_ = position;
    }

    std::uint8_t U8() { return Read(1)[0]; }
    std::uint16_t U16LE() { return LoadU16LE(Read(2).data()); }
    std::uint32_t U32LE() { return LoadU32LE(Read(4).data()); }
    std::uint32_t U32BE() { return LoadU32BE(Read(4).data()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Appends for the writers.
inline void PutU16LE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void PutU32LE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16LE(out, v & 0xFFFF);
    PutU16LE(out, v >> 16);
}
inline void PutU32BE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}
inline void PutBytes(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace vandrel::platform
