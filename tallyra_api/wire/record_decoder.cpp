// Decodes JSON text into wire records in one pass: simdjson's on-demand reader walks each object's
// members once, the record's table tells what each key holds.

#include "tallyra_api/wire/record_table.h"

#include "tallyra_api/wire/date_time.h"
#include "tallyra_api/wire/errors.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QString>
#include <QThread>
#include <QTimer>

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tallyra::api::wire {

namespace {

namespace od = simdjson::ondemand;
using Kind = DecodeError::Kind;
using simdjson::error_code;
using JsonType = od::json_type;

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
// The room a growing list of records starts with.
constexpr std::size_t kFirstListRoom = 8;

const char* typeName(JsonType type)
{
    switch (type) {
    case JsonType::null:
        return "null";
    case JsonType::object:
        return "an object";
    case JsonType::array:
        return "an array";
    case JsonType::string:
        return "a string";
    case JsonType::boolean:
        return "a boolean";
    case JsonType::number:
        return "a number";
    }
    return "an unreadable value";
}

[[noreturn]] void syntaxFault(error_code e)
{
    throw DecodeError(Kind::Syntax, std::string(), std::string("not valid JSON: ") + simdjson::error_message(e));
}

[[noreturn]] void typeFault(const char* expected, JsonType got)
{
    throw DecodeError(Kind::Type, std::string(), std::string("expected ") + expected + ", got " + typeName(got));
}

[[noreturn]] void outOfRange(const char* what)
{
    throw DecodeError(Kind::Type, std::string(), std::string("number out of range for ") + what);
}

template <class T>
T take(simdjson::simdjson_result<T>&& result)
{
    T value;
    if (const error_code e = std::move(result).get(value))
        syntaxFault(e);
    return value;
}

std::string_view trimmedToken(od::value& v)
{
    std::string_view token = v.raw_json_token();
    while (!token.empty()
           && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view s)
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i > start;
    };
    if (i < s.size() && s[i] == '-')
        ++i;
    if (i < s.size() && s[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == s.size();
}

// A number the reader refused: well formed but beyond what a double holds, or malformed.
[[noreturn]] void numberFault(od::value& v, const char* what)
{
    const std::string_view token = trimmedToken(v);
    if (isJsonNumber(token))
        outOfRange(what);
    throw DecodeError(Kind::Syntax, std::string(),
                      "not valid JSON: a malformed number " + std::string(token.substr(0, 40)));
}

bool holdsNone(Presence p)
{
    return p == Presence::Optional || p == Presence::NoneWhenAbsent || p == Presence::OptionalEmptyWhenAbsent;
}

template <class T>
T& as(void* p)
{
    return *static_cast<T*>(p);
}

template <class T>
void store(void* p, bool optional, T&& value)
{
    if (optional)
        as<std::optional<std::decay_t<T>>>(p).emplace(std::forward<T>(value));
    else
        as<std::decay_t<T>>(p) = std::forward<T>(value);
}

void storeIndex(void* p, int index) { std::memcpy(p, &index, sizeof index); }

std::string numberText(double d)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

// A key given twice whose later value is null: the field goes back to what absent gives.
void clearField(const FieldInfo& f, void* p)
{
    if (holdsNone(f.presence)) {
        switch (f.kind) {
        case FieldKind::Text:
            as<std::optional<QString>>(p).reset();
            return;
        case FieldKind::Integer:
            as<std::optional<qint64>>(p).reset();
            return;
        case FieldKind::Number:
            as<std::optional<double>>(p).reset();
            return;
        case FieldKind::Boolean:
            as<std::optional<bool>>(p).reset();
            return;
        case FieldKind::DateTime:
        case FieldKind::Date:
            as<std::optional<DateTime>>(p).reset();
            return;
        case FieldKind::TextList:
            as<std::optional<QList<QString>>>(p).reset();
            return;
        case FieldKind::Record:
        case FieldKind::RecordList:
        case FieldKind::Enum:
        case FieldKind::EnumList:
            f.optional->reset(p);
            return;
        case FieldKind::AlwaysNull:
            return;
        }
        return;
    }
    switch (f.presence) {
    case Presence::FalseWhenAbsent:
        as<bool>(p) = false;
        return;
    case Presence::EmptyWhenAbsent:
        if (f.kind == FieldKind::TextList)
            as<QList<QString>>(p).clear();
        else
            f.list->create(p, 0);
        return;
    case Presence::UnknownWhenAbsent:
        storeIndex(p, 0);
        return;
    default:
        return; // required: absent fails
    }
}

// Eight bytes from p as one little-endian word.
std::uint64_t wordAt(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = keyWordOf(std::string_view(p, sizeof word), 0);
    return word;
}

// The high bit of each byte of a word that is c; only the lowest one set is sure (a byte above
// one that is c may show as c too).
std::uint64_t bytesOf(std::uint64_t word, char c)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t v = word ^ (kOnes * static_cast<unsigned char>(c));
    return (v - kOnes) & ~v & (kOnes * 0x80);
}

// The low n bytes of a word (n below 8).
std::uint64_t lowBytes(std::uint64_t word, std::size_t n) { return word & ((std::uint64_t(1) << (8 * n)) - 1); }

// Answers repeat many short texts (store and user names, currency codes, uids of the same
// product): a text met again shares the QString made the first time, which saves making it and
// the memory it holds. A slot holds the last text whose bytes hash to it.
class TextCache {
public:
    static constexpr std::size_t kLongest = 64;

    // About one slot per 256 bytes of answer, from 64 to 4096.
    explicit TextCache(std::size_t answerBytes)
        : m_slotCount(std::clamp(std::bit_ceil(answerBytes / 256), std::size_t(64), std::size_t(4096))),
          m_shift(64 - std::countr_zero(m_slotCount))
    {}

    // bytes lie in the answer's text, whose padding holds what is read past their end.
    QString get(std::string_view bytes)
    {
        if (bytes.size() > kLongest || bytes.empty())
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (!m_slots)
            m_slots = std::make_unique<Slot[]>(m_slotCount);
        // Eight bytes a step, the last word cut at the text's end.
        const std::size_t size = bytes.size();
        const std::size_t rest = size % 8;
        std::uint64_t h = size;
        for (std::size_t i = 0; i + 8 <= size; i += 8)
            h = (h ^ wordAt(bytes.data() + i)) * 0x9e3779b97f4a7c15ull;
        if (rest)
            h = (h ^ lowBytes(wordAt(bytes.data() + size - rest), rest)) * 0x9e3779b97f4a7c15ull;
        Slot& slot = m_slots[h >> m_shift];
        if (!sameBytes(slot.bytes, bytes)) {
            slot.bytes = bytes;
            slot.text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
        return slot.text;
    }

private:
    struct Slot {
        std::string_view bytes; // into the answer's text, which outlives the walk
        QString text;
    };

    static bool sameBytes(std::string_view held, std::string_view bytes)
    {
        const std::size_t size = bytes.size();
        if (held.size() != size)
            return false;
        std::uint64_t differ = 0;
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8)
            differ |= wordAt(held.data() + i) ^ wordAt(bytes.data() + i);
        if (i < size)
            differ |= lowBytes(wordAt(held.data() + i) ^ wordAt(bytes.data() + i), size - i);
        return differ == 0;
    }

    std::size_t m_slotCount;
    int m_shift; // of a hash to its slot
    std::unique_ptr<Slot[]> m_slots;
};

class Walker {
public:
    Walker(const char* begin, std::size_t size) : m_begin(begin), m_end(begin + size), m_texts(size) {}

    void record(od::object object, const RecordTable& table, char* base);

private:
    struct Key {
        std::string_view text;
        std::uint64_t head;
        std::uint64_t tail;
        bool is(const FieldInfo& f) const;
    };
    Key keyOf(od::field& field);
    std::string_view stringOf(od::value& v);
    void value(const FieldInfo& f, od::value& v, JsonType type, void* p);
    static void absentField(const FieldInfo& f, char* base);
    void recordList(od::array array, const RecordTable& table, const ListOps& ops, void* list);
    void textList(od::array array, QList<QString>& out);
    void enumList(od::array array, const FieldInfo& f, void* list);
    int enumElement(od::value& v, const EnumTable& table);

    qint64 integerOf(od::value& v, JsonType type);
    double numberOf(od::value& v, JsonType type);
    DateTime dateTimeOf(od::value& v, JsonType type);
    QString textOf(od::value& v)
    {
        const std::string_view bytes = stringOf(v);
        // An unescaped text lies in the reader's room, not in the answer's text.
        const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
        if (at < reinterpret_cast<std::uintptr_t>(m_begin) || at > reinterpret_cast<std::uintptr_t>(m_end))
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return m_texts.get(bytes);
    }

    const char* m_begin; // the text
    const char* m_end;   // its end; the padding follows
    TextCache m_texts;
    int m_depth = 0; // of the record being read; the answer's own is 1
};

// A key straight from the text when it holds no escapes, with its words as keyHeadOf and keyTailOf
// give them.
Walker::Key Walker::keyOf(od::field& field)
{
    const char* raw = field.key().raw();
    // Eight bytes a step to the closing quote, which the checked text holds before its end; the
    // padding holds what is read past it.
    for (const char* p = raw;; p += 8) {
        const std::uint64_t word = wordAt(p);
        const std::uint64_t quotes = bytesOf(word, '"');
        const std::uint64_t escapes = bytesOf(word, '\\');
        if (!(quotes | escapes))
            continue;
        if (escapes && (!quotes || std::countr_zero(escapes) < std::countr_zero(quotes)))
            break;
        const char* end = p + std::countr_zero(quotes) / 8;
        const auto size = static_cast<std::size_t>(end - raw);
        const std::uint64_t head = size < 8 ? lowBytes(wordAt(raw), size) : wordAt(raw);
        return {std::string_view(raw, size), head, size > 8 ? wordAt(end - 8) : 0};
    }
    const std::string_view key = take(field.unescaped_key());
    return {key, keyHeadOf(key), keyTailOf(key)};
}

bool Walker::Key::is(const FieldInfo& f) const
{
    return f.keyHead == head && f.key.size() == text.size() && f.keyTail == tail
        && (text.size() <= 16 || std::memcmp(f.key.data() + 8, text.data() + 8, text.size() - 16) == 0);
}

// A string value's text; straight from the text when it holds no escapes (the value is then left
// for the reader to step over).
std::string_view Walker::stringOf(od::value& v)
{
    const std::string_view token = trimmedToken(v);
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        const std::string_view content = token.substr(1, token.size() - 2);
        // A short text is looked through eight bytes a step (the padding holds what is read past
        // its end), a long one by memchr.
        bool plain = true;
        if (content.size() <= 64) {
            for (std::size_t i = 0; plain && i < content.size(); i += 8) {
                const std::uint64_t escapes = bytesOf(wordAt(content.data() + i), '\\');
                plain = (content.size() - i < 8 ? lowBytes(escapes, content.size() - i) : escapes) == 0;
            }
        } else {
            plain = !std::memchr(content.data(), '\\', content.size());
        }
        if (plain)
            return content;
    }
    return take(v.get_string());
}

void Walker::record(od::object object, const RecordTable& table, char* base)
{
    const std::span<const FieldInfo> fields = table.fields;
    std::uint64_t seen[kMaxRecordFields / 64] = {};
    std::size_t next = 0;
    const FieldInfo* current = nullptr;
    ++m_depth;
    const auto leave = qScopeGuard([this] { --m_depth; });
    try {
        for (auto member : object) {
            if (const error_code e = member.error())
                syntaxFault(e);
            od::field&& field = std::move(member).value_unsafe();
            const Key key = keyOf(field);
            // Keys mostly come in table order: the search starts after the last key found.
            std::size_t index = kNotFound;
            for (std::size_t n = 0, i = next; n < fields.size(); ++n, ++i) {
                if (i == fields.size())
                    i = 0;
                if (key.is(fields[i])) {
                    index = i;
                    break;
                }
            }
            if (index == kNotFound)
                continue;
            next = index + 1;
            const FieldInfo& f = fields[index];
            current = &f;
            od::value& v = field.value();
            const JsonType type = take(v.type());
            std::uint64_t& word = seen[index / 64];
            const std::uint64_t bit = std::uint64_t(1) << (index % 64);
            void* p = base + f.offset;
            if (type == JsonType::null) {
                if (!take(v.is_null()))
                    syntaxFault(simdjson::N_ATOM_ERROR);
                if (word & bit) {
                    // A key given twice: the later null wins.
                    word &= ~bit;
                    clearField(f, p);
                }
            } else if (f.kind != FieldKind::AlwaysNull) {
                value(f, v, type, p);
                word |= bit;
            }
            current = nullptr;
        }
    } catch (DecodeError& e) {
        if (current)
            e.prependKey(current->key);
        throw;
    }
    // The fields not given, in table order.
    for (std::size_t word = 0; word * 64 < fields.size(); ++word) {
        const std::size_t inWord = std::min<std::size_t>(64, fields.size() - word * 64);
        std::uint64_t absent = ~seen[word] & (inWord == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << inWord) - 1);
        for (; absent; absent &= absent - 1)
            absentField(fields[word * 64 + static_cast<std::size_t>(std::countr_zero(absent))], base);
    }
}

