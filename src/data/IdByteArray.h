#pragma once
// One byte per state, attribute, actor or terrain id (1-based), stored as a
// count chunk and a buffer chunk. On disk the two are independent: a count
// larger than the bytes stored, or bytes beyond the count, both occur in
// files written by other tools. Reads therefore look only at entries that
// are both counted and stored, and every other id reads as the default.

#include <cstdint>
#include <limits>
#include <vector>

namespace vandrel {

class TIdByteArray {
public:
    explicit TIdByteArray(std::uint8_t defaultValue) : default_(defaultValue) {}

    // The count chunk exactly as read, written back as is unless Cut changes it.
    std::int32_t Count = 0;
    // The buffer chunk exactly as read.
    std::vector<std::uint8_t> Bytes;

    [[nodiscard]] std::uint8_t Default() const { return default_; }

    // The entry of `id`, or the default for ids not both counted and stored.
    [[nodiscard]] std::uint8_t At(std::int32_t id) const;

    // Sets the entry of `id` (1 or more), growing the array with defaults.
    void Set(std::int32_t id, std::uint8_t value);

    // Shortens the array to its last non-default entry, and to at most
    // `limit` entries; the count becomes the new length.
    void Cut(std::int32_t limit = std::numeric_limits<std::int32_t>::max());

    void Clear();

private:
    [[nodiscard]] std::size_t Readable() const;

    std::uint8_t default_;
};

}  // namespace vandrel
