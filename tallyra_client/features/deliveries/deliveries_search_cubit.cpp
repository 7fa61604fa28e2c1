/*
 * Backs a paged deliveries list: the current filter, search text and sort become one backend
 * search per page. Each tick or date pick in the filter sheet builds a change with one field set
 * and goes through the same private step, which copies the filter and hands it to the base class.
 * Rows edited elsewhere are swapped into the loaded list and the selection without a new search.
 * The free functions at the end prepare the selection for bulk changes and work out how a row
 * looks after a times or method change.
 */
#include "features/deliveries/deliveries_search_cubit.h"

#include <QHash>

#include "data/device/device_manager.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/delivery_changes/update_deliveries_cubit.h"

namespace tallyra {

namespace {

// The store uid is read only when device info exists; without it the initial filter is built from
// an empty uid.
QString deliveriesSearchStoreUid()
{
    return DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().storeUid() : QString();
}

} // namespace

// Used both for the initial sort and as the fallback in fetchQuery, so a state without a sort
// field still asks for the order the list started with.
QString DeliveriesInfinitePaginationSearchCubit::sortFieldFor(OrderDeliveryTypeENUM type)
{
    return type == OrderDeliveryTypeENUM::shipping ? QStringLiteral("expectedDate") : QStringLiteral("agreedDate");
}

// The base class is initialised before the members, so initial() still reads the full pairs here;
// they are moved into m_pairs only afterwards.
DeliveriesInfinitePaginationSearchCubit::DeliveriesInfinitePaginationSearchCubit(
    QList<DeliveryProviderWithMethod> pairs, DeliveryRepository deliveries, OrderDeliveryTypeENUM type)
    : InfinitePaginationSearchCubit([](const OrderDeliverySearchResponse& d) { return d.deliveryUid; },
                                    DeliveriesSearchFilter::initial(pairs, type, deliveriesSearchStoreUid()),
                                    [](const OrderDeliverySearchResponse& a, const OrderDeliverySearchResponse& b) {
                                        // Rows count as equal by uid alone, so a row whose dates
                                        // or method changed is still the same row.
                                        return a.deliveryUid == b.deliveryUid;
                                    },
                                    sortFieldFor(type), SortDirectionENUM::asc),
      m_pairs(std::move(pairs)), m_deliveries(std::move(deliveries))
{}

std::shared_ptr<DeliveriesInfinitePaginationSearchCubit>
DeliveriesInfinitePaginationSearchCubit::create(QList<DeliveryProviderWithMethod> pairs, DeliveryRepository deliveries,
                                                OrderDeliveryTypeENUM type)
{
    return std::make_shared<DeliveriesInfinitePaginationSearchCubit>(std::move(pairs), std::move(deliveries), type);
}

QCoro::Task<OrderDeliverySearchListResponse>
DeliveriesInfinitePaginationSearchCubit::fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext)
{
    // Keeps the cubit alive until the answer arrives, even if the page lets go of it meanwhile.
    auto self = selfPtr(this);
    // A query passed in wins over the search text of the state. The request is built before the
    // coroutine waits, so a later filter change can't alter it.
    OrderDeliverySearchRequest request = state().filter.toDeliverySearchRequest(query.value_or(state().searchText));
    auto task = m_deliveries.search(std::move(request), page, state().sortBy.value_or(sortFieldFor(deliveryType())),
                                    deliveriesTenantUid());
    co_return co_await std::move(task);
}

void DeliveriesInfinitePaginationSearchCubit::change(const DeliveriesSearchFilter::Changes& changes)
{
    // Fields left unset in the changes keep their value, and the filter in the state is replaced
    // rather than edited in place.
    onFilterChanged(state().filter.copyWith(changes));
}

void DeliveriesInfinitePaginationSearchCubit::onDeliveryStateFilterToggled(DeliveryStateENUM value)
{
    // From the initial [notDelivered, new_], toggling new_ leaves [notDelivered]; toggling it
    // again appends it, giving the same two values.
    change({.deliveryStates = toggledFilterValue(state().filter.deliveryStates.value, value)});
}

