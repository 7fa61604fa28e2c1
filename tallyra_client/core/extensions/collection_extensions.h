#pragma once

#include <QList>
#include <optional>

#include "core/state/wrapped.h"

namespace tallyra {

namespace ListX {

// Appends each given item that is not none, in order.
template <class T>
void addNonNulls(QList<T>& list, const QList<std::optional<T>>& items)
{
    for (const auto& item : items) {
        if (item)
            list.append(*item);
    }
}

} // namespace ListX

namespace ListNullX {

template <class T>
bool isNullOrEmpty(const std::optional<QList<T>>& list)
{
    return !list || list->isEmpty();
}

template <class T>
std::optional<QList<T>> nullIfEmpty(const std::optional<QList<T>>& list)
{
    return isNullOrEmpty(list) ? std::nullopt : list;
}

} // namespace ListNullX

namespace ObjectX {

// A box that sets a field to the value (which may be none) in a copy.
template <class T>
Wrapped<T> toWrapped(std::optional<T> value)
{
    return Wrapped<T>{std::move(value)};
}

} // namespace ObjectX

} // namespace tallyra
