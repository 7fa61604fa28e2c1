#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/orders/utils/get_grouped_order_settlements.h"

class QLabel;

namespace tallyra {

class GlobalButton;
class RichTextView;

struct GlobalOrderSettlementsSectionArgs {
    QList<Settlement> settlements{};
    bool showSellerName = false;
    // Invoices show what was paid in, credited and is outstanding.
    bool showInvoicePayments = true;
    // Whether a settlement shows its open balance; none: never.
    std::function<bool(const Settlement&)> showBalanceInfo{};
    // Changes a settlement's due date; none: the due date is not tappable.
    std::function<void(const Settlement&, const QDate&)> onChangeDueDate{};
    std::function<bool(const Settlement&)> canRemove{};
    std::function<void(const Settlement&)> onRemove{};
    // A view under a settlement's row, or null.
    std::function<QWidget*(const Settlement&)> buildExtra{};
};

// One payment line: method, state colour, amounts, invoice payments, issuer, parameters (with a
// tappable due date) and seller, and the remove button when removal is offered.
class OrderSettlementRowWidget : public QWidget {
    Q_OBJECT
public:
    struct Args {
        GroupedOrderSettlement group;
        bool showSellerName = false;
        bool showInvoicePayments = true;
        bool showBalance = false;
        std::function<void(const Settlement&, const QDate&)> onChangeDueDate;
        std::function<void()> onRemove;
    };
    explicit OrderSettlementRowWidget(Args args, QWidget* parent = nullptr);

    // Neither an authorised reservation nor complete with a status that is not cancelled.
    static bool isFailedLook(const Settlement& settlement);
    // Red when failed, dark green for a plain payment, amber for a pre-payment use or a reservation.
    static QColor colorOf(const GroupedOrderSettlement& group);
    // A parameter value read as a date, none when it is not one.
    static std::optional<QDate> dateOf(const QString& value);
    // The due date calendar's first and last days: 1 January of last year and of the year after
    // next, widened to the current due date.
    static std::pair<QDate, QDate> dueDateRange(const QDate& current, const QDate& today);

    // Asks for a new due date in the calendar; nothing when the value is not a date.
    void onTapDueDate(const QString& value);

    const Settlement& settlement() const { return m_args.group.settlement; }
    QString methodText() const;
    // The amount texts in their order.
    QStringList amountTexts() const;
    // The texts under the main row: issuer, parameters, seller.
    QStringList detailTexts() const;
    RichTextView* dueDateView() const { return m_dueDate; }
    GlobalButton* removeButton() const { return m_remove; }
    QLabel* methodLabel() const { return m_method; }

private:
    Args m_args;
    QLabel* m_method = nullptr;
    QList<QWidget*> m_amounts;
    QList<QWidget*> m_details;
    RichTextView* m_dueDate = nullptr;
    GlobalButton* m_remove = nullptr;
};

// The payments of an order or a receipt, grouped as the payments are; nothing without any.
class GlobalOrderSettlementsSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalOrderSettlementsSectionWidget(GlobalOrderSettlementsSectionArgs args, QWidget* parent = nullptr);

    bool isEmptySection() const { return m_rows.isEmpty(); }
    QList<OrderSettlementRowWidget*> rows() const { return m_rows; }

private:
    QWidget* buildSettlement(const GroupedOrderSettlement& group);
    GlobalOrderSettlementsSectionArgs m_args;
    QList<OrderSettlementRowWidget*> m_rows;
};

} // namespace tallyra