// What a field not given holds.
void Walker::absentField(const FieldInfo& f, char* base)
{
    if (f.presence == Presence::Required)
        throw DecodeError(Kind::Type, std::string(f.key), "required value is absent");
    if (f.presence == Presence::OptionalEmptyWhenAbsent) {
        if (f.kind == FieldKind::TextList)
            as<std::optional<QList<QString>>>(base + f.offset).emplace();
        else
            f.optional->emplace(base + f.offset);
    }
}

void Walker::value(const FieldInfo& f, od::value& v, JsonType type, void* p)
{
    const bool optional = holdsNone(f.presence);
    switch (f.kind) {
    case FieldKind::Text:
        if (type != JsonType::string)
            typeFault("a string", type);
        store(p, optional, textOf(v));
        return;
    case FieldKind::Integer:
        store(p, optional, integerOf(v, type));
        return;
    case FieldKind::Number:
        store(p, optional, numberOf(v, type));
        return;
    case FieldKind::Boolean:
        if (type != JsonType::boolean)
            typeFault("a boolean", type);
        store(p, optional, take(v.get_bool()));
        return;
    case FieldKind::DateTime:
    case FieldKind::Date:
        store(p, optional, dateTimeOf(v, type));
        return;
    case FieldKind::Record: {
        if (type != JsonType::object)
            typeFault("an object", type);
        void* target = optional ? f.optional->emplace(p) : p;
        record(take(v.get_object()), *f.record, static_cast<char*>(target));
        return;
    }
    case FieldKind::RecordList: {
        if (type != JsonType::array)
            typeFault("an array", type);
        void* list = optional ? f.optional->emplace(p) : p;
        recordList(take(v.get_array()), *f.record, *f.list, list);
        return;
    }
    case FieldKind::TextList: {
        if (type != JsonType::array)
            typeFault("an array", type);
        QList<QString>& list = optional ? as<std::optional<QList<QString>>>(p).emplace() : as<QList<QString>>(p);
        list.clear();
        textList(take(v.get_array()), list);
        return;
    }
    case FieldKind::Enum: {
        const int index = type == JsonType::string ? enumIndexOfText(f.enumeration->texts, stringOf(v)) : 0;
        if (!optional)
            storeIndex(p, index);
        else if (index == 0)
            f.optional->reset(p);
        else
            storeIndex(f.optional->emplace(p), index);
        return;
    }
    case FieldKind::EnumList: {
        if (type != JsonType::array)
            typeFault("an array", type);
        void* list = optional ? f.optional->emplace(p) : p;
        enumList(take(v.get_array()), f, list);
        return;
    }
    case FieldKind::AlwaysNull:
        return;
    }
}

