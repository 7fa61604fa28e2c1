#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <iosfwd>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "core/time/time_of_day.h"
#include "data/models/customer/customer.h"
#include "data/models/product/store_product.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"
#include "service/service_order_intake/rules/service_intake_accounts.h"
#include "service/service_order_intake/rules/service_intake_answers.h"
#include "service/service_order_intake/rules/service_intake_print.h"
#include "service/service_order_intake/rules/service_intake_print_choice.h"
#include "service/service_order_intake/rules/service_intake_problems.h"
#include "service/service_order_intake/rules/service_intake_start.h"
#include "service/service_order_intake/rules/service_intake_units.h"
#include "service/shared/service_intake_ready_date.h"

class QDebug;

namespace tallyra {

// Refused answers by form field uid.
using ServiceIntakeAnswerProblems = QHash<QString, ServiceIntakeProblemENUM>;

// Everything the intake dialog shows and sends; one immutable value, replaced on every change.
struct ServiceOrderIntakeState {
    std::optional<ServiceType> serviceType;
    AsyncData<ServiceFormResolved> intakeForm;
    AsyncData<QList<ServiceJobType>> serviceJobTypes;
    AsyncData<QList<StoreProduct>> suggestedProducts;
    AsyncData<QList<InsuranceCompany>> insuranceCompanies;
    std::optional<QDateTime> servedReadyAtEstimate;
    std::optional<ServiceIntakeReadyChoice> prefilledReadyAtEstimate;
    std::optional<qint64> storeDueDayWarningCount;
    std::optional<ServiceIntakeCounts> queueCounts;
    std::optional<ServiceIntakeCounts> busyDayCounts;
    ServiceIntakeClosedDays closedDays;
    std::optional<Customer> customer;
    AsyncData<Customer> customerDetails;
    QString title;
    QString description;
    std::optional<QDate> readyAtEstimateDay;
    QString readyAtEstimateTimeText;
    std::optional<ServiceOrderCoverageENUM> coverage;
    std::optional<ServiceOrderCoverageENUM> screenCoverage;
    std::optional<QString> insurerCustomerUid;
    QString deductible;
    QString claimNumber;
    QString estimatedPrice;
    QString maxPrice;
    QList<QString> serviceJobTypeUids;
    ServiceIntakeAnswers answers;
    QHash<QString, QString> displays;
    ServiceIntakeAccounts accounts;
    QSet<ServiceIntakeFieldENUM> fieldProblems;
    ServiceIntakeAnswerProblems answerProblems;
    QMap<QString, ServiceIntakeAccountRefusal> accountProblems;
    AsyncState<ServiceOrder> registration;
    std::optional<ServiceIntakeUnknownOutcome> unknownOutcome;
    std::optional<ServiceIntakeSaleLine> attachedSale;
    ServiceIntakeBatch batch;
    QHash<QString, ServiceIntakeAnswerProblems> unitProblems;
    QString identifiedProductUid;
    std::optional<QString> askedSaleText;
    QHash<QString, AsyncData<QList<ServiceOrder>>> openCaseChecks;
    std::optional<QString> saleCustomerProblem;
    QString externalSalesOrderNumber;
    QString externalDescriptionLine;
    bool isResolvingExternalCustomer = false;
    bool isResolvingSaleCustomer = false;
    int externalCustomerSeveral = 0;
    QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice> printChoices;
    QHash<QString, QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrint>> prints;
    int formRound = 0;
    bool hasRegistered = false;
    bool hasChangedCase = false;
    std::optional<ServiceOrderIntakeStart> start;
    int startPickRound = 0;

