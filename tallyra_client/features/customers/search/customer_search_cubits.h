#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/customer_enums.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_external.h"
#include "data/repository/customer_repository.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

// The two customer searches the customer lists call; the repository's by default, fakes in tests.
struct CustomerSearchBackend {
    std::function<QCoro::Task<CustomerListResponse>(bool exactMatch, QString query, QString tenantUid,
                                                    CustomerSearchOptions options)>
        searchCustomers;
    std::function<QCoro::Task<CustomerExternalListResponse>(bool exactMatch, qint64 pageNumber, QString query,
                                                            std::optional<QString> sortBy,
                                                            SortDirectionENUM sortDirection, QString tenantUid)>
        searchCustomersExternal;

    static CustomerSearchBackend of(const CustomerRepository& customers);
};

// The text sent for a search: "cust#" and a number is an exact search of the number in upper case.
struct CustomerSearchQuery {
    bool exactMatch = false;
    QString query;

    static CustomerSearchQuery of(const QString& searchText);
    bool operator==(const CustomerSearchQuery&) const = default;
};

// The tenant's customers, 30 a page by display name, without the excluded ones.
class CustomerInfinitePaginationCubit final
    : public InfinitePaginationSearchCubit<Customer, CustomerListResponse, NoFilter> {
public:
    static constexpr int kPageSize = 30;

    struct Options {
        std::optional<QString> customerParentUid;
        std::optional<QList<CustomerTypeENUM>> customerTypes;
        QStringList excludedCustomerUids;
    };
    static std::shared_ptr<CustomerInfinitePaginationCubit> create(CustomerSearchBackend backend, Options options,
                                                                   const QString& initialSearchText = QString());

    // The page without the excluded customers, its total lessened by those left out of this and
    // the earlier pages (listedBefore: the customers listed before this page).
    static CustomerListResponse withoutExcluded(CustomerListResponse page, const QStringList& excluded, int pageNumber,
                                                int listedBefore);

    CustomerInfinitePaginationCubit(CustomerSearchBackend backend, Options options, const QString& initialSearchText);

protected:
    QCoro::Task<CustomerListResponse> fetchQuery(int page, std::optional<QString> query,
                                                 HttpRequestAbortContext abort) override;

private:
    CustomerSearchBackend m_backend;
    Options m_options;
};

// The tenant's external customer register, 30 a page by display name.
class CustomerExternalInfinitePaginationCubit final
    : public InfinitePaginationSearchCubit<CustomerExternal, CustomerExternalListResponse, NoFilter> {
public:
    static std::shared_ptr<CustomerExternalInfinitePaginationCubit>
    create(CustomerSearchBackend backend, const QString& initialSearchText = QString());

    CustomerExternalInfinitePaginationCubit(CustomerSearchBackend backend, const QString& initialSearchText);

protected:
    QCoro::Task<CustomerExternalListResponse> fetchQuery(int page, std::optional<QString> query,
                                                         HttpRequestAbortContext abort) override;

private:
    CustomerSearchBackend m_backend;
};

} // namespace tallyra
