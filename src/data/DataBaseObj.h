#pragma once
// The game database (VANDREL.ldb): the header string "BGUPQCKPVIO", then
// top-level chunks (id, length, payload) until the end of the file, each
// holding one list or record. Loaded once at start-up and read-only after.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "platform/FileSystem.h"
// Headers of further top-level lists go here.

namespace vandrel {

// ---------------------------------------------------------------------------
// The top-level objects of the database file, in chunk-id order. One line
// per object: chunk id, class, accessor name, JSON key. A new list is added
// with one line here (and its include above); loading, saving, reset and
// vandrel-kit pick it up from this table. Ids not listed are skipped on load.
//   11 actors, 12 skills, 13 items, 14 monsters, 15 troops, 16 terrains,
//   17 attributes, 18 states, 19 animations, 20 tilesets, 25 common events
#define VANDREL_DATABASE_OBJECTS(X)                 \
    X(11, TLcfPlayer, Actors, "actors")             \
    X(12, TLcfSkill, Skills, "skills")              \
    X(13, TLcfItem, Items, "items")                 \
    X(14, TLcfMonster, Monsters, "monsters")        \
    X(15, TLcfMonGroup, Troops, "troops")           \
    X(16, TLcfGround, Terrains, "terrains")         \
    X(17, TLcfAttrib, Attributes, "attributes")     \
    X(18, TLcfStatus, States, "states")             \
    X(19, TLcfAnimation, Animations, "animations")  \
    X(20, TLcfChipSet, ChipSets, "chipSets")        \
    X(21, TLcfVocabulary, Vocabulary, "vocabulary") \
    X(22, TLcfSystem, System, "system")             \
    X(23, TLcfSwitch, Switches, "switches")         \
    X(24, TLcfVariable, Variables, "variables")     \
    X(25, TLcfCommonEvent, CommonEvents, "commonEvents")
// ---------------------------------------------------------------------------

class TLcfGameDatabase {
public:
    static constexpr const char* kHeader = "BGUPQCKPVIO";
    static constexpr const char* kFileName = "VANDREL.ldb";

    // What writing the database does to the system record's save counter.
    enum class SaveCounterMode {
        Increase,  // the editor's save: the counter goes up by one
        Keep,      // reproduce the data as it is (vandrel-kit build)
    };

    // One top-level object: exactly one of List and Record is set.
    struct TopLevelObject {
        std::int32_t Id;
        const char* Name;
        TCatalog* List;
        TCatalogBaseItem* Record;
    };

    // Creates every object and resets the database.
    TLcfGameDatabase();
    TLcfGameDatabase(const TLcfGameDatabase&) = delete;
    TLcfGameDatabase& operator=(const TLcfGameDatabase&) = delete;

    // Every list gets one element with id 1 at its defaults; records reset;
    // the remembered file stamp is forgotten.
    void Reset();

    // Loads `gameFolder`/VANDREL.ldb (the name in any letter case). When the file's size or time stamp
    // differs from the last load the database is reset first; objects that
    // the file holds are reloaded in place either way. Raises EFileError when
    // the file cannot be read and EReadError ("Stream read error") for a
    // wrong header or malformed content.
    void Load(const std::string& gameFolder);
    void LoadFile(const std::string& path);
    // Resets, then parses `bytes` as a whole database file.
    void LoadFromBytes(std::span<const std::uint8_t> bytes);

    // The whole file: header and every object in id order.
    [[nodiscard]] std::vector<std::uint8_t> SaveToBytes(SaveCounterMode mode = SaveCounterMode::Increase);
    // Writes SaveToBytes to `path` (EFileError on failure).
    void Save(const std::string& path, SaveCounterMode mode = SaveCounterMode::Increase);

    // The top-level objects in id order (for tools walking the database).
    [[nodiscard]] std::vector<TopLevelObject> Objects();

    [[nodiscard]] const platform::FileStamp& Stamp() const { return stamp_; }

#define VANDREL_DATABASE_ACCESSOR(id, type, accessor, key) \
    [[nodiscard]] type& accessor() { return accessor##_; } \
    [[nodiscard]] const type& accessor() const { return accessor##_; }
    VANDREL_DATABASE_OBJECTS(VANDREL_DATABASE_ACCESSOR)
#undef VANDREL_DATABASE_ACCESSOR

private:
    void Parse(ByteStream& stream);
    // Loads each object from its own chunk, the objects side by side on the
    // processor's cores. False, with nothing raised, when the file is not
    // simply one chunk per object or an object fails to load; Parse then
    // reads the whole file again in order, which decides what happens.
    bool ParseSideBySide(ByteStream& stream, const std::vector<TopLevelObject>& objects);
    void ParseInOrder(ByteStream& stream, const std::vector<TopLevelObject>& objects);

#define VANDREL_DATABASE_FIELD(id, type, accessor, key) type accessor##_;
    VANDREL_DATABASE_OBJECTS(VANDREL_DATABASE_FIELD)
#undef VANDREL_DATABASE_FIELD

    platform::FileStamp stamp_;
};

}  // namespace vandrel
