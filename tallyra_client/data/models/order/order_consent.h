#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"

namespace tallyra::api {
struct OrderConsentResponseSchema;
struct OrderConsentListResponse;
} // namespace tallyra::api

namespace tallyra {

// The state of one consent that an order line needs.
struct OrderConsent {
    QString orderItemUid;
    QString sku;
    OrderConsentENUM type = OrderConsentENUM::unknown;
    OrderConsentResponseTypeENUM status = OrderConsentResponseTypeENUM::unknown;

    static OrderConsent fromTallyraCore(const api::OrderConsentResponseSchema& wire);

    bool operator==(const OrderConsent&) const = default;
    std::size_t hash() const;
};

// The consents of an order's lines.
struct OrderConsentListResponse {
    QList<OrderConsent> items;

    static OrderConsentListResponse fromTallyraCore(const api::OrderConsentListResponse& wire);

    // Every consent accepted (also when there are none).
    bool allConsentsAccepted() const;

    bool operator==(const OrderConsentListResponse&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
