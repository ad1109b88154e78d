#pragma once
// The chunked record encoding shared by every data file (database, map tree,
// maps, save files) and the three bases every record derives from.
//
//   compressed integer  7-bit groups, most significant first, bit 7 set on
//                       every byte but the last
//   string              compressed length, then the raw bytes (Shift-JIS,
//                       treated as opaque)
//   chunk               compressed id (>= 1), compressed payload length,
//                       payload
//   record              chunks, then the single byte 00
//   list                compressed count, then (compressed id, record) pairs
//
// A derived record supplies one function, DescribeChunk, that maps each chunk
// id to a field; loading, saving, copying, and the generic JSON walker of
// vandrel-kit are all driven by it. A typical record:
//
//   void TLcfMusic::DescribeChunk(int id, TCatalogVarData& data, bool) {
//       switch (id) {
//           case 1: data.String(&FileName, false, "fileName"); break;
//           case 3: data.Integer(&Volume, 100, "volume"); break;
//       }
//   }

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "data/ByteStream.h"

namespace vandrel {

class TCatalog;
class TCatalogArena;
class TCatalogBaseItem;

// Compressed integer. Reading accumulates in unsigned 32 bits (any number of
// bytes; the low 32 bits are kept) and returns the signed value.
[[nodiscard]] inline std::int32_t ReadCompressedInt(ByteStream& stream) { return stream.ReadCompressed(); }
// Writes 1..5 bytes; negative values take 5. With `withLength` a byte holding
// the encoded size comes first (the payload form of an integer chunk).
void WriteCompressedInt(ByteStream& stream, std::int32_t value, bool withLength = false);
// Number of bytes WriteCompressedInt uses for `value` (without the length byte).
[[nodiscard]] int CompressedIntSize(std::int32_t value);

// Length-prefixed byte string; a length beyond the remaining bytes raises
// EReadError before anything is allocated.
[[nodiscard]] std::string ReadLcfString(ByteStream& stream);
void WriteLcfString(ByteStream& stream, const std::string& text);

// The kind of a described chunk. The numbers are internal, never stored.
enum class TChunkKind : std::uint8_t {
    ckInteger = 0,
    ckBlock = 1,
    ckBuffer = 2,
    ckString = 3,
    ckList = 4,
    ckRecord = 5,
    ckFlag = 6,
    ckDouble = 7,
    ckNone = 8,
};

// What a record says about one chunk id. Fill it with exactly one helper
// call; leaving it untouched (Kind ckNone) means "no such chunk": the chunk
// is skipped when read and never written.
//
// Every helper takes the field's role name in camelCase ("titleMusic"). The
// name is the field's key in vandrel-kit's JSON, so it must be unique within
// the record and must not be "id" in a list element. It must point to storage
// that outlives the call (a string literal).
struct TCatalogVarData {
    TChunkKind Kind = TChunkKind::ckNone;
    // The field: int32_t* (ckInteger), raw bytes of Size (ckBlock),
    // std::vector<uint8_t>* (ckBuffer), std::string* (ckString),
    // TCatalog* (ckList), TCatalogBaseItem* (ckRecord), uint8_t* or bool*
    // (ckFlag, see FlagIsBool), double* (ckDouble).
    void* Target = nullptr;
    // ckBlock: the exact payload length; ckBuffer: the current length;
    // ckFlag 1; ckDouble 8; otherwise 0.
    std::int32_t Size = 0;
    std::int32_t IntDefault = 2147483647;
    std::uint8_t ByteDefault = 0;
    double DoubleDefault = 0.0;
    bool SkipIfEmpty = false;
    const char* Name = nullptr;
    // ckFlag only: the target is a bool (any non-zero byte reads as true and
    // true is written as 1).
    bool FlagIsBool = false;
    // Set by the loader before a reading description: the payload length of
    // the chunk about to be read. A record that prepares storage from
    // earlier fields can compare its expected size with it before
    // allocating. -1 when not reading from a stream.
    std::int64_t ChunkLength = -1;

