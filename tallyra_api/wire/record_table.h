#pragma once

// The table that describes one wire record field by field: one runtime loop walks it to decode,
// encode, hash and mask a record. The generated sources hold one table per record and one per
// enumeration, and only calls into the loop, so they instantiate little beyond the records' own
// members.

#include "tallyra_api/wire/json.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tallyra::api::wire {

enum class FieldKind : std::uint8_t {
    Text,
    Integer,
    Number,
    Boolean,
    DateTime,
    Date,
    Record,
    RecordList,
    TextList,
    Enum,
    EnumList,
    AlwaysNull, // declared by the backend, never filled by the client
};

enum class Presence : std::uint8_t {
    Required,                // absent or null fails
    Optional,                // absent or null gives none, written as null
    EmptyWhenAbsent,         // a list: absent or null gives []
    OptionalEmptyWhenAbsent, // a list: absent or null gives []; may hold none, written as null
    FalseWhenAbsent,         // a boolean: absent or null gives false
    UnknownWhenAbsent,       // an enumeration by its plain decoder
    NoneWhenAbsent,          // an enumeration by its nullable decoder
    AlwaysNone,              // an AlwaysNull field
};

// A std::optional<T> for a T the runtime does not name (a record or an enumeration).
struct OptionalOps {
    void* (*emplace)(void* optional);           // holds a fresh T; its address
    const void* (*value)(const void* optional); // the T held, or nullptr
    void (*reset)(void* optional);
};

// A QList<T> for a T the runtime does not name. Its elements lie side by side, elementSize apart.
struct ListOps {
    void* (*create)(void* list, std::size_t count);                // count fresh elements; the first one
    const void* (*elements)(const void* list, std::size_t* count); // the first element
    std::size_t elementSize;
    // count elements, the first ones moved from those the list held; the first one
    void* (*resize)(void* list, std::size_t count);
};

template <class T>
struct OptionalOf {
    static void* emplace(void* p) { return &static_cast<std::optional<T>*>(p)->emplace(); }
    static const void* value(const void* p)
    {
        const auto& o = *static_cast<const std::optional<T>*>(p);
        return o ? &*o : nullptr;
    }
    static void reset(void* p) { static_cast<std::optional<T>*>(p)->reset(); }
    static constexpr OptionalOps ops{&emplace, &value, &reset};
};

// Only what the lists need that their records do not already bring: a list is made at its final
// size and filled in place, which keeps every list type from instantiating QList's growth code.
template <class T>
struct ListOf {
    static void* create(void* p, std::size_t count)
    {
        auto& list = *static_cast<QList<T>*>(p);
        list = QList<T>(static_cast<qsizetype>(count));
        // Not shared yet: filled in place without a detach.
        return const_cast<T*>(list.constData());
    }
    static const void* elements(const void* p, std::size_t* count)
    {
        const auto& list = *static_cast<const QList<T>*>(p);
        *count = static_cast<std::size_t>(list.size());
        return list.constData();
    }
    static void* resize(void* p, std::size_t count)
    {
        auto& list = *static_cast<QList<T>*>(p);
        QList<T> sized(static_cast<qsizetype>(count));
        T* to = const_cast<T*>(sized.constData());
        T* from = const_cast<T*>(list.constData());
        std::move(from, from + std::min(static_cast<std::size_t>(list.size()), count), to);
        list = std::move(sized);
        return to;
    }
    static constexpr ListOps ops{&create, &elements, sizeof(T), &resize};
};

struct RecordTable;

// An enumeration: wire texts by member position ([0], swaggerGeneratedUnknown, has none).
// Its members are ints underneath.
struct EnumTable {
    std::string_view name;
    std::span<const std::string_view> texts;
};

// Eight bytes of a key from from as one little-endian word, zeros past its end: the decoder
// matches a key by its length, its first eight bytes and its last eight before the rest.
constexpr std::uint64_t keyWordOf(std::string_view key, std::size_t from)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; from + i < key.size() && i < 8; ++i)
        word |= std::uint64_t(static_cast<unsigned char>(key[from + i])) << (8 * i);
    return word;
}
constexpr std::uint64_t keyHeadOf(std::string_view key) { return keyWordOf(key, 0); }
constexpr std::uint64_t keyTailOf(std::string_view key) { return key.size() > 8 ? keyWordOf(key, key.size() - 8) : 0; }

struct FieldInfo {
    std::string_view key;       // the JSON key
    std::string_view fieldName; // the C++ member
    FieldKind kind;
    Presence presence;
    std::string_view typeName; // the record or enumeration named, else empty
    bool secret;
    bool sendNull;
    bool unknownLeftOut;                    // a list of enumeration written without swaggerGeneratedUnknown
    bool alwaysNullArray;                   // an AlwaysNull field written as []
    std::uint32_t offset;                   // of the member in its record
    const RecordTable* record = nullptr;    // Record, RecordList
    const EnumTable* enumeration = nullptr; // Enum, EnumList
    const OptionalOps* optional = nullptr;  // a named type that may hold none (record, enumeration or their list)
    const ListOps* list = nullptr;          // a list of records or of enumeration
    std::uint64_t keyHead = keyHeadOf(key);
    std::uint64_t keyTail = keyTailOf(key);
};

struct RecordTable {
    std::string_view name;
    std::span<const FieldInfo> fields;
    std::size_t typeHash;
};

// The most fields a record may have (the decoder keeps a bit per field).
inline constexpr std::size_t kMaxRecordFields = 256;

// ---- the runtime loop ----

// Decodes JSON text into the record at out (a default-constructed record of the table's type).
// Fails with DecodeError naming the key path, also for text that is not JSON; out is then left
// partly filled.
void decodeRecord(const RecordTable& table, std::string_view text, void* out);
// The bytes the decoder reads past a text's end.
inline constexpr std::size_t kTextPadding = 64;
// The same for a text followed by more readable bytes (readable from text.data() in all): one
// with kTextPadding of them past its end is read where it lies, not copied first.
void decodeRecord(const RecordTable& table, std::string_view text, std::size_t readable, void* out);
// The same for a value already parsed: its text goes the same way.
void decodeParsedRecord(const RecordTable& table, const Json& json, void* out);

Json encodeRecord(const RecordTable& table, const void* record);
// The compact JSON text of encodeRecord.
QString recordJsonText(const RecordTable& table, const void* record);
std::size_t hashRecord(const RecordTable& table, const void* record);
bool isSecretKeyOf(const RecordTable& table, std::string_view jsonKey);

// ---- enumerations ----

// The member whose wire text is text; 0 (swaggerGeneratedUnknown) when none is.
int enumIndexOfText(std::span<const std::string_view> texts, std::string_view text);
// A JSON value's member: only a string can match.
int enumFromJson(const EnumTable& table, const Json& value);
// An array's members by the elements' text forms (a string is itself, any other value its JSON
// text); null gives none, another value fails with DecodeError.
std::vector<int> enumListFromJson(const EnumTable& table, const Json& value);
// The wire texts of count members (ints) in order; swaggerGeneratedUnknown fails with EncodeError,
// or is left out when knownOnly.
Json enumListToJson(const EnumTable& table, const void* members, std::size_t count, bool knownOnly = false);

} // namespace tallyra::api::wire
