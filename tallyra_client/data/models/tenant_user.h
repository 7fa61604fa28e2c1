#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tallyra {

// Client twins of the wire enumerations of a tenant user (unknown for any other wire value).
enum class TenantRoleENUM { unknown, access, admin, backoffice, blocked };
enum class TenantUserStatusENUM { unknown, pendingInvite, active, inactive };
enum class TenantAccountTypeENUM { unknown, full, regular, support, integration };
enum class StoreRoleENUM { unknown, admin, backoffice, regular };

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
    bool operator==(const BasicStore&) const = default;
};

struct BasicOrganization {
    QString name;
    QString organizationUid;
    bool operator==(const BasicOrganization&) const = default;
};

struct StorePermission {
    BasicStore store;
    QStringList permissions;
    bool operator==(const StorePermission&) const = default;
};

struct OrganizationPermission {
    BasicOrganization organization;
    QStringList permissions;
    bool operator==(const OrganizationPermission&) const = default;
};

struct TenantUserPermission {
    QStringList tenant;
    QList<StorePermission> stores;
    QList<OrganizationPermission> organizations;

    // Granted tenant-wide, by "TENANT_ADMIN", in the device store's organisation, or in the store
    // (the given one, else the device's).
    bool hasPermission(const QString& code, const DeviceStoreScope& device,
                       const std::optional<QString>& storeUid = std::nullopt) const;
    // Holds the service-order permission in any scope.
    bool hasPermissionAnywhere() const;
    bool hasAnyPermissions() const;

    bool operator==(const TenantUserPermission&) const = default;
};

struct TenantUserStoreAccess {
    QDateTime createdAt;
    QDateTime lastModifiedAt;
    QString storeAccessUid;
    QString storeUid;
    StoreRoleENUM storeRole = StoreRoleENUM::unknown;
    bool operator==(const TenantUserStoreAccess&) const = default;
};

// A user account of the tenant.
struct TenantUser {
    QDateTime createdAt;
    std::optional<QString> defaultStoreUid;
    QString displayName;
    QString email;
    QString externalId;
    QString firstname;
    QDateTime lastAccessed;
    QDateTime lastModifiedAt;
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

    // First and last name when not blank, else the display name when not empty, else the user code.
    QString nameDisplayable() const;

    bool operator==(const TenantUser&) const = default;
};

} // namespace tallyra