    // An integer chunk, left out when saving while the value equals `def`.
    void Integer(std::int32_t* field, std::int32_t def, const char* name);
    // A one-byte chunk, read only when its length is 1, left out while equal to `def`.
    void Flag(std::uint8_t* field, std::uint8_t def, const char* name);
    void Flag(bool* field, bool def, const char* name);
    // An 8-byte little-endian IEEE double, read only when its length is 8.
    void Double(double* field, double def, const char* name);
    // A string chunk; with skipIfEmpty an empty string is not written.
    void String(std::string* field, bool skipIfEmpty, const char* name);
    // Exactly `size` raw bytes at `field`, read only when the chunk has that
    // length (otherwise the field keeps its reset value); always written.
    void Block(void* field, std::int32_t size, const char* name);
    // Raw bytes of any length; resized to the chunk's length when read.
    void Buffer(std::vector<std::uint8_t>* field, const char* name);
    // A nested list owned by the record; it loads and saves itself.
    void List(TCatalog* list, const char* name);
    // A nested record owned by the record; it loads and saves itself.
    void Record(TCatalogBaseItem* record, const char* name);
    // Kind, target and size given directly; the integer default is then
    // 2147483647 (the field is written whenever it holds anything else).
    void Generic(TChunkKind kind, void* target, std::int32_t size, const char* name);
};

// The helpers are inline: loading calls one for every chunk it reads.
inline void TCatalogVarData::Integer(std::int32_t* field, std::int32_t def, const char* name) {
    Kind = TChunkKind::ckInteger;
    Target = field;
    Size = 0;
    IntDefault = def;
    Name = name;
}

inline void TCatalogVarData::Flag(std::uint8_t* field, std::uint8_t def, const char* name) {
    Kind = TChunkKind::ckFlag;
    Target = field;
    Size = 1;
    ByteDefault = def;
    FlagIsBool = false;
    Name = name;
}

inline void TCatalogVarData::Flag(bool* field, bool def, const char* name) {
    // Only the target's address is kept; FlagIsBool says how to read it.
    Flag(static_cast<std::uint8_t*>(static_cast<void*>(field)), def ? 1 : 0, name);
    FlagIsBool = true;
}

inline void TCatalogVarData::Double(double* field, double def, const char* name) {
    Kind = TChunkKind::ckDouble;
    Target = field;
    Size = 8;
    DoubleDefault = def;
    Name = name;
}

inline void TCatalogVarData::String(std::string* field, bool skipIfEmpty, const char* name) {
    Kind = TChunkKind::ckString;
    Target = field;
    Size = 0;
    SkipIfEmpty = skipIfEmpty;
    Name = name;
}

inline void TCatalogVarData::Block(void* field, std::int32_t size, const char* name) {
    Generic(TChunkKind::ckBlock, field, size, name);
}

inline void TCatalogVarData::Buffer(std::vector<std::uint8_t>* field, const char* name) {
    Generic(TChunkKind::ckBuffer, field, static_cast<std::int32_t>(field->size()), name);
}

inline void TCatalogVarData::List(TCatalog* list, const char* name) { Generic(TChunkKind::ckList, list, 0, name); }

inline void TCatalogVarData::Record(TCatalogBaseItem* record, const char* name) {
    Generic(TChunkKind::ckRecord, record, 0, name);
}

inline void TCatalogVarData::Generic(TChunkKind kind, void* target, std::int32_t size, const char* name) {
    Kind = kind;
    Target = target;
    Size = size;
    IntDefault = 2147483647;
    Name = name;
}

// How a field takes a payload of one byte, the commonest chunk of all: an
// integer below 128, a flag or a one-byte block.
enum class TChunkByte : std::uint8_t { Other, Integer, Byte, Bool };

// Where loading puts one chunk of a record class: the kind of field and
// its place from the start of the record (see TChunkTable).
struct TChunkField {
    TChunkKind Kind = TChunkKind::ckNone;
    bool FlagIsBool = false;
    // The field lies outside the record (in storage it points to): each
    // record is asked, as for a class without a table.
    bool AskRecord = false;
    // Other when AskRecord is set.
    TChunkByte OneByte = TChunkByte::Other;
    std::int32_t Size = 0;
    std::int32_t Offset = 0;
};

// The fields of one record class by chunk id, learnt once from one record
// of the class: loading then finds a chunk's field by its id instead of
// asking every record about every chunk, which was most of the time spent
// loading a large database.
class TChunkTable {
public:
    // Asks `record`, whose class takes up `recordSize` bytes from
    // `recordStart`, about every id as loading would.
    TChunkTable(TCatalogBaseItem& record, const void* recordStart, std::size_t recordSize);

