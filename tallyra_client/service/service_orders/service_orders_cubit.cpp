/*
 * Holds the filter, query and current page of the case search and decides when to read again.
 * Filter edits change a copy of the filter, publish it at once and start the debouncer; when that
 * runs, the settle step waits for a running read and then reads page one, unless the last read
 * already used the same filter and query. Submitted queries and paging go straight to fetchPage,
 * which publishes an in-progress list before it asks the repository. A page size that changes
 * later is held until page one is read. The coroutines keep a pointer to the object across their
 * awaits so that it outlives them.
 */
#include "service/service_orders/service_orders_cubit.h"

#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/service/service_order_search.h"
#include "data/repository/exceptions.h"
#include "service/service_orders/service_built_in_lists.h"

namespace tallyra {

namespace {

const QString kServiceOrdersCubitLog = QStringLiteral("ServiceOrdersCubit");

// Checked: the list as it is when it holds the value, else with the value at its end; not
// checked: without every member equal to the value.
template <class T>
QList<T> serviceOrdersToggled(const QList<T>& list, const T& value, bool checked)
{
    if (checked) {
        // Returning the list unchanged lets applyFilter find the filter equal, so checking a value
        // twice publishes nothing.
        if (list.contains(value))
            return list;
        QList<T> out = list;
        out.append(value);
        return out;
    }
    QList<T> out;
    for (const T& member : list)
        if (!(member == value))
            out.append(member);
    return out;
}

} // namespace

std::shared_ptr<ServiceOrdersCubit> ServiceOrdersCubit::create(SearchForbidden onSearchForbidden,
                                                               ServiceRepository repository, TallyraUser user)
{
    return std::make_shared<ServiceOrdersCubit>(std::move(onSearchForbidden), std::move(repository), std::move(user));
}

// The base is initialised before the members, so user.storeUid is read before user is moved into
// m_user.
ServiceOrdersCubit::ServiceOrdersCubit(SearchForbidden onSearchForbidden, ServiceRepository repository,
                                       TallyraUser user)
    : Base(ServiceOrdersFilter::initial(user.storeUid)), m_user(std::move(user)), m_repository(std::move(repository)),
      m_onSearchForbidden(std::move(onSearchForbidden))
{
    // Releases the coroutines parked in firstStateNotReading once a published state has no read
    // running. The list is swapped out before the walk, so a waiter added by a resumed coroutine
    // goes into the new list and not into the one being walked.
    connect(this, &CubitBase::changed, this, [this] {
        if (!state().itemList.isInProgress())
            for (const Completer<bool>& waiter : std::exchange(m_notReadingWaiters, {}))
                waiter.complete(true);
    });
}

QTimeZone ServiceOrdersCubit::zone() const
{
    // Without device info no tenant zone is passed on, and serviceCalendarZone chooses the zone.
    const DeviceManager& device = DeviceManager::instance();
    return serviceCalendarZone(device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt);
}

ServiceOrderSearch ServiceOrdersCubit::currentSearch() const { return state().filter.toSearch(state().query, zone()); }

ServiceOrdersFilter ServiceOrdersCubit::initialFilterKeepingSort() const
{
    ServiceOrdersFilter f = ServiceOrdersFilter::initial(m_user.storeUid);
    f.sortBy = state().filter.sortBy;
    f.sortDirection = state().filter.sortDirection;
    return f;
}

// ---- Reading

QCoro::Task<ServiceOrderListResponse> ServiceOrdersCubit::fetchQuery(qint64 pageNumber, std::optional<QString> query)
{
    auto self = selfPtr(this);
    const QString q = query.value_or(state().query);
    const ServiceOrdersFilter f = state().filter;
    // Recorded before the await because the filter and query can change while the read runs;
    // onFilterChangeSettled compares these with the state to see whether another read is due. They
    // stay recorded when the read fails, so settling does not repeat a failed read of the same
    // filter and query.
    m_fetchedFilter = f;
    m_fetchedQuery = q;
    auto read = m_repository.searchForServiceOrdersInAllStores(f.toSearch(q, zone()), pageNumber, state().pageSize,
                                                               sortKey(f.sortBy), f.sortDirection, m_user.tenantUid);
    try {
        co_return co_await std::move(read);
    } catch (const TallyraCoreApiException& refusal) {
        // The callback is optional, and the refusal is thrown on in either case so that fetchPage
        // can end the loading state.
        if (refusal.statusCode() == 403 && m_onSearchForbidden)
            m_onSearchForbidden(exceptionMessage(std::current_exception()));
        throw;
    }
}

QCoro::Task<void> ServiceOrdersCubit::fetchPage(qint64 pageNumber, QString query)
{
    auto self = selfPtr(this);
    std::optional<int> size;
    // A held page size is taken only together with page one, because it moves the page borders:
    // page 3 starts at row 41 with 20 rows a page, but at row 21 with 10. The exchange empties the
    // held value, so it is applied once.
    if (pageNumber == 1)
        size = std::exchange(m_pendingPageSize, std::nullopt);
    // The new size has to be published before the read starts, since fetchQuery takes the page
    // size from the state.
    ServiceOrdersState loading = state();
    if (size)
        loading.pageSize = *size;
    loading.itemList = AsyncData<ServiceOrderListResponse>::inProgress();
    publish(std::move(loading));
    std::exception_ptr failure;
    try {
        auto read = fetchQuery(pageNumber, std::move(query));
        ServiceOrderListResponse page = co_await std::move(read);
        // Copied from the state again after the await, so that filter and query edits published
        // during the read are kept and only the list is replaced.
        ServiceOrdersState done = state();
        done.itemList = AsyncData<ServiceOrderListResponse>::complete(std::move(page));
        publish(std::move(done));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    bool forbidden = false;
    // Rethrown only to learn its type. A 403 leaves the list idle, as the callback in fetchQuery
    // has reported it; any other failure is shown with its message. Callers therefore get no
    // exception from a failed read and have to look at the state.
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& refusal) {
        forbidden = refusal.statusCode() == 403;
    } catch (...) {}
    ServiceOrdersState failed = state();
    failed.itemList = forbidden ? AsyncData<ServiceOrderListResponse>::idle()
                                : AsyncData<ServiceOrderListResponse>::failed(exceptionMessage(failure));
    publish(std::move(failed));
}

// Returns at once when no read is running or the cubit is closed. Otherwise the waiter is
// completed by the changed handler or by close(), so a caller has to test isClosed() after
// awaiting this.
QCoro::Task<void> ServiceOrdersCubit::firstStateNotReading()
{
    if (!state().itemList.isInProgress() || isClosed())
        co_return;
    auto self = selfPtr(this);
    Completer<bool> waiter;
    m_notReadingWaiters.append(waiter);
    co_await waiter;
}

QCoro::Task<void> ServiceOrdersCubit::onQuerySubmitted(QString query, std::optional<qint64> pageNumber)
{
    auto self = selfPtr(this);
    // Published even when a read is running, so the later settle finds the new query in the state.
    if (query != state().query) {
        ServiceOrdersState next = state();
        next.query = query;
        publish(std::move(next));
    }
    if (state().itemList.isInProgress()) {
        // Held until the running read ended; the cleared query makes the settle read again.
        m_fetchedQuery.reset();
        // The page number asked for is not kept: the settled read is of page one.
        settleLater();
        co_return;
    }
    co_await fetchPage(pageNumber.value_or(1), std::move(query));
}

QCoro::Task<void> ServiceOrdersCubit::onResetSearch() { return onQuerySubmitted(QString()); }

// Goes through onQuerySubmitted, so a call during a running read is held for the settle step and
// does not start a second read beside it.
QCoro::Task<void> ServiceOrdersCubit::onFetchInitialPage() { return onQuerySubmitted(state().query, 1); }

QCoro::Task<void> ServiceOrdersCubit::onRefreshCurrentPage()
{
    // Dropped during a running read, unlike onFetchInitialPage, which is held until that read has
    // ended.
    if (state().itemList.isInProgress())
        co_return;
    auto self = selfPtr(this);
    co_await onQuerySubmitted(state().query, state().currentPageNumber());
}

QCoro::Task<void> ServiceOrdersCubit::onFetchNextPage()
{
    const ServiceOrderListResponse* page = state().page();
    if (state().itemList.isInProgress() || !page)
        co_return;
    // Judged by the paging numbers of the last answer: page 2 of 20 rows with 40 in total is the
    // last one, while a total of 41 allows page 3.
    if (page->paging.pageNumber * page->paging.pageSize >= page->paging.totalCount)
        co_return;
    auto self = selfPtr(this);
    // The page number is worked out and passed by value here, because fetchPage replaces the list
    // that page points to.
    co_await fetchPage(page->paging.pageNumber + 1, state().query);
}

QCoro::Task<void> ServiceOrdersCubit::onFetchPreviousPage()
{
    const ServiceOrderListResponse* page = state().page();
    if (state().itemList.isInProgress() || !page || page->paging.pageNumber <= 1)
        co_return;
    auto self = selfPtr(this);
    co_await fetchPage(page->paging.pageNumber - 1, state().query);
}

// ---- Page size

QCoro::Task<void> ServiceOrdersCubit::onSetPageSize(int rows)
{
    // The first size is applied at once and page one is read with it. After that a size counts
    // only if onListLayoutReplaced was called since the last accepted one; others are ignored.
    // Values below 1 are raised to 1.
    auto self = selfPtr(this);
    rows = std::max(rows, 1);
    if (!m_pageSizeSet) {
        m_pageSizeSet = true;
        m_layoutReplaced = false;
        ServiceOrdersState next = state();
        next.pageSize = rows;
        publish(std::move(next));
        co_await onFetchInitialPage();
        co_return;
    }
    if (!m_layoutReplaced)
        co_return;
    m_layoutReplaced = false;
    // With 20 rows in the state, 30 is held for the next read of page one, 12 is held and may
    // cause a read now, and 20 drops whatever was held.
    m_pendingPageSize = rows != state().pageSize ? std::optional<int>(rows) : std::nullopt;
    if (rows < state().pageSize)
        co_await onPageSizeShrunk();
}

QCoro::Task<void> ServiceOrdersCubit::onPageSizeShrunk()
{
    auto self = selfPtr(this);
    // A running read still delivers rows for the old size, so the fit is judged only when they are
    // in. If a read of page one has taken the held size meanwhile, readRowsFit finds nothing held
    // and no further read follows.
    co_await firstStateNotReading();
    if (isClosed())
        co_return;
    if (!readRowsFit())
        co_await onFetchInitialPage();
}

// Tells whether the rows on display can stay under a smaller held size. They can only if page one
// is the whole result and has no more rows than that size. Going from 20 to 12 rows, a result of 8
// fits, while one of 15 has to be read again. Without a smaller held size or without a page there
// is nothing to read again.
bool ServiceOrdersCubit::readRowsFit() const
{
    if (!m_pendingPageSize || *m_pendingPageSize >= state().pageSize)
        return true;
    const ServiceOrderListResponse* page = state().page();
    if (!page)
        return true;
    return page->paging.pageNumber == 1 && page->paging.pageNumber * page->paging.pageSize >= page->paging.totalCount
        && page->items.size() <= *m_pendingPageSize;
}

// Only lets the next onSetPageSize through; no state is published and no read starts. The result
// is always true.
bool ServiceOrdersCubit::onListLayoutReplaced()
{
    m_layoutReplaced = true;
    return true;
}

// ---- Settling

void ServiceOrdersCubit::settleLater()
{
    std::weak_ptr<CubitBase> weak = weak_from_this();
    // The weak pointer is tested before isClosed(), so a run that comes after the object is gone
    // touches none of its members.
    m_debouncer.run([this, weak] {
        if (weak.expired() || isClosed())
            return;
        spawn(onFilterChangeSettled(), kServiceOrdersCubitLog);
    });
}

QCoro::Task<void> ServiceOrdersCubit::onFilterChangeSettled()
{
    auto self = selfPtr(this);
    co_await firstStateNotReading();
    if (isClosed())
        co_return;
    // Edits that cancel each other out need no read: a value checked and unchecked again before
    // the debouncer runs leaves the filter as it was fetched. A query cleared by onQuerySubmitted
    // never matches, which forces the read.
    if (m_fetchedFilter && *m_fetchedFilter == state().filter && m_fetchedQuery && *m_fetchedQuery == state().query)
        co_return;
    co_await onFetchInitialPage();
}

QCoro::Task<void> ServiceOrdersCubit::onFilterChangesFlushed()
{
    // Drops the pending run, so that the change is settled once, by the task returned here, which
    // the caller can await.
    m_debouncer.cancel();
    return onFilterChangeSettled();
}

// Keeps the saved and built-in list marks as they come in the filter, so a sort change stays
// within the chosen list. Edits that should leave the list go through applyFilter instead.
void ServiceOrdersCubit::onFilterChanged(ServiceOrdersFilter filter)
{
    if (filter == state().filter)
        return;
    ServiceOrdersState next = state();
    next.filter = std::move(filter);
    publish(std::move(next));
    settleLater();
}

void ServiceOrdersCubit::applyFilter(ServiceOrdersFilter filter)
{
    // Compared before the list marks are cleared, so an edit that changes nothing does not leave
    // the chosen list.
    if (filter == state().filter)
        return;
    // Any edit leaves a saved or built-in list.
    filter.savedList.reset();
    filter.builtInList.reset();
    onFilterChanged(std::move(filter));
}

// Filter and query go out in one published state, so no listener sees the new filter with the old
// query. The marks of a chosen list are kept.
void ServiceOrdersCubit::applySelection(ServiceOrdersFilter filter, QString query)
{
    if (filter == state().filter && query == state().query)
        return;
    ServiceOrdersState next = state();
    next.filter = std::move(filter);
    next.query = std::move(query);
    publish(std::move(next));
    settleLater();
}

// A newly chosen column starts ascending, and choosing it again turns it to descending, then back.
// A column that is already descending goes to ascending.
void ServiceOrdersCubit::onSortChanged(ServiceOrderSortByENUM sortBy)
{
    ServiceOrdersFilter f = state().filter;
    const bool wasAscending = f.sortBy == sortBy && f.sortDirection == SortDirectionENUM::asc;
    f.sortBy = sortBy;
    f.sortDirection = wasAscending ? SortDirectionENUM::desc : SortDirectionENUM::asc;
    onFilterChanged(std::move(f));
}

// Keeps the shown saved list in step with the stored ones, matched by uid. If it is no longer
// among them, the filter falls back as if the list had been deselected; if it differs, the filter
// gets the new copy while its other values stay as they are.
void ServiceOrdersCubit::onSavedListsChanged(const QList<ServiceSavedList>& savedLists)
{
    const std::optional<ServiceSavedList>& shown = state().filter.savedList;
    if (!shown)
        return;
    const auto found = std::find_if(savedLists.begin(), savedLists.end(), [&](const ServiceSavedList& list) {
        return list.savedListUid == shown->savedListUid;
    });
    if (found == savedLists.end()) {
        onSavedListSelected(std::nullopt);
        return;
    }
    if (*found == *shown)
        return;
    ServiceOrdersFilter f = state().filter;
    f.savedList = *found;
    onFilterChanged(std::move(f));
}

// ---- Edits

void ServiceOrdersCubit::onFilterReset() { applyFilter(initialFilterKeepingSort()); }

// Copies the filter as f, runs the body on the copy and hands it to applyFilter, so the state is
// never edited in place. It declares a local variable, so it can stand only once in a scope. A
// comma in the body has to be inside parentheses, or the preprocessor takes it as a second
// argument.
#define TALLYRA_SERVICE_ORDERS_EDIT(body)                                                                              \
    ServiceOrdersFilter f = state().filter;                                                                            \
    body;                                                                                                              \
    applyFilter(std::move(f))

void ServiceOrdersCubit::onSerialChanged(const QString& text) { TALLYRA_SERVICE_ORDERS_EDIT(f.serial = text); }
void ServiceOrdersCubit::onClaimNumberChanged(const QString& text)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.claimNumber = text);
}
void ServiceOrdersCubit::onExternalSalesOrderNumberChanged(const QString& text)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.externalSalesOrderNumber = text);
}
void ServiceOrdersCubit::onExternalServiceNumberChanged(const QString& text)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.externalServiceNumber = text);
}
void ServiceOrdersCubit::onOverdueChanged(bool overdue) { TALLYRA_SERVICE_ORDERS_EDIT(f.overdue = overdue); }
void ServiceOrdersCubit::onInTransitChanged(bool inTransit) { TALLYRA_SERVICE_ORDERS_EDIT(f.inTransit = inTransit); }
void ServiceOrdersCubit::onCreatedAtChanged(const std::optional<DateRange>& range)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.createdAt = range);
}
void ServiceOrdersCubit::onReadyAtEstimateChanged(const std::optional<DateRange>& range)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.readyAtEstimate = range);
}
void ServiceOrdersCubit::onFinishedAtChanged(const std::optional<DateRange>& range)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.finishedAt = range);
}

