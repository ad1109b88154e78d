/*
 * Event scripts and the records built on them. A script line keeps up to six parameters inside
 * itself and moves larger counts to a heap array. TLcfEventScriptList turns the byte encoding into
 * lines and back, and may hold bytes of whole lines undecoded until a member first reaches the
 * lines through Decoded. A page item holds its script as a length chunk and a bytes chunk while
 * loading; AfterLoad passes the bytes to the script and BeforeSave encodes them again, so these
 * hooks must run around the chunk description. Conditions, map event pages and map events describe
 * their fields by chunk id.
 */
#include "data/LD_Event.h"

#include <algorithm>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace vandrel {

// ------------------------------------------------------------ script lines

TLcfEventScriptLine& TLcfEventScriptLine::operator=(const TLcfEventScriptLine& source) {
    if (&source == this) return *this;
    Code = source.Code;
    Indent = source.Indent;
    Text = source.Text;
    // SetParams rebuilds the parameters in this line's own storage rather than sharing the
    // source's heap array.
    SetParams(source.Params());
    return *this;
}

std::int32_t TLcfEventScriptLine::Param(int index) const {
    // Out-of-range indexes read as 0; SetParam below ignores them the same way.
    if (index < 0 || index >= ParamCount()) return 0;
    return ParamData()[index];
}

void TLcfEventScriptLine::SetParam(int index, std::int32_t value) {
    if (index < 0 || index >= ParamCount()) return;
    ParamData()[index] = value;
}

void TLcfEventScriptLine::SetParamCount(int count) {
    // Negative counts become 0. Growing from 4 to 8 allocates 8 slots, copies 4 and zeroes slots 4
    // to 7.
    count = std::max(count, 0);
    if (count <= InlineParams) {
        if (spilled_) {
            // Copied before the reset, while ParamData still points at the heap array.
            std::copy_n(spilled_.get(), std::min(count, paramCount_), inline_);
            spilled_.reset();
        }
    } else if (count != paramCount_) {
        auto grown = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(count));
        std::copy_n(ParamData(), std::min(count, paramCount_), grown.get());
        spilled_ = std::move(grown);
    }
    // Taken from the old count before it is updated, so only new slots are zeroed.
    const int kept = std::min(count, paramCount_);
    std::fill(ParamData() + kept, ParamData() + count, 0);
    paramCount_ = count;
}

void TLcfEventScriptLine::SetParams(std::span<const std::int32_t> params) {
    // This line's own Params() would be zeroed by the steps below before being copied.
    if (params.data() == ParamData()) return;
    // With the count at 0, SetParamCount carries nothing over; every slot is then overwritten from
    // params.
    paramCount_ = 0;
    SetParamCount(static_cast<int>(params.size()));
    std::copy(params.begin(), params.end(), ParamData());
}

// ----------------------------------------------------------------- scripts

void TLcfEventScriptList::Clear() {
    lines_.clear();
    undecoded_.clear();
    endMarkerOnly_ = false;
}

void TLcfEventScriptList::Reset() {
    Clear();
    // Clear leaves no lines; Reset marks the end marker to be made on first use.
    endMarkerOnly_ = true;
}

