#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/files/base64_encoded_file.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

struct OrderDeliverySearchResponse;

// One delivery as the bulk changes of deliveries need it.
struct DeliveryDataUpdate {
    QString deliveryUid;
    QString storeUid;
    QString orderUid;
    QString deliveryProviderUid;
    QString deliveryProviderMethodUid;
    QString deliveryProviderMethodTimeslotUid;
    bool dynamicOptions = false;
    std::optional<api::DateTime> expectedDeliveryDate;
    std::optional<api::DateTime> agreedDeliveryDate;
    // Present exactly for a store pickup.
    std::optional<OrderDeliveryStorePickup> storePickup;

    std::optional<api::DateTime> agreedDate() const
    {
        return storePickup ? storePickup->agreedPickupDate : agreedDeliveryDate;
    }

    // A row of the deliveries search; the method's lookup flag from the pairs.
    static DeliveryDataUpdate fromSearchRow(const OrderDeliverySearchResponse& row,
                                            const QList<DeliveryProviderWithMethod>& pairs);

    bool operator==(const DeliveryDataUpdate&) const = default;
};

// The first pair whose method has the uid; none for an empty uid.
std::optional<DeliveryProviderWithMethod> deliveryPairForMethod(const QList<DeliveryProviderWithMethod>& pairs,
                                                                const QString& methodUid);

struct UpdateDeliveriesState {
    AsyncData<QList<DeliveryProviderWithMethod>> deliveryProvidersWithMethod;
    AsyncState<bool> updateDeliveryTimesState;
    // Complete carries the chosen pair's label.
    AsyncState<QString> updateDeliveryMethodState;
    AsyncData<Base64EncodedFile> createDeliveryPackingListState;

    // The operation states that are not given go back to idle.
    UpdateDeliveriesState next() const
    {
        UpdateDeliveriesState s;
        s.deliveryProvidersWithMethod = deliveryProvidersWithMethod;
        return s;
    }

    QList<DeliveryProvider> deliveryProviders() const;
    QList<DeliveryProviderMethod> deliveryProviderMethods(const QString& deliveryProviderUid) const;
    std::optional<DeliveryProviderWithMethod>
    getDeliveryProviderWithMethodForDelivery(const OrderDeliverySearchResponse& delivery) const;

    bool operator==(const UpdateDeliveriesState&) const = default;
};

// Dates, timeslot and method of several deliveries, one request after another; the tenant's
// providers with their methods; one packing list for several deliveries.
class UpdateDeliveriesCubit : public Cubit<UpdateDeliveriesState> {
public:
    static std::shared_ptr<UpdateDeliveriesCubit> create(DeliveryRepository deliveries, OrderRepository orders);

    QCoro::Task<void> onInit();
    // An absent date stays; a wrapper holding none clears it. A timeslot uid "" clears the timeslot.
    QCoro::Task<void> onChangeDeliveryTimes(std::optional<Wrapped<api::DateTime>> agreedDate,
                                            QList<DeliveryDataUpdate> deliveries,
                                            std::optional<Wrapped<api::DateTime>> expectedDate,
                                            std::optional<QString> timeslotUid);
    QCoro::Task<void> onChangeDeliveryMethod(QList<DeliveryDataUpdate> deliveries, DeliveryProviderWithMethod pair);
    QCoro::Task<void> onDownloadDeliveriesPackingList(QList<QString> deliveryUids);

    // How often the pairs were read (the deliveries dialog shares a page's cubit).
    int providerLoads() const { return m_providerLoads; }

private:
    UpdateDeliveriesCubit(DeliveryRepository deliveries, OrderRepository orders);

    DeliveryRepository m_deliveries;
    OrderRepository m_orders;
    int m_providerLoads = 0;
};

// The device context's tenant, empty before it is read.
QString deliveriesTenantUid();

} // namespace tallyra
