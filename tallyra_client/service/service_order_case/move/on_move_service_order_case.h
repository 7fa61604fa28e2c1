#pragma once

// "Change store or workshop" on an open case: opens the move dialog when the move is offered;
// after a move the case closes to be opened again through its new stores, after a failed attempt
// the case is read again.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;
struct ServiceOrderCaseState;

// The user's store may change the case: its reach is known, it takes part and the case is open.
bool serviceOrderCaseCanMove(const ServiceOrderCaseState& state);
// Whether the case offers the move now (the stores not read yet count as offered).
bool serviceOrderCaseOffersMove(const ServiceOrderCaseState& state);

// closeToReopen ends the case dialog so that its opener opens the case again.
QCoro::Task<void> onMoveServiceOrderCase(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                         std::function<void()> closeToReopen);

} // namespace tallyra
