#pragma once

#include <QList>

#include "data/models/store.h"
#include "service/service_order_case/state/service_order_case_state.h"

namespace tallyra {

// The case's stores as store records (uid, name, active), for the views that name a store; none
// before they are read.
inline QList<Store> serviceOrderCaseStores(const ServiceOrderCaseState& s)
{
    QList<Store> stores;
    if (s.stores.data)
        for (const ServiceStore& store : *s.stores.data) {
            Store named;
            named.storeUid = store.storeUid;
            named.name = store.name;
            named.isActive = store.isActive;
            stores.append(named);
        }
    return stores;
}

} // namespace tallyra