    // The fields by id, Count() of them; ids from Count() on are ones the
    // table cannot answer for.
    [[nodiscard]] const TChunkField* Fields() const { return fields_.data(); }
    [[nodiscard]] std::uint32_t Count() const { return count_; }

private:
    std::vector<TChunkField> fields_;
    std::uint32_t count_ = 0;
};

// Base of every record.
//
// Lifetime: a record owns the nested lists and records it creates in its
// constructor for its whole life; loading refills them in place, so
// references to them stay valid across reloads. Records are not copyable;
// copy content with Assign.
class TCatalogBaseItem {
public:
    TCatalogBaseItem() = default;
    TCatalogBaseItem(const TCatalogBaseItem&) = delete;
    TCatalogBaseItem& operator=(const TCatalogBaseItem&) = delete;
    virtual ~TCatalogBaseItem() = default;

    // Fills `data` for the field stored under `id`, or leaves it untouched.
    // Called with reading=true once per chunk met while loading (in file
    // order) and with reading=false for every id 1..999 while saving or
    // dumping. With reading=true a record may prepare storage whose size
    // depends on fields read before (check data.ChunkLength first). With
    // reading=false it must not change the record's content.
    virtual void DescribeChunk(int id, TCatalogVarData& data, bool reading) = 0;

    // Restores every field to its default and resets or clears the nested
    // objects. Derived constructors call their own Reset (a virtual call
    // from the base constructor would not reach them); a derived Reset calls
    // its base's first.
    virtual void Reset() {}

    // Copies `source` by serialising it into a scratch stream and loading
    // that. Records with a field-by-field copy override it (and do nothing
    // when `source` is of another class).
    virtual void Assign(const TCatalogBaseItem& source);

    // Reset, then chunks until the closing 00. Unknown chunks and chunks of
    // a fixed size that does not match are skipped. A chunk length that is
    // negative or runs past the end of the stream raises EReadError at once.
    // If a nested object consumes more than its chunk's length, reading goes
    // on where it stopped: the reader never moves backwards. A failure
    // leaves the fields read so far and the reset values for the rest.
    // Calls AfterLoad on success.
    virtual void LoadFromStream(ByteStream& stream);

    // LoadFromStream for a record still as its constructor left it (a list
    // element created to be loaded): the constructor has reset it, so the
    // reset is skipped. Loading a large database creates most of its records
    // this way.
    virtual void LoadNewFromStream(ByteStream& stream) { LoadChunks(stream); }

    // Calls BeforeSave, then writes the described chunks in id order
    // 1..999 and the closing 00, leaving out fields at their defaults.
    // Only the ids the record's class describes are asked about (see
    // ChunkIdsDescribedSometimes); builds with assertions check that no
    // other id is described.
    virtual void SaveToStream(ByteStream& stream);

    // Hooks for records that keep a decoded form beside the stored bytes
    // (scripts, move routes): AfterLoad decodes once every chunk is in,
    // BeforeSave re-encodes before anything is described for writing. The
    // JSON walker calls them too, around its own reading and writing.
    virtual void AfterLoad() {}
    virtual void BeforeSave() {}

    // Serialises this record alone (a convenience for tests and tools).
    [[nodiscard]] std::vector<std::uint8_t> SaveToBytes();

    // The table loading reads this record's chunks by, or nullptr to ask
    // the record about each chunk. A class may return ChunkTableOf(*this)
    // only while its DescribeChunk, when reading, names for each id the same
    // member of the record whatever the record holds, and does nothing else.
    // A list asks only the first element of its class it loads and keeps
    // the answer for every later one.
    [[nodiscard]] virtual const TChunkTable* LoadingTable() { return nullptr; }

protected:
    // LoadFromStream without the reset: chunks until the closing 00, then AfterLoad.
    void LoadChunks(ByteStream& stream) {
        ReadChunks(stream, LoadingTable());
        AfterLoad();
    }

    // Saving learns once per class which ids its records describe, by asking
    // the first record it saves about every id: a class that describes an id
    // only while its content allows (an interpreter present, a table away
    // from its reset values) must name that id here, or its records would
    // never write it.
    [[nodiscard]] virtual std::span<const std::int16_t> ChunkIdsDescribedSometimes() const { return {}; }

private:
    friend class TCatalog;
    // LoadChunks without AfterLoad, by `table` (LoadingTable() of this record,
    // which a list asks once for all its elements).
    void ReadChunks(ByteStream& stream, const TChunkTable* table);

