#include "data/models/tenant_user.h"

#include <algorithm>

namespace tallyra {

bool TenantUserPermission::hasPermission(const QString& code, const DeviceStoreScope& device,
                                         const std::optional<QString>& storeUid) const
{
    const QString store = storeUid ? *storeUid : device.storeUid;
    if (tenant.contains(code) || tenant.contains(PermissionCode::tenantAdmin))
        return true;
    for (const auto& o : organizations) {
        if (o.organization.organizationUid == device.organizationUid && o.permissions.contains(code))
            return true;
    }
    for (const auto& s : stores) {
        if (s.store.storeUid == store && s.permissions.contains(code))
            return true;
    }
    return false;
}

bool TenantUserPermission::hasPermissionAnywhere() const
{
    const QString& code = PermissionCode::serviceOrder;
    if (tenant.contains(code) || tenant.contains(PermissionCode::tenantAdmin))
        return true;
    return std::any_of(organizations.begin(), organizations.end(),
                       [&](const OrganizationPermission& o) { return o.permissions.contains(code); })
        || std::any_of(stores.begin(), stores.end(),
                       [&](const StorePermission& s) { return s.permissions.contains(code); });
}

bool TenantUserPermission::hasAnyPermissions() const
{
    return !tenant.isEmpty()
        || std::any_of(stores.begin(), stores.end(), [](const StorePermission& s) { return !s.permissions.isEmpty(); })
        || std::any_of(organizations.begin(), organizations.end(),
                       [](const OrganizationPermission& o) { return !o.permissions.isEmpty(); });
}

QString TenantUser::nameDisplayable() const
{
    const QString full = firstname + QLatin1Char(' ') + lastname;
    if (!full.trimmed().isEmpty())
        return full;
    if (!displayName.isEmpty())
        return displayName;
    return userCode;
}

} // namespace tallyra
