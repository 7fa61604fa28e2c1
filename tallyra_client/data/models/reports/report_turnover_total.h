#pragma once

#include <QtGlobal>
#include <cstddef>
#include <optional>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ReportTurnoverTotalSchema;
}

namespace tallyra {

// The totals of a turnover report as the backend sends them; amounts in minor units. The period is
// the one the caller asked for, where a report carries it.
struct ReportTurnoverTotal {
    qint64 costAmount = 0;
    qint64 count = 0;
    qint64 orderCount = 0;
    qint64 discountAmount = 0;
    qint64 revenueAmount = 0;
    qint64 revenuePercent = 0;
    qint64 turnoverAmount = 0;
    std::optional<api::DateTime> fromDate;
    std::optional<api::DateTime> toDate;

    static ReportTurnoverTotal fromTallyraCore(const api::ReportTurnoverTotalSchema& wire,
                                               std::optional<api::DateTime> fromDate = std::nullopt,
                                               std::optional<api::DateTime> toDate = std::nullopt);

    bool operator==(const ReportTurnoverTotal&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ReportTurnoverTotal& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