// Switching open on also takes the finished states and the given finished statuses out of the
// filter. Switching it off does not bring them back.
void ServiceOrdersCubit::onOpenChanged(bool open, const QList<QString>& finishedStatusUids)
{
    ServiceOrdersFilter f = state().filter;
    f.open = open;
    if (open) {
        // Open only never meets a finished state or status.
        f.serviceStates.removeIf(
            [](ServiceStateENUM s) { return s == ServiceStateENUM::complete || s == ServiceStateENUM::cancelled; });
        f.serviceStatusUids.removeIf([&](const QString& uid) { return finishedStatusUids.contains(uid); });
    }
    applyFilter(std::move(f));
}

// Keeps at most one answer per field. With red chosen for a field, toggling blue replaces it, and
// toggling blue again leaves the field without an answer. Whether the pair was there has to be
// found out before the field's answers are removed.
void ServiceOrdersCubit::onAnswerToggled(const QString& fieldKey, const QString& value)
{
    ServiceOrdersFilter f = state().filter;
    const bool wasThere = std::any_of(f.formValueFilters.begin(), f.formValueFilters.end(),
                                      [&](const ServiceOrderFormValueFilter& answer) {
                                          return answer.fieldKey == fieldKey && answer.value == value;
                                      });
    f.formValueFilters.removeIf([&](const ServiceOrderFormValueFilter& answer) { return answer.fieldKey == fieldKey; });
    if (!wasThere) {
        ServiceOrderFormValueFilter answer;
        answer.fieldKey = fieldKey;
        answer.value = value;
        f.formValueFilters.append(answer);
    }
    applyFilter(std::move(f));
}

