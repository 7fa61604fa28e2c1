/*
 * Gathers the address and contact requests into one copyable set of std::function members, so that
 * cubits and dialogs can make them without depending on a repository object. A caller invokes a
 * member, gets a QCoro task and awaits it for the result or the exception. The struct holds no
 * data besides these functions, and of() supplies them.
 */
#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "data/repository/customer_contact_repository.h"

namespace tallyra {

// Names are enough here, as these types appear only in signatures and references; code that calls
// a member or awaits its result needs the model's full header.
class CustomerRepository;
struct Customer;
struct CustomerAddress;
struct CustomerAddressCreate;
struct CustomerAddressUpdate;

// The calls of a customer's saved addresses and of the contact register; the repositories' by
// default, fakes in tests.
struct CustomerContactsBackend {
    std::function<QCoro::Task<CustomerAddress>(CustomerAddressCreate create, QString customerUid, QString tenantUid)>
        createCustomerAddress;
    std::function<QCoro::Task<CustomerAddress>(CustomerAddressUpdate update, QString customerAddressUid,
                                               QString customerUid, QString tenantUid)>
        updateCustomerAddress;
    std::function<QCoro::Task<Customer>(QString customerUid, QString tenantUid)> getCustomer;
    // The tenant comes first here; the other members take it last.
    std::function<QCoro::Task<CustomerContactSearchListResponse>(QString tenantUid,
                                                                 CustomerContactSearchOptions options)>
        searchCustomerContacts;
    std::function<QCoro::Task<CustomerContactListResponse>(QString customerUid, QString tenantUid)>
        listCustomerContacts;
    // The TWO invoice activation reads the contact through this call, for one customer, to see
    // whether it has the extension.
    std::function<QCoro::Task<CustomerContact>(QString customerContactUid, QString customerUid, QString tenantUid)>
        getCustomerContactOnCustomer;
    std::function<QCoro::Task<CustomerContactWithCustomers>(CustomerContactCreate create, QString tenantUid)>
        createCustomerContact;
    std::function<QCoro::Task<CustomerContact>(CustomerContactOnCustomerCreate create, QString customerUid,
                                               QString tenantUid)>
        createCustomerContactAndAddItToACustomer;
    std::function<QCoro::Task<CustomerContactWithCustomers>(CustomerContactUpdate update, QString customerContactUid,
                                                            QString tenantUid)>
        updateCustomerContact;
    std::function<QCoro::Task<void>(QString customerContactUid, QString tenantUid)> deleteCustomerContact;
    std::function<QCoro::Task<void>(QString customerContactUid, QString customerUid, QString tenantUid)>
        addCustomerToContactCustomer;
    // Success means that the request went through, not that the extension is active: the
    // activation goes on reading the contact until hasExtension() holds.
    std::function<QCoro::Task<CustomerContact>(CustomerContactExtensionCreate create, QString customerContactUid,
                                               QString customerUid, QString tenantUid)>
        createCustomerContactExtension;

    // The repositories outlive the backend (the root context holds them).
    static CustomerContactsBackend of(const CustomerRepository& customers, const CustomerContactRepository& contacts);
};

} // namespace tallyra
