/*
 * Converts catalog records and lists to JSON objects and back, field by field. AppendFields and
 * FillFields probe every chunk id through DescribeChunk and give each described field a member of
 * its name. FieldToJson and FieldFromJson handle the chunk kinds and recurse into lists and nested
 * records. Byte fields with a readable form from ReadableFormsOf appear as that form, and on the
 * way back those forms are rebuilt last. Text and non-finite doubles fall back to {"hex": ...}
 * when JSON cannot hold them exactly.
 */
#include "app/kit/RecordJson.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

#include "app/kit/ReadableForms.h"
#include "platform/BitCast.h"
#include "platform/TextCodec.h"

namespace vandrel::kit {

namespace {

// Both walkers ask the record about every id in this range, and ids outside it are never shown.
constexpr int kFirstChunkId = 1;
constexpr int kLastChunkId = 999;

[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw JsonFormatError(path + ": " + what); }

// An empty path marks the top level, so its members are named bare.
std::string Member(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

std::string Element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::vector<std::uint8_t> BytesOf(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(begin, begin + size);
}

// JSON has no NaN or infinity, so those are kept as their 8 bytes, lowest byte first.
// DoubleFromJson reassembles them in the same order.
Json DoubleToJson(double value) {
    if (std::isfinite(value)) return value;
    const auto bits = platform::BitCast<std::uint64_t>(value);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return Json{{"hex", ToHex(bytes)}};
}

double DoubleFromJson(const Json& json, const std::string& path) {
    if (json.is_number()) return json.get<double>();
    if (json.is_object() && json.size() == 1 && json.contains("hex") && json["hex"].is_string()) {
        const std::vector<std::uint8_t> bytes = FromHex(json["hex"].get<std::string>(), path);
        if (bytes.size() != 8) Fail(path, "expected 8 bytes of a double");
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(bytes[static_cast<std::size_t>(i)]) << (8 * i);
        return platform::BitCast<double>(bits);
    }
    Fail(path, "expected a number");
}

// Huge unsigned values are clamped to the int64 maximum before the range check, so they fail it
// instead of wrapping negative.
std::int64_t IntegerFromJson(const Json& json, const std::string& path, std::int64_t low, std::int64_t high) {
    if (!json.is_number_integer()) Fail(path, "expected an integer");
    const std::int64_t value =
        json.is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(json.get<std::uint64_t>(),
                                                                std::numeric_limits<std::int64_t>::max()))
            : json.get<std::int64_t>();
    if (value < low || value > high) {
        Fail(path, "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

Json FieldToJson(const TCatalogVarData& data) {
    switch (data.Kind) {
        case TChunkKind::ckInteger: return *static_cast<const std::int32_t*>(data.Target);
        case TChunkKind::ckFlag:
            if (data.FlagIsBool) return *static_cast<const bool*>(data.Target);
            return *static_cast<const std::uint8_t*>(data.Target);
        case TChunkKind::ckDouble: return DoubleToJson(*static_cast<const double*>(data.Target));
        case TChunkKind::ckString: return TextToJson(*static_cast<const std::string*>(data.Target));
        // A block is a fixed-size area of `data.Size` bytes at Target. FieldFromJson insists on
        // that exact size.
        case TChunkKind::ckBlock: return ToHex(BytesOf(data.Target, static_cast<std::size_t>(data.Size)));
        case TChunkKind::ckBuffer: return ToHex(*static_cast<const std::vector<std::uint8_t>*>(data.Target));
        case TChunkKind::ckList: return ListToJson(*static_cast<TCatalog*>(data.Target));
        case TChunkKind::ckRecord: return RecordToJson(*static_cast<TCatalogBaseItem*>(data.Target));
        case TChunkKind::ckNone: break;
    }
    // Reached only for ckNone, which both walkers skip before calling here.
    return nullptr;
}

void FieldFromJson(const Json& json, const TCatalogVarData& data, const std::string& path) {
    switch (data.Kind) {
        case TChunkKind::ckInteger:
            *static_cast<std::int32_t*>(data.Target) =
                static_cast<std::int32_t>(IntegerFromJson(json, path, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
            break;
        case TChunkKind::ckFlag:
            // A flag is either a bool, taking true or false, or a byte, taking 0..255.
            if (data.FlagIsBool) {
                if (!json.is_boolean()) Fail(path, "expected true or false");
                *static_cast<bool*>(data.Target) = json.get<bool>();
            } else {
                *static_cast<std::uint8_t*>(data.Target) =
                    static_cast<std::uint8_t>(IntegerFromJson(json, path, 0, 255));
            }
            break;
        case TChunkKind::ckDouble: *static_cast<double*>(data.Target) = DoubleFromJson(json, path); break;
        case TChunkKind::ckString: *static_cast<std::string*>(data.Target) = TextFromJson(json, path); break;
        case TChunkKind::ckBlock: {
            if (!json.is_string()) Fail(path, "expected a hex string");
            const std::vector<std::uint8_t> bytes = FromHex(json.get<std::string>(), path);
            if (bytes.size() != static_cast<std::size_t>(data.Size)) {
                Fail(path, "expected " + std::to_string(data.Size) + " bytes");
            }
            // Skipped for an empty block so memcpy never sees the data of an empty vector.
            if (!bytes.empty()) std::memcpy(data.Target, bytes.data(), bytes.size());
            break;
        }
        case TChunkKind::ckBuffer:
            if (!json.is_string()) Fail(path, "expected a hex string");
            *static_cast<std::vector<std::uint8_t>*>(data.Target) = FromHex(json.get<std::string>(), path);
            break;
        case TChunkKind::ckList: ListFromJson(json, *static_cast<TCatalog*>(data.Target), path); break;
        case TChunkKind::ckRecord: RecordFromJson(json, *static_cast<TCatalogBaseItem*>(data.Target), path); break;
        case TChunkKind::ckNone: break;
    }
}

// A form is found by either of its fields, so the length field leads to the same form as the
// bytes.
const ReadableForm* FormOfField(std::span<const ReadableForm> forms, const std::string& name) {
    for (const ReadableForm& form : forms) {
        if (name == form.BytesField || (form.LengthField != nullptr && name == form.LengthField)) return &form;
    }
    return nullptr;
}

struct DescribedField {
    std::string Name;
    TCatalogVarData Data;
};

// Fills `json` with the record's fields; `reserved` names a member the
// caller has already put there ("id" of a list element). A field with a
// readable form appears as that form's member, at the place of the first
// of its fields.
void AppendFields(TCatalogBaseItem& record, Json& json, const char* reserved) {
    // Called before any field is read, so the described fields reflect the record as it will be
    // saved.
    record.BeforeSave();
    std::set<std::string> names;
    if (reserved != nullptr) names.insert(reserved);
    std::vector<DescribedField> fields;
    for (int id = kFirstChunkId; id <= kLastChunkId; ++id) {
        TCatalogVarData data;
        record.DescribeChunk(id, data, false);
        if (data.Kind == TChunkKind::ckNone) continue;
        std::string name = data.Name != nullptr ? data.Name : "chunk" + std::to_string(id);
        // Two chunks with one name, or one named like `reserved`, would overwrite each other in
        // the object. That is a fault in the record's description, hence logic_error rather than a
        // format error.
        if (!names.insert(name).second) {
            throw std::logic_error("chunk " + std::to_string(id) + " reuses the field name \"" + name + "\"");
        }
        fields.push_back({std::move(name), data});
    }
    const std::span<const ReadableForm> forms = ReadableFormsOf(record);
    std::set<const ReadableForm*> shownReadable;
    std::set<const ReadableForm*> decided;
    for (const DescribedField& field : fields) {
        const ReadableForm* form = FormOfField(forms, field.Name);
        // `decided` makes each form's ToJson run once, at the first of its fields. Later fields of
        // the same form only consult `shownReadable`.
        if (form != nullptr && decided.insert(form).second) {
            auto bytesField = std::find_if(fields.begin(), fields.end(),
                                           [&](const DescribedField& f) { return f.Name == form->BytesField; });
            // A form is tried only when its bytes field is a described buffer; otherwise its
            // fields stay raw.
            if (bytesField != fields.end() && bytesField->Data.Kind == TChunkKind::ckBuffer) {
                const auto& bytes = *static_cast<const std::vector<std::uint8_t>*>(bytesField->Data.Target);
                if (std::optional<Json> readable = form->ToJson(record, bytes)) {
                    json[form->Member] = std::move(*readable);
                    shownReadable.insert(form);
                }
            }
        }
        // When the form's ToJson gave nullopt, its bytes and length fields are written raw like
        // any other field.
        if (form != nullptr && shownReadable.contains(form)) continue;
        json[field.Name] = FieldToJson(field.Data);
    }
}

// A readable member, as opposed to the raw field of the same name: the
// layers keep their member name and take a hex string in the raw form.
bool IsReadableMember(const ReadableForm& form, const Json& value) {
    // For forms with a distinct member name anything counts as readable. For layers, a string
    // under the shared name is the raw hex form and is handled as a plain buffer field.
    return std::strcmp(form.Member, form.BytesField) != 0 || !value.is_string();
}

void FillFields(const Json& json, TCatalogBaseItem& record, const std::string& path, const char* reserved) {
    if (!json.is_object()) Fail(path.empty() ? "(top)" : path, "expected an object");
    // Reset first, so fields absent from the JSON take the record's defaults rather than leftover
    // values.
    record.Reset();
    std::set<std::string> known;
    if (reserved != nullptr) known.insert(reserved);
    const std::span<const ReadableForm> forms = ReadableFormsOf(record);
    struct Pending {
        const ReadableForm* Form;
        const Json* Value;
        std::vector<std::uint8_t>* Bytes = nullptr;
        std::int32_t* Length = nullptr;
    };
    std::vector<Pending> pending;
    for (const ReadableForm& form : forms) {
        known.insert(form.Member);
        auto member = json.find(form.Member);
        // Only readable members present in the JSON become pending. A form without one leaves its
        // raw fields to be read normally.
        if (member != json.end() && IsReadableMember(form, *member)) pending.push_back({&form, &*member});
    }
    for (int id = kFirstChunkId; id <= kLastChunkId; ++id) {
        TCatalogVarData data;
        record.DescribeChunk(id, data, true);
        if (data.Kind == TChunkKind::ckNone) continue;
        const std::string name = data.Name != nullptr ? data.Name : "chunk" + std::to_string(id);
        known.insert(name);
        const ReadableForm* form = FormOfField(forms, name);
        // Pending forms are never null, so a field without a form never matches here.
        auto readable = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.Form == form; });
        if (form != nullptr && readable != pending.end()) {
            // For the length or a separately named bytes field, giving the raw value too would be
            // ambiguous. Layers share the name, so they never reach this error.
            if (name != form->Member && json.contains(name)) {
                Fail(Member(path, name), std::string("give either this or \"") + form->Member + "\", not both");
            }
            if (name == form->BytesField && data.Kind == TChunkKind::ckBuffer) {
                readable->Bytes = static_cast<std::vector<std::uint8_t>*>(data.Target);
            } else if (data.Kind == TChunkKind::ckInteger) {
                // The length slot is recorded so it can be set from the rebuilt bytes below.
                readable->Length = static_cast<std::int32_t*>(data.Target);
            }
            continue;
        }
        auto member = json.find(name);
        if (member != json.end()) FieldFromJson(*member, data, Member(path, name));
    }
    // Checked after every chunk name and form member was collected in `known`; `reserved` ("id" of
    // a list element) is also allowed.
    for (const auto& [name, value] : json.items()) {
        if (!known.contains(name)) Fail(Member(path, name), "no such field");
    }
    // After every other field, so a form can use them (a layer the map's size).
    for (const Pending& p : pending) {
        // A form whose bytes field was not described as a buffer cannot be filled, and its
        // readable value is skipped.
        if (p.Bytes == nullptr) continue;
        *p.Bytes = p.Form->FromJson(record, *p.Value, Member(path, p.Form->Member));
        if (p.Length != nullptr) *p.Length = static_cast<std::int32_t>(p.Bytes->size());
    }
    // Runs once every field, readable ones included, has been set.
    record.AfterLoad();
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Assumes IsHexDigit already passed, since any other character lands in this branch.
    return c - 'A' + 10;
}

}  // namespace

Json RecordToJson(TCatalogBaseItem& record) {
    Json json = Json::object();
    AppendFields(record, json, nullptr);
    return json;
}

Json ListToJson(TCatalog& list) {
    Json json = Json::array();
    for (int index = 0; index < list.Count(); ++index) {
        TCatalogItem& element = *list.Items(index);
        Json item = Json::object();
        item["id"] = element.Id;
        // "id" is written first and reserved, so no chunk may use that name and FillFields does
        // not reject it.
        AppendFields(element, item, "id");
        json.push_back(std::move(item));
    }
    return json;
}

void RecordFromJson(const Json& json, TCatalogBaseItem& record, const std::string& path) {
    FillFields(json, record, path, nullptr);
}

void ListFromJson(const Json& json, TCatalog& list, const std::string& path) {
    if (!json.is_array()) Fail(path, "expected an array");
    // The list is rebuilt from the array alone; every element is obtained by its id and then
    // filled from scratch by FillFields.
    list.Clear();
    for (std::size_t index = 0; index < json.size(); ++index) {
        const Json& item = json[index];
        const std::string itemPath = Element(path, index);
        if (!item.is_object() || !item.contains("id")) Fail(itemPath, "expected an object with an \"id\"");
        const auto id = static_cast<std::int32_t>(IntegerFromJson(item["id"], Member(itemPath, "id"),
                                                                  std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
        FillFields(item, list.Obtain(id), itemPath, "id");
    }
}

Json TextToJson(const std::string& bytes) {
    const platform::CodePage& page = platform::GameCodePage();
    // UTF-8 is used only when converting back gives the very same bytes. Otherwise the bytes are
    // kept in hex so build restores them exactly.
    if (auto utf8 = page.ToUtf8(bytes)) {
        if (auto back = page.FromUtf8(*utf8); back && *back == bytes) return *utf8;
    }
    return Json{{"hex", ToHex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))}};
}

std::string TextFromJson(const Json& json, const std::string& path) {
    if (json.is_string()) {
        const platform::CodePage& page = platform::GameCodePage();
        auto bytes = page.FromUtf8(json.get<std::string>());
        if (!bytes) {
            Fail(path, "text has characters that code page " + page.Name() +
                           " cannot hold; give its bytes as {\"hex\": ...} or the game's code page with --codepage");
        }
        return *bytes;
    }
    if (json.is_object() && json.size() == 1 && json.contains("hex") && json["hex"].is_string()) {
        const std::vector<std::uint8_t> bytes = FromHex(json["hex"].get<std::string>(), path);
        // Hex bytes are taken as they are, without passing through the code page.
        return std::string(bytes.begin(), bytes.end());
    }
    Fail(path, "expected a string or {\"hex\": ...}");
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    // Always writes lowercase. FromHex reads either case, so "0aFF" gives the bytes 0x0a and 0xff.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

std::vector<std::uint8_t> FromHex(const std::string& hex, const std::string& path) {
    // An odd length is rejected first, so the pair read below never runs past the end.
    if (hex.size() % 2 != 0) Fail(path, "hex string of odd length");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        if (!IsHexDigit(hex[i]) || !IsHexDigit(hex[i + 1])) Fail(path, "not a hex string");
        bytes.push_back(static_cast<std::uint8_t>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1])));
    }
    return bytes;
}

}  // namespace vandrel::kit
