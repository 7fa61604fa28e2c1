/*
 * Reads typed values out of a parsed JSON tree and builds JSON trees back from typed values. The
 * keyed readers all start from lookup, which treats a missing key and a null alike. What follows
 * depends on the variant: the plain ones throw or fall back to a default, the optional ones return
 * nullopt, and a value of the wrong type throws a DecodeError naming the key. For encoding,
 * newObject makes the object, the encode overloads turn fields into values, and put appends them
 * in call order. The templates in the header build on these same steps for records and
 * enumerations.
 */
#include "tallyra_api/wire/record_codec.h"

#include <cmath>
#include <limits>

namespace tallyra::api::wire {

namespace {

using Kind = DecodeError::Kind;

const char* typeName(const Json& v)
{
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    // The three number forms share one name, so a message never tells an integer from a real.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unreadable value";
    }
}

QString toQString(const Json& v)
{
    const auto& s = v.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Accepts any JSON number that fits after its fraction is cut off toward zero: 3.9 gives 3 and
// -3.9 gives -3.
qint64 toInteger(const Json& v, std::string_view key)
{
    // The library's is_number_integer is also true for unsigned values, so those are excluded here
    // and get their own upper bound check below; a direct get would wrap 2^63 to a negative
    // number.
    if (v.is_number_integer() && !v.is_number_unsigned())
        return v.get<qint64>();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            throw DecodeError(Kind::Type, std::string(key), "number out of range for an integer");
        return static_cast<qint64>(u);
    }
    if (v.is_number_float()) {
        // The range is checked before the cast because casting a double that does not fit is
        // undefined behaviour. The test is a negated range so that NaN, which fails every
        // comparison, is rejected too.
        const double t = std::trunc(v.get<double>());
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
            throw DecodeError(Kind::Type, std::string(key), "number out of range for an integer");
        return static_cast<qint64>(t);
    }
    throwType(key, "a number", v);
}

DateTime toDateTime(const Json& v, std::string_view key)
{
    if (!v.is_string())
        throwType(key, "a date-time text", v);
    // Text that does not parse fails as Format, while a value that is not text at all fails as
    // Type above.
    const auto parsed = DateTime::parse(v.get_ref<const std::string&>());
    if (!parsed)
        throw DecodeError(Kind::Format, std::string(key),
                          "not an ISO-8601 date-time: \"" + v.get_ref<const std::string&>() + "\"");
    return *parsed;
}

QList<QString> toTextList(const Json& array, std::string_view key)
{
    QList<QString> out;
    out.reserve(static_cast<qsizetype>(array.size()));
    std::size_t index = 0;
    for (const Json& e : array) {
        if (!e.is_string()) {
            // The error starts with an empty path that is built from the inside out: first the
            // element's index, then the list's key in front of it.
            DecodeError error(Kind::Type, std::string(), std::string("expected a string, got ") + typeName(e));
            error.prependIndex(index);
            error.prependKey(key);
            throw error;
        }
        out.append(toQString(e));
        ++index;
    }
    return out;
}

} // namespace

// The library's discarded type serves as the marker because it differs from a real null, which
// encode gives for an empty optional. It has to be replaced before the tree is dumped, as a
// discarded value has no JSON text.
Json sendNull() { return Json(Json::value_t::discarded); }

bool isSendNull(const Json& value) { return value.is_discarded(); }

// A linear scan in stored order, so the first entry with the key decides, even when it holds null.
// The argument must already be an object (see requireObject), or get_ref throws the library's own
// exception instead of a DecodeError. The pointer refers into the object and lasts only while that
// is alive and unchanged.
const Json* lookup(const Json& object, std::string_view key)
{
    const auto& map = object.get_ref<const Json::object_t&>();
    for (const auto& entry : map) {
        if (entry.first == key)
            return entry.second.is_null() ? nullptr : &entry.second;
    }
    return nullptr;
}

// The error has no key because the value does not know where it sits; decodeNested and
// decodeRecordArray add the path on the way out.
const Json& requireObject(const Json& value)
{
    if (!value.is_object())
        throw DecodeError(Kind::Type, std::string(), std::string("expected an object, got ") + typeName(value));
    return value;
}

void throwMissing(std::string_view key)
{
    throw DecodeError(Kind::Type, std::string(key), "required value is absent");
}

