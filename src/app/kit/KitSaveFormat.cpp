/*
 * Converts a save file between its bytes and an editable JSON form, and checks the ids a save
 * refers to against a game's database and map tree. SplitFile skips the leading signature string
 * and reads the top-level chunks, each an id, a length and that many bytes. DumpSave names the
 * known chunk ids through kObjects and shows each chunk as a header, a record of chunks, a list of
 * items or raw hex, falling back to hex whenever its payload does not parse completely. BuildSave
 * writes the signature and turns each JSON entry back into a payload through PayloadFromJson.
 * CheckSaveIds uses the same splitting helpers to pull map, actor, item and common event ids out
 * of chunks 104 to 114, and prints one line per id it cannot find.
 */
#include "app/kit/KitSaveFormat.h"

#include <optional>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "platform/Exception.h"
#include "state/SaveData.h"

namespace vandrel::kit {

namespace {

// A top-level chunk id, the name DumpSave gives it, and whether its payload is a counted list of
// records rather than a single record.
struct ObjectKind {
    int Id;
    const char* Name;
    bool IsList;
};

// Any chunk id missing from this table is dumped as hex with no "object" name.
constexpr ObjectKind kObjects[] = {
    {100, "header", false},   {101, "system", false},         {102, "screen", false},         {103, "pictures", true},
    {104, "party", false},    {105, "boat", false},           {106, "ship", false},           {107, "airship", false},
    {108, "actors", true},    {109, "inventory", false},      {110, "teleportTargets", true}, {111, "mapState", false},
    {112, "panorama", false}, {113, "mapInterpreter", false}, {114, "commonEvents", true},
};

// Linear search; returns null for an unknown id.
const ObjectKind* KindOf(std::int32_t id) {
    for (const ObjectKind& kind : kObjects) {
        if (kind.Id == id) return &kind;
    }
    return nullptr;
}

struct RawChunk {
    std::int32_t Id = 0;
    std::vector<std::uint8_t> Bytes;
};

// The chunks of a record and its closing 00, taking exactly what the
// stream holds up to `end`; nothing when the bytes are not such a record.
std::optional<std::vector<RawChunk>> SplitRecord(ByteStream& stream, std::size_t end) {
    std::vector<RawChunk> chunks;
    try {
        while (stream.Position() < end) {
            const std::int32_t id = ReadCompressedInt(stream);
            // A zero id is the record's closing 00. The bytes 01 01 05 00, for example, give chunk
            // 1 holding the byte 05 and stop at position 4. The stream is left just past the 00,
            // which lets ListJson carry on with the next item.
            if (id == 0) return stream.Position() <= end ? std::optional(chunks) : std::nullopt;
            const std::int32_t length = ReadCompressedInt(stream);
            // The declared length must fit in the bytes left before `end`. The std::min keeps the
            // subtraction from wrapping when the id and length reads ran past `end`.
            if (id < 0 || length < 0 || static_cast<std::size_t>(length) > end - std::min(end, stream.Position())) {
                return std::nullopt;
            }
            RawChunk chunk{id, {}};
            chunk.Bytes.resize(static_cast<std::size_t>(length));
            stream.Read(chunk.Bytes.data(), chunk.Bytes.size());
            chunks.push_back(std::move(chunk));
        }
    } catch (const EReadError&) {
    }
    // Running out of bytes before a closing 00, or failing a read, means the bytes are not a
    // record.
    return std::nullopt;
}

Json ChunksToJson(const std::vector<RawChunk>& chunks) {
    Json array = Json::array();
    for (const RawChunk& chunk : chunks) array.push_back(Json{{"id", chunk.Id}, {"hex", ToHex(chunk.Bytes)}});
    return array;
}

// The record's chunks as JSON, or nothing unless writing them back gives
// exactly `payload`.
std::optional<Json> RecordJson(std::span<const std::uint8_t> payload) {
    ByteStream stream = ByteStream::Over(payload);
    auto chunks = SplitRecord(stream, payload.size());
    // Bytes left over after the closing 00 mean the payload is not a single record, so DumpSave
    // shows it as hex.
    if (!chunks || stream.Position() != payload.size()) return std::nullopt;
    return ChunksToJson(*chunks);
}

std::optional<Json> ListJson(std::span<const std::uint8_t> payload) {
    ByteStream stream = ByteStream::Over(payload);
    Json items = Json::array();
    try {
        const std::int32_t count = ReadCompressedInt(stream);
        // Each item takes at least its id byte and its closing 00, so a count larger than the
        // payload's byte count cannot be real. Rejecting it also stops a huge loop.
        if (count < 0 || static_cast<std::size_t>(count) > payload.size()) return std::nullopt;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t id = ReadCompressedInt(stream);
            // Each item is split against the end of the whole payload, starting where the previous
            // item's 00 left the stream.
            auto chunks = SplitRecord(stream, payload.size());
            if (!chunks) return std::nullopt;
            items.push_back(Json{{"id", id}, {"chunks", ChunksToJson(*chunks)}});
        }
    } catch (const EReadError&) {
        return std::nullopt;
    }
    if (stream.Position() != payload.size()) return std::nullopt;
    return items;
}

// Mirrors SplitRecord: each {id, hex} entry is written as id, length and bytes, then the closing
// 00. An empty array writes only the 00.
void WriteChunks(ByteStream& stream, const Json& chunks, const std::string& path) {
    if (!chunks.is_array()) throw JsonFormatError(path + ": expected an array");
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const Json& chunk = chunks[i];
        const std::string at = path + "[" + std::to_string(i) + "]";
        if (!chunk.is_object() || !chunk.contains("id") || !chunk["id"].is_number_integer() || !chunk.contains("hex") ||
            !chunk["hex"].is_string()) {
            throw JsonFormatError(at + ": expected {\"id\": n, \"hex\": \"...\"}");
        }
        const std::vector<std::uint8_t> bytes = FromHex(chunk["hex"].get<std::string>(), at + ".hex");
        WriteCompressedInt(stream, chunk["id"].get<std::int32_t>());
        WriteCompressedInt(stream, static_cast<std::int32_t>(bytes.size()));
        stream.Write(bytes.data(), bytes.size());
    }
    stream.WriteU8(0);
}

