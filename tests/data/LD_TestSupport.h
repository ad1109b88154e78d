#pragma once
// Helpers for the record tests: saving and loading through bytes, the
// chunk ids a saved record holds, and the message of a raised error.

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "platform/Exception.h"

namespace vandrel::testing {

using Bytes = std::vector<std::uint8_t>;

// The ids of the chunks of one saved record, in the order written.
inline std::vector<int> ChunkIds(const Bytes& record) {
    ByteStream stream(record);
    std::vector<int> ids;
    for (;;) {
        const int id = ReadCompressedInt(stream);
        if (id == 0) break;
        const int length = ReadCompressedInt(stream);
        ids.push_back(id);
        stream.SetPosition(stream.Position() + static_cast<std::size_t>(length));
    }
    return ids;
}

template <class TRecord>
void LoadFromBytes(TRecord& record, const Bytes& bytes) {
    ByteStream stream(bytes);
    record.LoadFromStream(stream);
}

// Loads `record` as the one element (id 1) of `list`, as a file lists it.
template <class TList>
void LoadAsOnlyElement(TList& list, const Bytes& record) {
    Bytes listed = {0x01, 0x01};  // count 1, id 1
    listed.insert(listed.end(), record.begin(), record.end());
    LoadFromBytes(list, listed);
}

// The ids of a list's elements in list order.
inline std::vector<std::int32_t> IdsOf(const TCatalog& list) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Items(i)->Id);
    return ids;
}

// Saves `original`, loads the bytes into `copy`, and returns what `copy`
// saves; equal to the first save when every field survived.
template <class TRecord>
Bytes RoundTrip(TRecord& original, TRecord& copy) {
    const Bytes first = original.SaveToBytes();
    LoadFromBytes(copy, first);
    return copy.SaveToBytes();
}

// Record bytes written by hand for corrupt-input cases: (id, payload) chunks
// and the closing 00. Only for ids and lengths below 128.
inline Bytes RawRecord(std::initializer_list<std::pair<int, Bytes>> chunks) {
    Bytes bytes;
    for (const auto& [id, payload] : chunks) {
        bytes.push_back(static_cast<std::uint8_t>(id));
        bytes.push_back(static_cast<std::uint8_t>(payload.size()));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    bytes.push_back(0);
    return bytes;
}

// The message of the error that `action` raises, or "no error".
template <class TAction>
std::string MessageOf(TAction&& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace vandrel::testing
