#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/files/base64_encoded_file.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/store.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/write_ways.h"
#include "features/delivery_changes/update_deliveries_cubit.h"

namespace tallyra {

struct AddressFormData;

struct DeliveryOpenData {
    OrderDelivery delivery;
    Order order;
    Store store;
    QList<DeliveryProviderWithMethod> deliveryProvidersWithMethod;

    DeliveryDataUpdate toDeliveryDataUpdate() const;

    bool operator==(const DeliveryOpenData&) const = default;
};

struct DeliveryOpenState {
    AsyncData<DeliveryOpenData> data;
    AsyncState<> updateDeliveryAddressState;
    AsyncState<> updateDeliveryStateState;
    AsyncState<Base64EncodedFile> downloadDeliveryPackingListState;
    AsyncState<> deleteDeliveryState;
    AsyncState<> updateOrderNoteState;
    AsyncState<> updateTrackingNumberState;
    // A change of the delivery whose answer was lost and that the delivery read back did not hold
    // yet: it may still land, and no other change is sent meanwhile (it could take its place).
    bool changeMayStillLand = false;

    // The data carried over, every operation state idle.
    DeliveryOpenState next() const
    {
        DeliveryOpenState s;
        s.data = data;
        s.changeMayStillLand = changeMayStillLand;
        return s;
    }

    // These need loaded data.
    const OrderDelivery& delivery() const { return data.data->delivery; }
    const Order& order() const { return data.data->order; }
    bool canEditDeliveryStatus() const;
    QList<OrderDeviation> deliveryDeviations() const;
    std::optional<DeliveryProviderWithMethod> deliveryProviderWithMethod() const;
    bool dynamicOptions() const;
    QList<OrderItem> orderItems() const;
    std::optional<OrderItem> freightOrderItem() const;

    bool operator==(const DeliveryOpenState&) const = default;
};

// One delivery of an order in the delivery dialog: its state, address, tracking number, the
// order's notes, deletion, the packing list and re-reads.
class DeliveryOpenCubit : public Cubit<DeliveryOpenState> {
public:
    struct Repositories {
        DeliveryRepository deliveries;
        OrderRepository orders;
        StoreRepository stores;
    };

    // Starts the first load.
    static std::shared_ptr<DeliveryOpenCubit> create(Repositories repositories, QString deliveryUid, QString orderUid,
                                                     QString storeUid);

    QCoro::Task<void> onInit();
    QCoro::Task<void> onChangeDeliveryState(DeliveryStateENUM deliveryState);
    QCoro::Task<void> onDeliveryAddressChanged(AddressFormData address);
    QCoro::Task<void> onTrackingNumberUpdated(QString trackingNumber);
    // An absent note stays as it is.
    QCoro::Task<void> onOrderNoteUpdated(std::optional<QString> internalNote, std::optional<QString> note);
    QCoro::Task<void> onDeliveryDeleted();
    QCoro::Task<void> onDownloadDeliveryPackingList();
    QCoro::Task<void> onRefreshDelivery();

private:
    DeliveryOpenCubit(Repositories repositories, QString deliveryUid, QString orderUid, QString storeUid);

    using Operation = AsyncState<> DeliveryOpenState::*;
    using Holds = std::function<bool(const OrderDelivery&)>;
    // A change answered by the delivery: the operation's state and the new delivery. After an
    // unknown outcome the delivery is read back; holds tells whether it holds the change, and while
    // it does not, the delivery is read again until the change lands or its time has passed.
    QCoro::Task<void> changeDelivery(Operation operation, OrderDeliveryUpdate update, Holds holds);
    void showDelivery(OrderDelivery delivery, std::optional<Operation> done = std::nullopt);

    Repositories m_repositories;
    QString m_deliveryUid;
    QString m_orderUid;
    QString m_storeUid;
    LandingLook m_changeLook;
    LandingLook m_deleteLook;
};

} // namespace tallyra
