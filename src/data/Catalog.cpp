/*
 * Implements the chunked record format and the lists that hold records. A record is a run of
 * chunks, each a compressed id, a compressed length and a payload, ended by id 0. A list is a
 * compressed count followed by id-and-record pairs. Records describe their chunks through
 * DescribeChunk: TChunkTable turns those descriptions into offsets so LoadChunks can store fields
 * directly, and saving walks the cached SavedChunkIds and leaves out fields still at their
 * defaults. Loading a list builds its elements, and those of every list nested in it, in one
 * TCatalogArena owned by the outermost list and handed down through the stream's LoadingArena.
 */
#include "data/Catalog.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/BitCast.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SpanReader.h"

namespace vandrel {

// ------------------------------------------------------ compressed integers

int CompressedIntSize(std::int32_t value) {
    // The value's 7-bit groups are counted as unsigned, so any negative value takes 5 bytes. For
    // example, 127 gives 1, 128 gives 2 (128 >> 7 is 1), and 16384 gives 3.
    const auto bits = static_cast<std::uint32_t>(value);
    int size = 1;
    for (int i = 1; i <= 4; ++i) {
        if ((bits >> (7 * i)) != 0) size = i + 1;
    }
    return size;
}

// Groups are written most significant first, with the high bit set on every byte but the last; 300
// becomes 0x82 0x2C. withLength puts the byte count in front, which makes the output an integer
// chunk's length and payload together.
void WriteCompressedInt(ByteStream& stream, std::int32_t value, bool withLength) {
    const auto bits = static_cast<std::uint32_t>(value);
    const int size = CompressedIntSize(value);
    // One length byte plus at most five groups.
    std::uint8_t bytes[6];
    int n = 0;
    if (withLength) bytes[n++] = static_cast<std::uint8_t>(size);
    for (int group = size - 1; group >= 0; --group) {
        auto byte = static_cast<std::uint8_t>((bits >> (7 * group)) & 0x7Fu);
        if (group != 0) byte |= 0x80u;
        bytes[n++] = byte;
    }
    stream.Write(bytes, static_cast<std::size_t>(n));
}

std::string ReadLcfString(ByteStream& stream) {
    const std::size_t start = stream.Position();
    const std::int32_t length = ReadCompressedInt(stream);
    // A compressed length whose top group is set decodes as a negative int32.
    if (length < 0) RaiseReadErrorAt(start, "negative string length " + std::to_string(length));
    // Checking here reports the shortfall as a "string" rather than a plain read.
    stream.Require(static_cast<std::size_t>(length), "string");
    const auto* bytes = reinterpret_cast<const char*>(stream.Take(static_cast<std::size_t>(length)));
    return std::string(bytes, static_cast<std::size_t>(length));
}

void WriteLcfString(ByteStream& stream, const std::string& text) {
    WriteCompressedInt(stream, static_cast<std::int32_t>(text.size()));
    stream.Write(text.data(), text.size());
}

// ---------------------------------------------------------- TCatalogBaseItem

namespace {

constexpr int kLastChunkId = 999;

// An integer chunk's value must lie inside its payload; a compressed integer
// running past the payload (possible only in a damaged chunk) is ignored like
// a fixed-size chunk of the wrong size, so the reader never has to step back.
std::optional<std::int32_t> ReadCompressedIntWithin(std::span<const std::uint8_t> payload) {
    // Decodes like ReadCompressed but never beyond the payload; bytes after the terminating one
    // are ignored. An empty payload, or one whose every byte has the high bit set, gives nullopt.
    std::uint32_t value = 0;
    for (const std::uint8_t byte : payload) {
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0) return static_cast<std::int32_t>(value);
    }
    return std::nullopt;
}

// What reading needs of a description: the field's kind, size and place.
struct PayloadTarget {
    TChunkKind Kind;
    bool FlagIsBool;
    std::int32_t Size;
    // The address of the field to fill, cast by Kind.
    void* Target;
};

// Reads a payload that holds no nested object; it lies wholly in memory, as
// the chunk's length was checked against the bytes left.
void ReadPlainPayload(const PayloadTarget& field, const std::uint8_t* bytes, std::size_t length) {
    switch (field.Kind) {
        case TChunkKind::ckInteger:
            // Most integer chunks hold one byte: a value below 128.
            if (length == 1) {
                // A lone byte with its high bit set never terminates, so the field keeps its
                // value.
                if ((bytes[0] & 0x80u) == 0) *static_cast<std::int32_t*>(field.Target) = bytes[0];
            } else if (auto value = ReadCompressedIntWithin({bytes, length})) {
                *static_cast<std::int32_t*>(field.Target) = *value;
            }
            break;
        // A fixed-size field is read only from a chunk of its size.
        case TChunkKind::ckFlag:
            // Compared as int64 so a negative Size never matches an unsigned length.
            if (static_cast<std::int64_t>(length) != field.Size || length < 1) break;
            if (field.FlagIsBool) {
                *static_cast<bool*>(field.Target) = bytes[0] != 0;
            } else {
                *static_cast<std::uint8_t*>(field.Target) = bytes[0];
            }
            break;
        case TChunkKind::ckDouble:
            if (static_cast<std::int64_t>(length) != field.Size || length < 8) break;
            *static_cast<double*>(field.Target) = platform::BitCast<double>(platform::LoadU64LE(bytes));
            break;
        case TChunkKind::ckBlock:
            // A block of any other length is ignored, and the field is left as it was.
            if (static_cast<std::int64_t>(length) == field.Size) std::memcpy(field.Target, bytes, length);
            break;
        case TChunkKind::ckBuffer:
            // Buffers and strings take a payload of any length, including zero.
            static_cast<std::vector<std::uint8_t>*>(field.Target)->assign(bytes, bytes + length);
            break;
        case TChunkKind::ckString:
            static_cast<std::string*>(field.Target)->assign(reinterpret_cast<const char*>(bytes), length);
            break;
        // This also covers ckNone: an undescribed chunk's payload is stepped over unread.
        default: break;
    }
}

bool IsLeftOut(const TCatalogVarData& data) {
    // True for chunks that are not saved: undescribed ones, and integers, flags and doubles equal
    // to their defaults. Strings are left out only when SkipIfEmpty is set and they are empty;
    // blocks, buffers, lists and records are always saved.
    switch (data.Kind) {
        case TChunkKind::ckNone: return true;
        case TChunkKind::ckInteger: return *static_cast<const std::int32_t*>(data.Target) == data.IntDefault;
        case TChunkKind::ckFlag: {
            const std::uint8_t byte = data.FlagIsBool ? (*static_cast<const bool*>(data.Target) ? 1 : 0)
                                                      : *static_cast<const std::uint8_t*>(data.Target);
            return byte == data.ByteDefault;
        }
        case TChunkKind::ckDouble: return *static_cast<const double*>(data.Target) == data.DoubleDefault;
        case TChunkKind::ckString: return data.SkipIfEmpty && static_cast<const std::string*>(data.Target)->empty();
        default: return false;
    }
}

void WriteSized(ByteStream& stream, const void* bytes, std::size_t size) {
    // The size is cast to int32 for the length prefix.
    WriteCompressedInt(stream, static_cast<std::int32_t>(size));
    stream.Write(bytes, size);
}

void SavePayload(ByteStream& stream, const TCatalogVarData& data, ByteStream& scratch) {
    // Writes one chunk's length and payload. A nested list or record is first saved into scratch,
    // because its length must precede it and is known only once it is encoded. Each nested
    // SaveToStream makes its own scratch, so reusing this one across chunks never clashes.
    switch (data.Kind) {
        case TChunkKind::ckInteger:
            WriteCompressedInt(stream, *static_cast<const std::int32_t*>(data.Target), true);
            break;
        case TChunkKind::ckFlag: {
            const std::uint8_t byte = data.FlagIsBool ? (*static_cast<const bool*>(data.Target) ? 1 : 0)
                                                      : *static_cast<const std::uint8_t*>(data.Target);
            WriteSized(stream, &byte, 1);
            break;
        }
        case TChunkKind::ckDouble: {
            // A double's length is always 8, followed by its eight little-endian bytes.
            WriteCompressedInt(stream, 8);
            stream.WriteDouble(*static_cast<const double*>(data.Target));
            break;
        }
        case TChunkKind::ckBlock: WriteSized(stream, data.Target, static_cast<std::size_t>(data.Size)); break;
        case TChunkKind::ckBuffer: {
            const auto& buffer = *static_cast<const std::vector<std::uint8_t>*>(data.Target);
            WriteSized(stream, buffer.data(), buffer.size());
            break;
        }
        case TChunkKind::ckString: WriteLcfString(stream, *static_cast<const std::string*>(data.Target)); break;
        case TChunkKind::ckList:
        case TChunkKind::ckRecord:
            scratch.Clear();
            if (data.Kind == TChunkKind::ckList) {
                static_cast<TCatalog*>(data.Target)->SaveToStream(scratch);
            } else {
                static_cast<TCatalogBaseItem*>(data.Target)->SaveToStream(scratch);
            }
            WriteSized(stream, scratch.Bytes().data(), scratch.Size());
            break;
        case TChunkKind::ckNone: break;
    }
}

}  // namespace

