#pragma once

// Everything an open case shows: the case, its log, its sales orders and shipments, the tenant's
// and the store's service facts, the records read around the case, the flags of its writes and
// the customer found for an external sale. Each separately read fact counts only while it still
// belongs to the current case.

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/customer/customer.h"
#include "data/models/notification/notification.h"
#include "data/models/order/order.h"
#include "data/models/product/store_product.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_shipment.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/rules/service_order_case_type_form.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"
#include "service/shared/service_order_case_records.h"

namespace tallyra {

struct ServiceOrderCaseStateChange;

struct ServiceOrderCaseState {
    QString storeUid{};
    bool readOnly = false;
    AsyncData<ServiceOrder> serviceOrder{};
    AsyncData<QList<ServiceEvent>> events{};
    AsyncData<QList<Notification>> notifications{};
    AsyncData<QList<Order>> salesOrders{};
    AsyncData<QList<ServiceStatus>> serviceStatuses{};
    AsyncData<ServiceSettings> serviceSettings{};
    AsyncData<ServiceStoreSettings> storeSettings{};
    AsyncData<QList<ServiceStore>> stores{};
    AsyncData<QList<ServiceOrderShipment>> shipments{};
    AsyncData<Customer> customer{};
    AsyncData<Order> linkedSale{};
    AsyncData<StoreProduct> unitProduct{};
    AsyncData<ServiceOrderCaseInsurer> insurer{};
    AsyncData<ServiceForm> intakeForm{};
    AsyncData<ServiceType> serviceType{};
    AsyncState<> reread{};
    bool isStatusWriting = false;
    bool isStatusRereading = false;
    AsyncState<> assignWrite{};
    Wrapped<ServiceOrderCaseSaleCustomer> externalSaleCustomer{};
    Wrapped<ServiceOrderCaseSaleCustomerProblem> externalSaleCustomerProblem{};
    bool hasChanged = false;
    // The number of the read whose answer serviceOrder and events hold (0 before one landed), so
    // that a listener tells a new reading from an unchanged one.
    int serviceOrderReadNumber = 0;
    int eventsReadNumber = 0;

    // Leaves every field the change does not give as it is.
    ServiceOrderCaseState copyWith(const ServiceOrderCaseStateChange& change) const;

    std::optional<ServiceOrderCaseReach> reach() const;
    std::optional<ServiceType> caseServiceType() const;
    std::optional<Customer> caseCustomer() const;
    bool hasCaseCustomer() const;
    std::optional<QString> caseCustomerEmail() const;
    std::optional<StoreProduct> caseProduct() const;
    // "" when no name was found for the insurer.
    std::optional<QString> caseInsurerName() const;
    std::optional<ServiceStatus> serviceStatus() const;
    std::optional<ServiceStore> owningStore() const;
    std::optional<ServiceStore> workshopStore() const;
    QString storeStaffNotice() const;
    QString tenantStaffNotice() const;
    bool offersTitle() const;
    QList<ServiceOrderCaseAccountsField> accountsFields() const;
    ServiceOrderCaseTextSections textSections() const;
    QList<ServiceEvent> diagnosisEntries() const;
    QList<ServiceEvent> resolutionEntries() const;
    std::optional<ServiceIntakeSaleLine> linkedLine() const;
    std::optional<ServiceOrderCaseSaleCustomer> otherSaleCustomer() const;
    std::optional<QString> saleCustomerProblem() const;

    bool operator==(const ServiceOrderCaseState&) const = default;
};

// The fields a copy changes; none keeps the field. A Wrapped box given empty clears its field.
struct ServiceOrderCaseStateChange {
    std::optional<AsyncData<ServiceOrder>> serviceOrder{};
    std::optional<AsyncData<QList<ServiceEvent>>> events{};
    std::optional<AsyncData<QList<Notification>>> notifications{};
    std::optional<AsyncData<QList<Order>>> salesOrders{};
    std::optional<AsyncData<QList<ServiceStatus>>> serviceStatuses{};
    std::optional<AsyncData<ServiceSettings>> serviceSettings{};
    std::optional<AsyncData<ServiceStoreSettings>> storeSettings{};
    std::optional<AsyncData<QList<ServiceStore>>> stores{};
    std::optional<AsyncData<QList<ServiceOrderShipment>>> shipments{};
    std::optional<AsyncData<Customer>> customer{};
    std::optional<AsyncData<Order>> linkedSale{};
    std::optional<AsyncData<StoreProduct>> unitProduct{};
    std::optional<AsyncData<ServiceOrderCaseInsurer>> insurer{};
    std::optional<AsyncData<ServiceForm>> intakeForm{};
    std::optional<AsyncData<ServiceType>> serviceType{};
    std::optional<AsyncState<>> reread{};
    std::optional<bool> isStatusWriting{};
    std::optional<bool> isStatusRereading{};
    std::optional<AsyncState<>> assignWrite{};
    std::optional<Wrapped<ServiceOrderCaseSaleCustomer>> externalSaleCustomer{};
    std::optional<Wrapped<ServiceOrderCaseSaleCustomerProblem>> externalSaleCustomerProblem{};
    std::optional<bool> hasChanged{};
    std::optional<int> serviceOrderReadNumber{};
    std::optional<int> eventsReadNumber{};
};

} // namespace tallyra
