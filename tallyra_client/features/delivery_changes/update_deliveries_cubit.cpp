#include "features/delivery_changes/update_deliveries_cubit.h"

#include "app/device/device_manager.h"
#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/models/order_delivery/order_delivery_requests.h"

namespace tallyra {

QString deliveriesTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

std::optional<DeliveryProviderWithMethod> deliveryPairForMethod(const QList<DeliveryProviderWithMethod>& pairs,
                                                                const QString& methodUid)
{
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
    const OrderDeliveryShipping shipping = row.shipping.value_or(OrderDeliveryShipping::empty());
    DeliveryDataUpdate u;
    u.deliveryUid = row.deliveryUid;
    u.storeUid = row.order.storeUid;
    u.orderUid = row.order.orderUid;
    u.deliveryProviderUid = shipping.deliveryProviderUid;
    u.deliveryProviderMethodUid = shipping.deliveryProviderMethodUid;
    u.deliveryProviderMethodTimeslotUid = shipping.deliveryProviderMethodTimeslotUid;
    const auto pair = deliveryPairForMethod(pairs, shipping.deliveryProviderMethodUid);
    u.dynamicOptions = pair && pair->deliveryProviderMethod.dynamicOptions;
    u.expectedDeliveryDate = shipping.expectedDeliveryDate;
    u.agreedDeliveryDate = shipping.agreedDeliveryDate;
    if (row.isStorePickup())
        u.storePickup = row.storePickup.value_or(OrderDeliveryStorePickup{});
    return u;
}

QList<DeliveryProvider> UpdateDeliveriesState::deliveryProviders() const
{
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
    UpdateDeliveriesState done = state().next();
    done.deliveryProvidersWithMethod = std::move(loaded);
    emit(done);
}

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
    auto walking = AsyncState<bool>::guard([&]() -> QCoro::Task<bool> {
        for (const DeliveryDataUpdate& d : deliveries) {
            OrderDeliveryUpdate update;
            OrderDeliveryDatesCleared cleared;
            if (d.storePickup) {
                if (!agreedDate)
                    continue;
                update.storePickup = OrderDeliveryStorePickupRequest{agreedDate->value};
                cleared.agreedPickupDate = !agreedDate->value.has_value();
            } else {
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
                if (timeslotApplies) {
                    shipping.deliveryProviderMethodTimeslotUid = *timeslotUid;
                    shipping.deliveryProviderUid = d.deliveryProviderUid;
                    shipping.deliveryProviderMethodUid = d.deliveryProviderMethodUid;
                }
                update.shippingChange = shipping;
            }
            auto writing =
                m_orders.updateOrderDelivery(update, d.deliveryUid, d.orderUid, d.storeUid, tenantUid, cleared);
            co_await std::move(writing);
        }
        co_return true;
    });
    auto outcome = co_await std::move(walking);
    UpdateDeliveriesState done = state().next();
    done.updateDeliveryTimesState = std::move(outcome);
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
    auto walking = AsyncState<QString>::guard([&]() -> QCoro::Task<QString> {
        for (const DeliveryDataUpdate& d : deliveries) {
            OrderDeliveryUpdate update;
            OrderDeliveryShippingChange shipping;
            shipping.deliveryProviderUid = pair.deliveryProvider.deliveryProviderUid;
            shipping.deliveryProviderMethodUid = pair.deliveryProviderMethod.deliveryProviderMethodUid;
            shipping.deliveryProviderMethodTimeslotUid = QString();
            update.shippingChange = shipping;
            auto writing = m_orders.updateOrderDelivery(update, d.deliveryUid, d.orderUid, d.storeUid, tenantUid);
            co_await std::move(writing);
        }
        co_return pair.label();
    });
    auto outcome = co_await std::move(walking);
    UpdateDeliveriesState done = state().next();
    done.updateDeliveryMethodState = std::move(outcome);
    emit(done);
}

QCoro::Task<void> UpdateDeliveriesCubit::onDownloadDeliveriesPackingList(QList<QString> deliveryUids)
{
    auto self = selfPtr(this);
    UpdateDeliveriesState s = state().next();
    s.createDeliveryPackingListState = AsyncData<Base64EncodedFile>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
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
