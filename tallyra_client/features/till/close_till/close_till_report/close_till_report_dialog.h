#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct TillContext;

// The report of the till period just closed. A difference must be explained in a comment before
// the dialog can be left.
class CloseTillReportDialog {
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, TillContext till);
};

} // namespace tallyra
