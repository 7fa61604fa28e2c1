#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct TillContext;

// The overview of every till of the device's store: who opened and closed it, its float, cash
// revenue and cash in drawer, and its status.
class StoreTillStatusDialog {
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, TillContext till);
};

} // namespace tallyra
