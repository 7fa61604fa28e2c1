#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct OrganizationRef;
struct TenantUser;
struct TenantUserListResponse;
struct TenantUserPinLock;
struct TenantUserUpdate;

// The signed-in user's own account, the tenant's users and its organisations.
class TenantRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<TenantUser> updateTenantAccountInfo(TenantUserUpdate update, QString tenantUid) const;
    QCoro::Task<TenantUserPinLock> getTenantAccountPinLock(QString tenantUid) const;
    // Every organisation, in answer order.
    QCoro::Task<QList<OrganizationRef>> listAllOrganizations(QString tenantUid) const;
    // By display name.
    QCoro::Task<TenantUserListResponse> listUsers(QString tenantUid) const;
};

} // namespace tallyra
