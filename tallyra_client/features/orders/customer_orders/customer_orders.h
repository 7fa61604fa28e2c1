#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"
#include "widgets/list/list_item.h"

namespace tallyra {

struct ListCellLine;

// The header of a store's customer orders: the five titles and the two availability legends.
class CustomerOrdersTableColumnsWidget {
public:
    static QWidget* buildColumns();
};

// How available one ordered product is: a chip with the quantity and name, then the reservation
// text or the delivered mark; one painted line of the row's products cell.
class ProductAvailabilityChip {
public:
    enum class State { deliveredOut, unknown, inStock, notInStock };
    // How long an in-stock chip's fill takes to fade to half, and back.
    static constexpr int kPulseHalfMs = 750;

    static State stateOf(const OrderItem& item);
    // "1.5x Name" or "2x Name".
    static QString labelOf(const OrderItem& item);
    // A quantity in hundredths: a whole number when it is one, else the decimal value.
    static QString quantityText(qint64 hundredths);
    // The chip's fill and text colours in a state.
    static QColor fillOf(State state);
    static QColor textColorOf(State state);
    // The line of the item; its parts are named "productAvailabilityChip", "productAvailabilityReservation",
    // "productAvailabilityDeliveredIcon" and "productAvailabilityDelivered", each followed by the suffix.
    static ListCellLine lineOf(const OrderItem& item, const QString& suffix);
};

// One customer order: number, seller and date, customer, payment status and the products.
class ListItemBodyOrderWithProductsWidget : public QWidget {
    Q_OBJECT
public:
    explicit ListItemBodyOrderWithProductsWidget(const Order& order, QWidget* parent = nullptr);
};

// The message of an SMS that the ordered goods have arrived, to the mobile number given.
QString customerOrdersArrivalMessage(const Order& order, const QString& mobile);

// The row's "more" entries: the order's details and the arrival SMS.
QList<GlobalListItemAction> customerOrderActions(QWidget* context, const Order& order);

// The own store's customer orders with their products' availability, newest first.
QCoro::Task<std::optional<Order>> onOpenCustomerOrderSearchDialog(QWidget* context);

} // namespace tallyra
