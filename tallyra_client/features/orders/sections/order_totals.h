#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/buttons.h"

class QLabel;

namespace tallyra {

struct Order;
struct ReceiptResponse;
class GrossProfitWidget;

// The sums the totals row shows, of an order or of one receipt. Minor units; the percentage in
// hundredths of a percent.
struct GlobalOrderTotalsValues {
    qint64 total = 0;
    qint64 totalDiscount = 0;
    qint64 prePaid = 0;
    qint64 grossProfitAmount = 0;
    qint64 grossProfitPercentage = 0;
    qint64 costTotal = 0;
    std::optional<bool> vatFree{};
    std::optional<QString> discountReasonLine{};

    // A payment order totals its settlements; any other its grand total.
    static GlobalOrderTotalsValues fromOrder(const Order& order);
    static GlobalOrderTotalsValues fromReceipt(const ReceiptResponse& receipt, std::optional<bool> vatFree);
    // The reason and reference of the first order-wide discount that is not a campaign's and
    // has either, joined by " | "; none without one.
    static std::optional<QString> orderDiscountReasonLine(const Order& order);

    bool operator==(const GlobalOrderTotalsValues&) const = default;
};

// A text button that reports while the pointer holds it down: true on press, false when the
// button is let go anywhere or the press is cancelled (the window loses the pointer), even when
// the owner has rebuilt the button meanwhile. Reports come on the next turn of the event loop.
// A click in itself does nothing.
class OrderHoldToShowButton : public GlobalButton {
    Q_OBJECT
public:
    OrderHoldToShowButton(const QString& label, std::function<void(bool)> onHeldChanged, QWidget* parent = nullptr);
    bool isHeld() const { return bool(m_watch); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(bool)> m_onHeldChanged;
    QPointer<QObject> m_watch;
};

struct GlobalOrderTotalsRowArgs {
    GlobalOrderTotalsValues values;
    bool showGrossProfit = false;
    std::function<void(bool)> onShowGrossProfitChanged{};
    std::function<void(bool)> onShowSellerNameChanged{};
    std::optional<qint64> paidAmount{};
    std::optional<qint64> outstandingAmount{};
    std::optional<qint64> prePaidRemaining{};
    std::optional<qint64> remainingAmount{};
    std::optional<qint64> changeAmount{};
};

// The order's totals: the hold-to-show buttons on the left, the amount lines on the right.
class GlobalOrderTotalsRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalOrderTotalsRowWidget(GlobalOrderTotalsRowArgs args, QWidget* parent = nullptr);

    OrderHoldToShowButton* grossProfitButton() const { return m_cm; }
    OrderHoldToShowButton* sellerButton() const { return m_seller; }
    // The shown line of a name ("total", "discount", "discountReason", "paid", "outstanding",
    // "prePaid", "prePaidRemaining", "remaining", "change"), null when hidden.
    QWidget* line(const QString& name) const;
    QString lineText(const QString& name) const;
    QColor lineColor(const QString& name) const;
    GrossProfitWidget* grossProfit() const { return m_grossProfit; }
    QWidget* vatFreeChip() const { return m_vatFree; }

private:
    OrderHoldToShowButton* m_cm = nullptr;
    OrderHoldToShowButton* m_seller = nullptr;
    GrossProfitWidget* m_grossProfit = nullptr;
    QWidget* m_vatFree = nullptr;
};

} // namespace tallyra
