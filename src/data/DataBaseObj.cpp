#include "data/DataBaseObj.h"

#include <algorithm>
#include <filesystem>

#include "platform/Exception.h"

namespace vandrel {

namespace {

TLcfGameDatabase::TopLevelObject MakeObject(std::int32_t id, const char* name, TCatalog& list) {
    return {id, name, &list, nullptr};
}

TLcfGameDatabase::TopLevelObject MakeObject(std::int32_t id, const char* name, TCatalogBaseItem& record) {
    return {id, name, nullptr, &record};
}

}  // namespace

TLcfGameDatabase::TLcfGameDatabase() {
    Reset();
}

std::vector<TLcfGameDatabase::TopLevelObject> TLcfGameDatabase::Objects() {
    std::vector<TopLevelObject> objects;
#define VANDREL_DATABASE_ENTRY(id, type, accessor, key) objects.push_back(MakeObject(id, key, accessor##_));
    VANDREL_DATABASE_OBJECTS(VANDREL_DATABASE_ENTRY)
#undef VANDREL_DATABASE_ENTRY
    std::sort(objects.begin(), objects.end(),
              [](const TopLevelObject& a, const TopLevelObject& b) { return a.Id < b.Id; });
    return objects;
}

void TLcfGameDatabase::Reset() {
    for (const TopLevelObject& object : Objects()) {
        if (object.List != nullptr) {
            object.List->Clear();
            object.List->Obtain(1);
        } else {
            object.Record->Reset();
        }
    }
    stamp_ = {};
}

void TLcfGameDatabase::Load(const std::string& gameFolder) {
    // Games copied from Windows may carry the name in any letter case.
    std::string path = platform::FindFileIgnoringCase(gameFolder, kFileName);
    if (path.empty()) path = (std::filesystem::path(gameFolder) / kFileName).string();
    LoadFile(path);
}

void TLcfGameDatabase::LoadFile(const std::string& path) {
    const platform::FileStamp stamp = platform::StampOf(path);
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

void TLcfGameDatabase::Parse(ByteStream& stream) {
    if (ReadLcfString(stream) != kHeader) throw EReadError("not a database file");
    const std::vector<TopLevelObject> objects = Objects();
    while (stream.Position() < stream.Size()) {
        const std::size_t chunkStart = stream.Position();
        const std::int32_t id = ReadCompressedInt(stream);
        const std::int32_t length = ReadCompressedInt(stream);
        if (length < 0 || static_cast<std::size_t>(length) > stream.Remaining()) {
            throw EReadError("offset " + std::to_string(chunkStart) + ": top-level chunk " + std::to_string(id) +
                             " declares length " + std::to_string(length));
        }
        const std::size_t end = stream.Position() + static_cast<std::size_t>(length);
        auto object = std::find_if(objects.begin(), objects.end(),
                                   [id](const TopLevelObject& candidate) { return candidate.Id == id; });
        if (object != objects.end()) {
            if (object->List != nullptr) {
                object->List->LoadFromStream(stream);
            } else {
                object->Record->LoadFromStream(stream);
            }
        }
        // An object that read past its declared end leaves the reader where
        // it stopped; the reader never steps back.
        if (stream.Position() < end) stream.SetPosition(end);
    }
}

std::vector<std::uint8_t> TLcfGameDatabase::SaveToBytes(SaveCounterMode mode) {
    if (mode == SaveCounterMode::Increase) ++System_.SaveCounter;
    // Per-id arrays never run past the database's own states and attributes.
    Actors_.CutIdArrays(States_.Count(), Attributes_.Count());
    Skills_.CutIdArrays(States_.Count(), Attributes_.Count());
    Items_.CutIdArrays(States_.Count(), Attributes_.Count());
    Monsters_.CutIdArrays(States_.Count(), Attributes_.Count());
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
