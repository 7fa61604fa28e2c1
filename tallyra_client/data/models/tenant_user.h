#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

#include "core/enums/tenant_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct BasicOrganizationResponseSchema;
struct BasicStoreResponseSchema;
struct OrganizationPermissionResponseSchema;
struct StorePermissionResponseSchema;
struct TenantUserListResponse;
struct TenantUserPermissionResponseSchema;
struct TenantUserResponseSchema;
struct UserStoreAccessResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// The permission codes the client checks; "TENANT_ADMIN" granted tenant-wide grants every one.
namespace PermissionCode {
inline const QString customerDelete = QStringLiteral("CUSTOMER_DELETE");
inline const QString payment = QStringLiteral("PAYMENT");
inline const QString purchaseOrder = QStringLiteral("PURCHASE_ORDER");
inline const QString serviceOrder = QStringLiteral("SERVICE_ORDER");
inline const QString tenantAdmin = QStringLiteral("TENANT_ADMIN");
} // namespace PermissionCode

// The store and organisation of the device context, against which permissions are checked.
struct DeviceStoreScope {
    QString storeUid;
    QString organizationUid;
};

struct BasicStore {
    QString name;
    QString storeUid;
    QString organizationUid;
    QString organizationName;

    static BasicStore fromTallyraCore(const api::BasicStoreResponseSchema& wire);
    bool operator==(const BasicStore&) const = default;
    std::size_t hash() const;
};

struct BasicOrganization {
    QString name;
    QString organizationUid;

    static BasicOrganization fromTallyraCore(const api::BasicOrganizationResponseSchema& wire);
    bool operator==(const BasicOrganization&) const = default;
    std::size_t hash() const;
};

struct StorePermission {
    BasicStore store;
    QStringList permissions;

    static StorePermission fromTallyraCore(const api::StorePermissionResponseSchema& wire);
    bool operator==(const StorePermission&) const = default;
    std::size_t hash() const;
};

struct OrganizationPermission {
    BasicOrganization organization;
    QStringList permissions;

    static OrganizationPermission fromTallyraCore(const api::OrganizationPermissionResponseSchema& wire);
    bool operator==(const OrganizationPermission&) const = default;
    std::size_t hash() const;
};

struct TenantUserPermission {
    QStringList tenant;
    QList<StorePermission> stores;
    QList<OrganizationPermission> organizations;

    static TenantUserPermission fromTallyraCore(const api::TenantUserPermissionResponseSchema& wire);

    // Granted tenant-wide, by "TENANT_ADMIN", in the store (the given one, else the device's), or
    // in the store's organisation. The device's organisation stands for the device's store; for
    // another store an organisation grant counts only when the caller names that store's
    // organisation (storeOrganizationUid).
    bool hasPermission(const QString& code, const DeviceStoreScope& device,
                       const std::optional<QString>& storeUid = std::nullopt,
                       const std::optional<QString>& storeOrganizationUid = std::nullopt) const;
    // Holds the service-order permission in any scope.
    bool hasPermissionAnywhere() const;
    bool hasAnyPermissions() const;

    bool operator==(const TenantUserPermission&) const = default;
    std::size_t hash() const;
};

struct TenantUserStoreAccess {
    api::DateTime createdAt;
    api::DateTime lastModifiedAt;
    QString storeAccessUid;
    QString storeUid;
    StoreRoleENUM storeRole = StoreRoleENUM::unknown;

    static TenantUserStoreAccess fromTallyraCore(const api::UserStoreAccessResponseSchema& wire);
    bool operator==(const TenantUserStoreAccess&) const = default;
    std::size_t hash() const;
};

// A user account of the tenant.
struct TenantUser {
    api::DateTime createdAt;
    std::optional<QString> defaultStoreUid;
    QString displayName;
    QString email;
    QString externalId;
    QString firstname;
    api::DateTime lastAccessed;
    api::DateTime lastModifiedAt;
    QString lastname;
    QString mobile;
    QString tenantUid;
    QString tenantUserUid;
    QString userCode;
    QString languageCode;
    TenantRoleENUM tenantRole = TenantRoleENUM::unknown;
    TenantUserStatusENUM status = TenantUserStatusENUM::unknown;
    TenantAccountTypeENUM accountType = TenantAccountTypeENUM::unknown;
    QList<TenantUserStoreAccess> storeAccess;
    TenantUserPermission permissions;

    static TenantUser fromTallyraCore(const api::TenantUserResponseSchema& wire);

    // First and last name when not blank, else the display name when not empty, else the user code.
    QString nameDisplayable() const;

    bool operator==(const TenantUser&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const BasicStore& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const BasicOrganization& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const StorePermission& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const OrganizationPermission& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const TenantUserPermission& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const TenantUserStoreAccess& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const TenantUser& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// One page of the tenant's users.
struct TenantUserListResponse : BaseListResponse<TenantUser> {
    static TenantUserListResponse fromTallyraCore(const api::TenantUserListResponse& wire);
};

} // namespace tallyra
