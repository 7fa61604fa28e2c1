#pragma once

// The hash of a model over its equality list: the class name and every field in order.

#include <cstddef>
#include <set>
#include <string_view>
#include <type_traits>

#include "tallyra_api/wire/record.h"

namespace tallyra::model_hash {

template <class T>
std::size_t of(const T& v);
template <class T>
std::size_t of(const std::optional<T>& v);
template <class T>
std::size_t of(const QList<T>& list);
template <class T>
std::size_t of(const std::set<T>& set);

template <class T>
std::size_t of(const std::optional<T>& v)
{
    return v ? of(*v) : api::wire::kNoneHash;
}

// Depends on the elements and on their order.
template <class T>
std::size_t of(const QList<T>& list)
{
    std::uint64_t h = 0xcbf29ce484222325ull ^ static_cast<std::uint64_t>(list.size());
    for (const T& e : list)
        h = (h * 1099511628211ull) ^ static_cast<std::uint64_t>(of(e));
    return static_cast<std::size_t>(h);
}

// Depends on the members only: a std::set holds them in one order.
template <class T>
std::size_t of(const std::set<T>& set)
{
    std::uint64_t h = 0x84222325cbf29ce4ull ^ static_cast<std::uint64_t>(set.size());
    for (const T& e : set)
        h = (h * 1099511628211ull) ^ static_cast<std::uint64_t>(of(e));
    return static_cast<std::size_t>(h);
}

template <class T>
std::size_t of(const T& v)
{
    if constexpr (std::is_enum_v<T>)
        return std::hash<std::size_t>{}(static_cast<std::size_t>(v)) * 31u + 17u;
    else if constexpr (requires { v.hash(); })
        return v.hash();
    else
        return api::wire::hashOf(v);
}

template <class... Fields>
std::size_t fields(std::string_view className, const Fields&... values)
{
    std::size_t h = api::wire::typeHash(className);
    std::size_t position = 0;
    ((h ^= api::wire::fieldHash(position++, of(values))), ...);
    return h;
}

} // namespace tallyra::model_hash