    // The fields a copy may change; an absent one keeps its value. The job types are set only when
    // a whole new state is built.
    struct Changes {
        std::optional<Wrapped<ServiceType>> serviceType{};
        std::optional<AsyncData<ServiceFormResolved>> intakeForm{};
        std::optional<AsyncData<QList<StoreProduct>>> suggestedProducts{};
        std::optional<AsyncData<QList<InsuranceCompany>>> insuranceCompanies{};
        std::optional<Wrapped<QDateTime>> servedReadyAtEstimate{};
        std::optional<Wrapped<ServiceIntakeReadyChoice>> prefilledReadyAtEstimate{};
        std::optional<Wrapped<qint64>> storeDueDayWarningCount{};
        std::optional<Wrapped<ServiceIntakeCounts>> queueCounts{};
        std::optional<Wrapped<ServiceIntakeCounts>> busyDayCounts{};
        std::optional<ServiceIntakeClosedDays> closedDays{};
        std::optional<Wrapped<Customer>> customer{};
        std::optional<AsyncData<Customer>> customerDetails{};
        std::optional<QString> title{};
        std::optional<QString> description{};
        std::optional<Wrapped<QDate>> readyAtEstimateDay{};
        std::optional<QString> readyAtEstimateTimeText{};
        std::optional<Wrapped<ServiceOrderCoverageENUM>> coverage{};
        std::optional<Wrapped<ServiceOrderCoverageENUM>> screenCoverage{};
        std::optional<Wrapped<QString>> insurerCustomerUid{};
        std::optional<QString> deductible{};
        std::optional<QString> claimNumber{};
        std::optional<QString> estimatedPrice{};
        std::optional<QString> maxPrice{};
        std::optional<QList<QString>> serviceJobTypeUids{};
        std::optional<ServiceIntakeAnswers> answers{};
        std::optional<QHash<QString, QString>> displays{};
        std::optional<ServiceIntakeAccounts> accounts{};
        std::optional<QSet<ServiceIntakeFieldENUM>> fieldProblems{};
        std::optional<ServiceIntakeAnswerProblems> answerProblems{};
        std::optional<QMap<QString, ServiceIntakeAccountRefusal>> accountProblems{};
        std::optional<AsyncState<ServiceOrder>> registration{};
        std::optional<Wrapped<ServiceIntakeUnknownOutcome>> unknownOutcome{};
        std::optional<Wrapped<ServiceIntakeSaleLine>> attachedSale{};
        std::optional<ServiceIntakeBatch> batch{};
        std::optional<QHash<QString, ServiceIntakeAnswerProblems>> unitProblems{};
        std::optional<QString> identifiedProductUid{};
        std::optional<Wrapped<QString>> askedSaleText{};
        std::optional<QHash<QString, AsyncData<QList<ServiceOrder>>>> openCaseChecks{};
        std::optional<Wrapped<QString>> saleCustomerProblem{};
        std::optional<QString> externalSalesOrderNumber{};
        std::optional<QString> externalDescriptionLine{};
        std::optional<bool> isResolvingExternalCustomer{};
        std::optional<bool> isResolvingSaleCustomer{};
        std::optional<int> externalCustomerSeveral{};
        std::optional<QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice>> printChoices{};
        std::optional<QHash<QString, QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrint>>> prints{};
        std::optional<int> formRound{};
        std::optional<bool> hasRegistered{};
        std::optional<bool> hasChangedCase{};
        std::optional<Wrapped<ServiceOrderIntakeStart>> start{};
        std::optional<int> startPickRound{};
    };
    ServiceOrderIntakeState copyWith(const Changes& c) const;

    bool operator==(const ServiceOrderIntakeState&) const = default;

    QList<ServiceIntakeUnit> activeUnits() const { return batch.activeUnits(); }
    bool hasUnknownUnit() const { return batch.hasUnknownUnit(); }
    bool isFrozen() const { return batch.isFrozen(); }
    // The fields all units share stay as they are, and the holder's own changes of the sale, its
    // customer, the quantity and the automatic coverage do nothing.
    bool isSharedLocked() const;
    bool isLookupLocked() const;

