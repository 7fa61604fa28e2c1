#pragma once

// The registration run: the units sent one after another, each outcome settled as it comes.

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "service/service_order_intake/rules/service_intake_units.h"

namespace tallyra {

// Creates one service order.
using ServiceIntakeSend = std::function<QCoro::Task<ServiceOrder>(ServiceOrderCreate)>;
// Reads the service order of a uid; none when the backend has none. Throws when the read fails.
using ServiceIntakeFindSent = std::function<QCoro::Task<std::optional<ServiceOrder>>(QString)>;
// Called each time one unit's outcome is settled.
using ServiceIntakeOnOutcome = std::function<void(const QString& rowId, const ServiceIntakeUnitOutcome& outcome)>;

// Sends the attempts strictly in order, skipping landed ones, and stops at the first refusal
// (a pending unit that the backend refused goes back to pending) or unknown outcome (the unit
// keeps the request it was sent with). A resent unknown unit refused because its uid exists is
// read back by that uid: found, it lands with that order; not found or unreadable, it stays
// unknown, as does a resend refused in any other way.
QCoro::Task<ServiceIntakeRunStop> serviceIntakeRunUnits(QList<ServiceIntakeUnitAttempt> attempts,
                                                        ServiceIntakeSend send, ServiceIntakeFindSent findSent,
                                                        ServiceIntakeOnOutcome onOutcome);

// The notice of an unknown outcome: refused when the backend answered and refused the resend; the
// message shows only for a refusal or an answer of the backend, never for a time-out or a network
// failure.
ServiceIntakeUnknownOutcome serviceIntakeUnknownOutcomeOf(const std::exception_ptr& error);

} // namespace tallyra
