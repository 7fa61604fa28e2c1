#pragma once

#include <functional>
#include <map>

namespace tallyra {

// A boolean whose listeners are told only when its value changes.
class ObservableBool {
public:
    using Handler = std::function<void()>;
    using HandlerId = unsigned long long;

    explicit ObservableBool(bool value = false) : m_value(value) {}

    bool value() const { return m_value; }
    void setValue(bool value);

    HandlerId addListener(Handler handler);
    void removeListener(HandlerId id);
    void removeAllListeners() { m_handlers.clear(); }

private:
    bool m_value;
    HandlerId m_next = 1;
    std::map<HandlerId, Handler> m_handlers; // in the order they were added
};

} // namespace tallyra
