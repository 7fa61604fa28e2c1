#pragma once

// The one way into a service case: every list, dialog and page that shows a case opens it here.

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/service/serial_timeline.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "service/shared/service_order_case_records.h"

class QWidget;

namespace tallyra {

struct ServiceOrder;

using ServiceOrderCaseSerialHistoryOpen =
    std::function<QCoro::Task<bool>(QWidget* context, QString serial, std::optional<SerialTimelineProduct> product)>;

// Opens the case dialog; the app registers it with the repositories the case reads through.
// Not registered, a case cannot be opened and the entry answers unchanged.
struct ServiceOrderCaseOpeners {
    OpenerSlot<QCoro::Task<std::optional<ServiceOrderCaseClosed>>(QWidget* context, bool readOnly,
                                                                  QString serviceOrderUid)>
        openCaseDialog;
    // The serial's history (a back-office dialog); true when something was changed from within it.
    OpenerSlot<ServiceOrderCaseSerialHistoryOpen> serialHistory;
};

// Opens the case, again at once after it was moved to another store, while the opener is shown.
// The page below keeps out of the focus across every opening; the focus goes back after the
// frame. Answers whether the case changed in any opening.
QCoro::Task<bool> onOpenServiceOrder(QWidget* context, QString serviceOrderUid, bool readOnly = false);

// The same entry through a dialog of the caller's (one holding its own repositories, or a test's).
using ServiceOrderCaseDialogOpen = std::function<QCoro::Task<std::optional<ServiceOrderCaseClosed>>(
    QWidget* context, bool readOnly, QString serviceOrderUid)>;
QCoro::Task<bool> onOpenServiceOrderThrough(QWidget* context, QString serviceOrderUid, bool readOnly,
                                            ServiceOrderCaseDialogOpen open);

// For list pages: a result that refreshes the page when the case changed, none otherwise.
QCoro::Task<std::optional<ListSearchPageLayoutModalResult>>
onOpenServiceOrderFromList(QWidget* context, ServiceOrder serviceOrder, bool readOnly = false);

} // namespace tallyra
