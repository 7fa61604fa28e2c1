/*
 * Takes the PIN lock out of the full user schema and hashes it by the two fields that operator==
 * compares.
 */
#include "data/models/auth/tenant_user_pin_lock.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/TenantUserResponseSchema.h"

namespace tallyra {

TenantUserPinLock TenantUserPinLock::fromTallyraCore(const api::TenantUserResponseSchema& wire)
{
    return {wire.pinLocked, wire.pinLockedUntil};
}

std::size_t TenantUserPinLock::hash() const
{
    return model_hash::fields("TenantUserPinLock", pinLocked, pinLockedUntil);
}

} // namespace tallyra
