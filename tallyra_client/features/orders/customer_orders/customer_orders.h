#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"
#include "data/models/order/order.h"
#include "widgets/list/list_item.h"

namespace tallyra {

class ListCellBlock;
struct ListCellLine;
struct ListCellPart;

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

// One customer order: number, seller and date, customer, payment status and the products, each
// drawn by the row body itself in its column of the header (one widget for the five cells).
class ListItemBodyOrderWithProductsWidget : public QWidget {
    Q_OBJECT
public:
    enum Cell { numberCell, createdByCell, customerCell, paymentCell, productsCell, cellCount };

    explicit ListItemBodyOrderWithProductsWidget(const Order& order, QWidget* parent = nullptr);
    ~ListItemBodyOrderWithProductsWidget() override;

    const ListCellBlock& cell(Cell cell) const;
    // Where the cell is drawn, in the body's coordinates.
    QRect cellRect(Cell cell) const;
    // The part of that name in any cell, none when there is none; where it is drawn in the body.
    const ListCellPart* part(const QString& name) const;
    QRect partRect(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Cells;
    std::unique_ptr<Cells> m_cells;
    TimerHandle m_pulse;
};

// The message of an SMS that the ordered goods have arrived, to the mobile number given.
QString customerOrdersArrivalMessage(const Order& order, const QString& mobile);

// The row's "more" entries: the order's details and the arrival SMS.
QList<GlobalListItemAction> customerOrderActions(QWidget* context, const Order& order);

// The own store's customer orders with their products' availability, newest first.
QCoro::Task<std::optional<Order>> onOpenCustomerOrderSearchDialog(QWidget* context);

} // namespace tallyra
