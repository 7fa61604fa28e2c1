#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/payment_enums.h"
#include "core/state/async_data.h"
#include "core/state/async_status.h"
#include "core/state/wrapped.h"
#include "core/time/date_utils.h"
#include "data/models/order/order.h"
#include "data/models/reports/report_turnover_total.h"
#include "features/report/turnover/shared/turnover_report.h"

namespace tallyra {

// One step of the drill-down path; item is the record of the row whose tap led to its level
// (none for the root).
struct TurnoverReportBreadcrumb {
    enum class Kind { root, store, seller, productGroup, product, order };

    Kind kind = Kind::root;
    // The text shown: the root's label, the store's or seller's name, the group's, product's or
    // order's text.
    QString label;
    // The store's uid (store) or the seller's user uid (seller); empty for the others.
    QString uid;
    std::optional<TurnoverReportItem> item;

    static TurnoverReportBreadcrumb root(QString label) { return {Kind::root, std::move(label), {}, std::nullopt}; }
    static TurnoverReportBreadcrumb store(QString storeUid, QString storeName, std::optional<TurnoverReportItem> item)
    {
        return {Kind::store, std::move(storeName), std::move(storeUid), std::move(item)};
    }
    static TurnoverReportBreadcrumb seller(QString tenantUserUid, QString sellerName,
                                           std::optional<TurnoverReportItem> item)
    {
        return {Kind::seller, std::move(sellerName), std::move(tenantUserUid), std::move(item)};
    }
    static TurnoverReportBreadcrumb productGroup(QString label, std::optional<TurnoverReportItem> item)
    {
        return {Kind::productGroup, std::move(label), {}, std::move(item)};
    }
    static TurnoverReportBreadcrumb product(QString label, std::optional<TurnoverReportItem> item)
    {
        return {Kind::product, std::move(label), {}, std::move(item)};
    }
    static TurnoverReportBreadcrumb order(QString label, std::optional<TurnoverReportItem> item)
    {
        return {Kind::order, std::move(label), {}, std::move(item)};
    }

    bool operator==(const TurnoverReportBreadcrumb&) const = default;
};

// What a publication changes; a field not given keeps its value, except showOrderDetails, which
// becomes false unless given.
struct TurnoverStateChanges {
    std::optional<AsyncStatus> status{};
    std::optional<DateRange> dateRange{};
    std::optional<QList<TurnoverReportBreadcrumb>> breadcrumbs{};
    std::optional<QList<TurnoverReport>> reports{};
    std::optional<Wrapped<ReportTurnoverTotal>> total{};
    std::optional<QString> reportNameColumnLabel{};
    std::optional<AsyncData<Order>> order{};
    std::optional<bool> showOrderDetails{};
    std::optional<TurnoverReportSortField> sortField{};
    std::optional<TurnoverReportSortDirection> sortDirection{};
    // The sellers tab's own.
    std::optional<QString> query{};
    std::optional<QString> selectedStoreUid{};
};

// The shape both tabs share.
struct TurnoverReportBaseState {
    AsyncStatus status = AsyncStatus::idle;
    DateRange dateRange = DateRange::today();
    QList<TurnoverReportBreadcrumb> breadcrumbs;
    QList<TurnoverReport> reports;
    std::optional<ReportTurnoverTotal> total;
    QString reportNameColumnLabel;
    AsyncData<Order> order;
    bool showOrderDetails = false;
    TurnoverReportSortField sortField = TurnoverReportSortField::turnover;
    TurnoverReportSortDirection sortDirection = TurnoverReportSortDirection::none;
    TurnoverReportBasisENUM basis = TurnoverReportBasisENUM::settled;

    qint64 totalCostAmount() const { return total ? total->costAmount : 0; }
    qint64 totalDiscountAmount() const { return total ? total->discountAmount : 0; }
    qint64 totalRevenuePercent() const { return total ? total->revenuePercent : 0; }
    qint64 totalRevenueAmount() const { return total ? total->revenueAmount : 0; }
    qint64 totalTurnoverAmount() const { return total ? total->turnoverAmount : 0; }
    qint64 totalOrderCount() const { return total ? total->orderCount : 0; }
    // The pieces of the level: what its rows' quantity column counts.
    qint64 totalItemCount() const { return total ? total->count : 0; }

    bool operator==(const TurnoverReportBaseState&) const = default;

protected:
    void applyBase(const TurnoverStateChanges& c);
};

// The stores tab.
struct TurnoverReportStoresState : TurnoverReportBaseState {
    TurnoverReportStoresState copyWith(const TurnoverStateChanges& c) const;
    bool operator==(const TurnoverReportStoresState&) const = default;
};

// The sellers tab: a store and a seller search of its own.
struct TurnoverReportSellersState : TurnoverReportBaseState {
    QString query;
    QString selectedStoreUid;

    TurnoverReportSellersState copyWith(const TurnoverStateChanges& c) const;
    bool isAtSellerLevel() const
    {
        return !breadcrumbs.isEmpty() && breadcrumbs.back().kind == TurnoverReportBreadcrumb::Kind::root;
    }
    // Sums over the rows shown (after the search).
    qint64 sellerLevelTotalOrderCount() const;
    qint64 sellerLevelTotalTurnoverAmount() const;
    qint64 sellerLevelTotalRevenueAmount() const;
    qint64 sellerLevelTotalDiscountAmount() const;
    qint64 sellerLevelTotalCostAmount() const;
    // The revenue over the turnover less VAT, in hundredths of a percent, halves away from zero;
    // 0 when the turnover equals the VAT.
    qint64 sellerLevelTotalRevenuePercent() const;

    bool operator==(const TurnoverReportSellersState&) const = default;

private:
    qint64 _sellerLevelTotalVatAmount() const;
};

} // namespace tallyra
