#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderDiscountResponseSchema;
}

namespace tallyra {

// A discount on an order or on some of its lines.
struct OrderDiscount {
    QString orderDiscountUid;
    QString discountCode;
    DiscountTypeENUM type = DiscountTypeENUM::unknown;
    // As the backend gives it: minor units for an amount, hundredths of a percent for a percentage.
    qint64 amount = 0;
    QString name;
    DiscountOriginENUM origin = DiscountOriginENUM::unknown;
    api::DateTime validTo;
    qint64 maxUsage = 0;
    QList<QString> productSkus;
    // The lines the discount applies to.
    QList<QString> orderItemUids;
    QString externalTransactionId;
    DiscountScopeENUM scope = DiscountScopeENUM::unknown;
    QString discountReasonCode;
    QString discountReference;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString campaignUid;

    static OrderDiscount fromTallyraCore(const api::OrderDiscountResponseSchema& wire);

    bool isCampaign() const { return origin == DiscountOriginENUM::campaign; }

    bool operator==(const OrderDiscount&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderDiscount& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
