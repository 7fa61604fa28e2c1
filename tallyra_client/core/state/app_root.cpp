/*
 * Stores one entry per type, with the root's own object and a pointer to one given in its place,
 * which the root does not own. find prefers the given one, and swap exchanges it.
 */
#include "core/state/app_root.h"

namespace tallyra {

AppRoot& AppRoot::self()
{
    static AppRoot root;
    return root;
}

void* AppRoot::find(std::type_index type, std::shared_ptr<void> (*make)())
{
    // This reference stays valid even if make adds other parts, because unordered_map does not
    // move its elements when it grows.
    Held& held = m_parts[type];
    if (held.given)
        return held.given;
    // Own parts are made on the first request that finds no given one, and are kept while
    // replaced.
    if (!held.own)
        held.own = make();
    return held.own.get();
}

void* AppRoot::swap(std::type_index type, void* given)
{
    Held& held = m_parts[type];
    void* before = held.given;
    held.given = given;
    return before;
}

std::unordered_map<std::type_index, void*> AppRoot::givenParts() const
{
    std::unordered_map<std::type_index, void*> given;
    for (const auto& [type, held] : m_parts) {
        if (held.given)
            given.emplace(type, held.given);
    }
    return given;
}

void AppRoot::setGivenParts(const std::unordered_map<std::type_index, void*>& given)
{
    for (auto& [type, held] : m_parts) {
        const auto it = given.find(type);
        held.given = it == given.end() ? nullptr : it->second;
    }
}

} // namespace tallyra
