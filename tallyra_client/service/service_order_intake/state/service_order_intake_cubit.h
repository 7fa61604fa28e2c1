#pragma once

// The state holder of the intake dialog: the reads a service type's form needs, the coverage the
// type allows, the sale picked for the units with its customer, and the checks for open cases on
// the serials typed or attached.

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/store_repository.h"
#include "service/service_order_intake/rules/service_intake_external_lookup.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/service_order_intake/state/service_order_intake_state.h"
#include "service/service_orders/service_orders_options_cubit.h"

namespace tallyra {

// The four results of Register's checks, in the order they are published together.
struct ServiceIntakeCheckResults {
    QSet<ServiceIntakeFieldENUM> fieldProblems;
    ServiceIntakeAnswerProblems answerProblems;
    ServiceIntakeAccountRefusals accountProblems;
    QHash<QString, ServiceIntakeAnswerProblems> unitProblems;

    bool isEmpty() const
    {
        return fieldProblems.isEmpty() && answerProblems.isEmpty() && accountProblems.isEmpty()
            && unitProblems.isEmpty();
    }
    bool operator==(const ServiceIntakeCheckResults&) const = default;
};

// The state with that coverage, the fields it does not use emptied and their refusals withdrawn.
ServiceOrderIntakeState serviceIntakeStateWithCoverage(ServiceOrderIntakeState state,
                                                       std::optional<ServiceOrderCoverageENUM> coverage);

struct ServiceOrderIntakeInputs {
    TallyraUser user;
    ServiceRepository service;
    CustomerRepository customers;
    ProductRepository products;
    PrinterRepository printers;
    StoreRepository stores;
    // Holds the tenant's job types.
    std::shared_ptr<ServiceOrdersOptionsCubit> options{};
    QTimeZone zone{};
    // The device's own printers for each paper.
    QMap<ServiceOrderPrintTypeENUM, QList<BasicPrinter>> devicePrinters{};
    bool opensServiceOrdersReadOnly = false;
    std::optional<ServiceOrderIntakeStart> start{};
};

class ServiceOrderIntakeCubit : public Cubit<ServiceOrderIntakeState> {
public:
    // Reads the store's closed days at once.
    static std::shared_ptr<ServiceOrderIntakeCubit> create(ServiceOrderIntakeInputs inputs);
    explicit ServiceOrderIntakeCubit(ServiceOrderIntakeInputs inputs);

    QCoro::Task<void> onInit();
    // Starts afresh with the type: everything entered is cleared and the form's reads run together.
    QCoro::Task<void> onServiceTypePicked(ServiceType serviceType);
    QCoro::Task<void> onIntakeFormRetried();
    // Each picked line becomes a unit; the customer is the given one, else the first line's.
    QCoro::Task<void> onSaleLinesPicked(QList<ServiceIntakeSaleLine> lines, std::optional<QString> customerUid);

    // One line of an external order; true when its customer is to be created from the order's
    // address (the caller opens the new-customer dialog).
    QCoro::Task<bool> onExternalSaleLinePicked(ServiceIntakeSaleLine line, std::optional<QString> customerUid);

    // The text the sale lookup asks, trimmed; a non-empty one is checked for open service orders.
    void onSaleLookupAsked(const QString& text);

    bool opensServiceOrdersReadOnly() const { return m_inputs.opensServiceOrdersReadOnly; }
    // The tenant's zone, for the ready date and its quick picks.
    const QTimeZone& zone() const { return m_inputs.zone; }
    const TallyraUser& user() const { return m_inputs.user; }
    const ProductRepository& productRepository() const { return m_inputs.products; }
    const ServiceRepository& serviceRepository() const { return m_inputs.service; }
    // The moment the chosen ready day and time make; none without a day or with an unreadable time.
    std::optional<QDateTime> readyAtEstimate() const;