void DeliveriesInfinitePaginationSearchCubit::onOrderOrderStateFilterToggled(OrderOrderStateENUM value)
{
    change({.orderOrderStates = toggledFilterValue(state().filter.orderOrderStates.value, value)});
}

void DeliveriesInfinitePaginationSearchCubit::onStoreFilterToggled(const QString& storeUid)
{
    change({.storeUids = toggledFilterValue(state().filter.storeUids.value, storeUid)});
}

void DeliveriesInfinitePaginationSearchCubit::onStoreFilterChanged(const QList<QString>& storeUids)
{
    change({.storeUids = storeUids});
}

void DeliveriesInfinitePaginationSearchCubit::onDeliveryProviderFilterToggled(const QString& providerUid)
{
    // Only the provider list is named in this change. The methods of an unticked provider drop out
    // of the search because the request walks the ticked providers.
    change({.deliveryProviderUids = toggledFilterValue(state().filter.deliveryProviderUids.value, providerUid)});
}

// Method ticks are stored per provider, so the owning provider is first looked up in the pairs.
// With methods [m1, m2] under P, toggling m1 sends {P, [m2]}; toggling it again sends {P, [m2,
// m1]}.
void DeliveriesInfinitePaginationSearchCubit::onDeliveryProviderMethodFilterToggled(const QString& methodUid)
{
    QString providerUid;
    for (const DeliveryProviderWithMethod& p : m_pairs)
        if (p.deliveryProviderMethod.deliveryProviderMethodUid == methodUid) {
            providerUid = p.deliveryProvider.deliveryProviderUid;
            break;
        }
    // No pair knows this method, so there is no provider to file it under and the filter stays as
    // it is.
    if (providerUid.isEmpty())
        return;
    const DeliveriesSearchFilter& f = state().filter;
    const auto* child = f.deliveryProviderUids.getChildValue(providerUid);
    QList<QString> methods = child ? child->value : QList<QString>{};
    if (f.isDeliveryProviderMethodActive(methodUid))
        methods.removeAll(methodUid);
    else
        methods.append(methodUid);
    // The list replaces all methods of that provider, which is why it starts from the current ones
    // and not from the toggled method alone.
    change({.deliveryProviderMethodUids = std::make_pair(providerUid, methods)});
}

void DeliveriesInfinitePaginationSearchCubit::onOnlyPaidOrdersFilterToggled()
{
    change({.onlyPaidOrders = !state().filter.onlyPaidOrders.value});
}

void DeliveriesInfinitePaginationSearchCubit::onEarliestDateRangeChanged(const std::optional<DateRange>& range)
{
    // The wrapper tells "clear the range" from "leave it alone": an empty range inside it is still
    // a change, while an unset field is none. The other three date handlers rely on the same.
    change({.earliestDateRange = Wrapped<DateRange>{range}});
}

void DeliveriesInfinitePaginationSearchCubit::onExpectedDateRangeChanged(const std::optional<DateRange>& range)
{
    change({.expectedDateRange = Wrapped<DateRange>{range}});
}

void DeliveriesInfinitePaginationSearchCubit::onAgreedDateRangeChanged(const std::optional<DateRange>& range)
{
    change({.agreedDateRange = Wrapped<DateRange>{range}});
}

void DeliveriesInfinitePaginationSearchCubit::onLatestDateRangeChanged(const std::optional<DateRange>& range)
{
    change({.latestDateRange = Wrapped<DateRange>{range}});
}

