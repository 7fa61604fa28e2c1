#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/wrapped.h"
#include "core/text/validation.h"
#include "data/models/order/order.h"
#include "data/models/order/order_item.h"
#include "data/models/reasons/reason.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/order_repository.h"
#include "data/repository/reasons_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/items_action/items_action_state.h"

namespace tallyra {

// The quantity to credit in hundredths, with the sign of the ordered quantity (0 = not marked),
// and the serial number given for the returned unit.
struct OrderCreditActionInputDetails : GlobalItemsActionInputDetails {
    qint64 quantity = 0;
    QString serialnumber;
    bool operator==(const OrderCreditActionInputDetails&) const = default;
};

struct OrderCreditActionItem : GlobalItemsActionItem<OrderCreditActionItem, OrderItem, OrderCreditActionInputDetails> {
    QString itemUid() const { return item.orderItemUid; }
    bool isFinished() const { return item.quantityOrdered == item.quantityCredited; }
    bool isAllowed() const { return !isFinished() && item.isCreditAllowed(); }
    qint64 quantityUnfinished() const { return item.quantityOrdered - item.quantityCredited; }
    bool isSelected() const { return input.quantity != 0; }
    bool isFullySelected() const { return input.quantity == quantityUnfinished(); }
    bool requiresAdditionalInformation() const { return item.isSerialnumberRequiredOnSaleAndReceive(); }
    bool operator==(const OrderCreditActionItem&) const = default;
};

struct OrderItemCreditUpdate {
    std::optional<qint64> quantity;
};

// Why a line cannot be returned.
enum class OrderCreditRefusal { allCredited, returnLine, packageProduct, orderCanceled, notPaid, notAllowed };

// None when the line can be credited.
std::optional<OrderCreditRefusal> orderCreditRefusalOf(const Order& order, const OrderItem& line);
QString label(OrderCreditRefusal refusal);

// "S/N: " and the serial number with its first half hidden.
QString obfuscatedSerialHint(const QString& serialnumber);

struct OrderCreditState
    : GlobalItemsActionDialogState<OrderItem, OrderCreditActionInputDetails, OrderCreditActionItem> {
    AsyncData<Order> order;
    QList<WarehouseAccess> warehouses;
    Wrapped<WarehouseAccess> selectedWarehouse;
    Wrapped<Reason> selectedReturnReason;
    Wrapped<QString> reasonReference;
    AsyncData<QList<Reason>> creditReasons;
    AsyncData<QList<Order>> alreadyCreditedOrderItemsOrders;
    AsyncState<Order> createCreditOrderState;

    bool requiresReturnWarehouse() const;
    bool requireReasonReference() const;
    std::optional<QList<Order>> getAlreadyCreditedOrdersForOrderItem(const OrderCreditActionItem& line) const;
    bool operator==(const OrderCreditState&) const = default;
};

// Credits chosen lines of a settled order into a new order of negative lines, each linked to the
// line it credits.
class OrderCreditCubit
    : public GlobalItemsActionDialogCubit<OrderItem, OrderCreditActionInputDetails, OrderCreditActionItem,
                                          OrderItemCreditUpdate, OrderCreditState> {
public:
    struct Repositories {
        OrderRepository orders;
        ReasonsRepository reasons;
        WarehouseRepository warehouses;
    };
    static std::shared_ptr<OrderCreditCubit> create(Repositories repositories, QString orderUid, QString storeUid);

    QCoro::Task<void> onInit() override;
    QCoro::Task<void> onSubmitted() override;
    OrderItemCreditUpdate getToggleOnUpdate(const OrderCreditActionItem& line) const override
    {
        return {line.quantityUnfinished()};
    }
    OrderItemCreditUpdate toggleOffUpdate() const override { return {}; }
    QCoro::Task<std::optional<OrderCreditActionItem>> updateItem(OrderCreditActionItem line,
                                                                 OrderItemCreditUpdate update) override;

    QCoro::Task<void> onItemChanged(QString orderItemUid, OrderItemCreditUpdate update);
    void onWarehouseChanged(std::optional<WarehouseAccess> warehouse);
    void onReturnReasonChanged(std::optional<Reason> reason);
    void onReturnReasonReferenceChanged(const QString& text);

private:
    OrderCreditCubit(Repositories repositories, QString orderUid, QString storeUid);
    void publishState(OrderCreditState next);
    QCoro::Task<void> loadAlreadyCreditedOrders(Order order);

    Repositories m_repositories;
    QString m_orderUid;
    QString m_storeUid;
    // A credit order an attempt made before it failed, and the lines it already holds; a retry
    // finishes that order instead of making another.
    std::optional<Order> m_creditOrder;
    QSet<QString> m_creditedLineUids;
};

} // namespace tallyra
