#include "core/state/observable_bool.h"

#include <vector>

namespace tallyra {

void ObservableBool::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    // A handler may add or remove handlers: call those present now, if still present.
    std::vector<HandlerId> ids;
    for (const auto& [id, _] : m_handlers)
        ids.push_back(id);
    for (HandlerId id : ids) {
        auto it = m_handlers.find(id);
        if (it != m_handlers.end()) {
            Handler h = it->second;
            h();
        }
    }
}

ObservableBool::HandlerId ObservableBool::addListener(Handler handler)
{
    const HandlerId id = m_next++;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

void ObservableBool::removeListener(HandlerId id) { m_handlers.erase(id); }

} // namespace tallyra
