/*
 * Changes the dates, timeslot or method of a batch of deliveries, downloads their packing list,
 * and loads the provider and method pairs that the lookups use. Search rows become
 * DeliveryDataUpdate values, and the change methods walk these one at a time, sending each write
 * through writeDeliveryChange. That helper reads the order's deliveries back when a write's
 * outcome is unknown. The first failure ends the walk, and the deliveries written before it are
 * not rolled back. Each operation emits an in-progress state, awaits its guarded work and emits
 * the outcome on the state as it is by then.
 */
#include "features/delivery_changes/update_deliveries_cubit.h"

#include <functional>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "l10n/app_localizations.h"

namespace tallyra {

QString deliveriesTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    // Device info is tested before it is read; without it the result is an empty text, not an
    // exception.
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

std::optional<DeliveryProviderWithMethod> deliveryPairForMethod(const QList<DeliveryProviderWithMethod>& pairs,
                                                                const QString& methodUid)
{
    // An empty uid stands for no method, so it must not match a pair whose own method uid is
    // empty.
    if (methodUid.isEmpty())
        return std::nullopt;
    for (const DeliveryProviderWithMethod& p : pairs)
        if (p.deliveryProviderMethod.deliveryProviderMethodUid == methodUid)
            return p;
    return std::nullopt;
}

DeliveryDataUpdate DeliveryDataUpdate::fromSearchRow(const OrderDeliverySearchResponse& row,
                                                     const QList<DeliveryProviderWithMethod>& pairs)
{
    // A row without shipping gets the empty shipping value, so the fields below can be read
    // without testing for it each time.
    const OrderDeliveryShipping shipping = row.shipping.value_or(OrderDeliveryShipping::empty());
    DeliveryDataUpdate u;
    u.deliveryUid = row.deliveryUid;
    u.storeUid = row.order.storeUid;
    u.orderUid = row.order.orderUid;
    u.deliveryProviderUid = shipping.deliveryProviderUid;
    u.deliveryProviderMethodUid = shipping.deliveryProviderMethodUid;
    u.deliveryProviderMethodTimeslotUid = shipping.deliveryProviderMethodTimeslotUid;
    const auto pair = deliveryPairForMethod(pairs, shipping.deliveryProviderMethodUid);
    // Also false when no pair matches, so the pairs have to be loaded before this flag says
    // anything about the method. onChangeDeliveryTimes uses it to leave out the expected date and
    // the timeslot.
    u.dynamicOptions = pair && pair->deliveryProviderMethod.dynamicOptions;
    u.expectedDeliveryDate = shipping.expectedDeliveryDate;
    u.agreedDeliveryDate = shipping.agreedDeliveryDate;
    // Later code tells a pickup from a shipment by whether storePickup has a value. A pickup row
    // without details therefore gets a default one, and a shipment leaves it unset.
    if (row.isStorePickup())
        u.storePickup = row.storePickup.value_or(OrderDeliveryStorePickup{});
    return u;
}

QList<DeliveryProvider> UpdateDeliveriesState::deliveryProviders() const
{
    // A provider appears once per method in the pairs, so repeats are skipped and the order of
    // first appearance is kept: (A, m1), (A, m2), (B, m3) gives A, B. Without loaded data the list
    // is empty.
    QList<DeliveryProvider> out;
    for (const DeliveryProviderWithMethod& p :
         deliveryProvidersWithMethod.data.value_or(QList<DeliveryProviderWithMethod>{}))
        if (!out.contains(p.deliveryProvider))
            out.append(p.deliveryProvider);
    return out;
}

QList<DeliveryProviderMethod> UpdateDeliveriesState::deliveryProviderMethods(const QString& deliveryProviderUid) const
{
    QList<DeliveryProviderMethod> out;
    for (const DeliveryProviderWithMethod& p :
         deliveryProvidersWithMethod.data.value_or(QList<DeliveryProviderWithMethod>{}))
        if (p.deliveryProvider.deliveryProviderUid == deliveryProviderUid && !out.contains(p.deliveryProviderMethod))
            out.append(p.deliveryProviderMethod);
    return out;
}

std::optional<DeliveryProviderWithMethod>
UpdateDeliveriesState::getDeliveryProviderWithMethodForDelivery(const OrderDeliverySearchResponse& delivery) const
{
    if (!delivery.shipping)
        return std::nullopt;
    return deliveryPairForMethod(deliveryProvidersWithMethod.data.value_or(QList<DeliveryProviderWithMethod>{}),
                                 delivery.shipping->deliveryProviderMethodUid);
}

UpdateDeliveriesCubit::UpdateDeliveriesCubit(DeliveryRepository deliveries, OrderRepository orders)
    : Cubit(UpdateDeliveriesState{}), m_deliveries(std::move(deliveries)), m_orders(std::move(orders))
{}

std::shared_ptr<UpdateDeliveriesCubit> UpdateDeliveriesCubit::create(DeliveryRepository deliveries,
                                                                     OrderRepository orders)
{
    auto cubit =
        std::shared_ptr<UpdateDeliveriesCubit>(new UpdateDeliveriesCubit(std::move(deliveries), std::move(orders)));
    // The read is not awaited, so the caller can get the cubit while the pairs are still loading.
    spawn(cubit->onInit(), QStringLiteral("UpdateDeliveriesCubit"));
    return cubit;
}

QCoro::Task<void> UpdateDeliveriesCubit::onInit()
{
    auto self = selfPtr(this);
    ++m_providerLoads;
    UpdateDeliveriesState s = state().next();
    s.deliveryProvidersWithMethod = AsyncData<QList<DeliveryProviderWithMethod>>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    auto loading = AsyncData<QList<DeliveryProviderWithMethod>>::guard(
        [this, tenantUid]() -> QCoro::Task<QList<DeliveryProviderWithMethod>> {
            auto reading = m_deliveries.listDeliveryMethodsWithProvider(tenantUid);
            const DeliveryProviderWithMethodListResponse answer = co_await std::move(reading);
            co_return answer.items;
        });
    auto loaded = co_await std::move(loading);
    // Starts from the current state, not from s, so that whatever was emitted during the read is
    // kept.
    UpdateDeliveriesState done = state().next();
    done.deliveryProvidersWithMethod = std::move(loaded);
    emit(done);
}

namespace {

bool sameDeliveryDay(const std::optional<api::DateTime>& held, const std::optional<api::DateTime>& sent)
{
    // Two missing dates count as the same, which is how a cleared date is confirmed; one missing
    // date is a difference.
    if (!held || !sent)
        return held.has_value() == sent.has_value();
    // Only the UTC day counts, not the time: 08:00 and 17:00 UTC on one day match, while 23:30 UTC
    // and 00:30 UTC an hour later do not. A time of 01:00 at +02:00 belongs to the UTC day before.
    return held->toQDateTime().toUTC().date() == sent->toQDateTime().toUTC().date();
}

// One delivery's write. A lost answer is read back from the order's deliveries: when the delivery
// holds the change the walk goes on, else mayLand is set and the failure stands. Delivery writes
// carry no uid of ours, so nothing but the read tells.
QCoro::Task<void> writeDeliveryChange(const OrderRepository& orders, const DeliveryDataUpdate& d, QString tenantUid,
                                      OrderDeliveryUpdate update, OrderDeliveryDatesCleared cleared,
                                      std::function<bool(const OrderDelivery&)> holds, bool& mayLand)
{
    // Kept outside the try block because C++ allows no co_await inside a catch handler, and the
    // read-back below has to await.
    std::exception_ptr failure;
    try {
        auto writing = orders.updateOrderDelivery(update, d.deliveryUid, d.orderUid, d.storeUid, tenantUid, cleared);
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // When the outcome is known, the failure goes straight to the caller, with no read-back and
    // mayLand untouched.
    if (!isWriteOutcomeUnknown(failure))
        std::rethrow_exception(failure);
    // Stays false when the read fails or the delivery is not in the answer; both leave the outcome
    // unknown. An error from the read is swallowed, so the caller gets the failure of the write
    // itself.
    bool landed = false;
    try {
        auto reading = orders.listDeliveriesForAnOrder(d.orderUid, d.storeUid, tenantUid);
        const OrderDeliveryListResponse read = co_await std::move(reading);
        for (const OrderDelivery& held : read.items)
            if (held.deliveryUid == d.deliveryUid)
                landed = holds(held);
    } catch (...) {}
    if (landed)
        co_return;
    // Set before the throw, because the exception ends the walk and the flag is how the caller
    // learns that the change may still arrive.
    mayLand = true;
    std::rethrow_exception(failure);
}

} // namespace

// The dates have two layers. An unset optional leaves the date alone, a Wrapped without a value
// clears it, and a Wrapped with a value sets it.
QCoro::Task<void> UpdateDeliveriesCubit::onChangeDeliveryTimes(std::optional<Wrapped<api::DateTime>> agreedDate,
                                                               QList<DeliveryDataUpdate> deliveries,
                                                               std::optional<Wrapped<api::DateTime>> expectedDate,
                                                               std::optional<QString> timeslotUid)
{
    auto self = selfPtr(this);
    UpdateDeliveriesState s = state().next();
    s.updateDeliveryTimesState = AsyncState<bool>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    // Lives in this coroutine's frame and is passed down by reference, so it can still be read
    // after the guard has turned the exception into a state.
    bool mayLand = false;
    auto walking = AsyncState<bool>::guard([&]() -> QCoro::Task<bool> {
        for (const DeliveryDataUpdate& d : deliveries) {
            OrderDeliveryUpdate update;
            OrderDeliveryDatesCleared cleared;
            if (d.storePickup) {
                // A pickup takes only the agreed date from this call. If just an expected date or
                // a timeslot was given, it is skipped and nothing is sent.
                if (!agreedDate)
                    continue;
                update.storePickup = OrderDeliveryStorePickupRequest{agreedDate->value};
                // An empty date raises this flag too, which goes out beside the update and marks
                // the emptiness as a wish to clear.
                cleared.agreedPickupDate = !agreedDate->value.has_value();
            } else {
                // With dynamic options, a shipment takes only the agreed date. Given an agreed and
                // an expected date, it gets the first; given only an expected date, it is skipped.
                const bool expectedApplies = expectedDate && !d.dynamicOptions;
                const bool timeslotApplies = timeslotUid && !d.dynamicOptions;
                if (!agreedDate && !expectedApplies && !timeslotApplies)
                    continue;
                OrderDeliveryShippingChange shipping;
                if (expectedApplies) {
                    shipping.expectedDeliveryDate = expectedDate->value;
                    cleared.expectedDeliveryDate = !expectedDate->value.has_value();
                }
                if (agreedDate) {
                    shipping.agreedDeliveryDate = agreedDate->value;
                    cleared.agreedDeliveryDate = !agreedDate->value.has_value();
                }
                // The timeslot goes out together with the delivery's own provider and method, the
                // pair it already had.
                if (timeslotApplies) {
                    shipping.deliveryProviderMethodTimeslotUid = *timeslotUid;
                    shipping.deliveryProviderUid = d.deliveryProviderUid;
                    shipping.deliveryProviderMethodUid = d.deliveryProviderMethodUid;
                }
                update.shippingChange = shipping;
            }
            // Worked out again here because the flags above exist only inside the shipment branch,
            // and the check after a lost answer must cover exactly what was sent.
            const bool pickup = d.storePickup.has_value();
            const bool expectedSent = !pickup && expectedDate && !d.dynamicOptions;
            const bool timeslotSent = !pickup && timeslotUid && !d.dynamicOptions;
            auto holds = [pickup, expectedSent, timeslotSent, agreedDate, expectedDate,
                          timeslotUid](const OrderDelivery& held) {
                // agreedDate can be dereferenced: a pickup without one has already left through
                // the continue above.
                if (pickup)
                    return held.storePickup && sameDeliveryDay(held.storePickup->agreedPickupDate, agreedDate->value);
                // Fields that were not sent are not compared, so a difference there cannot make a
                // write that landed look lost.
                if (expectedSent && !sameDeliveryDay(held.shipping.expectedDeliveryDate, expectedDate->value))
                    return false;
                if (agreedDate && !sameDeliveryDay(held.shipping.agreedDeliveryDate, agreedDate->value))
                    return false;
                return !timeslotSent || held.shipping.deliveryProviderMethodTimeslotUid == *timeslotUid;
            };
            auto writing = writeDeliveryChange(m_orders, d, tenantUid, update, cleared, holds, mayLand);
            co_await std::move(writing);
        }
        // Also reached when every delivery was skipped or the list was empty, so true does not
        // prove that something was written.
        co_return true;
    });
    auto outcome = co_await std::move(walking);
    // Replaces the text of the caught failure with the one for a lost answer, since the change may
    // yet take effect.
    if (mayLand)
        outcome = AsyncState<bool>::failed(lostAnswerText(WriteWay::guard));
    UpdateDeliveriesState done = state().next();
    done.updateDeliveryTimesState = std::move(outcome);
    // Written on success as well, so a flag left from an earlier run is reset.
    done.changeMayStillLand = mayLand;
    emit(done);
}

QCoro::Task<void> UpdateDeliveriesCubit::onChangeDeliveryMethod(QList<DeliveryDataUpdate> deliveries,
                                                                DeliveryProviderWithMethod pair)
{
    auto self = selfPtr(this);
    UpdateDeliveriesState s = state().next();
    s.updateDeliveryMethodState = AsyncState<QString>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    bool mayLand = false;
    auto walking = AsyncState<QString>::guard([&]() -> QCoro::Task<QString> {
        for (const DeliveryDataUpdate& d : deliveries) {
            OrderDeliveryUpdate update;
            OrderDeliveryShippingChange shipping;
            shipping.deliveryProviderUid = pair.deliveryProvider.deliveryProviderUid;
            shipping.deliveryProviderMethodUid = pair.deliveryProviderMethod.deliveryProviderMethodUid;
            // Timeslots are listed per provider and method, so the former slot need not exist
            // under the new method and is sent empty.
            shipping.deliveryProviderMethodTimeslotUid = QString();
            update.shippingChange = shipping;
            // Only the provider and the method decide whether the change landed; the emptied
            // timeslot is not checked.
            auto holds = [pair](const OrderDelivery& held) {
                return held.shipping.deliveryProviderUid == pair.deliveryProvider.deliveryProviderUid
                    && held.shipping.deliveryProviderMethodUid == pair.deliveryProviderMethod.deliveryProviderMethodUid;
            };
            // The empty braces leave the cleared flags at their defaults, as this change carries
            // no dates.
            auto writing = writeDeliveryChange(m_orders, d, tenantUid, update, {}, holds, mayLand);
            co_await std::move(writing);
        }
        // The label is the result of the whole walk and comes from the chosen pair, not from an
        // answer of the server.
        co_return pair.label();
    });
    auto outcome = co_await std::move(walking);
    if (mayLand)
        outcome = AsyncState<QString>::failed(lostAnswerText(WriteWay::guard));
    UpdateDeliveriesState done = state().next();
    done.updateDeliveryMethodState = std::move(outcome);
    done.changeMayStillLand = mayLand;
    emit(done);
}

QCoro::Task<void> UpdateDeliveriesCubit::onDownloadDeliveriesPackingList(QList<QString> deliveryUids)
{
    auto self = selfPtr(this);
    UpdateDeliveriesState s = state().next();
    s.createDeliveryPackingListState = AsyncData<Base64EncodedFile>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    // This only reads, so there is no lost write to look into: a failure ends up in the packing
    // list state, and changeMayStillLand is not set here.
    auto downloading = AsyncData<Base64EncodedFile>::guard([&]() -> QCoro::Task<Base64EncodedFile> {
        auto reading = m_deliveries.downloadPackingListForSeveralDeliveries(deliveryUids, tenantUid);
        co_return co_await std::move(reading);
    });
    auto outcome = co_await std::move(downloading);
    UpdateDeliveriesState done = state().next();
    done.createDeliveryPackingListState = std::move(outcome);
    emit(done);
}

} // namespace tallyra