std::int32_t IdOf(const Json& json, const std::string& path) {
    if (!json.is_object() || !json.contains("id") || !json["id"].is_number_integer()) {
        throw JsonFormatError(path + ": expected an object with an integer \"id\"");
    }
    return json["id"].get<std::int32_t>();
}

std::vector<std::uint8_t> PayloadFromJson(const Json& chunk, const std::string& path) {
    ByteStream stream;
    // The keys are tried in the order hex, header, chunks, items, and the first one present wins;
    // an entry holding both "hex" and "chunks" is written from its hex.
    if (chunk.contains("hex")) {
        if (!chunk["hex"].is_string()) throw JsonFormatError(path + ".hex: expected a string");
        return FromHex(chunk["hex"].get<std::string>(), path + ".hex");
    }
    if (chunk.contains("header")) {
        TLcfgSaveHeader header;
        RecordFromJson(chunk["header"], header, path + ".header");
        return header.SaveToBytes();
    }
    if (chunk.contains("chunks")) {
        WriteChunks(stream, chunk["chunks"], path + ".chunks");
        return stream.TakeBytes();
    }
    if (chunk.contains("items")) {
        const Json& items = chunk["items"];
        if (!items.is_array()) throw JsonFormatError(path + ".items: expected an array");
        // Mirrors ListJson: the item count, then each item's id followed by its chunk record.
        WriteCompressedInt(stream, static_cast<std::int32_t>(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string at = path + ".items[" + std::to_string(i) + "]";
            WriteCompressedInt(stream, IdOf(items[i], at));
            if (!items[i].contains("chunks")) throw JsonFormatError(at + ": expected \"chunks\"");
            WriteChunks(stream, items[i]["chunks"], at + ".chunks");
        }
        return stream.TakeBytes();
    }
    throw JsonFormatError(path + ": expected \"header\", \"chunks\", \"items\" or \"hex\"");
}

// The top-level chunks of a save file, in file order.
std::vector<RawChunk> SplitFile(std::span<const std::uint8_t> bytes) {
    // The layout check runs before any reading of the bytes.
    TLcfgSaveData::CheckLayout(bytes);
    ByteStream stream = ByteStream::Over(bytes);
    (void)ReadLcfString(stream);
    std::vector<RawChunk> chunks;
    // Top-level chunks run to the end of the file and, unlike records, have no closing 00.
    while (stream.Remaining() > 0) {
        RawChunk chunk;
        chunk.Id = ReadCompressedInt(stream);
        chunk.Bytes.resize(static_cast<std::size_t>(ReadCompressedInt(stream)));
        stream.Read(chunk.Bytes.data(), chunk.Bytes.size());
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

}  // namespace

Json DumpSave(std::span<const std::uint8_t> bytes) {
    Json chunks = Json::array();
    for (const RawChunk& chunk : SplitFile(bytes)) {
        Json entry = {{"id", chunk.Id}};
        const ObjectKind* kind = KindOf(chunk.Id);
        if (kind != nullptr) entry["object"] = kind->Name;
        std::optional<Json> content;
        const char* member = nullptr;
        // Chunk 100 goes through TLcfgSaveHeader and is kept as JSON only when SaveToBytes
        // reproduces the exact bytes; a read error or any difference leaves it as hex.
        if (kind != nullptr && kind->Id == 100) {
            TLcfgSaveHeader header;
            try {
                ByteStream stream = ByteStream::Over(chunk.Bytes);
                header.LoadFromStream(stream);
                if (header.SaveToBytes() == chunk.Bytes) {
                    content = RecordToJson(header);
                    member = "header";
                }
            } catch (const EReadError&) {
            }
        } else if (kind != nullptr) {
            content = kind->IsList ? ListJson(chunk.Bytes) : RecordJson(chunk.Bytes);
            member = kind->IsList ? "items" : "chunks";
        }
        // Every chunk appears in the output: an unknown id or a failed parse still yields its hex.
        if (content) {
            entry[member] = std::move(*content);
        } else {
            entry["hex"] = ToHex(chunk.Bytes);
        }
        chunks.push_back(std::move(entry));
    }
    return Json{{"format", "save"}, {"chunks", std::move(chunks)}};
}

std::vector<std::uint8_t> BuildSave(const Json& json) {
    // Only "format" and "chunks" are accepted at the top level; the value of "format" is not
    // checked.
    for (const auto& [name, value] : json.items()) {
        if (name != "format" && name != "chunks") throw JsonFormatError(name + ": no such part of a save file");
    }
    if (!json.contains("chunks") || !json["chunks"].is_array()) throw JsonFormatError("chunks: expected an array");
    ByteStream stream;
    WriteLcfString(stream, TLcfgSaveData::kSignature);
    const Json& chunks = json["chunks"];
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const std::string path = "chunks[" + std::to_string(i) + "]";
        const std::int32_t id = IdOf(chunks[i], path);
        if (id < 1) throw JsonFormatError(path + ".id: chunk ids start at 1");
        const std::vector<std::uint8_t> payload = PayloadFromJson(chunks[i], path);
        WriteCompressedInt(stream, id);
        WriteCompressedInt(stream, static_cast<std::int32_t>(payload.size()));
        stream.Write(payload.data(), payload.size());
    }
    return stream.TakeBytes();
}

namespace {

// Reads the first chunk with this id as one compressed integer. It returns `fallback` when no such
// chunk exists or the read fails, so the party's map id (chunk 11) becomes 0 when absent, and
// checkMap skips 0.
std::int32_t IntegerChunk(const std::vector<RawChunk>& chunks, std::int32_t id, std::int32_t fallback) {
    for (const RawChunk& chunk : chunks) {
        if (chunk.Id != id) continue;
        try {
            ByteStream stream = ByteStream::Over(chunk.Bytes);
            return ReadCompressedInt(stream);
        } catch (const EReadError&) {
            return fallback;
        }
    }
    return fallback;
}

const std::vector<std::uint8_t>* BufferChunk(const std::vector<RawChunk>& chunks, std::int32_t id) {
    for (const RawChunk& chunk : chunks) {
        if (chunk.Id == id) return &chunk.Bytes;
    }
    return nullptr;
}

// Gives an empty list when the payload is not a record, so the checks that use it find nothing.
std::vector<RawChunk> RecordChunks(const std::vector<std::uint8_t>& payload) {
    ByteStream stream = ByteStream::Over(payload);
    return SplitRecord(stream, payload.size()).value_or(std::vector<RawChunk>{});
}

// Built on ListJson, so a list that fails to parse anywhere yields no ids at all.
std::vector<std::int32_t> ListIds(const std::vector<std::uint8_t>& payload) {
    std::vector<std::int32_t> ids;
    const std::optional<Json> items = ListJson(payload);
    if (!items) return ids;
    for (const Json& item : *items) ids.push_back(item["id"].get<std::int32_t>());
    return ids;
}

// Each teleport element's id with the map id it stores (chunk 1). The stored
// id is what teleporting uses; the element's key may have shifted.
std::vector<std::pair<std::int32_t, std::int32_t>> TeleportMaps(const std::vector<std::uint8_t>& payload) {
    std::vector<std::pair<std::int32_t, std::int32_t>> maps;
    ByteStream stream = ByteStream::Over(payload);
    try {
        const std::int32_t count = ReadCompressedInt(stream);
        if (count < 0 || static_cast<std::size_t>(count) > payload.size()) return maps;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t id = ReadCompressedInt(stream);
            const auto chunks = SplitRecord(stream, payload.size());
            if (!chunks) return maps;
            // An element without chunk 1 is given map id 0.
            maps.emplace_back(id, IntegerChunk(*chunks, 1, 0));
        }
    } catch (const EReadError&) {
    }
    return maps;
}

// Reads up to `count` little-endian 16-bit values and stops where the buffer ends. The bytes 03 00
// 0A 01 with count 2 give 3 and 266; a null buffer or a negative count gives none.
std::vector<std::int32_t> U16s(const std::vector<std::uint8_t>* bytes, std::int32_t count) {
    std::vector<std::int32_t> values;
    if (bytes == nullptr) return values;
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(count, 0)) && 2 * i + 1 < bytes->size(); ++i) {
        values.push_back((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
    }
    return values;
}

}  // namespace

