#include "features/customers/search/customer_search_cubits.h"

#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"

namespace tallyra {

namespace {

QString customerSearchTenantUid() { return UserManager::instance().user().tenantUid; }

const QString kCustomerSearchSortKey = QStringLiteral("displayName");

} // namespace

CustomerSearchBackend CustomerSearchBackend::of(const CustomerRepository& customers)
{
    CustomerSearchBackend b;
    b.searchCustomers = [&customers](bool exact, QString query, QString tenant, CustomerSearchOptions options) {
        return customers.searchCustomers(exact, query, tenant, std::move(options));
    };
    b.searchCustomersExternal = [&customers](bool exact, qint64 page, QString query, std::optional<QString> sortBy,
                                             SortDirectionENUM direction, QString tenant) {
        return customers.searchCustomersExternal(exact, page, query, std::move(sortBy), direction, tenant);
    };
    return b;
}

CustomerSearchQuery CustomerSearchQuery::of(const QString& searchText)
{
    const QString trimmed = searchText.trimmed();
    if (trimmed.toLower().startsWith(QLatin1String("cust#")))
        return {true, trimmed.toUpper()};
    return {false, searchText};
}

CustomerInfinitePaginationCubit::CustomerInfinitePaginationCubit(CustomerSearchBackend backend, Options options,
                                                                 const QString& initialSearchText)
    : InfinitePaginationSearchCubit([](const Customer& c) { return c.customerUid; }, NoFilter{},
                                    [](const Customer& a, const Customer& b) { return a == b; }, kCustomerSearchSortKey,
                                    std::nullopt, initialSearchText),
      m_backend(std::move(backend)), m_options(std::move(options))
{}

std::shared_ptr<CustomerInfinitePaginationCubit>
CustomerInfinitePaginationCubit::create(CustomerSearchBackend backend, Options options,
                                        const QString& initialSearchText)
{
    return std::make_shared<CustomerInfinitePaginationCubit>(std::move(backend), std::move(options), initialSearchText);
}

CustomerListResponse CustomerInfinitePaginationCubit::withoutExcluded(CustomerListResponse page,
                                                                      const QStringList& excluded, int pageNumber,
                                                                      int listedBefore)
{
    if (excluded.isEmpty())
        return page;
    CustomerListResponse kept;
    for (const Customer& c : page.items)
        if (!excluded.contains(c.customerUid))
            kept.items.append(c);
    const qint64 removedHere = page.items.size() - kept.items.size();
    const qint64 removedBefore = pageNumber > 1 ? qint64(pageNumber - 1) * kPageSize - listedBefore : 0;
    kept.paging = page.paging;
    kept.paging.totalCount = page.paging.totalCount - removedHere - removedBefore;
    return kept;
}

QCoro::Task<CustomerListResponse> CustomerInfinitePaginationCubit::fetchQuery(int page, std::optional<QString> query,
                                                                              HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    const CustomerSearchQuery q = CustomerSearchQuery::of(query.value_or(state().searchText));
    CustomerSearchOptions options;
    options.pageNumber = page;
    options.pageSize = kPageSize;
    options.sortBy = state().sortBy;
    options.sortDirection = state().sortDirection.value_or(SortDirectionENUM::asc);
    options.customerParentUid = m_options.customerParentUid;
    options.customerTypes = m_options.customerTypes;
    const int listedBefore = page > 1 ? int(state().result.allItems.size()) : 0;
    auto task = m_backend.searchCustomers(q.exactMatch, q.query, customerSearchTenantUid(), std::move(options));
    CustomerListResponse result = co_await std::move(task);
    co_return withoutExcluded(std::move(result), m_options.excludedCustomerUids, page, listedBefore);
}

CustomerExternalInfinitePaginationCubit::CustomerExternalInfinitePaginationCubit(CustomerSearchBackend backend,
                                                                                 const QString& initialSearchText)
    : InfinitePaginationSearchCubit([](const CustomerExternal& c) { return c.customerUid; }, NoFilter{},
                                    [](const CustomerExternal& a, const CustomerExternal& b) { return a == b; },
                                    kCustomerSearchSortKey, std::nullopt, initialSearchText),
      m_backend(std::move(backend))
{}

std::shared_ptr<CustomerExternalInfinitePaginationCubit>
CustomerExternalInfinitePaginationCubit::create(CustomerSearchBackend backend, const QString& initialSearchText)
{
    return std::make_shared<CustomerExternalInfinitePaginationCubit>(std::move(backend), initialSearchText);
}

QCoro::Task<CustomerExternalListResponse>
CustomerExternalInfinitePaginationCubit::fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    const CustomerSearchQuery q = CustomerSearchQuery::of(query.value_or(state().searchText));
    auto task = m_backend.searchCustomersExternal(q.exactMatch, page, q.query, state().sortBy,
                                                  state().sortDirection.value_or(SortDirectionENUM::asc),
                                                  customerSearchTenantUid());
    co_return co_await std::move(task);
}

} // namespace tallyra
