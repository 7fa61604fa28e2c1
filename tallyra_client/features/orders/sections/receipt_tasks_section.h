#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/state/async_data.h"
#include "data/models/receipt/order_receipt_task.h"

namespace tallyra {

class GlobalButton;
class GlobalChipWidget;

// The chip of one task status: blue waiting, amber running, green complete, red failed, neutral
// skipped.
GlobalChipWidget* receiptTaskStatusChip(OrderReceiptTaskStatusENUM status);

// One task: its type, its status chip and the last error of a failed task.
class ReceiptTaskRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptTaskRowWidget(const OrderReceiptTask& task, QWidget* parent = nullptr);
    // The error of the latest attempt of a failed task, trimmed; none when there is none.
    static std::optional<QString> lastError(const OrderReceiptTask& task);
    QString typeText() const { return m_type; }
    QString errorText() const { return m_error; }

private:
    QString m_type;
    QString m_error;
};

struct GlobalReceiptTasksSectionArgs {
    AsyncData<QList<OrderReceiptTask>> tasks;
    bool retrying = false;
    std::optional<QString> retryError{};
    // Retries the failed tasks; none: no retry button.
    std::function<void()> onRetry{};
};

// What runs after a payment: the tasks that are not skipped with a summary chip, the retry button
// while some failed, and the error of a failed retry.
class GlobalReceiptTasksSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalReceiptTasksSectionWidget(GlobalReceiptTasksSectionArgs args, QWidget* parent = nullptr);

    struct Summary {
        int failedCount = 0;
        bool anyInProgress = false;
        bool operator==(const Summary&) const = default;
    };
    // Over the tasks that are not skipped.
    static Summary summaryOf(const QList<OrderReceiptTask>& tasks);
    // "1 failed", the in-progress status, or "All complete".
    static QString summaryText(const Summary& summary);

    bool isEmptySection() const { return m_empty; }
    GlobalChipWidget* summaryChip() const { return m_summary; }
    QList<ReceiptTaskRowWidget*> rows() const { return m_rows; }
    GlobalButton* retryButton() const { return m_retry; }
    QWidget* retryErrorView() const { return m_retryError; }

private:
    bool m_empty = true;
    GlobalChipWidget* m_summary = nullptr;
    QList<ReceiptTaskRowWidget*> m_rows;
    GlobalButton* m_retry = nullptr;
    QWidget* m_retryError = nullptr;
};

// A task in short form while the payment's tasks run: arrow, type and status chip.
class GlobalOrderReceiptTaskWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalOrderReceiptTaskWidget(const BasicOrderReceiptTask& task, QWidget* parent = nullptr);
    static QColor chipBackground(OrderReceiptTaskStatusENUM status);
    static QColor chipText(OrderReceiptTaskStatusENUM status);
    GlobalChipWidget* chip() const { return m_chip; }

private:
    GlobalChipWidget* m_chip = nullptr;
};

// Asks whether the failed tasks may be left as they are: the tasks listed, a box to tick; true on
// the yes.
QCoro::Task<bool> confirmIgnoringReceiptTasks(const QWidget* context, const QList<BasicOrderReceiptTask>& tasks);

} // namespace tallyra
