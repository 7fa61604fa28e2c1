#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderHandlingResponseSchema;
struct OrderHandlingCreateRequestSchema;
struct OrderHandlingUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// A handling attached to one order, with its own state.
struct OrderHandling {
    bool active = false;
    api::DateTime createdAt;
    QString createdBy;
    QString description;
    QString handlingUid;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString name;
    QString orderHandlingUid;
    HandlingStateENUM state = HandlingStateENUM::unknown;

    static OrderHandling fromTallyraCore(const api::OrderHandlingResponseSchema& wire);

    bool operator==(const OrderHandling&) const = default;
    std::size_t hash() const;
};

// Attaches a handling to an order.
struct OrderHandlingCreate {
    QString handlingUid;
    // The client-made uid of the handling on the order, kept across every try of the same input.
    std::optional<QString> orderHandlingUid{};

    api::OrderHandlingCreateRequestSchema toTallyraCore() const;

    bool operator==(const OrderHandlingCreate&) const = default;
};

// Moves an order handling to another state.
struct OrderHandlingUpdateRequest {
    HandlingStateENUM state = HandlingStateENUM::unknown;

    api::OrderHandlingUpdateRequestSchema toTallyraCore() const;

    bool operator==(const OrderHandlingUpdateRequest&) const = default;
};

} // namespace tallyra
