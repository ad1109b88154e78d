// What the player reads from a MIDI file itself, whichever synthesiser
// plays it.
#include "platform/MidiSynth.h"

#include <algorithm>
#include <cstdint>

namespace vandrel::platform {
namespace {

// Controller number whose first appearance marks the loop. Its value byte is not read.
constexpr std::uint8_t LoopController = 111;

// Has no bounds check, so callers must have at least four bytes at `at`.
std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Reads one track's events; every read checks the end of the track.
class TrackReader {
public:
    explicit TrackReader(std::span<const std::uint8_t> track) : track_(track) {}

    // The tick of the first controller 111 event of the track.
    std::optional<std::uint32_t> FindLoop() {
        // Ticks accumulate from the start of the track, in the file's division units.
        std::uint32_t tick = 0;
        std::uint8_t status = 0;
        while (at_ < track_.size()) {
            const auto delta = Variable();
            if (!delta) return std::nullopt;
            tick += *delta;
            // A byte with the top bit set is a new status. Otherwise running status reuses the
            // previous one, and the byte is data.
            if (track_[at_] & 0x80) status = track_[at_++];
            // A meta event is a type byte, then a variable-length length, then that many bytes.
            if (status == 0xFF) {
                if (!Skip(1) || !SkipVariableLength()) return std::nullopt;
            } else if (status == 0xF0 || status == 0xF7) {
                if (!SkipVariableLength()) return std::nullopt;
            } else if ((status & 0xF0) == 0xB0) {
                if (at_ + 2 > track_.size()) return std::nullopt;
                if (track_[at_] == LoopController) return tick;
                at_ += 2;
            } else if (status >= 0x80) {
                // Program change and channel pressure carry one data byte.
                if (!Skip((status & 0xE0) == 0xC0 ? 1 : 2)) return std::nullopt;
            } else {
                return std::nullopt;  // data before any status byte
            }
        }
        return std::nullopt;
    }

private:
    // Reads up to four bytes of seven bits each, most significant first; a set top bit means more
    // bytes follow, so 0x81 0x00 gives 128. Fails on a fifth byte or at the end of the track.
    std::optional<std::uint32_t> Variable() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4 && at_ < track_.size(); ++i) {
            const std::uint8_t byte = track_[at_++];
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80)) return value;
        }
        return std::nullopt;
    }

    bool Skip(std::size_t count) {
        // Compared against the bytes left rather than added to at_, so a huge count cannot wrap.
        if (count > track_.size() - at_) return false;
        at_ += count;
        return true;
    }

    bool SkipVariableLength() {
        const auto length = Variable();
        return length && Skip(*length);
    }

    std::span<const std::uint8_t> track_;
    std::size_t at_ = 0;
};
}  // namespace

std::optional<std::uint32_t> MidiLoopTick(std::span<const std::uint8_t> bytes) {
    if (!LooksLikeMidi(bytes)) return std::nullopt;
    std::optional<std::uint32_t> earliest;
    // Skips the header chunk: eight bytes of id and length, then the length it declares.
    std::size_t at = 8 + BigEndian32(bytes, 4);
    // at <= size is tested first, so the subtraction cannot wrap when a declared length points
    // past the end.
    while (at <= bytes.size() && bytes.size() - at >= 8) {
        const std::uint32_t length = BigEndian32(bytes, at + 4);
        const std::size_t start = at + 8;
        // A track whose declared length runs past the file is cut to the bytes present and still
        // searched.
        const std::size_t available = std::min<std::size_t>(length, bytes.size() - start);
        if (std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4, "MTrk")) {
            const auto tick = TrackReader(bytes.subspan(start, available)).FindLoop();
            // Across tracks the smallest loop tick wins. Chunks not named MTrk are skipped unread.
            if (tick && (!earliest || *tick < *earliest)) earliest = tick;
        }
        at = start + available;
    }
    return earliest;
}

bool LooksLikeMidi(std::span<const std::uint8_t> bytes) {
    // "MThd", header length 6 or more, then format, track count, division.
    if (bytes.size() < 14 || !std::equal(bytes.begin(), bytes.begin() + 4, "MThd")) return false;
    const std::uint32_t headerLength = BigEndian32(bytes, 4);
    // The track count is big-endian at bytes 10 and 11, and a count of zero is rejected.
    const unsigned tracks = static_cast<unsigned>(bytes[10]) << 8 | bytes[11];
    return headerLength >= 6 && tracks > 0;
}
}  // namespace vandrel::platform
