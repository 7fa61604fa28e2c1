#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <utility>

#include "core/state/cubit.h"

namespace tallyra {

// The ticked cases of each box, per store; the empty box uid holds the external-workshop cases.
// Lives for the whole run, in memory only.
struct ServiceShipmentTicksState {
    struct Key {
        QString serviceShipmentUid;
        QString storeUid;
        bool operator==(const Key&) const = default;
    };
    // In the order written; a list is never empty.
    QList<std::pair<Key, QList<QString>>> entries;

    // The entries less this key's, then the ticks under it unless they are empty.
    ServiceShipmentTicksState withTicks(const QList<QString>& ticks, const QString& serviceShipmentUid,
                                        const QString& storeUid) const;
    QList<QString> ticksFor(const QString& serviceShipmentUid, const QString& storeUid) const;

    bool operator==(const ServiceShipmentTicksState&) const = default;
};

class ServiceShipmentTicksCubit : public Cubit<ServiceShipmentTicksState> {
public:
    static std::shared_ptr<ServiceShipmentTicksCubit> create();
    ServiceShipmentTicksCubit() : Cubit(ServiceShipmentTicksState{}) {}

    void onTicksChanged(const QList<QString>& ticks, const QString& serviceShipmentUid, const QString& storeUid);
};

} // namespace tallyra
