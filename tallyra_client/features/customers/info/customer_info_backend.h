/*
 * Declares a table of asynchronous customer operations in which each entry can be replaced on its
 * own. An entry returns a QCoro task, and the caller awaits it to get the result or the exception.
 * A default-constructed table has empty entries, and calling an empty std::function throws
 * std::bad_function_call, so a fake has to fill every entry its test reaches.
 */
#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace tallyra {

// Declarations are enough here because the types appear only in references and function
// signatures. Code that passes or awaits one of the structs needs its full definition.
class AccountingRepository;
class CustomerContactRepository;
class CustomerGroupRepository;
class CustomerRepository;
struct AccountingConfigsFullCustomerResponse;
struct Customer;
struct CustomerExtensionCreate;
struct CustomerGroup;
struct CustomerGroupCustomersUpdate;
struct CustomerLoyaltyPoints;

// The operations the customer information dialog calls; the repositories' by default, fakes in
// tests.
struct CustomerInfoBackend {
    std::function<QCoro::Task<AccountingConfigsFullCustomerResponse>(QString customerUid, QString storeUid,
                                                                     QString tenantUid)>
        getAccountingConfigCustomerFull;
    std::function<QCoro::Task<CustomerGroup>(QString customerGroupUid, QString tenantUid)> getCustomerGroup;
    std::function<QCoro::Task<Customer>(QString customerUid, QString tenantUid)> getCustomer;
    std::function<QCoro::Task<CustomerLoyaltyPoints>(QString customerUid, QString tenantUid)> getCustomerLoyaltyPoints;
    std::function<QCoro::Task<void>(QString customerUid, QString tenantUid)> deleteCustomer;
    // The uids are all plain QStrings, so the compiler cannot catch two that are swapped. The
    // order here is the address, then its customer, then the tenant, which comes last in every
    // entry.
    std::function<QCoro::Task<void>(QString customerAddressUid, QString customerUid, QString tenantUid)>
        deleteCustomerAddress;
    std::function<QCoro::Task<void>(QString customerContactUid, QString customerUid, QString tenantUid)>
        removeCustomerContactFromACustomer;
    std::function<QCoro::Task<void>(QString customerContactUid, QString customerUid, QString tenantUid)>
        addCustomerToContactCustomer;
    std::function<QCoro::Task<void>(CustomerGroupCustomersUpdate update, QString customerGroupUid, QString tenantUid)>
        updateCustomerGroupCustomers;
    std::function<QCoro::Task<Customer>(CustomerExtensionCreate create, QString customerUid, QString tenantUid)>
        createCustomerExtension;
    std::function<QCoro::Task<void>(QString customerUid, QString printerUid, QString tenantUid)>
        printCustomerMembershipCard;

    // The repositories outlive the backend (the root context holds them).
    static CustomerInfoBackend of(const CustomerRepository& customers, const CustomerContactRepository& contacts,
                                  const CustomerGroupRepository& groups, const AccountingRepository& accounting);
};

} // namespace tallyra
