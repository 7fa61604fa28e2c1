/*
 * Builds the preset purchase order filters, derives changed copies of them and translates a filter
 * into the body of a tenant search. The presets read the device's store once, when they are built,
 * while the organisation is read anew for each request. Blank parts mostly leave their request
 * field unset, and a part's show flag plays no role in the translation.
 */
#include "features/purchase_orders/search/purchase_order_search_filter.h"

#include "data/device/device_manager.h"
#include "data/models/purchasing/purchase_order_requests.h"

namespace tallyra {

namespace {

QString deviceStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.storeUid() : QString();
}

QString deviceOrganizationUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.organizationUid() : QString();
}

// The moment is converted to UTC before it is sent: midnight at UTC+2 goes out as 22:00 of the day
// before. A missing bound stays missing, so a range may be open at one end.
std::optional<api::DateTime> wireTime(const std::optional<QDateTime>& at)
{
    if (!at)
        return std::nullopt;
    return api::DateTime::fromQDateTime(at->toUTC());
}

// Supplier, product and creation date start blank and shown in every preset. The confirmation part
// starts blank too, and just its visibility varies.
PurchaseOrderSearchFilter preset(QList<QString> stores, QList<PurchaseOrderStatusENUM> statuses, bool statusShown,
                                 bool confirmationShown)
{
    PurchaseOrderSearchFilter f;
    f.storeUids = ListFilterValue<QString>(std::move(stores), true);
    f.status = ListFilterValue<PurchaseOrderStatusENUM>(std::move(statuses), statusShown);
    f.supplier = NullableFilterValue<Supplier>({}, true);
    f.product = NullableFilterValue<Product>({}, true);
    f.createdAt = NullableFilterValue<DateRange>({}, true);
    f.hasConfirmedReceivements = NullableFilterValue<bool>({}, confirmationShown);
    return f;
}

} // namespace

// The pointers lead into this object and must not outlive it. A new part has to be added here as
// well as in copyWith and in the request.
QList<const FilterValueBase*> PurchaseOrderSearchFilter::filterValues() const
{
    return {&storeUids, &status, &supplier, &product, &createdAt, &hasConfirmedReceivements};
}

PurchaseOrderSearchFilter PurchaseOrderSearchFilter::purchase()
{
    return preset({deviceStoreUid()}, {PurchaseOrderStatusENUM::new_}, true, false);
}

PurchaseOrderSearchFilter PurchaseOrderSearchFilter::receivement()
{
    return preset({deviceStoreUid()},
                  {PurchaseOrderStatusENUM::sentToSupplier, PurchaseOrderStatusENUM::inTransit,
                   PurchaseOrderStatusENUM::partiallyReceived},
                  true, true);
}

PurchaseOrderSearchFilter PurchaseOrderSearchFilter::rma()
{
    // No store is preset, so the search covers the whole organisation. The statuses are hidden
    // from the user but still limit the result.
    return preset({},
                  {PurchaseOrderStatusENUM::partiallyReceived, PurchaseOrderStatusENUM::received,
                   PurchaseOrderStatusENUM::closed},
                  false, false);
}

PurchaseOrderSearchFilter PurchaseOrderSearchFilter::copyWith(const PurchaseOrderSearchFilterChange& change) const
{
    PurchaseOrderSearchFilter f = *this;
    if (change.storeUids)
        f.storeUids = storeUids.copyWith(*change.storeUids);
    if (change.status)
        f.status = status.copyWith(*change.status);
    // These parts receive the optional Wrapped itself, because they must tell "not given" from
    // "given but empty"; the lists above need just the first check.
    f.supplier = supplier.copyWith(change.supplier);
    f.product = product.copyWith(change.product);
    f.createdAt = createdAt.copyWith(change.createdAt);
    f.hasConfirmedReceivements = hasConfirmedReceivements.copyWith(change.hasConfirmedReceivements);
    return f;
}

PurchaseOrderTenantSearch
PurchaseOrderSearchFilter::toTenantPurchaseOrderSearch(const std::optional<QString>& query) const
{
    PurchaseOrderTenantSearch s;
    if (supplier.value.value)
        s.supplierUid = supplier.value.value->supplierUid;
    if (product.value.value)
        s.productUids = QList<QString>{product.value.value->productUid};
    if (createdAt.value.value) {
        s.fromDateTime = wireTime(createdAt.value.value->start);
        s.toDateTime = wireTime(createdAt.value.value->end);
    }
    if (query && !query->isEmpty())
        s.query = *query;
    if (!storeUids.value.isEmpty())
        s.storeUids = storeUids.value;
    s.organizationUids = QList<QString>{deviceOrganizationUid()};
    // Unlike the store list, the statuses are handed over as they are, even when the list is
    // empty.
    s.orderStatuses = status.value;
    s.hasConfirmedReceivements = hasConfirmedReceivements.value.value;
    return s;
}

} // namespace tallyra
