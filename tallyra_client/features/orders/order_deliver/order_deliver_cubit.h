#pragma once

#include "data/repository/write_ways.h"
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"
#include "data/models/order/order_item.h"
#include "data/repository/order_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/dropdowns/warehouse_info.h"
#include "features/items_action/items_action_state.h"

namespace tallyra {

// What the user chose for one line: quantity in hundredths (0 = not marked), serial number and
// the warehouse the goods leave from.
struct OrderDeliverActionInputDetails : GlobalItemsActionInputDetails {
    qint64 quantity = 0;
    QString serialnumber;
    WarehouseInfo warehouse;
    bool operator==(const OrderDeliverActionInputDetails&) const = default;
};

struct OrderDeliverActionItem
    : GlobalItemsActionItem<OrderDeliverActionItem, OrderItem, OrderDeliverActionInputDetails> {
    bool requireGtinScan = false;
    QSet<QString> deliverWarehouseUids;

    QString itemUid() const { return item.orderItemUid; }
    bool isFinished() const;
    bool isAllowedByOrderItem() const;
    bool isMissingWarehouseAccess() const;
    bool isAllowed() const { return isAllowedByOrderItem() && !isMissingWarehouseAccess(); }
    bool canChooseWarehouseToDeliver() const { return isAllowedByOrderItem() && isMissingWarehouseAccess(); }
    bool isSelected() const { return input.quantity != 0; }
    bool isFullySelected() const { return input.quantity == item.quantityReserved; }
    bool requiresAdditionalInformation() const;
    bool requiresGtinCheck() const { return requireGtinScan && item.hasGtins(); }
    bool isWarehouseChanged() const { return input.warehouse.uid != item.warehouseUid.value_or(QString()); }
    // A typed quantity that may still grow by more digits before it should be applied.
    bool shouldWaitForMoreDigits(qint64 quantity) const;

    bool operator==(const OrderDeliverActionItem&) const = default;
};

// The number of decimal digits of the whole units of a quantity in hundredths (0 has 1).
int wholeUnitDigitCount(qint64 quantity);

struct OrderItemDeliverUpdate {
    std::optional<qint64> quantity;
    std::optional<QString> serialnumber;
    std::optional<WarehouseInfo> warehouse;
};

struct OrderDeliverState
    : GlobalItemsActionDialogState<OrderItem, OrderDeliverActionInputDetails, OrderDeliverActionItem> {
    std::optional<QString> deliveryUid;
    AsyncData<Order> order;
    WarehouseStockDetailsByProduct warehouseStockDetails;
    // The whole units handed out.
    AsyncState<qint64> deliverySubmissionState;
    AsyncState<> saveWarehouseChangesState;

    bool anyItemHasWarehouseChanges() const;
    bool isAnySelected() const;
    QList<WarehouseStockDetails> getWarehouseStockDetailsForProduct(const QString& productUid) const;
    bool operator==(const OrderDeliverState&) const = default;
};

// Hands paid lines of one order out to the customer, or only moves their reservations.
class OrderDeliverCubit
    : public GlobalItemsActionDialogCubit<OrderItem, OrderDeliverActionInputDetails, OrderDeliverActionItem,
                                          OrderItemDeliverUpdate, OrderDeliverState> {
public:
    struct Repositories {
        OrderRepository orders;
        StockRepository stock;
        WarehouseRepository warehouses;
    };
    // Starts loading at once.
    static std::shared_ptr<OrderDeliverCubit> create(Repositories repositories, QString orderUid, QString storeUid,
                                                     std::optional<QString> deliveryUid = std::nullopt);

    QCoro::Task<void> onInit() override;
    QCoro::Task<void> onSubmitted() override;
    OrderItemDeliverUpdate getToggleOnUpdate(const OrderDeliverActionItem& line) const override
    {
        return {line.item.quantityReserved, std::nullopt, std::nullopt};
    }
    OrderItemDeliverUpdate toggleOffUpdate() const override { return {qint64(0), std::nullopt, std::nullopt}; }
    QCoro::Task<std::optional<OrderDeliverActionItem>> updateItem(OrderDeliverActionItem line,
                                                                  OrderItemDeliverUpdate update) override;

    QCoro::Task<void> onItemChanged(QString orderItemUid, OrderItemDeliverUpdate update);
    QCoro::Task<void> onOrderItemWarehouseChanged(QString orderItemUid, WarehouseInfo warehouse);
    QCoro::Task<void> onSaveWarehouseChanges();
    void close() override;

private:
    OrderDeliverCubit(Repositories repositories, QString orderUid, QString storeUid,
                      std::optional<QString> deliveryUid);
    // Every state leaves with both outcomes idle unless given.
    void publishState(OrderDeliverState next);
    QCoro::Task<std::optional<Order>> saveWarehouseChanges();
    // The order as it is now with the lines of handedOut marked handed out (nothing more to send).
    void showHandedOut(const Order& latest, const QSet<QString>& handedOut);
    // After a hand-out whose answer was lost and which the order read back does not show yet:
    // looks for it while it may still land; nothing is handed out again meanwhile.
    void lookForHandOut(Order before, QString orderItemUid);
    // After a warehouse move whose answer was lost and which the order read back does not show
    // yet: reads the order while it may still land and shows the lines as it holds them.
    void lookForWarehouseMoves(const Order& before);
    struct OrderRead;
    // The order read for a look, with the figure of it the look compares.
    QCoro::Task<OrderRead> readOrder(QStringList (*figure)(const Order&, const QString&), QString orderItemUid);

    Repositories m_repositories;
    QString m_orderUid;
    QString m_storeUid;
    // The delivery made for lines without one by an attempt that failed later; a retry uses it.
    QString m_createdDeliveryUid;
    LandingLook m_handOutLook;
    LandingLook m_warehouseLook;
};

} // namespace tallyra
