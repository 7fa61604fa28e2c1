#include "features/report/turnover/shared/turnover_report.h"

#include <algorithm>
#include <vector>

#include "data/models/reports/product_group_turnover_response.h"

namespace tallyra {

namespace {

template <class Record>
TurnoverReport turnoverRowOf(const Record& r, QString name, qint64 quantity)
{
    return {
        r,       std::move(name), r.turnoverAmount, r.revenueAmount, r.revenuePercent, r.discountAmount, r.costAmount,
        quantity};
}

// One row a record, named by its member name; its quantity is count in units of countUnit.
template <class Record>
QList<TurnoverReport> turnoverRowsOf(const QList<Record>& records, QString Record::*name, qint64 Record::*count,
                                     qint64 countUnit = 1)
{
    QList<TurnoverReport> rows;
    rows.reserve(records.size());
    for (const Record& r : records)
        rows.append(turnoverRowOf(r, r.*name, r.*count / countUnit));
    return rows;
}

qint64 sortValueOf(const TurnoverReport& r, TurnoverReportSortField field)
{
    switch (field) {
    case TurnoverReportSortField::turnover:
        return r.turnover;
    case TurnoverReportSortField::revenue:
        return r.revenue;
    case TurnoverReportSortField::revenuePercent:
        return r.revenuePercent;
    case TurnoverReportSortField::discount:
        return r.discount;
    case TurnoverReportSortField::cost:
        return r.cost;
    case TurnoverReportSortField::quantity:
        return r.quantity;
    case TurnoverReportSortField::name:
        break;
    }
    return 0;
}

// Code unit by code unit, no locale rules.
int compareTurnoverRows(const TurnoverReport& a, const TurnoverReport& b, TurnoverReportSortField field)
{
    if (field == TurnoverReportSortField::name)
        return a.name.toLower().compare(b.name.toLower(), Qt::CaseSensitive);
    const qint64 x = sortValueOf(a, field);
    const qint64 y = sortValueOf(b, field);
    return x < y ? -1 : (x > y ? 1 : 0);
}

TurnoverReportSortDirection firstDirectionOf(TurnoverReportSortField field)
{
    return field == TurnoverReportSortField::name ? TurnoverReportSortDirection::ascending
                                                  : TurnoverReportSortDirection::descending;
}

} // namespace

QList<TurnoverReport> reportsFromTurnoverResponseStores(const StoreTurnoverResponse& answer)
{
    return turnoverRowsOf(answer.stores, &StoreReportTurnover::name, &StoreReportTurnover::count);
}

QList<TurnoverReport> reportFromTurnoverResponseProductGroups(const ProductGroupTurnoverResponse& answer)
{
    return turnoverRowsOf(answer.items, &ProductGroupReportTurnover::text, &ProductGroupReportTurnover::count);
}

QList<TurnoverReport> reportFromTurnoverResponse(const TurnoverResponse& answer)
{
    return turnoverRowsOf(answer.items, &TurnoverResponseItem::text, &TurnoverResponseItem::count);
}

QList<TurnoverReport> reportsFromTurnoverResponseUsers(const TenantUserReportTurnoverResponse& answer)
{
    return turnoverRowsOf(answer.items, &TenantUserReportTurnover::displayName, &TenantUserReportTurnover::orderCount,
                          100);
}

QList<TurnoverReport> sortTurnoverReports(const QList<TurnoverReport>& rows, TurnoverReportSortField field,
                                          TurnoverReportSortDirection direction)
{
    if (direction == TurnoverReportSortDirection::none)
        return rows;
    std::vector<qsizetype> order(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        order[std::size_t(i)] = i;
    const bool descending = direction == TurnoverReportSortDirection::descending;
    // Names are lowered once, not at every comparison.
    std::vector<QString> lowered;
    if (field == TurnoverReportSortField::name) {
        lowered.reserve(order.size());
        for (const TurnoverReport& r : rows)
            lowered.push_back(r.name.toLower());
    }
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = lowered.empty() ? compareTurnoverRows(rows[a], rows[b], field)
                                      : lowered[std::size_t(a)].compare(lowered[std::size_t(b)], Qt::CaseSensitive);
        if (c == 0)
            return a < b;
        return descending ? c > 0 : c < 0;
    });
    QList<TurnoverReport> sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order)
        sorted.append(rows[i]);
    return sorted;
}

std::pair<TurnoverReportSortDirection, TurnoverReportSortField>
nextSortAfterTap(TurnoverReportSortDirection currentDirection, TurnoverReportSortField currentField,
                 TurnoverReportSortField tappedField)
{
    const TurnoverReportSortDirection first = firstDirectionOf(tappedField);
    if (tappedField != currentField || currentDirection == TurnoverReportSortDirection::none)
        return {first, tappedField};
    if (currentDirection == first)
        return {first == TurnoverReportSortDirection::ascending ? TurnoverReportSortDirection::descending
                                                                : TurnoverReportSortDirection::ascending,
                tappedField};
    return {TurnoverReportSortDirection::none, tappedField};
}

HeaderSortStateENUM headerSortStateFor(TurnoverReportSortField columnField,
                                       TurnoverReportSortDirection currentDirection,
                                       TurnoverReportSortField currentField)
{
    if (currentDirection == TurnoverReportSortDirection::none || columnField != currentField)
        return HeaderSortStateENUM::none;
    return currentDirection == TurnoverReportSortDirection::ascending ? HeaderSortStateENUM::ascending
                                                                      : HeaderSortStateENUM::descending;
}

} // namespace tallyra
