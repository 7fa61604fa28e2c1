#include "core/state/app_root.h"

namespace tallyra {

AppRoot& AppRoot::self()
{
    static AppRoot root;
    return root;
}

void* AppRoot::find(std::type_index type, std::shared_ptr<void> (*make)())
{
    Held& held = m_parts[type];
    if (held.given)
        return held.given;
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

} // namespace tallyra
