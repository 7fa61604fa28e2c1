#pragma once

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/rma_order_open/rules/rma_order_view_rules.h"

class QWidget;

namespace tallyra {

// "Select": close first, then what the status allows; the chosen action, none when closed.
class RMAOrderConinueDialog {
public:
    static QCoro::Task<std::optional<RMAOrderContinueActionENUM>> open(QWidget* context,
                                                                       QList<RMAOrderContinueActionENUM> actions);
};

// The follow-up of the order's status (waiting for approval: e-mail or PDF; sent to supplier: the
// stock take-out); completes when it closes, at once for other statuses.
QCoro::Task<void> openRMAStatusUpdatedToWaitingForApprovalDialog(QWidget* context);

} // namespace tallyra
