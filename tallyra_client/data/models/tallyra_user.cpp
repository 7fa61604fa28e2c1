#include "data/models/tallyra_user.h"

#include <algorithm>

#include "data/models/model_hash.h"

namespace tallyra {

bool TallyraUser::hasPermission(const QString& code, const DeviceStoreScope& device,
                                const std::optional<QString>& storeUid,
                                const std::optional<QString>& storeOrganizationUid) const
{
    return tenantUser && tenantUser->permissions.hasPermission(code, device, storeUid, storeOrganizationUid);
}

bool TallyraUser::hasPermissionAnywhere() const
{
    return tenantUser && tenantUser->permissions.hasPermissionAnywhere();
}

bool TallyraUser::hasPermissionAny() const { return tenantUser && tenantUser->permissions.hasAnyPermissions(); }

bool TallyraUser::canAccess(const DeviceStoreScope& device) const
{
    if (!tenantUser)
        return false;
    if (tenantUser->tenantRole == TenantRoleENUM::admin)
        return true;
    return hasPermission(PermissionCode::payment, device);
}

bool TallyraUser::isStoreManager() const
{
    if (!tenantUser)
        return false;
    return std::any_of(
        tenantUser->storeAccess.begin(), tenantUser->storeAccess.end(),
        [&](const TenantUserStoreAccess& a) { return a.storeUid == storeUid && a.storeRole == StoreRoleENUM::admin; });
}

TallyraUser TallyraUser::copyWith(std::optional<TenantUser> newTenantUser, std::optional<QString> newPassword,
                                  std::optional<QString> newLanguageCode) const
{
    TallyraUser u = *this;
    if (newTenantUser)
        u.tenantUser = std::move(newTenantUser);
    if (newPassword)
        u.password = *newPassword;
    if (newLanguageCode)
        u.languageCode = *newLanguageCode;
    return u;
}

std::size_t TallyraUser::hash() const
{
    return model_hash::fields("TallyraUser", tenantUser, tenantUid, storeUid, username, password, languageCode);
}

} // namespace tallyra
