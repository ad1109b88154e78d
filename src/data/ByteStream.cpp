/*
 * Implements the out-of-line parts of ByteStream: a move that carries either an owned buffer or a
 * borrowed view, the error raisers that name an offset, the slow path of compressed-integer
 * reading, writing with a copy of borrowed bytes taken first, and the little-endian fixed-size
 * reads and writes. Each change to bytes_ ends with Track, so data_ and size_ follow the buffer
 * after it moves or grows. Reads go through Take, which checks Remaining before stepping.
 */
#include "data/ByteStream.h"

#include <stdexcept>

#include "platform/BitCast.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SpanReader.h"

namespace vandrel {

void RaiseReadErrorAt(std::size_t offset, const std::string& what) {
    throw EReadError("offset " + std::to_string(offset) + ": " + what);
}

ByteStream& ByteStream::operator=(ByteStream&& source) noexcept {
    if (&source == this) return *this;
    // viewing_ is captured before bytes_ moves. A borrowed view keeps the source's pointer and
    // size, while an owned buffer is re-tracked at its new home.
    const bool viewing = source.viewing_;
    bytes_ = std::move(source.bytes_);
    if (viewing) {
        data_ = source.data_;
        size_ = source.size_;
        viewing_ = true;
    } else {
        Track();
    }
    position_ = source.position_;
    loadingArena_ = source.loadingArena_;
    source.bytes_.clear();
    // Track after clear leaves the source an empty owned stream, no longer viewing, with size 0.
    source.Track();
    source.position_ = 0;
    source.loadingArena_ = nullptr;
    return *this;
}

ByteStream ByteStream::Over(std::span<const std::uint8_t> bytes) {
    ByteStream stream;
    stream.data_ = bytes.data();
    stream.size_ = bytes.size();
    stream.viewing_ = true;
    return stream;
}

ByteStream ByteStream::FromFile(const std::string& path) { return ByteStream(platform::ReadWholeFile(path)); }

void ByteStream::RaiseRequire(std::size_t count, const char* what) const {
    RaiseReadErrorAt(position_, std::string(what) + " needs " + std::to_string(count) + " bytes, " +
                                    std::to_string(Remaining()) + " remain");
}

void ByteStream::RaiseShortRead(std::size_t count) const { RaiseRequire(count, "read"); }

// Each byte goes through ReadU8, so a value cut short by the end raises EReadError. The group
// count is unbounded: past five groups, high bits shift out of the 32-bit value. For example, 0x81
// 0x00 gives 128.
std::int32_t ByteStream::ReadCompressedSlow() {
    std::uint32_t value = 0;
    std::uint8_t byte;
    do {
        byte = ReadU8();
        value = (value << 7) | (byte & 0x7Fu);
    } while (byte & 0x80u);
    return static_cast<std::int32_t>(value);
}

void ByteStream::Write(const void* source, std::size_t count) {
    if (count == 0) return;
    // The first write to a borrowed view copies the whole view. Track below then clears viewing_,
    // and the position carries over unchanged.
    if (viewing_) bytes_.assign(data_, data_ + size_);
    // Writing inside the buffer overwrites bytes; writing past its end grows it.
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, source, count);
    position_ += count;
    // resize and assign may reallocate, so the read pointer must be refreshed.
    Track();
}

void ByteStream::RaiseSeekPastEnd(std::size_t position) { RaiseReadErrorAt(position, "seek past the end"); }

void ByteStream::Clear() {
    bytes_.clear();
    Track();
    position_ = 0;
}

const std::vector<std::uint8_t>& ByteStream::Bytes() const {
    if (viewing_) throw std::logic_error("ByteStream::Bytes of a stream over borrowed bytes");
    return bytes_;
}

std::vector<std::uint8_t> ByteStream::TakeBytes() {
    // A view is copied first, so the caller always gets owned bytes, and the stream is left empty
    // at position 0.
    if (viewing_) bytes_.assign(data_, data_ + size_);
    std::vector<std::uint8_t> taken = std::move(bytes_);
    bytes_.clear();
    Track();
    position_ = 0;
    return taken;
}

std::uint16_t ByteStream::ReadU16() { return platform::LoadU16LE(Take(2)); }

std::uint32_t ByteStream::ReadU32() { return platform::LoadU32LE(Take(4)); }

double ByteStream::ReadDouble() { return platform::BitCast<double>(platform::LoadU64LE(Take(8))); }

void ByteStream::WriteU16(std::uint16_t value) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    Write(b, 2);
}

void ByteStream::WriteU32(std::uint32_t value) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                               static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Write(b, 4);
}

void ByteStream::WriteDouble(double value) {
    const auto bits = platform::BitCast<std::uint64_t>(value);
    // The low word goes first, so the eight bytes are little-endian, matching ReadDouble's
    // LoadU64LE.
    WriteU32(static_cast<std::uint32_t>(bits));
    WriteU32(static_cast<std::uint32_t>(bits >> 32));
}

}  // namespace vandrel
