#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/customer_enums.h"

namespace tallyra::api {
struct CustomerAddressResponseSchema;
}

namespace tallyra {

struct OrderAddressCreate;

// A saved delivery or invoice address of a customer.
struct CustomerAddress {
    QString address;
    QString city;
    QString companyName;
    QString firstname;
    QString lastname;
    QString countryCode;
    QString email;
    QString phone;
    QString postalCode;
    CustomerAddressTypeENUM type = CustomerAddressTypeENUM::unknown;
    QString customerAddressUid;
    // A name the user gave the address.
    QString displayName;

    static CustomerAddress fromTallyraCore(const api::CustomerAddressResponseSchema& wire);

    // Street, postal code and city on one line.
    QString displayAddress() const;
    // The given name, else the company, else the person's name.
    QString displayTitle() const;
    // As an order's address: the phone as its mobile, no VAT number.
    OrderAddressCreate toOrderAddressCreate() const;

    bool operator==(const CustomerAddress&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerAddress& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
