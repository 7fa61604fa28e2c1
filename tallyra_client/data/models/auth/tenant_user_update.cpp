#include "data/models/auth/tenant_user_update.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/TenantUserUpdateRequestSchema.h"

namespace tallyra {

api::TenantUserUpdateRequestSchema TenantUserUpdate::toTallyraCore() const
{
    api::TenantUserUpdateRequestSchema wire;
    wire.password = password;
    wire.languageCode = languageCode;
    return wire;
}

std::size_t TenantUserUpdate::hash() const { return model_hash::fields("TenantUserUpdate", password, languageCode); }

} // namespace tallyra