    // The ids 1..999, ascending, that records of this one's class may
    // describe for writing.
    [[nodiscard]] const std::vector<std::int16_t>& SavedChunkIds();
    [[nodiscard]] std::vector<std::int16_t> FindSavedChunkIds();
    void CheckNoChunkDescribedBeyond(const std::vector<std::int16_t>& ids);
};

// The table of TRecord's chunks, built from the first record that asks; nullptr
// for a record of a class derived from TRecord, whose members lie elsewhere.
template <class TRecord>
[[nodiscard]] const TChunkTable* ChunkTableOf(TRecord& record) {
    if (typeid(record) != typeid(TRecord)) return nullptr;
    static const TChunkTable table(record, &record, sizeof(TRecord));
    return &table;
}

// A record that is an element of a list.
class TCatalogItem : public TCatalogBaseItem {
public:
    explicit TCatalogItem(std::int32_t id) : Id(id) {}

    // Clears Name; the id is left alone.
    void Reset() override { Name.clear(); }
    virtual void SetId(std::int32_t id) { Id = id; }

    std::int32_t Id;

private:
    friend class TCatalog;
    // Built in a list's arena rather than allocated alone (see TCatalog).
    // Beside Id it takes no room of its own.
    bool inArena_ = false;

public:
    // Many records store it as their chunk 1 (skip-if-empty); the base does not.
    std::string Name;
};

// Memory handed out in order and given back all at once. A list that loads
// from a stream builds its elements, and the nested lists of those elements
// build theirs and their element tables, in one arena: loading a large
// database creates hundreds of thousands of small objects, and allocating
// each alone dominated the time.
class TCatalogArena {
public:
    TCatalogArena() = default;
    TCatalogArena(const TCatalogArena&) = delete;
    TCatalogArena& operator=(const TCatalogArena&) = delete;
    ~TCatalogArena();

    static constexpr std::size_t Alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    // `bytes` aligned for any object, valid until the arena goes.
    [[nodiscard]] void* Allocate(std::size_t bytes) {
        const std::size_t rounded = (bytes + Alignment - 1) & ~(Alignment - 1);
        if (rounded < bytes || rounded > static_cast<std::size_t>(end_ - cursor_)) Grow(bytes);
        std::byte* at = cursor_;
        cursor_ += rounded;
        return at;
    }

private:
    struct Block {
        Block* Previous;
    };
    void Grow(std::size_t bytes);

    Block* newest_ = nullptr;
    std::byte* cursor_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t nextBlockSize_ = 16 * 1024;
};

// Allocates from an arena when it has one and from the heap otherwise;
// memory from an arena is never given back singly.
template <class T>
struct TCatalogArenaAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    TCatalogArenaAllocator() = default;
    explicit TCatalogArenaAllocator(TCatalogArena* arena) : Arena(arena) {}
    template <class U>
    TCatalogArenaAllocator(const TCatalogArenaAllocator<U>& other) : Arena(other.Arena) {}

    [[nodiscard]] T* allocate(std::size_t count) {
        if (Arena == nullptr) return std::allocator<T>{}.allocate(count);
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Arena->Allocate(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) {
        if (Arena == nullptr) std::allocator<T>{}.deallocate(memory, count);
    }
    friend bool operator==(const TCatalogArenaAllocator& a, const TCatalogArenaAllocator& b) {
        return a.Arena == b.Arena;
    }

    TCatalogArena* Arena = nullptr;
};

// An id-ordered list that owns its elements. Elements are created only by
// the list (Obtain, Append), through the creator given at construction,
// which plays the role of the item class's virtual constructor. Loading
// frees and recreates the elements, so pointers to elements do not survive a
// reload while references to the list itself do.
class TCatalog {
public:
    // How to make elements of the list's item class: alone on the heap, or
    // in `storage` of Size bytes aligned for any object.
    struct ItemClass {
        std::unique_ptr<TCatalogItem> (*Create)(std::int32_t id);
        TCatalogItem* (*Place)(void* storage, std::int32_t id);
        std::size_t Size;
        // Set for a class whose new elements load as the base's
        // LoadNewFromStream loads them: the class's chunk table, asked of
        // one element for all, or nullptr for a class without one.
        const TChunkTable* (*LoadingTable)(TCatalogItem& element) = nullptr;
        const std::type_info* Type = nullptr;
        // Loading may skip AfterLoad when the class keeps the base's.
        bool HasAfterLoad = true;
    };

