#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct OrderProductLinePropertySchema;
}

namespace tallyra {

// A key-value property sent with an order line.
struct OrderProductLineProperty {
    QString key;
    QString value;

    api::OrderProductLinePropertySchema toTallyraCore() const;

    bool operator==(const OrderProductLineProperty&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderProductLineProperty& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
