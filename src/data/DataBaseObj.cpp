/*
 * Reads and writes the game database file, which is a header string followed by top-level chunks,
 * each holding an id, a length and the payload of one list or record. Objects() expands the object
 * table macro into one entry per object, sorted by id, and Reset, Parse and SaveToBytes all walk
 * that list. Parse checks the header, then tries to load large files with each object's chunk on
 * its own thread. If that declines, it rewinds to the first chunk and reads the chunks one after
 * another. LoadFile remembers the file's stamp, so the same file loads again without a reset
 * first.
 */
#include "data/DataBaseObj.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/Exception.h"
#include "platform/Parallel.h"

namespace vandrel {

namespace {

// Overload resolution on the member's type decides whether an entry fills List or Record, so each
// entry gets exactly one of the two pointers.
TLcfGameDatabase::TopLevelObject MakeObject(std::int32_t id, const char* name, TCatalog& list) {
    return {id, name, &list, nullptr};
}

TLcfGameDatabase::TopLevelObject MakeObject(std::int32_t id, const char* name, TCatalogBaseItem& record) {
    return {id, name, nullptr, &record};
}

}  // namespace

TLcfGameDatabase::TLcfGameDatabase() { Reset(); }

std::vector<TLcfGameDatabase::TopLevelObject> TLcfGameDatabase::Objects() {
    std::vector<TopLevelObject> objects;
// accessor##_ pastes the member name, so Actors becomes Actors_. Entries come out in table order,
// and the sort below restores id order even if table lines are moved.
#define VANDREL_DATABASE_ENTRY(id, type, accessor, key) objects.push_back(MakeObject(id, key, accessor##_));
    VANDREL_DATABASE_OBJECTS(VANDREL_DATABASE_ENTRY)
#undef VANDREL_DATABASE_ENTRY
    std::sort(objects.begin(), objects.end(),
              [](const TopLevelObject& a, const TopLevelObject& b) { return a.Id < b.Id; });
    return objects;
}

void TLcfGameDatabase::Reset() {
    // Lists are emptied before Obtain(1), so the one element left is fresh and holds no earlier
    // contents; records reset themselves.
    for (const TopLevelObject& object : Objects()) {
        if (object.List != nullptr) {
            object.List->Clear();
            object.List->Obtain(1);
        } else {
            object.Record->Reset();
        }
    }
    // With the stamp cleared, the next LoadFile differs from it and resets again, even for the
    // same file.
    stamp_ = {};
}

void TLcfGameDatabase::Load(const std::string& gameFolder) {
    // Games copied from Windows may carry the name in any letter case.
    std::string path = platform::FindFileIgnoringCase(gameFolder, kFileName);
    // An empty result falls back to the name joined to the folder, and LoadFile then fails on that
    // path if it cannot be read.
    if (path.empty()) path = (std::filesystem::path(gameFolder) / kFileName).string();
    LoadFile(path);
}

void TLcfGameDatabase::LoadFile(const std::string& path) {
    const platform::FileStamp stamp = platform::StampOf(path);
    // Only a changed stamp resets. With the same stamp, objects present in the file are loaded
    // over their current contents, and objects absent from it keep what they held.
    if (!(stamp == stamp_)) {
        Reset();
        stamp_ = stamp;
    }
    try {
        ByteStream stream = ByteStream::FromFile(path);
        Parse(stream);
    } catch (...) {
        // A half-loaded database must not pass for the file next time.
        stamp_ = {};
        throw;
    }
}

void TLcfGameDatabase::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    Reset();
    ByteStream stream = ByteStream::Over(bytes);
    Parse(stream);
}

// bodyStart is taken after the header so the in-order pass can restart at the first chunk after
// the side-by-side attempt has moved the stream.
void TLcfGameDatabase::Parse(ByteStream& stream) {
    if (ReadLcfString(stream) != kHeader) throw EReadError("not a database file");
    const std::vector<TopLevelObject> objects = Objects();
    const std::size_t bodyStart = stream.Position();
    if (ParseSideBySide(stream, objects)) return;
    stream.SetPosition(bodyStart);
    ParseInOrder(stream, objects);
}

