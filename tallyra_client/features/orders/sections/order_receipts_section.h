#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>

#include "core/state/async_data.h"
#include "data/models/receipt/receipt_response.h"

namespace tallyra {

class GlobalListItem;
class RichTextView;
struct SimpleTextSpanItem;

// One receipt as a list row: number, date and seller or its state, the payment line, the failed
// task mark and the amount; activating it opens the receipt.
class OrderReceiptRowWidget : public QWidget {
    Q_OBJECT
public:
    OrderReceiptRowWidget(const ReceiptResponse& receipt, std::function<void(const ReceiptResponse&)> onOpen,
                          QWidget* parent = nullptr);

    // "Card 1 200,00 · Invoice 800,00 (300,00 outstanding)": the complete settlements that are
    // not cancelled; empty when none is.
    static QList<SimpleTextSpanItem> paymentLine(const ReceiptResponse& receipt, const QColor& issuerColor);

    GlobalListItem* item() const { return m_item; }
    QString titleText() const;
    // The date and seller, or the state chip's text.
    QString stateText() const { return m_state; }
    QString paymentText() const;
    QString amountText() const;
    QWidget* failedTaskChip() const { return m_failed; }

private:
    GlobalListItem* m_item = nullptr;
    RichTextView* m_payment = nullptr;
    QString m_title;
    QString m_state;
    QString m_amount;
    QWidget* m_failed = nullptr;
};

// The receipts of an order by the state of their reading; nothing while idle or with none.
class GlobalOrderReceiptsSectionWidget : public QWidget {
    Q_OBJECT
public:
    GlobalOrderReceiptsSectionWidget(AsyncData<QList<ReceiptResponse>> receipts,
                                     std::function<void(const ReceiptResponse&)> onOpenReceipt,
                                     QWidget* parent = nullptr);
    bool isEmptySection() const { return m_empty; }
    QString title() const { return m_title; }
    QList<OrderReceiptRowWidget*> rows() const { return m_rows; }

private:
    bool m_empty = true;
    QString m_title;
    QList<OrderReceiptRowWidget*> m_rows;
};

// The head facts of one receipt.
class GlobalReceiptInfoSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalReceiptInfoSectionWidget(const ReceiptResponse& receipt, QWidget* parent = nullptr);
    // The row of a name ("order", "store", "settlement", "delivery", "total", "seller", "settled"),
    // null when hidden; identifiers are "externalId0" and on.
    QWidget* row(const QString& name) const;
};

} // namespace tallyra
