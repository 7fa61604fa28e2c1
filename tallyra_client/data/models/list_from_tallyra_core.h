#pragma once

#include <QList>
#include <optional>

namespace tallyra {

// Each wire record of the list converted by the model's fromTallyraCore, in the order sent.
template <class Out, class In>
QList<Out> listFromTallyraCore(const QList<In>& wire)
{
    QList<Out> out;
    out.reserve(wire.size());
    for (const auto& e : wire)
        out.append(Out::fromTallyraCore(e));
    return out;
}

// A present wire record converted by the model's fromTallyraCore; an absent one stays absent.
template <class Out, class In>
std::optional<Out> optionalFromTallyraCore(const std::optional<In>& wire)
{
    if (!wire)
        return std::nullopt;
    return Out::fromTallyraCore(*wire);
}

} // namespace tallyra
