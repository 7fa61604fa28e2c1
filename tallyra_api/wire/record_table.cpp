// Encoding, hashing and the secret marks of wire records, walked from their tables; the
// enumeration converters for values already held as JSON.

#include "tallyra_api/wire/record_table.h"

#include "tallyra_api/wire/date_time.h"
#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/record.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>

namespace tallyra::api::wire {

namespace {

// The cast is unchecked: the caller picks T from the field's kind, so a table entry whose kind
// disagrees with the member's real type would read the wrong bytes.
template <class T>
const T& as(const void* p)
{
    return *static_cast<const T*>(p);
}

// The enumeration's own type is unknown here, so its bytes are copied into an int instead of being
// read through an int pointer. This relies on members being exactly int-sized.
int indexAt(const void* p)
{
    int index;
    std::memcpy(&index, p, sizeof index);
    return index;
}

// These are the presences whose member is stored as a std::optional. encodeField and hashField
// rely on this to decide whether p addresses the optional or the bare value, so a new presence
// that can hold none must be added here.
bool holdsNone(Presence p)
{
    return p == Presence::Optional || p == Presence::NoneWhenAbsent || p == Presence::OptionalEmptyWhenAbsent;
}

// The value of an optional field, or nullptr when it holds none.
const void* valueOf(const FieldInfo& f, const void* p)
{
    switch (f.kind) {
    case FieldKind::Text:
        return as<std::optional<QString>>(p) ? &*as<std::optional<QString>>(p) : nullptr;
    case FieldKind::Integer:
        return as<std::optional<qint64>>(p) ? &*as<std::optional<qint64>>(p) : nullptr;
    case FieldKind::Number:
        return as<std::optional<double>>(p) ? &*as<std::optional<double>>(p) : nullptr;
    case FieldKind::Boolean:
        return as<std::optional<bool>>(p) ? &*as<std::optional<bool>>(p) : nullptr;
    case FieldKind::DateTime:
    case FieldKind::Date:
        return as<std::optional<DateTime>>(p) ? &*as<std::optional<DateTime>>(p) : nullptr;
    case FieldKind::TextList:
        return as<std::optional<QList<QString>>>(p) ? &*as<std::optional<QList<QString>>>(p) : nullptr;
    case FieldKind::Record:
    case FieldKind::RecordList:
    case FieldKind::Enum:
    case FieldKind::EnumList:
        // The optional's type cannot be named here, so the table's own accessor unwraps it. A
        // field of these kinds whose presence can hold none must therefore have optional set.
        return f.optional->value(p);
    case FieldKind::AlwaysNull:
        return nullptr;
    }
    return nullptr;
}

Json textJson(const QString& s) { return Json(s.toStdString()); }

Json encodeValue(const FieldInfo& f, const void* p)
{
    switch (f.kind) {
    case FieldKind::Text:
        return textJson(as<QString>(p));
    case FieldKind::Integer:
        return Json(static_cast<std::int64_t>(as<qint64>(p)));
    case FieldKind::Number:
        return Json(as<double>(p));
    case FieldKind::Boolean:
        return Json(as<bool>(p));
    case FieldKind::DateTime:
        return Json(as<DateTime>(p).toIsoString());
    case FieldKind::Date:
        return Json(as<DateTime>(p).toDateOnlyString());
    case FieldKind::Record:
        return encodeRecord(*f.record, p);
    case FieldKind::RecordList: {
        Json out = Json::array();
        std::size_t count = 0;
        // Elements are addressed as bytes because their type is known only by size: element i
        // starts i * elementSize bytes after the first.
        const auto* element = static_cast<const char*>(f.list->elements(p, &count));
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(encodeRecord(*f.record, element + i * f.list->elementSize));
        return out;
    }
    case FieldKind::TextList: {
        Json out = Json::array();
        for (const QString& s : as<QList<QString>>(p))
            out.push_back(s.toStdString());
        return out;
    }
    case FieldKind::Enum: {
        const int index = indexAt(p);
        // Position 0 and positions outside the table have no wire text and become null. With four
        // texts, indexes 1 to 3 are written, while -1, 0 and 4 give null. Unlike enumListToJson,
        // this never throws.
        if (index <= 0 || static_cast<std::size_t>(index) >= f.enumeration->texts.size())
            return Json(nullptr);
        return Json(std::string(f.enumeration->texts[static_cast<std::size_t>(index)]));
    }
    case FieldKind::EnumList: {
        std::size_t count = 0;
        const void* members = f.list->elements(p, &count);
        return enumListToJson(*f.enumeration, members, count, f.unknownLeftOut);
    }
    case FieldKind::AlwaysNull:
        break;
    }
    return Json(nullptr);
}

Json encodeField(const FieldInfo& f, const void* p)
{
    // Tested before the presence, so the member's memory is never read for this kind.
    if (f.kind == FieldKind::AlwaysNull)
        return f.alwaysNullArray ? Json::array() : Json(nullptr);
    if (!holdsNone(f.presence))
        return encodeValue(f, p);
    if (const void* value = valueOf(f, p))
        return encodeValue(f, value);
    // The marker replaces an ordinary null so that isSendNull can later tell the two apart.
    if (f.sendNull)
        return sendNull();
    // An enumeration list that holds none is written as [], whereas every other kind gives null
    // here.
    return f.kind == FieldKind::EnumList ? Json::array() : Json(nullptr);
}

std::size_t listHash(std::size_t count, const auto& elementHash)
{
    // The count goes into the start value, so lists of different lengths start from different
    // states. Multiplying before each xor makes the result depend on element order.
    std::uint64_t h = 0xcbf29ce484222325ull ^ static_cast<std::uint64_t>(count);
    for (std::size_t i = 0; i < count; ++i)
        h = (h * 1099511628211ull) ^ static_cast<std::uint64_t>(elementHash(i));
    return static_cast<std::size_t>(h);
}

std::size_t enumHash(int index) { return std::hash<std::size_t>{}(static_cast<std::size_t>(index)) * 31u + 17u; }

std::size_t hashValue(const FieldInfo& f, const void* p)
{
    switch (f.kind) {
    case FieldKind::Text:
        return hashOf(as<QString>(p));
    case FieldKind::Integer:
        return hashOf(as<qint64>(p));
    case FieldKind::Number:
        return hashOf(as<double>(p));
    case FieldKind::Boolean:
        return hashOf(as<bool>(p));
    case FieldKind::DateTime:
    case FieldKind::Date:
        return hashOf(as<DateTime>(p));
    case FieldKind::Record:
        return hashRecord(*f.record, p);
    case FieldKind::RecordList: {
        std::size_t count = 0;
        const auto* first = static_cast<const char*>(f.list->elements(p, &count));
        return listHash(count, [&](std::size_t i) { return hashRecord(*f.record, first + i * f.list->elementSize); });
    }
    case FieldKind::TextList:
        return hashOf(as<QList<QString>>(p));
    case FieldKind::Enum:
        return enumHash(indexAt(p));
    case FieldKind::EnumList: {
        std::size_t count = 0;
        const auto* first = static_cast<const char*>(f.list->elements(p, &count));
        return listHash(count, [&](std::size_t i) { return enumHash(indexAt(first + i * f.list->elementSize)); });
    }
    case FieldKind::AlwaysNull:
        break;
    }
    return kNoneHash;
}

std::size_t hashField(const FieldInfo& f, const void* p)
{
    // The branches follow those of encodeField, so a field that holds none adds a fixed hash and
    // its empty optional is never dereferenced.
    if (f.kind == FieldKind::AlwaysNull)
        return kNoneHash;
    if (!holdsNone(f.presence))
        return hashValue(f, p);
    const void* value = valueOf(f, p);
    return value ? hashValue(f, value) : kNoneHash;
}

// A string is returned without JSON quotes, while the number 5 becomes 5 and true becomes true, so
// such values can be compared with wire texts.
std::string textForm(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

} // namespace

// A discarded value is distinct from every real JSON value, null included, which lets it serve as
// a marker inside an encoded record.
Json sendNull() { return Json(Json::value_t::discarded); }

bool isSendNull(const Json& value) { return value.is_discarded(); }

void decodeParsedRecord(const RecordTable& table, const Json& json, void* out)
{
    // The replace handler substitutes invalid UTF-8 where the default would throw. The text stays
    // in a local because the decoder gets only a view of it.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    decodeRecord(table, std::string_view(text), out);
}

Json encodeRecord(const RecordTable& table, const void* record)
{
    Json j = Json::object();
    // Members are appended straight to the object's storage, in table order and without looking
    // for an equal key, so keys within one table must be unique.
    auto& members = j.get_ref<Json::object_t&>();
    members.reserve(table.fields.size());
    const auto* base = static_cast<const char*>(record);
    for (const FieldInfo& f : table.fields)
        members.emplace_back(std::string(f.key), encodeField(f, base + f.offset));
    return j;
}

QString recordJsonText(const RecordTable& table, const void* record)
{
    return QString::fromStdString(encodeRecord(table, record).dump());
}

std::size_t hashRecord(const RecordTable& table, const void* record)
{
    // Starting from the type's hash separates records of different types whose fields hash alike.
    std::size_t h = table.typeHash;
    const auto* base = static_cast<const char*>(record);
    // Xor ignores order, so the field's position is passed to fieldHash; otherwise, swapping the
    // values of two fields of the same kind would leave the hash unchanged.
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        h ^= fieldHash(i, hashField(table.fields[i], base + table.fields[i].offset));
    return h;
}

// Only the table's own fields are checked, by exact key; nested records have to be asked through
// their own tables.
bool isSecretKeyOf(const RecordTable& table, std::string_view jsonKey)
{
    for (const FieldInfo& f : table.fields) {
        if (f.secret && f.key == jsonKey)
            return true;
    }
    return false;
}

int enumIndexOfText(std::span<const std::string_view> texts, std::string_view text)
{
    // The search starts at 1 because position 0 has no wire text, which leaves 0 free to mean no
    // match. If a text occurs twice, the lower position wins.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        if (texts[i] == text)
            return static_cast<int>(i);
    }
    return 0;
}

int enumFromJson(const EnumTable& table, const Json& value)
{
    // Stricter than enumListFromJson: a bare number 5 gives 0 here, even if one of the texts is 5.
    if (!value.is_string())
        return 0;
    return enumIndexOfText(table.texts, value.get_ref<const std::string&>());
}

std::vector<int> enumListFromJson(const EnumTable& table, const Json& value)
{
    std::vector<int> out;
    if (value.is_null())
        return out;
    if (!value.is_array())
        throw DecodeError(DecodeError::Kind::Type, std::string(), "expected an array");
    out.reserve(value.size());
    // An unmatched element is kept as 0, not dropped, so the result has the array's length and
    // order: a known first text followed by an unknown one gives {1, 0}.
    for (const Json& element : value)
        out.push_back(enumIndexOfText(table.texts, textForm(element)));
    return out;
}

Json enumListToJson(const EnumTable& table, const void* members, std::size_t count, bool knownOnly)
{
    Json out = Json::array();
    const auto* p = static_cast<const char*>(members);
    for (std::size_t i = 0; i < count; ++i) {
        const int index = indexAt(p + i * sizeof(int));
        // For members 1, 0, 2 in a table of three texts, knownOnly writes the texts of 1 and 2;
        // without it, the call throws at list position 1 and no partial array is returned.
        if (index > 0 && static_cast<std::size_t>(index) < table.texts.size()) {
            out.push_back(std::string(table.texts[static_cast<std::size_t>(index)]));
            continue;
        }
        if (!knownOnly)
            throw EncodeError("cannot encode " + std::string(table.name) + ".swaggerGeneratedUnknown at list position "
                              + std::to_string(i) + ": it has no wire text");
    }
    return out;
}

} // namespace tallyra::api::wire
