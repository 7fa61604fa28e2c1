#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

struct CustomerContact;
struct CustomerContactCreate;
struct CustomerContactExtensionCreate;
struct CustomerContactListResponse;
struct CustomerContactOnCustomerCreate;
struct CustomerContactSearchListResponse;
struct CustomerContactUpdate;
struct CustomerContactWithCustomers;

// A search of the contact register; everything absent is not sent.
struct CustomerContactSearchOptions : ListPageOptions {
    std::optional<QString> email;
    std::optional<QString> query;
};

// Contact persons of the contact register and their links to customers.
class CustomerContactRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<CustomerContactSearchListResponse>
    searchCustomerContacts(QString tenantUid, CustomerContactSearchOptions options = {}) const;
    // The contacts of one customer, unpaged.
    QCoro::Task<CustomerContactListResponse> listCustomerContacts(QString customerUid, QString tenantUid) const;
    QCoro::Task<CustomerContact> getCustomerContactOnCustomer(QString customerContactUid, QString customerUid,
                                                              QString tenantUid) const;
    QCoro::Task<CustomerContactWithCustomers> createCustomerContact(CustomerContactCreate create,
                                                                    QString tenantUid) const;
    QCoro::Task<CustomerContact> createCustomerContactAndAddItToACustomer(CustomerContactOnCustomerCreate create,
                                                                          QString customerUid, QString tenantUid) const;
    QCoro::Task<CustomerContactWithCustomers>
    updateCustomerContact(CustomerContactUpdate update, QString customerContactUid, QString tenantUid) const;
    QCoro::Task<void> deleteCustomerContact(QString customerContactUid, QString tenantUid) const;
    // Links the contact to one more customer; the answer is not read (read the contact again).
    QCoro::Task<void> addCustomerToContactCustomer(QString customerContactUid, QString customerUid,
                                                   QString tenantUid) const;
    QCoro::Task<void> removeCustomerContactFromACustomer(QString customerContactUid, QString customerUid,
                                                         QString tenantUid) const;
    // Switches the two-invoice extension on for the contact with that customer.
    QCoro::Task<CustomerContact> createCustomerContactExtension(CustomerContactExtensionCreate create,
                                                                QString customerContactUid, QString customerUid,
                                                                QString tenantUid) const;
};

} // namespace tallyra
