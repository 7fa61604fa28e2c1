#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace tallyra::api {
struct TenantUserUpdateRequestSchema;
}

namespace tallyra {

// A change to the signed-in user's own account: a new password or a new language, never both.
struct TenantUserUpdate {
    std::optional<QString> password;
    std::optional<QString> languageCode;

    static TenantUserUpdate newPassword(QString password) { return {std::move(password), std::nullopt}; }
    static TenantUserUpdate newLanguageCode(QString code) { return {std::nullopt, std::move(code)}; }

    // Only the password and the language code; every other key stays out of the body.
    api::TenantUserUpdateRequestSchema toTallyraCore() const;

    bool operator==(const TenantUserUpdate&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const TenantUserUpdate& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
