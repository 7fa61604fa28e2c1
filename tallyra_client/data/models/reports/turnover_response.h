#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "data/models/reports/report_turnover_total.h"

namespace tallyra::api {
struct ReportTurnoverItemSchema;
struct TurnoverResponse;
} // namespace tallyra::api

namespace tallyra {

// One product's or one order's row of the turnover report; amounts in minor units.
struct TurnoverResponseItem {
    qint64 costAmount = 0;
    qint64 count = 0;
    qint64 discountAmount = 0;
    QString id;
    qint64 revenueAmount = 0;
    qint64 revenuePercent = 0;
    QString text;
    qint64 turnoverAmount = 0;

    static TurnoverResponseItem fromTallyraCore(const api::ReportTurnoverItemSchema& wire);

    bool operator==(const TurnoverResponseItem&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const TurnoverResponseItem& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// The turnover of the products of a group, or of the orders of a product.
struct TurnoverResponse {
    QList<TurnoverResponseItem> items;
    // Without a period.
    ReportTurnoverTotal total;

    static TurnoverResponse fromTallyraCore(const api::TurnoverResponse& wire);

    bool operator==(const TurnoverResponse&) const = default;
};

} // namespace tallyra
