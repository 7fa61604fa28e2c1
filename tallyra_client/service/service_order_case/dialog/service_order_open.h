#pragma once

// The case entry for a caller holding its own repositories: the one entry (on_open_service_order.h)
// through a dialog opened with them.

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/dialog/service_order_case_dialog.h"

class QWidget;

namespace tallyra {

// The dialog itself; tests put their own in.
using ServiceOrderCaseOpener = std::function<QCoro::Task<std::optional<ServiceOrderCaseClosed>>(
    QWidget* context, ServiceOrderCaseRepositories repositories, bool readOnly, QString serviceOrderUid)>;

// True when the case changed in any of its openings. A page below keeps out of focus while the
// case is open, and the focus goes back to where it was.
QCoro::Task<bool> onOpenServiceOrder(QWidget* context, ServiceOrderCaseRepositories repositories,
                                     QString serviceOrderUid, bool readOnly = false,
                                     ServiceOrderCaseOpener opener = {});

} // namespace tallyra