int CheckSaveIds(std::span<const std::uint8_t> bytes, const TLcfGameDatabase& database, const TLcfMapIndex& mapTree,
                 std::ostream& out) {
    int problems = 0;
    const auto report = [&](const std::string& what, std::int32_t id) {
        out << what << " " << id << ": not in the game\n";
        ++problems;
    };
    const auto checkMap = [&](const char* who, std::int32_t mapId) {
        // Map id 0 counts as unset and is not checked.
        if (mapId == 0) return;
        const TLcfMapIndexItem* entry = mapTree.Find(mapId);
        // For these positions an area counts as missing, just as an unknown id does.
        if (entry == nullptr || entry->IsArea()) report(std::string(who) + " map", mapId);
    };
    // A target on an area leads to the area's parent map.
    const auto checkDestination = [&](const char* who, std::int32_t mapId) {
        std::int32_t current = mapId;
        // At most Count() + 1 steps up the ParentId chain, so a chain that loops ends the search.
        // A missing entry, or a chain that never reaches a map, is reported. An area whose parent
        // is a map passes.
        for (int steps = 0; steps <= mapTree.Count(); ++steps) {
            const TLcfMapIndexItem* entry = mapTree.Find(current);
            if (entry == nullptr) break;
            if (!entry->IsArea()) return;
            current = entry->ParentId;
        }
        report(std::string(who) + " map", mapId);
    };
    for (const RawChunk& chunk : SplitFile(bytes)) {
        switch (chunk.Id) {
            // Chunk 11 of the party and vehicle records holds the map id checked here.
            case 104: checkMap("party", IntegerChunk(RecordChunks(chunk.Bytes), 11, 0)); break;
            case 105: checkMap("boat", IntegerChunk(RecordChunks(chunk.Bytes), 11, 0)); break;
            case 106: checkMap("ship", IntegerChunk(RecordChunks(chunk.Bytes), 11, 0)); break;
            case 107: checkMap("airship", IntegerChunk(RecordChunks(chunk.Bytes), 11, 0)); break;
            case 108:
                for (std::int32_t id : ListIds(chunk.Bytes)) {
                    if (database.Actors().Find(id) == nullptr) report("actor", id);
                }
                break;
            case 109: {
                const std::vector<RawChunk> fields = RecordChunks(chunk.Bytes);
                // Chunk 1 is the party size and chunk 2 its actor ids; chunk 11 is the item count
                // and chunk 12 the item ids, both as 16-bit values.
                for (std::int32_t id : U16s(BufferChunk(fields, 2), IntegerChunk(fields, 1, 0))) {
                    if (database.Actors().Find(id) == nullptr) report("party member", id);
                }
                for (std::int32_t id : U16s(BufferChunk(fields, 12), IntegerChunk(fields, 11, 0))) {
                    if (database.Items().Find(id) == nullptr) report("item", id);
                }
                break;
            }
            case 110:
                // The menu refuses a teleport or escape whose map is missing;
                // the author learns of it here.
                for (const auto& [id, mapId] : TeleportMaps(chunk.Bytes)) {
                    // Element 0 is the escape target, and it is skipped only while its map is also
                    // 0; any other element is checked even when its map is 0.
                    if (id == 0 && mapId == 0) continue;
                    checkDestination(id == 0 ? "escape target" : "teleport target", mapId);
                }
                break;
            case 114:
                for (std::int32_t id : ListIds(chunk.Bytes)) {
                    if (database.CommonEvents().Find(id) == nullptr) report("common event", id);
                }
                break;
            default: break;
        }
    }
    return problems;
}

}  // namespace vandrel::kit