    explicit TCatalog(const ItemClass& itemClass) : class_(&itemClass) {}
    TCatalog(const TCatalog&) = delete;
    TCatalog& operator=(const TCatalog&) = delete;
    virtual ~TCatalog() = default;

    // The element at list position `index` loads or saves itself.
    virtual void LoadItem(int index, ByteStream& stream);
    virtual void SaveItem(int index, ByteStream& stream);

    // Clears, then for each element of `source` in order obtains the element
    // with the same id and assigns the source element to it.
    virtual void Assign(const TCatalog& source);

    // Clear, count, then (id, record) pairs; a repeated id reloads the same
    // element, an id the list does not hold (HoldsOnLoad) is passed over. A
    // count that cannot fit in the remaining bytes (each element takes at
    // least two) raises EReadError before anything is created. Any failure
    // clears the list before the error propagates.
    virtual void LoadFromStream(ByteStream& stream);
    // Count, then each element's id and record in list order.
    virtual void SaveToStream(ByteStream& stream);

    void Clear() {
        // Most lists cleared are the still empty lists of a new element.
        if (items_.capacity() != 0 || items_.get_allocator().Arena != nullptr || arena_) Release();
    }
    [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
    // Whether LoadFromStream filled the list (perhaps with no element) and
    // nothing cleared it since.
    [[nodiscard]] bool LoadedFromStream() const { return items_.get_allocator().Arena != nullptr; }

    // For a list that holds one default element (id 1) until a stream says
    // otherwise. Resetting keeps that element instead of allocating it anew:
    // records are reset when created and again when loaded.
    void ResetToOneDefault();
    // After its record was loaded blank (see PlaceItemForLoading): the
    // default element, unless the stream held the list.
    void AddDefaultUnlessLoaded() {
        if (!LoadedFromStream() && items_.empty()) Append();
    }
    // The element at 0-based position `index`, or nullptr when out of range.
    [[nodiscard]] TCatalogItem* Items(int index);
    [[nodiscard]] const TCatalogItem* Items(int index) const;
    // The element with `id`, or nullptr.
    [[nodiscard]] TCatalogItem* Find(std::int32_t id);
    [[nodiscard]] const TCatalogItem* Find(std::int32_t id) const;
    // The element with `id`, created in its sorted place when absent.
    TCatalogItem& Obtain(std::int32_t id);
    // A new element with the last id + 1 (or 1), at the end.
    TCatalogItem& Append();
    // Frees the element with `id` and renumbers the ones after it down by one.
    void Delete(std::int32_t id);
    // Frees the element with `id`; the others keep their ids.
    void Remove(std::int32_t id);

    // A new, detached element of this list's item class (for tools).
    [[nodiscard]] std::unique_ptr<TCatalogItem> CreateItem(std::int32_t id) const;

    [[nodiscard]] std::vector<std::uint8_t> SaveToBytes();

protected:
    // Builds the element about to be loaded from a stream in `storage`. A
    // list whose elements build costly defaults that loading replaces anyway
    // may build a blank one here; the element's LoadNewFromStream (or its
    // AfterLoad) must then still leave every field that the stream does not
    // hold at its default. An element of a class derived from the list's
    // (of the same size) loads by its own LoadNewFromStream.
    virtual TCatalogItem* PlaceItemForLoading(void* storage, std::int32_t id) const {
        return class_->Place(storage, id);
    }
    // Loading builds only the elements whose id the list can hold; the
    // others are read past as they come, never built, so a stream that
    // names more elements than the object holds costs no memory for them.
    // A list may raise EReadError here to refuse the stream instead.
    [[nodiscard]] virtual bool HoldsOnLoad(std::int32_t /*id*/) const { return true; }
    // The most elements loading can keep: no more ids than this are held.
    [[nodiscard]] virtual std::size_t MostHeldOnLoad() const { return SIZE_MAX; }

    // Find for checked lookups: the element or an Exception with `message`.
    [[nodiscard]] TCatalogItem& FindOrRaise(std::int32_t id, const char* message);
    [[nodiscard]] const TCatalogItem& FindOrRaise(std::int32_t id, const char* message) const;

private:
    // Elements created while loading live in an arena: this list's own when
    // it is the outermost list loading from the stream, else the outermost
    // one's, which outlives them because they belong to its elements. The
    // deleter knows which kind an element is.
    struct ItemDeleter {
        void operator()(TCatalogItem* item) const;
    };
    using ItemPtr = std::unique_ptr<TCatalogItem, ItemDeleter>;
    using ItemTable = std::vector<ItemPtr, TCatalogArenaAllocator<ItemPtr>>;

    // Position of the element with `id`, created in its sorted place when
    // absent; `created` tells which. While loading, elements are built in
    // `arena`.
    int ObtainIndex(std::int32_t id, bool& created, TCatalogArena* arena = nullptr);
    [[nodiscard]] ItemPtr CreateItemForLoading(std::int32_t id, TCatalogArena& arena) {
        ItemPtr item(PlaceItemForLoading(arena.Allocate(class_->Size), id));
        item->inArena_ = true;
        return item;
    }
    void LoadElements(ByteStream& stream, TCatalogArena& arena);
    void LoadNewElement(TCatalogItem& item, ByteStream& stream) const {
        // A list may place elements of another class than its own (see
        // PlaceItemForLoading); those load as they choose.
        if (class_->LoadingTable == nullptr || typeid(item) != *class_->Type) {
            item.LoadNewFromStream(stream);
            return;
        }
        item.ReadChunks(stream, class_->LoadingTable(item));
        if (class_->HasAfterLoad) item.AfterLoad();
    }
    void Release();

    const ItemClass* class_;
    // Declared before items_ so that the elements go before their storage.
    std::unique_ptr<TCatalogArena> arena_;
    ItemTable items_;
};

// A list whose elements are TItem (a TCatalogItem with an (int32_t id)
// constructor), with typed access.
template <class TItem>
class TCatalogOf : public TCatalog {
public:
    TCatalogOf() : TCatalog(Class) {
        static_assert(alignof(TItem) <= TCatalogArena::Alignment, "the arena aligns for new");
    }

