/*
 * Derives what the intake may show, lock and send from the fields of one state value, and builds
 * the state that follows a finished run. Much of it starts from placements(), which is empty until
 * the form is read. Unit 1 keeps its values in answers and its problems in answerProblems, while
 * later units keep theirs in batch and, by row id, in unitProblems. Open case checks are keyed by
 * folded serial, so a serial has to be folded before it is looked up. The methods are const:
 * copyWith and afterRun hand back changed copies.
 */
#include "service/service_order_intake/state/service_order_intake_state.h"

#include <QDebug>
#include <QSet>
#include <ostream>

#include "core/diagnostics/failure_text.h"
#include "core/state/take_given.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_batch.h"
#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"
#include "service/service_order_intake/rules/service_intake_open_cases.h"
#include "service/service_order_intake/rules/service_intake_placements.h"
#include "service/service_order_intake/rules/service_intake_sale_link.h"

namespace tallyra {

ServiceOrderIntakeState ServiceOrderIntakeState::copyWith(const Changes& c) const
{
    ServiceOrderIntakeState out = *this;
    // A new changeable field needs an entry both in Changes and in this list; with only the first,
    // callers could set it and the copy would still hold the old value. The call names neither c
    // nor out, so both names have to stay as they are.
    TALLYRA_TAKE_GIVEN(
        serviceType, intakeForm, suggestedProducts, insuranceCompanies, servedReadyAtEstimate, prefilledReadyAtEstimate,
        storeDueDayWarningCount, queueCounts, busyDayCounts, closedDays, customer, customerDetails, title, description,
        readyAtEstimateDay, readyAtEstimateTimeText, coverage, screenCoverage, insurerCustomerUid, deductible,
        claimNumber, estimatedPrice, maxPrice, serviceJobTypeUids, answers, displays, accounts, fieldProblems,
        answerProblems, accountProblems, registration, unknownOutcome, attachedSale, batch, unitProblems,
        identifiedProductUid, askedSaleText, openCaseChecks, saleCustomerProblem, externalSalesOrderNumber,
        externalDescriptionLine, isResolvingExternalCustomer, isResolvingSaleCustomer, externalCustomerSeveral,
        printChoices, prints, formRound, hasRegistered, hasChangedCase, start, startPickRound);
    return out;
}

bool ServiceOrderIntakeState::isSharedLocked() const
{
    // A completed registration locks just as a running one does, until afterRun sets it back to
    // idle.
    return isFrozen() || hasUnknownUnit() || registration.isInProgress() || registration.isComplete();
}

bool ServiceOrderIntakeState::isLookupLocked() const
{
    return registration.isInProgress() || registration.isComplete() || isSharedLocked();
}

QList<ServiceFormPlacement> ServiceOrderIntakeState::placements() const
{
    return intakeForm.data ? intakeForm.data->form.placements : QList<ServiceFormPlacement>{};
}

QList<ServiceFormPlacement> ServiceOrderIntakeState::visiblePlacements() const
{
    return serviceIntakeVisiblePlacements(placements(), answers);
}

std::optional<int> ServiceOrderIntakeState::batchLimit() const
{
    // The limit is worked out from all placements, not only the visible ones, so hiding a question
    // by an answer does not change it.
    return serviceIntakeBatchLimit(serviceType ? serviceType->maxIntakeUnits : std::nullopt, placements());
}

// A quantity above 1 is not enough: without a batch limit the intake counts as a single one.
bool ServiceOrderIntakeState::isSeveral() const { return batchLimit().has_value() && batch.quantity > 1; }

QList<ServiceFormPlacement> ServiceOrderIntakeState::perUnitPlacements() const
{
    return serviceIntakePerUnitPlacements(placements());
}

QList<QString> ServiceOrderIntakeState::perUnitFieldUids() const
{
    QList<QString> uids;
    for (const ServiceFormPlacement& p : perUnitPlacements())
        uids.append(p.serviceFormFieldUid);
    return uids;
}

ServiceIntakeAnswers ServiceOrderIntakeState::answersForUnit(int position) const
{
    // Position 1 and anything below it mean the form's own answers. For later positions the
    // per-unit field uids tell the rule which answers belong to the unit, and the rest are shared.
    if (position <= 1)
        return answers;
    // A position without a unit answers with no values of its own.
    const std::optional<ServiceIntakeUnit> unit = batch.unitAt(position);
    return serviceIntakeAnswersForUnit(answers, perUnitFieldUids(), unit ? unit->values : QHash<QString, QString>{});
}

std::optional<ServiceIntakeProblemENUM> ServiceOrderIntakeState::unitProblemOf(int position,
                                                                               const QString& fieldUid) const
{
    // Starts at unit 1's problems and moves to the unit's own set for later positions. The pointer
    // refers into the state's members, not into the local unit, so it stays valid after the block
    // below.
    const ServiceIntakeAnswerProblems* problems = &answerProblems;
    if (position > 1) {
        const std::optional<ServiceIntakeUnit> unit = batch.unitAt(position);
        if (!unit)
            return std::nullopt;
        // The key is the unit's row id, not its position. A unit without an entry has no refused
        // answers.
        const auto found = unitProblems.constFind(unit->rowId);
        if (found == unitProblems.cend())
            return std::nullopt;
        problems = &found.value();
    }
    const auto entry = problems->constFind(fieldUid);
    if (entry == problems->cend())
        return std::nullopt;
    return entry.value();
}

ServiceIntakeAnswer ServiceOrderIntakeState::answerOf(const QString& fieldUid) const { return answers.value(fieldUid); }

QList<ServiceIntakeAccount> ServiceOrderIntakeState::accountsOf(const QString& fieldUid) const
{
    return serviceIntakeAccountsOf(accounts, fieldUid);
}

ServiceIntakePrintChoice ServiceOrderIntakeState::printChoiceOf(ServiceOrderPrintTypeENUM type) const
{
    const auto found = printChoices.constFind(type);
    if (found != printChoices.cend())
        return found.value();
    // A type with no stored choice counts as wanted. printerProblems still passes over it for as
    // long as hasPrinters() is false.
    ServiceIntakePrintChoice choice;
    choice.isTicked = true;
    return choice;
}

QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrint> ServiceOrderIntakeState::printsOf(const QString& uid) const
{
    return prints.value(uid);
}

ServiceIntakeAnswers ServiceOrderIntakeState::preselectedAnswers() const
{
    return serviceIntakePreselectedAnswers(placements());
}

QList<ServiceOrderCoverageENUM> ServiceOrderIntakeState::offeredCoverages() const
{
    // Without a service type the rule gets no list at all, which it can tell apart from a type
    // that disables nothing.
    return serviceOfferedCoverages(serviceType ? std::optional(serviceType->disabledCoverages) : std::nullopt);
}

std::optional<ServiceOrderCoverageENUM> ServiceOrderIntakeState::fixedCoverage() const
{
    return serviceIntakeFixedCoverage(offeredCoverages());
}

bool ServiceOrderIntakeState::showsFixedCoverage() const
{
    return serviceIntakeShowsFixedCoverage(fixedCoverage(), coverage, isSharedLocked());
}

QList<ServiceOrderCoverageENUM> ServiceOrderIntakeState::coverageChoices() const
{
    return serviceIntakeCoverageChoices(coverage, isSharedLocked(), offeredCoverages());
}

bool ServiceOrderIntakeState::hasBusyDayLimit() const
{
    // Presence decides, not the number, so a limit of 0 is still a limit.
    return (serviceType && serviceType->dueWarningCount) || storeDueDayWarningCount.has_value();
}

std::optional<TimeOfDay> ServiceOrderIntakeState::readyAtEstimateTime() const
{
    return serviceIntakeReadyTime(readyAtEstimateTimeText);
}

bool ServiceOrderIntakeState::demandsDescription() const
{
    // An unread form demands a description, so nothing slips through before the form is known.
    // Once it is read, a form that does not ask for one never demands it, whatever
    // requiresDescription says.
    if (!intakeForm.data)
        return true;
    if (!intakeForm.data->form.asksDescription)
        return false;
    return intakeForm.data->form.requiresDescription;
}

std::optional<ServiceIntakeFieldENUM> ServiceOrderIntakeState::firstRefusedFieldAbovePlacements() const
{
    using F = ServiceIntakeFieldENUM;
    // fieldProblems is a set without a useful order, so the order of this list decides. With
    // maxPrice and title both refused, title is returned.
    for (F field : {F::customer, F::title, F::description, F::readyAtEstimate, F::readyAtEstimateTime, F::coverage,
                    F::deductible, F::estimatedPrice, F::maxPrice})
        if (fieldProblems.contains(field))
            return field;
    return std::nullopt;
}

QList<QString> ServiceOrderIntakeState::attachedSerials() const
{
    if (!attachedSale)
        return {};
    // An external sale carries its one serial on the line itself. For any other source the serials
    // come from the links of the active units, and a unit without a link adds none.
    if (attachedSale->source == ServiceIntakeSaleSourceENUM::external)
        return {attachedSale->serialnumber};
    QList<QString> serials;
    for (const ServiceIntakeUnit& unit : activeUnits())
        if (unit.saleLink)
            serials.append(unit.saleLink->serial);
    return serials;
}

QList<QString> ServiceOrderIntakeState::saleSerialsToCheck() const
{
    return serviceIntakeSerialsToCheck(askedSaleText.value_or(QString()), attachedSerials());
}

// An empty result does not prove that no case is open: it also stands for a serial not checked yet
// and for a check without data. Data is used here whatever the status of the check, whereas
// openCasesOnSale also requires the check to be complete.
QList<ServiceOrder> ServiceOrderIntakeState::openCasesOn(const QString& serial) const
{
    const auto found = openCaseChecks.constFind(serviceIntakeFoldSerial(serial));
    if (found == openCaseChecks.cend() || !found->data)
        return {};
    return *found->data;
}

QList<ServiceOrder> ServiceOrderIntakeState::openCasesOnAskedText() const
{
    if (!askedSaleText)
        return {};
    // The asked text counts only when it is itself among the serials to check. Both sides are
    // folded, so a difference in spelling that folding removes does not matter.
    const QString asked = serviceIntakeFoldSerial(*askedSaleText);
    for (const QString& serial : saleSerialsToCheck())
        if (serviceIntakeFoldSerial(serial) == asked)
            return openCasesOn(*askedSaleText);
    return {};
}

QList<std::pair<QString, QString>> ServiceOrderIntakeState::serviceNumbersOnOpenSerials() const
{
    QList<std::pair<QString, QString>> numbers;
    for (const QString& serial : saleSerialsToCheck()) {
        const QList<ServiceOrder> open = openCasesOn(serial);
        // Serials without an open order are left out, and the same test guards first(), which
        // needs a non-empty list.
        if (!open.isEmpty())
            numbers.append({serviceIntakeFoldSerial(serial), open.first().serviceNumber});
    }
    return numbers;
}

// Starts from a full copy, so whatever is not reset below carries over, such as the service type,
// the read form, the customer, the prints and the asked sale text. A new field that belongs to a
// single intake has to be reset here, or its value turns up in the next one.
ServiceOrderIntakeState ServiceOrderIntakeState::afterRun(const QString& rowId) const
{
    ServiceOrderIntakeState next = *this;
    QHash<QString, QString> firstValues;
    const QList<QString> perUnit = perUnitFieldUids();
    // Unit 1 has its per-unit values in answers and not in the batch, so they are gathered here
    // and handed to the rule that ends the batch. They are read from this state, not from next, so
    // the clearing below does not touch them.
    for (const QString& uid : perUnit)
        firstValues.insert(uid, answerOf(uid).value);
    next.batch = serviceIntakeBatchEnded(batch, firstValues, perUnit, rowId);
    next.title.clear();
    next.description.clear();
    next.deductible.clear();
    next.claimNumber.clear();
    next.estimatedPrice.clear();
    next.maxPrice.clear();
    // Without counts both busy-day tests answer false until new counts are set.
    next.busyDayCounts.reset();
    next.insurerCustomerUid.reset();
    next.unknownOutcome.reset();
    next.saleCustomerProblem.reset();
    next.serviceJobTypeUids.clear();
    next.displays.clear();
    next.accounts.clear();
    next.fieldProblems.clear();
    next.answerProblems.clear();
    next.accountProblems.clear();
    next.unitProblems.clear();
    next.openCaseChecks.clear();
    next.identifiedProductUid.clear();
    next.externalSalesOrderNumber.clear();
    next.externalDescriptionLine.clear();
    next.externalCustomerSeveral = 0;
    // Back to idle, which releases the locks and the hold on registering that a completed
    // registration keeps up.
    next.registration = AsyncState<ServiceOrder>::idle();
    // Answers, day, time and coverage return to the same values hasEnteredAnything compares them
    // with, so on the new form none of them counts as entered.
    next.answers = preselectedAnswers();
    next.readyAtEstimateDay = prefilledReadyAtEstimate ? std::optional(prefilledReadyAtEstimate->day) : std::nullopt;
    next.readyAtEstimateTimeText = prefilledReadyAtEstimate ? prefilledReadyAtEstimate->time : QString();
    next.coverage = fixedCoverage();
    next.screenCoverage = fixedCoverage();
    // Only an internal sale stays attached for the next batch.
    if (attachedSale && attachedSale->source != ServiceIntakeSaleSourceENUM::internal)
        next.attachedSale.reset();
    // Both paper types get an entry here, even one that had none, since printChoiceOf supplies the
    // default.
    for (ServiceOrderPrintTypeENUM type : {ServiceOrderPrintTypeENUM::intakeSlip, ServiceOrderPrintTypeENUM::label})
        next.printChoices.insert(type, printChoiceOf(type).copyWith(true));
    // The round is part of the comparison of states, so the new form differs from the last one
    // even if every other field is equal.
    next.formRound = formRound + 1;
    return next;
}

// Completed counts as well as in progress, so registering stays held between the end of a
// registration and its reset in afterRun.
bool ServiceOrderIntakeState::isRegistering() const { return registration.isInProgress() || registration.isComplete(); }

bool ServiceOrderIntakeState::isRegisterHeld() const
{
    return isRegistering() || isResolvingExternalCustomer || isResolvingSaleCustomer;
}

bool ServiceOrderIntakeState::isResendOnly() const { return serviceIntakeBatchIsResendOnly(batch); }

// These are the same conditions as in isSharedLocked, written out a second time; a change to one
// lock does not reach the other.
bool ServiceOrderIntakeState::isServiceTypeLocked() const { return isRegistering() || hasUnknownUnit() || isFrozen(); }

bool ServiceOrderIntakeState::demandsTitle() const
{
    if (!intakeForm.data)
        return true;
    // requiresTitle counts only when the form asks for a title at all.
    return intakeForm.data->form.asksTitle && intakeForm.data->form.requiresTitle;
}

bool ServiceOrderIntakeState::isReadyAtEstimateTimeWithoutDay() const
{
    return !readyAtEstimateDay && !readyAtEstimateTimeText.isEmpty();
}

bool ServiceOrderIntakeState::isReadyAtEstimateTimeUnreadable() const
{
    // An empty text means no time was given, which is not an unreadable time.
    return !readyAtEstimateTimeText.isEmpty() && !serviceIntakeReadyTime(readyAtEstimateTimeText);
}

bool ServiceOrderIntakeState::hasChangedReadyAtEstimate() const
{
    const std::optional<QDate> prefilledDay =
        prefilledReadyAtEstimate ? std::optional(prefilledReadyAtEstimate->day) : std::nullopt;
    const QString prefilledTime = prefilledReadyAtEstimate ? prefilledReadyAtEstimate->time : QString();
    // The time is compared as typed text, not as a time of day: "9:00" against a prefilled "09:00"
    // counts as changed. Without a prefill, no day and an empty time are the unchanged state.
    return readyAtEstimateDay != prefilledDay || readyAtEstimateTimeText != prefilledTime;
}

bool ServiceOrderIntakeState::hasEnteredAnything() const
{
    if (customer || !title.isEmpty() || !description.isEmpty() || hasChangedReadyAtEstimate())
        return true;
    // Only a coverage that differs from screenCoverage counts as entered, so the fixed one that
    // afterRun puts into both fields does not. A coverage that was cleared does not count either.
    if (coverage && coverage != screenCoverage)
        return true;
    if (!estimatedPrice.isEmpty() || !maxPrice.isEmpty() || !serviceJobTypeUids.isEmpty())
        return true;
    if (answers != preselectedAnswers())
        return true;
    // Having rows in an account list is not enough; the rule decides whether one of them was
    // started.
    for (const QList<ServiceIntakeAccount>& list : accounts)
        if (serviceIntakeAccountsStarted(list))
            return true;
    return attachedSale.has_value() || batch.quantity > 1;
}

QList<ServiceIntakeFieldENUM> ServiceOrderIntakeState::printerProblems() const
{
    QList<ServiceIntakeFieldENUM> refused;
    for (ServiceOrderPrintTypeENUM type : {ServiceOrderPrintTypeENUM::intakeSlip, ServiceOrderPrintTypeENUM::label}) {
        const ServiceIntakePrintChoice choice = printChoiceOf(type);
        // A paper that is not ticked needs no printer, and while there are no printers to compare
        // with, a choice cannot be judged, so neither is refused.
        if (!choice.isTicked || !choice.hasPrinters())
            continue;
        // The hasPrinters() test above has to come first, as this dereferences the data. The
        // reference points into the local choice, which lives until the end of this pass.
        const QList<Printer>& printers = *choice.printers.data;
        // A chosen printer that is missing from the list is refused just like no choice at all.
        // Testing printerUid first also keeps the dereference inside the lambda valid.
        const bool listed = choice.printerUid && std::any_of(printers.begin(), printers.end(), [&](const Printer& p) {
                                return p.printerUid == *choice.printerUid;
                            });
        if (!listed)
            refused.append(serviceIntakePrinterField(type));
    }
    return refused;
}

bool ServiceOrderIntakeState::customerHasNoEmail() const
{
    // False while the details are not loaded, so false does not mean that an email is there.
    return customerDetails.isComplete() && customerDetails.data && customerDetails.data->email.trimmed().isEmpty();
}

bool ServiceOrderIntakeState::isBusyDayForServiceType() const
{
    // A missing count or limit means not busy.
    if (!busyDayCounts || !busyDayCounts->ofType || !serviceType || !serviceType->dueWarningCount)
        return false;
    // Reaching the limit is enough: with a limit of 5, a count of 4 gives false and a count of 5
    // gives true.
    return *busyDayCounts->ofType >= *serviceType->dueWarningCount;
}

bool ServiceOrderIntakeState::isBusyDayAtStore() const
{
    if (!busyDayCounts || !busyDayCounts->atStore || !storeDueDayWarningCount)
        return false;
    return *busyDayCounts->atStore >= *storeDueDayWarningCount;
}

std::optional<ServiceIntakeSaleLookupModel> ServiceOrderIntakeState::saleLookupModel() const
{
    const std::optional<ServiceFormPlacement> product = serviceIntakeProductPlacement(placements());
    if (!product)
        return std::nullopt;
    const QString uid = answerOf(product->serviceFormFieldUid).value;
    const QString name = displays.value(product->serviceFormFieldUid);
    // The uid comes from answers and the name from displays, two separate maps, so one can be
    // there without the other. After afterRun, for instance, displays is empty while a preselected
    // product may already be answered; there is no model until the name is set.
    if (uid.isEmpty() || name.isEmpty())
        return std::nullopt;
    return ServiceIntakeSaleLookupModel{uid, name};
}

QList<ServiceOrder> ServiceOrderIntakeState::openCasesOnSale() const
{
    QList<ServiceOrder> found;
    // One order can turn up under several serials. If the first serial gives orders 1 and 2 and
    // the second gives 2 and 3, the result is 1, 2, 3.
    QSet<QString> seen;
    for (const QString& serial : saleSerialsToCheck()) {
        const auto check = openCaseChecks.constFind(serviceIntakeFoldSerial(serial));
        // Checks that are still running or have failed are passed over here; failed ones are told
        // by openCaseCheckFailure.
        if (check == openCaseChecks.cend() || !check->isComplete() || !check->data)
            continue;
        for (const ServiceOrder& order : *check->data) {
            if (seen.contains(order.serviceOrderUid))
                continue;
            seen.insert(order.serviceOrderUid);
            found.append(order);
        }
    }
    return found;
}

std::optional<QString> ServiceOrderIntakeState::openCaseCheckFailure() const
{
    // Only the first failure in check order is told, even when several checks failed.
    for (const QString& serial : saleSerialsToCheck()) {
        const auto check = openCaseChecks.constFind(serviceIntakeFoldSerial(serial));
        if (check == openCaseChecks.cend() || !check->isError())
            continue;
        return failureText(check->error);
    }
    return std::nullopt;
}

int ServiceOrderIntakeState::disconnectedUnits() const
{
    if (!attachedSale)
        return 0;
    const QList<ServiceFormPlacement> form = placements();
    const QList<ServiceIntakeUnit> active = activeUnits();
    int count = 0;
    // Numbers run from 1, as answersForUnit expects, while the list is indexed from 0, hence
    // number - 1. The two describe the same unit only while activeUnits() keeps the units in
    // position order.
    for (int number = 1; number <= active.size(); ++number)
        if (!serviceIntakeSaleDisconnectReasons(answersForUnit(number), active.at(number - 1).saleLink, form).isEmpty())
            ++count;
    return count;
}

std::optional<QString> ServiceOrderIntakeState::registeringUnitRowId() const
{
    if (!registration.isInProgress())
        return std::nullopt;
    // The first active unit that has not landed is taken as the one being registered, which relies
    // on units being sent in list order. With units 1 and 2 landed and 3 and 4 not, the row id of
    // unit 3 is returned.
    for (const ServiceIntakeUnit& unit : activeUnits())
        if (unit.outcome.state != ServiceIntakeUnitStateENUM::landed)
            return unit.rowId;
    return std::nullopt;
}

QString ServiceOrderIntakeState::unitValueOf(int unitNumber, const QString& fieldUid) const
{
    if (unitNumber <= 1)
        return answerOf(fieldUid).value;
    const std::optional<ServiceIntakeUnit> unit = batch.unitAt(unitNumber);
    return unit ? unit->values.value(fieldUid) : QString();
}

namespace {

// Answers of these questions are secrets: the debug text says only whether one is given.
bool intakeStateAnswerIsSecret(const ServiceFormPlacement& p)
{
    // Any one of these marks is enough. A new kind of secret question has to be added here, or its
    // answers appear in the debug text.
    return p.fieldType == ServiceFormFieldTypeENUM::secret || p.fieldType == ServiceFormFieldTypeENUM::accounts
        || p.systemKind == ServiceFormFieldSystemKindENUM::passcode || p.sensitive;
}

} // namespace

QDebug operator<<(QDebug debug, const ServiceOrderIntakeState& state)
{
    // nospace() changes the caller's stream; the saver puts its settings back on return.
    QDebugStateSaver saver(debug);
    debug.nospace() << "ServiceOrderIntakeState(type "
                    << (state.serviceType ? state.serviceType->serviceTypeUid : QStringLiteral("none")) << ", customer "
                    << (state.customer ? state.customer->customerUid : QStringLiteral("none")) << ", title "
                    << state.title << ", description " << state.description << ", day "
                    << state.readyAtEstimateDay.value_or(QDate()) << ", time " << state.readyAtEstimateTimeText
                    << ", answers {";
    // Collected from all placements and not just the visible ones, so the answer to a question
    // that is now hidden stays masked too.
    QSet<QString> secret;
    for (const ServiceFormPlacement& p : state.placements())
        if (intakeStateAnswerIsSecret(p))
            secret.insert(p.serviceFormFieldUid);
    QList<QString> uids = state.answers.keys();
    // Sorting gives equal states the same order of answers in the text, whatever order the
    // container yields its keys in.
    std::sort(uids.begin(), uids.end());
    for (const QString& uid : uids) {
        const ServiceIntakeAnswer& a = state.answers[uid];
        debug << uid << ": ";
        // A form not read yet cannot tell which answers are secret, so none is shown then.
        if (secret.contains(uid) || !state.intakeForm.data)
            debug << (a.value.isEmpty() && a.values.isEmpty() ? "empty" : "(hidden)");
        else
            debug << a.value << " " << a.values;
        debug << "; ";
    }
    debug << "}, accounts {";
    for (auto it = state.accounts.cbegin(); it != state.accounts.cend(); ++it) {
        debug << it.key() << ": [";
        // Each account is written by its own stream operator, so keeping passwords out of this
        // text depends on that operator.
        for (const ServiceIntakeAccount& a : it.value())
            debug << a << " ";
        debug << "] ";
    }
    debug << "}, quantity " << state.batch.quantity << ", units " << state.batch.units.size() << ", field problems "
          << state.fieldProblems.size() << ", answer problems " << state.answerProblems.keys() << ", account problems "
          << state.accountProblems.keys() << ", registration " << static_cast<int>(state.registration.status) << ")";
    return debug;
}

// GoogleTest finds this function by argument-dependent lookup to print a state in failure
// messages, so it has to stay in the namespace of the state.
void PrintTo(const ServiceOrderIntakeState& state, std::ostream* os)
{
    QString text;
    // The stream is a temporary that ends with this statement, so its output is complete in text
    // before the next line reads it.
    QDebug(&text) << state;
    *os << text.toStdString();
}

} // namespace tallyra
