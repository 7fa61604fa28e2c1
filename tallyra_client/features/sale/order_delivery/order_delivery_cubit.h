#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/repository/order_repository.h"
#include "data/repository/timeslot_repository.h"
#include "features/sale/order_delivery/order_delivery_state.h"

namespace tallyra {

// The controller of one delivery tile of the change-delivery dialog: follows the dialog's choice
// of lines, takes the form's input, reads the method's timeslots and runs the tile's save steps.
class OrderDeliveryCubit : public Cubit<OrderDeliveryState> {
public:
    struct Repositories {
        OrderRepository orders;
        TimeslotRepository timeslots;
    };

    // `delivery` is none for a new tile; then `isNewPickup` tells a pickup from a shipping.
    static std::shared_ptr<OrderDeliveryCubit> create(Repositories repositories,
                                                      std::optional<OrderDeliveryWithDetails> delivery, bool isSelected,
                                                      bool isNewPickup, OrderDeliveryMove move,
                                                      OrderDeliverySharedData sharedData);
    // The state a tile starts in (also for tests).
    static OrderDeliveryState initialState(const std::optional<OrderDeliveryWithDetails>& delivery, bool isSelected,
                                           bool isNewPickup, const OrderDeliveryMove& move,
                                           const OrderDeliverySharedData& sharedData);

    void onDeliveryAddressChanged(const OrderDeliveryAddress& address, std::optional<Customer> customer = std::nullopt,
                                  std::optional<CustomerContact> customerContact = std::nullopt);
    void onDeliveryDateChanged(std::optional<api::DateTime> date);
    void onDeliveryProviderMethodTimeslotChanged(const DeliveryProviderMethodTimeslotResponseSchema& timeslot);
    void onDeliveryProviderMethodTimeslotCleared();
    void onChoiceChanged(bool isSelected, const OrderDeliveryMove& move);
    void onLookupCleared();
    void onExternalDeliveryReferenceChanged(const QString& text);
    void onDeliveryProviderChanged(const DeliveryProviderWithMethod& pair);
    void onWarehouseChanged(const WarehouseInfo& warehouse);
    void onSetSameWarehouseForSelectedItemsToggled();
    void onOrderDeliveryOptionsLookupResultChanged(const OrderDeliveryOptionsLookupResult& result);
    void onMarkedForDeletionToggled();
    void onAgreedPickupDateChanged(std::optional<api::DateTime> date);
    // The dialog gives every tile the order as read after a step.
    void onSharedDataChanged(const OrderDeliverySharedData& sharedData);

    // One save step; fails with the first failing backend call (nothing is undone).
    QCoro::Task<void> onSaveStep(OrderDeliverySaveStep step);

private:
    OrderDeliveryCubit(Repositories repositories, OrderDeliveryState initial);

    static OrderDeliveryState ensureValidWarehouse(OrderDeliveryState state);
    void loadTimeslots();
    QCoro::Task<void> listTimeslotsForDeliveryProviderMethod();
    QCoro::Task<void> listAvailableTimeslotsForDeliveryProviderMethod();

    QCoro::Task<OrderDelivery> internalCreateDelivery();
    QCoro::Task<void> internalTakeItemsOff(QList<OrderItem> lines);
    QCoro::Task<void> internalMoveWarehouses();
    QCoro::Task<void> internalPutItemsOn();
    QCoro::Task<OrderDelivery> internalSaveDelivery();
    QCoro::Task<void> internalUpdateOrderWithCustomer();
    QCoro::Task<OrderDelivery> createOrUpdateDelivery();
    QCoro::Task<void> createMissingServiceItems(QString deliveryUid);
    QCoro::Task<void> updateOrderItem(std::optional<QString> deliveryUid, OrderItem line,
                                      std::optional<SalesReservationTypeENUM> reservationType,
                                      std::optional<QString> warehouseUid);

    Repositories m_repositories;
    quint64 m_availableRequest = 0;
    quint64 m_providerRequest = 0;
};

// The updates of a warehouse move: every line off the delivery, then every line back with its
// new warehouse.
struct OrderItemWarehouseMove {
    QString orderItemUid;
    QString deliveryUid;
    std::optional<QString> warehouseUid;

    bool operator==(const OrderItemWarehouseMove&) const = default;
};
QList<OrderItemWarehouseMove> warehouseMoveUpdates(const QString& deliveryUid,
                                                   const QList<std::pair<QString, std::optional<QString>>>& lines);

// The same day, or the same method: whether the tile's timeslots must be read again.
bool timeslotsNeedReload(const std::optional<api::DateTime>& newDate, const std::optional<api::DateTime>& oldDate,
                         const std::optional<QString>& newMethodUid, const std::optional<QString>& oldMethodUid);

} // namespace tallyra
