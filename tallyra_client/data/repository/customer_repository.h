#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/customer_enums.h"
#include "core/lists/sort_direction.h"
#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

struct CompanyRegistryLookup;
struct Customer;
struct CustomerAddress;
struct CustomerAddressCreate;
struct CustomerAddressUpdate;
struct CustomerCreate;
struct CustomerExtensionCreate;
struct CustomerExternalListResponse;
struct CustomerListResponse;
struct CustomerLoyaltyPoints;
struct CustomerUpdate;

// What a customer search may add to its text; everything absent is not sent.
struct CustomerSearchOptions : ListPageOptions {
    std::optional<QString> customerParentUid;
    std::optional<QList<CustomerTypeENUM>> customerTypes;
    std::optional<QString> email;
    std::optional<QString> mobile;
    std::optional<QList<CustomerSearchScopeENUM>> scope;
};

// Customers, their saved addresses and extensions, loyalty points, the company register and the
// external customer register.
class CustomerRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // The caller decides exactMatch; no rule on the text or the paging is added here.
    QCoro::Task<CustomerListResponse> searchCustomers(bool exactMatch, QString query, QString tenantUid,
                                                      CustomerSearchOptions options = {}) const;
    // 30 a page, whatever the caller wants.
    QCoro::Task<CustomerExternalListResponse> searchCustomersExternal(bool exactMatch, qint64 pageNumber, QString query,
                                                                      std::optional<QString> sortBy,
                                                                      SortDirectionENUM sortDirection,
                                                                      QString tenantUid) const;
    QCoro::Task<Customer> getCustomer(QString customerUid, QString tenantUid) const;
    QCoro::Task<Customer> createCustomer(CustomerCreate create, QString tenantUid) const;
    QCoro::Task<Customer> updateCustomer(CustomerUpdate update, QString customerUid, QString tenantUid) const;
    QCoro::Task<void> deleteCustomer(QString customerUid, QString tenantUid) const;
    // The companies found, as customers.
    QCoro::Task<CustomerListResponse> companyRegistryLookup(CompanyRegistryLookup lookup, QString tenantUid) const;
    QCoro::Task<CustomerLoyaltyPoints> getCustomerLoyaltyPoints(QString customerUid, QString tenantUid) const;
    QCoro::Task<CustomerAddress> createCustomerAddress(CustomerAddressCreate create, QString customerUid,
                                                       QString tenantUid) const;
    QCoro::Task<CustomerAddress> updateCustomerAddress(CustomerAddressUpdate update, QString customerAddressUid,
                                                       QString customerUid, QString tenantUid) const;
    QCoro::Task<void> deleteCustomerAddress(QString customerAddressUid, QString customerUid, QString tenantUid) const;
    // Switches the two-invoice extension on; the customer comes back with it.
    QCoro::Task<Customer> createCustomerExtension(CustomerExtensionCreate create, QString customerUid,
                                                  QString tenantUid) const;
    // The backend prints the membership card on that store printer.
    QCoro::Task<void> printCustomerMembershipCard(QString customerUid, QString printerUid, QString tenantUid) const;
};

} // namespace tallyra
