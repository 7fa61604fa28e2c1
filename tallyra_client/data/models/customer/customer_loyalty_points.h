#pragma once

#include <QString>
#include <cstddef>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct CompanyRegistryLookupSchema;
struct CustomerLoyaltyPointResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A customer's loyalty point balance and the part of it that expires next.
struct CustomerLoyaltyPoints {
    QString customerUid;
    qint64 balance = 0;
    QString currency;
    qint64 expiringBalance = 0;
    api::DateTime expirationDate;

    static CustomerLoyaltyPoints fromTallyraCore(const api::CustomerLoyaltyPointResponseSchema& wire);

    bool operator==(const CustomerLoyaltyPoints&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerLoyaltyPoints& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// A company looked up in the company register by its organisation or VAT number.
struct CompanyRegistryLookup {
    QString identifier;
    QString countryCode;

    api::CompanyRegistryLookupSchema toTallyraCore() const;

    bool operator==(const CompanyRegistryLookup&) const = default;
};

} // namespace tallyra
