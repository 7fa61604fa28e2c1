#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"

namespace tallyra::api {
struct ExternalIdSchema;
}

namespace tallyra {

// An id of the order in another system.
struct OrderExternalId {
    QString key;
    // Empty when the backend sends none.
    QString label;
    QString value;
    ExternalIdVisibilityENUM visibility = ExternalIdVisibilityENUM::unknown;

    static OrderExternalId fromTallyraCore(const api::ExternalIdSchema& wire);

    QString displayLabel() const { return label.isEmpty() ? key : label; }

    bool operator==(const OrderExternalId&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderExternalId& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
