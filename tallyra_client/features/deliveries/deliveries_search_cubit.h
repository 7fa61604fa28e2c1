#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/repository/delivery_repository.h"
#include "features/deliveries/deliveries_search_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

struct ChangeDeliveryDateResult;
struct DeliveryDataUpdate;

using DeliveriesSearchState = PaginatedSearchState<OrderDeliverySearchResponse, DeliveriesSearchFilter>;

// The deliveries of one kind across the tenant, 30 a page, keyed by delivery uid.
class DeliveriesInfinitePaginationSearchCubit final
    : public InfinitePaginationSearchCubit<OrderDeliverySearchResponse, OrderDeliverySearchListResponse,
                                           DeliveriesSearchFilter> {
public:
    // The filter starts as the initial one of the kind for the device's store.
    static std::shared_ptr<DeliveriesInfinitePaginationSearchCubit>
    create(QList<DeliveryProviderWithMethod> pairs, DeliveryRepository deliveries, OrderDeliveryTypeENUM type);

    DeliveriesInfinitePaginationSearchCubit(QList<DeliveryProviderWithMethod> pairs, DeliveryRepository deliveries,
                                            OrderDeliveryTypeENUM type);

    // "expectedDate" for shipments, "agreedDate" for the rest.
    static QString sortFieldFor(OrderDeliveryTypeENUM type);

    const QList<DeliveryProviderWithMethod>& pairs() const { return m_pairs; }
    OrderDeliveryTypeENUM deliveryType() const { return state().filter.deliveryType; }

    void onDeliveryStateFilterToggled(DeliveryStateENUM value);
    void onOrderOrderStateFilterToggled(OrderOrderStateENUM value);
    void onStoreFilterToggled(const QString& storeUid);
    void onStoreFilterChanged(const QList<QString>& storeUids);
    void onDeliveryProviderFilterToggled(const QString& providerUid);
    // Ticks or unticks one method under its provider; the provider's own tick stays.
    void onDeliveryProviderMethodFilterToggled(const QString& methodUid);
    void onOnlyPaidOrdersFilterToggled();
    void onEarliestDateRangeChanged(const std::optional<DateRange>& range);
    void onExpectedDateRangeChanged(const std::optional<DateRange>& range);
    void onAgreedDateRangeChanged(const std::optional<DateRange>& range);
    void onLatestDateRangeChanged(const std::optional<DateRange>& range);

    // The loaded rows (and the selection) with these rows in place of those of the same uid.
    void onRowsChangedLocally(const QList<OrderDeliverySearchResponse>& rows);

protected:
    QCoro::Task<OrderDeliverySearchListResponse> fetchQuery(int page, std::optional<QString> query,
                                                            HttpRequestAbortContext abort) override;

private:
    void change(const DeliveriesSearchFilter::Changes& changes);

    QList<DeliveryProviderWithMethod> m_pairs;
    DeliveryRepository m_deliveries;
};

// The selected rows' delivery uids, in selection order.
QList<QString> mapSelectedItemsToDeliveryUids(const DeliveriesSearchState& state);
// One bulk-change entry per selected row, in selection order.
QList<DeliveryDataUpdate> mapSelectedItemsToDeliveryDataUpdate(const DeliveriesSearchState& state,
                                                               const QList<DeliveryProviderWithMethod>& pairs);

// A row after a times change: a pickup takes the agreed date; a shipment the agreed date and,
// unless its method uses the options lookup, the expected date and the timeslot. What the change
// left out stays as it was.
OrderDeliverySearchResponse withChangedTimes(const OrderDeliverySearchResponse& row,
                                             const ChangeDeliveryDateResult& result,
                                             const QList<DeliveryProviderWithMethod>& pairs);
// A shipment after a method change: the pair's provider and method, no timeslot. A row without a
// shipping part stays as it was.
OrderDeliverySearchResponse withChangedMethod(const OrderDeliverySearchResponse& row,
                                              const DeliveryProviderWithMethod& pair);

} // namespace tallyra
