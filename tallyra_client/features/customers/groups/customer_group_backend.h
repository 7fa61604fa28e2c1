/*
 * Puts a table of replaceable functions between the group cubits and the repository, each
 * returning a QCoro task for the caller to await. The cubits take the table by value and keep
 * their own copy.
 */
#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "data/repository/customer_group_repository.h"

namespace tallyra {

// The customer group calls of the group views; the repository's by default, fakes in tests.
struct CustomerGroupBackend {
    // A default-built table holds empty functions, and calling one throws std::bad_function_call.
    // A fake therefore has to fill every call its test reaches.
    std::function<QCoro::Task<CustomerGroupListResponse>(QString tenantUid, CustomerGroupListOptions options)>
        listCustomerGroups;
    std::function<QCoro::Task<CustomerGroup>(QString customerGroupUid, QString tenantUid)> getCustomerGroup;
    std::function<QCoro::Task<CustomerGroup>(CustomerGroupCreate create, QString tenantUid)> createCustomerGroup;
    std::function<QCoro::Task<CustomerGroup>(QString customerGroupUid, CustomerGroupUpdate update, QString tenantUid)>
        updateCustomerGroup;
    std::function<QCoro::Task<void>(QString customerGroupUid, QString tenantUid)> deleteCustomerGroup;
    std::function<QCoro::Task<CustomerListResponse>(QString customerGroupUid, qint64 pageSize, QString tenantUid,
                                                    CustomerGroupCustomersOptions options)>
        listCustomerGroupCustomers;
    // One update can carry uids to add and uids to remove.
    std::function<QCoro::Task<void>(CustomerGroupCustomersUpdate update, QString customerGroupUid, QString tenantUid)>
        updateCustomerGroupCustomers;

    // Keeps a reference to groups inside the functions, so groups must outlive the result and its
    // copies.
    static CustomerGroupBackend of(const CustomerGroupRepository& groups);
};

} // namespace tallyra
