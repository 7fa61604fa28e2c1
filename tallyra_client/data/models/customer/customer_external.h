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

// A customer found in an external customer register.
struct CustomerExternal {
    QString address;
    QString city;
    QString companyName;
    QString countryCode;
    api::DateTime createdAt;
    QString customerUid;
    CustomerTypeENUM customerType = CustomerTypeENUM::unknown;
    QString email;
    QString externalId;
    QString firstname;
    api::DateTime lastModifiedAt;
    QString lastname;
    QString mobile;
    QString postalCode;
    QString pricelistUid;
    QString vatNumber;
    QString origin;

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
