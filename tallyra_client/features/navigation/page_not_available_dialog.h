#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

// Tells that the row's extension is not active, with one Close button that has the focus. A
// press outside does not close it.
class PageNotAvailableDialog {
public:
    static QCoro::Task<void> open(QWidget* context, QString title);
};

} // namespace tallyra
