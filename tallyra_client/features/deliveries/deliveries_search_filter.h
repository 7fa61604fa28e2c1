#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "core/enums/order_enums.h"
#include "core/time/date_utils.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "features/filter/filter/base_filter.h"

namespace tallyra {

struct OrderDeliverySearchRequest;

// The filter of a deliveries page: shipments or store pickups.
class DeliveriesSearchFilter final : public BaseFilter {
public:
    OrderDeliveryTypeENUM deliveryType = OrderDeliveryTypeENUM::shipping;
    NullableFilterValue<DateRange> earliestDateRange;
    NullableFilterValue<DateRange> expectedDateRange;
    NullableFilterValue<DateRange> agreedDateRange;
    NullableFilterValue<DateRange> latestDateRange;
    ListFilterValue<DeliveryStateENUM> deliveryStates;
    ListFilterValue<QString> storeUids;
    // One child list per provider: its uid as key, its chosen method uids as value.
    ListFilterValue<QString> deliveryProviderUids;
    ListFilterValue<OrderOrderStateENUM> orderOrderStates;
    BoolFilterValue onlyPaidOrders;

    // Every provider with all its methods, the device's store, new and not delivered deliveries of
    // complete and parked orders.
    static DeliveriesSearchFilter initial(const QList<DeliveryProviderWithMethod>& pairs,
                                          OrderDeliveryTypeENUM deliveryType, const QString& storeUid);

    bool isShipping() const { return deliveryType == OrderDeliveryTypeENUM::shipping; }

    struct Changes {
        std::optional<Wrapped<DateRange>> earliestDateRange{};
        std::optional<Wrapped<DateRange>> expectedDateRange{};
        std::optional<Wrapped<DateRange>> agreedDateRange{};
        std::optional<Wrapped<DateRange>> latestDateRange{};
        std::optional<QList<DeliveryStateENUM>> deliveryStates{};
        std::optional<QList<QString>> storeUids{};
        std::optional<QList<QString>> deliveryProviderUids{};
        // A provider uid and its new method uids.
        std::optional<std::pair<QString, QList<QString>>> deliveryProviderMethodUids{};
        std::optional<QList<OrderOrderStateENUM>> orderOrderStates{};
        std::optional<bool> onlyPaidOrders{};
    };
    DeliveriesSearchFilter copyWith(const Changes& changes) const;

    bool isDeliveryStateActive(DeliveryStateENUM state) const { return deliveryStates.hasValue(state); }
    bool isOrderOrderStateActive(OrderOrderStateENUM state) const { return orderOrderStates.hasValue(state); }
    bool isStoreActive(const QString& storeUid) const { return storeUids.hasValue(storeUid); }
    bool isDeliveryProviderActive(const QString& uid) const { return deliveryProviderUids.hasValue(uid); }
    bool isDeliveryProviderMethodActive(const QString& uid) const { return deliveryProviderUids.hasChildValue(uid); }

    OrderDeliverySearchRequest toDeliverySearchRequest(const std::optional<QString>& query) const;

    QList<const FilterValueBase*> filterValues() const override
    {
        return {&earliestDateRange, &expectedDateRange,    &agreedDateRange,  &latestDateRange, &deliveryStates,
                &storeUids,         &deliveryProviderUids, &orderOrderStates, &onlyPaidOrders};
    }
};

// The list with the value taken out when it is in it, else appended.
template <class T>
QList<T> toggledFilterValue(QList<T> list, const T& value)
{
    if (list.contains(value))
        list.removeAll(value);
    else
        list.append(value);
    return list;
}

} // namespace tallyra