// A list in the answer's own record may hold most of the answer: it is filled as it comes, in room
// that doubles, and made at its final size at the end, where counting it first would walk the
// whole text once more. A deeper list is counted first (its text is then read again from the
// cache) and made at its final size, then filled in place.
void Walker::recordList(od::array array, const RecordTable& table, const ListOps& ops, void* list)
{
    const bool grows = m_depth == 1;
    std::size_t room = grows ? 0 : take(array.count_elements());
    auto* first = static_cast<char*>(grows ? nullptr : ops.create(list, room));
    std::size_t index = 0;
    // A fault between the elements names the list, as counting them would have.
    bool between = false;
    try {
        for (auto element : array) {
            if (const error_code e = element.error()) {
                between = true;
                syntaxFault(e);
            }
            if (index == room) {
                if (!grows)
                    syntaxFault(simdjson::TAPE_ERROR);
                // Fresh elements first: a key given twice does not fill what its earlier list held.
                first = static_cast<char*>(room == 0 ? ops.create(list, kFirstListRoom) : ops.resize(list, room * 2));
                room = room == 0 ? kFirstListRoom : room * 2;
            }
            od::value&& v = std::move(element).value_unsafe();
            const JsonType type = take(v.type());
            if (type != JsonType::object)
                typeFault("an object", type);
            record(take(v.get_object()), table, first + index * ops.elementSize);
            ++index;
        }
    } catch (DecodeError& e) {
        if (!between)
            e.prependIndex(index);
        throw;
    }
    if (grows && (index != room || index == 0))
        ops.resize(list, index);
}

