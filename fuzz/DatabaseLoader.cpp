// Loads arbitrary bytes as a database file. Malformed input may raise
// EReadError; anything else (a crash, a hang, another exception) is a finding.
// Whatever loads must save, load again to the same bytes, and survive
// vandrel-kit's dump and build unchanged.

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/kit/KitFormats.h"
#include "data/DataBaseObj.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vandrel::TLcfGameDatabase;
    TLcfGameDatabase database;
    try {
        database.LoadFromBytes(std::span<const std::uint8_t>(data, size));
    } catch (const vandrel::EReadError&) {
        return 0;
    }
    const std::vector<std::uint8_t> saved = database.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep);
    TLcfGameDatabase reloaded;
    reloaded.LoadFromBytes(saved);
    if (reloaded.SaveToBytes(TLcfGameDatabase::SaveCounterMode::Keep) != saved) __builtin_trap();

    const vandrel::kit::DataFileKind* kind = vandrel::kit::KindOfFormat("database");
    const std::string text = kind->Dump(saved).dump();
    if (kind->Build(vandrel::kit::Json::parse(text)) != saved) __builtin_trap();
    return 0;
}
