/*
 * Offers customer groups and their membership as awaitable tasks over the core API. The two lists
 * assemble their calls inside guarded and convert the wire answer themselves, while the single
 * read, the writes and the delete hand a CoreApi member function to a shared helper. Creating a
 * group under a uid chosen by the caller leans on getCustomerGroup to find out whether an earlier
 * try arrived.
 */
#include "data/repository/customer_group_repository.h"

#include "data/models/customer/customer.h"
#include "data/models/customer_group/customer_group.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CustomerGroupCreateRequest.h"
#include "tallyra_api/gen/CustomerGroupCustomersUpdateRequest.h"
#include "tallyra_api/gen/CustomerGroupListResponse.h"
#include "tallyra_api/gen/CustomerGroupUpdateRequest.h"
#include "tallyra_api/gen/CustomerListResponse.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

QCoro::Task<CustomerGroupListResponse>
CustomerGroupRepository::listCustomerGroups(QString tenantUid, CustomerGroupListOptions options) const
{
    return guarded<CustomerGroupListResponse>(
        [coreApi = m_api, tenantUid, options]() -> QCoro::Task<CustomerGroupListResponse> {
            // Starts empty and is filled when the caller chose a direction, so no default order is
            // picked here.
            std::optional<api::SortDirectionENUM> direction;
            if (options.sortDirection)
                direction = toTallyraCoreEnum(*options.sortDirection);
            auto call =
                coreApi->listCustomerGroups(tenantUid, options.pageNumber, options.pageSize, options.sortBy, direction);
            const auto wire = co_await std::move(call);
            co_return CustomerGroupListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::getCustomerGroup(QString customerGroupUid, QString tenantUid) const
{
    return callApi<CustomerGroup>(&api::CoreApi::getCustomerGroup, tenantUid, customerGroupUid);
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::createCustomerGroup(CustomerGroupCreate create,
                                                                        QString tenantUid) const
{
    const std::optional<QString> uid = create.customerGroupUid;
    // Keeps its own copies of the repository, the request and the tenant, as it may run after this
    // method has returned.
    auto sending = [self = *this, create, tenantUid] {
        return self.sendWrite<CustomerGroup>("createCustomerGroup", &api::CoreApi::createCustomerGroup, create,
                                             tenantUid);
    };
    // With no uid a landed try can't be looked up, so this is a plain named write.
    if (!uid)
        return sending();
    // A try that landed under the uid is read back.
    return createUnderUid<CustomerGroup>(sending, [self = *this, uid = *uid, tenantUid] {
        // Passes the read as a callable, so it starts when heldOrNone asks for it and not while
        // the lookup is being set up.
        return heldOrNone<CustomerGroup>([self, uid, tenantUid] { return self.getCustomerGroup(uid, tenantUid); });
    });
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::updateCustomerGroup(QString customerGroupUid,
                                                                        CustomerGroupUpdate update,
                                                                        QString tenantUid) const
{
    // The body comes first, then the tenant and the group, although this method takes the group
    // first.
    return sendWrite<CustomerGroup>("updateCustomerGroup", &api::CoreApi::updateCustomerGroup, update, tenantUid,
                                    customerGroupUid);
}

QCoro::Task<void> CustomerGroupRepository::deleteCustomerGroup(QString customerGroupUid, QString tenantUid) const
{
    return writeApi<void>("deleteCustomerGroup", &api::CoreApi::deleteCustomerGroup, tenantUid, customerGroupUid);
}

QCoro::Task<CustomerListResponse>
CustomerGroupRepository::listCustomerGroupCustomers(QString customerGroupUid, qint64 pageSize, QString tenantUid,
                                                    CustomerGroupCustomersOptions options) const
{
    return guarded<CustomerListResponse>(
        [coreApi = m_api, customerGroupUid, pageSize, tenantUid, options]() -> QCoro::Task<CustomerListResponse> {
            // The page size is the caller's and required; page number and sort field may be empty.
            // No sort direction is passed.
            auto call = coreApi->listCustomerGroupCustomers(tenantUid, customerGroupUid, pageSize, options.pageNumber,
                                                            options.sortBy);
            const auto wire = co_await std::move(call);
            co_return CustomerListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<void> CustomerGroupRepository::updateCustomerGroupCustomers(CustomerGroupCustomersUpdate update,
                                                                        QString customerGroupUid,
                                                                        QString tenantUid) const
{
    // Changes the membership, not the group itself, and gives nothing back: a caller that needs
    // the new members has to call listCustomerGroupCustomers again.
    return sendWrite<void>("updateCustomerGroupCustomers", &api::CoreApi::updateCustomerGroupCustomers, update,
                           tenantUid, customerGroupUid);
}

} // namespace tallyra
