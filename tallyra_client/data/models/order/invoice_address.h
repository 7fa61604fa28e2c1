#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct InvoiceAddressResponseSchema;
}

namespace tallyra {

// The fields of an order's invoice address and of its delivery address.
#define TALLYRA_ORDER_ADDRESS_FIELDS                                                                                   \
    QString address;                                                                                                   \
    QString city;                                                                                                      \
    QString companyName;                                                                                               \
    QString countryCode;                                                                                               \
    QString email;                                                                                                     \
    QString mobile;                                                                                                    \
    QString firstname;                                                                                                 \
    QString lastname;                                                                                                  \
    QString postalCode;                                                                                                \
    QString displayName;

// The invoice address of an order.
struct InvoiceAddress {
    TALLYRA_ORDER_ADDRESS_FIELDS
    QString customerAddressUid;

    static InvoiceAddress fromTallyraCore(const api::InvoiceAddressResponseSchema& wire);

    bool operator==(const InvoiceAddress&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const InvoiceAddress& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
