#pragma once
// The stream every data file is read from and written to: the whole file in
// memory (or borrowed bytes read in place) with one checked read primitive.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace vandrel {

class TCatalogArena;

// Raises EReadError ("Stream read error") with a detail naming the offset.
[[noreturn]] void RaiseReadErrorAt(std::size_t offset, const std::string& what);

// A growable byte buffer with a read/write position. Every read goes through
// one checked primitive: asking for more bytes than remain raises EReadError
// ("Stream read error") without moving the position. Files are parsed by
// loading them whole into one of these first.
class ByteStream {
public:
    ByteStream() = default;
    explicit ByteStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) { Track(); }
    explicit ByteStream(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) { Track(); }
    ByteStream(ByteStream&& source) noexcept { *this = std::move(source); }
    ByteStream& operator=(ByteStream&& source) noexcept;
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // A stream that reads `bytes` in place instead of copying them: they
    // must stay alive and unchanged while the stream reads. Writing first
    // copies them into a buffer of the stream's own. Loading parses large
    // files and every script this way.
    [[nodiscard]] static ByteStream Over(std::span<const std::uint8_t> bytes);

    // The whole file at `path` (platform::ReadWholeFile; EFileError when it
    // cannot be read), positioned at 0.
    [[nodiscard]] static ByteStream FromFile(const std::string& path);

    // The one read primitive: copies `count` bytes or raises EReadError.
    void Read(void* target, std::size_t count) {
        const std::uint8_t* source = Take(count);
        if (count != 0) std::memcpy(target, source, count);
    }
    // The next `count` bytes, stepped over; raises EReadError unless they
    // all remain. The pointer is valid until the stream is written to.
    [[nodiscard]] const std::uint8_t* Take(std::size_t count) {
        if (count > Remaining()) RaiseShortRead(count);
        const std::uint8_t* start = data_ + position_;
        position_ += count;
        return start;
    }
    // The next `count` bytes without stepping over them, or nullptr unless
    // they all remain.
    [[nodiscard]] const std::uint8_t* Peek(std::size_t count) const {
        return count <= Remaining() ? data_ + position_ : nullptr;
    }
    // Writes at the position, growing the buffer as needed.
    void Write(const void* source, std::size_t count);

    // The bytes read, Size() of them; valid until the stream is written to.
    [[nodiscard]] const std::uint8_t* Data() const { return data_; }
    [[nodiscard]] std::size_t Position() const { return position_; }
    // Any position up to Size() is allowed; raises EReadError beyond it.
    void SetPosition(std::size_t position) {
        if (position > size_) RaiseSeekPastEnd(position);
        position_ = position;
    }
    [[nodiscard]] std::size_t Size() const { return size_; }
    [[nodiscard]] std::size_t Remaining() const { return size_ - position_; }
    // Empties the buffer and rewinds (a scratch stream is reused this way).
    void Clear();

    // The bytes of a stream that owns them (not one made by Over).
    [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const;
    [[nodiscard]] std::vector<std::uint8_t> TakeBytes();

    // Fixed-size little-endian helpers on top of Read/Write.
    [[nodiscard]] std::uint8_t ReadU8() {
        if (position_ >= size_) RaiseShortRead(1);
        return data_[position_++];
    }
    // A compressed integer (see ReadCompressedInt below).
    [[nodiscard]] std::int32_t ReadCompressed() {
        // Loading spends most of its time here: with five bytes left no
        // encoding of a 32-bit value can run short, so one check covers it.
        if (Remaining() >= 5) {
            const std::uint8_t* p = data_ + position_;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < 5; ++i) {
                value = (value << 7) | (p[i] & 0x7Fu);
                if ((p[i] & 0x80u) == 0) {
                    position_ += i + 1;
                    return static_cast<std::int32_t>(value);
                }
            }
        }
        return ReadCompressedSlow();
    }
    [[nodiscard]] std::uint16_t ReadU16();
    [[nodiscard]] std::uint32_t ReadU32();
    [[nodiscard]] std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    [[nodiscard]] double ReadDouble();
    void WriteU8(std::uint8_t value) { Write(&value, 1); }
    void WriteU16(std::uint16_t value);
    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value) { WriteU32(static_cast<std::uint32_t>(value)); }
    void WriteDouble(double value);

    // While a list loads from the stream, the arena its nested lists build
    // their elements in (see TCatalog); nullptr otherwise.
    [[nodiscard]] TCatalogArena* LoadingArena() const { return loadingArena_; }
    void SetLoadingArena(TCatalogArena* arena) { loadingArena_ = arena; }

    // Raises EReadError (detail naming the offset) unless `count` bytes remain.
    // Use it before allocating anything whose size comes from the data.
    void Require(std::size_t count, const char* what) const {
        if (count > Remaining()) RaiseRequire(count, what);
    }

private:
    [[noreturn]] void RaiseShortRead(std::size_t count) const;
    [[noreturn]] static void RaiseSeekPastEnd(std::size_t position);
    [[noreturn]] void RaiseRequire(std::size_t count, const char* what) const;
    [[nodiscard]] std::int32_t ReadCompressedSlow();
    // Points the reader at the own buffer again after it changed.
    void Track() {
        data_ = bytes_.data();
        size_ = bytes_.size();
        viewing_ = false;
    }

    std::vector<std::uint8_t> bytes_;
    // What is read: bytes_, or the caller's bytes while viewing_.
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool viewing_ = false;
    std::size_t position_ = 0;
    TCatalogArena* loadingArena_ = nullptr;
};

}  // namespace vandrel