void Walker::textList(od::array array, QList<QString>& out)
{
    std::size_t index = 0;
    try {
        for (auto element : array) {
            od::value v = take(std::move(element));
            const JsonType type = take(v.type());
            if (type != JsonType::string)
                typeFault("a string", type);
            out.append(textOf(v));
            ++index;
        }
    } catch (DecodeError& e) {
        e.prependIndex(index);
        throw;
    }
}

void Walker::enumList(od::array array, const FieldInfo& f, void* list)
{
    const std::size_t count = take(array.count_elements());
    auto* first = static_cast<char*>(f.list->create(list, count));
    std::size_t index = 0;
    try {
        for (auto element : array) {
            if (index == count)
                syntaxFault(simdjson::TAPE_ERROR);
            od::value v = take(std::move(element));
            storeIndex(first + index * f.list->elementSize, enumElement(v, *f.enumeration));
            ++index;
        }
    } catch (DecodeError& e) {
        e.prependIndex(index);
        throw;
    }
}

// A list element matches by its text form: a string is itself, a number, true, false and null
// their JSON text; an object or an array matches nothing.
int Walker::enumElement(od::value& v, const EnumTable& table)
{
    switch (take(v.type())) {
    case JsonType::string:
        return enumIndexOfText(table.texts, stringOf(v));
    case JsonType::null:
        if (!take(v.is_null()))
            syntaxFault(simdjson::N_ATOM_ERROR);
        return enumIndexOfText(table.texts, "null");
    case JsonType::boolean:
        return enumIndexOfText(table.texts, take(v.get_bool()) ? "true" : "false");
    case JsonType::number: {
        const od::number_type kind = take(v.get_number_type());
        if (kind == od::number_type::signed_integer) {
            std::int64_t i;
            if (!v.get_int64().get(i))
                return enumIndexOfText(table.texts, std::to_string(i));
        } else if (kind == od::number_type::unsigned_integer) {
            std::uint64_t u;
            if (!v.get_uint64().get(u))
                return enumIndexOfText(table.texts, std::to_string(u));
        }
        double d;
        if (v.get_double().get(d))
            numberFault(v, "a number");
        return enumIndexOfText(table.texts, numberText(d));
    }
    case JsonType::object:
    case JsonType::array:
        return 0;
    }
    return 0;
}

