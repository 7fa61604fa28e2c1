#pragma once

#include <QtGlobal>
#include <cstddef>

namespace tallyra::api {
struct OrderTotalsResponseSchema;
struct OrderSettlementTotalsSchema;
} // namespace tallyra::api

namespace tallyra {

// The totals of an order as the backend computed them: minor units, the percentage in
// hundredths of a percent.
struct OrderTotals {
    qint64 subtotal = 0;
    qint64 costTotal = 0;
    qint64 grandTotal = 0;
    qint64 totalDiscount = 0;
    qint64 grossProfitAmount = 0;
    qint64 grossProfitPercentage = 0;

    static OrderTotals fromTallyraCore(const api::OrderTotalsResponseSchema& wire);

    bool operator==(const OrderTotals&) const = default;
    std::size_t hash() const;
};

// Where the settling of an order stands. Minor units.
struct OrderSettlementTotals {
    qint64 change = 0;
    qint64 remaining = 0;
    qint64 remainingRounded = 0;
    qint64 remainingPrePayment = 0;
    qint64 totals = 0;

    static OrderSettlementTotals fromTallyraCore(const api::OrderSettlementTotalsSchema& wire);

    bool operator==(const OrderSettlementTotals&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