namespace {

// Below this a database loads faster than helper threads start.
constexpr std::size_t SideBySideMinimumBytes = 256 * 1024;

// Object points into the objects vector that Parse keeps alive for the whole load, and Payload
// views bytes taken from the stream.
struct ObjectChunk {
    const TLcfGameDatabase::TopLevelObject* Object;
    std::span<const std::uint8_t> Payload;
};

// The chunk of each known object, largest first, or nothing when the chunks
// do not exactly fill the rest of the file or an object has two.
std::optional<std::vector<ObjectChunk>> ChunksOfObjects(ByteStream& stream,
                                                        const std::vector<TLcfGameDatabase::TopLevelObject>& objects) {
    std::vector<ObjectChunk> chunks;
    while (stream.Remaining() > 0) {
        const std::int32_t id = ReadCompressedInt(stream);
        const std::int32_t length = ReadCompressedInt(stream);
        // The length is checked against the bytes remaining before Take, so a corrupt length
        // declines instead of reading past the end.
        if (length < 0 || static_cast<std::size_t>(length) > stream.Remaining()) return std::nullopt;
        const std::uint8_t* payload = stream.Take(static_cast<std::size_t>(length));
        const auto object =
            std::find_if(objects.begin(), objects.end(), [id](const auto& candidate) { return candidate.Id == id; });
        // Chunks with ids missing from the table are skipped, as ParseInOrder also skips them.
        if (object == objects.end()) continue;
        // A repeated id declines, because two threads would load the same object at once; the
        // in-order pass loads such chunks one after the other.
        if (std::any_of(chunks.begin(), chunks.end(), [&](const ObjectChunk& chunk) { return chunk.Object->Id == id; }))
            return std::nullopt;
        chunks.push_back({&*object, {payload, static_cast<std::size_t>(length)}});
    }
    // The chunks are sorted largest payload first, and this order is the index order handed to
    // ForEachInParallel.
    std::sort(chunks.begin(), chunks.end(),
              [](const ObjectChunk& a, const ObjectChunk& b) { return a.Payload.size() > b.Payload.size(); });
    return chunks;
}

void LoadObject(const TLcfGameDatabase::TopLevelObject& object, ByteStream& stream) {
    if (object.List != nullptr) {
        object.List->LoadFromStream(stream);
    } else {
        object.Record->LoadFromStream(stream);
    }
}

}  // namespace

bool TLcfGameDatabase::ParseSideBySide(ByteStream& stream, const std::vector<TopLevelObject>& objects) {
    // Example: a 100 KiB body is below the 262,144-byte minimum and goes straight to the in-order
    // pass.
    if (stream.Remaining() < SideBySideMinimumBytes) return false;
    std::optional<std::vector<ObjectChunk>> chunks;
    try {
        chunks = ChunksOfObjects(stream, objects);
    } catch (const EReadError&) {
        return false;
    }
    if (!chunks) return false;
    try {
        // Each index reads through its own ByteStream over its own payload, so the threads share
        // no reader, and each index loads a distinct object because duplicate ids were rejected.
        platform::ForEachInParallel(chunks->size(), [&](std::size_t index) {
            const ObjectChunk& chunk = (*chunks)[index];
            ByteStream payload = ByteStream::Over(chunk.Payload);
            LoadObject(*chunk.Object, payload);
        });
    } catch (const std::exception&) {
        // A failed object declines instead of raising. Parse then rereads every chunk in order,
        // and any error raised by that pass is the one the caller sees.
        return false;
    }
    return true;
}

void TLcfGameDatabase::ParseInOrder(ByteStream& stream, const std::vector<TopLevelObject>& objects) {
    while (stream.Position() < stream.Size()) {
        const std::size_t chunkStart = stream.Position();
        const std::int32_t id = ReadCompressedInt(stream);
        const std::int32_t length = ReadCompressedInt(stream);
        // Unlike the side-by-side check, a bad length here raises, with the chunk's offset and id
        // in the message.
        if (length < 0 || static_cast<std::size_t>(length) > stream.Remaining()) {
            throw EReadError("offset " + std::to_string(chunkStart) + ": top-level chunk " + std::to_string(id) +
                             " declares length " + std::to_string(length));
        }
        // end is computed before loading because loading moves the reader.
        const std::size_t end = stream.Position() + static_cast<std::size_t>(length);
        auto object = std::find_if(objects.begin(), objects.end(),
                                   [id](const TopLevelObject& candidate) { return candidate.Id == id; });
        if (object != objects.end()) LoadObject(*object, stream);
        // An object that read past its declared end leaves the reader where
        // it stopped; the reader never steps back.
        if (stream.Position() < end) stream.SetPosition(end);
    }
}

std::vector<std::uint8_t> TLcfGameDatabase::SaveToBytes(SaveCounterMode mode) {
    // The counter is raised before writing, so both the saved file and the in-memory system record
    // hold the new value.
    if (mode == SaveCounterMode::Increase) ++System_.SaveCounter;
    // Per-id arrays never run past the database's own states and attributes.
    Actors_.CutIdArrays(States_.Count(), Attributes_.Count());
    Skills_.CutIdArrays(States_.Count(), Attributes_.Count());
    Items_.CutIdArrays(States_.Count(), Attributes_.Count());
    Monsters_.CutIdArrays(States_.Count(), Attributes_.Count());
    // Each payload is built in a separate buffer because its length must be written before its
    // bytes. The buffer is cleared and reused for every object.
    ByteStream stream;
    WriteLcfString(stream, kHeader);
    ByteStream payload;
    for (const TopLevelObject& object : Objects()) {
        payload.Clear();
        if (object.List != nullptr) {
            object.List->SaveToStream(payload);
        } else {
            object.Record->SaveToStream(payload);
        }
        WriteCompressedInt(stream, object.Id);
        WriteCompressedInt(stream, static_cast<std::int32_t>(payload.Size()));
        stream.Write(payload.Bytes().data(), payload.Size());
    }
    return stream.TakeBytes();
}

void TLcfGameDatabase::Save(const std::string& path, SaveCounterMode mode) {
    platform::WriteWholeFile(path, SaveToBytes(mode));
}

}  // namespace vandrel
