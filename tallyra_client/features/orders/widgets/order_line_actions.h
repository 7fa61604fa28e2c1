#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class OrderDetailsOpenCubit;
struct Order;
struct OrderItem;

// Edits the line's note in the text dialog; a changed text goes to the order details.
QCoro::Task<void> onEditOrderItemNote(QWidget* context, std::shared_ptr<OrderDetailsOpenCubit> cubit,
                                      OrderItem orderItem);

// What the add-on dialog returned: the chosen insurance, accessories and services, as the sale
// understands them.
struct OrderItemAddonsChoice {
    QVariant selection;
    bool empty = true;
};

// The calls of selling add-ons after the sale; the sale provides them.
struct AddAddonsAfterSaleCalls {
    std::function<QCoro::Task<std::optional<OrderItemAddonsChoice>>(
        QWidget* context, OrderItem item, bool hasActiveInsurance, QString orderUid, QString storeUid)>
        openAddonsDialog;
    // Makes room in the sale (park, confirm or delete its order); false when the user declines.
    std::function<QCoro::Task<bool>(QWidget* context, QString text)> prepareSaleForNewOrder;
    // The order in the sale, none when it holds none.
    std::function<std::optional<Order>()> saleOrder;
    // A new order of the same customer in this store; none when it failed, with the failure.
    std::function<QCoro::Task<Order>(Order order)> createOrderForAddons;
    // Opens the order in the sale; the seller's password is asked unless skipped.
    std::function<QCoro::Task<void>(QWidget* context, Order order, bool skipPasswordConfirmation)> openOrder;
    std::function<bool(const QString& orderUid)> isOrderOpenInSale;
    std::function<QCoro::Task<void>(QWidget* context, OrderItemAddonsChoice choice, OrderItem item, qint64 quantity)>
        addSelectedAddons;
};

// Sells add-ons for a line of a settled order on a new order of the same customer.
QCoro::Task<void> onAddAddonsAfterSale(QWidget* context, AddAddonsAfterSaleCalls calls, QList<Order> linkedOrders,
                                       Order order, OrderItem orderItem);

} // namespace tallyra
