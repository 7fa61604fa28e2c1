#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct TillContext;

// The seller's view of the device's till and the start of every till action.
class TillStatusDialog {
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, TillContext till);
};

} // namespace tallyra
