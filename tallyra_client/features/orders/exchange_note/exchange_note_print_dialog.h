#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"

class QWidget;

namespace tallyra {

struct ExchangeNotePrintDialogArgs {
    Order order;
    // Chosen by the caller for the exchange-note print action.
    QString printerUid;
    // Only that receipt's lines are listed and printed through it.
    std::optional<QString> receiptUid;
    ExchangeNotePrintBackend backend;
    QString tenantUid;
    // The store's valid days.
    qint64 validDays = 0;
};

// Lists an order's lines (or one receipt's) and prints an exchange note for one line at a time,
// valid until a date the seller may change. It stays open after each print.
class ExchangeNotePrintDialog {
public:
    static QCoro::Task<void> open(QWidget* context, ExchangeNotePrintDialogArgs args);
};

} // namespace tallyra