void TCatalogBaseItem::Assign(const TCatalogBaseItem& source) {
    // Copies by saving the source and loading the result. Fields left out at their defaults are
    // restored by the Reset inside LoadFromStream.
    if (&source == this) return;
    ByteStream scratch;
    // Saving only re-encodes derived forms; the source's content is unchanged.
    const_cast<TCatalogBaseItem&>(source).SaveToStream(scratch);
    scratch.SetPosition(0);
    LoadFromStream(scratch);
}

void TCatalogBaseItem::LoadFromStream(ByteStream& stream) {
    // Reset comes first, so chunks absent from the stream, such as those saved out at their
    // defaults, take their default values.
    Reset();
    LoadChunks(stream);
}

namespace {

// The length of the chunk `id` that began at `chunkStart`, read next and
// checked against the bytes left.
std::int32_t ReadChunkLength(ByteStream& stream, std::int32_t id, std::size_t chunkStart) {
    const std::int32_t length = ReadCompressedInt(stream);
    // The error names the offset where the chunk's id began, not where its length begins.
    if (length < 0 || static_cast<std::size_t>(length) > stream.Remaining()) {
        RaiseReadErrorAt(chunkStart, "chunk " + std::to_string(id) + " declares length " + std::to_string(length) +
                                         " with " + std::to_string(stream.Remaining()) + " bytes left");
    }
    return length;
}

// Reads past one record, its chunks checked as loading checks them.
void SkipRecord(ByteStream& stream) {
    // Used for list elements the list does not hold. Each chunk is stepped over by its checked
    // length, without parsing nested contents.
    for (;;) {
        const std::size_t chunkStart = stream.Position();
        const std::int32_t id = ReadCompressedInt(stream);
        if (id == 0) return;
        const std::int32_t length = ReadChunkLength(stream, id, chunkStart);
        stream.SetPosition(stream.Position() + static_cast<std::size_t>(length));
    }
}

}  // namespace

