#pragma once

#include <cstddef>
#include <utility>

namespace tallyra {

// A client enumeration beside its wire twin: each pair is written once in a table, and both
// directions read it. A member the table does not list converts to the fallback.
template <class Wire, class Client>
using WireEnumPair = std::pair<Wire, Client>;

template <class Wire, class Client, std::size_t N>
constexpr Client fromWire(const WireEnumPair<Wire, Client> (&table)[N], Wire wire, Client fallback)
{
    for (const auto& [w, c] : table) {
        if (w == wire)
            return c;
    }
    return fallback;
}

template <class Wire, class Client, std::size_t N>
constexpr Wire toWire(const WireEnumPair<Wire, Client> (&table)[N], Client client, Wire fallback)
{
    for (const auto& [w, c] : table) {
        if (c == client)
            return w;
    }
    return fallback;
}

} // namespace tallyra
