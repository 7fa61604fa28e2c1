#include "service/service_order_intake/state/service_order_intake_state.h"

#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"
#include "service/service_order_intake/rules/service_intake_open_cases.h"
#include "service/service_order_intake/rules/service_intake_placements.h"

namespace tallyra {

ServiceOrderIntakeState ServiceOrderIntakeState::copyWith(const Changes& c) const
{
    ServiceOrderIntakeState out = *this;
    out.serviceType = Wrapped<ServiceType>::apply(c.serviceType, serviceType);
    if (c.intakeForm)
        out.intakeForm = *c.intakeForm;
    if (c.suggestedProducts)
        out.suggestedProducts = *c.suggestedProducts;
    if (c.insuranceCompanies)
        out.insuranceCompanies = *c.insuranceCompanies;
    out.servedReadyAtEstimate = Wrapped<QDateTime>::apply(c.servedReadyAtEstimate, servedReadyAtEstimate);
    out.prefilledReadyAtEstimate = Wrapped<ServiceIntakeReadyChoice>::apply(c.prefilledReadyAtEstimate, prefilledReadyAtEstimate);
    out.storeDueDayWarningCount = Wrapped<qint64>::apply(c.storeDueDayWarningCount, storeDueDayWarningCount);
    out.queueCounts = Wrapped<ServiceIntakeCounts>::apply(c.queueCounts, queueCounts);
    out.busyDayCounts = Wrapped<ServiceIntakeCounts>::apply(c.busyDayCounts, busyDayCounts);
    if (c.closedDays)
        out.closedDays = *c.closedDays;
    out.customer = Wrapped<Customer>::apply(c.customer, customer);
    if (c.customerDetails)
        out.customerDetails = *c.customerDetails;
    if (c.title)
        out.title = *c.title;
    if (c.description)
        out.description = *c.description;
    out.readyAtEstimateDay = Wrapped<QDate>::apply(c.readyAtEstimateDay, readyAtEstimateDay);
    if (c.readyAtEstimateTimeText)
        out.readyAtEstimateTimeText = *c.readyAtEstimateTimeText;
    out.coverage = Wrapped<ServiceOrderCoverageENUM>::apply(c.coverage, coverage);
    out.screenCoverage = Wrapped<ServiceOrderCoverageENUM>::apply(c.screenCoverage, screenCoverage);
    out.insurerCustomerUid = Wrapped<QString>::apply(c.insurerCustomerUid, insurerCustomerUid);
    if (c.deductible)
        out.deductible = *c.deductible;
    if (c.claimNumber)
        out.claimNumber = *c.claimNumber;
    if (c.estimatedPrice)
        out.estimatedPrice = *c.estimatedPrice;
    if (c.maxPrice)
        out.maxPrice = *c.maxPrice;
    if (c.serviceJobTypeUids)
        out.serviceJobTypeUids = *c.serviceJobTypeUids;
    if (c.answers)
        out.answers = *c.answers;
    if (c.displays)
        out.displays = *c.displays;
    if (c.accounts)
        out.accounts = *c.accounts;
    if (c.fieldProblems)
        out.fieldProblems = *c.fieldProblems;
    if (c.answerProblems)
        out.answerProblems = *c.answerProblems;
    if (c.accountProblems)
        out.accountProblems = *c.accountProblems;
    if (c.registration)
        out.registration = *c.registration;
    out.unknownOutcome = Wrapped<ServiceIntakeUnknownOutcome>::apply(c.unknownOutcome, unknownOutcome);
    out.attachedSale = Wrapped<ServiceIntakeSaleLine>::apply(c.attachedSale, attachedSale);
    if (c.batch)
        out.batch = *c.batch;
    if (c.unitProblems)
        out.unitProblems = *c.unitProblems;
    if (c.identifiedProductUid)
        out.identifiedProductUid = *c.identifiedProductUid;
    out.askedSaleText = Wrapped<QString>::apply(c.askedSaleText, askedSaleText);
    if (c.openCaseChecks)
        out.openCaseChecks = *c.openCaseChecks;
    out.saleCustomerProblem = Wrapped<QString>::apply(c.saleCustomerProblem, saleCustomerProblem);
    if (c.externalSalesOrderNumber)
        out.externalSalesOrderNumber = *c.externalSalesOrderNumber;
    if (c.externalDescriptionLine)
        out.externalDescriptionLine = *c.externalDescriptionLine;
    if (c.isResolvingExternalCustomer)
        out.isResolvingExternalCustomer = *c.isResolvingExternalCustomer;
    if (c.isResolvingSaleCustomer)
        out.isResolvingSaleCustomer = *c.isResolvingSaleCustomer;
    if (c.externalCustomerSeveral)
        out.externalCustomerSeveral = *c.externalCustomerSeveral;
    if (c.printChoices)
        out.printChoices = *c.printChoices;
    if (c.prints)
        out.prints = *c.prints;
    if (c.formRound)
        out.formRound = *c.formRound;
    if (c.hasRegistered)
        out.hasRegistered = *c.hasRegistered;
    if (c.hasChangedCase)
        out.hasChangedCase = *c.hasChangedCase;
    out.start = Wrapped<ServiceOrderIntakeStart>::apply(c.start, start);
    if (c.startPickRound)
        out.startPickRound = *c.startPickRound;
    return out;
}

bool ServiceOrderIntakeState::isSharedLocked() const
{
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

std::optional<int> ServiceOrderIntakeState::batchLimit() const
{
    return serviceIntakeBatchLimit(serviceType ? serviceType->maxIntakeUnits : std::nullopt, placements());
}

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
    if (position <= 1)
        return answers;
    // A position without a unit answers with no values of its own.
    const std::optional<ServiceIntakeUnit> unit = batch.unitAt(position);
    return serviceIntakeAnswersForUnit(answers, perUnitFieldUids(), unit ? unit->values : QHash<QString, QString>{});
}

std::optional<ServiceIntakeProblemENUM> ServiceOrderIntakeState::unitProblemOf(int position,
                                                                              const QString& fieldUid) const
{
    const ServiceIntakeAnswerProblems* problems = &answerProblems;
    if (position > 1) {
        const std::optional<ServiceIntakeUnit> unit = batch.unitAt(position);
        if (!unit)
            return std::nullopt;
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

ServiceIntakeAnswer ServiceOrderIntakeState::answerOf(const QString& fieldUid) const
{
    return answers.value(fieldUid);
}

QList<ServiceIntakeAccount> ServiceOrderIntakeState::accountsOf(const QString& fieldUid) const
{
    return serviceIntakeAccountsOf(accounts, fieldUid);
}

ServiceIntakePrintChoice ServiceOrderIntakeState::printChoiceOf(ServiceOrderPrintTypeENUM type) const
{
    const auto found = printChoices.constFind(type);
    if (found != printChoices.cend())
        return found.value();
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
    return serviceOfferedCoverages(serviceType ? std::optional(serviceType->disabledCoverages) : std::nullopt);
}

std::optional<ServiceOrderCoverageENUM> ServiceOrderIntakeState::fixedCoverage() const
{
    return serviceIntakeFixedCoverage(offeredCoverages());
}

bool ServiceOrderIntakeState::hasBusyDayLimit() const
{
    return (serviceType && serviceType->dueWarningCount) || storeDueDayWarningCount.has_value();
}

std::optional<TimeOfDay> ServiceOrderIntakeState::readyAtEstimateTime() const
{
    return serviceIntakeReadyTime(readyAtEstimateTimeText);
}

bool ServiceOrderIntakeState::demandsDescription() const
{
    if (!intakeForm.data)
        return true;
    if (!intakeForm.data->form.asksDescription)
        return false;
    return intakeForm.data->form.requiresDescription;
}

std::optional<ServiceIntakeFieldENUM> ServiceOrderIntakeState::firstRefusedFieldAbovePlacements() const
{
    using F = ServiceIntakeFieldENUM;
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
        if (!open.isEmpty())
            numbers.append({serviceIntakeFoldSerial(serial), open.first().serviceNumber});
    }
    return numbers;
}

} // namespace tallyra