void TCatalogBaseItem::LoadChunks(ByteStream& stream) {
    // LoadingTable may be null, and then every chunk is described through DescribeChunk.
    const TChunkTable* table = LoadingTable();
    auto* const start = reinterpret_cast<std::byte*>(this);
    // The chunks are read from the bytes directly and the stream is told
    // where reading stands only around nested objects and odd headers: the
    // stream's own checked reads cost as much again.
    const std::uint8_t* const bytes = stream.Data();
    const std::size_t size = stream.Size();
    std::size_t position = stream.Position();
    for (;;) {
        std::int32_t id = 0;
        std::int32_t length = 0;
        // Nearly every chunk has an id and a length below 128, one byte each.
        if (size - position >= 2 && ((bytes[position] | bytes[position + 1]) & 0x80u) == 0 && bytes[position] != 0 &&
            bytes[position + 1] <= size - position - 2) {
            // The fast path needs two bytes left, both below 0x80, a nonzero id, and a length that
            // fits the bytes after them. For example, 05 01 2A is id 5 with length 1 and payload
            // 2A.
            id = bytes[position];
            length = bytes[position + 1];
            position += 2;
        } else if (position < size && bytes[position] == 0) {
            // A zero byte closes the record, and the reader steps over it.
            ++position;
            break;
        } else {
            // Multi-byte ids or lengths, or too few bytes, go through the stream's checked reads,
            // which raise EReadError on a truncated or overlong chunk.
            stream.SetPosition(position);
            id = ReadCompressedInt(stream);
            if (id != 0) length = ReadChunkLength(stream, id, position);
            position = stream.Position();
            if (id == 0) break;
        }
        PayloadTarget target;
        // Ids past the table, and fields marked AskRecord, are described afresh by the record.
        const TChunkField* field = table != nullptr ? table->Find(id) : nullptr;
        if (field != nullptr && !field->AskRecord) {
            // The commonest chunk of all: an integer below 128 in one byte.
            if (field->Kind == TChunkKind::ckInteger && length == 1) {
                // The fast path already checked that this byte lies inside the data.
                const std::uint8_t byte = bytes[position++];
                if ((byte & 0x80u) == 0) *reinterpret_cast<std::int32_t*>(start + field->Offset) = byte;
                continue;
            }
            target = {field->Kind, field->FlagIsBool, field->Size, start + field->Offset};
        } else {
            TCatalogVarData data;
            // ChunkLength lets the record choose a description by the chunk's length.
            data.ChunkLength = length;
            DescribeChunk(id, data, true);
            target = {data.Kind, data.FlagIsBool, data.Size, data.Target};
        }
        // The end is fixed before any nested load moves the stream.
        const std::size_t end = position + static_cast<std::size_t>(length);
        if (target.Kind == TChunkKind::ckList || target.Kind == TChunkKind::ckRecord) {
            stream.SetPosition(position);
            if (target.Kind == TChunkKind::ckList) {
                static_cast<TCatalog*>(target.Target)->LoadFromStream(stream);
            } else {
                static_cast<TCatalogBaseItem*>(target.Target)->LoadFromStream(stream);
            }
            // A nested object that read beyond its chunk leaves the reader
            // where it stopped: stepping back would parse the same bytes again.
            position = std::max(stream.Position(), end);
        } else {
            ReadPlainPayload(target, bytes + position, static_cast<std::size_t>(length));
            position = end;
        }
    }
    // The stream is left just past the closing zero before the AfterLoad hook runs.
    stream.SetPosition(position);
    AfterLoad();
}

