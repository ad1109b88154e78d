/*
 * Writes and reads a save file as a signature followed by top-level chunks. Each chunk is a
 * compressed id, a compressed payload length and the payload. TLcfgSaveData keeps one TSavedObject
 * slot per chunk id from 100 to 114. SaveToStream serialises each slot into a scratch buffer so
 * its length can be written before it, and LoadFromStream hands each known chunk a stream cut to
 * its own payload. CheckLayout, HeaderEnd and ReadHeader work on raw bytes without any objects, so
 * a slot list can show a header without loading the whole file.
 */
#include "state/SaveData.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"

namespace vandrel {

namespace {
// Static, so the reference that FaceName returns for an out-of-range member stays valid after the
// call.
const std::string kNoFace;
}

// Maps each sub-chunk id of the header to the field it holds; an id with no case is ignored. Face
// pairs use ids 21 to 28: for member m (0 to 3) the name is 21 + 2m and the index is 22 + 2m, so
// member 2 uses 25 and 26. The third parameter is unnamed and not used.
void TLcfgSaveHeader::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Double(&Time, 0.0, "time"); break;
        case 11: data.String(&Name, true, "name"); break;
        case 12: data.Integer(&Level, 0, "level"); break;
        case 13: data.Integer(&Hp, 0, "hp"); break;
        case 21: data.String(&faceNames_[0], true, "face1Name"); break;
        case 22: data.Integer(&faceIndexes_[0], 0, "face1Index"); break;
        case 23: data.String(&faceNames_[1], true, "face2Name"); break;
        case 24: data.Integer(&faceIndexes_[1], 0, "face2Index"); break;
        case 25: data.String(&faceNames_[2], true, "face3Name"); break;
        case 26: data.Integer(&faceIndexes_[2], 0, "face3Index"); break;
        case 27: data.String(&faceNames_[3], true, "face4Name"); break;
        case 28: data.Integer(&faceIndexes_[3], 0, "face4Index"); break;
        default: break;
    }
}

void TLcfgSaveHeader::Reset() {
    Time = 0.0;
    Name.clear();
    Level = 0;
    Hp = 0;
    for (auto& name : faceNames_) name.clear();
    faceIndexes_.fill(0);
}

// The range is checked before the cast to size_t, so a negative member such as -1 returns kNoFace
// rather than wrapping to a huge index.
const std::string& TLcfgSaveHeader::FaceName(int member) const {
    if (member < 0 || member >= kFaceCount) return kNoFace;
    return faceNames_[static_cast<std::size_t>(member)];
}

std::int32_t TLcfgSaveHeader::FaceIndex(int member) const {
    if (member < 0 || member >= kFaceCount) return 0;
    return faceIndexes_[static_cast<std::size_t>(member)];
}

// An out-of-range member changes nothing, which matches FaceName and FaceIndex reporting empty and
// 0 for it.
void TLcfgSaveHeader::SetFace(int member, const std::string& name, std::int32_t index) {
    if (member < 0 || member >= kFaceCount) return;
    faceNames_[static_cast<std::size_t>(member)] = name;
    faceIndexes_[static_cast<std::size_t>(member)] = index;
}

// The header is linked by reference under chunk 100, so header_ is what saving writes and loading
// fills. A later Create or Refer under Header would replace this link.
TLcfgSaveData::TLcfgSaveData() { Refer(TSavedObjectId::Header, header_); }

// True only when all fifteen slots are filled; otherwise SaveToStream throws at the first empty
// slot.
bool TLcfgSaveData::Complete() const {
    return std::all_of(objects_.begin(), objects_.end(), [](const auto& object) { return object != nullptr; });
}

void TLcfgSaveData::ResetAll() {
    for (const auto& object : objects_) {
        if (object) object->Reset();
    }
}

// Each object goes into a reusable scratch stream first because its chunk length must come before
// its payload. Slot i is written as chunk 100 + i, so slot 14 becomes 114. An empty slot throws
// after the earlier chunks are already in `stream`.
void TLcfgSaveData::SaveToStream(ByteStream& stream) {
    WriteLcfString(stream, kSignature);
    ByteStream scratch;
    for (int i = 0; i < kObjectCount; ++i) {
        TSavedObject* object = objects_[static_cast<std::size_t>(i)].get();
        if (object == nullptr) throw Exception("Save data incomplete");
        scratch.Clear();
        object->SaveToStream(scratch);
        WriteCompressedInt(stream, kFirstChunk + i);
        WriteCompressedInt(stream, static_cast<std::int32_t>(scratch.Size()));
        stream.Write(scratch.Bytes().data(), scratch.Size());
    }
}

std::vector<std::uint8_t> TLcfgSaveData::SaveToBytes() {
    ByteStream stream;
    SaveToStream(stream);
    return stream.TakeBytes();
}

