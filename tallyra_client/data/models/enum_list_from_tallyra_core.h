#pragma once

#include <QList>

namespace tallyra {

// Each wire member as its client member, in order; members without a twin become unknown and
// keep their place. Called with &toClientEnum, resolved where the enumerations are declared.
template <class Client, class Wire>
QList<Client> enumListFromTallyraCore(const QList<Wire>& wire, Client (*convert)(Wire))
{
    QList<Client> out;
    out.reserve(wire.size());
    for (Wire member : wire)
        out.append(convert(member));
    return out;
}

} // namespace tallyra