void DeliveriesInfinitePaginationSearchCubit::onRowsChangedLocally(const QList<OrderDeliverySearchResponse>& rows)
{
    // Nothing to swap in, so no state is emitted and listeners aren't woken.
    if (rows.isEmpty())
        return;
    // If a uid comes twice, the later row wins.
    QHash<QString, OrderDeliverySearchResponse> byUid;
    for (const auto& r : rows)
        byUid.insert(r.deliveryUid, r);
    // Works on a copy and keeps length and order; rows whose uid isn't loaded are ignored, never
    // added. The filter isn't applied again, so a row that no longer matches it stays in place.
    const auto replaced = [&byUid](QList<OrderDeliverySearchResponse> list) {
        for (auto& r : list)
            if (const auto it = byUid.constFind(r.deliveryUid); it != byUid.cend())
                r = *it;
        return list;
    };
    DeliveriesSearchState s = state();
    s.result.allItems = replaced(s.result.allItems);
    s.result.items = replaced(s.result.items);
    // The selection holds its own copies of the rows, and bulk updates are built from them. Left
    // out here, the next bulk change would start from the old values.
    s.selectedItems = replaced(s.selectedItems);
    emit(std::move(s));
}

QList<QString> mapSelectedItemsToDeliveryUids(const DeliveriesSearchState& state)
{
    QList<QString> out;
    for (const auto& d : state.selectedItems)
        out.append(d.deliveryUid);
    return out;
}

QList<DeliveryDataUpdate> mapSelectedItemsToDeliveryDataUpdate(const DeliveriesSearchState& state,
                                                               const QList<DeliveryProviderWithMethod>& pairs)
{
    QList<DeliveryDataUpdate> out;
    for (const auto& d : state.selectedItems)
        out.append(DeliveryDataUpdate::fromSearchRow(d, pairs));
    return out;
}

OrderDeliverySearchResponse withChangedTimes(const OrderDeliverySearchResponse& row,
                                             const ChangeDeliveryDateResult& result,
                                             const QList<DeliveryProviderWithMethod>& pairs)
{
    if (row.isStorePickup()) {
        // Without an agreed date the change has nothing for a pickup; an expected date or timeslot
        // in the result is ignored.
        if (!result.agreedDate)
            return row;
        // A pickup row that has no pickup part yet gets a default one to carry the date.
        OrderDeliveryStorePickup pickup = row.storePickup.value_or(OrderDeliveryStorePickup{});
        pickup.agreedPickupDate = result.agreedDate->value;
        return row.copyWith(row.shipping, pickup);
    }
    if (!row.shipping)
        return row;
    // A method missing from the pairs gives no pair and is treated like one without the options
    // lookup, so its expected date and timeslot are taken over too.
    const auto pair = deliveryPairForMethod(pairs, row.shipping->deliveryProviderMethodUid);
    const bool lookup = pair && pair->deliveryProviderMethod.dynamicOptions;
    OrderDeliveryShipping::Changes changes;
    changes.agreedDeliveryDate = result.agreedDate;
    if (!lookup) {
        changes.expectedDeliveryDate = result.expectedDate;
        if (result.timeslot) {
            changes.deliveryProviderMethodTimeslotUid = result.timeslot->uid;
            // Only the name is filled in from the chosen timeslot; the other fields of the slot
            // keep their defaults.
            OrderDeliveryTimeslot slot;
            slot.name = result.timeslot->name;
            changes.timeslot = slot;
        }
    }
    return row.copyWith(row.shipping->copyWith(changes), row.storePickup);
}

OrderDeliverySearchResponse withChangedMethod(const OrderDeliverySearchResponse& row,
                                              const DeliveryProviderWithMethod& pair)
{
    if (!row.shipping)
        return row;
    OrderDeliveryShipping::Changes changes;
    changes.deliveryProviderUid = pair.deliveryProvider.deliveryProviderUid;
    changes.deliveryProviderMethodUid = pair.deliveryProviderMethod.deliveryProviderMethodUid;
    // Set to empty on purpose: left unset, copyWith would keep the timeslot of the previous
    // method. The dates aren't named and stay.
    changes.deliveryProviderMethodTimeslotUid = QString();
    changes.timeslot = OrderDeliveryTimeslot{};
    return row.copyWith(row.shipping->copyWith(changes), row.storePickup);
}

} // namespace tallyra
