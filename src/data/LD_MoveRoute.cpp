/*
 * Converts move routes between their packed bytes and a list of commands. Each command is a
 * compressed code, then a string for ChangeGraphic and PlaySound, then 0, 1 or 3 compressed
 * integers chosen by the code. TLcfMoveRoute loads a length chunk and a bytes chunk, AfterLoad
 * decodes them into the command list, and BeforeSave rebuilds the bytes from that list, so the
 * list is the form edited between load and save.
 */
#include "data/LD_MoveRoute.h"

#include <algorithm>

#include "platform/Exception.h"

namespace vandrel {

namespace {

// Codes outside the listed cases carry no integers.
int OperandIntegers(std::int32_t code) {
    switch (static_cast<TMoveRouteCode>(code)) {
        case TMoveRouteCode::SwitchOn:
        case TMoveRouteCode::SwitchOff:
        case TMoveRouteCode::ChangeGraphic: return 1;
        case TMoveRouteCode::PlaySound: return 3;
    }
    return 0;
}

bool HasName(std::int32_t code) {
    return code == static_cast<std::int32_t>(TMoveRouteCode::ChangeGraphic) ||
           code == static_cast<std::int32_t>(TMoveRouteCode::PlaySound);
}

// The name comes before the integers, the same order EncodeMoveRoute writes; Values slots past the
// operand count keep their defaults.
TLcfMoveRouteItem ReadCommand(ByteStream& stream) {
    TLcfMoveRouteItem command;
    command.Code = ReadCompressedInt(stream);
    if (HasName(command.Code)) command.Name = ReadLcfString(stream);
    for (int i = 0; i < OperandIntegers(command.Code); ++i) {
        command.Values[static_cast<std::size_t>(i)] = ReadCompressedInt(stream);
    }
    return command;
}

// Decodes commands until the bytes are used up. With `dropCutOff` a command
// that the bytes end inside is left out instead of raising.
std::vector<TLcfMoveRouteItem> Decode(std::span<const std::uint8_t> bytes, bool dropCutOff) {
    // Each pass reads one whole command, so stopping early never leaves half a command in the
    // list.
    ByteStream stream = ByteStream::Over(bytes);
    std::vector<TLcfMoveRouteItem> commands;
    while (stream.Remaining() > 0) {
        try {
            commands.push_back(ReadCommand(stream));
        } catch (const EReadError&) {
            // When lenient, the cut-off command is dropped and decoding stops there.
            if (!dropCutOff) throw;
            break;
        }
    }
    return commands;
}

}  // namespace

// Only as many Values as the code takes are written, so other slots are lost on a round trip
// through bytes.
std::vector<std::uint8_t> EncodeMoveRoute(std::span<const TLcfMoveRouteItem> commands) {
    ByteStream stream;
    for (const TLcfMoveRouteItem& command : commands) {
        WriteCompressedInt(stream, command.Code);
        if (HasName(command.Code)) WriteLcfString(stream, command.Name);
        for (int i = 0; i < OperandIntegers(command.Code); ++i) {
            WriteCompressedInt(stream, command.Values[static_cast<std::size_t>(i)]);
        }
    }
    return stream.TakeBytes();
}

// Strict: a command cut off by the end of the bytes raises EReadError.
std::vector<TLcfMoveRouteItem> DecodeMoveRoute(std::span<const std::uint8_t> bytes) { return Decode(bytes, false); }

void TLcfMoveRoute::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 11: data.Integer(&bytesLength_, 0, "length"); break;
        case 12: data.Buffer(&bytes_, "bytes"); break;
        case 21: data.Flag(&Repeat, true, "repeat"); break;
        case 22: data.Flag(&SkipBlocked, false, "skipBlocked"); break;
        default: break;
    }
}

// Repeat starts true, matching its chunk default.
void TLcfMoveRoute::Reset() {
    bytesLength_ = 0;
    bytes_.clear();
    commands_.clear();
    Repeat = true;
    SkipBlocked = false;
}

// Example: length 10 with 6 stored bytes decodes 6; length -3 decodes none, giving an empty route.
void TLcfMoveRoute::AfterLoad() {
    // The length chunk and the bytes are stored apart; a length beyond the
    // stored bytes (or below 0) must not make the decoder read past them.
    const auto stored = static_cast<std::int64_t>(bytes_.size());
    const auto used = static_cast<std::size_t>(std::clamp<std::int64_t>(bytesLength_, 0, stored));
    commands_ = DecodeMoveRoute(std::span(bytes_).first(used));
}

// Rebuilding here keeps the length chunk equal to the bytes actually written.
void TLcfMoveRoute::BeforeSave() {
    bytes_ = EncodeMoveRoute(commands_);
    bytesLength_ = static_cast<std::int32_t>(bytes_.size());
}

// Re-encoding after the lenient decode leaves the bytes holding only whole commands, with any
// cut-off tail removed.
void TLcfMoveRoute::ReplaceFromBytes(std::span<const std::uint8_t> bytes) {
    commands_ = Decode(bytes, true);
    bytes_ = EncodeMoveRoute(commands_);
    bytesLength_ = static_cast<std::int32_t>(bytes_.size());
}

// Compares only the count and the codes, not names or values; lists of different lengths are never
// equal.
bool TLcfMoveRoute::SameCodes(const TLcfMoveRoute& other) const {
    return std::equal(commands_.begin(), commands_.end(), other.commands_.begin(), other.commands_.end(),
                      [](const TLcfMoveRouteItem& a, const TLcfMoveRouteItem& b) { return a.Code == b.Code; });
}

}  // namespace vandrel
