#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"
#include "data/models/order/order.h"
#include "widgets/list/list_item.h"

namespace tallyra {

// The header of a store's customer orders: the five titles and the two availability legends.
class CustomerOrdersTableColumnsWidget {
public:
    static QWidget* buildColumns();
};

// How available one ordered product is, with the reservation text or the delivered mark.
class ProductAvailabilityChip : public QWidget {
    Q_OBJECT
public:
    enum class State { deliveredOut, unknown, inStock, notInStock };

    explicit ProductAvailabilityChip(const OrderItem& item, QWidget* parent = nullptr);

    static State stateOf(const OrderItem& item);
    // "1.5x Name" or "2x Name".
    static QString labelOf(const OrderItem& item);
    // A quantity in hundredths: a whole number when it is one, else the decimal value.
    static QString quantityText(qint64 hundredths);
    // The fill's opacity factor of an in-stock chip after ms of pulsing: 1, down to 0.5 and back.
    static double pulseOpacityAt(qint64 ms);

    State state() const { return m_state; }
    QString text() const { return m_text; }
    // The chip's fill now, with the pulse applied.
    QColor currentFill() const;
    QColor textColor() const { return m_textColor; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class ProductAvailabilityChipFace;
    State m_state;
    QString m_text;
    QColor m_fill;
    QColor m_textColor;
    QWidget* m_face = nullptr;
    QDateTime m_pulseStart;
    TimerHandle m_pulse;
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
