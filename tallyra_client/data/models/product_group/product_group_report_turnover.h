#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct ReportTurnoverProductGroupResponseSchema;
}

namespace tallyra {

// One product group's row of the turnover report. The amounts are in minor units; count and
// revenuePercent carry the backend's values.
struct ProductGroupReportTurnover {
    qint64 costAmount = 0;
    qint64 count = 0;
    qint64 discountAmount = 0;
    bool hasChildren = false;
    QString productGroupUid;
    qint64 revenueAmount = 0;
    qint64 revenuePercent = 0;
    // The group's name.
    QString text;
    qint64 turnoverAmount = 0;

    static ProductGroupReportTurnover fromTallyraCore(const api::ReportTurnoverProductGroupResponseSchema& wire);

    bool operator==(const ProductGroupReportTurnover&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductGroupReportTurnover& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
