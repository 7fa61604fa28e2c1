#pragma once

#include <optional>

namespace tallyra {

// Tells a copy that sets a field to none from one that leaves it alone:
// an absent std::optional<Wrapped<T>> keeps the field, a given one sets it to its value.
template <class T>
struct Wrapped {
    std::optional<T> value;

    bool operator==(const Wrapped&) const = default;

    // The value to store: the wrapped one when given, else the current one.
    static std::optional<T> apply(const std::optional<Wrapped>& w, const std::optional<T>& current)
    {
        return w ? w->value : current;
    }
};

} // namespace tallyra
