#include "core/root/app_root.h"

namespace tallyra {

AppRoot& AppRoot::self()
{
    // Lives until the process ends: the parts' objects may be used by others' ends at exit.
    static AppRoot* root = new AppRoot;
    return *root;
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
