#pragma once

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/sale/change_delivery/change_delivery_tasks.h"

namespace tallyra {

class GlobalButton;

// "Not everything was saved": every task of a delivery change save with its outcome, in order.
class ChangeDeliveryNotSavedDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog is closed (Close, its close control or Escape; not by a press outside).
    static QCoro::Task<void> open(QWidget* context, QList<ChangeDeliveryTaskResult> results);

    ChangeDeliveryNotSavedDialog(const QList<ChangeDeliveryTaskResult>& results, std::function<void()> close,
                                 QWidget* parent = nullptr);
    GlobalButton* closeButton() const { return m_close; }
    // One row per result, in order.
    QList<QWidget*> rows() const { return m_rows; }

private:
    GlobalButton* m_close = nullptr;
    QList<QWidget*> m_rows;
};

} // namespace tallyra
