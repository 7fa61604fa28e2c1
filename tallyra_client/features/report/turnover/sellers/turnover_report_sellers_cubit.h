/*
 * Extends the shared drill-down with a seller level on top, for a single store. Seller rows are
 * searched and sorted from a local cache, while deeper levels reuse the base class, which learns
 * the store and seller through two overridden hooks. Instances come from create(), since the
 * constructor is private.
 */
#pragma once

#include <memory>

#include "features/report/turnover/shared/turnover_drilldown_cubit.h"

namespace tallyra {

// The sellers tab: the sellers of one store, searched by name, then one seller's drill-down.
class TurnoverReportSellersCubit : public TurnoverDrilldownCubit<TurnoverReportSellersState> {
public:
    // Starts onGetSellersTurnover at once.
    static std::shared_ptr<TurnoverReportSellersCubit> create(TurnoverBackend backend, TurnoverReportBasisENUM basis,
                                                              QString storeUid, TallyraUser user);

    const QString& selectedStoreUid() const { return state().selectedStoreUid; }
    const std::optional<QString>& selectedTenantUserUid() const { return m_selectedTenantUserUid; }

    // Also serves as the way back to the top: on success it resets the breadcrumbs and the query.
    QCoro::Task<void> onGetSellersTurnover();
    // Filters the seller rows; nothing below the seller level.
    void onQueryChanged(const QString& text);
    void onSortChanged(TurnoverReportSortField field) override;
    QCoro::Task<void> onReportItemTapped(TurnoverReportItem item) override;
    // Reads the seller from m_selectedTenantUserUid, which must be set first; name is only the
    // crumb's label. Pass false for addBreadcrumb when the seller's crumb is already in the path.
    QCoro::Task<void> getReportForRootProductGroups(QString name, bool addBreadcrumb = true);
    QCoro::Task<void> onBreadcrumbTapped(TurnoverReportBreadcrumb breadcrumb, int index) override;
    QCoro::Task<void> onDateRangeChanged(DateRange range);
    QCoro::Task<void> onStoreChanged(QString storeUid);

protected:
    std::optional<QString> requestStoreUid() const override { return state().selectedStoreUid; }
    std::optional<QString> sellerFilter() const override { return m_selectedTenantUserUid; }

private:
    TurnoverReportSellersCubit(TurnoverBackend backend, TurnoverReportBasisENUM basis, QString storeUid,
                               TallyraUser user);
    // An absent argument means the value in the current state.
    QList<TurnoverReport>
    _filteredAndSortedSellers(std::optional<QString> query = std::nullopt,
                              std::optional<TurnoverReportSortField> field = std::nullopt,
                              std::optional<TurnoverReportSortDirection> direction = std::nullopt) const;

    std::optional<QString> m_selectedTenantUserUid;
    // The unfiltered sellers of the last successful load, or rows taken over by onQueryChanged.
    // Empty after a store change until either happens.
    std::optional<QList<TurnoverReport>> m_cachedSellers;
};

} // namespace tallyra
