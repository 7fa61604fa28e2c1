#pragma once

// Handing cases out: one offered case of a sale (written at once with its single hand-out status,
// else chosen in the status change dialog), the offer after an order was delivered, and the case
// header's hand-out. Each is one status write per case through the status change sequence.

#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/hand_out/service_order_hand_out_cubit.h"

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;

// True only when the status was written.
QCoro::Task<bool> onHandOutServiceOrder(QWidget* context, std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                                        ServiceOrderHandOutOffer offer);
// After a delivered order: the hand-out dialog when a billed case of this store waits.
QCoro::Task<void> onOfferServiceOrderHandOut(QWidget* context, Order order, ServiceRepository repository);
QCoro::Task<void> onHandOutServiceOrderCase(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);

} // namespace tallyra
