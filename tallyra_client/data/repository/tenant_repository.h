#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct OrganizationRef;
struct TenantUser;
struct TenantUserListResponse;
struct TenantUserPinLock;
struct TenantUserUpdate;

// The signed-in user's own account, the tenant's users and its organisations.
class TenantRepository {
public:
    explicit TenantRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<TenantUser> updateTenantAccountInfo(TenantUserUpdate update, QString tenantUid) const;
    QCoro::Task<TenantUserPinLock> getTenantAccountPinLock(QString tenantUid) const;
    // Every organisation, in answer order.
    QCoro::Task<QList<OrganizationRef>> listAllOrganizations(QString tenantUid) const;
    // By display name.
    QCoro::Task<TenantUserListResponse> listUsers(QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
