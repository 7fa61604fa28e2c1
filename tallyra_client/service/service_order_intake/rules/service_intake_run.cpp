/*
 * Sends the units of an intake one at a time and sorts each result into landed, pending or
 * unknown. A failure is captured first, then a duplicate uid is looked up, and what remains is
 * split into a refusal or an unknown outcome. Outcomes reach the caller through the callback as
 * they settle, while the returned stop tells why the run ended. After a stop the later attempts
 * are neither sent nor reported.
 */
#include "service/service_order_intake/rules/service_intake_run.h"

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/exception_text.h"
#include "data/repository/exceptions.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

namespace {

const QString kRunWhere = QStringLiteral("serviceIntakeRunUnits");

ServiceIntakeUnitOutcome runLanded(const ServiceOrder& order, const QString& sentLine)
{
    ServiceIntakeUnitOutcome outcome;
    outcome.state = ServiceIntakeUnitStateENUM::landed;
    outcome.serviceOrder = order;
    outcome.sentLineUid = sentLine;
    return outcome;
}

// The order a refused resend may have created; none when it is not there or cannot be read.
QCoro::Task<std::optional<ServiceOrder>> runReadBack(const ServiceIntakeFindSent& findSent, QString uid)
{
    if (!findSent)
        co_return std::nullopt;
    try {
        auto reading = findSent(std::move(uid));
        co_return co_await std::move(reading);
    } catch (...) {
        // A failed read counts as no order, so the unit stays unknown instead of the run ending in
        // an exception.
        co_return std::nullopt;
    }
}

} // namespace

// The arguments are taken by value because the coroutine suspends: its frame then owns the
// callbacks and the list that the loop refers to.
QCoro::Task<ServiceIntakeRunStop> serviceIntakeRunUnits(QList<ServiceIntakeUnitAttempt> attempts,
                                                        ServiceIntakeSend send, ServiceIntakeFindSent findSent,
                                                        ServiceIntakeOnOutcome onOutcome)
{
    for (const ServiceIntakeUnitAttempt& attempt : attempts) {
        if (attempt.outcome.state == ServiceIntakeUnitStateENUM::landed)
            continue;
        const QString sentLine = attempt.body.orderProductLineUid.value_or(QString());
        // Held outside the handler, since co_await is not allowed inside a catch block and the
        // read-back needs it.
        std::exception_ptr failure;
        try {
            auto sending = send(attempt.body);
            const ServiceOrder created = co_await std::move(sending);
            onOutcome(attempt.rowId, runLanded(created, sentLine));
            continue;
        } catch (...) {
            failure = std::current_exception();
        }
        // Refused for its uid, on its first send too: a try under that uid landed, and the case is
        // read back.
        const bool duplicate = isDuplicateUidError(failure);
        if (duplicate) {
            auto reading = runReadBack(findSent, attempt.body.serviceOrderUid);
            const std::optional<ServiceOrder> existing = co_await std::move(reading);
            if (existing && existing->serviceOrderUid == attempt.body.serviceOrderUid) {
                onOutcome(attempt.rowId, runLanded(*existing, sentLine));
                continue;
            }
        }
        // A clear refusal puts back only a unit that was pending. For one already unknown it says
        // nothing about the earlier send, which may have landed.
        const bool wasPending = attempt.outcome.state == ServiceIntakeUnitStateENUM::pending;
        if (wasPending && !duplicate && !serviceSendWithoutUidOutcomeIsUnknown(failure)) {
            onOutcome(attempt.rowId, ServiceIntakeUnitOutcome::pending());
            co_return ServiceIntakeRunStop{ServiceIntakeRunStopENUM::refused, failure, std::nullopt};
        }
        ServiceIntakeUnitOutcome unknown;
        unknown.state = ServiceIntakeUnitStateENUM::unknown;
        unknown.sentLineUid = sentLine;
        unknown.sentBody = attempt.body;
        onOutcome(attempt.rowId, unknown);
        co_return ServiceIntakeRunStop{ServiceIntakeRunStopENUM::unknown, failure, kRunWhere};
    }
    co_return ServiceIntakeRunStop{};
}

ServiceIntakeUnknownOutcome serviceIntakeUnknownOutcomeOf(const std::exception_ptr& error)
{
    ServiceIntakeUnknownOutcome outcome;
    outcome.wasRefused = !serviceSendWithoutUidOutcomeIsUnknown(error);
    if (outcome.wasRefused || holdsException<TallyraCoreApiException>(error))
        outcome.message = exceptionMessage(error);
    return outcome;
}

} // namespace tallyra