qint64 Walker::integerOf(od::value& v, JsonType type)
{
    if (type != JsonType::number)
        typeFault("a number", type);
    if (take(v.get_number_type()) != od::number_type::floating_point_number) {
        // Written as an integer: it fits or it is out of range.
        std::int64_t i;
        if (v.get_int64().get(i))
            numberFault(v, "an integer");
        return i;
    }
    double d;
    if (v.get_double().get(d))
        numberFault(v, "an integer");
    const double t = std::trunc(d);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        outOfRange("an integer");
    return static_cast<qint64>(t);
}

double Walker::numberOf(od::value& v, JsonType type)
{
    if (type != JsonType::number)
        typeFault("a number", type);
    double d;
    if (v.get_double().get(d))
        numberFault(v, "a number");
    return d;
}

DateTime Walker::dateTimeOf(od::value& v, JsonType type)
{
    if (type != JsonType::string)
        typeFault("a date-time text", type);
    const std::string_view text = stringOf(v);
    if (const auto parsed = DateTime::parse(text))
        return *parsed;
    throw DecodeError(Kind::Format, std::string(), "not an ISO-8601 date-time: \"" + std::string(text) + "\"");
}

// Length of the UTF-8 sequence at text[i]; 0 when it is not one (overlong forms, surrogates and
// code points beyond U+10FFFF included).
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    unsigned char low = 0x80, high = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0)
            low = 0xa0;
        else if (c == 0xed)
            high = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0)
            low = 0x90;
        else if (c == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf)
            return 0;
    }
    return n;
}

