#pragma once

// Sets one status on a case from a view that has no open case (a shipment's receipt marking a
// case ready): puts the case's unbilled priced lines on a new sales order when there are any,
// writes the status and tells the result in one banner. It asks nothing.

#include <QString>

#include <qcoro/qcorotask.h>

#include "data/repository/service_repository.h"

class QWidget;

namespace tallyra {

// True when the status was written; the caller then refreshes its own view. Every failure ends
// in one error banner and false; uids are fresh for every call.
QCoro::Task<bool> onCreateSaleAndSetServiceOrderStatus(QWidget* context, ServiceRepository repository,
                                                       QString serviceOrderUid, QString serviceStatusUid);

} // namespace tallyra
