#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/models/tallyra_user.h"
#include "features/report/turnover/shared/turnover_backend.h"
#include "features/report/turnover/shared/turnover_drilldown_state.h"

namespace tallyra {

// The levels below a tab's first one: the product groups, their products, the orders of a product
// and one order. One request counter per controller, shared by every level: only the answer of
// the request started last is published; a closed controller publishes nothing.
template <class State>
class TurnoverDrilldownCubit : public Cubit<State> {
public:
    // Each completes once the load has published its last state; none fails.
    QCoro::Task<void> getReportForProductGroups(QString label, QString productGroupUid, bool addBreadcrumb = true);
    QCoro::Task<void> getReportForProducts(QString label, QString productGroupUid, bool addBreadcrumb = true);
    QCoro::Task<void> getReportForOrders(QString productGroupUid, QString label, QString productUid,
                                         bool addBreadcrumb = true);
    QCoro::Task<void> getOrder(QString label, QString orderUid);

    // A tap on a column heading: the kept rows sorted anew, no request.
    virtual void onSortChanged(TurnoverReportSortField field);
    // One level back; nothing on the first level.
    QCoro::Task<void> onGoToPreviousBreadcrumb();
    virtual QCoro::Task<void> onReportItemTapped(TurnoverReportItem item) = 0;
    virtual QCoro::Task<void> onBreadcrumbTapped(TurnoverReportBreadcrumb breadcrumb, int index) = 0;

    int activeRequestContext() const { return m_activeRequestContext; }
    const QList<TurnoverReport>& cachedReports() const { return m_cachedReports; }

protected:
    TurnoverDrilldownCubit(TurnoverBackend backend, TallyraUser user, State initial);

    // The store of the requests below the first level; none fails the load.
    virtual std::optional<QString> requestStoreUid() const = 0;
    // The seller whose sales are counted; none for all.
    virtual std::optional<QString> sellerFilter() const = 0;

    // A row below the first level tapped: a product group opens its groups or its products, a
    // product its orders, an order row (rowsAreOrders) the order. Nothing for a first-level row.
    QCoro::Task<void> openDrilldownRow(TurnoverReportItem item, bool rowsAreOrders);
    // A breadcrumb of a product group or a product tapped: that level read again, no breadcrumb added.
    QCoro::Task<void> reopenDrilldownCrumb(TurnoverReportBreadcrumb breadcrumb);

    int invalidateActiveRequestContext() { return ++m_activeRequestContext; }
    bool isLatest(int request) const { return request == m_activeRequestContext && !this->isClosed(); }
    QList<TurnoverReport> applyAndCacheSort(QList<TurnoverReport> rows);
    QList<TurnoverReportBreadcrumb> buildBreadcrumbs(bool add, TurnoverReportBreadcrumb breadcrumb) const;
    // The range's ends as sent; none while one is missing.
    std::optional<std::pair<api::DateTime, api::DateTime>> requestRange() const;

    template <class Answer>
    using ReportRead = std::function<QCoro::Task<Answer>(QString storeUid, api::DateTime from, api::DateTime to)>;
    // The steps every report load runs: a new request number, in progress, the read, then the rows
    // with the breadcrumb appended when add is true, or status error; nothing when overtaken.
    template <class Answer>
    QCoro::Task<void> runReportLoad(ReportRead<Answer> read, std::function<QList<TurnoverReport>(const Answer&)> build,
                                    QString nameColumnLabel, TurnoverReportBreadcrumb breadcrumb, bool add);

    TurnoverBackend m_backend;
    TallyraUser m_user;
    std::optional<TurnoverReportItem> m_selectedItem;
    std::optional<QString> m_selectedProductGroupUid;
    QList<TurnoverReport> m_cachedReports;

private:
    int m_activeRequestContext = 0;
};

} // namespace tallyra
