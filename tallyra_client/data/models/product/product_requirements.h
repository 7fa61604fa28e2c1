#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace tallyra::api {
struct ProductRequirementResponseSchema;
}

namespace tallyra {

// What an order must hold before the product can be sold on it.
struct ProductRequirements {
    bool requireCustomer = false;
    bool requireCustomerMobile = false;
    bool requireCustomerEmail = false;
    bool requireCustomerDeliveryAddress = false;
    // The label of a reference the seller must give on the order line.
    std::optional<QString> orderItemReference;

    static ProductRequirements fromTallyraCore(const api::ProductRequirementResponseSchema& wire);

    bool operator==(const ProductRequirements&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductRequirements& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