void ServiceOrdersCubit::onAnswersCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.formValueFilters.clear()); }

// The argument order varies among the toggles: the uid comes first here, the flag comes first in
// onProductToggled.
void ServiceOrdersCubit::onAssignedUserToggled(const QString& assignedUserUid, bool selected)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.assignedUserUids =
                                    serviceOrdersToggled(f.assignedUserUids, assignedUserUid, selected));
}
void ServiceOrdersCubit::onProductToggled(bool selected, const QString& productUid)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.productUids = serviceOrdersToggled(f.productUids, productUid, selected));
}
void ServiceOrdersCubit::onStoreToggled(const QString& storeUid, bool checked)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.storeUids = serviceOrdersToggled(f.storeUids, storeUid, checked));
}
void ServiceOrdersCubit::onStoresCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.storeUids.clear()); }
void ServiceOrdersCubit::onCaseStoreToggled(bool checked, const QString& storeUid)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.caseStoreUids = serviceOrdersToggled(f.caseStoreUids, storeUid, checked));
}
// Empties the list and does not fill it with every store.
void ServiceOrdersCubit::onAllCaseStoresSelected() { TALLYRA_SERVICE_ORDERS_EDIT(f.caseStoreUids.clear()); }
void ServiceOrdersCubit::onWorkshopStoreToggled(const QString& storeUid, bool checked)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.workshopStoreUids = serviceOrdersToggled(f.workshopStoreUids, storeUid, checked));
}
void ServiceOrdersCubit::onWorkshopStoresCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.workshopStoreUids.clear()); }
void ServiceOrdersCubit::onLocationStoreToggled(const QString& storeUid, bool checked)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.locationStoreUids = serviceOrdersToggled(f.locationStoreUids, storeUid, checked));
}
void ServiceOrdersCubit::onLocationStoresCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.locationStoreUids.clear()); }
void ServiceOrdersCubit::onCreatedFromStoreToggled(const QString& storeUid, bool checked)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.createdFromStoreUids =
                                    serviceOrdersToggled(f.createdFromStoreUids, storeUid, checked));
}
void ServiceOrdersCubit::onCreatedFromStoresCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.createdFromStoreUids.clear()); }
void ServiceOrdersCubit::onCoverageToggled(bool checked, ServiceOrderCoverageENUM coverage)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.coverages = serviceOrdersToggled(f.coverages, coverage, checked));
}
void ServiceOrdersCubit::onCoveragesCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.coverages.clear()); }
void ServiceOrdersCubit::onPaymentStateToggled(bool checked, ServiceOrderPaymentStateENUM paymentState)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.paymentStates = serviceOrdersToggled(f.paymentStates, paymentState, checked));
}
void ServiceOrdersCubit::onPaymentStatesCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.paymentStates.clear()); }
void ServiceOrdersCubit::onPriorityToggled(bool checked, PriorityENUM priority)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.priorities = serviceOrdersToggled(f.priorities, priority, checked));
}
void ServiceOrdersCubit::onPrioritiesCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.priorities.clear()); }
void ServiceOrdersCubit::onServiceJobTypeToggled(bool checked, const QString& serviceJobTypeUid)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.serviceJobTypeUids =
                                    serviceOrdersToggled(f.serviceJobTypeUids, serviceJobTypeUid, checked));
}
void ServiceOrdersCubit::onServiceJobTypesCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.serviceJobTypeUids.clear()); }
void ServiceOrdersCubit::onServiceStateToggled(bool checked, ServiceStateENUM serviceState)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.serviceStates = serviceOrdersToggled(f.serviceStates, serviceState, checked));
}
void ServiceOrdersCubit::onServiceStatesCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.serviceStates.clear()); }
void ServiceOrdersCubit::onServiceStatusToggled(bool checked, const QString& serviceStatusUid)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.serviceStatusUids =
                                    serviceOrdersToggled(f.serviceStatusUids, serviceStatusUid, checked));
}
void ServiceOrdersCubit::onServiceStatusesCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.serviceStatusUids.clear()); }
void ServiceOrdersCubit::onServiceTypeToggled(bool checked, const QString& serviceTypeUid)
{
    TALLYRA_SERVICE_ORDERS_EDIT(f.serviceTypeUids = serviceOrdersToggled(f.serviceTypeUids, serviceTypeUid, checked));
}
void ServiceOrdersCubit::onServiceTypesCleared() { TALLYRA_SERVICE_ORDERS_EDIT(f.serviceTypeUids.clear()); }

