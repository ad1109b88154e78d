#pragma once
// Event scripts and map events: script lines and their byte encoding, the
// page base shared by map event pages, common events and troop pages, page
// conditions, map event pages, map events and the map's event list.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

namespace vandrel {

// One command of an event script. Parameters beyond the count read as 0 and
// ignore writes.
class TLcfEventScriptLine {
public:
    TLcfEventScriptLine() = default;
    TLcfEventScriptLine(const TLcfEventScriptLine& source) { *this = source; }
    TLcfEventScriptLine& operator=(const TLcfEventScriptLine& source);
    TLcfEventScriptLine(TLcfEventScriptLine&&) noexcept = default;
    TLcfEventScriptLine& operator=(TLcfEventScriptLine&&) noexcept = default;

    std::int32_t Code = 0;
    std::int32_t Indent = 0;
    std::string Text;

    [[nodiscard]] int ParamCount() const { return paramCount_; }
    [[nodiscard]] std::int32_t Param(int index) const;
    void SetParam(int index, std::int32_t value);
    // New parameters are 0.
    void SetParamCount(int count);
    [[nodiscard]] std::span<const std::int32_t> Params() const { return {ParamData(), ParamSize()}; }
    void SetParams(std::span<const std::int32_t> params);
    void SetParams(std::initializer_list<std::int32_t> params) { SetParams(std::span(params.begin(), params.size())); }

private:
    // Most commands take a handful of parameters; those fit in the line
    // itself, so a decoded script needs no allocation per line for them.
    static constexpr int InlineParams = 6;

    [[nodiscard]] std::size_t ParamSize() const { return static_cast<std::size_t>(paramCount_); }
    [[nodiscard]] const std::int32_t* ParamData() const { return spilled_ ? spilled_.get() : inline_; }
    [[nodiscard]] std::int32_t* ParamData() { return spilled_ ? spilled_.get() : inline_; }

    std::int32_t paramCount_ = 0;
    std::int32_t inline_[InlineParams] = {};
    std::unique_ptr<std::int32_t[]> spilled_;
};

// An ordered script. Its byte encoding is each line as code, indent, text,
// parameter count and parameters, with no count and no terminator.
//
// A decoded script always ends with the end marker (code 0 at indent 0),
// which the interpreter relies on to stop: decoding appends one when the
// bytes lack it. Lines are stored by value: a reference to a line lasts
// until lines are added or the script is replaced.
//
// A loaded script keeps its bytes and decodes them when it is first used:
// most scripts of a large game never run in a session, and decoding them
// all made loading slow. Because of this even the const members may change
// the object; use a script from one thread at a time.
class TLcfEventScriptList {
public:
    TLcfEventScriptList() { Reset(); }
    TLcfEventScriptList(const TLcfEventScriptList&) = delete;
    TLcfEventScriptList& operator=(const TLcfEventScriptList&) = delete;

    [[nodiscard]] int Count() const {
        Decoded();
        return static_cast<int>(lines_.size());
    }
    // Raises std::out_of_range outside 0 .. Count() − 1.
    [[nodiscard]] TLcfEventScriptLine& Line(int index) {
        Decoded();
        return lines_.at(static_cast<std::size_t>(index));
    }
    [[nodiscard]] const TLcfEventScriptLine& Line(int index) const {
        Decoded();
        return lines_.at(static_cast<std::size_t>(index));
    }
    TLcfEventScriptLine& AddLine() {
        Decoded();
        return lines_.emplace_back();
    }
    void Clear();
    // Only the end marker.
    void Reset();

    // Replaces the lines by those in `bytes`. Raises EReadError when the
    // bytes end inside a line (the lines decoded so far stay).
    void Decode(std::span<const std::uint8_t> bytes);
    // Decode, deferred until the lines are first used when the bytes hold
    // whole lines; bytes that end inside a line are decoded (and raise) now.
    void DecodeOnFirstUse(std::vector<std::uint8_t> bytes);
    [[nodiscard]] std::vector<std::uint8_t> Encode() const;
    void Assign(const TLcfEventScriptList& source);

private:
    void Decoded() const {
        if (endMarkerOnly_ || !undecoded_.empty()) DecodeWaitingBytes();
    }
    void DecodeWaitingBytes() const;

    // Bytes of whole lines waiting to be decoded; empty once decoded.
    mutable std::vector<std::uint8_t> undecoded_;
    // A reset script, whose one line is made on first use: pages are
    // created reset and then mostly loaded, which replaces the line.
    mutable bool endMarkerOnly_ = false;
    mutable std::vector<TLcfEventScriptLine> lines_;
};

// The script of a page. Each kind of page stores the script-bytes length and
// the script bytes under chunk ids of its own, given at construction; a
// derived DescribeChunk hands those ids to DescribeScript.
class TLcfBaseEventPageItem : public TCatalogItem {
public:
    TLcfBaseEventPageItem(std::int32_t id, int lengthChunk, int bytesChunk);

