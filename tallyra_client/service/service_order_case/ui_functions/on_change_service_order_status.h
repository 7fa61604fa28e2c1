#pragma once

// A status picked for a case turned into its questions and writes, in order: owed checklists, one
// confirmation of every reason to pause, the sales order that must come first, the quiet
// submission of checklists already answered, then the status write with a second chance when the
// backend refuses it. After every wait the sequence goes on only while its view is shown.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_configuration.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_dialog.h"

class QWidget;

namespace tallyra {

class ServiceOrderStatusChangeKeys;

// Go on with the write: true. The confirmation holds the keys' checklist hold throughout.
QCoro::Task<bool> onConfirmServiceOrderStatusChoice(QWidget* context,
                                                    std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                                    std::optional<ServiceOrderPaymentNeeded> askedSale);

// Writes one status on the controller: confirmation, write, and the refusal dialog on a refusal.
QCoro::Task<ServiceOrderStatusChangeOutcome>
onWriteServiceOrderStatus(QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> change, ServiceStatus status,
                          std::optional<ServiceOrderPaymentNeeded> askedSale = std::nullopt);

// What writes one status: onWriteServiceOrderStatus, or a test's own.
using ServiceOrderStatusWrite = std::function<QCoro::Task<ServiceOrderStatusChangeOutcome>(
    QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> change, ServiceStatus status,
    std::optional<ServiceOrderPaymentNeeded> askedSale)>;

// Opens the status change dialog.
QCoro::Task<ServiceOrderStatusChangeOutcome>
onChangeServiceOrderStatus(QWidget* context, ServiceOrderStatusChangeFacts facts,
                           std::shared_ptr<ServiceOrderStatusChangeKeys> keys, QString serviceOrderUid,
                           ServiceRepository repository, TallyraUser user,
                           ServiceOrderStatusChangeDialog::Options options = {});

} // namespace tallyra
