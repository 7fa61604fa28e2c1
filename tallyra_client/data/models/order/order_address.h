#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/customer_enums.h"

namespace tallyra::api {
struct OrderAddressResponseSchema;
}

namespace tallyra {

// The customer's address on an order.
struct OrderAddress {
    QString firstname;
    QString lastname;
    QString companyName;
    QString address;
    QString postalCode;
    QString city;
    QString mobile;
    std::optional<QString> email;
    std::optional<QString> vatNumber;
    QString countryCode;
    QString displayName;

    static OrderAddress fromTallyraCore(const api::OrderAddressResponseSchema& wire);

    // Every text blank after trimming; e-mail and VAT number (untrimmed) absent or empty.
    bool isEmpty() const;
    // Street line, postal code and city on one line.
    QString displayAddress() const;
    // A company when it has a company name, else a person.
    CustomerTypeENUM type() const;

    // The fields copyWith may change; an absent one keeps its value.
    struct Changes {
        std::optional<QString> firstname;
        std::optional<QString> lastname{};
        std::optional<QString> companyName{};
        std::optional<QString> address{};
        std::optional<QString> postalCode{};
        std::optional<QString> city;
        std::optional<QString> mobile;
        std::optional<QString> email;
    };
    // The VAT number, country and display name always stay.
    OrderAddress copyWith(const Changes& changes) const;

    bool operator==(const OrderAddress&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderAddress& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
