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

CustomerGroupRepository::CustomerGroupRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<CustomerGroupListResponse>
CustomerGroupRepository::listCustomerGroups(QString tenantUid, CustomerGroupListOptions options) const
{
    return guarded<CustomerGroupListResponse>(
        [coreApi = m_api, tenantUid, options]() -> QCoro::Task<CustomerGroupListResponse> {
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
    return guarded<CustomerGroup>([coreApi = m_api, customerGroupUid, tenantUid]() -> QCoro::Task<CustomerGroup> {
        auto call = coreApi->getCustomerGroup(tenantUid, customerGroupUid);
        const auto wire = co_await std::move(call);
        co_return CustomerGroup::fromTallyraCore(wire);
    });
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::createCustomerGroup(CustomerGroupCreate create,
                                                                        QString tenantUid) const
{
    return guarded<CustomerGroup>([coreApi = m_api, create, tenantUid]() -> QCoro::Task<CustomerGroup> {
        const auto body = create.toTallyraCore();
        auto call = coreApi->createCustomerGroup(tenantUid, body);
        const auto wire = co_await std::move(call);
        co_return CustomerGroup::fromTallyraCore(wire);
    });
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::updateCustomerGroup(QString customerGroupUid,
                                                                        CustomerGroupUpdate update,
                                                                        QString tenantUid) const
{
    return guarded<CustomerGroup>(
        [coreApi = m_api, customerGroupUid, update, tenantUid]() -> QCoro::Task<CustomerGroup> {
            const auto body = update.toTallyraCore();
            auto call = coreApi->updateCustomerGroup(tenantUid, customerGroupUid, body);
            const auto wire = co_await std::move(call);
            co_return CustomerGroup::fromTallyraCore(wire);
        });
}

QCoro::Task<void> CustomerGroupRepository::deleteCustomerGroup(QString customerGroupUid, QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, customerGroupUid, tenantUid]() -> QCoro::Task<void> {
        auto call = coreApi->deleteCustomerGroup(tenantUid, customerGroupUid);
        co_await std::move(call);
    });
}

QCoro::Task<CustomerListResponse>
CustomerGroupRepository::listCustomerGroupCustomers(QString customerGroupUid, qint64 pageSize, QString tenantUid,
                                                    CustomerGroupCustomersOptions options) const
{
    return guarded<CustomerListResponse>(
        [coreApi = m_api, customerGroupUid, pageSize, tenantUid, options]() -> QCoro::Task<CustomerListResponse> {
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
    return guarded<void>([coreApi = m_api, update, customerGroupUid, tenantUid]() -> QCoro::Task<void> {
        const auto body = update.toTallyraCore();
        auto call = coreApi->updateCustomerGroupCustomers(tenantUid, customerGroupUid, body);
        co_await std::move(call);
    });
}

} // namespace tallyra
