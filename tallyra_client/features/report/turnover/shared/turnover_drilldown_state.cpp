#include "features/report/turnover/shared/turnover_drilldown_state.h"

#include <cstdlib>

namespace tallyra {

namespace {

qint64 sumOf(const QList<TurnoverReport>& reports, qint64 TurnoverReport::*field)
{
    qint64 sum = 0;
    for (const TurnoverReport& r : reports)
        sum += r.*field;
    return sum;
}

} // namespace

void TurnoverReportBaseState::applyBase(const TurnoverStateChanges& c)
{
    status = c.status.value_or(status);
    dateRange = c.dateRange.value_or(dateRange);
    if (c.breadcrumbs)
        breadcrumbs = *c.breadcrumbs;
    if (c.reports)
        reports = *c.reports;
    total = Wrapped<ReportTurnoverTotal>::apply(c.total, total);
    reportNameColumnLabel = c.reportNameColumnLabel.value_or(reportNameColumnLabel);
    if (c.order)
        order = *c.order;
    // Every publication that does not itself open an order leaves the order details.
    showOrderDetails = c.showOrderDetails.value_or(false);
    sortField = c.sortField.value_or(sortField);
    sortDirection = c.sortDirection.value_or(sortDirection);
}

TurnoverReportStoresState TurnoverReportStoresState::copyWith(const TurnoverStateChanges& c) const
{
    TurnoverReportStoresState next = *this;
    next.applyBase(c);
    return next;
}

TurnoverReportSellersState TurnoverReportSellersState::copyWith(const TurnoverStateChanges& c) const
{
    TurnoverReportSellersState next = *this;
    next.applyBase(c);
    next.query = c.query.value_or(query);
    next.selectedStoreUid = c.selectedStoreUid.value_or(selectedStoreUid);
    return next;
}

qint64 TurnoverReportSellersState::sellerLevelTotalOrderCount() const
{
    return sumOf(reports, &TurnoverReport::quantity);
}

qint64 TurnoverReportSellersState::sellerLevelTotalTurnoverAmount() const
{
    return sumOf(reports, &TurnoverReport::turnover);
}

qint64 TurnoverReportSellersState::sellerLevelTotalRevenueAmount() const
{
    return sumOf(reports, &TurnoverReport::revenue);
}

qint64 TurnoverReportSellersState::sellerLevelTotalDiscountAmount() const
{
    return sumOf(reports, &TurnoverReport::discount);
}

qint64 TurnoverReportSellersState::sellerLevelTotalCostAmount() const { return sumOf(reports, &TurnoverReport::cost); }

qint64 TurnoverReportSellersState::_sellerLevelTotalVatAmount() const
{
    qint64 sum = 0;
    for (const auto& r : reports)
        if (const auto* seller = std::get_if<TenantUserReportTurnover>(&r.item))
            sum += seller->vatAmount;
    return sum;
}

qint64 TurnoverReportSellersState::sellerLevelTotalRevenuePercent() const
{
    // In integers: a floating-point quotient can land a hair short of a half.
    const qint64 net = sellerLevelTotalTurnoverAmount() - _sellerLevelTotalVatAmount();
    if (net == 0)
        return 0;
    const qint64 scaled = sellerLevelTotalRevenueAmount() * 10000;
    const qint64 quotient = scaled / net;
    const qint64 rest = scaled % net;
    if (2 * std::llabs(rest) < std::llabs(net))
        return quotient;
    return (scaled < 0) != (net < 0) ? quotient - 1 : quotient + 1;
}

} // namespace tallyra