namespace {

// Reads the parameter count and checks it against the bytes left: each
// parameter takes at least one byte, so a larger count is damage, found
// before anything is allocated.
std::int32_t ReadParamCount(ByteStream& stream) {
    const std::size_t countAt = stream.Position();
    const std::int32_t count = ReadCompressedInt(stream);
    if (count < 0 || static_cast<std::size_t>(count) > stream.Remaining()) {
        throw EReadError("offset " + std::to_string(countAt) + ": script line with " + std::to_string(count) +
                         " parameters and " + std::to_string(stream.Remaining()) + " bytes left");
    }
    return count;
}

void ReadLine(ByteStream& stream, TLcfEventScriptLine& line) {
    line.Code = ReadCompressedInt(stream);
    line.Indent = ReadCompressedInt(stream);
    line.Text = ReadLcfString(stream);
    const std::int32_t count = ReadParamCount(stream);
    line.SetParamCount(count);
    // The count is set first, because SetParam ignores indexes at or past the count.
    for (std::int32_t index = 0; index < count; ++index) line.SetParam(index, ReadCompressedInt(stream));
}

// How many lines `bytes` hold in full, found by stepping over them, and
// whether nothing else follows. Decoding then stores the lines with a single
// allocation, and whole bytes can be decoded later without failing.
struct LineScan {
    std::size_t Lines = 0;
    bool Whole = false;
};

// Steps over one compressed integer, keeping its low 32 bits as
// ReadCompressedInt does; false when the bytes end inside it.
bool StepOverCompressed(const std::uint8_t*& at, const std::uint8_t* end, std::int32_t& value) {
    // Seven bits per byte, high bit set while more follow: bytes 0x81 0x00 give 128.
    std::uint32_t bits = 0;
    while (at < end) {
        const std::uint8_t byte = *at++;
        bits = (bits << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0) {
            value = static_cast<std::int32_t>(bits);
            return true;
        }
    }
    return false;
}

// Stops where decoding would raise, without a stream: every page of a
// loaded database is scanned, so this runs for each of their lines.
LineScan ScanLines(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    LineScan scan;
    while (at < end) {
        std::int32_t code = 0;
        std::int32_t indent = 0;
        std::int32_t textLength = 0;
        if (!StepOverCompressed(at, end, code) || !StepOverCompressed(at, end, indent) ||
            !StepOverCompressed(at, end, textLength) || textLength < 0 || textLength > end - at) {
            return scan;
        }
        at += textLength;
        std::int32_t count = 0;
        // Same rule as ReadParamCount, so the scan stops exactly where decoding would raise.
        if (!StepOverCompressed(at, end, count) || count < 0 || count > end - at) return scan;
        for (std::int32_t index = 0; index < count; ++index) {
            std::int32_t param = 0;
            if (!StepOverCompressed(at, end, param)) return scan;
        }
        ++scan.Lines;
    }
    // Reached only when the last line ended on the last byte.
    scan.Whole = true;
    return scan;
}

// Text and parameters are not looked at.
bool IsEndMarker(const TLcfEventScriptLine& line) { return line.Code == 0 && line.Indent == 0; }

}  // namespace

void TLcfEventScriptList::Decode(std::span<const std::uint8_t> bytes) {
    Clear();
    // One more than the whole lines leaves room for an appended end marker without growing the
    // vector.
    lines_.reserve(ScanLines(bytes).Lines + 1);
    ByteStream stream = ByteStream::Over(bytes);
    while (stream.Remaining() > 0) {
        TLcfEventScriptLine& line = lines_.emplace_back();
        try {
            ReadLine(stream, line);
        } catch (...) {
            // A line that failed partway is removed, so only fully read lines stay when the error
            // propagates.
            lines_.pop_back();
            throw;
        }
    }
    // Clear has reset endMarkerOnly_, so AddLine's Decoded does nothing here. Empty bytes end as a
    // single end-marker line.
    if (lines_.empty() || !IsEndMarker(lines_.back())) AddLine();
}

void TLcfEventScriptList::DecodeOnFirstUse(std::vector<std::uint8_t> bytes) {
    // Empty bytes are decoded now to the end marker; bytes ending inside a line are decoded now so
    // the error is raised during loading.
    if (bytes.empty() || !ScanLines(bytes).Whole) {
        Decode(bytes);
        return;
    }
    // Clear drops old lines and the lazy end-marker flag; a non-empty undecoded_ then makes
    // Decoded decode on first use.
    Clear();
    undecoded_ = std::move(bytes);
}

