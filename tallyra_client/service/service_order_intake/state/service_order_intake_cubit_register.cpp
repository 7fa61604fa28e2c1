// Register: the press, the run over the units, the papers of the new orders and the requests kept
// for a resend.

#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "data/repository/exceptions.h"
#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_external_lookup.h"
#include "service/service_order_intake/rules/service_intake_run.h"
#include "service/service_order_intake/rules/service_intake_write_body.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"

namespace tallyra {

namespace {

// Names the place in the error report when the stopped run brings no stack trace of its own.
const QString kRegisterWhere = QStringLiteral("ServiceOrderIntakeCubit::onRegisterPressed");

} // namespace

void ServiceOrderIntakeCubit::close()
{
    // Done while the holder is still open, before the base class closes it.
    retireIdempotencyKeys();
    Cubit::close();
}

// Answers whether an order exists: the order itself, or nothing when the service says 404. Other
// failures are thrown on, since taking an unreachable service for a missing order could lead to
// the order being created twice.
QCoro::Task<std::optional<ServiceOrder>> ServiceOrderIntakeCubit::findServiceOrder(QString serviceOrderUid)
{
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        auto reading =
            m_inputs.service.getServiceOrder(serviceOrderUid, m_inputs.user.storeUid, m_inputs.user.tenantUid);
        co_return co_await std::move(reading);
    } catch (const TallyraCoreApiException& e) {
        if (e.statusCode() != 404)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}

// Builds the request for one unit, with position counted from 1 as in the unit numbers. The same
// content for the same row gives back the body kept from an earlier press, key included, so a
// repeated press does not ask for a second order.
ServiceOrderCreate ServiceOrderIntakeCubit::bodyFor(int position, const ServiceIntakeUnit& unit,
                                                    const QList<ServiceFormPlacement>& placements,
                                                    const ServiceType& serviceType)
{
    const ServiceOrderIntakeState& s = state();
    const ServiceIntakeAnswers answers = s.answersForUnit(position);
    // A form that has not been read counts as asking for title and description, so typed text is
    // not dropped.
    const bool formRead = s.intakeForm.data.has_value();
    const bool asksTitle = !formRead || s.intakeForm.data->form.asksTitle;
    const bool asksDescription = !formRead || s.intakeForm.data->form.asksDescription;

    ServiceIntakeCreateInputs in;
    in.accounts = s.accounts;
    in.answers = answers;
    in.claimNumber = s.claimNumber;
    in.coverage = s.coverage.value_or(ServiceOrderCoverageENUM::unknown);
    in.customerUid = s.customer ? s.customer->customerUid : QString();
    // The zero stands in for an amount that cannot be read. On a full press checkedFieldProblems
    // has refused such an amount before this point.
    in.deductible = serviceIntakeDeductibleOrNull(s.coverage, s.deductible).value_or(0);
    in.description = serviceIntakeDescriptionWithLine(serviceIntakeSentText(s.description, asksDescription),
                                                      s.externalDescriptionLine, s.demandsDescription());
    in.estimatedPrice = serviceIntakePriceOrNull(s.coverage, s.estimatedPrice).value_or(0);
    in.externalSalesOrderNumber = s.externalSalesOrderNumber;
    in.insurerCustomerUid = s.insurerCustomerUid;
    in.maxPrice = serviceIntakePriceOrNull(s.coverage, s.maxPrice).value_or(0);
    in.placements = placements;
    in.readyAtEstimate = readyAtEstimate();
    in.saleFields = serviceIntakeSaleCreateFields(answers, s.identifiedProductUid, unit.saleLink, placements);
    in.serviceJobTypeUids = s.serviceJobTypeUids;
    in.serviceTypeUid = serviceType.serviceTypeUid;
    in.title = serviceIntakeSentText(s.title, asksTitle);
    const ServiceOrderCreate built = serviceIntakeCreate(in);

    // Taken from the body before it has a key, otherwise no two signatures would match. The row id
    // goes in so that two units with equal answers still get separate orders.
    const QString signature = serviceIntakeCreateSignature(built, unit.rowId);
    const QByteArray digest = serviceIntakeSignatureDigest(signature);
    if (const auto kept = m_bodiesBySignature.constFind(digest); kept != m_bodiesBySignature.cend())
        return *kept;
    const ServiceOrderCreate keyed = built.copyWith(m_keys.keyFor(signature));
    m_bodiesBySignature.insert(digest, keyed);
    return keyed;
}

// Runs in fixed order: guards, checks, building the bodies, sending, printing, then the final
// state. Nothing is sent while a check still refuses something. In a resend the form's verdict and
// the refused placements are passed over.
QCoro::Task<void> ServiceOrderIntakeCubit::onRegisterPressed(bool formValid, QSet<QString> refusedPlacementUids)
{
    auto self = selfPtr(this);
    if (state().isRegisterHeld())
        co_return;
    if (!state().serviceType || !state().intakeForm.data || state().activeUnits().isEmpty())
        co_return;
    const bool resendOnly = state().isResendOnly();
    const ServiceIntakeCheckResults results = checks(resendOnly || formValid);
    // Published even when nothing is refused, which clears the marks of the previous press.
    publishChecks(results);
    if (!results.isEmpty() || (!resendOnly && !refusedPlacementUids.isEmpty()))
        co_return;

    const bool several = state().isSeveral();
    // Choices, service type and placements are copied before the first wait, so the run and its
    // papers use what was shown at the press.
    const QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice> choices = state().printChoices;
    const ServiceType serviceType = *state().serviceType;
    const QList<ServiceFormPlacement> placements = state().placements();
    QList<ServiceIntakeUnitAttempt> attempts;
    int position = 0;
    for (const ServiceIntakeUnit& unit : state().activeUnits()) {
        ++position;
        // A unit that was already sent repeats exactly that body, whatever the form now says; only
        // units without one go through bodyFor.
        const ServiceOrderCreate body =
            unit.outcome.sentBody ? *unit.outcome.sentBody : bodyFor(position, unit, placements, serviceType);
        attempts.append({unit.rowId, unit.outcome, body});
    }

    // Emptied before the run so that orders from an earlier press are not printed again.
    m_createdOrders.clear();
    emit(state().copyWith({.registration = AsyncState<ServiceOrder>::inProgress()}));
    // The callbacks hold the intake weakly and lock it per call, so the run does not own the
    // holder through them.
    const std::weak_ptr<ServiceOrderIntakeCubit> weak = self;
    auto running = serviceIntakeRunUnits(
        std::move(attempts),
        [weak](ServiceOrderCreate body) -> QCoro::Task<ServiceOrder> {
            auto cubit = weak.lock();
            if (!cubit)
                throw std::runtime_error("The intake closed");
            auto sending = cubit->sendServiceOrder(std::move(body));
            co_return co_await std::move(sending);
        },
        [weak](QString uid) -> QCoro::Task<std::optional<ServiceOrder>> {
            auto cubit = weak.lock();
            if (!cubit)
                co_return std::nullopt;
            auto reading = cubit->findServiceOrder(std::move(uid));
            co_return co_await std::move(reading);
        },
        [weak](const QString& rowId, const ServiceIntakeUnitOutcome& outcome) {
            if (auto cubit = weak.lock())
                cubit->onUnitOutcome(rowId, outcome);
        });
    const ServiceIntakeRunStop stop = co_await std::move(running);
    if (isClosed())
        co_return;
    // A copy of its own, since finishRun empties the member while this list is still in use here.
    const QList<ServiceOrder> created = m_createdOrders;

    if (stop.kind == ServiceIntakeRunStopENUM::done) {
        // After a batch the papers go first and finishRun then resets the form. A single order
        // instead ends as a completed registration carrying that order.
        if (several) {
            auto printing = printIntake(created, choices);
            co_await std::move(printing);
            auto finishing = finishRun();
            co_await std::move(finishing);
            co_return;
        }
        // The run can finish without a new order, so this must come before created.first(), which
        // needs a non-empty list.
        if (created.isEmpty()) {
            emit(state().copyWith({.registration = AsyncState<ServiceOrder>::idle()}));
            settleCoverage();
            co_return;
        }
        retireIdempotencyKeys();
        auto printing = printIntake(created, choices);
        co_await std::move(printing);
        // Comes after printing, so the registration stays in progress until the papers have been
        // tried.
        emit(state().copyWith({.registration = AsyncState<ServiceOrder>::complete(created.first())}));
        co_return;
    }

    // Orders created before the stop are real and still get their papers. If the first of three
    // units succeeded and the second failed, the first is printed. The keys are not retired on
    // this path, so a new press can resend the same bodies.
    auto printing = printIntake(created, choices);
    co_await std::move(printing);
    if (stop.kind == ServiceIntakeRunStopENUM::unknown) {
        // The report carries the failure and where it happened, never the request.
        serviceReportUnexpectedError(stop.error, stop.stackTrace.value_or(kRegisterWhere));
        // Unknown is not shown as a failure: the registration returns to idle and unknownOutcome
        // carries the message. A plain failure does the reverse and clears unknownOutcome.
        emit(state().copyWith(
            {.registration = AsyncState<ServiceOrder>::idle(),
             .unknownOutcome = Wrapped<ServiceIntakeUnknownOutcome>{serviceIntakeUnknownOutcomeOf(stop.error)}}));
    } else {
        emit(state().copyWith({.registration = AsyncState<ServiceOrder>::failed(exceptionMessage(stop.error)),
                               .unknownOutcome = Wrapped<ServiceIntakeUnknownOutcome>{std::nullopt}}));
    }
    settleCoverage();
}

QCoro::Task<void>
ServiceOrderIntakeCubit::printIntake(QList<ServiceOrder> orders,
                                     QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice> choices)
{
    auto self = selfPtr(this);
    QList<QString> uids;
    for (const ServiceOrder& order : orders)
        uids.append(order.serviceOrderUid);
    QHash<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice> byType;
    for (auto it = choices.cbegin(); it != choices.cend(); ++it)
        byType.insert(it.key(), it.value());
    // Papers are printed one after another. A failed one does not stop the rest, because print
    // records its failure, but closing the intake ends the loop before the next job.
    for (const ServiceIntakePrintJob& job : serviceIntakePrintPlan(uids, byType)) {
        if (isClosed())
            co_return;
        auto printing = print(job.serviceOrderUid, job.type, job.printerUid);
        co_await std::move(printing);
    }
}

} // namespace tallyra
