#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/debouncer.h"
#include "features/items_action/items_action_dialog.h"
#include "features/orders/order_deliver/order_deliver_cubit.h"

namespace tallyra {

class GlobalListItemNumberFieldWidget;

class OrderDeliverFocusManager : public GlobalItemsActionDialogFocusManager<OrderDeliverCubit> {
    Q_OBJECT
public:
    using GlobalItemsActionDialogFocusManager::GlobalItemsActionDialogFocusManager;
};

// The hand-out quantity of one line. While the line may still be waiting for more digits of a
// scanned quantity, a typed value is applied 500 ms after the last keystroke.
class OrderDeliverQuantityCell : public QWidget {
    Q_OBJECT
public:
    OrderDeliverQuantityCell(std::shared_ptr<OrderDeliverCubit> cubit, const OrderDeliverActionItem& line,
                             OrderDeliverFocusManager* focus, QWidget* parent = nullptr);
    GlobalListItemNumberFieldWidget* field() const { return m_field; }
    bool isWaiting() const { return m_debouncer.isRunning(); }

private:
    void onTyped(qint64 quantity);
    std::shared_ptr<OrderDeliverCubit> m_cubit;
    OrderDeliverActionItem m_line;
    GlobalListItemNumberFieldWidget* m_field = nullptr;
    CustomDebouncer m_debouncer{500};
};

struct OrderDeliverDialogArgs {
    OrderDeliverCubit::Repositories repositories;
    QString orderUid;
    QString storeUid;
    std::optional<QString> deliveryUid;
};

// Hands paid lines of an order out; closes with the order it last read, none when tapped away.
class OrderDeliverDialog {
public:
    static QCoro::Task<std::optional<Order>> open(QWidget* context, OrderDeliverDialogArgs args);
};

// Lists lines that cannot be handed out and why.
class UnallowedDeliverItemsDialog {
public:
    static QCoro::Task<void> open(const QWidget* context, QList<OrderItem> lines,
                                  QSet<QString> orderItemUidsWithoutWarehouseAccess = {});
    // "Yes"/"No", and "No" or "From and including" with the date for the delivery column.
    static QString paidText(const OrderItem& line);
    static QString canBeDeliveredText(const OrderItem& line);
};

} // namespace tallyra
