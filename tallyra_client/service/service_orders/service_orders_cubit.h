#pragma once

// The workshop's table of cases of all stores: one page at a time from the all-stores search,
// the page size from the table's rows, the filter's edits and list choices settling 200 ms
// before the list is read again, and never two reads at once.

#include <QList>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/completer.h"
#include "core/state/debouncer.h"
#include "core/time/date_utils.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"
#include "service/service_orders/service_orders_filter.h"

namespace tallyra {

using ServiceOrdersState = PaginationSearchState<ServiceOrder, ServiceOrderListResponse, ServiceOrdersFilter>;

class ServiceOrdersCubit final
    : public PaginationSearchCubit<ServiceOrder, ServiceOrderListResponse, ServiceOrdersFilter> {
public:
    using Base = PaginationSearchCubit<ServiceOrder, ServiceOrderListResponse, ServiceOrdersFilter>;
    // Told the refusal's text when the backend refuses the search with 403.
    using SearchForbidden = std::function<void(const QString& message)>;

    // Reads nothing: the first read starts when the table reports its height.
    static std::shared_ptr<ServiceOrdersCubit> create(SearchForbidden onSearchForbidden, ServiceRepository repository,
                                                      TallyraUser user);
    ServiceOrdersCubit(SearchForbidden onSearchForbidden, ServiceRepository repository, TallyraUser user);

    const ServiceOrdersFilter& filter() const { return state().filter; }
    const TallyraUser& user() const { return m_user; }

    // The search of the current filter and query, in the tenant's zone.
    ServiceOrderSearch currentSearch() const;

    // Submits a search text: read at once, or held until the running read ended.
    QCoro::Task<void> onQuerySubmitted(QString query, std::optional<qint64> pageNumber = std::nullopt);
    QCoro::Task<void> onResetSearch();
    QCoro::Task<void> onFetchInitialPage();
    QCoro::Task<void> onRefreshCurrentPage();
    QCoro::Task<void> onFetchNextPage();
    QCoro::Task<void> onFetchPreviousPage();
    // The rows that fit in the table; the first report reads, later ones count only after a
    // layout swap.
    QCoro::Task<void> onSetPageSize(int rows);
    // A click on a sortable header: the same key ascending turns descending, else ascending.
    void onSortChanged(ServiceOrderSortByENUM sortBy);
    // The saved lists were read again.
    void onSavedListsChanged(const QList<ServiceSavedList>& savedLists);
    // The filter dialog closed: settle now.
    QCoro::Task<void> onFilterChangesFlushed();

    void onFilterChanged(ServiceOrdersFilter filter);
    // The user's initial filter with the current sort; the query stays.
    void onFilterReset();
    void onSerialChanged(const QString& text);
    void onClaimNumberChanged(const QString& text);
    void onExternalSalesOrderNumberChanged(const QString& text);
    void onExternalServiceNumberChanged(const QString& text);
    void onOverdueChanged(bool overdue);
    void onInTransitChanged(bool inTransit);
    void onCreatedAtChanged(const std::optional<DateRange>& range);
    void onReadyAtEstimateChanged(const std::optional<DateRange>& range);
    void onFinishedAtChanged(const std::optional<DateRange>& range);
    // Open only drops the finished states and statuses from the filter.
    void onOpenChanged(bool open, const QList<QString>& finishedStatusUids);
    // At most one answer per field: another value replaces it, the same one removes it.
    void onAnswerToggled(const QString& fieldKey, const QString& value);
    void onAnswersCleared();
    void onAssignedUserToggled(const QString& assignedUserUid, bool selected);
    void onProductToggled(bool selected, const QString& productUid);

    void onStoreToggled(const QString& storeUid, bool checked);
    void onStoresCleared();
    void onCaseStoreToggled(bool checked, const QString& storeUid);
    // No case store: all stores.
    void onAllCaseStoresSelected();
    void onWorkshopStoreToggled(const QString& storeUid, bool checked);
    void onWorkshopStoresCleared();
    void onLocationStoreToggled(const QString& storeUid, bool checked);
    void onLocationStoresCleared();
    void onCreatedFromStoreToggled(const QString& storeUid, bool checked);
    void onCreatedFromStoresCleared();
    void onCoverageToggled(bool checked, ServiceOrderCoverageENUM coverage);
    void onCoveragesCleared();
    void onPaymentStateToggled(bool checked, ServiceOrderPaymentStateENUM paymentState);
    void onPaymentStatesCleared();
    void onPriorityToggled(bool checked, PriorityENUM priority);
    void onPrioritiesCleared();
    void onServiceJobTypeToggled(bool checked, const QString& serviceJobTypeUid);
    void onServiceJobTypesCleared();
    void onServiceStateToggled(bool checked, ServiceStateENUM serviceState);
    void onServiceStatesCleared();
    void onServiceStatusToggled(bool checked, const QString& serviceStatusUid);
    void onServiceStatusesCleared();
    void onServiceTypeToggled(bool checked, const QString& serviceTypeUid);
    void onServiceTypesCleared();

    // List choices: the filter and the query change together.
    void onBuiltInListSelected(ServiceBuiltInListENUM list, bool hasExternalWorkshops,
                               const QList<QString>& otherStoreUids);
    // None: the shown saved list is gone.
    void onSavedListSelected(const std::optional<ServiceSavedList>& savedList);
    void onOwnListSelected();
    void onOpenStateSelected(ServiceStateENUM state);
    void onInitialListSelected();
    // The page swapped the table's layout: its next height report is taken.
    bool onListLayoutReplaced();

    void close() override;

protected:
    QCoro::Task<ServiceOrderListResponse> fetchQuery(qint64 pageNumber, std::optional<QString> query) override;

private:
    QCoro::Task<void> fetchPage(qint64 pageNumber, QString query);
    // Completes with the first state not reading (or at once), or when the controller closes.
    QCoro::Task<void> firstStateNotReading();
    QCoro::Task<void> onFilterChangeSettled();
    QCoro::Task<void> onPageSizeShrunk();
    bool readRowsFit() const;
    void applyFilter(ServiceOrdersFilter filter);
    void applySelection(ServiceOrdersFilter filter, QString query);
    void settleLater();
    ServiceOrdersFilter initialFilterKeepingSort() const;
    QTimeZone zone() const;
    void publish(ServiceOrdersState next) { this->emit(std::move(next)); }

    TallyraUser m_user;
    ServiceRepository m_repository;
    SearchForbidden m_onSearchForbidden;
    SearchDebouncer m_debouncer;
    std::optional<ServiceOrdersFilter> m_fetchedFilter;
    std::optional<QString> m_fetchedQuery;
    bool m_pageSizeSet = false;
    bool m_layoutReplaced = false;
    std::optional<int> m_pendingPageSize;
    // Waiters for a state that is not reading.
    QList<Completer<bool>> m_notReadingWaiters;
};

} // namespace tallyra
