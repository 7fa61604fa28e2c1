/*
 * Stores lists of ticked cases under a box uid and store uid, replacing the whole state on each
 * change.
 */
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"

namespace tallyra {

// A rewritten key moves to the end: writing A into entries A, B gives B, A. Since equality
// compares entries in order, the same ticks written in another order make a different state.
ServiceShipmentTicksState ServiceShipmentTicksState::withTicks(const QList<QString>& ticks,
                                                               const QString& serviceShipmentUid,
                                                               const QString& storeUid) const
{
    const Key key{serviceShipmentUid, storeUid};
    ServiceShipmentTicksState next;
    for (const auto& entry : entries)
        if (!(entry.first == key))
            next.entries.append(entry);
    // Clearing the ticks leaves no entry, so ticksFor then answers as for a key never written.
    if (!ticks.isEmpty()) {
        QList<QString> copy = ticks;
        copy.detach();
        next.entries.append({key, std::move(copy)});
    }
    return next;
}

QList<QString> ServiceShipmentTicksState::ticksFor(const QString& serviceShipmentUid, const QString& storeUid) const
{
    const Key key{serviceShipmentUid, storeUid};
    for (const auto& entry : entries)
        if (entry.first == key)
            return entry.second;
    return {};
}

std::shared_ptr<ServiceShipmentTicksCubit> ServiceShipmentTicksCubit::create()
{
    return std::make_shared<ServiceShipmentTicksCubit>();
}

// The list replaces the key's previous ticks, so callers pass the full set.
void ServiceShipmentTicksCubit::onTicksChanged(const QList<QString>& ticks, const QString& serviceShipmentUid,
                                               const QString& storeUid)
{
    emit(state().withTicks(ticks, serviceShipmentUid, storeUid));
}

} // namespace tallyra
