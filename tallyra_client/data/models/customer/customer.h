#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/customer_enums.h"
#include "data/base_list_response.h"
#include "data/models/customer/customer_address.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/customer/customer_ehf.h"
#include "data/models/customer/customer_extension.h"
#include "data/models/customer/customer_external.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct AccountManagerResponseSchema;
struct CustomerConsentStatusSchema;
struct CustomerCreditResponseSchema;
struct CustomerListResponse;
struct CustomerResponseSchema;
struct CustomerStoreResponseSchema;
} // namespace tallyra::api

namespace tallyra {

struct OrderAddressCreate;

// The store a customer represents.
struct CustomerStore {
    QString name;
    QString storeUid;

    static CustomerStore fromTallyraCore(const api::CustomerStoreResponseSchema& wire);

    bool operator==(const CustomerStore&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerStore& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// The staff member responsible for a customer.
struct CustomerAccountManager {
    QString tenantUserUid;
    QString displayName;
    QString userCode;

    static CustomerAccountManager fromTallyraCore(const api::AccountManagerResponseSchema& wire);

    bool operator==(const CustomerAccountManager&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerAccountManager& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// Minor units.
struct CustomerCredit {
    qint64 limit = 0;
    qint64 balance = 0;

    static CustomerCredit fromTallyraCore(const api::CustomerCreditResponseSchema& wire);

    bool operator==(const CustomerCredit&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerCredit& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// A consent of a customer: given (status true) or refused, where and when.
struct CustomerConsentStatus {
    QString consentUid;
    QString name;
    bool status = false;
    QString source;
    api::DateTime createdAt;

    static CustomerConsentStatus fromTallyraCore(const api::CustomerConsentStatusSchema& wire);

    bool operator==(const CustomerConsentStatus&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerConsentStatus& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// A customer of the tenant: a person, a company or a business customer. Texts are never absent
// (empty where the customer has no value); customerUid is empty for a customer found only in an
// external register.
struct Customer {
    TALLYRA_CUSTOMER_EXTERNAL_FIELDS
    QString customerNumber;
    QString displayName;
    CustomerCredit credit;
    qint64 paymentTerms = 0;
    QString internalNote;
    CustomerAccountManager accountManager;
    CustomerEHF ehf;
    QList<CustomerAddress> addresses;
    QList<CustomerContact> contacts;
    QList<CustomerExtension> extensions;
    QList<QString> customerGroupUids;
    QList<CustomerConsentStatus> consents;
    QString loyaltyId;
    // The parent of a department; empty otherwise.
    QString customerParentUid;
    QString preferredLanguage;
    std::optional<CustomerStore> representedStore;

    static Customer fromTallyraCore(const api::CustomerResponseSchema& wire);
    // A hit of the external register, with empty defaults for what the register does not know.
    static Customer fromCustomerExternal(const CustomerExternal& external);

    // Found in an external register only: no uid of the tenant, but an origin.
    bool isExternal() const;
    bool isCompanyOrB2B() const { return tallyra::isCompanyOrB2B(customerType); }
    QString displayAddress() const;
    // The customer's address fields as an order's address.
    OrderAddressCreate toOrderAddressCreate() const;
    bool hasTwoInvoiceExtension() const;
    bool isInCustomerGroup(const QString& customerGroupUid) const
    {
        return customerGroupUids.contains(customerGroupUid);
    }
    // The saved addresses of each type, in order; those of unknown type are in neither.
    QList<CustomerAddress> deliveryAddresses() const;
    QList<CustomerAddress> invoiceAddresses() const;

    bool operator==(const Customer&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Customer& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct CustomerListResponse : BaseListResponse<Customer> {
    static CustomerListResponse fromTallyraCore(const api::CustomerListResponse& wire);
};

} // namespace tallyra
