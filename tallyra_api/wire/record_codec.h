#pragma once

// The decode and encode steps that the generated records call. Included by generated sources only;
// headers stay on record.h.

#include "tallyra_api/wire/record.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <vector>

namespace tallyra::api::wire {

// ---- decoding ----

// The value under key, or nullptr when the key is missing or holds null (both are absent).
const Json* lookup(const Json& object, std::string_view key);
// The value itself when it is an object; a type error otherwise.
const Json& requireObject(const Json& value);

[[noreturn]] void throwMissing(std::string_view key);
[[noreturn]] void throwType(std::string_view key, std::string_view expected, const Json& got);

QString readText(const Json& o, std::string_view key);
std::optional<QString> readOptionalText(const Json& o, std::string_view key);
qint64 readInteger(const Json& o, std::string_view key);
std::optional<qint64> readOptionalInteger(const Json& o, std::string_view key);
double readNumber(const Json& o, std::string_view key);
std::optional<double> readOptionalNumber(const Json& o, std::string_view key);
bool readBoolean(const Json& o, std::string_view key);
std::optional<bool> readOptionalBoolean(const Json& o, std::string_view key);
bool readBooleanFalseWhenAbsent(const Json& o, std::string_view key);
DateTime readDateTime(const Json& o, std::string_view key);
std::optional<DateTime> readOptionalDateTime(const Json& o, std::string_view key);
QList<QString> readTextList(const Json& o, std::string_view key);         // empty when absent
QList<QString> readRequiredTextList(const Json& o, std::string_view key); // absent fails
std::optional<QList<QString>> readOptionalTextList(const Json& o, std::string_view key);

// The array under key; nullptr when absent. Another type fails.
const Json* lookupArray(const Json& o, std::string_view key);

// Enumeration lookups by position: 0 (swaggerGeneratedUnknown) when no wire text matches.
int enumIndex(const Json& value, std::span<const std::string_view> texts);
int enumIndexOfText(std::string_view text, std::span<const std::string_view> texts);
// A list element's text form: a string stays itself, any other value its JSON text (null is "null").
std::string textForm(const Json& value);

template<WireEnum E>
E enumFromJson(const Json& value)
{
    return static_cast<E>(enumIndex(value, EnumTraits<E>::texts));
}

template<WireEnum E>
std::optional<E> enumNullableFromJson(const Json& value)
{
    const int index = enumIndex(value, EnumTraits<E>::texts);
    if (index == 0)
        return std::nullopt;
    return static_cast<E>(index);
}

// value must be an array or null (absent gives an empty list).
template<WireEnum E>
QList<E> enumListFromJson(const Json& value)
{
    QList<E> out;
    if (value.is_null())
        return out;
    if (!value.is_array())
        throw DecodeError(DecodeError::Kind::Type, std::string(), "expected an array");
    out.reserve(static_cast<qsizetype>(value.size()));
    for (const Json& element : value)
        out.append(static_cast<E>(enumIndexOfText(textForm(element), EnumTraits<E>::texts)));
    return out;
}

template<class R>
R decodeNested(const Json& value, std::string_view key)
{
    try {
        return R::fromJson(value);
    } catch (DecodeError& e) {
        e.prependKey(key);
        throw;
    }
}

template<class R>
R readRecord(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        throwMissing(key);
    return decodeNested<R>(*v, key);
}

template<class R>
std::optional<R> readOptionalRecord(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    if (!v)
        return std::nullopt;
    return decodeNested<R>(*v, key);
}

template<class R>
QList<R> decodeRecordArray(const Json& array, std::string_view key)
{
    QList<R> out;
    out.reserve(static_cast<qsizetype>(array.size()));
    std::size_t index = 0;
    for (const Json& element : array) {
        try {
            out.append(R::fromJson(element));
        } catch (DecodeError& e) {
            e.prependIndex(index);
            e.prependKey(key);
            throw;
        }
        ++index;
    }
    return out;
}

template<class R>
QList<R> readRecordList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    return v ? decodeRecordArray<R>(*v, key) : QList<R>();
}

