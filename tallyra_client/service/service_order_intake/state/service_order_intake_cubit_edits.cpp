// The intake holder's edits, Register's checks and the registration's two callbacks.

#include <QUuid>
#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/state/wait_for_all.h"
#include "core/time/clock.h"
#include "service/service_order_intake/rules/service_intake_batch.h"
#include "service/service_order_intake/rules/service_intake_checks.h"
#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/service_order_intake/rules/service_intake_sale_link.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"

namespace tallyra {

namespace {

using Field = ServiceIntakeFieldENUM;

// Passed as a function to the quantity rule, which needs ids for added rows, and called once by
// finishRun for the row that starts the next run. Unit problems are filed under these row ids, and
// bodyFor puts them in a request's signature, so two rows must not share one.
QString intakeEditsNewRowId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace

// Takes back one field's refusal on a state copy the caller has yet to emit, so the new value and
// the vanished problem reach listeners in one step. A field that was not refused is left as it is.
void ServiceOrderIntakeCubit::withdraw(ServiceIntakeFieldENUM field, ServiceOrderIntakeState& next) const
{
    next.fieldProblems.remove(field);
}

// The pattern of most edits here: copy the state, change the copy, withdraw the refusal the edit
// may have answered, emit once. Nothing is validated while typing; a refusal comes back only when
// Register runs its checks.
void ServiceOrderIntakeCubit::onTitleChanged(const QString& text)
{
    ServiceOrderIntakeState next = state();
    next.title = text;
    withdraw(Field::title, next);
    emit(std::move(next));
}

// Gives bodyFor the moment to send. Without a day, or with a time text that cannot be read, there
// is no estimate at all rather than one with a guessed time.
std::optional<QDateTime> ServiceOrderIntakeCubit::readyAtEstimate() const
{
    const ServiceOrderIntakeState& s = state();
    if (!s.readyAtEstimateDay || s.isReadyAtEstimateTimeUnreadable())
        return std::nullopt;
    return serviceIntakeReadyAtEstimate(s.readyAtEstimateDay, s.servedReadyAtEstimate, s.readyAtEstimateTime(), zone());
}

void ServiceOrderIntakeCubit::onServiceJobTypeToggled(const QString& serviceJobTypeUid)
{
    ServiceOrderIntakeState next = state();
    // removeOne reports whether it found the uid, so one call both tests and removes; only a uid
    // that was absent is appended. Toggling the same uid twice removes it again, though it may
    // then sit at the end of the list.
    if (!next.serviceJobTypeUids.removeOne(serviceJobTypeUid))
        next.serviceJobTypeUids.append(serviceJobTypeUid);
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onDescriptionChanged(const QString& text)
{
    ServiceOrderIntakeState next = state();
    next.description = text;
    withdraw(Field::description, next);
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onClaimNumberChanged(const QString& text)
{
    // No refusal is withdrawn because checkedFieldProblems has none for the claim number.
    emit(state().copyWith({.claimNumber = text}));
}

// Keeps the text as typed, as the two price edits do. It becomes a number only in
// checkedFieldProblems, which refuses what cannot be read under the chosen coverage, and in
// bodyFor.
void ServiceOrderIntakeCubit::onDeductibleChanged(const QString& text)
{
    ServiceOrderIntakeState next = state();
    next.deductible = text;
    withdraw(Field::deductible, next);
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onEstimatedPriceChanged(const QString& text)
{
    ServiceOrderIntakeState next = state();
    next.estimatedPrice = text;
    withdraw(Field::estimatedPrice, next);
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onMaxPriceChanged(const QString& text)
{
    ServiceOrderIntakeState next = state();
    next.maxPrice = text;
    withdraw(Field::maxPrice, next);
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onReadyAtEstimateTimeChanged(const QString& text)
{
    ServiceOrderIntakeState next = state();
    // Trimmed on entry, so a text of blanks alone is stored as empty and counts as no time given.
    next.readyAtEstimateTimeText = text.trimmed();
    // Both refusals go, because a time can be refused in two places: a time without a day is filed
    // under readyAtEstimate, an unreadable one under readyAtEstimateTime.
    withdraw(Field::readyAtEstimate, next);
    withdraw(Field::readyAtEstimateTime, next);
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onCoverageChanged(ServiceOrderCoverageENUM coverage)
{
    emit(serviceIntakeStateWithCoverage(state(), coverage));
}

void ServiceOrderIntakeCubit::onInsurerChanged(const std::optional<InsuranceCompany>& company)
{
    // A Wrapped holding nothing clears the insurer, while a field left out of copyWith stays as it
    // was. Passing no company therefore removes the earlier one.
    emit(state().copyWith(
        {.insurerCustomerUid = Wrapped<QString>{company ? std::optional(company->customerUid) : std::nullopt}}));
}

void ServiceOrderIntakeCubit::onPrintTickChanged(ServiceOrderPrintTypeENUM printType, bool ticked)
{
    // Register copies the print choices before it sends, so a tick made during the run would show
    // on screen without reaching the papers being printed.
    if (state().isRegistering())
        return;
    ServiceOrderIntakeState next = state();
    // printChoiceOf supplies the current choice to build on, so the printer already picked for
    // this type survives ticking and unticking.
    next.printChoices.insert(printType, next.printChoiceOf(printType).copyWith(ticked));
    withdraw(serviceIntakePrinterField(printType), next);
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onPrinterChanged(ServiceOrderPrintTypeENUM printType, const Printer& printer)
{
    if (state().isRegistering())
        return;
    ServiceOrderIntakeState next = state();
    // The mirror of the tick: nullopt leaves ticked alone and only the printer uid is replaced.
    next.printChoices.insert(
        printType, next.printChoiceOf(printType).copyWith(std::nullopt, Wrapped<QString>{printer.printerUid}));
    withdraw(serviceIntakePrinterField(printType), next);
    emit(std::move(next));
}

// The customer is taken by value because the coroutine may outlive the caller's object; a
// reference could dangle once it suspends.
QCoro::Task<void> ServiceOrderIntakeCubit::onCustomerChanged(Customer customer)
{
    // Lives in the coroutine frame and keeps the holder alive across the co_await, even if its
    // owner lets go meanwhile. The other coroutines here do the same.
    auto self = selfPtr(this);
    // The round moves and the resolving flags drop before changeCustomer starts, so a hand-picked
    // customer is not shown together with the progress or problem of an earlier lookup.
    ++m_customerRound;
    emit(state().copyWith({.saleCustomerProblem = Wrapped<QString>{std::nullopt},
                           .isResolvingExternalCustomer = false,
                           .isResolvingSaleCustomer = false,
                           .externalCustomerSeveral = 0}));
    auto change = changeCustomer(std::move(customer), std::nullopt);
    co_await std::move(change);
}

// Takes new details of the customer already chosen and never switches to another: with customer A
// selected, an edit of B is ignored. The round is not raised, since the choice itself stays the
// same.
void ServiceOrderIntakeCubit::onCustomerEdited(const Customer& customer)
{
    if (!state().customer || state().customer->customerUid != customer.customerUid)
        return;
    // Customer and customerDetails are replaced together so that the two do not show different
    // versions.
    emit(state().copyWith(
        {.customer = Wrapped<Customer>{customer}, .customerDetails = AsyncData<Customer>::complete(customer)}));
}

void ServiceOrderIntakeCubit::onAnswerChanged(const QString& fieldUid, const ServiceIntakeAnswer& answer,
                                              const std::optional<QString>& display)
{
    ServiceOrderIntakeState next = state();
    // An empty answer is removed rather than stored, so a cleared field looks the same as one
    // never touched. A value of one blank is not empty and is kept.
    if (answer.value.isEmpty() && answer.values.isEmpty())
        next.answers.remove(fieldUid);
    else
        next.answers.insert(fieldUid, answer);
    // The display text follows the same rule; leaving it out drops the old one, which belonged to
    // the previous answer.
    if (display && !display->isEmpty())
        next.displays.insert(fieldUid, *display);
    else
        next.displays.remove(fieldUid);
    next.answerProblems.remove(fieldUid);
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onUnitValueChanged(int unitNumber, const QString& fieldUid, const QString& text)
{
    // Unit numbers count from 1, and the first unit has no values of its own: its answers are the
    // shared ones. Typing for unit 1 thus edits state.answers, while unit 2 writes into its row in
    // the batch.
    if (unitNumber <= 1) {
        onAnswerChanged(fieldUid, ServiceIntakeAnswer{text, {}});
        return;
    }
    const std::optional<ServiceIntakeUnit> unit = state().batch.unitAt(unitNumber);
    // Only a pending unit can still change. Once a unit has another outcome, its values must keep
    // matching what was sent.
    if (!unit || unit->outcome.state != ServiceIntakeUnitStateENUM::pending)
        return;
    ServiceOrderIntakeState next = state();
    next.batch = serviceIntakeBatchWithValue(next.batch, fieldUid, unitNumber, text);
    // Problems are kept per row and then per field. When the last field of a row is cleared the
    // row's entry goes too, so a row without problems leaves no empty map behind, just as
    // checkedUnitProblems adds none.
    const auto problems = next.unitProblems.find(unit->rowId);
    if (problems != next.unitProblems.end() && problems->contains(fieldUid)) {
        problems->remove(fieldUid);
        if (problems->isEmpty())
            next.unitProblems.erase(problems);
    }
    emit(std::move(next));
}

void ServiceOrderIntakeCubit::onQuantityChanged(int count)
{
    // A changed quantity adds or drops rows, which must not happen while the run is reporting
    // outcomes by row id or once the shared part is locked.
    if (state().isRegistering() || state().isSharedLocked())
        return;
    emit(state().copyWith({.batch = serviceIntakeBatchWithQuantity(state().batch, count, intakeEditsNewRowId)}));
}

void ServiceOrderIntakeCubit::onAccountAdded(const QString& fieldUid)
{
    QList<ServiceIntakeAccount> list = state().accountsOf(fieldUid);
    list.append(serviceIntakeNewAccount());
    captureAccounts(fieldUid, list);
}

void ServiceOrderIntakeCubit::onAccountRemoved(const QString& fieldUid, const QString& accountKey)
{
    QList<ServiceIntakeAccount> list = state().accountsOf(fieldUid);
    // An unknown key removes nothing, and the unchanged list still goes through captureAccounts.
    list.removeIf([&](const ServiceIntakeAccount& a) { return a.key == accountKey; });
    captureAccounts(fieldUid, list);
}

void ServiceOrderIntakeCubit::onAccountChanged(const QString& fieldUid, const ServiceIntakeAccount& account)
{
    QList<ServiceIntakeAccount> list = state().accountsOf(fieldUid);
    for (ServiceIntakeAccount& a : list)
        if (a.key == account.key)
            a = account;
    captureAccounts(fieldUid, list);
}

// The single way in for adding, removing and changing accounts, so the lock and the upkeep of
// refusals are handled in one place. Callers pass the whole new list for the field, not a
// difference.
void ServiceOrderIntakeCubit::captureAccounts(const QString& fieldUid, const QList<ServiceIntakeAccount>& list)
{
    if (state().isSharedLocked())
        return;
    ServiceOrderIntakeState next = state();
    // Must be read before the insert below, which overwrites it: the rule compares the old list
    // with the new one to decide which account refusals still stand.
    const QList<ServiceIntakeAccount> before = next.accountsOf(fieldUid);
    next.accounts.insert(fieldUid, list);
    next.answerProblems.remove(fieldUid);
    next.accountProblems = serviceIntakeAccountRefusalsAfterEdit(next.accountProblems, list, before);
    emit(std::move(next));
}

// Sets day and time together, so both refusals are withdrawn. The clock is read at the press and
// the choice worked out in the store inputs' zone.
QCoro::Task<void> ServiceOrderIntakeCubit::onReadyAtEstimateQuickPicked(ServiceIntakeReadyQuickPickENUM pick)
{
    auto self = selfPtr(this);
    const ServiceIntakeReadyChoice choice = serviceIntakeReadyQuickPick(pick, appClock().now(), m_inputs.zone);
    QSet<Field> withdrawn;
    withdrawn.insert(Field::readyAtEstimate);
    withdrawn.insert(Field::readyAtEstimateTime);
    auto change = changeReadyAtEstimate(choice.day, std::move(withdrawn), choice.time);
    co_await std::move(change);
}

QCoro::Task<void> ServiceOrderIntakeCubit::onReadyAtEstimateDayChanged(std::optional<QDate> day)
{
    auto self = selfPtr(this);
    QSet<Field> withdrawn;
    // Only the day's refusal goes. The time text is carried over untouched, so an unreadable time
    // remains refused after a new day is picked.
    withdrawn.insert(Field::readyAtEstimate);
    const QString timeText = state().readyAtEstimateTimeText;
    auto change = changeReadyAtEstimate(day, std::move(withdrawn), timeText);
    co_await std::move(change);
}

QCoro::Task<void> ServiceOrderIntakeCubit::changeReadyAtEstimate(std::optional<QDate> day,
                                                                 QSet<ServiceIntakeFieldENUM> withdrawn,
                                                                 QString timeText)
{
    auto self = selfPtr(this);
    // Compared before the emit, since afterwards the state already holds the new day. Choosing the
    // same day again keeps the busy counts and starts no read.
    const bool changed = day != state().readyAtEstimateDay;
    ServiceOrderIntakeState next = state();
    next.readyAtEstimateDay = day;
    next.readyAtEstimateTimeText = timeText;
    for (Field field : withdrawn)
        withdraw(field, next);
    // The old counts are dropped in the same emit that shows the new day, so they are never
    // displayed against it while the read below is under way.
    if (changed)
        next.busyDayCounts.reset();
    emit(std::move(next));
    if (changed) {
        auto read = fetchBusyDayCounts();
        co_await std::move(read);
    }
}

// Starts over from a default state, so whatever is not copied across below is lost on purpose:
// customer, answers, accounts, batch and prices. A new state field that should outlive a change of
// service type has to be added to that list.
void ServiceOrderIntakeCubit::onServiceTypeChangeConfirmed()
{
    if (state().isServiceTypeLocked())
        return;
    // The rounds move and the keys are retired before the new state is emitted, so listeners woken
    // by the emit already find the old intake's bookkeeping closed.
    ++m_serviceTypeRound;
    ++m_customerRound;
    ++m_openCaseRound;
    m_refreshedServiceType.reset();
    retireIdempotencyKeys();
    // A reference into the state still in force, so the fields must be copied out before the emit
    // replaces it.
    const ServiceOrderIntakeState& current = state();
    ServiceOrderIntakeState fresh;
    fresh.closedDays = current.closedDays;
    fresh.hasRegistered = current.hasRegistered;
    fresh.hasChangedCase = current.hasChangedCase;
    fresh.start = current.start;
    fresh.startPickRound = current.startPickRound;
    emit(std::move(fresh));
}

void ServiceOrderIntakeCubit::onNewServiceOrderForCustomerPressed()
{
    if (!state().hasBatchResult())
        return;
    // Only the receipt of the finished batch is emptied; the two nullopt arguments leave the rest
    // of the batch alone, and the customer stays chosen.
    emit(state().copyWith(
        {.batch = state().batch.copyWith(std::nullopt, std::nullopt, QList<ServiceIntakeReceiptUnit>{})}));
}

QCoro::Task<void> ServiceOrderIntakeCubit::onFinishRunPressed()
{
    auto self = selfPtr(this);
    // A run with an unknown unit cannot be finished here: finishRun retires the keys, and with
    // them the means of resending that request as the same order. onUnknownUnitsReleased is the
    // way out.
    if (state().isRegistering() || !state().isFrozen() || state().hasUnknownUnit())
        co_return;
    auto finishing = finishRun();
    co_await std::move(finishing);
}

// Closes a run and prepares the form for the next one. It is reached from the finish button and
// from Register once a batch of several is done, and does nothing without a service type.
QCoro::Task<void> ServiceOrderIntakeCubit::finishRun()
{
    auto self = selfPtr(this);
    if (!state().serviceType)
        co_return;
    // Keys and created orders belong to the run that ended and go before the next state is shown,
    // so its first request cannot pick up an old key.
    retireIdempotencyKeys();
    m_createdOrders.clear();
    ++m_openCaseRound;
    ServiceOrderIntakeState next = state().afterRun(intakeEditsNewRowId());
    if (const std::optional<ServiceOrderIntakeStart> start = startWithAttached({}, std::nullopt))
        next.start = start;
    emit(std::move(next));
    settleCoverage();
    // Copied out because the state may change while the reads are pending. It is dereferenced
    // without a check, so afterRun has to keep the service type.
    const ServiceType type = *state().serviceType;
    auto refreshing = refreshServiceType(type);
    auto queue = refreshQueueCounts(type);
    auto busy = fetchBusyDayCounts();
    auto open = checkOpenCases();
    // The four reads are started first and awaited together, so none waits for another to finish.
    auto all = waitForAll(std::move(refreshing), std::move(queue), std::move(busy), std::move(open));
    co_await std::move(all);
}

// Detaches the sale and whatever was filled in from it, in one emit: the batch's links, the
// external order number, the description line and the state of the customer lookups. The chosen
// customer is not touched.
void ServiceOrderIntakeCubit::onSaleRemoved()
{
    if (state().isLookupLocked())
        return;
    ++m_customerRound;
    ServiceOrderIntakeState next = state();
    // When there is no start to rebuild, the present one is kept rather than cleared.
    if (const std::optional<ServiceOrderIntakeStart> start = startWithAttached({}, std::nullopt))
        next.start = start;
    next.attachedSale.reset();
    next.batch = serviceIntakeBatchWithoutSale(next.batch);
    next.saleCustomerProblem.reset();
    next.externalSalesOrderNumber.clear();
    next.externalDescriptionLine.clear();
    next.isResolvingExternalCustomer = false;
    next.isResolvingSaleCustomer = false;
    next.externalCustomerSeveral = 0;
    emit(std::move(next));
}

// Gives up on learning what became of units whose sending had no clear answer. Each loses its key
// and kept body, so the next press builds a fresh request with a new key instead of repeating the
// old one.
void ServiceOrderIntakeCubit::onUnknownUnitsReleased()
{
    if (state().isRegistering() || !state().hasUnknownUnit())
        return;
    for (const ServiceIntakeUnit& unit : state().batch.units) {
        if (unit.outcome.state != ServiceIntakeUnitStateENUM::unknown || !unit.outcome.sentBody)
            continue;
        const QString uid = unit.outcome.sentBody->serviceOrderUid;
        m_keys.retireKey(uid);
        // Bodies are stored by signature digest, not by uid, so the whole map is searched. The
        // iterator must come from erase after a removal, because the erased one is no longer
        // valid.
        for (auto it = m_bodiesBySignature.begin(); it != m_bodiesBySignature.end();)
            it = it->serviceOrderUid == uid ? m_bodiesBySignature.erase(it) : std::next(it);
    }
    // Comes after the loop, which still needs the sent bodies held by the unknown units.
    emit(state().copyWith({.unknownOutcome = Wrapped<ServiceIntakeUnknownOutcome>{std::nullopt},
                           .batch = serviceIntakeBatchWithUnknownReleased(state().batch)}));
    settleCoverage();
}

void ServiceOrderIntakeCubit::onOpenedCaseChanged() { emit(state().copyWith({.hasChangedCase = true})); }

QCoro::Task<void> ServiceOrderIntakeCubit::onPrintAgainPressed(ServiceOrder serviceOrder,
                                                               ServiceOrderPrintTypeENUM printType)
{
    auto self = selfPtr(this);
    const QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrint> prints = state().printsOf(serviceOrder.serviceOrderUid);
    const auto found = prints.constFind(printType);
    // Repeats only a paper that has a record and is neither printed nor under way, so a second
    // press during printing sends nothing. A failed or unknown print may be tried again.
    if (found == prints.cend() || found->state == ServiceIntakePrintStateENUM::printed
        || found->state == ServiceIntakePrintStateENUM::printing)
        co_return;
    // The printer of the earlier attempt is used, not the one now chosen in the form.
    const QString printerUid = found->printerUid;
    auto printing = print(serviceOrder.serviceOrderUid, printType, printerUid);
    co_await std::move(printing);
}

// Sends one paper and records its progress: printing first, then printed, unknown or failed.
// Failures of the call end up in the record instead of reaching the caller, so printIntake goes on
// with the next paper.
QCoro::Task<void> ServiceOrderIntakeCubit::print(QString serviceOrderUid, ServiceOrderPrintTypeENUM printType,
                                                 QString printerUid)
{
    auto self = selfPtr(this);
    const auto record = [&](ServiceIntakePrint outcome) {
        // Reads the state afresh for each record, so edits made while the printer call was pending
        // are not overwritten by an older copy.
        ServiceOrderIntakeState next = state();
        next.prints[serviceOrderUid].insert(printType, std::move(outcome));
        emit(std::move(next));
    };
    record({ServiceIntakePrintStateENUM::printing, printerUid, {}});
    std::exception_ptr failure;
    try {
        auto sending = m_inputs.service.printServiceOrder(printerUid, serviceOrderUid, m_inputs.user.storeUid,
                                                          m_inputs.user.tenantUid, printType);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        record({ServiceIntakePrintStateENUM::printed, printerUid, {}});
    else if (serviceIntakeOutcomeIsUnknown(failure))
        record({ServiceIntakePrintStateENUM::unknown, printerUid, exceptionMessage(failure)});
    else
        record({ServiceIntakePrintStateENUM::failed, printerUid, exceptionMessage(failure)});
}

// Collects the refusals of the shared fields without changing the state. Title and description
// count only when demanded, and blanks alone do not satisfy them.
QSet<ServiceIntakeFieldENUM> ServiceOrderIntakeCubit::checkedFieldProblems(bool formValid) const
{
    const ServiceOrderIntakeState& s = state();
    QSet<Field> refused;
    if (!s.customer)
        refused.insert(Field::customer);
    if (s.demandsTitle() && s.title.trimmed().isEmpty())
        refused.insert(Field::title);
    if (s.demandsDescription() && s.description.trimmed().isEmpty())
        refused.insert(Field::description);
    // The form's own verdict has no field of its own and is shown at the ready estimate, together
    // with a time given without a day.
    if (!formValid || s.isReadyAtEstimateTimeWithoutDay())
        refused.insert(Field::readyAtEstimate);
    if (s.isReadyAtEstimateTimeUnreadable())
        refused.insert(Field::readyAtEstimateTime);
    // Amounts are read under a coverage, so without one only the coverage is refused and the
    // amounts wait until it is chosen.
    if (!s.coverage) {
        refused.insert(Field::coverage);
    } else {
        if (!serviceIntakeDeductibleOrNull(s.coverage, s.deductible))
            refused.insert(Field::deductible);
        if (!serviceIntakePriceOrNull(s.coverage, s.estimatedPrice))
            refused.insert(Field::estimatedPrice);
        if (!serviceIntakePriceOrNull(s.coverage, s.maxPrice))
            refused.insert(Field::maxPrice);
    }
    for (Field printer : s.printerProblems())
        refused.insert(printer);
    return refused;
}

// Checks the units after the first, keyed by row id. With a single unit there is nothing to do, as
// its answers are the shared ones that checks() covers.
QHash<QString, ServiceIntakeAnswerProblems> ServiceOrderIntakeCubit::checkedUnitProblems() const
{
    const ServiceOrderIntakeState& s = state();
    QHash<QString, ServiceIntakeAnswerProblems> out;
    if (!s.isSeveral())
        return out;
    const QList<ServiceFormPlacement> placements = s.placements();
    const QList<QString> perUnit = s.perUnitFieldUids();
    const QList<ServiceIntakeUnit> active = s.activeUnits();
    // Starts at index 1 because index 0 is the first unit. With three active units, the second and
    // third are checked, and of those only the pending ones.
    for (qsizetype i = 1; i < active.size(); ++i) {
        const ServiceIntakeUnit& unit = active.at(i);
        if (unit.outcome.state != ServiceIntakeUnitStateENUM::pending)
            continue;
        const ServiceIntakeAnswers answers = serviceIntakeAnswersForUnit(s.answers, perUnit, unit.values);
        ServiceIntakeAnswerProblems kept;
        // The whole form is checked with the unit's values laid over the shared answers, then only
        // per-unit fields are kept. A missing shared answer is thus reported once and not again
        // for each unit.
        const ServiceIntakeAnswerProblems all = serviceIntakeAnswerProblems(placements, answers);
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (perUnit.contains(it.key()))
                kept.insert(it.key(), it.value());
        if (!kept.isEmpty())
            out.insert(unit.rowId, kept);
    }
    return out;
}

ServiceIntakeCheckResults ServiceOrderIntakeCubit::checks(bool formValid) const
{
    const ServiceOrderIntakeState& s = state();
    ServiceIntakeCheckResults results;
    // A resend repeats requests that are already fixed, so field and answer refusals could no
    // longer be acted on. The printers can still be chosen and are still checked.
    if (s.isResendOnly()) {
        for (Field printer : s.printerProblems())
            results.fieldProblems.insert(printer);
    } else {
        results.fieldProblems = checkedFieldProblems(formValid);
        results.answerProblems = serviceIntakeAnswerProblems(s.placements(), s.answers, s.accounts);
    }
    if (!s.isResendOnly() && !s.isFrozen())
        results.accountProblems = serviceIntakeAccountProblems(s.placements(), s.answers, s.accounts);
    results.unitProblems = checkedUnitProblems();
    return results;
}

void ServiceOrderIntakeCubit::publishChecks(const ServiceIntakeCheckResults& results)
{
    // Replaces all four sets of problems, so an empty result clears the earlier refusals, and puts
    // the registration back to idle so that an old failure does not linger beside new ones.
    emit(state().copyWith({.fieldProblems = results.fieldProblems,
                           .answerProblems = results.answerProblems,
                           .accountProblems = results.accountProblems,
                           .registration = AsyncState<ServiceOrder>::idle(),
                           .unitProblems = results.unitProblems}));
}

QCoro::Task<ServiceOrder> ServiceOrderIntakeCubit::sendServiceOrder(ServiceOrderCreate body)
{
    auto self = selfPtr(this);
    auto sending =
        m_inputs.service.createServiceOrder(std::move(body), m_inputs.user.storeUid, m_inputs.user.tenantUid);
    co_return co_await std::move(sending);
}

// Called by the run for a unit's outcome. New orders are gathered in m_createdOrders, from which
// Register takes the papers to print, while the batch in the state keeps the outcome by row.
void ServiceOrderIntakeCubit::onUnitOutcome(const QString& rowId, const ServiceIntakeUnitOutcome& outcome)
{
    if (outcome.serviceOrder)
        m_createdOrders.append(*outcome.serviceOrder);
    // Once true it stays true here: a unit in any state but pending counts, including one whose
    // result is unknown.
    const bool registered = state().hasRegistered || outcome.state != ServiceIntakeUnitStateENUM::pending;
    emit(state().copyWith(
        {.batch = serviceIntakeBatchWithOutcome(state().batch, outcome, rowId), .hasRegistered = registered}));
}

} // namespace tallyra
