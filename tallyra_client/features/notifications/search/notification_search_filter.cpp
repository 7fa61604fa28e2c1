/*
 * Builds the preset filters of the message lists and turns a filter into a search request. A
 * preset decides two separate things per value: what it is, and whether the filter dialog offers
 * it. A hidden value still goes into the request, which is how a list stays bound to one customer,
 * order or purchase order.
 */
#include "features/notifications/search/notification_search_filter.h"

#include "data/device/device_manager.h"
#include "data/models/notification/notification_search_schema.h"

namespace tallyra {

// The pointers lead into this object, so they are valid only while this filter lives. Hidden
// values are included.
QList<const FilterValueBase*> NotificationSearchFilter::filterValues() const
{
    return {&messageType, &createdAt, &customer, &storeUid, &purchaseOrderUid, &orderUid};
}

NotificationSearchFilter NotificationSearchFilter::general()
{
    NotificationSearchFilter f;
    f.messageType.show = true;
    f.createdAt.show = true;
    f.customer.show = true;
    const DeviceManager& device = DeviceManager::instance();
    // Without device info the list starts with no store chosen instead of reading a store that is
    // not there.
    f.storeUid = NullableFilterValue<QString>::of(
        device.hasDeviceInfo() ? std::optional<QString>(device.storeUid()) : std::nullopt, true);
    return f;
}

NotificationSearchFilter NotificationSearchFilter::individualCustomer(const Customer& customer)
{
    NotificationSearchFilter f;
    f.createdAt.show = true;
    f.customer = NullableFilterValue<Customer>::of(customer, false);
    return f;
}

NotificationSearchFilter NotificationSearchFilter::order(const QString& orderUid)
{
    NotificationSearchFilter f;
    f.createdAt.show = true;
    // Shown but left without a value, so messages of the order are found whatever their store
    // until the user picks one.
    f.storeUid.show = true;
    f.orderUid = NullableFilterValue<QString>::of(orderUid, false);
    return f;
}

NotificationSearchFilter NotificationSearchFilter::purchaseOrder(const QString& purchaseOrderUid)
{
    NotificationSearchFilter f;
    f.messageType = NullableFilterValue<MessageTypeENUM>::of(MessageTypeENUM::email, false);
    f.createdAt.show = true;
    f.purchaseOrderUid = NullableFilterValue<QString>::of(purchaseOrderUid, false);
    return f;
}

NotificationSearchFilter NotificationSearchFilter::copyWith(std::optional<Wrapped<MessageTypeENUM>> type,
                                                            std::optional<Wrapped<DateRange>> range,
                                                            std::optional<Wrapped<Customer>> chosen,
                                                            std::optional<Wrapped<QString>> store) const
{
    // Starting from a copy carries the order and purchase order over, as they have no parameter
    // here.
    NotificationSearchFilter f = *this;
    f.messageType = messageType.copyWith(type);
    f.createdAt = createdAt.copyWith(range);
    f.customer = customer.copyWith(chosen);
    f.storeUid = storeUid.copyWith(store);
    return f;
}

NotificationSearchSchema NotificationSearchFilter::toSearchSchema(const QString& organizationUid,
                                                                  const std::optional<QString>& query) const
{
    NotificationSearchSchema s;
    s.messageType = messageType.value.value;
    s.organizationUid = organizationUid;
    s.storeUid = storeUid.value.value;
    if (customer.value.value)
        s.customerUid = customer.value.value->customerUid;
    s.orderUid = orderUid.value.value;
    s.purchaseOrderUid = purchaseOrderUid.value.value;
    if (createdAt.value.value) {
        // The ends are tested one by one: a range with a start and no end sets fromDateTime and
        // leaves toDateTime unset.
        if (createdAt.value.value->start)
            s.fromDateTime = api::DateTime::fromQDateTime(*createdAt.value.value->start);
        if (createdAt.value.value->end)
            s.toDateTime = api::DateTime::fromQDateTime(*createdAt.value.value->end);
    }
    // Empty text counts as no text, so clearing the search field gives the same request as never
    // typing.
    if (query && !query->isEmpty())
        s.query = *query;
    return s;
}

} // namespace tallyra
