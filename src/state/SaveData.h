#pragma once
// The owner of every object a save file holds, in file order: chunk 100 the
// save header to chunk 114 the common-event states. It holds each object by
// what it needs of it (reset for a new game, written and read as one
// top-level chunk), so the game state does not depend on the interpreter or
// the scenes whose state it saves; the owner of the running game creates the
// objects and gives them to it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/Catalog.h"

namespace vandrel {

// What the save and load screens show of a slot without loading it: the
// time of saving and the first four party members. Rebuilt from the party
// each time the game is saved.
class TLcfgSaveHeader : public TCatalogBaseItem {
public:
    static constexpr int kFaceCount = 4;

    TLcfgSaveHeader() { Reset(); }

    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    // Everything cleared, time 0.0 (an empty slot).
    void Reset() override;

    // Face file and index of party member `member` (0 to 3); empty and 0
    // for any other number.
    [[nodiscard]] const std::string& FaceName(int member) const;
    [[nodiscard]] std::int32_t FaceIndex(int member) const;
    void SetFace(int member, const std::string& name, std::int32_t index);

    // Local date and time as a day count: whole days since 30 December
    // 1899, the time of day as the fraction. 0.0 for no save.
    double Time = 0.0;
    std::string Name;
    std::int32_t Level = 0;
    std::int32_t Hp = 0;

private:
    std::array<std::string, kFaceCount> faceNames_;
    std::array<std::int32_t, kFaceCount> faceIndexes_{};
};

// The chunk ids of the fifteen saved objects.
enum class TSavedObjectId {
    Header = 100,
    System = 101,
    Screen = 102,
    Pictures = 103,
    Party = 104,
    Boat = 105,
    Ship = 106,
    Airship = 107,
    Actors = 108,
    Inventory = 109,
    TeleportTargets = 110,
    MapState = 111,
    Panorama = 112,
    MapInterpreter = 113,
    CommonEvents = 114,
};

// One saved object: a record or a list.
class TSavedObject {
public:
    virtual ~TSavedObject() = default;
    // Back to its new-game state.
    virtual void Reset() = 0;
    virtual void LoadFromStream(ByteStream& stream) = 0;
    virtual void SaveToStream(ByteStream& stream) = 0;
};

class TLcfgSaveData {
public:
    static constexpr int kFirstChunk = static_cast<int>(TSavedObjectId::Header);
    static constexpr int kObjectCount = 15;

    // Holds its own header under chunk 100.
    TLcfgSaveData();

    // The save header (chunk 100): the one last read by LoadHeader, or the
    // one rebuilt by the last save.
    [[nodiscard]] TLcfgSaveHeader& Header() { return header_; }
    [[nodiscard]] const TLcfgSaveHeader& Header() const { return header_; }

    // Creates the object saved under `id` from `arguments` and keeps it for
    // the owner's whole life; the reference stays valid until then. A
    // second object under the same id replaces the first.
    template <class T, class... Args>
    T& Create(TSavedObjectId id, Args&&... arguments) {
        auto held = std::make_unique<Held<T>>(std::forward<Args>(arguments)...);
        T& object = held->Object;
        objects_[Index(id)] = std::move(held);
        return object;
    }

    // Saves and loads `object` under `id` without owning it: it belongs to
    // the caller and must outlive this owner.
    template <class T>
    T& Refer(TSavedObjectId id, T& object) {
        objects_[Index(id)] = std::make_unique<Referred<T>>(object);
        return object;
    }

    // The object under `id`; nullptr until it was created.
    [[nodiscard]] TSavedObject* Object(TSavedObjectId id) const { return objects_[Index(id)].get(); }
    // Every object has been created.
    [[nodiscard]] bool Complete() const;

    // Resets every created object, in file order.
    void ResetAll();

    // --- the file ---
    // The string every save file starts with.
    static constexpr const char* kSignature = "LcfSaveData";

    // The whole file: the signature, then the fifteen objects in id order,
    // each as id, payload length and payload. Every object must exist.
    void SaveToStream(ByteStream& stream);
    [[nodiscard]] std::vector<std::uint8_t> SaveToBytes();

    // Reads a file written by SaveToStream into the objects, which the
    // caller has reset. Each chunk is read where it lies and the reader then
    // moves to its end; unknown ids are passed over. A file may end after
    // any whole chunk: the objects not read keep their new-game state.
    // ObjectLoaded runs after each object; LoadingFinished at the end.
    // A wrong signature or a chunk that runs past the end raises EReadError.
    void LoadFromStream(ByteStream& stream);
    std::function<void(TSavedObjectId)> ObjectLoaded;
    std::function<void()> LoadingFinished;

    // The signature and the bounds of every chunk, checked without reading
    // any object; raises EReadError at the first fault.
    static void CheckLayout(std::span<const std::uint8_t> file);
    // The length of the file's start up to the end of its header chunk
    // (chunk 100, which every save file begins with), found in the first
    // bytes; raises EReadError when they do not begin a save file.
    static std::size_t HeaderEnd(std::span<const std::uint8_t> firstBytes);
    // Reads the header chunk of `file` (at least HeaderEnd bytes) into
    // `header`, looking at nothing after it. On EReadError the header is
    // left reset.
    static void ReadHeader(std::span<const std::uint8_t> file, TLcfgSaveHeader& header);

private:
    template <class T>
    struct Held final : TSavedObject {
        template <class... Args>
        explicit Held(Args&&... arguments) : Object(std::forward<Args>(arguments)...) {}
        // Lists without a new-game state of their own start empty.
        void Reset() override {
            if constexpr (requires { Object.Reset(); }) {
                Object.Reset();
            } else {
                Object.Clear();
            }
        }
        void LoadFromStream(ByteStream& stream) override { Object.LoadFromStream(stream); }
        void SaveToStream(ByteStream& stream) override { Object.SaveToStream(stream); }
        T Object;
    };

    template <class T>
    struct Referred final : TSavedObject {
        explicit Referred(T& object) : Object(object) {}
        void Reset() override { Object.Reset(); }
        void LoadFromStream(ByteStream& stream) override { Object.LoadFromStream(stream); }
        void SaveToStream(ByteStream& stream) override { Object.SaveToStream(stream); }
        T& Object;
    };

    [[nodiscard]] static std::size_t Index(TSavedObjectId id) {
        return static_cast<std::size_t>(static_cast<int>(id) - kFirstChunk);
    }

    TLcfgSaveHeader header_;
    std::array<std::unique_ptr<TSavedObject>, kObjectCount> objects_;
};

}  // namespace vandrel
