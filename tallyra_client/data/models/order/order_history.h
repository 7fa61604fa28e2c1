#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderHistoryEntryResponseSchema;
struct OrderHistoryListResponse;
} // namespace tallyra::api

namespace tallyra {

// One event of an order's history.
struct OrderHistoryEntry {
    api::DateTime occurredAt;
    QString tenantUserDisplayName;
    QString text;

    static OrderHistoryEntry fromTallyraCore(const api::OrderHistoryEntryResponseSchema& wire);

    bool operator==(const OrderHistoryEntry&) const = default;
    std::size_t hash() const;
};

// The whole history of an order, in the backend's order.
struct OrderHistoryListResponse {
    QList<OrderHistoryEntry> items;

    static OrderHistoryListResponse fromTallyraCore(const api::OrderHistoryListResponse& wire);

    // The same entries, last first.
    QList<OrderHistoryEntry> newestFirst() const;

    bool operator==(const OrderHistoryListResponse&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