    [[nodiscard]] TItem* Items(int index) { return static_cast<TItem*>(TCatalog::Items(index)); }
    [[nodiscard]] const TItem* Items(int index) const { return static_cast<const TItem*>(TCatalog::Items(index)); }
    [[nodiscard]] TItem* Find(std::int32_t id) { return static_cast<TItem*>(TCatalog::Find(id)); }
    [[nodiscard]] const TItem* Find(std::int32_t id) const { return static_cast<const TItem*>(TCatalog::Find(id)); }
    TItem& Obtain(std::int32_t id) { return static_cast<TItem&>(TCatalog::Obtain(id)); }
    TItem& Append() { return static_cast<TItem&>(TCatalog::Append()); }

protected:
    [[nodiscard]] static std::unique_ptr<TCatalogItem> Create(std::int32_t id) { return std::make_unique<TItem>(id); }
    [[nodiscard]] static TCatalogItem* Place(void* storage, std::int32_t id) { return new (storage) TItem(id); }
    [[nodiscard]] static const TChunkTable* LoadingTableOf(TCatalogItem& element) {
        static const TChunkTable* const table = static_cast<TItem&>(element).TItem::LoadingTable();
        return table;
    }
    // A member function the item class inherits from the base has the base's type.
    static constexpr bool LoadsLikeBase =
        std::is_same_v<decltype(&TItem::LoadNewFromStream), void (TCatalogBaseItem::*)(ByteStream&)>;
    static constexpr bool HasAfterLoad = !std::is_same_v<decltype(&TItem::AfterLoad), void (TCatalogBaseItem::*)()>;
    static constexpr ItemClass Class{
        &Create, &Place, sizeof(TItem), LoadsLikeBase ? &LoadingTableOf : nullptr, &typeid(TItem), HasAfterLoad};

    // For the checked lookups of concrete lists ("Invalid Switch", ...).
    [[nodiscard]] TItem& FindOrRaise(std::int32_t id, const char* message) {
        return static_cast<TItem&>(TCatalog::FindOrRaise(id, message));
    }
    [[nodiscard]] const TItem& FindOrRaise(std::int32_t id, const char* message) const {
        return static_cast<const TItem&>(TCatalog::FindOrRaise(id, message));
    }
};

}  // namespace vandrel
