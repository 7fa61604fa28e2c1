#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/customer_enums.h"

namespace tallyra::api {
struct CustomerContactExtensionResponseSchema;
struct CustomerExtensionResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// An extension switched on for a customer; the client knows only the two-invoice service.
struct CustomerExtension {
    CustomerExtensionCodeENUM extensionCode = CustomerExtensionCodeENUM::unknown;
    QString organizationUid;

    static CustomerExtension fromTallyraCore(const api::CustomerExtensionResponseSchema& wire);

    bool operator==(const CustomerExtension&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerExtension& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// An extension that a contact person has with a customer.
struct CustomerContactExtension {
    CustomerExtensionCodeENUM extensionCode = CustomerExtensionCodeENUM::unknown;
    QString organizationUid;

    static CustomerContactExtension fromTallyraCore(const api::CustomerContactExtensionResponseSchema& wire);

    bool operator==(const CustomerContactExtension&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CustomerContactExtension& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