template<class R>
QList<R> readRequiredRecordList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    if (!v)
        throwMissing(key);
    return decodeRecordArray<R>(*v, key);
}

template<class R>
std::optional<QList<R>> readOptionalRecordList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    if (!v)
        return std::nullopt;
    return decodeRecordArray<R>(*v, key);
}

template<WireEnum E>
E readEnum(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    return v ? enumFromJson<E>(*v) : E{};
}

template<WireEnum E>
std::optional<E> readNullableEnum(const Json& o, std::string_view key)
{
    const Json* v = lookup(o, key);
    return v ? enumNullableFromJson<E>(*v) : std::nullopt;
}

template<WireEnum E>
QList<E> readEnumList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    return v ? enumListFromJson<E>(*v) : QList<E>();
}

template<WireEnum E>
QList<E> readRequiredEnumList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    if (!v)
        throwMissing(key);
    return enumListFromJson<E>(*v);
}

template<WireEnum E>
std::optional<QList<E>> readOptionalEnumList(const Json& o, std::string_view key)
{
    const Json* v = lookupArray(o, key);
    if (!v)
        return std::nullopt;
    return enumListFromJson<E>(*v);
}

// ---- encoding ----

Json newObject(std::size_t capacity);
// Appends key and value (keys are never repeated, so no search).
void put(Json& object, std::string_view key, Json&& value);

Json encode(const QString& v);
Json encode(qint64 v);
Json encode(double v);
Json encode(bool v);
Json encode(const DateTime& v);
Json encode(AlwaysNull);
Json encode(const QList<QString>& v);
// The date-only text of a date field; null for none.
Json dateToJson(const std::optional<DateTime>& v);
inline Json dateToJson(const DateTime& v) { return dateToJson(std::optional<DateTime>(v)); }

template<WireEnum E>
Json encode(E v)
{
    const auto text = wireText(v);
    return text ? Json(std::string(*text)) : Json(nullptr);
}

template<class R>
    requires requires(const R& r) {
        { r.toJson() } -> std::same_as<Json>;
    }
Json encode(const R& v)
{
    return v.toJson();
}

template<class R>
    requires requires(const R& r) {
        { r.toJson() } -> std::same_as<Json>;
    }
Json encode(const QList<R>& list)
{
    Json out = Json::array();
    for (const R& e : list)
        out.push_back(e.toJson());
    return out;
}

template<class T>
Json encode(const std::optional<T>& v)
{
    return v ? encode(*v) : Json(nullptr);
}

// A none that must reach the backend as null.
template<class T>
Json encodeSendNull(const std::optional<T>& v)
{
    return v ? encode(*v) : sendNull();
}

[[noreturn]] void throwUnknownInList(std::string_view enumName, std::size_t index);

// Wire texts in order; none gives []; swaggerGeneratedUnknown fails.
template<WireEnum E>
Json enumListToJson(const QList<E>& list)
{
    Json out = Json::array();
    std::size_t index = 0;
    for (E e : list) {
        const auto text = wireText(e);
        if (!text)
            throwUnknownInList(EnumTraits<E>::name, index);
        out.push_back(std::string(*text));
        ++index;
    }
    return out;
}

template<WireEnum E>
Json enumListToJson(const std::optional<QList<E>>& list)
{
    return list ? enumListToJson(*list) : Json::array();
}

// Wire texts in order, leaving out swaggerGeneratedUnknown (a value that came in unknown and
// cannot go back); none gives [].
template<WireEnum E>
Json knownEnumListToJson(const QList<E>& list)
{
    Json out = Json::array();
    for (E e : list) {
        if (const auto text = wireText(e))
            out.push_back(std::string(*text));
    }
    return out;
}

template<WireEnum E>
Json knownEnumListToJson(const std::optional<QList<E>>& list)
{
    return list ? knownEnumListToJson(*list) : Json::array();
}

} // namespace tallyra::api::wire
