#pragma once

#include <QList>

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

} // namespace tallyra
