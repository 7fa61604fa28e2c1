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
    return guardedConverted<CustomerGroup>([coreApi = m_api, customerGroupUid, tenantUid] {
        return coreApi->getCustomerGroup(tenantUid, customerGroupUid);
    });
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::createCustomerGroup(CustomerGroupCreate create,
                                                                        QString tenantUid) const
{
    return guardedConvertedBody<CustomerGroup>(create, [coreApi = m_api, tenantUid](const auto& body) {
        return coreApi->createCustomerGroup(tenantUid, body);
    });
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::updateCustomerGroup(QString customerGroupUid,
                                                                        CustomerGroupUpdate update,
                                                                        QString tenantUid) const
{
    return guardedConvertedBody<CustomerGroup>(
        update, [coreApi = m_api, customerGroupUid, tenantUid](const auto& body) {
            return coreApi->updateCustomerGroup(tenantUid, customerGroupUid, body);
        });
}

QCoro::Task<void> CustomerGroupRepository::deleteCustomerGroup(QString customerGroupUid, QString tenantUid) const
{
    return guardedConverted<void>([coreApi = m_api, customerGroupUid, tenantUid] {
        return coreApi->deleteCustomerGroup(tenantUid, customerGroupUid);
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
    return guardedConvertedBody<void>(update, [coreApi = m_api, customerGroupUid, tenantUid](const auto& body) {
        return coreApi->updateCustomerGroupCustomers(tenantUid, customerGroupUid, body);
    });
}

} // namespace tallyra
