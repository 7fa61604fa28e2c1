#pragma once

#include <memory>

#include "features/report/turnover/shared/turnover_drilldown_cubit.h"

namespace tallyra {

// The stores tab: every store's turnover, then the drill-down of one store.
class QuickTotalsCubit : public TurnoverDrilldownCubit<TurnoverReportStoresState> {
public:
    // Starts onGetStoresTurnover at once.
    static std::shared_ptr<QuickTotalsCubit> create(TurnoverBackend backend, TurnoverReportBasisENUM basis,
                                                    TallyraUser user);

    // openOwnStore: with one row, the device's own store, go on to its product groups. Going back
    // to the stores asks without it, so the store level can be seen.
    QCoro::Task<void> onGetStoresTurnover(bool openOwnStore = true);
    QCoro::Task<void> getReportForRootProductGroups(QString storeName, QString storeUid, bool addBreadcrumb = true);
    QCoro::Task<void> onDateRangeChanged(DateRange range);
    QCoro::Task<void> onReportItemTapped(TurnoverReportItem item) override;
    QCoro::Task<void> onBreadcrumbTapped(TurnoverReportBreadcrumb breadcrumb, int index) override;

    const std::optional<QString>& currentStoreUid() const { return m_currentStoreUid; }

protected:
    std::optional<QString> requestStoreUid() const override { return m_currentStoreUid; }
    std::optional<QString> sellerFilter() const override { return std::nullopt; }

private:
    QuickTotalsCubit(TurnoverBackend backend, TurnoverReportBasisENUM basis, TallyraUser user);
    std::optional<QString> m_currentStoreUid;
};

} // namespace tallyra