void TLcfEventScriptList::DecodeWaitingBytes() const {
    // The lines are logically there already: making them changes nothing
    // that can be seen, and decoding whole bytes cannot fail.
    if (endMarkerOnly_) {
        endMarkerOnly_ = false;
        // A default line has code 0 and indent 0, the end marker.
        lines_.emplace_back();
        return;
    }
    // The bytes are moved out because Decode calls Clear, which empties undecoded_ and would free
    // bytes the span still reads; clear then gives the moved-from vector a known empty state.
    std::vector<std::uint8_t> bytes = std::move(undecoded_);
    undecoded_.clear();
    const_cast<TLcfEventScriptList*>(this)->Decode(bytes);
}

std::vector<std::uint8_t> TLcfEventScriptList::Encode() const {
    // Turns waiting bytes or the lazy end marker into lines first, or lines_ could be empty and
    // nothing would be written.
    Decoded();
    ByteStream stream;
    for (const TLcfEventScriptLine& line : lines_) {
        WriteCompressedInt(stream, line.Code);
        WriteCompressedInt(stream, line.Indent);
        WriteLcfString(stream, line.Text);
        WriteCompressedInt(stream, line.ParamCount());
        for (std::int32_t param : line.Params()) WriteCompressedInt(stream, param);
    }
    return stream.TakeBytes();
}

void TLcfEventScriptList::Assign(const TLcfEventScriptList& source) {
    if (&source == this) return;
    // Copies by encoding the source and decoding the result at once, not deferred.
    Decode(source.Encode());
}

// --------------------------------------------------------------- page base

TLcfBaseEventPageItem::TLcfBaseEventPageItem(std::int32_t id, int lengthChunk, int bytesChunk)
    : TCatalogItem(id), lengthChunk_(lengthChunk), bytesChunk_(bytesChunk) {
    TLcfBaseEventPageItem::Reset();
}

void TLcfBaseEventPageItem::Reset() {
    TCatalogItem::Reset();
    // Saving encodes the script afresh, so the stored form is needed only
    // while loading.
    scriptBytes_.clear();
    scriptLength_ = 4;
    Script.Reset();
}

void TLcfBaseEventPageItem::AfterLoad() {
    // The length and the bytes are separate chunks: either may be missing or
    // disagree with the other, so decode only bytes that are really there.
    const auto stored = static_cast<std::int64_t>(scriptBytes_.size());
    // Length 10 with 6 bytes stored uses 6; length -1 uses 0, so the script becomes only the end
    // marker; length 3 with 10 stored uses 3 bytes, which may end inside a line and then raise
    // EReadError.
    const auto used = static_cast<std::size_t>(std::clamp<std::int64_t>(scriptLength_, 0, stored));
    scriptBytes_.resize(used);
    Script.DecodeOnFirstUse(std::move(scriptBytes_));
    // Leaves the moved-from buffer in a known empty state.
    scriptBytes_ = {};
}

void TLcfBaseEventPageItem::BeforeSave() {
    scriptBytes_ = Script.Encode();
    // The length is taken from the encoded bytes, so the two chunks written always agree.
    scriptLength_ = static_cast<std::int32_t>(scriptBytes_.size());
}

bool TLcfBaseEventPageItem::DescribeScript(int id, TCatalogVarData& data) {
    // Returns true when the id was one of this page kind's two script chunks.
    if (id == lengthChunk_) {
        data.Integer(&scriptLength_, 0, "scriptLength");
        return true;
    }
    if (id == bytesChunk_) {
        data.Buffer(&scriptBytes_, "scriptBytes");
        return true;
    }
    return false;
}

// --------------------------------------------------------------- condition

void TLcfEventCondition::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Block(&Flags, 1, "flags"); break;
        case 2: data.Integer(&SwitchAId, 1, "switchAId"); break;
        case 3: data.Integer(&SwitchBId, 1, "switchBId"); break;
        case 4: data.Integer(&VariableId, 1, "variableId"); break;
        case 5: data.Integer(&VariableValue, 0, "variableValue"); break;
        case 6: data.Integer(&ItemId, 1, "itemId"); break;
        // Left out only for actor 0, yet read as actor 1 when absent.
        case 7: data.Integer(&ActorId, 0, "actorId"); break;
        case 8: data.Integer(&TimerSeconds, 0, "timerSeconds"); break;
        default: break;
    }
}

