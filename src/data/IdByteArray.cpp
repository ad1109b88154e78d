/*
 * Keeps an id-indexed byte array's count and stored bytes exactly as read, and treats only the
 * first min(Count, Bytes.size()) entries as readable.
 */
#include "data/IdByteArray.h"

#include <algorithm>

namespace vandrel {

std::size_t TIdByteArray::Readable() const {
    // Example: Count 5 with 3 bytes stored gives 3 readable entries, Count 2 with 4 stored gives
    // 2, and a count of zero or less gives 0.
    if (Count <= 0) return 0;
    return std::min(static_cast<std::size_t>(Count), Bytes.size());
}

std::uint8_t TIdByteArray::At(std::int32_t id) const {
    if (id < 1 || static_cast<std::size_t>(id) > Readable()) return default_;
    return Bytes[static_cast<std::size_t>(id) - 1];
}

void TIdByteArray::Set(std::int32_t id, std::uint8_t value) {
    if (id < 1) return;
    const auto index = static_cast<std::size_t>(id) - 1;
    // Entries stored beyond the old count were invisible; keep them so.
    if (Bytes.size() > Readable()) Bytes.resize(Readable());
    if (Bytes.size() <= index) Bytes.resize(index + 1, default_);
    Bytes[index] = value;
    Count = static_cast<std::int32_t>(Bytes.size());
}

void TIdByteArray::Cut(std::int32_t limit) {
    std::size_t length = Readable();
    while (length > 0 && Bytes[length - 1] == default_) --length;
    if (limit < 0) limit = 0;
    length = std::min(length, static_cast<std::size_t>(limit));
    Bytes.resize(length);
    Count = static_cast<std::int32_t>(length);
}

void TIdByteArray::Clear() {
    Count = 0;
    Bytes.clear();
}

}  // namespace vandrel