TChunkTable::TChunkTable(TCatalogBaseItem& record, const void* recordStart, std::size_t recordSize) {
    // Each id from 1 to 999 is described once. A target inside [recordStart, recordStart +
    // recordSize) is stored as its offset from the record's address, so LoadChunks can reach it on
    // any instance; other targets are marked AskRecord. fields_ is indexed by id and grows to the
    // highest described id, leaving default TChunkField entries in the gaps.
    const auto* base = reinterpret_cast<const std::byte*>(&record);
    const auto* first = static_cast<const std::byte*>(recordStart);
    for (int id = 1; id <= kLastChunkId; ++id) {
        TCatalogVarData data;
        record.DescribeChunk(id, data, true);
        if (data.Kind == TChunkKind::ckNone) continue;
        const auto* target = static_cast<const std::byte*>(data.Target);
        TChunkField field;
        field.Kind = data.Kind;
        field.FlagIsBool = data.FlagIsBool;
        field.Size = data.Size;
        // Compared as addresses: a target elsewhere in memory may lie on
        // either side of the record.
        const auto address = reinterpret_cast<std::uintptr_t>(target);
        const auto low = reinterpret_cast<std::uintptr_t>(first);
        const std::ptrdiff_t offset = target - base;
        // The offset must also fit the int32 Offset field.
        field.AskRecord = address < low || address >= low + recordSize || offset < INT32_MIN || offset > INT32_MAX;
        if (!field.AskRecord) field.Offset = static_cast<std::int32_t>(offset);
        fields_.resize(static_cast<std::size_t>(id) + 1);
        fields_[static_cast<std::size_t>(id)] = field;
    }
    // count_ is one past the highest described id, or 0 when none is described.
    count_ = static_cast<std::uint32_t>(fields_.size());
}

void TCatalogBaseItem::SaveToStream(ByteStream& stream) {
    // BeforeSave runs first, then each saved id in ascending order, minus those left out, and
    // finally the 0 that closes the record.
    BeforeSave();
    const std::vector<std::int16_t>& ids = SavedChunkIds();
#ifndef NDEBUG
    CheckNoChunkDescribedBeyond(ids);
#endif
    ByteStream scratch;
    for (const std::int16_t id : ids) {
        TCatalogVarData data;
        DescribeChunk(id, data, false);
        if (IsLeftOut(data)) continue;
        WriteCompressedInt(stream, id);
        SavePayload(stream, data, scratch);
    }
    WriteCompressedInt(stream, 0);
}

