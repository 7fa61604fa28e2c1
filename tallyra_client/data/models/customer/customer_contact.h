#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "data/models/customer/customer_extension.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct CustomerContactCustomersSchema;
struct CustomerContactListResponse;
struct CustomerContactResponseSchema;
struct CustomerContactsListResponse;
struct CustomerContactsWithCustomersResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// The fields of a contact person, alone and with the customers it belongs to.
#define TALLYRA_CUSTOMER_CONTACT_FIELDS                                                                                \
    QString firstname;                                                                                                 \
    QString lastname;                                                                                                  \
    QString email;                                                                                                     \
    QString mobile;                                                                                                    \
    QString address;                                                                                                   \
    QString postalCode;                                                                                                \
    QString city;                                                                                                      \
    api::DateTime createdAt;                                                                                           \
    api::DateTime lastModifiedAt;                                                                                      \
    QString customerContactUid;                                                                                        \
    QString displayName;

// A contact person of a company customer. Two contacts that differ only in their display name
// are equal.
struct CustomerContact {
    TALLYRA_CUSTOMER_CONTACT_FIELDS
    QList<CustomerContactExtension> extensions;

    static CustomerContact fromTallyraCore(const api::CustomerContactResponseSchema& wire);

    // Has the two-invoice extension.
    bool hasExtension() const;

    bool operator==(const CustomerContact& other) const;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerContact& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// A customer that a contact belongs to, as the contact register shows it.
struct CustomerContactCustomerLink {
    QString customerUid;
    QString displayName;
    QList<CustomerContactExtension> extensions;

    static CustomerContactCustomerLink fromTallyraCore(const api::CustomerContactCustomersSchema& wire);

    bool operator==(const CustomerContactCustomerLink&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerContactCustomerLink& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// A contact of the contact register with the customers it belongs to.
struct CustomerContactWithCustomers {
    TALLYRA_CUSTOMER_CONTACT_FIELDS
    QList<CustomerContactCustomerLink> customers;

    static CustomerContactWithCustomers fromTallyraCore(const api::CustomerContactsWithCustomersResponseSchema& wire);

    // False without a uid.
    bool isLinkedToCustomer(const std::optional<QString>& customerUid) const;

    bool operator==(const CustomerContactWithCustomers&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerContactWithCustomers& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// The contacts of one customer.
struct CustomerContactListResponse : BaseListResponse<CustomerContact> {
    static CustomerContactListResponse fromTallyraCore(const api::CustomerContactListResponse& wire);
};

// A page of the contact register; an answer without paging counts as AppPaging::empty().
struct CustomerContactSearchListResponse : BaseListResponse<CustomerContactWithCustomers> {
    static CustomerContactSearchListResponse fromTallyraCore(const api::CustomerContactsListResponse& wire);
};

} // namespace tallyra
