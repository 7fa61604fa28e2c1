/*
 * Pages through one customer's cases and brings the shown page up to date after a case opened from
 * it closes. Page reads go from fetchQuery() through fetchCustomerCasesPage() to search(). Rereads
 * are numbered by m_rereadGeneration, so a superseded answer can be recognised and dropped, and
 * m_rereadOwed remembers one that was dropped because a case was opened. A second, separate cubit
 * reads the stores and statuses.
 */
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/lists/sort_direction.h"
#include "core/state/spawn.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_rules.h"
#include "service/service_order_case/service_order_case_stack.h"

namespace tallyra {

ServiceOrderCaseCustomerCasesCubit::ServiceOrderCaseCustomerCasesCubit(QString customerUid,
                                                                       QString excludedServiceOrderUid,
                                                                       ServiceRepository service, TallyraUser user,
                                                                       std::function<void()> onCaseChanged,
                                                                       bool opensReadOnly)
    : PaginationSearchCubit(NoFilter{}), m_customerUid(std::move(customerUid)),
      m_excluded(std::move(excludedServiceOrderUid)), m_service(std::move(service)), m_user(std::move(user)),
      m_onCaseChanged(std::move(onCaseChanged)), m_opensReadOnly(opensReadOnly),
      m_openUids(ServiceOrderCaseStack::instance().openServiceOrderUids())
{}

// Answers from the uids taken when this cubit was made; cases opened or closed later don't alter
// it.
bool ServiceOrderCaseCustomerCasesCubit::isOpenInStack(const ServiceOrder& serviceOrder) const
{
    return m_openUids.contains(serviceOrder.serviceOrderUid);
}

void ServiceOrderCaseCustomerCasesCubit::onOpeningCase()
{
    if (!m_rereading)
        return;
    // The running reread's answer is dropped; it is made up for when the case closes.
    ++m_rereadGeneration;
    m_rereading = false;
    m_rereadOwed = true;
}

// A changed case is always followed by a reread, which also settles an owed one. An unchanged case
// needs one only if opening it cut a reread short.
void ServiceOrderCaseCustomerCasesCubit::onOpenedCaseClosed(bool changed)
{
    if (changed)
        onOpenedCaseChanged();
    else if (m_rereadOwed)
        spawn(reread(), QStringLiteral("customer cases reread"));
}

void ServiceOrderCaseCustomerCasesCubit::onOpenedCaseChanged()
{
    m_hasChanged = true;
    if (m_onCaseChanged)
        m_onCaseChanged();
    spawn(reread(), QStringLiteral("customer cases reread"));
}

QCoro::Task<ServiceOrderListResponse> ServiceOrderCaseCustomerCasesCubit::search(qint64 pageNumber)
{
    auto read = m_service.searchForServiceOrdersInAllStores(serviceOrderCustomerCasesSearch(m_customerUid), pageNumber,
                                                            state().pageSize, QStringLiteral("createdAt"),
                                                            SortDirectionENUM::desc, m_user.tenantUid);
    co_return co_await std::move(read);
}

// With a case to leave out, a second page may be needed: for page 2, page 3 can be read as well,
// and both go to serviceOrderCustomerCasesPage() with the excluded uid to form the answer.
QCoro::Task<ServiceOrderListResponse> ServiceOrderCaseCustomerCasesCubit::fetchCustomerCasesPage(qint64 pageNumber)
{
    auto self = selfPtr(this);
    auto first = search(pageNumber);
    ServiceOrderListResponse page = co_await std::move(first);
    if (m_excluded.isEmpty())
        co_return page;
    QList<ServiceOrderListResponse> pages{page};
    if (serviceOrderCustomerCasesMergesNextPage(page.paging, pageNumber)) {
        auto next = search(pageNumber + 1);
        pages.append(co_await std::move(next));
    }
    co_return serviceOrderCustomerCasesPage(pages, m_excluded, pageNumber);
}

QCoro::Task<ServiceOrderListResponse> ServiceOrderCaseCustomerCasesCubit::fetchQuery(qint64 pageNumber,
                                                                                     std::optional<QString>)
{
    auto self = selfPtr(this);
    auto fetching = fetchCustomerCasesPage(pageNumber);
    ServiceOrderListResponse page = co_await std::move(fetching);
    // Steps back once at most. If page 3 is asked for and the rule names page 2, page 2 is
    // returned without being tested again, so the answer's page number can differ from the one
    // requested.
    if (const std::optional<qint64> back = serviceOrderCustomerCasesPageToReturnTo(page)) {
        auto stepping = fetchCustomerCasesPage(*back);
        co_return co_await std::move(stepping);
    }
    co_return page;
}

QCoro::Task<void> ServiceOrderCaseCustomerCasesCubit::reread()
{
    auto self = selfPtr(this);
    m_rereadOwed = false;
    const int generation = ++m_rereadGeneration;
    const AsyncData<ServiceOrderListResponse> shown = state().itemList;
    const ServiceOrderListResponse* page = state().page();
    // With no page shown there is nothing to compare with, so an ordinary refresh does the work.
    if (!page) {
        co_await onRefreshCurrentPage();
        co_return;
    }
    // Copied now because page points into the state, which may be replaced during the wait.
    const qint64 pageNumber = page->paging.pageNumber;
    const qsizetype shownCount = page->items.size();
    m_rereading = true;
    // The failure is kept and handled after the stale check, so an outdated reread can't put its
    // error over a newer list.
    std::exception_ptr failure;
    std::optional<ServiceOrderListResponse> fresh;
    try {
        auto fetching = fetchQuery(pageNumber);
        fresh = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer is stale if a newer reread or an opened case raised the number, or if the list
    // itself changed during the wait, for instance by paging.
    const bool stale = generation != m_rereadGeneration || !(state().itemList == shown);
    // Only the latest reread clears the mark; an older one ending late would otherwise hide that
    // another is still running.
    if (generation == m_rereadGeneration)
        m_rereading = false;
    if (stale || isClosed())
        co_return;
    ServiceOrderCaseCustomerCasesState next = state();
    if (failure) {
        next.itemList = AsyncData<ServiceOrderListResponse>::failed(exceptionMessage(failure));
        emit(std::move(next));
        co_return;
    }
    // With 4 rows shown, 5 fresh rows lead to the full query, while 4 or fewer are put in place
    // directly.
    if (fresh->items.size() > shownCount) {
        // A grown page: the paging is rebuilt by a full query of that page.
        co_await onQuerySubmitted(state().query, fresh->paging.pageNumber);
        co_return;
    }
    next.itemList = AsyncData<ServiceOrderListResponse>::complete(std::move(*fresh));
    emit(std::move(next));
}

ServiceOrderCaseCustomerCasesOptionsCubit::ServiceOrderCaseCustomerCasesOptionsCubit(TallyraUser user,
                                                                                     ServiceRepository service)
    : Cubit(ServiceOrderCaseCustomerCasesOptionsState{}), m_user(std::move(user)), m_service(std::move(service))
{}

QCoro::Task<void> ServiceOrderCaseCustomerCasesOptionsCubit::onInit()
{
    auto self = selfPtr(this);
    emit(ServiceOrderCaseCustomerCasesOptionsState{AsyncData<QList<ServiceStore>>::inProgress(),
                                                   AsyncData<QList<ServiceStatus>>::inProgress()});
    const QString tenantUid = m_user.tenantUid;
    // Local copies for the lambdas, so the reads don't depend on this object's members.
    const ServiceRepository service = m_service;
    auto stores = AsyncData<QList<ServiceStore>>::guard([service, tenantUid]() -> QCoro::Task<QList<ServiceStore>> {
        auto read = service.listServiceOrderStores(tenantUid);
        co_return (co_await std::move(read)).items;
    });
    auto statuses = AsyncData<QList<ServiceStatus>>::guard(
        [service, tenantUid] { return service.listAllServiceStatuses(tenantUid); });
    // Both run side by side: each was started when made.
    AsyncData<QList<ServiceStore>> storesRead = co_await std::move(stores);
    AsyncData<QList<ServiceStatus>> statusesRead = co_await std::move(statuses);
    // Both results go out in one change, so a listener sees stores and statuses arrive together.
    emit(ServiceOrderCaseCustomerCasesOptionsState{std::move(storesRead), std::move(statusesRead)});
}

} // namespace tallyra