void TLcfEventCondition::Reset() {
    Flags = 0;
    SwitchAId = 1;
    SwitchBId = 1;
    VariableId = 1;
    VariableValue = 0;
    ItemId = 1;
    ActorId = 1;
    TimerSeconds = 0;
}

// ---------------------------------------------------------- map event page

TLcfEventPageItem::TLcfEventPageItem(std::int32_t id) : TLcfBaseEventPageItem(id, 51, 52) {
    TLcfEventPageItem::Reset();
}

void TLcfEventPageItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    // Chunks 51 and 52 go to the script before the switch sees them.
    if (DescribeScript(id, data)) return;
    switch (id) {
        case 2: data.Record(&Condition, "condition"); break;
        case 21: data.String(&CharsetName, true, "charsetName"); break;
        case 22: data.Integer(&CharsetIndex, 0, "charsetIndex"); break;
        case 23: data.Block(&Direction, 1, "direction"); break;
        case 24: data.Integer(&Pattern, 1, "pattern"); break;
        case 25: data.Block(&Translucent, 1, "translucent"); break;
        case 31: data.Block(&MoveType, 1, "moveType"); break;
        case 32: data.Integer(&MoveFrequency, 3, "moveFrequency"); break;
        case 33: data.Block(&Trigger, 1, "trigger"); break;
        case 34: data.Block(&Layer, 1, "layer"); break;
        case 35: data.Block(&ForbidOverlap, 1, "forbidOverlap"); break;
        case 36: data.Block(&AnimationType, 1, "animationType"); break;
        case 37: data.Integer(&MoveSpeed, 3, "moveSpeed"); break;
        case 41: data.Record(&MoveRoute, "moveRoute"); break;
        default: break;
    }
}

void TLcfEventPageItem::Reset() {
    TLcfBaseEventPageItem::Reset();
    Condition.Reset();
    CharsetName.clear();
    CharsetIndex = 0;
    Direction = 2;
    Pattern = 1;
    Translucent = 0;
    MoveType = 0;
    MoveFrequency = 3;
    Trigger = 0;
    Layer = 0;
    ForbidOverlap = 0;
    AnimationType = 0;
    MoveSpeed = 3;
    MoveRoute.Reset();
}

const TLcfEventPageItem& TLcfEventPage::PageAt(int index) const {
    // Looks up by position, where Page looks up by id; both raise InvalidEventPage.
    const TLcfEventPageItem* page = Items(index);
    if (page == nullptr) throw Exception(Messages::InvalidEventPage);
    return *page;
}

const TLcfEventPageItem& TLcfEventPage::Page(std::int32_t id) const {
    return FindOrRaise(id, Messages::InvalidEventPage);
}

// -------------------------------------------------------------- map events

void TLcfEventItem::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.String(&Name, true, "name"); break;
        case 2: data.Integer(&X, 0, "x"); break;
        case 3: data.Integer(&Y, 0, "y"); break;
        case 5: data.List(&Pages, "pages"); break;
        default: break;
    }
}

void TLcfEventItem::Reset() {
    TCatalogItem::Reset();
    X = 0;
    Y = 0;
    Pages.Clear();
    Pages.Obtain(1);
}

// Looks up by position, where Event looks up by id; both raise InvalidEventName.
const TLcfEventItem& TLcfEvent::EventAt(int index) const {
    const TLcfEventItem* event = Items(index);
    if (event == nullptr) throw Exception(Messages::InvalidEventName);
    return *event;
}

const TLcfEventItem& TLcfEvent::Event(std::int32_t id) const { return FindOrRaise(id, Messages::InvalidEventName); }

}  // namespace vandrel
