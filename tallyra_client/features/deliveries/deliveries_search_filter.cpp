/*
 * Builds the filter a deliveries page starts with, copies it with changes, and turns it into a
 * search request. The delivery type set at the start decides what reaches the request: shipments
 * send providers with their methods and the earliest, expected and agreed ranges, the other kind
 * sends the earliest, agreed and latest ranges. Chosen methods live in child lists under the
 * provider list, keyed by provider uid; copyWith rewrites them and the request reads them.
 */
#include "features/deliveries/deliveries_search_filter.h"

#include "data/models/order_delivery/order_delivery_requests.h"

namespace tallyra {

DeliveriesSearchFilter DeliveriesSearchFilter::initial(const QList<DeliveryProviderWithMethod>& pairs,
                                                       OrderDeliveryTypeENUM deliveryType, const QString& storeUid)
{
    const bool shipping = deliveryType == OrderDeliveryTypeENUM::shipping;
    DeliveriesSearchFilter f;
    f.deliveryType = deliveryType;
    // The flag given to the expected and latest ranges follows the kind, with the same split that
    // toDeliverySearchRequest makes between shipments and pickups.
    f.earliestDateRange = NullableFilterValue<DateRange>({}, true);
    f.expectedDateRange = NullableFilterValue<DateRange>({}, shipping);
    f.agreedDateRange = NullableFilterValue<DateRange>({}, true);
    f.latestDateRange = NullableFilterValue<DateRange>({}, !shipping);
    f.deliveryStates =
        ListFilterValue<DeliveryStateENUM>({DeliveryStateENUM::notDelivered, DeliveryStateENUM::new_}, true);
    f.storeUids = ListFilterValue<QString>({storeUid}, true);
    QList<QString> providers;
    std::vector<ListFilterValue<QString>> children;
    // Groups the flat pairs by provider in order of first appearance. (A, a1), (A, a2), (B, b1)
    // become providers [A, B] with children A: [a1, a2] and B: [b1]. Repeated pairs add nothing,
    // and empty pairs leave both lists empty.
    for (const DeliveryProviderWithMethod& p : pairs) {
        const QString provider = p.deliveryProvider.deliveryProviderUid;
        const QString method = p.deliveryProviderMethod.deliveryProviderMethodUid;
        if (!providers.contains(provider)) {
            providers.append(provider);
            children.emplace_back(QList<QString>{}, shipping, provider);
        }
        // The child of this provider exists by now, as it is created together with the provider's
        // entry above.
        for (auto& child : children)
            if (child.key == provider && !child.value.contains(method))
                child.value.append(method);
    }
    f.deliveryProviderUids = ListFilterValue<QString>(providers, shipping, std::nullopt, children);
    f.orderOrderStates =
        ListFilterValue<OrderOrderStateENUM>({OrderOrderStateENUM::complete, OrderOrderStateENUM::parked}, true);
    f.onlyPaidOrders = BoolFilterValue(false, false);
    return f;
}

DeliveriesSearchFilter DeliveriesSearchFilter::copyWith(const Changes& c) const
{
    // Starting from a full copy carries the delivery type over, which a change can't alter.
    DeliveriesSearchFilter f = *this;
    f.earliestDateRange = earliestDateRange.copyWith(c.earliestDateRange);
    f.expectedDateRange = expectedDateRange.copyWith(c.expectedDateRange);
    f.agreedDateRange = agreedDateRange.copyWith(c.agreedDateRange);
    f.latestDateRange = latestDateRange.copyWith(c.latestDateRange);
    f.deliveryStates = deliveryStates.copyWith(c.deliveryStates);
    f.storeUids = storeUids.copyWith(c.storeUids);
    f.deliveryProviderUids = deliveryProviderUids.copyWith(c.deliveryProviderUids);
    // Must come after the provider list is assigned, since that assignment would overwrite the
    // edited children. A provider uid without a child changes nothing, and an empty method list
    // leaves the child in place with no methods.
    if (c.deliveryProviderMethodUids && f.deliveryProviderUids.children) {
        for (auto& child : *f.deliveryProviderUids.children)
            if (child.key == c.deliveryProviderMethodUids->first)
                child.value = c.deliveryProviderMethodUids->second;
    }
    f.orderOrderStates = orderOrderStates.copyWith(c.orderOrderStates);
    f.onlyPaidOrders = onlyPaidOrders.copyWith(c.onlyPaidOrders);
    return f;
}

OrderDeliverySearchRequest DeliveriesSearchFilter::toDeliverySearchRequest(const std::optional<QString>& query) const
{
    OrderDeliverySearchRequest r;
    r.deliveryStates = deliveryStates.value;
    r.storeUids = storeUids.value;
    if (isShipping()) {
        QList<DeliveryProviderSearchRequest> providers;
        // Only ticked providers are sent, each with its chosen methods. One without a child list
        // goes out with an empty method list.
        for (const QString& uid : deliveryProviderUids.value) {
            const auto* child = deliveryProviderUids.getChildValue(uid);
            providers.append({uid, child ? child->value : QList<QString>{}});
        }
        r.deliveryProviders = providers;
        r.shipping = DeliverySearchShippingRequest{earliestDateRange.value.value, expectedDateRange.value.value,
                                                   agreedDateRange.value.value};
    } else {
        r.storePickup = DeliverySearchStorePickupRequest{earliestDateRange.value.value, agreedDateRange.value.value,
                                                         latestDateRange.value.value};
    }
    r.query = query;
    r.orderOrderStates = orderOrderStates.value;
    // Unticked, the settle states keep their default: the restriction is dropped, and unpaid
    // orders aren't asked for specifically.
    if (onlyPaidOrders.value)
        r.orderSettleStates = QList<OrderSettleStateENUM>{OrderSettleStateENUM::complete};
    return r;
}

} // namespace tallyra