// Text the reader refused before any value was read (not UTF-8, a control character inside a
// string, cut short, unbalanced): the fault names the key path at the first byte that is wrong
// by itself, or at the end of the text, where a text cut short stops.
[[noreturn]] void textFault(std::string_view text, error_code e)
{
    struct Frame {
        bool object;
        bool hasKey;
        std::string key;
        std::size_t index;
    };
    std::vector<Frame> frames;
    bool inString = false;
    bool inKey = false;
    std::string key;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = utf8Length(text, i);
            if (n == 0)
                break;
            if (inKey)
                key.append(text.substr(i, n));
            i += n;
            continue;
        }
        if (inString) {
            if (c < 0x20)
                break;
            if (c == '"') {
                inString = false;
                if (inKey) {
                    frames.back().key = key;
                    frames.back().hasKey = true;
                    inKey = false;
                }
            } else if (c == '\\') {
                if (inKey)
                    key.append(text.substr(i, 2));
                i += 2;
                continue;
            } else if (inKey) {
                key += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            inKey = !frames.empty() && frames.back().object && !frames.back().hasKey;
            key.clear();
            break;
        case '{':
            frames.push_back({true, false, {}, 0});
            break;
        case '[':
            frames.push_back({false, false, {}, 0});
            break;
        case '}':
        case ']':
            if (!frames.empty())
                frames.pop_back();
            break;
        case ',':
            if (!frames.empty()) {
                if (frames.back().object)
                    frames.back().hasKey = false;
                else
                    ++frames.back().index;
            }
            break;
        default:
            break;
        }
        ++i;
    }
    DecodeError error(Kind::Syntax, std::string(), std::string("not valid JSON: ") + simdjson::error_message(e));
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (!it->object)
            error.prependIndex(it->index);
        else if (it->hasKey)
            error.prependKey(it->key);
    }
    throw error;
}