const std::vector<std::int16_t>& TCatalogBaseItem::SavedChunkIds() {
    // Records of a few classes alternate (a list's elements and the records
    // nested in them), so each thread keeps every table it has asked for and
    // locks the shared ones only for a class it meets first.
    thread_local std::unordered_map<std::type_index, const std::vector<std::int16_t>*> known;
    const std::type_index recordClass(typeid(*this));
    if (const auto found = known.find(recordClass); found != known.end()) return *found->second;

    static std::mutex sharedMutex;
    // Node-based: a table stays where it is while others are added.
    static std::unordered_map<std::type_index, std::vector<std::int16_t>> shared;
    std::vector<std::int16_t> ids = FindSavedChunkIds();
    const std::lock_guard lock(sharedMutex);
    const auto [entry, added] = shared.try_emplace(recordClass, std::move(ids));
    known.emplace(recordClass, &entry->second);
    return entry->second;
}

std::vector<std::int16_t> TCatalogBaseItem::FindSavedChunkIds() {
    // Ids described without a loading context, plus those the class reports as described only
    // sometimes (kept only when within 1 to 999), sorted and deduplicated so that saving runs in
    // ascending id order.
    std::vector<std::int16_t> ids;
    for (int id = 1; id <= kLastChunkId; ++id) {
        TCatalogVarData data;
        DescribeChunk(id, data, false);
        if (data.Kind != TChunkKind::ckNone) ids.push_back(static_cast<std::int16_t>(id));
    }
    for (const std::int16_t id : ChunkIdsDescribedSometimes()) {
        if (id >= 1 && id <= kLastChunkId) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void TCatalogBaseItem::CheckNoChunkDescribedBeyond(const std::vector<std::int16_t>& ids) {
    // Walks 1 to 999 in step with the sorted ids. Any id described now but absent from the cached
    // list throws logic_error, naming the record's class.
    auto next = ids.begin();
    for (int id = 1; id <= kLastChunkId; ++id) {
        if (next != ids.end() && *next == id) {
            ++next;
            continue;
        }
        TCatalogVarData data;
        DescribeChunk(id, data, false);
        if (data.Kind == TChunkKind::ckNone) continue;
        std::string what = "record class ";
        what += typeid(*this).name();
        what += " describes chunk ";
        what += std::to_string(id);
        what += " only sometimes and does not name it";
        throw std::logic_error(what);
    }
}

std::vector<std::uint8_t> TCatalogBaseItem::SaveToBytes() {
    ByteStream stream;
    SaveToStream(stream);
    return stream.TakeBytes();
}

// ------------------------------------------------------------ TCatalogArena

namespace {

// The block header, rounded up so that what follows it stays aligned.
constexpr std::size_t ArenaHeaderSize = TCatalogArena::Alignment;
constexpr std::size_t ArenaLargestBlock = 1024 * 1024;

}  // namespace

TCatalogArena::~TCatalogArena() {
    // Frees blocks from newest to oldest; no destructors run here, as ItemDeleter has already run
    // those of the arena's elements.
    while (newest_ != nullptr) {
        Block* previous = newest_->Previous;
        ::operator delete(newest_);
        newest_ = previous;
    }
}

void TCatalogArena::Grow(std::size_t bytes) {
    static_assert(sizeof(Block) <= ArenaHeaderSize);
    // The overflow check keeps the rounding and header addition below from wrapping. The mask
    // rounds up to a multiple of Alignment, assuming a power of two.
    if (bytes > SIZE_MAX - ArenaHeaderSize - Alignment) throw std::bad_alloc();
    const std::size_t rounded = (bytes + Alignment - 1) & ~(Alignment - 1);
    // A block is at least nextBlockSize_, which doubles after each block up to 1 MiB. A request
    // larger than that still gets a block of its own size.
    const std::size_t size = std::max(nextBlockSize_, ArenaHeaderSize + rounded);
    auto* block = static_cast<Block*>(::operator new(size));
    block->Previous = newest_;
    newest_ = block;
    cursor_ = reinterpret_cast<std::byte*>(block) + ArenaHeaderSize;
    end_ = reinterpret_cast<std::byte*>(block) + size;
    nextBlockSize_ = std::min(nextBlockSize_ * 2, ArenaLargestBlock);
}

// ------------------------------------------------------------------ TCatalog

void TCatalog::ItemDeleter::operator()(TCatalogItem* item) const {
    // Arena elements only have their destructor run; their memory goes with the arena.
    if (item->inArena_) {
        item->~TCatalogItem();
    } else {
        delete item;
    }
}

void TCatalog::Clear() {
    // Every element created for loading clears its nested lists first.
    if (items_.capacity() == 0 && items_.get_allocator().Arena == nullptr && !arena_) return;
    // The elements go first, then the arena they were built in; the table
    // goes back to the heap.
    items_ = ItemTable();
    arena_.reset();
}

void TCatalog::LoadItem(int index, ByteStream& stream) {
    // Neither LoadItem nor SaveItem checks the index.
    items_[static_cast<std::size_t>(index)]->LoadFromStream(stream);
}

void TCatalog::SaveItem(int index, ByteStream& stream) {
    items_[static_cast<std::size_t>(index)]->SaveToStream(stream);
}

void TCatalog::Assign(const TCatalog& source) {
    if (&source == this) return;
    Clear();
    // Elements are obtained by id on the heap and copied through TCatalogBaseItem::Assign.
    for (const auto& element : source.items_) Obtain(element->Id).Assign(*element);
}

void TCatalog::LoadFromStream(ByteStream& stream) {
    // A nested list uses its outer list's arena. Only the outermost list creates one, and it
    // clears the stream's LoadingArena afterwards.
    Clear();
    try {
        if (TCatalogArena* outer = stream.LoadingArena()) {
            LoadElements(stream, *outer);
            return;
        }
        // The outermost list: its arena serves every list nested in it.
        arena_ = std::make_unique<TCatalogArena>();
        stream.SetLoadingArena(arena_.get());
        try {
            LoadElements(stream, *arena_);
        } catch (...) {
            stream.SetLoadingArena(nullptr);
            throw;
        }
        stream.SetLoadingArena(nullptr);
    } catch (...) {
        // After any failure the list is cleared, so a failed load leaves it empty.
        Clear();
        throw;
    }
}

void TCatalog::LoadElements(ByteStream& stream, TCatalogArena& arena) {
    const std::size_t start = stream.Position();
    const std::int32_t count = ReadCompressedInt(stream);
    // Every element takes at least its id byte and its closing 00.
    if (count < 0 || static_cast<std::size_t>(count) > stream.Remaining() / 2) {
        RaiseReadErrorAt(start, "list count " + std::to_string(count) + " with " + std::to_string(stream.Remaining()) +
                                    " bytes left");
    }
    // The count is bounded by the bytes left, so reserving cannot be made to
    // take more than a few times the file's size, nor more than the list holds.
    items_ = ItemTable(TCatalogArenaAllocator<ItemPtr>(&arena));
    // The table itself is allocated in the arena, so it is freed with it.
    items_.reserve(std::min(static_cast<std::size_t>(count), MostHeldOnLoad()));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = ReadCompressedInt(stream);
        // Elements the list does not hold are read past, unstored.
        if (!HoldsOnLoad(id)) {
            SkipRecord(stream);
            continue;
        }
        // Files list their elements in id order; this path spares the
        // general search, which costs a twentieth of the whole load.
        if (items_.empty() || id > items_.back()->Id) {
            items_.push_back(CreateItemForLoading(id, arena));
            items_.back()->LoadNewFromStream(stream);
            continue;
        }
        bool created = false;
        // A repeated id finds its existing element and loads it again through LoadItem, whose
        // LoadFromStream resets it first; a lower id is inserted in order.
        const int index = ObtainIndex(id, created, &arena);
        if (created) {
            items_[static_cast<std::size_t>(index)]->LoadNewFromStream(stream);
        } else {
            LoadItem(index, stream);
        }
    }
}

void TCatalog::SaveToStream(ByteStream& stream) {
    // The list stays in id order, so the ids are saved ascending.
    WriteCompressedInt(stream, Count());
    for (int index = 0; index < Count(); ++index) {
        WriteCompressedInt(stream, items_[static_cast<std::size_t>(index)]->Id);
        SaveItem(index, stream);
    }
}

TCatalogItem* TCatalog::Items(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

const TCatalogItem* TCatalog::Items(int index) const { return const_cast<TCatalog*>(this)->Items(index); }

TCatalogItem* TCatalog::Find(std::int32_t id) {
    // Ids above the last one held return nullptr at once. When ids run densely from 1, the element
    // for id sits at index id - 1; with ids 1, 2 and 3, Find(2) is items_[1].
    if (items_.empty() || id > items_.back()->Id) return nullptr;
    if (id >= 1 && id <= Count() && items_[static_cast<std::size_t>(id - 1)]->Id == id) {
        return items_[static_cast<std::size_t>(id - 1)].get();
    }
    // Ids with gaps: the list is kept in id order. Loading asks for every id
    // a stream names, and a stream may name millions.
    const auto found =
        std::lower_bound(items_.begin(), items_.end(), id,
                         [](const ItemPtr& element, std::int32_t wanted) { return element->Id < wanted; });
    return found != items_.end() && (*found)->Id == id ? found->get() : nullptr;
}

const TCatalogItem* TCatalog::Find(std::int32_t id) const { return const_cast<TCatalog*>(this)->Find(id); }

int TCatalog::ObtainIndex(std::int32_t id, bool& created, TCatalogArena* arena) {
    // Loading passes an arena and gets arena elements; other callers get heap elements from
    // CreateItem.
    const auto create = [&] {
        created = true;
        return arena != nullptr ? CreateItemForLoading(id, *arena) : ItemPtr(CreateItem(id).release());
    };
    if (!items_.empty() && id <= items_.back()->Id) {
        // The linear scan stops at the first larger id and inserts there, keeping the list sorted.
        for (std::size_t index = 0; index < items_.size(); ++index) {
            if (items_[index]->Id == id) return static_cast<int>(index);
            if (items_[index]->Id > id) {
                items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), create());
                return static_cast<int>(index);
            }
        }
    }
    items_.push_back(create());
    return Count() - 1;
}

