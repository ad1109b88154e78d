#pragma once
// The owner of every object a save file holds, in file order: chunk 100 the
// save header to chunk 114 the common-event states. It holds each object by
// what it needs of it (reset for a new game, written and read as one
// top-level chunk), so the game state does not depend on the interpreter or
// the scenes whose state it saves; the owner of the running game creates the
// objects and gives them to it.

#include <array>
#include <memory>
#include <utility>

#include "data/Catalog.h"

namespace vandrel {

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

    // The object under `id`; nullptr until it was created.
    [[nodiscard]] TSavedObject* Object(TSavedObjectId id) const { return objects_[Index(id)].get(); }
    // Every object has been created.
    [[nodiscard]] bool Complete() const;

    // Resets every created object, in file order.
    void ResetAll();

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

    [[nodiscard]] static std::size_t Index(TSavedObjectId id) {
        return static_cast<std::size_t>(static_cast<int>(id) - kFirstChunk);
    }

    std::array<std::unique_ptr<TSavedObject>, kObjectCount> objects_;
};

}  // namespace vandrel
