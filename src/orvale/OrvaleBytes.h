/*
 * Wraps a non-owning byte span with a cursor that moves only on a successful read, and decodes
 * little- and big-endian integers through Read. The free functions do the reverse for writers,
 * appending encoded integers to a growing vector. Because the reader holds a span, the buffer it
 * views must outlive it.
 */
#pragma once
// A bounds-checked reader over a byte span. Every short read raises
// EReadError; the detail names the offset.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

namespace vandrel {

class OrvaleByteReader {
public:
    explicit OrvaleByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::size_t Position() const { return position_; }
    [[nodiscard]] std::size_t Remaining() const { return bytes_.size() - position_; }
    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }

    std::span<const std::uint8_t> Read(std::size_t count) {
        // Comparing against Remaining rather than adding count to position_ cannot overflow for a
        // huge count. A failed read leaves position_ unchanged.
        if (count > Remaining()) {
            throw EReadError("read of " + std::to_string(count) + " bytes at offset " + std::to_string(position_) +
                             " past the end (" + std::to_string(bytes_.size()) + " bytes)");
        }
        // The result points into the caller's buffer and stays valid only as long as that buffer
        // does.
        auto result = bytes_.subspan(position_, count);
        position_ += count;
        return result;
    }
    // Going through Read means skipping past the end throws the same error.
    void Skip(std::size_t count) { (void)Read(count); }
    void Seek(std::size_t position) {
        // Seeking to exactly Size is allowed and leaves Remaining at 0.
        if (position > bytes_.size()) throw EReadError("seek to offset " + std::to_string(position) + " past the end");
        position_ = position;
    }

    std::uint8_t U8() { return Read(1)[0]; }
    std::uint16_t U16LE() {
        auto b = Read(2);
        // For example, bytes 0x34 0x12 give 0x1234.
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t U32LE() {
        auto b = Read(4);
        return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
               (std::uint32_t{b[3]} << 24);
    }
    std::uint32_t U32BE() {
        auto b = Read(4);
        return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
               std::uint32_t{b[3]};
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Appends for the writers.
inline void PutU16LE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Only the low 16 bits of v are written; any higher bits are dropped.
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void PutU32LE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // The low half goes first, so 0x12345678 appends 78 56 34 12.
    PutU16LE(out, v & 0xFFFF);
    PutU16LE(out, v >> 16);
}
inline void PutU32BE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // The most significant byte goes first, so 0x12345678 appends 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}
// Appends the raw characters with no terminator or length prefix.
inline void PutBytes(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace vandrel
