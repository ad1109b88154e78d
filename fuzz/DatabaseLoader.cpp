// Loads arbitrary bytes as a database file. Malformed input may raise
// EReadError; anything else (a crash, a hang, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <span>

#include "data/DataBaseObj.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vandrel::TLcfGameDatabase database;
    try {
        database.LoadFromBytes(std::span<const std::uint8_t>(data, size));
    } catch (const vandrel::EReadError&) {
        return 0;
    }
    // What loaded must save and load again.
    const std::vector<std::uint8_t> saved = database.SaveToBytes(vandrel::TLcfGameDatabase::SaveCounterMode::Keep);
    vandrel::TLcfGameDatabase reloaded;
    reloaded.LoadFromBytes(saved);
    if (reloaded.SaveToBytes(vandrel::TLcfGameDatabase::SaveCounterMode::Keep) != saved) __builtin_trap();
    return 0;
}
