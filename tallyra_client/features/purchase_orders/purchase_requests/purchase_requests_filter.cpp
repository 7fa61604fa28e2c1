#include "features/purchase_orders/purchase_requests/purchase_requests_filter.h"

#include "data/device/device_manager.h"
#include "data/models/purchasing/purchase_request.h"

namespace tallyra {

QList<const FilterValueBase*> PurchaseRequestsFilter::filterValues() const
{
    return {&organizationUids, &storeUids, &supplierUids, &orderStates};
}

PurchaseRequestsFilter PurchaseRequestsFilter::initial()
{
    const DeviceManager& device = DeviceManager::instance();
    const bool known = device.hasDeviceInfo();
    PurchaseRequestsFilter f;
    f.organizationUids = ListFilterValue<QString>({known ? device.organizationUid() : QString()}, false);
    f.storeUids = ListFilterValue<QString>({known ? device.storeUid() : QString()}, true);
    f.supplierUids = ListFilterValue<QString>({}, true);
    f.orderStates = ListFilterValue<OrderOrderStateENUM>(
        {OrderOrderStateENUM::parked, OrderOrderStateENUM::confirmed, OrderOrderStateENUM::complete}, true);
    return f;
}

PurchaseRequestsFilter PurchaseRequestsFilter::copyWith(std::optional<QList<OrderOrderStateENUM>> states,
                                                        std::optional<QList<QString>> stores,
                                                        std::optional<QList<QString>> suppliers) const
{
    PurchaseRequestsFilter f = *this;
    f.orderStates = orderStates.copyWith(std::move(states));
    f.storeUids = storeUids.copyWith(std::move(stores));
    f.supplierUids = supplierUids.copyWith(std::move(suppliers));
    return f;
}

ListPurchaseRequestsBody PurchaseRequestsFilter::toListPurchaseRequestsBody() const
{
    ListPurchaseRequestsBody body;
    body.organizationUids = organizationUids.value;
    body.storeUids = storeUids.value;
    body.supplierUids = supplierUids.value;
    body.orderStates = orderStates.value;
    return body;
}

} // namespace tallyra