TCatalog::ItemPtr TCatalog::CreateItemForLoading(std::int32_t id, TCatalogArena& arena) {
    // The element is constructed in class_->Size bytes of arena memory. inArena_ makes ItemDeleter
    // run only its destructor, not delete.
    ItemPtr item(PlaceItemForLoading(arena.Allocate(class_->Size), id));
    item->inArena_ = true;
    return item;
}

TCatalogItem& TCatalog::Obtain(std::int32_t id) {
    bool created = false;
    return *items_[static_cast<std::size_t>(ObtainIndex(id, created))];
}

TCatalogItem& TCatalog::Append() {
    // The new id is one past the last, or 1 in an empty list.
    const std::int32_t id = items_.empty() ? 1 : items_.back()->Id + 1;
    items_.push_back(ItemPtr(CreateItem(id).release()));
    return *items_.back();
}

void TCatalog::Delete(std::int32_t id) {
    // Removes the element and moves every later id down by one, so the ids stay dense. An id not
    // held does nothing.
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (items_[index]->Id != id) continue;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        for (std::size_t after = index; after < items_.size(); ++after) items_[after]->SetId(items_[after]->Id - 1);
        return;
    }
}

void TCatalog::Remove(std::int32_t id) {
    // Unlike Delete, later ids are left as they are, leaving a gap.
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (items_[index]->Id != id) continue;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
}

std::unique_ptr<TCatalogItem> TCatalog::CreateItem(std::int32_t id) const { return class_->Create(id); }

std::vector<std::uint8_t> TCatalog::SaveToBytes() {
    ByteStream stream;
    SaveToStream(stream);
    return stream.TakeBytes();
}

TCatalogItem& TCatalog::FindOrRaise(std::int32_t id, const char* message) {
    TCatalogItem* element = Find(id);
    // Throws Exception with the caller's message when the id is not held.
    if (element == nullptr) throw Exception(message);
    return *element;
}

const TCatalogItem& TCatalog::FindOrRaise(std::int32_t id, const char* message) const {
    return const_cast<TCatalog*>(this)->FindOrRaise(id, message);
}

}  // namespace vandrel
