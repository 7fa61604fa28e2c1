#pragma once

// What the generated record headers need: value types, hashing, the JSON type (declared only).

#include "tallyra_api/wire/date_time.h"
#include "tallyra_api/wire/enum.h"
#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/json.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyra::api {

namespace wire {
struct RecordTable;
}

// The value of a key that the backend declares and the client never fills: always written as null.
struct AlwaysNull {
    bool operator==(const AlwaysNull&) const = default;
};

namespace wire {

inline constexpr std::size_t kNoneHash = 0x2545f491u;

// FNV-1a, used for the per-type hash of a record.
constexpr std::size_t typeHash(std::string_view name)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

// A field's deep hash, spread by its position so that equal values in two fields do not cancel.
constexpr std::size_t fieldHash(std::size_t position, std::size_t hash)
{
    std::uint64_t x = static_cast<std::uint64_t>(hash) + 0x9e3779b97f4a7c15ull * (position + 1);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::size_t>(x ^ (x >> 31));
}

inline std::size_t hashOf(const QString& v) { return static_cast<std::size_t>(qHash(v, 0)); }
inline std::size_t hashOf(qint64 v) { return std::hash<qint64>{}(v); }
inline std::size_t hashOf(double v) { return std::hash<double>{}(v); }
inline std::size_t hashOf(bool v) { return v ? 0x9e3779b9u : 0x7f4a7c15u; }
inline std::size_t hashOf(const DateTime& v) { return v.hash(); }
inline std::size_t hashOf(AlwaysNull) { return kNoneHash; }

template <class T>
std::size_t hashOf(const std::optional<T>& v);
template <class T>
std::size_t hashOf(const QList<T>& list);

template <WireEnum E>
std::size_t hashOf(E v)
{
    return std::hash<std::size_t>{}(static_cast<std::size_t>(v)) * 31u + 17u;
}

template <class T>
requires requires(const T& t)
{
    {
        t.hash()
        } -> std::convertible_to<std::size_t>;
}
std::size_t hashOf(const T& v) { return v.hash(); }

template <class T>
std::size_t hashOf(const std::optional<T>& v)
{
    return v ? hashOf(*v) : kNoneHash;
}

// Depends on the elements and on their order.
template <class T>
std::size_t hashOf(const QList<T>& list)
{
    std::uint64_t h = 0xcbf29ce484222325ull ^ static_cast<std::uint64_t>(list.size());
    for (const T& e : list)
        h = (h * 1099511628211ull) ^ static_cast<std::uint64_t>(hashOf(e));
    return static_cast<std::size_t>(h);
}

} // namespace wire
} // namespace tallyra::api