    void Reset() override;
    void AfterLoad() override;
    void BeforeSave() override;

    TLcfEventScriptList Script;

protected:
    // Describes the length or bytes chunk; false for any other id.
    bool DescribeScript(int id, TCatalogVarData& data);

private:
    int lengthChunk_;
    int bytesChunk_;
    std::int32_t scriptLength_ = 4;
    std::vector<std::uint8_t> scriptBytes_;
};

// Bits of TLcfEventCondition::Flags; all set conditions must hold.
enum class TEventConditionFlag : std::uint8_t {
    SwitchA = 0x01,
    SwitchB = 0x02,
    Variable = 0x04,
    Item = 0x08,
    Actor = 0x10,
    Timer = 0x20,
};

class TLcfEventCondition : public TCatalogBaseItem {
public:
    TLcfEventCondition() { TLcfEventCondition::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    [[nodiscard]] bool Has(TEventConditionFlag flag) const { return (Flags & static_cast<std::uint8_t>(flag)) != 0; }

    std::uint8_t Flags = 0;
    std::int32_t SwitchAId = 1;
    std::int32_t SwitchBId = 1;
    std::int32_t VariableId = 1;
    // The variable's value must be at least this.
    std::int32_t VariableValue = 0;
    std::int32_t ItemId = 1;
    std::int32_t ActorId = 1;
    // The timer's remaining whole seconds must be at most this.
    std::int32_t TimerSeconds = 0;
};

enum class TEventMoveType : std::uint8_t {
    Stay = 0,
    Random = 1,
    UpDown = 2,
    LeftRight = 3,
    TowardHero = 4,
    AwayFromHero = 5,
    Custom = 6,
};

enum class TEventTrigger : std::uint8_t {
    ActionKey = 0,
    TouchedByHero = 1,
    TouchingHero = 2,
    Autostart = 3,
    Parallel = 4,
    // Common events only.
    Called = 5,
};

enum class TEventAnimationType : std::uint8_t {
    Standard = 0,
    Stepping = 1,
    FixedFacing = 2,
    FixedFacingStepping = 3,
    FixedGraphic = 4,
    Spinning = 5,
};

// A page of a map event. The one-byte settings hold the raw stored byte;
// the enumerations above give their meaning.
class TLcfEventPageItem : public TLcfBaseEventPageItem {
public:
    explicit TLcfEventPageItem(std::int32_t id);
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    void Reset() override;

    TLcfEventCondition Condition;
    // Empty: no graphic, or the upper-layer tile given by CharsetIndex.
    std::string CharsetName;
    std::int32_t CharsetIndex = 0;
    // 0 up, 1 right, 2 down, 3 left.
    std::uint8_t Direction = 2;
    std::int32_t Pattern = 1;
    std::uint8_t Translucent = 0;
    std::uint8_t MoveType = 0;
    std::int32_t MoveFrequency = 3;
    std::uint8_t Trigger = 0;
    // 0 below the hero, 1 at the hero's level, 2 above.
    std::uint8_t Layer = 0;
    std::uint8_t ForbidOverlap = 0;
    std::uint8_t AnimationType = 0;
    std::int32_t MoveSpeed = 3;
    TLcfMoveRoute MoveRoute;

    [[nodiscard]] TEventMoveType EventMoveType() const { return static_cast<TEventMoveType>(MoveType); }
    [[nodiscard]] TEventTrigger EventTrigger() const { return static_cast<TEventTrigger>(Trigger); }
    [[nodiscard]] TEventAnimationType EventAnimationType() const {
        return static_cast<TEventAnimationType>(AnimationType);
    }
};

class TLcfEventPage : public TCatalogOf<TLcfEventPageItem> {
public:
    // Raise "Invalid Event Page" when there is no such page.
    [[nodiscard]] const TLcfEventPageItem& PageAt(int index) const;
    [[nodiscard]] const TLcfEventPageItem& Page(std::int32_t id) const;
};

class TLcfEventItem : public TCatalogItem {
public:
    explicit TLcfEventItem(std::int32_t id) : TCatalogItem(id) { TLcfEventItem::Reset(); }
    void DescribeChunk(int id, TCatalogVarData& data, bool reading) override;
    const TChunkTable* LoadingTable() override { return ChunkTableOf(*this); }
    // Clears the pages and creates page 1.
    void Reset() override;

    std::int32_t X = 0;
    std::int32_t Y = 0;
    TLcfEventPage Pages;
};

class TLcfEvent : public TCatalogOf<TLcfEventItem> {
public:
    // Raise "Invalid Event Name" when there is no such event.
    [[nodiscard]] const TLcfEventItem& EventAt(int index) const;
    [[nodiscard]] const TLcfEventItem& Event(std::int32_t id) const;
};

}  // namespace vandrel