void throwType(std::string_view key, std::string_view expected, const Json& got)
{
    throw DecodeError(Kind::Type, std::string(key),
                      "expected " + std::string(expected) + ", got " + typeName(got));
}

QString readText(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        throwMissing(key);
    if (!v->is_string())
        throwType(key, "a string", *v);
    return toQString(*v);
}

std::optional<QString> readOptionalText(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throwType(key, "a string", *v);
    return toQString(*v);
}

qint64 readInteger(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        throwMissing(key);
    return toInteger(*v, key);
}

std::optional<qint64> readOptionalInteger(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        return std::nullopt;
    return toInteger(*v, key);
}

// Integers are accepted as well, so 5 reads as 5.0; beyond 2^53 they may be rounded.
double readNumber(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        throwMissing(key);
    if (!v->is_number())
        throwType(key, "a number", *v);
    return v->get<double>();
}

std::optional<double> readOptionalNumber(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throwType(key, "a number", *v);
    return v->get<double>();
}

bool readBoolean(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        throwMissing(key);
    if (!v->is_boolean())
        throwType(key, "a boolean", *v);
    return v->get<bool>();
}

std::optional<bool> readOptionalBoolean(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throwType(key, "a boolean", *v);
    return v->get<bool>();
}

// Only a missing key or null gives false; a value such as 0 or "false" still throws.
bool readBooleanFalseWhenAbsent(const Json& o, std::string_view key)
{
    return readOptionalBoolean(o, key).value_or(false);
}

DateTime readDateTime(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        throwMissing(key);
    return toDateTime(*v, key);
}

std::optional<DateTime> readOptionalDateTime(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        return std::nullopt;
    return toDateTime(*v, key);
}

const Json* lookupArray(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (v && !v->is_array())
        throwType(key, "an array", *v);
    return v;
}

QList<QString> readTextList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    return v ? toTextList(*v, key) : QList<QString>();
}

QList<QString> readRequiredTextList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    if (!v)
        throwMissing(key);
    return toTextList(*v, key);
}

std::optional<QList<QString>> readOptionalTextList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    if (!v)
        return std::nullopt;
    return toTextList(*v, key);
}

// The search starts at 1 because position 0 is reserved for the unknown value. Matching is exact
// and case-sensitive: if "Open" is at 1 and "Closed" at 2, "Closed" gives 2 and "closed" gives 0.
int enumIndexOfText(std::string_view text, std::span<const std::string_view> texts)
{
    for (std::size_t i = 1; i < texts.size(); ++i) {
        if (texts[i] == text)
            return static_cast<int>(i);
    }
    return 0;
}

// A value that is not a string counts as unknown instead of failing, so the number 2 does not
// select position 2.
int enumIndex(const Json& value, std::span<const std::string_view> texts)
{
    if (!value.is_string())
        return 0;
    return enumIndexOfText(value.get_ref<const std::string&>(), texts);
}

std::string textForm(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

Json newObject(std::size_t capacity)
{
    Json j = Json::object();
    j.get_ref<Json::object_t&>().reserve(capacity);
    return j;
}

// Appending straight to the underlying container skips the library's duplicate check. A repeated
// key would stay in the object twice, and lookup would see only the first.
void put(Json& object, std::string_view key, Json&& value)
{
    object.get_ref<Json::object_t&>().emplace_back(std::string(key), std::move(value));
}

Json encode(const QString& v) { return Json(v.toStdString()); }
Json encode(qint64 v) { return Json(static_cast<std::int64_t>(v)); }
Json encode(double v) { return Json(v); }
Json encode(bool v) { return Json(v); }
Json encode(const DateTime& v) { return Json(v.toIsoString()); }
Json encode(AlwaysNull) { return Json(nullptr); }

Json encode(const QList<QString>& v)
{
    Json out = Json::array();
    for (const QString& s : v)
        out.push_back(s.toStdString());
    return out;
}

// The time of day is not written. None gives an ordinary null, not the sendNull marker, so null
// removal drops it.
Json dateToJson(const std::optional<DateTime>& v)
{
    return v ? Json(v->toDateOnlyString()) : Json(nullptr);
}

void throwUnknownInList(std::string_view enumName, std::size_t index)
{
    throw EncodeError("cannot encode " + std::string(enumName) + ".swaggerGeneratedUnknown at list position "
                      + std::to_string(index) + ": it has no wire text");
}

} // namespace tallyra::api::wire
