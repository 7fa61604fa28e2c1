#include "data/models/tenant_user.h"

#include <algorithm>

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/TenantUserListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(BasicStore, api::BasicStoreResponseSchema, name, storeUid, organizationUid, organizationName)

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

TALLYRA_MODEL_FROM_WIRE(TenantUserPermission, api::TenantUserPermissionResponseSchema, tenant, stores, organizations)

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

TALLYRA_MODEL_FROM_WIRE(TenantUserStoreAccess, api::UserStoreAccessResponseSchema, createdAt, lastModifiedAt,
                        storeAccessUid, storeUid, storeRole)

TALLYRA_MODEL_FROM_WIRE(TenantUser, api::TenantUserResponseSchema, createdAt, defaultStoreUid, displayName, email,
                        externalId, firstname, lastAccessed, lastModifiedAt, lastname, mobile, tenantUid, tenantUserUid,
                        userCode, languageCode, tenantRole, status, accountType, storeAccess, permissions)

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

std::size_t BasicOrganization::hash() const { return model_hash::fields("BasicOrganization", name, organizationUid); }

std::size_t StorePermission::hash() const { return model_hash::fields("StorePermission", store, permissions); }

std::size_t OrganizationPermission::hash() const
{
    return model_hash::fields("OrganizationPermission", organization, permissions);
}

} // namespace tallyra
