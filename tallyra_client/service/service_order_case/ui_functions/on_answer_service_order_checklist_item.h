#pragma once

// The one way the checklists card gives an answer: on a case not started it first moves the case
// into work through the start-work dialog, then writes the answer once the reread has landed.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/status_change/service_order_status_change_cubit.h"

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;
class ServiceOrderChecklistCardCubit;

QCoro::Task<void> onAnswerServiceOrderChecklistItem(QWidget* context,
                                                    std::shared_ptr<ServiceOrderChecklistCardCubit> card,
                                                    std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                    std::optional<bool> checked, QString item,
                                                    std::function<void()> onStartDeclined, std::optional<bool> previous,
                                                    QString serviceJobTypeUid, ServiceOrderStatusChangeFacts facts);

} // namespace tallyra