namespace {

// After reading the string, the position must be exactly strlen + 1, which is 12 for the
// 11-character signature, so a matching text read with a different length does not pass. Any
// failure is reported at offset 0.
void ReadSignature(ByteStream& stream) {
    const std::size_t length = std::strlen(TLcfgSaveData::kSignature);
    if (ReadLcfString(stream) != TLcfgSaveData::kSignature || stream.Position() != length + 1) {
        RaiseReadErrorAt(0, "not a save file");
    }
}

// The payload of the chunk starting at the stream's position: its id, and
// its bounds checked against the end of the stream.
struct ChunkBounds {
    std::int32_t Id = 0;
    std::size_t Start = 0;
    std::size_t End = 0;
};

// `at` marks the chunk's first byte, so errors point at the id rather than the payload. The length
// is compared with what remains after both integers: with 10 bytes left, length 10 is accepted and
// 11 raises.
ChunkBounds ReadChunkBounds(ByteStream& stream) {
    const std::size_t at = stream.Position();
    ChunkBounds chunk;
    chunk.Id = ReadCompressedInt(stream);
    const std::int32_t length = ReadCompressedInt(stream);
    if (chunk.Id < 1) RaiseReadErrorAt(at, "chunk id below 1");
    if (length < 0 || static_cast<std::size_t>(length) > stream.Remaining()) {
        RaiseReadErrorAt(at, "chunk runs past the end of the file");
    }
    chunk.Start = stream.Position();
    chunk.End = chunk.Start + static_cast<std::size_t>(length);
    return chunk;
}

}  // namespace

void TLcfgSaveData::LoadFromStream(ByteStream& stream) {
    ReadSignature(stream);
    while (stream.Remaining() > 0) {
        const ChunkBounds chunk = ReadChunkBounds(stream);
        // Ids outside 100..114 give an index outside 0..14, for example id 99 gives -1; their
        // chunks are passed over.
        const std::int32_t index = chunk.Id - kFirstChunk;
        if (index >= 0 && index < kObjectCount) {
            if (TSavedObject* object = objects_[static_cast<std::size_t>(index)].get()) {
                // The object reads only its own bytes: a payload that claims
                // more than its chunk holds fails instead of reading on into
                // the next object.
                ByteStream payload =
                    ByteStream::Over(std::span<const std::uint8_t>(stream.Take(chunk.End - chunk.Start),
                                                                   chunk.End - chunk.Start));
                object->LoadFromStream(payload);
                if (ObjectLoaded) ObjectLoaded(static_cast<TSavedObjectId>(chunk.Id));
            }
        }
        // Moving to chunk.End, whatever the object consumed, keeps the reader aligned on the next
        // chunk, including after a skipped chunk or a short read.
        stream.SetPosition(chunk.End);
    }
    if (LoadingFinished) LoadingFinished();
}

// Walks only the chunk headers and never reads a payload, so every chunk is bounds-checked but
// none is decoded.
void TLcfgSaveData::CheckLayout(std::span<const std::uint8_t> file) {
    ByteStream stream = ByteStream::Over(file);
    ReadSignature(stream);
    while (stream.Remaining() > 0) stream.SetPosition(ReadChunkBounds(stream).End);
}

// `firstBytes` needs only the signature and the first chunk's two integers; the length is not
// checked against them, so the result may exceed firstBytes.size(). Example: if the integers end
// at 14 and the length is 40, the result is 54.
std::size_t TLcfgSaveData::HeaderEnd(std::span<const std::uint8_t> firstBytes) {
    ByteStream stream = ByteStream::Over(firstBytes);
    ReadSignature(stream);
    const std::size_t at = stream.Position();
    const std::int32_t id = ReadCompressedInt(stream);
    const std::int32_t length = ReadCompressedInt(stream);
    if (id != kFirstChunk || length < 0) RaiseReadErrorAt(at, "the file does not begin with its header");
    return stream.Position() + static_cast<std::size_t>(length);
}

void TLcfgSaveData::ReadHeader(std::span<const std::uint8_t> file, TLcfgSaveHeader& header) {
    // The header is cleared before reading so that, on any exception and not only EReadError, the
    // catch can leave it reset and rethrow.
    header.Reset();
    try {
        const std::size_t end = HeaderEnd(file);
        // HeaderEnd does not compare the length with the file, so this check keeps the payload
        // inside `file`.
        if (end > file.size()) RaiseReadErrorAt(file.size(), "header chunk runs past the end of the file");
        // The payload lies just before `end`; HeaderEnd has checked its bounds.
        ByteStream scan = ByteStream::Over(file.first(end));
        // The signature, id and length are read again only to find where the payload starts.
        // `scan` is cut at `end`, so it cannot reach later chunks.
        ReadSignature(scan);
        (void)ReadCompressedInt(scan);
        (void)ReadCompressedInt(scan);
        // The payload span runs exactly from the current position to `end`, so the header cannot
        // read into the next chunk.
        ByteStream payload = ByteStream::Over(file.subspan(scan.Position(), end - scan.Position()));
        header.LoadFromStream(payload);
    } catch (...) {
        header.Reset();
        throw;
    }
}

}  // namespace vandrel
