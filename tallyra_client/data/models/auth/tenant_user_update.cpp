/*
 * Writes an account change into its wire schema and hashes both fields, of which each factory in
 * the header sets one.
 */
#include "data/models/auth/tenant_user_update.h"
#include "data/models/model_fields.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/TenantUserUpdateRequestSchema.h"

namespace tallyra {

TALLYRA_MODEL_TO_WIRE(TenantUserUpdate, api::TenantUserUpdateRequestSchema, password, languageCode)

std::size_t TenantUserUpdate::hash() const { return model_hash::fields("TenantUserUpdate", password, languageCode); }

} // namespace tallyra
