#pragma once

#include <cstddef>
#include <optional>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct TenantUserResponseSchema;
}

namespace tallyra {

// Whether a user's PIN sign-in is locked, and until when.
struct TenantUserPinLock {
    bool pinLocked = false;
    std::optional<api::DateTime> pinLockedUntil;

    static TenantUserPinLock fromTallyraCore(const api::TenantUserResponseSchema& wire);
    bool operator==(const TenantUserPinLock&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const TenantUserPinLock& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