    // The read form's placements; empty while it is not read.
    QList<ServiceFormPlacement> placements() const;
    // The placements shown for the present answers, in form order.
    QList<ServiceFormPlacement> visiblePlacements() const;
    // The read form has a question, shown or not.
    bool hasPlacements() const { return intakeForm.data && !intakeForm.data->form.placements.isEmpty(); }
    // The most units one intake of this type may take; none when the form asks nothing per unit.
    std::optional<int> batchLimit() const;
    bool isSeveral() const;
    QList<ServiceFormPlacement> perUnitPlacements() const;
    QList<QString> perUnitFieldUids() const;
    // The answers the unit at a position (from 1) registers with.
    ServiceIntakeAnswers answersForUnit(int position) const;
    std::optional<ServiceIntakeProblemENUM> unitProblemOf(int position, const QString& fieldUid) const;
    ServiceIntakeAnswer answerOf(const QString& fieldUid) const;
    QList<ServiceIntakeAccount> accountsOf(const QString& fieldUid) const;
    // The default choice is ticked, with printers not read and none chosen.
    ServiceIntakePrintChoice printChoiceOf(ServiceOrderPrintTypeENUM type) const;
    QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrint> printsOf(const QString& serviceOrderUid) const;
    ServiceIntakeAnswers preselectedAnswers() const;
    QList<ServiceOrderCoverageENUM> offeredCoverages() const;
    std::optional<ServiceOrderCoverageENUM> fixedCoverage() const;
    // The fixed coverage shows as text instead of a choice.
    bool showsFixedCoverage() const;
    QList<ServiceOrderCoverageENUM> coverageChoices() const;
    bool isInsuranceClaim() const { return coverage == ServiceOrderCoverageENUM::insuranceClaim; }
    // Payable work and a service agreement ask for an estimate and a maximum price.
    bool asksPrices() const
    {
        return coverage == ServiceOrderCoverageENUM::payable || coverage == ServiceOrderCoverageENUM::serviceAgreement;
    }
    bool hasBusyDayLimit() const;
    std::optional<TimeOfDay> readyAtEstimateTime() const;
    bool demandsDescription() const;
    // The first refused fixed field above the form's own fields; a printer never counts.
    std::optional<ServiceIntakeFieldENUM> firstRefusedFieldAbovePlacements() const;
    QList<QString> attachedSerials() const;
    QList<QString> saleSerialsToCheck() const;
    QList<ServiceOrder> openCasesOnAskedText() const;
    // Folded serial to the service number of the first open order found on it, in check order.
    QList<std::pair<QString, QString>> serviceNumbersOnOpenSerials() const;

    // The state for the next batch once a run has ended: the batch's receipt, the form cleared
    // back to what the type served, the customer and the prints kept.
    ServiceOrderIntakeState afterRun(const QString& rowId) const;
    bool isRegistering() const;
    // Register waits: a registration runs, or the customer of a sale is still being found.
    bool isRegisterHeld() const;
    bool isResendOnly() const;
    bool hasBatchResult() const { return !batch.receipt.isEmpty(); }
    bool isServiceTypeLocked() const;
    bool isRefused(ServiceIntakeFieldENUM field) const { return fieldProblems.contains(field); }
    // True while the form is not read.
    bool demandsTitle() const;
    bool isReadyAtEstimateTimeWithoutDay() const;
    bool isReadyAtEstimateTimeUnreadable() const;
    bool hasChangedReadyAtEstimate() const;
    // Whether changing the service type would throw away something the user entered.
    bool hasEnteredAnything() const;
    // The printer fields a ticked paper with listed printers has no usable printer for, slip first.
    QList<ServiceIntakeFieldENUM> printerProblems() const;
    bool customerHasNoEmail() const;
    bool isBusyDayForServiceType() const;
    bool isBusyDayAtStore() const;
    // The product question's chosen product, for a search by model.
    std::optional<ServiceIntakeSaleLookupModel> saleLookupModel() const;
    // The open orders found on the serials checked, each once, in the order first seen.
    QList<ServiceOrder> openCasesOnSale() const;
    std::optional<QString> openCaseCheckFailure() const;
    // Active units whose answers no longer match their linked sale line.
    int disconnectedUnits() const;
    std::optional<QString> registeringUnitRowId() const;
    // Unit 1 reads the form's answer; others their own value; empty when absent.
    QString unitValueOf(int unitNumber, const QString& fieldUid) const;

private:
    QList<ServiceOrder> openCasesOn(const QString& serial) const;
};

// Debug texts of the state name what was typed but never a password, a secret or passcode
// answer, or an account's password.
QDebug operator<<(QDebug debug, const ServiceOrderIntakeState& state);
void PrintTo(const ServiceOrderIntakeState& state, std::ostream* os);

} // namespace tallyra
