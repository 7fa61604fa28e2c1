#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct OrderCustomerContactResponseSchema;
}

namespace tallyra {

// The contact person of the order's customer; its uid is empty when none is chosen.
struct OrderCustomerContact {
    QString firstname;
    QString lastname;
    QString email;
    QString mobile;
    QString displayName;
    QString customerContactUid;

    static OrderCustomerContact fromTallyraCore(const api::OrderCustomerContactResponseSchema& wire);

    bool operator==(const OrderCustomerContact&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderCustomerContact& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
