/*
 * Declares the awaitable operations on customer groups, with the tenant given on every call
 * instead of being kept in the repository. Models are named by forward declarations, and optional
 * paging goes into small option structs that default to empty braces.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

// Incomplete types are enough to declare tasks and by-value parameters. Code that calls a method
// or reads its result must include the model's own header.
struct CustomerGroup;
struct CustomerGroupCreate;
struct CustomerGroupCustomersUpdate;
struct CustomerGroupListResponse;
struct CustomerGroupUpdate;
struct CustomerListResponse;

using CustomerGroupListOptions = ListPageOptions;

// Page size is missing here because listCustomerGroupCustomers takes it as a required argument.
struct CustomerGroupCustomersOptions {
    std::optional<qint64> pageNumber;
    std::optional<QString> sortBy;
};

// Customer groups and their members.
class CustomerGroupRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<CustomerGroupListResponse> listCustomerGroups(QString tenantUid,
                                                              CustomerGroupListOptions options = {}) const;
    QCoro::Task<CustomerGroup> getCustomerGroup(QString customerGroupUid, QString tenantUid) const;
    // Set customerGroupUid in create to let a try that landed be read back; without it the group
    // is simply sent.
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
};

} // namespace tallyra
