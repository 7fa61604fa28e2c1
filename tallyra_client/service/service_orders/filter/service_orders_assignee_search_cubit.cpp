/*
 * Searches assignees by typed text and collects the names it has come across. A changed query is
 * put into the state first and then searched, after the debouncer's delay or at once when it is
 * empty. Each search compares its own query with the state's before it starts and again when the
 * answer arrives, so an answer to an outdated text is discarded. The names found outlive the
 * result list, which lets the filter summary name an assignee after later searches.
 */
#include "service/service_orders/filter/service_orders_assignee_search_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/models/service/service_order.h"

namespace tallyra {

namespace {
const QString kAssigneeSearchLog = QStringLiteral("ServiceOrdersAssigneeSearchCubit");
} // namespace

std::shared_ptr<ServiceOrdersAssigneeSearchCubit> ServiceOrdersAssigneeSearchCubit::create(ServiceRepository repository,
                                                                                           TallyraUser user)
{
    return std::make_shared<ServiceOrdersAssigneeSearchCubit>(std::move(repository), std::move(user));
}

ServiceOrdersAssigneeSearchCubit::ServiceOrdersAssigneeSearchCubit(ServiceRepository repository, TallyraUser user)
    : Cubit(ServiceOrdersAssigneeSearchState{}), m_repository(std::move(repository)), m_user(std::move(user))
{}

void ServiceOrdersAssigneeSearchCubit::onQueryChanged(const QString& text)
{
    const QString query = text.trimmed();
    // The comparison is on trimmed text, so going from "an" to "an " starts no search.
    if (query == state().query)
        return;
    ServiceOrdersAssigneeSearchState next = state();
    next.query = query;
    emit(std::move(next));
    if (query.isEmpty()) {
        // A search still waiting for the previous text is dropped, as the full list is fetched
        // right away.
        m_debouncer.cancel();
        searchNow(query);
    } else {
        searchLater(query);
    }
}

void ServiceOrdersAssigneeSearchCubit::onListOpened()
{
    const auto& assignees = state().assignees;
    // Reopening the list keeps a result or a running search; it loads when nothing was read yet or
    // the last search failed.
    if (assignees.isInProgress() || assignees.isComplete())
        return;
    searchNow(state().query);
}

void ServiceOrdersAssigneeSearchCubit::onSearchRetried() { searchNow(state().query); }

void ServiceOrdersAssigneeSearchCubit::close()
{
    m_debouncer.cancel();
    Cubit::close();
}

void ServiceOrdersAssigneeSearchCubit::searchLater(const QString& query)
{
    // The waiting callback holds only a weak pointer, so it does not keep the cubit alive.
    std::weak_ptr<ServiceOrdersAssigneeSearchCubit> weak = selfPtr(this);
    m_debouncer.run([weak, query] {
        if (auto self = weak.lock())
            self->searchNow(query);
    });
}

void ServiceOrdersAssigneeSearchCubit::searchNow(const QString& query) { spawn(search(query), kAssigneeSearchLog); }

// The query is taken by value: the coroutine outlives its caller, and the emit below replaces the
// state that a reference might point into.
QCoro::Task<void> ServiceOrdersAssigneeSearchCubit::search(QString query)
{
    // A newer text was typed meanwhile.
    if (query != state().query)
        co_return;
    // Keeps the cubit, and with it the repository and user, alive across the await.
    auto self = selfPtr(this);
    ServiceOrdersAssigneeSearchState searching = state();
    searching.assignees = AsyncData<QList<ServiceAssignee>>::inProgress();
    emit(std::move(searching));

    AsyncData<QList<ServiceAssignee>> result;
    try {
        auto reading = m_repository.listServiceOrderAssignees(
            query.isEmpty() ? std::nullopt : std::optional<QString>(query), m_user.storeUid, m_user.tenantUid);
        const ServiceAssigneeListResponse page = co_await std::move(reading);
        result = AsyncData<QList<ServiceAssignee>>::complete(page.items);
    } catch (...) {
        result = AsyncData<QList<ServiceAssignee>>::failed(exceptionMessage(std::current_exception()));
    }
    // Only the answer for the current text is shown.
    if (query != state().query)
        co_return;
    // The state is read afresh, because it may have changed during the await.
    ServiceOrdersAssigneeSearchState next = state();
    // Names are added to those of earlier searches, and before result is moved from below.
    if (result.data)
        for (const ServiceAssignee& found : *result.data)
            next.assigneeNames.insert(found.tenantUserUid, found.displayName);
    next.assignees = std::move(result);
    emit(std::move(next));
}

QMap<QString, QString> assigneeNamesOf(const QList<ServiceOrder>& serviceOrders)
{
    QMap<QString, QString> names;
    // The first non-empty name of a uid wins; orders without an assignee or a name are skipped.
    for (const ServiceOrder& c : serviceOrders)
        if (!c.assignedUserUid.isEmpty() && !c.assignedUserDisplayName.isEmpty() && !names.contains(c.assignedUserUid))
            names.insert(c.assignedUserUid, c.assignedUserDisplayName);
    return names;
}

} // namespace tallyra
