#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <variant>

#include "core/lists/sort_direction.h"
#include "data/models/product_group/product_group_report_turnover.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/reports/tenant_user_report_turnover.h"
#include "data/models/reports/turnover_response.h"

namespace tallyra {

struct ProductGroupTurnoverResponse;

// The record a turnover row was made from; a tapped row hands it to its controller.
using TurnoverReportItem =
    std::variant<StoreReportTurnover, ProductGroupReportTurnover, TurnoverResponseItem, TenantUserReportTurnover>;

// One row of a turnover table at any level; amounts in hundredths, revenuePercent in hundredths
// of a percent.
struct TurnoverReport {
    TurnoverReportItem item;
    QString name;
    qint64 turnover = 0;
    qint64 revenue = 0;
    qint64 revenuePercent = 0;
    qint64 discount = 0;
    qint64 cost = 0;
    qint64 quantity = 0;

    bool operator==(const TurnoverReport&) const = default;
};

QList<TurnoverReport> reportsFromTurnoverResponseStores(const StoreTurnoverResponse& answer);
QList<TurnoverReport> reportFromTurnoverResponseProductGroups(const ProductGroupTurnoverResponse& answer);
// Products or orders.
QList<TurnoverReport> reportFromTurnoverResponse(const TurnoverResponse& answer);
// A seller's quantity is the order count, which arrives in hundredths: 250 is 2.
QList<TurnoverReport> reportsFromTurnoverResponseUsers(const TenantUserReportTurnoverResponse& answer);

enum class TurnoverReportSortField { name, turnover, revenue, revenuePercent, discount, cost, quantity };
// none keeps the backend's order.
enum class TurnoverReportSortDirection { none, ascending, descending };

// A sorted copy; equal values keep their order in both directions, names compare by lower case.
QList<TurnoverReport> sortTurnoverReports(const QList<TurnoverReport>& rows, TurnoverReportSortField field,
                                          TurnoverReportSortDirection direction);
// What a tap on a column heading selects: name starts ascending, the others descending, the
// second tap turns, the third goes back to the backend's order.
std::pair<TurnoverReportSortDirection, TurnoverReportSortField>
nextSortAfterTap(TurnoverReportSortDirection currentDirection, TurnoverReportSortField currentField,
                 TurnoverReportSortField tappedField);
HeaderSortStateENUM headerSortStateFor(TurnoverReportSortField columnField,
                                       TurnoverReportSortDirection currentDirection,
                                       TurnoverReportSortField currentField);

} // namespace tallyra
