#pragma once

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct TillContext;

// Closes the open period of the device's till: with a count, an amount to bank and a reference
// when the till has a cash drawer, after one confirmation otherwise.
class CloseTillDialog {
public:
    // True when the till was closed.
    static QCoro::Task<std::optional<bool>> open(QWidget* context, TillContext till);
    // The question asked before closing, with the counted amount when there is one.
    static QCoro::Task<bool> confirmClosing(QWidget* context, std::optional<qint64> countedCashAmount);
};

} // namespace tallyra
