#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/till/counting_help/counting_help_cubit.h"

class QLabel;

namespace tallyra {

class GlobalTextFieldWidget;
struct TillContext;

// One denomination of the count: its tile, minus, the quantity and plus.
class CountingHelperDenominationWidget : public QWidget {
    Q_OBJECT
public:
    CountingHelperDenominationWidget(CurrencyDenominationMaterialENUM material, qint64 denomination, qint64 quantity,
                                     std::function<void(qint64)> onQuantity, QWidget* parent = nullptr);
    GlobalTextFieldWidget* field() const { return m_field; }
    QWidget* editor() const;
    QWidget* minusButton() const { return m_minus; }
    QWidget* plusButton() const { return m_plus; }

private:
    void step(int by);
    std::function<void(qint64)> m_onQuantity;
    GlobalTextFieldWidget* m_field = nullptr;
    QWidget* m_minus = nullptr;
    QWidget* m_plus = nullptr;
};

// Counting the drawer coin by coin and note by note; while the till is open (at closing) the
// count is held against the cash the till should hold.
class CountingHelpDialog {
public:
    // Completes with the count, or none when closed without submitting.
    static QCoro::Task<std::optional<CashDetailsWithTotalAmount>> open(QWidget* context, TillContext till,
                                                                       QList<CashDetail> cashDetails);
};

} // namespace tallyra