    // Field edits: each stores what was typed and withdraws its own field's refusal.
    void onTitleChanged(const QString& text);
    void onDescriptionChanged(const QString& text);
    void onClaimNumberChanged(const QString& text);
    void onDeductibleChanged(const QString& text);
    void onEstimatedPriceChanged(const QString& text);
    void onMaxPriceChanged(const QString& text);
    // Stored trimmed.
    void onReadyAtEstimateTimeChanged(const QString& text);
    void onCoverageChanged(ServiceOrderCoverageENUM coverage);
    // None is the picker's "None" entry.
    void onInsurerChanged(const std::optional<InsuranceCompany>& company);
    // Ticked job types keep the order they were ticked in.
    void onServiceJobTypeToggled(const QString& serviceJobTypeUid);
    void onPrintTickChanged(ServiceOrderPrintTypeENUM printType, bool ticked);
    void onPrinterChanged(ServiceOrderPrintTypeENUM printType, const Printer& printer);
    // Drops any customer still being resolved for a sale, then reads the new one in full.
    QCoro::Task<void> onCustomerChanged(Customer customer);
    // Taken only while that customer is still the chosen one.
    void onCustomerEdited(const Customer& customer);
    // An empty answer removes the entry; an empty display removes the display.
    void onAnswerChanged(const QString& fieldUid, const ServiceIntakeAnswer& answer,
                         const std::optional<QString>& display = std::nullopt);
    // Unit 1 answers in the form; others only while pending.
    void onUnitValueChanged(int unitNumber, const QString& fieldUid, const QString& text);
    void onQuantityChanged(int count);
    void onAccountAdded(const QString& fieldUid);
    void onAccountRemoved(const QString& fieldUid, const QString& accountKey);
    void onAccountChanged(const QString& fieldUid, const ServiceIntakeAccount& account);
    QCoro::Task<void> onReadyAtEstimateQuickPicked(ServiceIntakeReadyQuickPickENUM pick);
    QCoro::Task<void> onReadyAtEstimateDayChanged(std::optional<QDate> day);
    // Everything entered is discarded; the closed days, the registered and changed-case flags and
    // the start stay.
    void onServiceTypeChangeConfirmed();
    void onNewServiceOrderForCustomerPressed();
    // Ends a frozen batch that no unit is unknown in, with nothing registering.
    QCoro::Task<void> onFinishRunPressed();
    void onSaleRemoved();
    void onUnknownUnitsReleased();
    void onOpenedCaseChanged();
    // Only a paper that failed or may have printed is printed again.
    QCoro::Task<void> onPrintAgainPressed(ServiceOrder serviceOrder, ServiceOrderPrintTypeENUM printType);

    // Register's checks over the present state, in their order: the fixed fields (or the printers
    // alone for a resend), the answers, the accounts and the units. `formValid` is the form view's
    // own check of its date inputs.
    ServiceIntakeCheckResults checks(bool formValid) const;
    // Publishes the results together with the registration idle.
    void publishChecks(const ServiceIntakeCheckResults& results);
    // The fixed fields refused, in the form's order.
    QSet<ServiceIntakeFieldENUM> checkedFieldProblems(bool formValid) const;
    // The per-unit answers refused, by row id, for units 2 and up still pending.
    QHash<QString, ServiceIntakeAnswerProblems> checkedUnitProblems() const;

    // Register: the checks, then one create per active unit, one after another, each unit's outcome
    // published as it settles, and the papers of the orders created. `formValid` is the form view's
    // check of its own inputs and `refusedPlacementUids` the date questions it refused (both
    // ignored when only unknown units are sent again). Nothing happens while Register is held.
    QCoro::Task<void> onRegisterPressed(bool formValid, QSet<QString> refusedPlacementUids = {});
    // Forgets every key and kept request before closing.
    void close() override;

