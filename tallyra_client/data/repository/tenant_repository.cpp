/*
 * Reads and updates the signed-in user's account and lists the tenant's users and organisations.
 * Single answers are converted by the shared helpers, while the organisation list arrives as a
 * bare sequence and is converted element by element here.
 */
#include "data/repository/tenant_repository.h"

#include "data/models/auth/tenant_user_pin_lock.h"
#include "data/models/auth/tenant_user_update.h"
#include "data/models/store/store_ref.h"
#include "data/models/tenant_user.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/OrganizationResponseSchema.h"
#include "tallyra_api/gen/TenantUserListResponse.h"
#include "tallyra_api/gen/TenantUserResponseSchema.h"
#include "tallyra_api/gen/TenantUserUpdateRequestSchema.h"

namespace tallyra {

QCoro::Task<TenantUser> TenantRepository::updateTenantAccountInfo(TenantUserUpdate update, QString tenantUid) const
{
    return sendWrite<TenantUser>("updateTenantAccountInfo", &api::CoreApi::updateTenantAccountInfo, update, tenantUid);
}

QCoro::Task<TenantUserPinLock> TenantRepository::getTenantAccountPinLock(QString tenantUid) const
{
    // The PIN lock has no call of its own: it is taken from the account info answer, and the
    // result type given to callApi selects what is kept.
    return callApi<TenantUserPinLock>(&api::CoreApi::getTenantAccountInfo, tenantUid);
}

QCoro::Task<QList<OrganizationRef>> TenantRepository::listAllOrganizations(QString tenantUid) const
{
    // The API reads the pages itself.
    return guarded<QList<OrganizationRef>>([coreApi = m_api, tenantUid]() -> QCoro::Task<QList<OrganizationRef>> {
        auto call = coreApi->listAllOrganizations(tenantUid);
        const auto wire = co_await std::move(call);
        QList<OrganizationRef> organizations;
        // The answer's size is known, so the list is allocated once. Appending in loop order keeps
        // the answer's order, and an empty answer gives an empty list.
        organizations.reserve(wire.size());
        for (const auto& o : wire)
            organizations.append(OrganizationRef::fromTallyraCoreOrganization(o));
        co_return organizations;
    });
}

QCoro::Task<TenantUserListResponse> TenantRepository::listUsers(QString tenantUid) const
{
    return callApi<TenantUserListResponse>(&api::CoreApi::listUsers, tenantUid);
}

} // namespace tallyra
