#pragma once

#include <QList>

#include "data/models/product_group/product_group_report_turnover.h"
#include "data/models/reports/report_turnover_total.h"

namespace tallyra::api {
struct TurnoverResponseProductGroup;
}

namespace tallyra {

// The turnover of a store's product groups (the root groups or the subgroups of one group) with
// the period that was asked for.
struct ProductGroupTurnoverResponse {
    QList<ProductGroupReportTurnover> items;
    // Without a period.
    ReportTurnoverTotal total;
    api::DateTime toDate;
    api::DateTime fromDate;

    static ProductGroupTurnoverResponse fromTallyraCore(const api::TurnoverResponseProductGroup& wire,
                                                        const api::DateTime& fromDate, const api::DateTime& toDate);

    bool operator==(const ProductGroupTurnoverResponse&) const = default;
};

} // namespace tallyra