    // The registration's callbacks: one create with the user's store, a read of a case by its
    // uid (none when the backend has none), and one unit's outcome.
    QCoro::Task<ServiceOrder> sendServiceOrder(ServiceOrderCreate body);
    QCoro::Task<std::optional<ServiceOrder>> findServiceOrder(QString serviceOrderUid);
    void onUnitOutcome(const QString& rowId, const ServiceIntakeUnitOutcome& outcome);
    // The orders the present run created, in order.
    const QList<ServiceOrder>& createdOrders() const { return m_createdOrders; }
    // The requests kept for a byte-for-byte resend and the keys minted for them.
    qsizetype keptRequestCount() const { return m_bodiesBySignature.size(); }
    QList<QString> mintedKeys() const { return m_keys.mintedKeys(); }

protected:
    // After a batch: the type read again lends its coverage list once the shared fields are free.
    QCoro::Task<void> refreshServiceType(ServiceType serviceType);
    QCoro::Task<void> refreshQueueCounts(ServiceType serviceType);
    void settleCoverage();
    QCoro::Task<void> checkOpenCases();
    void publish(ServiceOrderIntakeState next) { emit(std::move(next)); }
    // Ends the batch: its receipt shown, the form cleared for the next one and read again.
    QCoro::Task<void> finishRun();
    // Prints one paper and records how it went.
    QCoro::Task<void> print(QString serviceOrderUid, ServiceOrderPrintTypeENUM printType, QString printerUid);
    // The papers of the orders, one after another: per order its slip, then its label, each when
    // ticked with an offered printer chosen.
    QCoro::Task<void> printIntake(QList<ServiceOrder> orders,
                                  QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice> choices);
    // The request of the unit at the position: the one kept for equal content, else a new one
    // under the key of its signature, kept.
    ServiceOrderCreate bodyFor(int position, const ServiceIntakeUnit& unit,
                               const QList<ServiceFormPlacement>& placements, const ServiceType& serviceType);

private:
    AsyncData<QList<ServiceJobType>> serviceJobTypesFor(const ServiceType& serviceType) const;
    QCoro::Task<AsyncData<ServiceFormResolved>> fetchIntakeForm(QString serviceTypeUid);
    QCoro::Task<AsyncData<ServiceTypeTurnaround>> fetchTurnaround(QString serviceTypeUid);
    QCoro::Task<AsyncData<QList<InsuranceCompany>>> fetchInsuranceCompanies();
    QCoro::Task<AsyncData<ServiceStoreSettings>> fetchStoreSettings();
    QCoro::Task<AsyncData<ServiceIntakeCounts>> fetchQueueCounts(QString serviceTypeUid);
    QCoro::Task<AsyncData<QList<StoreProduct>>> fetchSuggestedProducts(AsyncData<QList<ServiceJobType>> jobTypes);
    QCoro::Task<QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice>> fetchPrintChoices();
    QCoro::Task<AsyncData<QList<Printer>>> fetchPrinters(ServiceOrderPrintTypeENUM paper);
    QCoro::Task<void> fetchBusyDayCounts();
    QCoro::Task<void> applyStart();
    QCoro::Task<void> chooseStartCustomer(std::optional<QString> customerUid);
    QCoro::Task<void> chooseCustomerOfSale(QString customerUid, int round);
    QCoro::Task<bool> resolveExternalCustomer(ServiceIntakeExternalCustomerStep step, int round);
    QCoro::Task<ServiceIntakeExternalCustomerStep> externalCustomerOutcome(ServiceIntakeExternalCustomerStep step);
    QCoro::Task<void> changeCustomer(Customer customer, std::optional<Customer> details);
    QCoro::Task<void> checkOpenCasesOn(QString serial, int round);
    QList<QString> customerEmailFieldUids() const;
    std::optional<ServiceOrderIntakeStart> startWithCustomer(const QString& uid) const;
    std::optional<ServiceOrderIntakeStart> startWithAttached(const QList<ServiceIntakeSaleLine>& lines,
                                                             const std::optional<QString>& customerUid) const;
    void retireIdempotencyKeys();
    void captureAccounts(const QString& fieldUid, const QList<ServiceIntakeAccount>& list);
    QCoro::Task<void> changeReadyAtEstimate(std::optional<QDate> day, QSet<ServiceIntakeFieldENUM> withdrawn,
                                            QString timeText);
    void withdraw(ServiceIntakeFieldENUM field, ServiceOrderIntakeState& next) const;

    ServiceOrderIntakeInputs m_inputs;
    ServiceIntakeIdempotencyKeys m_keys;
    int m_serviceTypeRound = 0;
    int m_customerRound = 0;
    int m_openCaseRound = 0;
    std::optional<ServiceType> m_refreshedServiceType;
    // Requests built, by the digest of their signature.
    QHash<QByteArray, ServiceOrderCreate> m_bodiesBySignature;
    QList<ServiceOrder> m_createdOrders;
};

} // namespace tallyra
