#pragma once

#include <optional>

#include "data/models/tenant_user.h"

namespace tallyra {

// The signed-in user. The password stays in memory only, for the silent sign-in when the access
// token has run out; it is never written, logged or shown.
struct TallyraUser {
    std::optional<TenantUser> tenantUser;
    QString tenantUid;
    QString storeUid;
    QString username;
    QString password;
    QString languageCode = QStringLiteral("nb");

    // No tenant user, empty texts, language "nb".
    static TallyraUser empty() { return TallyraUser{}; }

    QString displayName() const { return tenantUser ? tenantUser->displayName : QString(); }
    // See TenantUserPermission::hasPermission; false without a tenant user.
    bool hasPermission(const QString& code, const DeviceStoreScope& device,
                       const std::optional<QString>& storeUid = std::nullopt,
                       const std::optional<QString>& storeOrganizationUid = std::nullopt) const;
    bool hasPermissionAnywhere() const;
    bool hasPermissionAny() const;
    // May the user register payments by hand on an invoice: tenant admins, and users granted
    // "PAYMENT" at the device's store. Nobody else, the empty user and users without any
    // permission records included.
    bool canAccess(const DeviceStoreScope& device) const;
    bool isStoreManager() const;

    // Only these three can change; none of them can be cleared.
    TallyraUser copyWith(std::optional<TenantUser> newTenantUser = std::nullopt,
                         std::optional<QString> newPassword = std::nullopt,
                         std::optional<QString> newLanguageCode = std::nullopt) const;

    bool operator==(const TallyraUser&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const TallyraUser& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