#undef TALLYRA_SERVICE_ORDERS_EDIT

// ---- List choices

void ServiceOrdersCubit::onBuiltInListSelected(ServiceBuiltInListENUM list, bool hasExternalWorkshops,
                                               const QList<QString>& otherStoreUids)
{
    const QString tenantUserUid = m_user.tenantUser ? m_user.tenantUser->tenantUserUid : QString();
    // A list that is not offered to this user is ignored, and filter and query stay as they were.
    // A user without a tenant user is checked with an empty uid.
    if (!serviceBuiltInListOfferedTo(list, hasExternalWorkshops, otherStoreUids, tenantUserUid))
        return;
    // Taken once, so that the search and the filter made from it use the same zone.
    const QTimeZone z = zone();
    const ServiceOrderSearch search =
        serviceBuiltInListSearch(list, appClock().now(), otherStoreUids, m_user.storeUid, tenantUserUid, z);
    // The current sort is carried into the built-in list, while the query is cleared.
    applySelection(ServiceOrdersFilter::fromBuiltInList(list, m_user.storeUid, search, state().filter.sortBy,
                                                        state().filter.sortDirection, z),
                   QString());
}

// Choosing a list takes over its filters and its stored query, or an empty query if it has none.
// Passing none goes back to the starting filter but keeps the sort.
void ServiceOrdersCubit::onSavedListSelected(const std::optional<ServiceSavedList>& savedList)
{
    if (savedList) {
        applySelection(ServiceOrdersFilter::fromSavedList(*savedList, m_user.storeUid, zone()),
                       savedList->filters.query.value_or(QString()));
        return;
    }
    QString query = state().query;
    const std::optional<ServiceSavedList>& gone = state().filter.savedList;
    if (gone) {
        const QString stored = gone->filters.query.value_or(QString());
        // Only a query that came with the list goes away with it: if the list stored "battery" and
        // the state still has "battery", it is cleared, but a query changed to "screen" stays.
        if (!stored.isEmpty() && stored == query)
            query.clear();
    }
    applySelection(initialFilterKeepingSort(), std::move(query));
}

// The query is cleared whatever its source, unlike when a saved list is deselected.
void ServiceOrdersCubit::onOwnListSelected() { applySelection(initialFilterKeepingSort(), QString()); }

void ServiceOrdersCubit::onOpenStateSelected(ServiceStateENUM serviceState)
{
    // Built on the starting filter, so the chosen state replaces earlier edits and is not added to
    // them.
    ServiceOrdersFilter f = initialFilterKeepingSort();
    f.serviceStates = {serviceState};
    applySelection(std::move(f), QString());
}

// Resets the sort as well, which onOwnListSelected keeps.
void ServiceOrdersCubit::onInitialListSelected()
{
    applySelection(ServiceOrdersFilter::initial(m_user.storeUid), QString());
}

// The order matters. The debouncer is cancelled so that no further settle starts, and the base is
// closed before the waiters are completed, because the resumed coroutines test isClosed() and
// would otherwise go on to read.
void ServiceOrdersCubit::close()
{
    m_debouncer.cancel();
    Base::close();
    // Whoever waits for the read to end goes on and finds the controller closed.
    for (const Completer<bool>& waiter : std::exchange(m_notReadingWaiters, {}))
        waiter.complete(true);
}

} // namespace tallyra
