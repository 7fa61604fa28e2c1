#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/focus_moves.h"
#include "data/repository/printer_repository.h"
#include "features/orders/receipts/order_receipts_cubits.h"
#include "widgets/list/list_item.h"

namespace tallyra {

class GlobalButton;
class GlobalListItem;

// Closed after a receipt's tasks were run again with success.
struct OrderReceiptsDialogResult {
    bool operator==(const OrderReceiptsDialogResult&) const = default;
};

// True when the receipt became complete.
struct OrderReceiptTasksDialogResult {
    bool receiptComplete = false;
    bool operator==(const OrderReceiptTasksDialogResult&) const = default;
};

// The receipts of an order as rows of number, seller, lines and payments, each with its reprint
// and, for failed tasks, the tasks dialog.
class OrderReceiptsView : public QWidget {
    Q_OBJECT
public:
    OrderReceiptsView(std::shared_ptr<OrderReceiptsCubit> cubit, PrinterRepository printers,
                      std::function<void()> onTasksRetried, QWidget* parent = nullptr);
    ~OrderReceiptsView() override;

    // The row actions of one receipt (none: the header's room for a receipt without failure).
    QList<GlobalListItemAction> getActions(const ReceiptResponse* receipt);
    QList<GlobalListItem*> rows() const { return m_rows; }
    QWidget* body() const { return m_body; }

    static QCoro::Task<std::optional<OrderReceiptsDialogResult>>
    open(QWidget* context, Order order, ReceiptRepository receipts, PrinterRepository printers);

private:
    void render();
    void giveKeysBackToTheirReceipt();
    QCoro::Task<void> printReceipt(ReceiptResponse receipt);
    QCoro::Task<void> showErrors(ReceiptResponse receipt);
    std::shared_ptr<OrderReceiptsCubit> m_cubit;
    PrinterRepository m_printers;
    std::function<void()> m_onTasksRetried;
    std::optional<AsyncStatus> m_shown;
    QPointer<QWidget> m_body;
    QList<GlobalListItem*> m_rows;
    // Rows have been shown: the first row takes the keys only the first time.
    bool m_rowsShown = false;
    // The control of a row that had the keys when the rows went (read again), and where Qt put
    // them then: the same control of that record's new row has them back, unless they were moved.
    FocusTrail m_keysAt;
    QPointer<QWidget> m_pickWhenRowsWent;
};

// The tasks of one receipt with "Try again"; closes when the retried receipt is complete.
class OrderReceiptTasksView : public QWidget {
    Q_OBJECT
public:
    OrderReceiptTasksView(std::shared_ptr<OrderReceiptTasksCubit> cubit, std::function<void()> onComplete,
                          QWidget* parent = nullptr);
    GlobalButton* retryButton() const { return m_retry; }
    int taskRowCount() const;

    static QCoro::Task<std::optional<OrderReceiptTasksDialogResult>> open(QWidget* context, ReceiptResponse receipt,
                                                                          ReceiptRepository receipts);

private:
    void render();
    std::shared_ptr<OrderReceiptTasksCubit> m_cubit;
    std::function<void()> m_onComplete;
    QWidget* m_list = nullptr;
    GlobalButton* m_retry = nullptr;
    OrderReceiptTasksState m_last;
};

} // namespace tallyra
