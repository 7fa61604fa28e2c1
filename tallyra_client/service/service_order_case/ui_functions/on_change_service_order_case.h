#pragma once

// The status changes of an open case: the dialog (Ctrl+U), the menu under the header's status
// control, and the one write both end in, which keeps the case's status control busy from start to
// end and closes its status change whichever way it ends.

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_configuration.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/ui_functions/on_change_service_order_status.h"

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;
struct ServiceOrderCaseState;

// The facts the case has read.
ServiceOrderStatusChangeFacts serviceOrderCaseStatusChangeFacts(const ServiceOrderCaseState& s);

// Only for a read case the user's store takes part in, while no status write or reread runs.
QCoro::Task<void> onChangeServiceOrderCaseStatus(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);
// The menu under the control (context); without statuses read, the dialog.
QCoro::Task<void> onPickServiceOrderCaseStatus(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);
// A check inside the write's bracket before anything is written; false writes nothing.
using ServiceOrderCaseStatusCheck = std::function<QCoro::Task<bool>(std::shared_ptr<ServiceOrderStatusChangeCubit>)>;

// Writes one status for the open case through write (onWriteServiceOrderStatus when empty);
// nothing while another status write or its reread runs. The sale the caller has already agreed
// to is not asked for again.
QCoro::Task<void> writeServiceOrderCaseStatus(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                              ServiceStatus status, ServiceOrderCaseStatusCheck check = {},
                                              std::optional<ServiceOrderPaymentNeeded> agreedSale = std::nullopt,
                                              ServiceOrderStatusWrite write = {});

} // namespace tallyra
