#include "data/models/tenant_user.h"

#include <algorithm>

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/TenantUserListResponse.h"

namespace tallyra {

BasicStore BasicStore::fromTallyraCore(const api::BasicStoreResponseSchema& wire)
{
    return {wire.name, wire.storeUid, wire.organizationUid, wire.organizationName};
}

BasicOrganization BasicOrganization::fromTallyraCore(const api::BasicOrganizationResponseSchema& wire)
{
    return {wire.name, wire.organizationUid};
}

StorePermission StorePermission::fromTallyraCore(const api::StorePermissionResponseSchema& wire)
{
    return {BasicStore::fromTallyraCore(wire.store), wire.permissions};
}

OrganizationPermission OrganizationPermission::fromTallyraCore(const api::OrganizationPermissionResponseSchema& wire)
{
    return {BasicOrganization::fromTallyraCore(wire.organization), wire.permissions};
}

TenantUserPermission TenantUserPermission::fromTallyraCore(const api::TenantUserPermissionResponseSchema& wire)
{
    return {wire.tenant, listFromTallyraCore<StorePermission>(wire.stores),
            listFromTallyraCore<OrganizationPermission>(wire.organizations)};
}

bool TenantUserPermission::hasPermission(const QString& code, const DeviceStoreScope& device,
                                         const std::optional<QString>& storeUid,
                                         const std::optional<QString>& storeOrganizationUid) const
{
    const QString store = storeUid ? *storeUid : device.storeUid;
    // The organisation of the store in question: the device's for the device's store, otherwise
    // only what the caller names.
    std::optional<QString> organization;
    if (store == device.storeUid)
        organization = device.organizationUid;
    else
        organization = storeOrganizationUid;
    if (organization && organization->isEmpty())
        organization.reset();

    if (tenant.contains(code) || tenant.contains(PermissionCode::tenantAdmin))
        return true;
    if (organization) {
        for (const auto& o : organizations) {
            if (o.organization.organizationUid == *organization && o.permissions.contains(code))
                return true;
        }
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

TenantUserStoreAccess TenantUserStoreAccess::fromTallyraCore(const api::UserStoreAccessResponseSchema& wire)
{
    return {wire.createdAt, wire.lastModifiedAt, wire.storeAccessUid, wire.storeUid, toClientEnum(wire.storeRole)};
}

TenantUser TenantUser::fromTallyraCore(const api::TenantUserResponseSchema& wire)
{
    TenantUser u;
    u.createdAt = wire.createdAt;
    u.defaultStoreUid = wire.defaultStoreUid;
    u.displayName = wire.displayName;
    u.email = wire.email;
    u.externalId = wire.externalId;
    u.firstname = wire.firstname;
    u.lastAccessed = wire.lastAccessed;
    u.lastModifiedAt = wire.lastModifiedAt;
    u.lastname = wire.lastname;
    u.mobile = wire.mobile;
    u.tenantUid = wire.tenantUid;
    u.tenantUserUid = wire.tenantUserUid;
    u.userCode = wire.userCode;
    u.languageCode = wire.languageCode;
    u.tenantRole = toClientEnum(wire.tenantRole);
    u.status = toClientEnum(wire.status);
    u.accountType = toClientEnum(wire.accountType);
    u.storeAccess = listFromTallyraCore<TenantUserStoreAccess>(wire.storeAccess);
    u.permissions = TenantUserPermission::fromTallyraCore(wire.permissions);
    return u;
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

TenantUserListResponse TenantUserListResponse::fromTallyraCore(const api::TenantUserListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &TenantUser::fromTallyraCore)};
}

std::size_t BasicStore::hash() const
{
    return model_hash::fields("BasicStore", name, storeUid, organizationUid, organizationName);
}

std::size_t BasicOrganization::hash() const { return model_hash::fields("BasicOrganization", name, organizationUid); }

std::size_t StorePermission::hash() const { return model_hash::fields("StorePermission", store, permissions); }

std::size_t OrganizationPermission::hash() const
{
    return model_hash::fields("OrganizationPermission", organization, permissions);
}

std::size_t TenantUserPermission::hash() const
{
    return model_hash::fields("TenantUserPermission", tenant, stores, organizations);
}

std::size_t TenantUserStoreAccess::hash() const
{
    return model_hash::fields("TenantUserStoreAccess", createdAt, lastModifiedAt, storeAccessUid, storeUid, storeRole);
}

std::size_t TenantUser::hash() const
{
    return model_hash::fields("TenantUser", createdAt, defaultStoreUid, displayName, email, externalId, firstname,
                              lastAccessed, lastModifiedAt, lastname, mobile, tenantUid, tenantUserUid, userCode,
                              languageCode, tenantRole, status, accountType, storeAccess, permissions);
}

} // namespace tallyra
