#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/customer_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct CustomerExternalListResponse;
struct CustomerExternalResponseSchema;
} // namespace tallyra::api

namespace tallyra {

struct Customer;

// The fields of a customer that an external register knows too; a tenant's customer has them all.
// origin names the external register the customer was found in; it is empty for the tenant's own.
#define TALLYRA_CUSTOMER_EXTERNAL_FIELDS                                                                               \
    QString address;                                                                                                   \
    QString city;                                                                                                      \
    QString companyName;                                                                                               \
    QString countryCode;                                                                                               \
    api::DateTime createdAt;                                                                                           \
    QString customerUid;                                                                                               \
    CustomerTypeENUM customerType = CustomerTypeENUM::unknown;                                                         \
    QString email;                                                                                                     \
    QString externalId;                                                                                                \
    QString firstname;                                                                                                 \
    api::DateTime lastModifiedAt;                                                                                      \
    QString lastname;                                                                                                  \
    QString mobile;                                                                                                    \
    QString postalCode;                                                                                                \
    QString pricelistUid;                                                                                              \
    QString vatNumber;                                                                                                 \
    QString origin;

// Their names, in the same order, for the conversions between the two and from the wire.
#define TALLYRA_CUSTOMER_EXTERNAL_FIELD_NAMES                                                                          \
    address, city, companyName, countryCode, createdAt, customerUid, customerType, email, externalId, firstname,       \
        lastModifiedAt, lastname, mobile, postalCode, pricelistUid, vatNumber, origin

// A customer found in an external customer register.
struct CustomerExternal {
    TALLYRA_CUSTOMER_EXTERNAL_FIELDS

    static CustomerExternal fromTallyraCore(const api::CustomerExternalResponseSchema& wire);
    static CustomerExternal fromCustomer(const Customer& customer);

    // A company's name; a person's first and last name, else whichever it has, else the company.
    QString displayName() const;

    bool operator==(const CustomerExternal&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerExternal& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct CustomerExternalListResponse : BaseListResponse<CustomerExternal> {
    static CustomerExternalListResponse fromTallyraCore(const api::CustomerExternalListResponse& wire);
};

} // namespace tallyra
