/*
 * Declares a plain value for a handling action on an order line, filled from the wire struct and
 * usable as a hash key.
 */
#pragma once

#include <QString>
#include <cstddef>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderItemActionResponseSchema;
}

namespace tallyra {

// A handling action done on an order line.
struct OrderItemAction {
    QString comment;
    api::DateTime createdAt;
    QString createdBy;
    QString handlingActionUid;
    QString handlingActionName;
    QString handlingDescription;
    QString handlingUid;
    QString handlingName;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString orderHandlingActionUid;

    static OrderItemAction fromTallyraCore(const api::OrderItemActionResponseSchema& wire);

    // Compares the timestamps too, so an action with a later lastModifiedAt is a different value.
    bool operator==(const OrderItemAction&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderItemAction& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