// The copy of the text with the padding the reader needs, and the reader. Both are kept for the
// next answer, as making them afresh for a large answer costs more than reading it: from
// kIdleKeptBytes up to kRoomBytes, given back by the thread's event loop once no answer has been
// read for kIdleMs, so that a long order's answer is not kept after the window that asked for it
// has closed. A room under kIdleKeptBytes costs little to make afresh, so it is given back at
// once, as on any other thread: only a small answer's room stays.
struct Scratch {
    static constexpr std::size_t kKeptBytes = std::size_t(64) << 10;
    static constexpr std::size_t kIdleKeptBytes = std::size_t(1) << 20;
    static constexpr std::size_t kRoomBytes = std::size_t(64) << 20;
    static constexpr int kIdleMs = 2000;

    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::unique_ptr<od::parser> parser;
    // Raised by every read, so that only the last read's idle timer gives the room back.
    quint64 reads = 0;

    od::parser& parserFor()
    {
        ++reads;
        if (!parser)
            parser = std::make_unique<od::parser>();
        return *parser;
    }

    char* bufferFor(std::size_t padded)
    {
        if (capacity < padded) {
            capacity = std::max(padded, kKeptBytes);
            buffer.reset();
            buffer.reset(new char[capacity]);
        }
        return buffer.get();
    }

    // The copy's room or the reader's, whichever is larger.
    std::size_t held() const { return std::max(capacity, parser ? parser->capacity() : 0); }

    void release()
    {
        buffer.reset();
        capacity = 0;
        parser.reset();
    }

    void afterRead();
};

thread_local Scratch t_scratch;

void Scratch::afterRead()
{
    const std::size_t room = held();
    if (room <= kKeptBytes)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (room < kIdleKeptBytes || room > kRoomBytes || !app || QThread::currentThread() != app->thread()) {
        release();
        return;
    }
    QTimer::singleShot(kIdleMs, app, [read = reads] {
        if (t_scratch.reads == read && t_scratch.held() > kKeptBytes)
            t_scratch.release();
    });
}

} // namespace

void decodeRecord(const RecordTable& table, std::string_view text, void* out)
{
    decodeRecord(table, text, text.size(), out);
}

void decodeRecord(const RecordTable& table, std::string_view text, std::size_t readable, void* out)
{
    static_assert(kTextPadding == simdjson::SIMDJSON_PADDING);
    const std::size_t padded = text.size() + simdjson::SIMDJSON_PADDING;
    Scratch& scratch = t_scratch;
    od::parser& parser = scratch.parserFor();
    const auto release = qScopeGuard([&scratch] { scratch.afterRead(); });
    // Read where it lies when the room after it holds the padding, else from a padded copy.
    const char* json = text.data();
    if (readable < padded) {
        char* buffer = scratch.bufferFor(padded);
        std::memcpy(buffer, text.data(), text.size());
        std::memset(buffer + text.size(), 0, simdjson::SIMDJSON_PADDING);
        json = buffer;
    }

    od::document document;
    if (const error_code e = parser.iterate(json, text.size(), padded).get(document))
        textFault(text, e);
    JsonType type;
    if (const error_code e = document.type().get(type))
        textFault(text, e);
    if (type != JsonType::object)
        typeFault("an object", type);
    od::object object;
    if (const error_code e = document.get_object().get(object))
        textFault(text, e);
    Walker(json, text.size()).record(object, table, static_cast<char*>(out));
    const char* rest;
    if (!document.current_location().get(rest))
        throw DecodeError(Kind::Syntax, std::string(), "not valid JSON: more text after the end of the value");
}

} // namespace tallyra::api::wire
