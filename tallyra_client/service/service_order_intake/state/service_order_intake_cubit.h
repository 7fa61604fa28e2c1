#pragma once

// The state holder of the intake dialog: the reads a service type's form needs, the coverage the
// type allows, the sale picked for the units with its customer, and the checks for open cases on
// the serials typed or attached.

#include <QMap>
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

    bool opensServiceOrdersReadOnly() const { return m_inputs.opensServiceOrdersReadOnly; }

protected:
    // After a batch: the type read again lends its coverage list once the shared fields are free.
    QCoro::Task<void> refreshServiceType(ServiceType serviceType);
    QCoro::Task<void> refreshQueueCounts(ServiceType serviceType);
    void settleCoverage();
    QCoro::Task<void> checkOpenCases();
    void publish(ServiceOrderIntakeState next) { emit(std::move(next)); }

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

    ServiceOrderIntakeInputs m_inputs;
    ServiceIntakeIdempotencyKeys m_keys;
    int m_serviceTypeRound = 0;
    int m_customerRound = 0;
    int m_openCaseRound = 0;
    std::optional<ServiceType> m_refreshedServiceType;
};

} // namespace tallyra
