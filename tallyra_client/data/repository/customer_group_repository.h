#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/lists/sort_direction.h"

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct CustomerGroup;
struct CustomerGroupCreate;
struct CustomerGroupCustomersUpdate;
struct CustomerGroupListResponse;
struct CustomerGroupUpdate;
struct CustomerListResponse;

struct CustomerGroupListOptions {
    std::optional<qint64> pageNumber;
    std::optional<qint64> pageSize;
    std::optional<QString> sortBy;
    std::optional<SortDirectionENUM> sortDirection;
};

struct CustomerGroupCustomersOptions {
    std::optional<qint64> pageNumber;
    std::optional<QString> sortBy;
};

// Customer groups and their members.
class CustomerGroupRepository {
public:
    explicit CustomerGroupRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<CustomerGroupListResponse> listCustomerGroups(QString tenantUid,
                                                              CustomerGroupListOptions options = {}) const;
    QCoro::Task<CustomerGroup> getCustomerGroup(QString customerGroupUid, QString tenantUid) const;
    QCoro::Task<CustomerGroup> createCustomerGroup(CustomerGroupCreate create, QString tenantUid) const;
    QCoro::Task<CustomerGroup> updateCustomerGroup(QString customerGroupUid, CustomerGroupUpdate update,
                                                   QString tenantUid) const;
    QCoro::Task<void> deleteCustomerGroup(QString customerGroupUid, QString tenantUid) const;
    // The group's members, one page.
    QCoro::Task<CustomerListResponse> listCustomerGroupCustomers(QString customerGroupUid, qint64 pageSize,
                                                                 QString tenantUid,
                                                                 CustomerGroupCustomersOptions options = {}) const;
    QCoro::Task<void> updateCustomerGroupCustomers(CustomerGroupCustomersUpdate update, QString customerGroupUid,
                                                   QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
