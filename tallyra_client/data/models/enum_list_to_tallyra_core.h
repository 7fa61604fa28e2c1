#pragma once

#include <QList>
#include <optional>
#include <utility>

namespace tallyra {

// Each client member as its wire member, in order.
template <class Client>
auto enumListToTallyraCore(const QList<Client>& list) -> QList<decltype(toTallyraCoreEnum(std::declval<Client>()))>
{
    QList<decltype(toTallyraCoreEnum(std::declval<Client>()))> out;
    out.reserve(list.size());
    for (Client member : list)
        out.append(toTallyraCoreEnum(member));
    return out;
}

// An absent list stays absent.
template <class Client>
auto enumListToTallyraCore(const std::optional<QList<Client>>& list)
    -> std::optional<decltype(enumListToTallyraCore(std::declval<const QList<Client>&>()))>
{
    if (!list)
        return std::nullopt;
    return enumListToTallyraCore(*list);
}

} // namespace tallyra
